#include "CaptionFit.h"
#include "OffscreenScreen.h"
#include "ProgramWindows.h"
#include "SplashWindow.h"
#include "TestEnvironment.h"
#include <core/CurrentProject.h>
#include <core/ProjectRecord.h>
#include <designkit/DesignFonts.h>
#include <designkit/Twips.h>
#include <dialogs/AboutDialog.h>
#include <dialogs/CreateProjectDialog.h>
#include <dialogs/EditProjectDialog.h>
#include <dialogs/SourceProjectDialog.h>
#include <mainwindow/MainWindow.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMap>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

// Every window grows with the desktop's font by one factor, its fonts,
// pictures and size with it, its captions still fitting and its controls
// not running into each other; a factor the screen cannot hold is cut down
// to what it can.
class TestScaling : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void factorFollowsFontSize_data();
    void factorFollowsFontSize();
    void factorCappedByScreen_data();
    void factorCappedByScreen();
    void factorShrinksOnScaledScreen_data();
    void factorShrinksOnScaledScreen();
    void factorFromDesktopFont_data();
    void factorFromDesktopFont();
    void windowsGrowWithFactor_data();
    void windowsGrowWithFactor();
};

namespace {

// The screen the suite runs on (see main): room for the windows at twice
// their size, not at three times.
const QSize screenSize(1920, 1200);

// Sets the factor and, as start-up does after it, the program's own font.
void useFactor(qreal factor)
{
    // The factor that takes effect can be smaller than the one asked for, as the rows at 5 expect,
    // so a test that needs the real value reads Twips::scale() afterwards.
    Twips::setScale(factor);
    QApplication::setFont(DesignFonts::msSansSerif(7.8, false));
}

// What a window's widgets look like, each under a path of names that is the
// same however large the window is built.
struct Layout
{
    QSize size;
    // Font sizes in points, under the widget's path.
    QMap<QString, qreal> points;
    QMap<QString, QSize> pictures;
    QMap<QString, QSize> icons;
    // Pairs of sibling controls whose areas meet.
    QSet<QString> overlaps;
};

// Leaves out unnamed widgets and Qt's internal children, whose names start with qt_, from the
// overlap check. Their fonts and pictures are still measured.
bool isControl(const QWidget* widget)
{
    return !widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_"));
}

// Walks the children depth first and adds everything to one layout. Overlaps are looked for among
// siblings only, because geometry() is relative to the parent and means nothing between different
// parents.
void measure(const QWidget* parent, const QString& path, Layout* layout)
{
    // Numbers equal names within one parent, so that two unnamed labels become "/QLabel#0" and
    // "/QLabel#1". The keys of two builds match only if the children are created in the same
    // order.
    QMap<QString, int> seen;
    QList<QPair<QString, const QWidget*>> controls;
    for (const QObject* object : parent->children()) {
        const auto* widget = qobject_cast<const QWidget*>(object);
        // Passes over children that are not widgets, such as layouts, and over windows owned by
        // this one, which have their own place on the screen.
        if (!widget || widget->isWindow()) {
            continue;
        }
        const QString name = widget->objectName().isEmpty()
                                 ? QString::fromLatin1(widget->metaObject()->className())
                                 : widget->objectName();
        const QString key = path + QLatin1Char('/') + name + QLatin1Char('#') + QString::number(seen[name]++);
        // A font set in pixels reports -1 here and is left out.
        if (widget->font().pointSizeF() > 0) {
            layout->points.insert(key, widget->font().pointSizeF());
        }
        // A picture as it shows: stretched to its box, or at its own size.
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->pixmap().isNull()) {
            // deviceIndependentSize divides by the picture's pixel ratio: 200 pixels at ratio 2
            // count as 100, the unit widget sizes use.
            layout->pictures.insert(key, label->hasScaledContents()
                                             ? label->size()
                                             : label->pixmap().deviceIndependentSize().toSize());
        }
        // iconSize is only an upper limit. An icon whose picture is smaller is not enlarged to it,
        // and only actualSize shows that the picture failed to grow.
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
            button && !button->icon().isNull()) {
            // The size the button draws its picture at.
            layout->icons.insert(key, button->icon().actualSize(button->iconSize()));
        }
        // isVisibleTo ignores whether the parent itself is shown. Controls hidden on purpose may
        // share a place with others and do not count as overlapping.
        if (isControl(widget) && widget->isVisibleTo(parent)) {
            controls.append({key, widget});
        }
        measure(widget, key, layout);
    }
    // Each pair is visited once, in child order, so the same overlap gives the same text in both
    // layouts and can be subtracted. Controls that only touch do not count: one covering x 0 to 9
    // does not intersect one starting at 10.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            if (controls[i].second->geometry().intersects(controls[j].second->geometry())) {
                layout->overlaps.insert(controls[i].first + QStringLiteral(" and ") + controls[j].first);
            }
        }
    }
}

