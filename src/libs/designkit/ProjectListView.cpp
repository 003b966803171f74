/*
 * Lays out, scrolls and paints a one-column list by arithmetic on a single row height, so no
 * position is stored per row. itemSize() measures one row and caches it; rowHeight() feeds
 * visualRect(), indexAt(), scrolling and painting, which therefore agree on where a row lies.
 * Changes to the names go to the model first and then through namesChanged(), which drops the
 * cached size and the hovered row and resets the scroll ranges. The current row lives in the
 * selection model, whose signal is passed on as currentRowChanged().
 */
#include <designkit/ProjectListView.h>

#include <designkit/ProjectListAccessible.h>
#include <designkit/ProjectNameModel.h>

#include <QAccessible>
#include <QEvent>
#include <QHoverEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <limits>

ProjectListView::ProjectListView(QWidget* parent)
    : QAbstractItemView(parent), m_model(new ProjectNameModel(this))
{
    ProjectListAccessible::install();
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // setModel() gives the view its selection model, so this connection has to come after it; a
    // later setModel() would bring another selection model without it.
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
    // Comes after the model has changed, as the new size and scroll range are worked out from the
    // new count.
    namesChanged();
}

void ProjectListView::insertName(int row, const QString& name)
{
    // As for a new list: no row current, without reporting it.
    {
        // With the signals blocked, neither currentRowChanged() nor a screen reader hears of the
        // cleared row. The block ends with the braces, so the model's change below is handled with
        // signals on again.
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->clear();
    }
    m_model->insertName(row, name);
    namesChanged();
}

void ProjectListView::removeName(int row)
{
    {
        // Cleared before the row goes: a selection model that still had this row as current would
        // pick a neighbour and report it.
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->clear();
    }
    m_model->removeName(row);
    namesChanged();
}

void ProjectListView::namesChanged()
{
    // The hovered row is a bare number, which may now stand for another name; it stays unset until
    // the next hover event.
    m_hoverRow = -1;
    m_itemSize = QSize();
    // The scroll bars at once, not when the view next lays out: a row
    // current straight after is scrolled to within the new range.
    updateGeometries();
    viewport()->update();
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

// Can differ from currentRow(): the selection can be cleared while the current index stays where
// it was.
int ProjectListView::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QSize ProjectListView::itemSize() const
{
    // An invalid size marks the cache as empty; namesChanged() and changeEvent() make it so.
    if (!m_itemSize.isValid()) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex sample = m_model->index(count() - 1, 0);
        QSize size = sample.isValid() ? itemDelegateForIndex(sample)->sizeHint(option, sample) : QSize();
        if (!sample.isValid() || size.height() <= 0) {
            // An empty list: a row of text, so the scroll steps stay sensible.
            size = QSize(0, fontMetrics().height());
        }
        // At least one pixel high, because rowAtContentsY(), rowsInSight() and moveCursor() divide
        // by the height.
        m_itemSize = QSize(std::max(0, size.width()), std::max(1, size.height()));
    }
    return m_itemSize;
}

int ProjectListView::rowHeight() const
{
    return itemSize().height();
}

int ProjectListView::rowWidth() const
{
    return std::max(itemSize().width(), viewport()->width());
}

int ProjectListView::rowAtContentsY(qint64 y) const
{
    // Division rounds towards zero, so without this test y = -5 would land on row 0. With rows 20
    // high, y = 45 gives row 2. The upper limit below keeps a huge quotient within int.
    if (y < 0) {
        return -1;
    }
    return int(std::min<qint64>(y / rowHeight(), std::numeric_limits<int>::max()));
}

int ProjectListView::rowsInSight() const
{
    return viewport()->height() / rowHeight();
}

QRect ProjectListView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != m_model || index.row() >= count()) {
        return {};
    }
    // Worked out in 64 bits: at 20 pixels a row, row 200,000,000 lies 4,000,000,000 pixels down,
    // more than an int holds.
    const qint64 top = qint64(index.row()) * rowHeight() - verticalOffset();
    if (top < std::numeric_limits<int>::min() / 2 || top > std::numeric_limits<int>::max() / 2) {
        // Far out of sight: placed beyond the viewport all the same.
        const int far = top < 0 ? std::numeric_limits<int>::min() / 2 : std::numeric_limits<int>::max() / 2;
        return QRect(-horizontalOffset(), far, rowWidth(), rowHeight());
    }
    return QRect(-horizontalOffset(), int(top), rowWidth(), rowHeight());
}

