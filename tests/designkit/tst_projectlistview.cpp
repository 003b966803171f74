/*
 * Drives a ProjectListView of up to 200001 names with calls, keys, clicks and accessibility
 * queries, and checks where rows land, which row is current and what is signalled, painted and
 * announced. Most tests fill a view made afresh for their data row, show it and wait until it is
 * exposed before they measure it or send input. Where a starting row is set, the signal spy is
 * attached afterwards, so it holds just what the tested action causes. The last test runs this
 * program again as a child on a virtual X server, where the announcement test finds an active
 * accessibility bridge.
 */
#include "Keyboard.h"
#include <designkit/ProjectListView.h>

#include <QAbstractItemModel>
#include <QAccessible>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTest>
#include <QWindow>

#include <memory>

// The list of project names: rows placed by their numbers, so a row deep in
// a long list is reached by code, keys and scrolling at once; no row current
// after its names change, without a signal; the current row reported
// however it changes; a double-click on an entry only; painted as a list
// view paints its items; and read by a screen reader as a list of named
// entries whose selection it is told of.
class TestProjectListView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void deepRowScrolledTo_data();
    void deepRowScrolledTo();
    void keysReachTheWholeList_data();
    void keysReachTheWholeList();
    void typingMovesToTheEntryItBegins();
    void noCurrentRowAfterTheNamesChange_data();
    void noCurrentRowAfterTheNamesChange();
    void currentRowReportedHoweverItChanges_data();
    void currentRowReportedHoweverItChanges();
    void doubleClickOnAnEntryOnly_data();
    void doubleClickOnAnEntryOnly();
    void paintedAsAListViewPaints_data();
    void paintedAsAListViewPaints();
    void readAsAListOfNamedEntries();
    void selectionAndFocusAnnounced();
    void selectionAndFocusAnnouncedOnX11();

private:
    // Made by init() and destroyed by cleanup(), which Qt Test calls around each data row, so no
    // scroll position, selection or focus carries over from one row to the next.
    std::unique_ptr<ProjectListView> m_view;
};

namespace {

// The deep rows are derived from this: Many / 2 is row 100000 and the last row is Many - 1,
// 199999.
constexpr int Many = 200000;

QStringList numberedNames(int count)
{
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Padded to six digits, so 7 gives "Проект 000007": the names are equally long up to row
        // 199999, and their alphabetical order is the order of their numbers.
        names.append(QStringLiteral("Проект %1").arg(i, 6, 10, QLatin1Char('0')));
    }
    return names;
}

// The whole row must lie within the viewport; one cut off at the top or bottom edge does not
// count. Both rectangles are in viewport coordinates.
bool inSight(const ProjectListView& view, int row)
{
    return view.viewport()->rect().contains(view.visualRect(view.model()->index(row, 0)));
}

// What a screen reader was told, as (event, child) pairs.
QList<QPair<QAccessible::Event, int>> g_told;

// An update handler is a plain function pointer and can capture nothing, hence the global list it
// appends to. While it is installed, Qt hands events to it instead of to the platform's bridge.
void recordAnnouncement(QAccessibleEvent* event)
{
    g_told.append({event->type(), event->child()});
}

} // namespace

void TestProjectListView::init()
{
    m_view = std::make_unique<ProjectListView>();
    // Low enough that only a few rows fit, so the tests with long lists have to scroll.
    m_view->resize(200, 160);
}

void TestProjectListView::cleanup()
{
    m_view.reset();
}

