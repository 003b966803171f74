#pragma once

#include <QAccessibleWidget>
#include <QHash>

class ProjectListView;

// What a screen reader finds in a ProjectListView: a list (as Qt tells of
// its own list views) whose children are the entries, named by their
// text, with the selection and the focus among them. Qt gives a view of its
// own kind a table, so the list installs this in its place.
class ProjectListAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit ProjectListAccessible(ProjectListView* view);
    ~ProjectListAccessible() override;

    // Makes Qt ask this class for every ProjectListView; once per program.
    static void install();

    ProjectListView* view() const;

    QAccessible::Role role() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface* caption() const override;
    QAccessibleInterface* summary() const override;
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    // Rows came, went or were replaced: the entries handed out so far are
    // let go, as their rows no longer name the same entries.
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    void forgetEntries();

    // The entries a reader has asked for, by row; made on demand, so a
    // million rows cost nothing until one is asked for.
    mutable QHash<int, QAccessible::Id> m_entries;
};