QModelIndex ProjectListView::indexAt(const QPoint& point) const
{
    const int x = point.x() + horizontalOffset();
    if (x < 0 || x >= rowWidth()) {
        return {};
    }
    const int row = rowAtContentsY(qint64(point.y()) + verticalOffset());
    return row >= 0 && row < count() ? m_model->index(row, 0) : QModelIndex();
}

int ProjectListView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int ProjectListView::verticalOffset() const
{
    const int value = verticalScrollBar()->value();
    // The scroll bar's value is in rows or in pixels, depending on the mode; callers get pixels in
    // both.
    return verticalScrollMode() == ScrollPerItem ? value * rowHeight() : value;
}

bool ProjectListView::isIndexHidden(const QModelIndex&) const
{
    return false;
}

void ProjectListView::updateGeometries()
{
    const int rows = count();
    const int height = rowHeight();
    const int shown = viewport()->height();
    QScrollBar* vertical = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerItem) {
        // One step a row; the range ends where the last row is in sight whole.
        const int page = qint64(rows) * height <= shown ? rows : shown / height;
        vertical->setSingleStep(1);
        vertical->setPageStep(page);
        vertical->setRange(0, std::max(0, rows - page));
    } else {
        const qint64 extent = qint64(rows) * height;
        vertical->setSingleStep(height);
        vertical->setPageStep(shown);
        vertical->setRange(0, int(std::clamp<qint64>(extent - shown, 0, std::numeric_limits<int>::max())));
    }
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setSingleStep(std::max(1, itemSize().width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setRange(0, std::max(0, itemSize().width() - viewport()->width()));
    QAbstractItemView::updateGeometries();
}

void ProjectListView::scrollContentsBy(int dx, int dy)
{
    // The vertical scroll bar counts rows where it scrolls a row at a time.
    const qint64 pixels = verticalScrollMode() == ScrollPerItem ? qint64(dy) * rowHeight() : dy;
    // A jump of a viewport's height or more leaves no painted pixels to move, so everything is
    // drawn anew. A shorter one moves the picture: dy = -3 with rows 20 high shifts it up by 60
    // pixels, and the strip uncovered below is painted.
    if (pixels <= -viewport()->height() || pixels >= viewport()->height()) {
        viewport()->update();
    } else {
        viewport()->scroll(dx, int(pixels));
    }
}

void ProjectListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const QRect rect = visualRect(index);
    if (!rect.isValid()) {
        return;
    }
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible) {
        // A row already whole in sight causes no scrolling; one cut off at an edge counts as out
        // of sight and is brought in at that edge.
        if (rect.top() >= area.top() && rect.bottom() <= area.bottom()) {
            viewport()->update(rect);
            return;
        }
        hint = rect.top() < area.top() ? PositionAtTop : PositionAtBottom;
    }
    const int row = index.row();
    // The row's place in rows (a row a step) or in pixels.
    const bool perItem = verticalScrollMode() == ScrollPerItem;
    const qint64 unit = perItem ? 1 : rowHeight();
    const qint64 top = row * unit;
    const qint64 shown = perItem ? std::max(1, rowsInSight()) : area.height();
    qint64 value = top;
    // Row 30 of height 20 in a viewport 410 high, by pixels: top is 600, PositionAtBottom gives
    // 600 + 20 - 410 = 210 and PositionAtCenter 600 - 195 = 405. By rows, with 20 in sight, the
    // bottom case gives 30 + 1 - 20 = 11, so rows 11 to 30 show.
    switch (hint) {
    case PositionAtBottom:
        value = top + unit - shown;
        break;
    case PositionAtCenter:
        value = top - (shown - unit) / 2;
        break;
    default:
        break;
    }
    verticalScrollBar()->setValue(int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max())));
}

QModelIndex ProjectListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = count();
    if (rows == 0) {
        return {};
    }
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        return m_model->index(0, 0);
    }
    // A page: as far as the viewport reaches below the row's top.
    const int page = std::max(1, (viewport()->height() - 1) / rowHeight());
    // In a viewport 400 high with rows of 20, page is 399 / 20 = 19, so from row 0 at the top Page
    // Down lands on row 19, the last in sight.
    int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        row -= 1;
        break;
    case MoveDown:
    case MoveNext:
        row += 1;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        // One column: nothing beside the row.
        break;
    }
    return m_model->index(std::clamp(row, 0, rows - 1), 0);
}

void ProjectListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    // A rectangle dragged up or to the left can have a negative size, and the tests below need top
    // above bottom.
    const QRect area = rect.normalized();
    QItemSelection selection;
    const int left = area.left() + horizontalOffset();
    const int right = area.right() + horizontalOffset();
    if (right >= 0 && left < rowWidth()) {
        const int first = std::max(0, rowAtContentsY(qint64(area.top()) + verticalOffset()));
        const int last = std::min(count() - 1, rowAtContentsY(qint64(area.bottom()) + verticalOffset()));
        if (area.bottom() + qint64(verticalOffset()) >= 0 && first <= last) {
            selection.select(m_model->index(first, 0), m_model->index(last, 0));
        }
    }
    // An empty selection is passed on as well: with a command that clears, it removes the old one.
    selectionModel()->select(selection, command);
}

QRegion ProjectListView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const QRect area = viewport()->rect();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.model() != m_model) {
            continue;
        }
        const QRect top = visualRect(m_model->index(range.top(), 0));
        const QRect bottom = visualRect(m_model->index(range.bottom(), 0));
        // A range is a run of adjacent rows, so its first and last row span one rectangle;
        // clipping drops what lies out of sight.
        region += QRect(top.topLeft(), bottom.bottomRight()).intersected(area);
    }
    return region;
}

void ProjectListView::initViewItemOption(QStyleOptionViewItem* option) const
{
    // As a list view in list mode sets up its items.
    QAbstractItemView::initViewItemOption(option);
    if (!iconSize().isValid()) {
        const int size = style()->pixelMetric(QStyle::PM_ListViewIconSize, nullptr, this);
        option->decorationSize = QSize(size, size);
    }
    option->decorationPosition = QStyleOptionViewItem::Left;
}

void ProjectListView::paintEvent(QPaintEvent* event)
{
    const int rows = count();
    if (rows == 0) {
        return;
    }
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect area = event->rect();
    const int first = std::max(0, rowAtContentsY(qint64(area.top()) + verticalOffset()));
    const int last = std::min(rows - 1, rowAtContentsY(qint64(area.bottom()) + verticalOffset()));
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QStyle::State state = option.state;
    const bool enabled = state.testFlag(QStyle::State_Enabled);
    const bool alternate = alternatingRowColors();
    const QItemSelectionModel* selection = selectionModel();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_model->index(row, 0);
        option.rect = visualRect(index);
        // The option is shared by the rows, so each starts from the saved state and no state flag
        // carries over from the row before.
        option.state = state;
        option.state.setFlag(QStyle::State_Selected, selection->isSelected(index));
        if (enabled) {
            option.palette.setCurrentColorGroup(QPalette::Normal);
        }
        option.state.setFlag(QStyle::State_HasFocus, focus && row == current.row());
        option.state.setFlag(QStyle::State_MouseOver, row == m_hoverRow);
        option.features.setFlag(QStyleOptionViewItem::Alternate, alternate && (row & 1) != 0);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

bool ProjectListView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: {
        const QModelIndex hovered = indexAt(static_cast<QHoverEvent*>(event)->position().toPoint());
        // Stored before the base class handles the event; paintEvent() compares it with each row
        // to set the mouse-over state.
        m_hoverRow = hovered.isValid() ? hovered.row() : -1;
        break;
    }
    case QEvent::HoverLeave:
    case QEvent::Leave:
        m_hoverRow = -1;
        break;
    default:
        break;
    }
    return QAbstractItemView::viewportEvent(event);
}

void ProjectListView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Font and style both feed the delegate's size hint, so the row is measured again, and the
        // scroll ranges with it.
        m_itemSize = QSize();
        updateGeometries();
    }
    QAbstractItemView::changeEvent(event);
}

void ProjectListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QAbstractItemView::currentChanged(current, previous);
    // A screen reader follows the focus to the new entry.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        // Sent just while the list has the focus, so a row set by code in the background does not
        // draw the reader away. The child number is the row.
        QAccessibleEvent focused(this, QAccessible::Focus);
        focused.setChild(current.row());
        QAccessible::updateAccessibility(&focused);
    }
}

void ProjectListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive()) {
        return;
    }
    // One entry at a time is selected: the first of each range is the one.
    if (!selected.isEmpty() && selected.first().isValid()) {
        QAccessibleEvent added(this, QAccessible::SelectionAdd);
        added.setChild(selected.first().top());
        QAccessible::updateAccessibility(&added);
    }
    // Moving the selection sends both events, the new entry first and then the one left.
    if (!deselected.isEmpty() && deselected.first().isValid()) {
        QAccessibleEvent removed(this, QAccessible::SelectionRemove);
        removed.setChild(deselected.first().top());
        QAccessible::updateAccessibility(&removed);
    }
}
