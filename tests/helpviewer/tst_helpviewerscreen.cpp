/*
 * Checks the arithmetic that fits the help window's size to a screen area, then opens a real
 * window on an emulated screen and asks whether its frame stays within the free area. The emulated
 * screen and the scale factor are set before the application object is built, since Qt reads them
 * while starting. That order is why main is written out here.
 */
#include "FixtureFile.h"
#include "HelpViewerWindow.h"
#include "OffscreenScreen.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

// The help window opens whole on the screen: here 1366x768 at
// QT_SCALE_FACTOR=2 (see main), 683x384 of Qt's pixels, too few for its
// usual 640x480 with a frame.
class TestHelpViewerScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeFitsTheFreeArea_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QSize>("expected");
        const QSize room = WindowPlacement::frameRoom;
        QTest::newRow("roomy") << QSize(1920, 1080) << QSize(640, 480);
        QTest::newRow("just enough") << QSize(640, 480) + room << QSize(640, 480);
        // Each side is limited on its own: 683 still leaves the full 640 of width, while the
        // height drops to 384 less the room for the frame.
        QTest::newRow("1366x768 at twice") << QSize(683, 384) << QSize(640, 384 - room.height());
        QTest::newRow("narrow and low") << QSize(400, 300) << QSize(400, 300) - room;
    }

    void sizeFitsTheFreeArea()
    {
        QFETCH(QSize, area);
        QFETCH(QSize, expected);
        QCOMPARE(WindowPlacement::fitted(QSize(640, 480), area), expected);
    }

    void windowOpensWithinTheScreen()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without the scale factor the screen would be 1366x768, where 640x480 fits uncut, and the
        // checks below would prove nothing.
        QCOMPARE(screen->devicePixelRatio(), 2.0);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file =
            FixtureFile::write(dir, QStringLiteral("orla.hlp"), "#context 15\n# Main window\n");
        HelpViewerWindow window;
        // Nothing saved yet: the window's first run.
        window.rememberPlacement(dir.filePath(QStringLiteral("HelpViewer.conf")));
        window.start({file, QStringLiteral("15")});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Read after the window is exposed, as the frame is not known before the window is shown.
        const QRect area = screen->availableGeometry();
        QVERIFY2(area.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                                                       .arg(window.frameGeometry().width())
                                                                       .arg(window.frameGeometry().height())
                                                                       .arg(window.frameGeometry().x())
                                                                       .arg(window.frameGeometry().y())));
        // Cut down where it had to be only.
        QCOMPARE(window.width(), 640);
    }
};

int main(int argc, char** argv)
{
    // Declared before the application, so it is removed only after the application is gone.
    QTemporaryDir folder;
    if (!OffscreenScreen::use(folder, QStringLiteral("laptop"), QSize(1366, 768))) {
        return 1;
    }
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestHelpViewerScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_helpviewerscreen.moc"
