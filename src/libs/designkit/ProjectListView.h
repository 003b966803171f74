#pragma once

#include <QListView>

class ProjectNameModel;

// A single-selection list of project names, filled in one step. Every row
// has the same height, so the list measures one row, not each of them.
class ProjectListView : public QListView
{
    Q_OBJECT
public:
    explicit ProjectListView(QWidget* parent = nullptr);

    // Replaces the entries; afterwards no row is current, and replacing them
    // reports no change of the current row.
    void setNames(QStringList names);
    const QStringList& names() const;
    // One entry added or taken away; afterwards no row is current.
    void insertName(int row, const QString& name);
    void removeName(int row);
    int count() const;

    // -1 when no row is current.
    int currentRow() const;
    // Empty when no row is current.
    QString currentName() const;
    // Makes row the current and only selected one.
    void setCurrentRow(int row);
    // The selected row; -1 when the selection has been taken away.
    int selectedRow() const;

    // A row that batched layout has not placed yet is reached all the same:
    // the rest of the list is laid out first.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    // Keys move over the whole list, not only the rows placed so far.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

Q_SIGNALS:
    // Whenever the current row changes, by the keyboard, the mouse or code.
    void currentRowChanged(int row);
    // A double-click on an entry (not on the empty area below them).
    void entryDoubleClicked(int row);

private:
    // Ends a batched layout at once: the rest of the rows are placed now.
    void finishLayout();

    ProjectNameModel* m_model;
};