void TestProjectListView::deepRowScrolledTo_data()
{
    // The change is made before scrolling, and the row number counts in the list as it is after
    // that change.
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("hint");
    const int ensure = QAbstractItemView::EnsureVisible;
    const int top = QAbstractItemView::PositionAtTop;
    const int bottom = QAbstractItemView::PositionAtBottom;
    const int center = QAbstractItemView::PositionAtCenter;
    QTest::newRow("deep, in view") << "none" << Many / 2 << ensure;
    QTest::newRow("deep, at the top") << "none" << Many / 2 << top;
    QTest::newRow("deep, at the bottom") << "none" << Many / 2 << bottom;
    QTest::newRow("deep, in the middle") << "none" << Many / 2 << center;
    QTest::newRow("the last, at the top") << "none" << Many - 1 << top;
    // Inserting at position Many appends, so the list holds Many + 1 names and its last row is
    // Many.
    QTest::newRow("the last, after a row inserted") << "insert" << Many << ensure;
    // Removing row 0 leaves Many - 1 names, so the last row is Many - 2.
    QTest::newRow("the last, after a row removed") << "remove" << Many - 2 << ensure;
    // Row 0 has nothing above it and cannot sit at the bottom edge; this case asks only that the
    // row is in sight once the list has shrunk from 200000 names to 10.
    QTest::newRow("the first, after a new list") << "replace" << 0 << bottom;
}

void TestProjectListView::deepRowScrolledTo()
{
    QFETCH(QString, change);
    QFETCH(int, row);
    QFETCH(int, hint);
    m_view->setNames(numberedNames(Many));
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // Starting from the far end leaves a scroll position that no longer fits once the list is
    // shortened, and makes the jump to the middle a real one.
    m_view->scrollTo(m_view->model()->index(Many - 1, 0));
    if (change == QLatin1String("insert")) {
        m_view->insertName(Many, QStringLiteral("Я последний"));
    } else if (change == QLatin1String("remove")) {
        m_view->removeName(0);
    } else if (change == QLatin1String("replace")) {
        m_view->setNames(numberedNames(10));
    }
    const QModelIndex index = m_view->model()->index(row, 0);
    m_view->scrollTo(index, QAbstractItemView::ScrollHint(hint));
    // Holds for every hint, also where the asked position cannot be reached because the list
    // begins or ends too near.
    QVERIFY(inSight(*m_view, row));
    const QRect rect = m_view->visualRect(index);
    // The row drawn there is the one a click there reaches.
    QCOMPARE(m_view->indexAt(rect.center()), index);
    const QRect area = m_view->viewport()->rect();
    const int height = m_view->rowHeight();
    // A row reaches the top edge only if enough rows follow to fill the viewport. If 8 whole rows
    // fit, 199999 + 8 is not below 200000, so for the last row the position is not checked.
    if (hint == QAbstractItemView::PositionAtTop && row + area.height() / height < m_view->count()) {
        QCOMPARE(rect.top(), 0);
    } else if (hint == QAbstractItemView::PositionAtBottom && row + 1 >= area.height() / height) {
        // The row's lower edge may miss the viewport's by less than one row, as the viewport
        // height need not be a multiple of the row height.
        QVERIFY(area.bottom() - rect.bottom() < height);
    } else if (hint == QAbstractItemView::PositionAtCenter) {
        // One row height of tolerance on either side of the middle, for the same reason.
        QVERIFY(qAbs(rect.center().y() - area.center().y()) <= height);
    }
    // The rows above and below it are where their numbers put them.
    if (row > 0) {
        // QRect::bottom() is the last pixel inside the rectangle, so one more gives the top of the
        // next row. The row above may lie outside the viewport; its rectangle still has to join
        // on.
        QCOMPARE(m_view->visualRect(m_view->model()->index(row - 1, 0)).bottom() + 1, rect.top());
    }
}

void TestProjectListView::keysReachTheWholeList_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    // How many rows a page moves depends on the row height and so on the font, hence the markers
    // in place of row numbers.
    QTest::addColumn<int>("to"); // -2: a page on, -3: a page back
    QTest::newRow("End from the first") << 0 << int(Qt::Key_End) << Many - 1;
    QTest::newRow("Home from the last") << Many - 1 << int(Qt::Key_Home) << 0;
    // A start of -1 means that no row is current.
    QTest::newRow("Down from none current") << -1 << int(Qt::Key_Down) << 0;
    QTest::newRow("Down from a deep row") << Many / 2 << int(Qt::Key_Down) << Many / 2 + 1;
    QTest::newRow("Up from a deep row") << Many / 2 << int(Qt::Key_Up) << Many / 2 - 1;
    // A key that cannot move leaves the row where it is, and the test then expects no signal.
    QTest::newRow("Up at the first") << 0 << int(Qt::Key_Up) << 0;
    QTest::newRow("Down at the last") << Many - 1 << int(Qt::Key_Down) << Many - 1;
    QTest::newRow("PageDown from a deep row") << Many / 2 << int(Qt::Key_PageDown) << -2;
    QTest::newRow("PageUp from a deep row") << Many / 2 << int(Qt::Key_PageUp) << -3;
    // Fewer rows remain than a page holds, so the move stops at the last row. The next case does
    // the same at the first.
    QTest::newRow("PageDown near the end") << Many - 2 << int(Qt::Key_PageDown) << Many - 1;
    QTest::newRow("PageUp near the start") << 1 << int(Qt::Key_PageUp) << 0;
}

