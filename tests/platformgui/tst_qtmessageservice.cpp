/*
 * Drives the service's modal boxes from inside their own event loop and checks how they look, what
 * they answer and what Help requests. Each test puts a lambda in s_onBox and installs beforeExec
 * as the service's hook, both before it calls the service. The hook hands over the box before it
 * runs, and the lambda queues clicks and keys with a zero timer. The service call returns once
 * these have closed the box, and the results are compared after that.
 */
#include "TestEnvironment.h"
#include <platformgui/QtMessageService.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// The real message boxes: their buttons, texts and the Help button that
// leaves the question open.
class TestQtMessageService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void questions_data();
    void questions();
    void helpCanBeAskedAgain();
    void showMessage_data();
    void showMessage();
};

namespace {

// Carries the running test's lambda to beforeExec, which is a plain function and can capture
// nothing. The lambda refers to locals of the test, so it must not be called after the test has
// returned.
std::function<void(QMessageBox*)> s_onBox;

void beforeExec(QMessageBox* box)
{
    // Calling an empty std::function would throw.
    if (s_onBox) {
        s_onBox(box);
    }
}

// What a box looked like when it came up.
struct Seen
{
    bool shown = false;
    QString caption;
    QString text;
    // Format and icon start at values no test here expects, so a match can only come from take().
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Not filled by take(): the hook runs before the box is modal, so the queued lambda sets it.
    bool modal = false;

    void take(QMessageBox* box)
    {
        shown = true;
        caption = box->windowTitle();
        text = box->text();
        format = box->textFormat();
        icon = box->icon();
        buttons = box->standardButtons();
        defaultButton =
            box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
    }
};

} // namespace

// QTest runs this after each data row too, even when a failed check left the test early, so no
// lambda with dangling references stays behind.
void TestQtMessageService::cleanup()
{
    s_onBox = nullptr;
    QtMessageService::setBeforeExecHook(nullptr);
}

void TestQtMessageService::questions_data()
{
    QTest::addColumn<bool>("withHelp");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("result");
    QTest::newRow("with Help, Yes") << true << "yes" << true;
    QTest::newRow("with Help, No") << true << "no" << false;
    // Enter must answer like Yes and Escape like No, whether or not the box has a Help button.
    QTest::newRow("with Help, Enter") << true << "enter" << true;
    QTest::newRow("with Help, Escape") << true << "escape" << false;
    QTest::newRow("Yes") << false << "yes" << true;
    QTest::newRow("No") << false << "no" << false;
    QTest::newRow("Enter") << false << "enter" << true;
    QTest::newRow("Escape") << false << "escape" << false;
}

void TestQtMessageService::questions()
{
    QFETCH(bool, withHelp);
    QFETCH(QString, answer);
    QFETCH(bool, result);
    TestEnvironment env;
    Seen seen;
    bool openAfterHelp = false;
    QList<QPair<QString, int>> helpAfterClick;
    s_onBox = [&](QMessageBox* box) {
        seen.take(box);
        // The zero timer fires only once the box's event loop runs. The box pointer is captured by
        // value because it is a parameter of the outer lambda, which has returned by then; the
        // test's locals are still alive, as the service call has not returned.
        QTimer::singleShot(0, box, [&, box] {
            seen.modal = QApplication::activeModalWidget() == box;
            if (withHelp) {
                box->button(QMessageBox::Help)->click();
                openAfterHelp = box->isVisible();
                // Copied before the answer is given, so a request made only on closing would not
                // pass for one made by the click.
                helpAfterClick = env.help.requests;
            }
            if (answer == QLatin1String("yes")) {
                box->button(QMessageBox::Yes)->click();
            } else if (answer == QLatin1String("no")) {
                box->button(QMessageBox::No)->click();
            } else if (answer == QLatin1String("enter")) {
                QTest::keyClick(box, Qt::Key_Return);
            } else {
                QTest::keyClick(box, Qt::Key_Escape);
            }
            // A box left open would keep the service call from returning and hang the test.
            if (box->isVisible()) {
                box->done(-1);
            }
        });
    };
    QtMessageService::setBeforeExecHook(&beforeExec);
    QtMessageService service;
    const QString caption = QStringLiteral("Создание новой папки проектов");
    const QString text = QStringLiteral("Папка /x не существует !\rСоздать новую ?");
    const QString helpFile = env.programPath(QStringLiteral("kesta.hlp"));
    // Blocks until the queued lambda has closed the box.
    const bool yes =
        withHelp ? service.askYesNoWithHelp(caption, text, helpFile, 1) : service.askYesNo(caption, text);

    QVERIFY(seen.shown);
    QVERIFY(seen.modal);
    QCOMPARE(yes, result);
    QCOMPARE(seen.caption, caption);
    QCOMPARE(seen.text, QStringLiteral("Папка /x не существует !\nСоздать новую ?"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.defaultButton, QMessageBox::Yes);
    if (withHelp) {
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Help);
        // Help opened the topic and left the question standing.
        QVERIFY(openAfterHelp);
        // The extra parentheses keep the commas of the type and the braces from splitting the
        // macro's arguments.
        QCOMPARE(helpAfterClick, (QList<QPair<QString, int>>{{helpFile, 1}}));
    } else {
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    }
    // Counted again after closing: the answer itself must add no request.
    QCOMPARE(env.help.requests.size(), withHelp ? 1 : 0);
}