Layout measure(const QWidget* window)
{
    Layout layout;
    layout.size = window->size();
    // The path starts empty. The window contributes its size, but its own font is not recorded.
    measure(window, QString(), &layout);
    return layout;
}

// Each pixel of the design size rounds on its own at the larger size.
bool grown(const QSize& designed, qreal factor, const QSize& actual)
{
    // Allows the factor rounded up, in pixels, on each side. At 1.5 the slack is 2: a designed
    // width of 101 should become 151.5, and 150 to 153 pass.
    const int slack = int(std::ceil(factor));
    return std::abs(actual.width() - designed.width() * factor) <= slack &&
           std::abs(actual.height() - designed.height() * factor) <= slack;
}

QString describe(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

void TestScaling::init()
{
    // Qt Test calls this before every data row, so a factor left by the previous row cannot reach
    // the next.
    useFactor(1.0);
}

void TestScaling::factorFollowsFontSize_data()
{
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<qreal>("expected");
    // A screen with room to spare: the font alone decides.
    const QSize roomy(7680, 4320);
    // A font below the reference does not shrink the windows; the factor has a floor of 1.0.
    QTest::newRow("smaller than the reference") << 9.0 << roomy << 1.0;
    QTest::newRow("a desktop default of 10 pt") << 10.0 << roomy << 1.0;
    QTest::newRow("the reference") << Twips::referencePointSize << roomy << 1.0;
    QTest::newRow("half as large again") << Twips::referencePointSize * 1.5 << roomy << 1.5;
    QTest::newRow("twice the reference") << Twips::referencePointSize * 2 << roomy << 2.0;
    // Never smaller than the design, even where it does not fit.
    QTest::newRow("screen smaller than the design")
        << Twips::referencePointSize * 2 << QSize(640, 400) << 1.0;
}

void TestScaling::factorFollowsFontSize()
{
    QFETCH(qreal, points);
    QFETCH(QSize, screen);
    QFETCH(qreal, expected);
    // QCOMPARE allows a small relative difference between floating-point values, so the ratio need
    // not match to the last bit.
    QCOMPARE(Twips::scaleFor(points, screen), expected);
}

void TestScaling::factorCappedByScreen_data()
{
    // The rows hold no expected factor, because the test derives the limits from the main window's
    // size. The last screen is taller than wide, so the cap is not tried on wide screens alone.
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QSize>("screen");
    QTest::newRow("huge font, large screen") << 200.0 << QSize(3840, 2160);
    QTest::newRow("huge font, ordinary screen") << 200.0 << QSize(1920, 1080);
    QTest::newRow("twice the reference, small screen") << Twips::referencePointSize * 2 << QSize(1024, 768);
    QTest::newRow("twice the reference, narrow screen") << Twips::referencePointSize * 2 << QSize(1000, 1600);
}

void TestScaling::factorCappedByScreen()
{
    QFETCH(qreal, points);
    QFETCH(QSize, screen);
    TestEnvironment env;
    // The largest window, at its design size.
    const QSize designed = makeWindow(QStringLiteral("MainWindow"), env)->size();

    const qreal factor = Twips::scaleFor(points, screen);
    // Strictly between the floor and the factor the font alone would give, which proves that the
    // screen decided.
    QVERIFY2(factor > 1.0 && factor < points / Twips::referencePointSize,
             qPrintable(QString::number(factor)));
    // Cut down just enough: the window with its frame fits, a little larger it would not.
    const QSize room = screen - Twips::frameRoom;
    // boundedTo takes the smaller value for each side, so the size comes back unchanged only if
    // both sides fit. In a room of 1000x700, 980x690 stays as it is, while 1010x690 becomes
    // 1000x690.
    QVERIFY2((designed * factor).boundedTo(room) == designed * factor, qPrintable(QString::number(factor)));
    // With 2 percent more, at least one side must run over. A factor cut down further than needed
    // fails here.
    QVERIFY2((designed * factor * 1.02).boundedTo(room) != designed * factor * 1.02,
             qPrintable(QString::number(factor)));
}

void TestScaling::factorShrinksOnScaledScreen_data()
{
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QSize>("screen"); // in Qt's pixels
    QTest::addColumn<qreal>("ratio");  // the screen's own pixels in one of Qt's
    QTest::addColumn<qreal>("expected");
    // 1366x768 at QT_SCALE_FACTOR=2, a panel taking 24 pixels: the height decides.
    const QSize laptop(683, 372);
    const qreal laptopCap = (laptop.height() - Twips::frameRoom.height()) * 15.0 / 6240;
    QTest::newRow("1366x768 at twice") << Twips::referencePointSize << laptop << 2.0 << laptopCap;
    QTest::newRow("1366x768 at twice, large font")
        << Twips::referencePointSize * 2 << laptop << 2.0 << laptopCap;
    // 1280x1024 at twice: a screen more square, the width decides.
    const QSize square(640, 512);
    QTest::newRow("1280x1024 at twice") << Twips::referencePointSize << square << 2.0
                                        << (square.width() - Twips::frameRoom.width()) * 15.0 / 10956;
    // 800x480 at twice: the design's own pixels, the least there is.
    QTest::newRow("800x480 at twice") << Twips::referencePointSize << QSize(400, 240) << 2.0 << 0.5;
    // Room enough at twice: the design size, as without the scaling.
    QTest::newRow("3840x2160 at twice") << Twips::referencePointSize << QSize(1920, 1080) << 2.0 << 1.0;
    // Without Qt's scaling the design size is the least.
    QTest::newRow("683x372 of its own") << Twips::referencePointSize << laptop << 1.0 << 1.0;
}

void TestScaling::factorShrinksOnScaledScreen()
{
    QFETCH(qreal, points);
    QFETCH(QSize, screen);
    QFETCH(qreal, ratio);
    QFETCH(qreal, expected);
    const qreal factor = Twips::scaleFor(points, screen, ratio);
    QVERIFY2(std::abs(factor - expected) < 1e-9, qPrintable(QString::number(factor)));
    if (factor > 1.0 / ratio && factor < 1.0) {
        // Cut down just enough: the main window with its frame fits, a little larger it would not.
        const QSizeF main = QSizeF(10956, 6240) * factor / 15.0;
        const QSizeF room = screen - Twips::frameRoom;
        QVERIFY(main.width() <= room.width() + 1e-9 && main.height() <= room.height() + 1e-9);
        QVERIFY(main.width() * 1.02 > room.width() || main.height() * 1.02 > room.height());
    }
}

void TestScaling::factorFromDesktopFont_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<qreal>("expected");
    QFont points(QStringLiteral("Sans Serif"));
    points.setPointSizeF(Twips::referencePointSize * 2);
    QTest::newRow("in points") << points << 2.0;
    // 22 px at the screen's 96 dpi are 16.5 pt.
    QFont pixels(QStringLiteral("Sans Serif"));
    // Such a font has no point size, so the resolution has to supply it: 22 * 72 / 96 = 16.5.
    pixels.setPixelSize(22);
    QTest::newRow("in pixels") << pixels << 16.5 / Twips::referencePointSize;
    QFont huge(QStringLiteral("Sans Serif"));
    huge.setPointSizeF(200);
    // Expects what scaleFor gives for the suite's screen, so this row checks that the desktop font
    // meets the same cap; the cap itself is tested above.
    QTest::newRow("too large for the screen") << huge << Twips::scaleFor(200, screenSize);
}

