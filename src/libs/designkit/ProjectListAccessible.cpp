/*
 * Presents a ProjectListView to assistive tools as a list that also answers as a table of one
 * column. A factory registered with Qt makes the interface for a view; entries for the rows are
 * made on first request and remembered by row number. Row, cell, focus and hit-test queries all
 * lead to child(), so they share those entries, while counts and selection are read live from the
 * view. A model change drops every entry, because the row numbers may then mean other projects.
 */
#include <designkit/ProjectListAccessible.h>

#include <designkit/ProjectListItemAccessible.h>
#include <designkit/ProjectListView.h>

#include <QItemSelectionModel>

namespace {

QAccessibleInterface* makeAccessible(const QString& className, QObject* object)
{
    // The class's own name comes first as Qt walks up from it, before the
    // QAbstractItemView that Qt would answer with a table.
    if (className == QLatin1String("ProjectListView")) {
        // The name alone does not prove the type; when the cast fails, the null result lets Qt go
        // on to its other factories.
        if (auto* view = qobject_cast<ProjectListView*>(object)) {
            return new ProjectListAccessible(view);
        }
    }
    return nullptr;
}

} // namespace

ProjectListAccessible::ProjectListAccessible(ProjectListView* view)
    : QAccessibleWidget(view, QAccessible::List)
{}

ProjectListAccessible::~ProjectListAccessible()
{
    forgetEntries();
}

void ProjectListAccessible::install()
{
    // The static's initialiser runs once, so repeated calls still register a single factory.
    static const bool installed = [] {
        QAccessible::installFactory(&makeAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

ProjectListView* ProjectListAccessible::view() const
{
    // The unchecked cast holds because the constructor accepts nothing but a ProjectListView.
    return static_cast<ProjectListView*>(widget());
}

QAccessible::Role ProjectListAccessible::role() const
{
    return QAccessible::List;
}

int ProjectListAccessible::childCount() const
{
    return view()->count();
}

QAccessibleInterface* ProjectListAccessible::child(int index) const
{
    if (index < 0 || index >= view()->count()) {
        return nullptr;
    }
    const auto known = m_entries.constFind(index);
    // Ids are kept rather than pointers: registering hands the entry to Qt's cache, which owns it
    // from then on and finds it again by id. Asking twice for row 2 thus gives the same object.
    if (known != m_entries.constEnd()) {
        return QAccessible::accessibleInterface(known.value());
    }
    auto* entry = new ProjectListItemAccessible(view(), index);
    m_entries.insert(index, QAccessible::registerAccessibleInterface(entry));
    return entry;
}

int ProjectListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || !child->isValid()) {
        return -1;
    }
    auto* entry = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    // Comparing the table turns away a cell of another list, whose row number would mean nothing
    // here.
    return entry && entry->table() == this ? entry->rowIndex() : -1;
}

QAccessibleInterface* ProjectListAccessible::childAt(int x, int y) const
{
    const QPoint point = view()->viewport()->mapFromGlobal(QPoint(x, y));
    if (view()->viewport()->rect().contains(point)) {
        const QModelIndex index = view()->indexAt(point);
        if (index.isValid()) {
            return child(index.row());
        }
    }
    // Reached for points on the scroll bars or the border, and for the blank space below the last
    // row.
    return QAccessibleWidget::childAt(x, y);
}

QAccessibleInterface* ProjectListAccessible::focusChild() const
{
    const int row = view()->currentRow();
    return view()->hasFocus() && row >= 0 ? child(row) : nullptr;
}

void* ProjectListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface) {
        // Qt finds the table side only through this cast; the base class does not know of it.
        return static_cast<QAccessibleTableInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* ProjectListAccessible::caption() const
{
    return nullptr;
}

QAccessibleInterface* ProjectListAccessible::summary() const
{
    return nullptr;
}

QAccessibleInterface* ProjectListAccessible::cellAt(int row, int column) const
{
    return column == 0 ? child(row) : nullptr;
}

int ProjectListAccessible::selectedCellCount() const
{
    return selectedRowCount();
}

QList<QAccessibleInterface*> ProjectListAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    for (const int row : selectedRows()) {
        if (QAccessibleInterface* cell = child(row)) {
            cells.append(cell);
        }
    }
    return cells;
}

QString ProjectListAccessible::columnDescription(int) const
{
    return {};
}

QString ProjectListAccessible::rowDescription(int) const
{
    return {};
}

int ProjectListAccessible::selectedColumnCount() const
{
    return int(selectedColumns().size());
}

int ProjectListAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

int ProjectListAccessible::columnCount() const
{
    return 1;
}

int ProjectListAccessible::rowCount() const
{
    return view()->count();
}

QList<int> ProjectListAccessible::selectedColumns() const
{
    // In a list of three with row 1 selected, selectedRows() gives 1 and this gives nothing; in a
    // list of one, selected, both give 0.
    return isColumnSelected(0) ? QList<int>{0} : QList<int>();
}

QList<int> ProjectListAccessible::selectedRows() const
{
    const int row = view()->selectedRow();
    return row >= 0 ? QList<int>{row} : QList<int>();
}

bool ProjectListAccessible::isColumnSelected(int column) const
{
    // The one column is selected when every row is: a list of one, selected.
    return column == 0 && view()->count() == 1 && isRowSelected(0);
}

bool ProjectListAccessible::isRowSelected(int row) const
{
    return row >= 0 && row < view()->count() && view()->selectionModel()->isRowSelected(row);
}

bool ProjectListAccessible::selectRow(int row)
{
    if (row < 0 || row >= view()->count()) {
        return false;
    }
    // Selecting goes through the view's current row, so the program reacts as it does to any other
    // change of it. True says that the row was in range.
    view()->setCurrentRow(row);
    return true;
}

bool ProjectListAccessible::selectColumn(int)
{
    return false;
}

bool ProjectListAccessible::unselectRow(int)
{
    // As for the user: only the program takes the selection away.
    return false;
}

bool ProjectListAccessible::unselectColumn(int)
{
    return false;
}

void ProjectListAccessible::modelChange(QAccessibleTableModelChangeEvent*)
{
    // The event's details are not looked at: even one inserted row shifts the numbers of those
    // after it. Entries are made again when asked for.
    forgetEntries();
}

void ProjectListAccessible::forgetEntries()
{
    for (const QAccessible::Id id : std::as_const(m_entries)) {
        // Qt owns the entries, so they are deleted through it by id. Pointers handed out earlier
        // are dead after this, and the ids are cleared so that none is deleted twice.
        QAccessible::deleteAccessibleInterface(id);
    }
    m_entries.clear();
}
