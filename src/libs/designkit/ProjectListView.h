#pragma once

#include <QAbstractItemView>

class ProjectNameModel;

// A single-selection list of project names, filled in one step. Every row
// has the same height, so where a row lies is its number times that height:
// an insertion, a removal or a new current row costs the same for a million
// names as for ten, and a paint draws only the rows in sight. It looks and
// reads like a list view (the style's item delegate paints the rows; a
// screen reader finds a list of named entries, see ProjectListAccessible).
class ProjectListView : public QAbstractItemView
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

    // The height of every row, in pixels.
    int rowHeight() const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void initViewItemOption(QStyleOptionViewItem* option) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

Q_SIGNALS:
    // Whenever the current row changes, by the keyboard, the mouse or code.
    void currentRowChanged(int row);
    // A double-click on an entry (not on the empty area below them).
    void entryDoubleClicked(int row);

private:
    // The size of a row as the delegate sizes the last one (the longest
    // names sort late); its width may exceed the viewport's, which the
    // horizontal scroll bar then covers. Measured again after every change.
    QSize itemSize() const;
    // The rows are as wide as the viewport, or as the item where wider.
    int rowWidth() const;
    // The row at a y of the contents (not of the viewport); may be out of range.
    int rowAtContentsY(qint64 y) const;
    // The rows that fit whole in the viewport.
    int rowsInSight() const;
    // After the names changed: nothing hovered, the row measured anew.
    void namesChanged();

    ProjectNameModel* m_model;
    mutable QSize m_itemSize;
    int m_hoverRow = -1;
};
