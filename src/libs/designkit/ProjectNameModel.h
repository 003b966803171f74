#pragma once

#include <QAbstractListModel>
#include <QStringList>

// Read-only rows over a list of names: the names themselves are all it
// keeps, so a folder of many projects costs little more than their text.
class ProjectNameModel : public QAbstractListModel
{
public:
    explicit ProjectNameModel(QObject* parent = nullptr);

    // Replaces every row in one step.
    void setNames(QStringList names);
    const QStringList& names() const { return m_names; }
    // One row more or less, the others kept as they are.
    void insertName(int row, const QString& name);
    void removeName(int row);

    // Without the base class's two virtual calls per index: the list's layout
    // asks for one index per row.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList m_names;
};
