#include "CaptionFit.h"
#include "frmSplash.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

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
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
}
// Shown as exec() shows it, without the nested loop.
void showSplash(frmSplash& splash)
{
    splash.setModal(true);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
}

void verifyClosed(frmSplash& splash)
{
    QVERIFY(!splash.isVisible());
    QCOMPARE(splash.result(), int(QDialog::Accepted));
    QVERIFY(!QApplication::overrideCursor());
}
} // namespace

void TestSplash::showsTitleVersionAndPlatform()
{
    frmSplash splash;
    QCOMPARE(splash.findChild<QLabel*>(QStringLiteral("lblProductName"))->text(), QStringLiteral("Ardenta"));
    QCOMPARE(splash.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Версия 1.0.0"));
    QCOMPARE(splash.findChild<QLabel*>(QStringLiteral("lblPlatform"))->text(), QStringLiteral("Для Linux"));
}

void TestSplash::setsBusyPointerWhileShown()
{
    {
        frmSplash splash;
        QVERIFY(busyPointerShown());
    }
    QVERIFY(!QApplication::overrideCursor());
}

void TestSplash::closesOnCharacterKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("letter") << int(Qt::Key_A) << "a";
    QTest::newRow("cyrillic") << int(Qt::Key_unknown) << "ж";
    QTest::newRow("enter") << int(Qt::Key_Return) << "\r";
    QTest::newRow("escape") << int(Qt::Key_Escape) << "\x1b";
}

void TestSplash::closesOnCharacterKey()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    frmSplash splash;
    showSplash(splash);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&splash, &press);
    verifyClosed(splash);
}

void TestSplash::ignoresKeysWithoutCharacter()
{
    frmSplash splash;
    showSplash(splash);
    for (int key : {int(Qt::Key_Left), int(Qt::Key_F1), int(Qt::Key_Shift)}) {
        QTest::keyClick(&splash, Qt::Key(key));
    }
    QVERIFY(splash.isVisible());
    QVERIFY(busyPointerShown());
}

void TestSplash::closesOnClickOnFrame()
{
    frmSplash splash;
    showSplash(splash);
    QTest::mouseClick(splash.findChild<QWidget*>(QStringLiteral("Frame1")), Qt::LeftButton, {}, QPoint(5, 5));
    verifyClosed(splash);
}

void TestSplash::ignoresClicksOnLabelsAndPicture_data()
{
    QTest::addColumn<QString>("child");
    for (const char* name : {"imgLogo", "lblProductName", "lblPlatform", "lblVersion", "lblCopyright",
                             "lblCompany", "lblWarning"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void TestSplash::ignoresClicksOnLabelsAndPicture()
{
    QFETCH(QString, child);
    frmSplash splash;
    showSplash(splash);
    auto* widget = splash.findChild<QWidget*>(child);
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QVERIFY(splash.isVisible());
}

void TestSplash::closesAfterTheTimer()
{
    frmSplash splash;
    auto* timer = splash.findChild<QTimer*>(QStringLiteral("Sleep"));
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 5000);
    // The design's five seconds, shortened: the same timeout closes it.
    showSplash(splash);
    timer->start(1);
    QTRY_VERIFY(!splash.isVisible());
    verifyClosed(splash);
}

void TestSplash::modalShowingEndsOnKey()
{
    frmSplash splash;
    QTimer::singleShot(0, &splash, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(&splash, &press);
    });
    QCOMPARE(splash.exec(), int(QDialog::Accepted));
    QVERIFY(!QApplication::overrideCursor());
}

void TestSplash::everyCaptionFits()
{
    frmSplash splash;
    showSplash(splash);
    QCOMPARE(CaptionFit::overflowing(&splash), QStringList());
    splash.accept();
}

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