void TestQtMessageService::helpCanBeAskedAgain()
{
    TestEnvironment env;
    int openAfterClicks = 0;
    s_onBox = [&](QMessageBox* box) {
        QTimer::singleShot(0, box, [&, box] {
            QAbstractButton* help = box->button(QMessageBox::Help);
            for (int i = 0; i < 3; ++i) {
                QTest::mouseClick(help, Qt::LeftButton);
                // Counts the steps that left the box open: three mouse clicks, Space and F1 make
                // the 5 expected below.
                openAfterClicks += box->isVisible() ? 1 : 0;
            }
            // Space on the focused Help button is a click as well.
            help->setFocus();
            QTest::keyClick(help, Qt::Key_Space);
            openAfterClicks += box->isVisible() ? 1 : 0;
            // F1 anywhere in the box does what Help does.
            QApplication::setActiveWindow(box);
            // Sent to Yes, so the request cannot come from a key press on Help itself.
            QTest::keyClick(box->button(QMessageBox::Yes), Qt::Key_F1);
            openAfterClicks += box->isVisible() ? 1 : 0;
            box->button(QMessageBox::No)->click();
            if (box->isVisible()) {
                box->done(-1);
            }
        });
    };
    QtMessageService::setBeforeExecHook(&beforeExec);
    QtMessageService service;
    QVERIFY(!service.askYesNoWithHelp(QStringLiteral("c"), QStringLiteral("t"),
                                      QStringLiteral("/h/kesta.hlp"), 7));
    QCOMPARE(openAfterClicks, 5);
    QCOMPARE(env.help.requests.size(), 5);
    QCOMPARE(env.help.requests.constLast(), (QPair<QString, int>{QStringLiteral("/h/kesta.hlp"), 7}));
}

void TestQtMessageService::showMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CR") << "Файлу /p/orla.xls\r не сопоставлено"
                        << "Файлу /p/orla.xls\n не сопоставлено";
    QTest::newRow("CR LF") << "Не могу создать папку /x\r\nНет доступа\r\nсимволы."
                           << "Не могу создать папку /x\nНет доступа\nсимволы.";
    // A CR LF pair becomes one line break and a lone CR another, which makes two. Replacing each
    // CR first would turn the pair into two breaks and give three.
    QTest::newRow("CR LF then CR") << "a\r\n\rb"
                                   << "a\n\nb";
    QTest::newRow("one line") << "Не удается удалить папку /p"
                              << "Не удается удалить папку /p";
    QTest::newRow("markup shown as it is") << "<b>Папка</b> &amp;"
                                           << "<b>Папка</b> &amp;";
}

void TestQtMessageService::showMessage()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    TestEnvironment env;
    Seen seen;
    s_onBox = [&](QMessageBox* box) {
        seen.take(box);
        QTimer::singleShot(0, box, [&, box] {
            seen.modal = QApplication::activeModalWidget() == box;
            box->button(QMessageBox::Ok)->click();
            if (box->isVisible()) {
                box->done(-1);
            }
        });
    };
    QtMessageService::setBeforeExecHook(&beforeExec);
    QtMessageService service;
    service.showMessage(QStringLiteral("Ardenta"), text);
    QVERIFY(seen.shown);
    QVERIFY(seen.modal);
    QCOMPARE(seen.caption, QStringLiteral("Ardenta"));
    QCOMPARE(seen.text, shown);
    // text() returns the markup unchanged in any format, so only this check shows that the tags
    // are not rendered.
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// Message boxes are widgets and need the QApplication this macro creates.
QTEST_MAIN(TestQtMessageService)
#include "tst_qtmessageservice.moc"