void TestScaling::factorFromDesktopFont()
{
    QFETCH(QFont, font);
    QFETCH(qreal, expected);
    // The expected values hold only on the screen configured in main. On another one the test
    // stops here, with the two sizes in its message.
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), screenSize);
    Twips::followDesktopFont(font);
    QCOMPARE(Twips::scale(), expected);
}

void TestScaling::windowsGrowWithFactor_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<qreal>("factor");
    QTest::addColumn<bool>("beyondScreen");
    for (const char* window : {"MainWindow", "CreateProjectDialog", "SourceProjectDialog",
                               "EditProjectDialog", "AboutDialog", "SplashWindow"}) {
        // An uneven factor rounds every measure differently.
        QTest::addRow("%s at 1.5", window) << QString::fromLatin1(window) << 1.5 << false;
        QTest::addRow("%s at 2", window) << QString::fromLatin1(window) << 2.0 << false;
        // More than the screen can hold, so the test expects a reduced factor and not 5 itself.
        QTest::addRow("%s at 5", window) << QString::fromLatin1(window) << 5.0 << true;
    }
}

void TestScaling::windowsGrowWithFactor()
{
    QFETCH(QString, window);
    QFETCH(qreal, factor);
    QFETCH(bool, beyondScreen);
    TestEnvironment env;

    useFactor(1.0);
    const std::unique_ptr<QWidget> designed = makeWindow(window, env);
    designed->show();
    QVERIFY(QTest::qWaitForWindowExposed(designed.get()));
    QCOMPARE(CaptionFit::overflowing(designed.get()), QStringList());
    // Taken before the factor changes, because a new application font also reaches the widgets of
    // this window, which is still open.
    const Layout before = measure(designed.get());

    useFactor(factor);
    // All comparisons below use the factor in effect, not the one asked for.
    const qreal applied = Twips::scale();
    if (beyondScreen) {
        // The suite's screen has room for twice the design size, so the cap must lie above 2.
        QVERIFY2(applied > 2.0 && applied < factor, qPrintable(QString::number(applied)));
    } else {
        QCOMPARE(applied, factor);
    }
    const std::unique_ptr<QWidget> grownWindow = makeWindow(window, env);
    grownWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(grownWindow.get()));
    const Layout after = measure(grownWindow.get());

    QCOMPARE(CaptionFit::overflowing(grownWindow.get()), QStringList());
    QVERIFY2(grown(before.size, applied, after.size), qPrintable(describe(after.size)));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Includes the window manager's frame and the position: a window of the right size that hangs
    // over an edge fails too.
    QVERIFY2(screen.contains(grownWindow->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3")
                            .arg(grownWindow->frameGeometry().x())
                            .arg(grownWindow->frameGeometry().y())
                            .arg(describe(grownWindow->frameGeometry().size()))));

    // Overlaps already in the design are accepted; only those that appear with the larger factor
    // fail.
    const QStringList newOverlaps = (after.overlaps - before.overlaps).values();
    QVERIFY2(newOverlaps.isEmpty(), qPrintable(newOverlaps.join(QStringLiteral("; "))));
    // Equal keys are required first. Otherwise a widget missing from the larger window would show
    // up below as a size of 0, and an additional one not at all.
    QCOMPARE(after.points.keys(), before.points.keys());
    for (auto it = before.points.cbegin(); it != before.points.cend(); ++it) {
        // Point sizes are not rounded to whole pixels, so the tolerance is far tighter than for
        // pictures: 7.8 pt at 1.5 must give 11.7.
        QVERIFY2(std::abs(after.points.value(it.key()) - it.value() * applied) < 0.01,
                 qPrintable(QStringLiteral("%1: %2 pt").arg(it.key()).arg(after.points.value(it.key()))));
    }
    QCOMPARE(after.pictures.keys(), before.pictures.keys());
    for (auto it = before.pictures.cbegin(); it != before.pictures.cend(); ++it) {
        QVERIFY2(grown(it.value(), applied, after.pictures.value(it.key())),
                 qPrintable(it.key() + QLatin1Char(' ') + describe(after.pictures.value(it.key()))));
    }
    QCOMPARE(after.icons.keys(), before.icons.keys());
    for (auto it = before.icons.cbegin(); it != before.icons.cend(); ++it) {
        QVERIFY2(grown(it.value(), applied, after.icons.value(it.key())),
                 qPrintable(it.key() + QLatin1Char(' ') + describe(after.icons.value(it.key()))));
    }
}

// The suite's own screen, large enough to show the windows grown.
int main(int argc, char** argv)
{
    QTemporaryDir folder;
    if (!OffscreenScreen::use(folder, QStringLiteral("wide"), screenSize)) {
        return 1;
    }
    QApplication app(argc, argv);
    TestScaling test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaling.moc"
