#include <designkit/ProjectListView.h>

#include <designkit/ProjectNameModel.h>

#include <QSignalBlocker>

ProjectListView::ProjectListView(QWidget* parent) : QListView(parent), m_model(new ProjectNameModel(this))
{
    setModel(m_model);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Where layout is batched: a first batch long enough that the scroll
    // bar's thumb is already as small as it gets, so it does not jump when
    // the rest is laid out.
    setBatchSize(2000);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                Q_EMIT currentRowChanged(current.isValid() ? current.row() : -1);
            });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            Q_EMIT entryDoubleClicked(index.row());
        }
    });
}

void ProjectListView::setNames(QStringList names)
{
    // A model reset clears the current row without a signal, as emptying a
    // list from code must not count as a selection.
    m_model->setNames(std::move(names));
}

void ProjectListView::insertName(int row, const QString& name)
{
    // As for a new list: no row current, without reporting it.
    {
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->clear();
    }
    m_model->insertName(row, name);
}

void ProjectListView::removeName(int row)
{
    {
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->clear();
    }
    m_model->removeName(row);
}

const QStringList& ProjectListView::names() const
{
    return m_model->names();
}

int ProjectListView::count() const
{
    return int(m_model->names().size());
}

int ProjectListView::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

QString ProjectListView::currentName() const
{
    const int row = currentRow();
    return row >= 0 ? m_model->names().at(row) : QString();
}

void ProjectListView::setCurrentRow(int row)
{
    selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

void ProjectListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (index.isValid() && !visualRect(index).isValid()) {
        finishLayout();
    }
    QListView::scrollTo(index, hint);
}

QModelIndex ProjectListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    finishLayout();
    return QListView::moveCursor(cursorAction, modifiers);
}

void ProjectListView::finishLayout()
{
    if (layoutMode() != QListView::Batched) {
        return;
    }
    setLayoutMode(QListView::SinglePass);
    if (count() > 0 && !visualRect(m_model->index(count() - 1, 0)).isValid()) {
        doItemsLayout();
    }
}

int ProjectListView::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}
