#include "OwnedProcess.h"
#include "XcbTestWindow.h"
#include <platform/unix/X11WindowFinder.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>

// The spreadsheet-window test against a real X server (Xvfb, no window
// manager): the root's children are the clients unless the test itself
// plays the window manager.
class TestX11WindowFinder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void spreadsheetWindowWhileShown_data();
    void spreadsheetWindowWhileShown();
    void otherWindowsDoNotCount_data();
    void otherWindowsDoNotCount();
    void clientInsideFrames_data();
    void clientInsideFrames();
    void minimizedWindowCounts_data();
    void minimizedWindowCounts();
    void clientListOfWindowManagerIsRead();
    void clientListNamesTheClients();
    void noDisplayMeansNoWindow_data();
    void noDisplayMeansNoWindow();

private:
    bool spreadsheetOpen() { return X11WindowFinder().spreadsheetWindowExists(); }
    xcb_window_t root() const { return m_screen->root; }

    // Ended with the test even when it crashes: a server left behind holds
    // ctest's output pipe.
    OwnedProcess m_server;
    QByteArray m_display;
    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
};

namespace {

QString socketPath(int display)
{
    return QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
}

// A display number no server listens on, far above the lowest free ones,
// which servers that choose their own display (as this test's does) take.
QByteArray unusedDisplay()
{
    int display = 1000;
    while (QFileInfo::exists(socketPath(display))) {
        ++display;
    }
    return ":" + QByteArray::number(display);
}

} // namespace

void TestX11WindowFinder::initTestCase()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        QSKIP("Xvfb is not installed (Debian package xvfb); the X11 window test needs a real X server");
    }
    // Without a display named, Xvfb takes the first free one, however many
    // other servers run, and writes its number to -displayfd once it accepts
    // clients; a server that cannot start exits instead.
    m_server.start(xvfb, {QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-displayfd"),
                          QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("640x480x24")});
    QVERIFY2(m_server.waitForStarted(10000), qPrintable(m_server.errorString()));
    // Each round ends as soon as Xvfb writes or exits; the rounds only bound
    // a server that does neither.
    for (int round = 0; round < 600 && m_server.state() == QProcess::Running && !m_server.canReadLine();
         ++round) {
        m_server.waitForReadyRead(100);
    }
    const QByteArray number = m_server.canReadLine() ? m_server.readLine().trimmed() : QByteArray();
    bool isNumber = false;
    const int display = number.toInt(&isNumber);
    if (m_server.state() != QProcess::Running || !isNumber || !QFileInfo::exists(socketPath(display))) {
        QFAIL(qPrintable(QStringLiteral("Xvfb did not start: ") +
                         QString::fromLocal8Bit(m_server.readAllStandardError())));
    }
    m_display = ":" + number;
    qputenv("DISPLAY", m_display);
    int screenNumber = 0;
    m_connection = xcb_connect(m_display.constData(), &screenNumber);
    QVERIFY2(!xcb_connection_has_error(m_connection), "cannot connect to the Xvfb just started");
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber; ++i) {
        xcb_screen_next(&screens);
    }
    m_screen = screens.data;
}

void TestX11WindowFinder::cleanupTestCase()
{
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
}

void TestX11WindowFinder::cleanup()
{
    qputenv("DISPLAY", m_display);
    if (m_connection) {
        XcbTestWindow::setWindowList(m_connection, root(), "_NET_CLIENT_LIST", {});
    }
}

void TestX11WindowFinder::spreadsheetWindowWhileShown_data()
{
    QTest::addColumn<QByteArray>("instance");
    QTest::addColumn<QByteArray>("windowClass");
    QTest::newRow("Excel") << QByteArray("excel.exe") << QByteArray("XLMAIN");
    QTest::newRow("LibreOffice Calc") << QByteArray("libreoffice") << QByteArray("libreoffice-calc");
    QTest::newRow("Gnumeric") << QByteArray("gnumeric") << QByteArray("Gnumeric");
}

void TestX11WindowFinder::spreadsheetWindowWhileShown()
{
    QFETCH(QByteArray, instance);
    QFETCH(QByteArray, windowClass);
    QVERIFY(X11WindowFinder::spreadsheetClasses().contains(QString::fromLatin1(windowClass)));
    QVERIFY(!spreadsheetOpen());
    XcbTestWindow window(m_connection, root());
    window.setWmClass(instance, windowClass);
    QVERIFY2(!spreadsheetOpen(), "a window never mapped is not open");
    window.map();
    QVERIFY(spreadsheetOpen());
    window.unmap();
    QVERIFY(!spreadsheetOpen());
    window.map();
    QVERIFY(spreadsheetOpen());
    window.destroy();
    QVERIFY(!spreadsheetOpen());
}

