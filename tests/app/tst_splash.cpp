/*
 * Puts a real SplashWindow through key presses, mouse clicks and its own timer, then checks its
 * visibility, its dialog result and the application's override cursor. Each test builds its own
 * splash on the stack, so the override cursor is what could leak from one test into the next. Most
 * tests go through showSplash() first, and those that expect a close end in verifyClosed(), which
 * runs while the splash still exists. Child widgets and the timer are found by object name.
 */
#include "CaptionFit.h"
#include "SplashWindow.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <designkit/ObjectNames.h>

// The splash closes on a character key, a click on its frame and its timer;
// each way the busy pointer it set is gone again.
class TestSplash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsTitleVersionAndPlatform();
    void setsBusyPointerWhileShown();
    void closesOnCharacterKey_data();
    void closesOnCharacterKey();
    void ignoresKeysWithoutCharacter();
    void closesOnClickOnFrame();
    void ignoresClicksOnLabelsAndPicture_data();
    void ignoresClicksOnLabelsAndPicture();
    void closesAfterTheTimer();
    void modalShowingEndsOnKey();
    void everyCaptionFits();
};

namespace {
bool busyPointerShown()
{
    // overrideCursor() is null when no override is set, so it is tested before its shape is read.
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
}
// Shown as exec() shows it, without the nested loop.
void showSplash(SplashWindow& splash)
{
    // Modality takes effect when a window is shown, so it has to be set before show().
    splash.setModal(true);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
}

// The splash object is still alive here, so closing alone must have removed the pointer; leaving
// that to the destructor would fail. A failed check returns from this helper only, not from the
// calling test.
void verifyClosed(SplashWindow& splash)
{
    QVERIFY(!splash.isVisible());
    QCOMPARE(splash.result(), int(QDialog::Accepted));
    QVERIFY(!QApplication::overrideCursor());
}
} // namespace

void TestSplash::showsTitleVersionAndPlatform()
{
    // Never shown: the label texts have to be in place once the constructor is done.
    SplashWindow splash;
    QCOMPARE(splash.findChild<QLabel*>(QLatin1String(ObjectNames::productNameLabel))->text(),
             QStringLiteral("Ardenta"));
    QCOMPARE(splash.findChild<QLabel*>(QLatin1String(ObjectNames::versionLabel))->text(),
             QStringLiteral("Версия 1.0.0"));
    QCOMPARE(splash.findChild<QLabel*>(QLatin1String(ObjectNames::platformLabel))->text(),
             QStringLiteral("Для Linux"));
}

void TestSplash::setsBusyPointerWhileShown()
{
    {
        // Construction alone has to set the pointer, and destruction without any close has to take
        // it back.
        SplashWindow splash;
        QVERIFY(busyPointerShown());
    }
    QVERIFY(!QApplication::overrideCursor());
}

void TestSplash::closesOnCharacterKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("letter") << int(Qt::Key_A) << "a";
    // No usable key code, only text: the splash has to decide by the text of the event.
    QTest::newRow("cyrillic") << int(Qt::Key_unknown) << "ж";
    QTest::newRow("enter") << int(Qt::Key_Return) << "\r";
    // A plain QDialog rejects on Escape, but verifyClosed() asks for Accepted, so the splash must
    // treat this key like the others.
    QTest::newRow("escape") << int(Qt::Key_Escape) << "\x1b";
}

void TestSplash::closesOnCharacterKey()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    SplashWindow splash;
    showSplash(splash);
    // Built by hand so that key code and text can be set independently; sendEvent() delivers it
    // before returning, so no waiting is needed.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&splash, &press);
    verifyClosed(splash);
}

void TestSplash::ignoresKeysWithoutCharacter()
{
    SplashWindow splash;
    showSplash(splash);
    // One splash takes all three keys in turn, so none of them may close it.
    for (int key : {int(Qt::Key_Left), int(Qt::Key_F1), int(Qt::Key_Shift)}) {
        QTest::keyClick(&splash, Qt::Key(key));
    }
    QVERIFY(splash.isVisible());
    QVERIFY(busyPointerShown());
}

void TestSplash::closesOnClickOnFrame()
{
    SplashWindow splash;
    showSplash(splash);
    QTest::mouseClick(splash.findChild<QWidget*>(QLatin1String(ObjectNames::splashFrame)), Qt::LeftButton, {},
                      QPoint(5, 5));
    verifyClosed(splash);
}

void TestSplash::ignoresClicksOnLabelsAndPicture_data()
{
    QTest::addColumn<QString>("child");
    for (const char* name : {"logoPicture", "productNameLabel", "platformLabel", "versionLabel",
                             "copyrightLabel", "companyLabel", "warningLabel"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void TestSplash::ignoresClicksOnLabelsAndPicture()
{
    QFETCH(QString, child);
    SplashWindow splash;
    showSplash(splash);
    auto* widget = splash.findChild<QWidget*>(child);
    // Stops at a name that matches no child, before the null pointer is used.
    QVERIFY(widget);
    // Qt passes a mouse event that a widget ignores on to its parent, so this also covers a click
    // that travels up from the child.
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QVERIFY(splash.isVisible());
}

void TestSplash::closesAfterTheTimer()
{
    SplashWindow splash;
    auto* timer = splash.findChild<QTimer*>(QLatin1String(ObjectNames::closeTimer));
    // The timer already runs before the splash is shown.
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 5000);
    // The design's five seconds, shortened: the same timeout closes it.
    showSplash(splash);
    // Restarts the timer with a new interval and keeps its connections; the check for 5000 must
    // therefore come first.
    timer->start(1);
    QTRY_VERIFY(!splash.isVisible());
    verifyClosed(splash);
}

void TestSplash::modalShowingEndsOnKey()
{
    SplashWindow splash;
    // A zero timer fires only once an event loop runs, so the key arrives inside exec().
    QTimer::singleShot(0, &splash, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(&splash, &press);
    });
    QCOMPARE(splash.exec(), int(QDialog::Accepted));
    QVERIFY(!QApplication::overrideCursor());
}

void TestSplash::everyCaptionFits()
{
    SplashWindow splash;
    showSplash(splash);
    QCOMPARE(CaptionFit::overflowing(&splash), QStringList());
    splash.accept();
}

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
