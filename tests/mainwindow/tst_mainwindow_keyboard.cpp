#include "ActiveWindow.h"
#include "MainWindowFixture.h"
#include "TestEnvironment.h"
#include <designkit/ObjectNames.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// The main window from the keyboard: Tab goes as the window is drawn, and
// the folder box never traps the user.
class TestMainWindowKeyboard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tabFollowsTheDrawing();
    void declinedFolderIsNotAskedAgain_data();
    void declinedFolderIsNotAskedAgain();
};

namespace {

struct Window : MainWindowFixture
{
    Window() { showActive(form); }
    QLineEdit* folder() const { return child<QLineEdit>(ObjectNames::projectsFolderBox); }
};

} // namespace

void TestMainWindowKeyboard::tabFollowsTheDrawing()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"));
    Window w;
    // The list first, for the arrow keys; from there round the window.
    QCOMPARE(QApplication::focusWidget(), w.list());
    const QStringList expected{"newButton",         "openButton",   "deleteButton",   "aboutButton",
                               "helpButton",        "exitButton",   "descriptionBox", "editButton",
                               "projectsFolderBox", "browseButton", "projectList"};
    QStringList seen;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(seen, expected);
}

void TestMainWindowKeyboard::declinedFolderIsNotAskedAgain_data()
{
    QTest::addColumn<QString>("then"); // what the user does after "Нет" and a second Tab
    QTest::newRow("exit") << "exit";
    QTest::newRow("edit the text") << "edit";
    QTest::newRow("enter") << "enter";
}

// After "Нет" the same text is not asked about again when the focus moves,
// so Tab and Exit work; an edited text, or Enter, asks again.
void TestMainWindowKeyboard::declinedFolderIsNotAskedAgain()
{
    QFETCH(QString, then);
    TestEnvironment env;
    Window w;
    w.folder()->setFocus(Qt::MouseFocusReason);
    w.folder()->setText(env.dir.path(QStringLiteral("missing")));
    env.messages.setNextAnswer(false);
    QTest::keyClick(w.folder(), Qt::Key_Tab);
    QCOMPARE(env.messages.questions.size(), 1);
    QCOMPARE(QApplication::focusWidget(), w.folder());
    QTest::keyClick(w.folder(), Qt::Key_Tab);
    QCOMPARE(env.messages.questions.size(), 1);
    QCOMPARE(QApplication::focusWidget(), w.child<QWidget>(ObjectNames::browseButton));
    if (then == QLatin1String("exit")) {
        QSignalSpy closed(w.form, &MainWindow::closed);
        QTest::mouseClick(w.child<QToolButton>(ObjectNames::exitButton), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(env.messages.questions.size(), 1);
    } else if (then == QLatin1String("edit")) {
        w.folder()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(w.folder(), Qt::Key_X);
        env.messages.setNextAnswer(false);
        QTest::keyClick(w.folder(), Qt::Key_Tab);
        QCOMPARE(env.messages.questions.size(), 2);
    } else {
        w.folder()->setFocus(Qt::MouseFocusReason);
        env.messages.setNextAnswer(false);
        QTest::keyClick(w.folder(), Qt::Key_Return);
        QCOMPARE(env.messages.questions.size(), 2);
    }
    QVERIFY(!QFileInfo::exists(env.dir.path(QStringLiteral("missing"))));
    QCOMPARE(env.messages.unansweredQuestions, 0);
}

QTEST_MAIN(TestMainWindowKeyboard)
#include "tst_mainwindow_keyboard.moc"