void TestX11WindowFinder::otherWindowsDoNotCount_data()
{
    QTest::addColumn<QByteArray>("wmClass");
    QTest::newRow("LibreOffice dialog") << QByteArray("libreoffice\0Soffice\0", 20);
    QTest::newRow("LibreOffice Writer") << QByteArray("libreoffice\0libreoffice-writer\0", 31);
    QTest::newRow("LibreOffice start centre") << QByteArray("libreoffice\0libreoffice-startcenter\0", 36);
    QTest::newRow("class name only as instance") << QByteArray("libreoffice-calc\0Soffice\0", 25);
    QTest::newRow("instance only, no class") << QByteArray("libreoffice-calc\0", 17);
    QTest::newRow("no WM_CLASS") << QByteArray();
}

void TestX11WindowFinder::otherWindowsDoNotCount()
{
    QFETCH(QByteArray, wmClass);
    XcbTestWindow window(m_connection, root());
    if (!wmClass.isNull()) {
        window.setWmClass(wmClass);
    }
    window.map();
    QVERIFY(!spreadsheetOpen());
}

void TestX11WindowFinder::clientInsideFrames_data()
{
    QTest::addColumn<int>("frames");
    QTest::newRow("one frame") << 1;
    QTest::newRow("frame and wrapper") << 2;
}

// A reparenting window manager without EWMH: the client sits inside its
// frame windows, which carry no WM_CLASS.
void TestX11WindowFinder::clientInsideFrames()
{
    QFETCH(int, frames);
    std::vector<std::unique_ptr<XcbTestWindow>> chain;
    xcb_window_t parent = root();
    for (int i = 0; i < frames; ++i) {
        chain.push_back(std::make_unique<XcbTestWindow>(m_connection, parent));
        chain.back()->map();
        parent = chain.back()->id();
    }
    XcbTestWindow client(m_connection, parent);
    client.setWmClass("libreoffice", "libreoffice-calc");
    client.map();
    QVERIFY(spreadsheetOpen());
    // The frame hidden, the client is no longer viewable.
    chain.front()->unmap();
    QVERIFY(!spreadsheetOpen());
}

void TestX11WindowFinder::minimizedWindowCounts_data()
{
    QTest::addColumn<quint32>("wmState");
    QTest::addColumn<bool>("open");
    QTest::newRow("iconic") << quint32(3) << true;
    QTest::newRow("withdrawn") << quint32(0) << false;
}

// A window manager unmaps a minimized window and marks it iconic; the
// application is still open.
void TestX11WindowFinder::minimizedWindowCounts()
{
    QFETCH(quint32, wmState);
    QFETCH(bool, open);
    XcbTestWindow window(m_connection, root());
    window.setWmClass("gnumeric", "Gnumeric");
    window.setWmState(wmState);
    QCOMPARE(spreadsheetOpen(), open);
}

// Under an EWMH window manager the clients are found through the root's
// _NET_CLIENT_LIST, wherever the manager has put them.
void TestX11WindowFinder::clientListOfWindowManagerIsRead()
{
    XcbTestWindow frame(m_connection, root());
    XcbTestWindow wrapper(m_connection, frame.id());
    XcbTestWindow client(m_connection, wrapper.id());
    XcbTestWindow sibling(m_connection, wrapper.id());
    client.setWmClass("libreoffice", "libreoffice-calc");
    frame.map();
    wrapper.map();
    client.map();
    sibling.map();
    XcbTestWindow::setWindowList(m_connection, root(), "_NET_CLIENT_LIST", {sibling.id(), client.id()});
    QVERIFY(spreadsheetOpen());
    frame.unmap();
    QVERIFY(!spreadsheetOpen());
}

// Where the list is present it is the whole set of clients: a window the
// manager does not manage (a popup, a splash) is not looked at.
void TestX11WindowFinder::clientListNamesTheClients()
{
    XcbTestWindow managed(m_connection, root());
    managed.setWmClass("libreoffice", "Soffice");
    managed.map();
    XcbTestWindow unmanaged(m_connection, root());
    unmanaged.setWmClass("libreoffice", "libreoffice-calc");
    unmanaged.map();
    QVERIFY(spreadsheetOpen());
    XcbTestWindow::setWindowList(m_connection, root(), "_NET_CLIENT_LIST", {managed.id()});
    QVERIFY(!spreadsheetOpen());
}

void TestX11WindowFinder::noDisplayMeansNoWindow_data()
{
    QTest::addColumn<QByteArray>("display"); // null: DISPLAY unset
    QTest::newRow("DISPLAY unset (Wayland session)") << QByteArray();
    QTest::newRow("display without a server") << unusedDisplay();
    QTest::newRow("malformed DISPLAY") << QByteArray("no-such-display");
}

void TestX11WindowFinder::noDisplayMeansNoWindow()
{
    QFETCH(QByteArray, display);
    // A spreadsheet window on the real server, which the finder must not reach.
    XcbTestWindow window(m_connection, root());
    window.setWmClass("excel.exe", "XLMAIN");
    window.map();
    QVERIFY(spreadsheetOpen());
    if (display.isNull()) {
        qunsetenv("DISPLAY");
    } else {
        qputenv("DISPLAY", display);
    }
    QVERIFY(!spreadsheetOpen());
}

QTEST_GUILESS_MAIN(TestX11WindowFinder)
#include "tst_x11windowfinder.moc"