void TestProjectListView::keysReachTheWholeList()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    m_view->setNames(numberedNames(Many));
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    if (from >= 0) {
        m_view->setCurrentRow(from);
        // With the starting row at the top edge where the list allows it, a page on is measured
        // from a known position.
        m_view->scrollTo(m_view->model()->index(from, 0), QAbstractItemView::PositionAtTop);
    } else {
        // Names given while the list has the focus leave no row current.
        m_view->setNames(numberedNames(Many));
    }
    // Attached after the starting row is set, or that change would be counted along with the
    // key's.
    QSignalSpy reported(m_view.get(), &ProjectListView::currentRowChanged);
    QTest::keyClick(m_view.get(), Qt::Key(key));
    const int row = m_view->currentRow();
    // Whole rows only, since the division drops a row that is partly shown.
    const int page = m_view->viewport()->height() / m_view->rowHeight();
    if (to == -2 || to == -3) {
        // A page is the rows in sight, give or take the one partly shown.
        const int moved = to == -2 ? row - from : from - row;
        // With 8 whole rows in sight, a move of 7 or 8 rows passes. The lower bound of 1 keeps a
        // key that did nothing from passing when just one row fits.
        QVERIFY2(moved >= std::max(1, page - 1) && moved <= page, qPrintable(QString::number(moved)));
    } else {
        QCOMPARE(row, to);
    }
    QVERIFY(inSight(*m_view, row));
    // The selection has to follow the current row, also when the key left it in place.
    QCOMPARE(m_view->selectedRow(), row);
    // Going from -1 to row 0 is a change and is reported once; Up at the first row and Down at the
    // last report nothing.
    QCOMPARE(reported.size(), row == from ? 0 : 1);
    if (row != from) {
        QCOMPARE(reported.first().first().toInt(), row);
    }
}

void TestProjectListView::typingMovesToTheEntryItBegins()
{
    QStringList names = numberedNames(1000);
    // These become rows 1000 and 1001. The other names begin with "П", so just one entry begins
    // with the typed letter.
    names.append({QStringLiteral("Сбыт"), QStringLiteral("Товары")});
    m_view->setNames(names);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->setCurrentRow(0);
    // The letter is typed in lower case while the name begins with a capital, so the match must
    // ignore case.
    typeText(m_view.get(), QStringLiteral("т"));
    QCOMPARE(m_view->currentName(), QStringLiteral("Товары"));
    QVERIFY(inSight(*m_view, 1001));
}

void TestProjectListView::noCurrentRowAfterTheNamesChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("new names") << "replace";
    QTest::newRow("one inserted before the current") << "insert";
    QTest::newRow("the current removed") << "remove-current";
    QTest::newRow("another removed") << "remove-other";
}

