/*
 * Compares a TitledFrame with a plain QGroupBox pixel for pixel, logs which rectangles it
 * repaints, and asks the accessibility layer and the keyboard how they see its caption. The helper
 * picture() shows a widget at one fixed size and returns its image, so two widgets that went
 * through it can be compared directly. The tests build their own frames with the same design
 * caption and mostly change it through setCaption, so no state passes from one test to the next.
 */
#include "PaintLog.h"
#include <designkit/TitledFrame.h>

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// The frame that bears the current project's name: drawn as a group box with
// that title would be, the name shown exactly, and a new name repaints the
// caption strip only.
class TestTitledFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void drawnAsAGroupBoxWithThatTitle_data();
    void drawnAsAGroupBoxWithThatTitle();
    void aNewCaptionRepaintsTheCaptionStripAlone();
    void anEmptyCaptionLeavesTheFrameInPlace();
    void announcedByItsCaption();
    void anAmpersandIsNoShortcut();
};

namespace {

// Both sides of a comparison pass through here, so they share size and exposure. A null image says
// the window was not exposed in time, which callers that check isNull() turn into a failure.
QImage picture(QWidget* widget)
{
    widget->resize(240, 120);
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget)) {
        return QImage();
    }
    return widget->grab().toImage();
}

} // namespace

void TestTitledFrame::drawnAsAGroupBoxWithThatTitle_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::newRow("the design's caption") << QString() << QStringLiteral("Текущий проект");
    QTest::newRow("a project's name") << QStringLiteral("Альфа") << QStringLiteral("Альфа");
    // QGroupBox takes a single & as a shortcut mark and hides it, so its title needs && to draw
    // the one & that the frame shows from the plain caption.
    QTest::newRow("an ampersand, shown") << QStringLiteral("R&D 2025") << QStringLiteral("R&&D 2025");
}

void TestTitledFrame::drawnAsAGroupBoxWithThatTitle()
{
    QFETCH(QString, caption);
    QFETCH(QString, title);
    TitledFrame frame(QStringLiteral("Текущий проект"), nullptr);
    // The row with an empty caption skips setCaption, so it checks the text given to the
    // constructor.
    if (!caption.isEmpty()) {
        frame.setCaption(caption);
    }
    QGroupBox box(title);
    const QImage drawn = picture(&frame);
    QVERIFY(!drawn.isNull());
    QCOMPARE(drawn, picture(&box));
}

void TestTitledFrame::aNewCaptionRepaintsTheCaptionStripAlone()
{
    TitledFrame frame(QStringLiteral("Текущий проект"), nullptr);
    // A control that takes no focus: a focused one would look different
    // in the two frames compared below.
    auto* inside = new QLabel(QStringLiteral("Имя разработчика проекта"), &frame);
    inside->setGeometry(10, 40, 200, 25);
    // The frame must have had its first full paint before the logs are attached, or that paint
    // would be counted with the caption changes.
    QVERIFY(!picture(&frame).isNull());
    PaintLog frameLog(&frame);
    PaintLog insideLog(inside);
    for (const QString& caption :
         {QStringLiteral("Альфа"), QStringLiteral("Бета, длиннее прежнего"), QStringLiteral("В")}) {
        frame.setCaption(caption);
        // Delivers the pending repaint of this caption before the next one is set; otherwise Qt
        // would merge the updates and the count of 3 below would not hold.
        QCoreApplication::processEvents();
    }
    QVERIFY(insideLog.rects.isEmpty());
    QCOMPARE(frameLog.rects.size(), 3);
    // The contents begin under the caption: with a top of 20, a repaint whose bottom is 19 passes
    // and one that reaches 20 fails.
    const int stripBottom = frame.contentsRect().top();
    for (const QRect& rect : frameLog.rects) {
        QVERIFY2(rect.bottom() < stripBottom,
                 qPrintable(QStringLiteral("%1 reaches %2").arg(rect.bottom()).arg(stripBottom)));
    }
    // What the strip shows then is what a frame built with that caption shows.
    TitledFrame fresh(QStringLiteral("Текущий проект"), nullptr);
    fresh.setCaption(QStringLiteral("В"));
    (new QLabel(QStringLiteral("Имя разработчика проекта"), &fresh))->setGeometry(10, 40, 200, 25);
    // The short "В" followed a much longer caption, so any leftover of the long text would show up
    // as a difference here.
    QCOMPARE(frame.grab().toImage(), picture(&fresh));
}

void TestTitledFrame::anEmptyCaptionLeavesTheFrameInPlace()
{
    TitledFrame frame(QStringLiteral("Текущий проект"), nullptr);
    const QImage titled = picture(&frame);
    frame.setCaption(QString());
    QCoreApplication::processEvents();
    const QImage empty = frame.grab().toImage();
    const int below = frame.contentsRect().top();
    QCOMPARE(empty.copy(0, below, empty.width(), empty.height() - below),
             titled.copy(0, below, titled.width(), titled.height() - below));
    // Without this the test would also pass if the empty caption were simply ignored.
    QVERIFY(empty != titled);
}

void TestTitledFrame::announcedByItsCaption()
{
    TitledFrame frame(QStringLiteral("Текущий проект"), nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&frame);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Текущий проект"));
    frame.setCaption(QStringLiteral("R&D"));
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("R&D"));
    // An empty caption brings back the constructor's text as the accessible name, though the strip
    // itself is drawn without it.
    frame.setCaption(QString());
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Текущий проект"));
}

// A group box titled "R&D" would take Alt+D for itself.
void TestTitledFrame::anAmpersandIsNoShortcut()
{
    QWidget window;
    auto* outside = new QLineEdit(&window);
    auto* frame = new TitledFrame(QStringLiteral("Текущий проект"), &window);
    frame->setGeometry(0, 30, 200, 100);
    // Gives a shortcut somewhere to go: a group box answers its own by moving the focus to a
    // child, which the last check would notice.
    auto* inside = new QLineEdit(frame);
    inside->setGeometry(10, 40, 100, 25);
    frame->setCaption(QStringLiteral("R&D"));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    outside->setFocus();
    QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);
    QVERIFY(outside->hasFocus());
}

QTEST_MAIN(TestTitledFrame)
#include "tst_titledframe.moc"
