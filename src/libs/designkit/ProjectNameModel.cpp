/*
 * Serves a string list to a view as a flat, one-column model. Each change of the list stands
 * between the matching begin and end calls, which keep the view and its selection model in step
 * with the rows.
 */
#include <designkit/ProjectNameModel.h>

ProjectNameModel::ProjectNameModel(QObject* parent) : QAbstractListModel(parent) {}

void ProjectNameModel::setNames(QStringList names)
{
    beginResetModel();
    m_names = std::move(names);
    endResetModel();
}

void ProjectNameModel::insertName(int row, const QString& name)
{
    // First and last new row are the same, so one row is added; a row equal to the count appends.
    beginInsertRows(QModelIndex(), row, row);
    m_names.insert(row, name);
    endInsertRows();
}

void ProjectNameModel::removeName(int row)
{
    // The row must exist: neither this call nor removeAt() is guarded here.
    beginRemoveRows(QModelIndex(), row, row);
    m_names.removeAt(row);
    endRemoveRows();
}

QModelIndex ProjectNameModel::index(int row, int column, const QModelIndex& parent) const
{
    // Anything outside the list gives an invalid index, so a caller may pass -1 to mean no row.
    return !parent.isValid() && column == 0 && row >= 0 && row < m_names.size() ? createIndex(row, column)
                                                                                : QModelIndex();
}

int ProjectNameModel::rowCount(const QModelIndex& parent) const
{
    // Entries have no children, so only the invisible root reports rows.
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant ProjectNameModel::data(const QModelIndex& index, int role) const
{
    // An index kept from before a removal may point past the end.
    if (!index.isValid() || index.row() >= m_names.size()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return m_names.at(index.row());
    }
    return {};
}

Qt::ItemFlags ProjectNameModel::flags(const QModelIndex& index) const
{
    // Selectable, never editable: a double-click opens the project.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}