// Row 20 of 50 is current before each change. Whether its name moves, goes or stays where it is,
// the view must end with nothing current, nothing selected and nothing reported.
void TestProjectListView::noCurrentRowAfterTheNamesChange()
{
    QFETCH(QString, change);
    m_view->setNames(numberedNames(50));
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->setCurrentRow(20);
    QSignalSpy reported(m_view.get(), &ProjectListView::currentRowChanged);
    if (change == QLatin1String("replace")) {
        m_view->setNames(numberedNames(30));
    } else if (change == QLatin1String("insert")) {
        // The name at row 20 moves to row 21, and the current row must not follow it there.
        m_view->insertName(3, QStringLiteral("Новый"));
    } else if (change == QLatin1String("remove-current")) {
        m_view->removeName(20);
    } else {
        // The name that was current is still in the list, now at row 19, yet no row may be
        // current.
        m_view->removeName(3);
    }
    QCOMPARE(m_view->currentRow(), -1);
    QCOMPARE(m_view->selectedRow(), -1);
    QCOMPARE(m_view->currentName(), QString());
    // Gives a signal that is sent late, from the event loop, the chance to arrive before the count
    // is taken.
    QApplication::processEvents();
    QCOMPARE(reported.size(), 0);
    // A key afterwards starts from the first entry.
    QTest::keyClick(m_view.get(), Qt::Key_Down);
    // Neither the old row 20 nor its neighbour serves as the starting point: with nothing current,
    // Down goes to row 0.
    QCOMPARE(m_view->currentRow(), 0);
}

void TestProjectListView::currentRowReportedHoweverItChanges_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("code") << "code";
    QTest::newRow("keyboard") << "keyboard";
    QTest::newRow("mouse") << "mouse";
}

// The three ways make the same step, from row 100000 to row 100001, so one set of checks serves
// them all.
void TestProjectListView::currentRowReportedHoweverItChanges()
{
    QFETCH(QString, how);
    m_view->setNames(numberedNames(Many));
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    const int from = Many / 2;
    m_view->setCurrentRow(from);
    QSignalSpy reported(m_view.get(), &ProjectListView::currentRowChanged);
    if (how == QLatin1String("code")) {
        m_view->setCurrentRow(from + 1);
    } else if (how == QLatin1String("keyboard")) {
        QTest::keyClick(m_view.get(), Qt::Key_Down);
    } else {
        const QRect next = m_view->visualRect(m_view->model()->index(from + 1, 0));
        // Sent to the viewport rather than to the view, because visualRect() gives viewport
        // coordinates and the view's frame would shift the point.
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, next.center());
    }
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.first().first().toInt(), from + 1);
    QCOMPARE(m_view->currentName(), m_view->names().at(from + 1));
    QCOMPARE(m_view->selectedRow(), from + 1);
}

void TestProjectListView::doubleClickOnAnEntryOnly_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("clickedRow"); // -1: below the entries
    // The row the signal must carry, or -1 where no signal may come.
    QTest::addColumn<int>("opened");
    QTest::newRow("an entry") << 3 << 1 << 1;
    QTest::newRow("the last entry") << 3 << 2 << 2;
    QTest::newRow("below the entries") << 3 << -1 << -1;
    QTest::newRow("an empty list") << 0 << -1 << -1;
}

void TestProjectListView::doubleClickOnAnEntryOnly()
{
    QFETCH(int, rows);
    QFETCH(int, clickedRow);
    QFETCH(int, opened);
    m_view->setNames(numberedNames(rows));
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QSignalSpy chosen(m_view.get(), &ProjectListView::entryDoubleClicked);
    // Below the entries means half a row under the last one: with 3 rows of 20 pixels, y is 3 * 20
    // + 10 = 70. An empty list is clicked at y = 10, where its first row would be.
    const QPoint where = clickedRow >= 0 ? m_view->visualRect(m_view->model()->index(clickedRow, 0)).center()
                                         : QPoint(10, rows * m_view->rowHeight() + m_view->rowHeight() / 2);
    // A point outside the viewport would make the cases below the entries pass without testing
    // anything.
    QVERIFY(m_view->viewport()->rect().contains(where));
    // Through the window, as the desktop delivers it: press, release, press,
    // release, and Qt makes the double-click of the second press.
    QWindow* window = m_view->windowHandle();
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier,
                       window->mapFromGlobal(m_view->viewport()->mapToGlobal(where)));
    QCOMPARE(chosen.size(), opened >= 0 ? 1 : 0);
    if (opened >= 0) {
        QCOMPARE(chosen.first().first().toInt(), opened);
    }
}

