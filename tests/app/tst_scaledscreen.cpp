#include "CaptionFit.h"
#include "OffscreenScreen.h"
#include "ProgramWindows.h"
#include "TestEnvironment.h"
#include <designkit/DesignFonts.h>
#include <designkit/Twips.h>

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A 1366x768 screen at QT_SCALE_FACTOR=2 (see main): 683x384 of Qt's pixels,
// too few for the main window's design. Every window shows whole, its
// captions fitting, as start-up sets the factor.
class TestScaledScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void windowsFitTheScreen_data();
    void windowsFitTheScreen();
};

namespace {

const QSize screenSize(1366, 768);

QString describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

void TestScaledScreen::initTestCase()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->devicePixelRatio(), 2.0);
    QCOMPARE(screen->availableGeometry().size(), screenSize / 2);
    // As start-up: a desktop font of the designs' own size.
    QFont desktop(QStringLiteral("Sans Serif"));
    desktop.setPointSizeF(Twips::referencePointSize);
    Twips::followDesktopFont(desktop);
    QApplication::setFont(DesignFonts::msSansSerif(7.8, false));
    QVERIFY2(Twips::scale() < 1.0 && Twips::scale() >= 0.5, qPrintable(QString::number(Twips::scale())));
}

void TestScaledScreen::windowsFitTheScreen_data()
{
    QTest::addColumn<QString>("window");
    for (const char* window : {"MainWindow", "CreateProjectDialog", "SourceProjectDialog",
                               "EditProjectDialog", "AboutDialog", "SplashWindow"}) {
        QTest::newRow(window) << QString::fromLatin1(window);
    }
}

void TestScaledScreen::windowsFitTheScreen()
{
    QFETCH(QString, window);
    TestEnvironment env;
    const std::unique_ptr<QWidget> shown = makeWindow(window, env);
    QVERIFY(shown);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.contains(shown->frameGeometry()), qPrintable(describe(shown->frameGeometry())));
    // Shown at its design size times the factor, whatever the screen.
    QCOMPARE(shown->minimumSize(), shown->maximumSize());
    QCOMPARE(CaptionFit::overflowing(shown.get()), QStringList());
    if (window == QLatin1String("MainWindow")) {
        // As large as the screen holds: the height the design gives, cut by the factor.
        QCOMPARE(shown->height(), Twips::px(6240));
        QVERIFY2(shown->height() > (screen.height() - Twips::frameRoom.height()) * 0.95,
                 qPrintable(describe(shown->geometry())));
    }
}

// The suite's own screen: 1366x768 pixels, at twice.
int main(int argc, char** argv)
{
    QTemporaryDir folder;
    if (!OffscreenScreen::use(folder, QStringLiteral("laptop"), screenSize)) {
        return 1;
    }
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestScaledScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaledscreen.moc"
