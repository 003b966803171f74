/*
 * Presents one row of a ProjectListView to a screen reader. The object keeps just a guarded
 * pointer to the view and a row number, and reads text, position and state from the view and its
 * model at each call. Either can go stale, so text, geometry, state and actions test isValid()
 * first. Seen as a table, the list has a single column, and an entry is a one-by-one cell without
 * headers.
 */
#include <designkit/ProjectListItemAccessible.h>

#include <designkit/ProjectListView.h>

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QWindow>

ProjectListItemAccessible::ProjectListItemAccessible(ProjectListView* view, int row)
    : m_view(view), m_row(row)
{}

bool ProjectListItemAccessible::isValid() const
{
    // The QPointer turns null when the view is destroyed, and the row falls out of range when the
    // list gets shorter. With 10 names, rows 0 to 9 pass.
    return m_view && m_row >= 0 && m_row < m_view->count();
}

QObject* ProjectListItemAccessible::object() const
{
    return nullptr;
}

QWindow* ProjectListItemAccessible::window() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface* ProjectListItemAccessible::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface* ProjectListItemAccessible::parent() const
{
    // Needs the view alone, so an entry whose row has gone still finds its list.
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QAccessibleInterface* ProjectListItemAccessible::child(int) const
{
    return nullptr;
}

int ProjectListItemAccessible::childCount() const
{
    return 0;
}

int ProjectListItemAccessible::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QString ProjectListItemAccessible::text(QAccessible::Text type) const
{
    if (!isValid()) {
        return {};
    }
    const QModelIndex index = m_view->model()->index(m_row, 0);
    switch (type) {
    case QAccessible::Name:
        return index.data(Qt::AccessibleTextRole).toString();
    case QAccessible::Description:
        return index.data(Qt::AccessibleDescriptionRole).toString();
    default:
        return {};
    }
}

void ProjectListItemAccessible::setText(QAccessible::Text, const QString&) {}

QRect ProjectListItemAccessible::rect() const
{
    if (!isValid()) {
        return {};
    }
    const QRect row = m_view->visualRect(m_view->model()->index(m_row, 0));
    // visualRect() counts from the viewport's corner, so the viewport does the mapping; the view's
    // own corner can differ by its frame.
    return QRect(m_view->viewport()->mapToGlobal(row.topLeft()), row.size());
}

QAccessible::Role ProjectListItemAccessible::role() const
{
    return QAccessible::ListItem;
}

QAccessible::State ProjectListItemAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.selected = isSelected();
    // Follows the current row whether or not the view has the keyboard focus.
    state.focused = m_view->currentRow() == m_row;
    const QRect row = m_view->visualRect(m_view->model()->index(m_row, 0));
    // A row partly in sight still intersects the viewport and counts as visible.
    if (!m_view->viewport()->rect().intersects(row)) {
        state.offscreen = true;
        state.invisible = true;
    }
    return state;
}

void* ProjectListItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableCellInterface) {
        // Each base class has its own place inside the object, so the cast has to come before the
        // conversion to void*.
        return static_cast<QAccessibleTableCellInterface*>(this);
    }
    if (type == QAccessible::ActionInterface) {
        return static_cast<QAccessibleActionInterface*>(this);
    }
    return nullptr;
}

bool ProjectListItemAccessible::isSelected() const
{
    return isValid() && m_view->selectionModel()->isRowSelected(m_row);
}

QList<QAccessibleInterface*> ProjectListItemAccessible::columnHeaderCells() const
{
    return {};
}

QList<QAccessibleInterface*> ProjectListItemAccessible::rowHeaderCells() const
{
    return {};
}

int ProjectListItemAccessible::columnIndex() const
{
    return 0;
}

int ProjectListItemAccessible::rowIndex() const
{
    return m_row;
}

int ProjectListItemAccessible::columnExtent() const
{
    return 1;
}

int ProjectListItemAccessible::rowExtent() const
{
    return 1;
}

QAccessibleInterface* ProjectListItemAccessible::table() const
{
    return parent();
}

QStringList ProjectListItemAccessible::actionNames() const
{
    return {QAccessibleActionInterface::toggleAction()};
}

void ProjectListItemAccessible::doAction(const QString& actionName)
{
    if (actionName == QAccessibleActionInterface::toggleAction() && isValid()) {
        // Toggling an entry that is already selected leaves it selected.
        m_view->setCurrentRow(m_row);
    }
}

QStringList ProjectListItemAccessible::keyBindingsForAction(const QString&) const
{
    return {};
}