void TestProjectListView::paintedAsAListViewPaints_data()
{
    QTest::addColumn<int>("count");
    // The row that is scrolled to the top edge before the picture is taken.
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("focused");
    QTest::newRow("a short list, the first current") << 3 << 0 << 0 << false;
    QTest::newRow("a short list, focused") << 3 << 0 << 1 << true;
    QTest::newRow("a long list, deep") << Many << Many / 2 << Many / 2 + 2 << true;
    // The last row cannot reach the top edge, so this compares the two views at the end of their
    // scroll range.
    QTest::newRow("a long list, at its end") << Many << Many - 1 << Many - 1 << true;
    QTest::newRow("nothing current") << 20 << 0 << -1 << false;
    QTest::newRow("empty") << 0 << 0 << -1 << false;
}

// Side by side in one window with a plain list view of rows of one size
// over the same names, the same font and size, the same row current: the
// two draw the same pixels.
void TestProjectListView::paintedAsAListViewPaints()
{
    QFETCH(int, count);
    QFETCH(int, top);
    QFETCH(int, current);
    QFETCH(bool, focused);
    const QStringList names = numberedNames(count);
    QWidget window;
    window.resize(420, 200);
    auto* view = new ProjectListView(&window);
    auto* plain = new QListView(&window);
    QStringListModel model(names);
    // Lets the plain view take one row's size for all of them instead of measuring 200000 items.
    plain->setUniformItemSizes(true);
    plain->setModel(&model);
    // A place to park the focus, so that a list has it only while its own picture is taken and
    // only in the cases that ask for it.
    auto* elsewhere = new QLineEdit(&window);
    for (QAbstractItemView* list :
         {static_cast<QAbstractItemView*>(view), static_cast<QAbstractItemView*>(plain)}) {
        // Set on both explicitly, because a difference in font would change glyphs and row heights
        // and with them the pixels.
        list->setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    }
    view->setGeometry(0, 0, 200, 160);
    plain->setGeometry(210, 0, 200, 160);
    elsewhere->setGeometry(0, 170, 100, 24);
    view->setNames(names);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A widget gets the keyboard focus only in an active window, and styles may draw a selection
    // differently in an inactive one.
    window.activateWindow();
    elsewhere->setFocus();
    QImage pictures[2];
    int index = 0;
    for (QAbstractItemView* list :
         {static_cast<QAbstractItemView*>(view), static_cast<QAbstractItemView*>(plain)}) {
        if (current >= 0) {
            // Both views are driven through the interface they share, so they go through the same
            // steps in the same order.
            list->selectionModel()->setCurrentIndex(list->model()->index(current, 0),
                                                    QItemSelectionModel::ClearAndSelect);
        }
        if (count > 0) {
            list->scrollTo(list->model()->index(top, 0), QAbstractItemView::PositionAtTop);
        }
        if (focused) {
            list->setFocus();
        }
        // Pending focus, scroll and layout events must be handled first, or the picture could show
        // a state in between.
        QApplication::processEvents();
        // Just the viewport: the frame and the scroll bars are not part of the comparison.
        pictures[index++] = list->viewport()->grab().toImage();
        // Takes the focus off the first list before the second is pictured, and restores the same
        // starting point for it.
        elsewhere->setFocus();
    }
    QCOMPARE(pictures[0].size(), pictures[1].size());
    // Two null images compare equal, so an empty grab has to be ruled out before the pixels are
    // compared.
    QVERIFY(!pictures[0].isNull());
    QVERIFY(pictures[0] == pictures[1]);
}

void TestProjectListView::readAsAListOfNamedEntries()
{
    const QStringList names = numberedNames(Many);
    m_view->setNames(names);
    m_view->setAccessibleName(QStringLiteral("Доступные проекты"));
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->setCurrentRow(Many / 2);
    // The interface belongs to Qt's accessibility cache, so the test does not delete it.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(m_view.get());
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Доступные проекты"));
    QCOMPARE(list->childCount(), Many);
    QVERIFY(list->tableInterface());
    QCOMPARE(list->tableInterface()->rowCount(), Many);
    QCOMPARE(list->tableInterface()->selectedRows(), QList<int>{Many / 2});
    // The entries in sight, by their names, the current one selected and focused.
    const int first = m_view->indexAt(QPoint(1, 1)).row();
    // Shows that setting the current row has scrolled the list; the later check that row 0 is off
    // screen depends on it.
    QVERIFY(first > 0);
    for (int row = first; row < first + 3; ++row) {
        QAccessibleInterface* entry = list->child(row);
        QVERIFY(entry);
        QCOMPARE(entry->role(), QAccessible::ListItem);
        QCOMPARE(entry->text(QAccessible::Name), names.at(row));
        // These checks compare pointers, so asking for the same entry by number, by position or as
        // the focused child must give the same interface object.
        QCOMPARE(entry->parent(), list);
        QCOMPARE(list->indexOfChild(entry), row);
        QCOMPARE(entry->state().selected, row == Many / 2);
        QCOMPARE(entry->state().focused, row == Many / 2);
        QVERIFY(!entry->state().offscreen);
        // Accessible rectangles are in screen coordinates, and childAt() takes them too, so
        // nothing is mapped here.
        const QPoint centre = entry->rect().center();
        QCOMPARE(list->childAt(centre.x(), centre.y()), entry);
    }
    QVERIFY(list->child(0)->state().offscreen);
    // What a reader asks when told of a new focus: the entry focused now.
    m_view->activateWindow();
    m_view->setFocus();
    // The window system may grant activation and focus with a delay, so the check is repeated
    // until it holds or times out.
    QTRY_VERIFY(m_view->hasFocus());
    QCOMPARE(list->focusChild(), list->child(Many / 2));
    QTest::keyClick(m_view.get(), Qt::Key_Down);
    QCOMPARE(list->focusChild(), list->child(Many / 2 + 1));
    QVERIFY(list->child(Many / 2 + 1)->state().selected);
    QVERIFY(!list->child(Many / 2)->state().selected);
    QCOMPARE(list->tableInterface()->selectedRows(), QList<int>{Many / 2 + 1});
    // The row numbers end at Many - 1; one past the end must give a null pointer, not an entry
    // without a name.
    QVERIFY(!list->child(Many));
    // After rows change, the entries name the rows as they are now.
    m_view->removeName(first);
    QAccessibleInterface* entry = list->child(first);
    QVERIFY(entry && entry->isValid());
    // With that row removed, the name that followed it has moved up into its number, so the entry
    // must not still give the removed name.
    QCOMPARE(entry->text(QAccessible::Name), names.at(first + 1));
    QCOMPARE(list->childCount(), Many - 1);
}

void TestProjectListView::selectionAndFocusAnnounced()
{
    m_view->setNames(numberedNames(Many));
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->activateWindow();
    m_view->setFocus();
    QTRY_VERIFY(m_view->hasFocus());
    // The bridge to the reader's bus comes up as the event loop runs.
    for (int round = 0; round < 100 && !QAccessible::isActive(); ++round) {
        QTest::qWait(20);
    }
    if (!QAccessible::isActive()) {
        // Qt passes events on only where the platform has a reader's bridge
        // (an X11 desktop's AT-SPI), never on the offscreen platform: see
        // selectionAndFocusAnnouncedOnX11.
        QSKIP("no screen reader's bridge on this platform");
    }
    // Drops anything recorded earlier, so the order checked at the end is that of the steps below.
    g_told.clear();
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(&recordAnnouncement);
    m_view->setCurrentRow(Many - 1);
    QTest::keyClick(m_view.get(), Qt::Key_Up);
    m_view->setNames(numberedNames(10));
    // Restored before the first check, because a failing QVERIFY returns from the function at once
    // and would leave this handler installed.
    QAccessible::installUpdateHandler(previous);
    QVERIFY(g_told.contains({QAccessible::Focus, Many - 1}));
    QVERIFY(g_told.contains({QAccessible::SelectionAdd, Many - 1}));
    QVERIFY(g_told.contains({QAccessible::Focus, Many - 2}));
    QVERIFY(g_told.contains({QAccessible::SelectionAdd, Many - 2}));
    // When the key moves from row 199999 to row 199998, the reader must hear that the old row is
    // no longer selected, besides hearing of the new one.
    QVERIFY(g_told.contains({QAccessible::SelectionRemove, Many - 1}));
    // indexOf() gives -1 for a missing event, which would count as earlier; the checks above have
    // already shown that both events are there.
    QVERIFY(g_told.indexOf({QAccessible::Focus, Many - 1}) < g_told.indexOf({QAccessible::Focus, Many - 2}));
}

// The test above, in a child of this program on a real X server (Xvfb) with
// a session bus and the accessibility bus a desktop has, so that Qt's bridge
// to a screen reader is active and passes the list's events on.
void TestProjectListView::selectionAndFocusAnnouncedOnX11()
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        QSKIP("run from the offscreen platform only");
    }
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString session = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    const QString bus = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
    // Without these tools the test cannot run at all, so it is skipped rather than failed.
    if (xvfb.isEmpty() || session.isEmpty() || !QFileInfo(bus).isExecutable()) {
        QSKIP("needs Xvfb (xvfb), dbus-run-session (dbus) and at-spi-bus-launcher (at-spi2-core)");
    }
    // Xvfb takes the first free display and writes its number once it
    // accepts clients; the rounds only bound a server that does neither.
    QProcess server;
    // Descriptor 1 is the server's standard output, which QProcess captures, so the display number
    // can be read from it below.
    server.start(xvfb, {QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-displayfd"),
                        QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("640x480x24")});
    QVERIFY2(server.waitForStarted(10000), qPrintable(server.errorString()));
    // A failing check returns early, so the server is stopped by a guard on leaving the function:
    // asked to end first, and killed if it has not done so within 5 seconds.
    const auto stopServer = qScopeGuard([&server] {
        server.terminate();
        if (!server.waitForFinished(5000)) {
            server.kill();
            server.waitForFinished(5000);
        }
    });
    // Ends on a complete line, on the server's exit or after 600 rounds of up to 100 ms, about a
    // minute.
    for (int round = 0; round < 600 && server.state() == QProcess::Running && !server.canReadLine();
         ++round) {
        server.waitForReadyRead(100);
    }
    // A line "99" with its line end becomes "99", and DISPLAY is then set to ":99". With no line
    // the text stays empty and the next check fails.
    const QByteArray display = server.canReadLine() ? server.readLine().trimmed() : QByteArray();
    QVERIFY2(!display.isEmpty(), "Xvfb did not start");

    // The accessibility bus inside a session bus of the child's own, both
    // gone when the child ends.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces the offscreen platform, which the child might otherwise inherit from this process's
    // environment.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display));
    // Makes Qt switch its accessibility bridge on although no screen reader asks for it.
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The second "sh" is the script's $0, so $1 is the bus launcher, run in the background, and $2
    // is this program, limited to one test. The test's status is saved before the kill, which
    // would otherwise overwrite it, and becomes the exit code.
    child.start(session, {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                          QStringLiteral("\"$1\" & bus=$!; \"$2\" selectionAndFocusAnnounced; status=$?; "
                                         "kill $bus; exit $status"),
                          QStringLiteral("sh"), bus, QCoreApplication::applicationFilePath()});
    QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));
    // Declared after the server's guard and therefore run before it: a child still running is
    // killed while its display exists.
    const auto stopChild = qScopeGuard([&child] {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(5000);
        }
    });
    // Again bounded at about a minute, so a child that hangs fails the check below instead of
    // blocking the whole run.
    for (int round = 0; round < 600 && child.state() != QProcess::NotRunning; ++round) {
        child.waitForFinished(100);
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(child.state() == QProcess::NotRunning && child.exitCode() == 0, qPrintable(output));
    // A skipped test also ends with exit code 0, so the output must contain the PASS line to show
    // that the checks really ran in the child.
    QVERIFY2(output.contains(QLatin1String("PASS   : TestProjectListView::selectionAndFocusAnnounced()")),
             qPrintable(output));
}

// Widgets need a full QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestProjectListView)
#include "tst_projectlistview.moc"
