/*
 * Types paths into the main window's folder box, presses Enter or takes the focus away, or uses
 * the browse button, and checks which projects folder is then in force, what the settings file
 * holds and what the user was asked or told. Folders, faults and answers are set up in
 * TestEnvironment first, because the window reads the setting when it is built and asks its
 * question while the key press is still being handled. Two tests replace one service for a while,
 * with the desktop's folder chooser or with messages that open a window, and wait for the worker
 * pool before they put the old services back.
 */
#include "ActiveWindow.h"
#include "Keyboard.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "UserFolders.h"
#include <core/AppState.h>
#include <core/WorkerPool.h>
#include <mainwindow/MainWindow.h>
#include <platform/Platform.h>
#include <platformgui/QtFolderBrowser.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <optional>

// Changing the projects folder: the browse button, and a path typed into
// the folder box and accepted by Enter or by leaving the box.
class TestMainWindowFolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readOnlyInstallKeepsTheChoiceForTheUser();
    void startSaysWhyTheProjectsFolderIsMissing();
    void enterOnExistingFolder_data();
    void enterOnExistingFolder();
    void otherKeysOnlyType();
    void leavingTheBoxAccepts_data();
    void leavingTheBoxAccepts();
    void enterThenLeavingRunsTwice();
    void missingFolderAnsweredNo_data();
    void missingFolderAnsweredNo();
    void missingFolderAnsweredYes_data();
    void missingFolderAnsweredYes();
    void typedRelativePath_data();
    void typedRelativePath();
    void browse_data();
    void browse();
    void browserOpensAtTheProjectsFolder();
    void realBrowser_data();
    void realBrowser();
    void focusLossReasons_data();
    void focusLossReasons();
    void boxOverTheWindowDoesNotAskAgain_data();
    void boxOverTheWindowDoesNotAskAgain();
};

namespace {

// What follows the path in the message when a typed folder cannot be made. The message at the
// start of the program differs: it speaks of the project's name, so that test spells out its own
// text.
const QString CreateFailure = QStringLiteral("\r\nНет доступа или папка содержит недопустимые, \r\n"
                                             "с точки зрения операционной системы, символы.");

// Adds the folder box to the shared fixture, along with the way these tests activate the window
// and type into the box.
struct Form : MainWindowFixture
{
    QLineEdit* folder() const { return child<QLineEdit>("projectsFolderBox"); }
    // The leading "::" is needed: without it the name would find this member, which takes no
    // argument, instead of the free function.
    void showActive() { ::showActive(form); }
    // Puts the focus into the box and replaces its text as a user would.
    void type(const QString& text)
    {
        folder()->setFocus(Qt::MouseFocusReason);
        // Select all and Delete come before the typing, so an empty text leaves an empty box
        // instead of the old path.
        folder()->selectAll();
        QTest::keyClick(folder(), Qt::Key_Delete);
        typeText(folder(), text);
    }
};

// Returns the raw bytes, so the comparisons cover the encoding and the "\r\n" at the end as well
// as the path.
QByteArray settings(const TestEnvironment& env)
{
    return env.dir.readFile(QStringLiteral("program/ProjectsFolder.cfg"));
}

// Asked apart from the content, because several tests have to show that no file was written at
// all.
bool settingsWritten(const TestEnvironment& env)
{
    return env.dir.exists(QStringLiteral("program/ProjectsFolder.cfg"));
}

// The exact text of the question for a missing folder, with a lone "\r" between its two sentences.
QString question(const QString& path)
{
    return QStringLiteral("Папка ") + path + QStringLiteral(" не существует !\rСоздать новую ?");
}

// Pops a real window over the main window while each box is "shown", as a
// message box would, so the folder box loses the focus to another window.
class WindowPoppingMessages : public ScriptedMessageService
{
public:
    // Needs the main window to tell whose widget has the focus and to make that window active
    // again; it is not owned here.
    explicit WindowPoppingMessages(QWidget* mainWindow) : m_mainWindow(mainWindow) {}

    void showMessage(const QString& caption, const QString& text) override
    {
        // The window comes and goes before the message is recorded, so the folder box has lost its
        // focus by the time the base class takes over.
        popOver();
        ScriptedMessageService::showMessage(caption, text);
    }
    bool askYesNoWithHelp(const QString& caption, const QString& text, const QString& helpFile,
                          int context) override
    {
        // A question asked again while the first is still up would open
        // itself again and again; count it and stop there.
        if (m_depth > 0) {
            ++reentered;
            return false;
        }
        // Raised before the window pops up, because a repeated question would come from the focus
        // loss inside popOver.
        ++m_depth;
        popOver();
        const bool yes = ScriptedMessageService::askYesNoWithHelp(caption, text, helpFile, context);
        --m_depth;
        return yes;
    }

    // How often a question arrived while another was up; it has to stay 0.
    int reentered = 0;
    int focusTaken = 0; // times the main window had lost the focus to the box

private:
    // Plays one message box from start to end: another window becomes active, the focus is looked
    // at, and the main window is made active again.
    void popOver()
    {
        QWidget box;
        box.setWindowTitle(QStringLiteral("box"));
        box.resize(200, 100);
        box.show();
        QApplication::setActiveWindow(&box);
        // Only a warning here; if the focus was not taken, focusTaken stays too low and the test
        // fails on that count.
        if (!QTest::qWaitForWindowActive(&box)) {
            qWarning("the box never became active");
        }
        const QWidget* focus = QApplication::focusWidget();
        // No focus widget at all counts as a loss too, as this bare window has no control of its
        // own to take the focus.
        if (!focus || focus->window() != m_mainWindow) {
            ++focusTaken;
        }
        box.hide();
        // Without this the folder box could not get the focus back, which the test checks at its
        // end.
        QApplication::setActiveWindow(m_mainWindow);
        if (!QTest::qWaitForWindowActive(m_mainWindow)) {
            qWarning("the main window never became active again");
        }
    }
    QWidget* m_mainWindow;
    // 0 when no question is up and 1 during one; a second question is turned away before it could
    // raise it further.
    int m_depth = 0;
};

} // namespace

// Installed where the user cannot write: the projects go to the documents
// folder and the choice of folder to the user's configuration, without a
// message, and the next start finds it there.
void TestMainWindowFolder::readOnlyInstallKeepsTheChoiceForTheUser()
{
    TestEnvironment env;
    const UserFolders user;
    env.fileSystem.failOn(FaultyFileSystem::Op::WritableFolder, env.programFolder());
    // Comes after the fault, so that the defaults are worked out anew with the program folder
    // already unwritable.
    AppState::resetToDefaults();
    env.dir.makeProject(QStringLiteral("other/Альфа"));
    const QString documents = user.home() + QStringLiteral("/Documents/Проекты Ardenta");
    {
        // The block ends the first window before the second start is played below.
        Form f;
        f.showActive();
        QCOMPARE(f.folder()->text(), documents);
        // The default folder is not just shown in the box: it has been created.
        QVERIFY(QFileInfo(documents).isDir());
        f.type(env.dir.path(QStringLiteral("other")));
        QTest::keyClick(f.folder(), Qt::Key_Return);
        QCOMPARE(f.entries(), QStringList{"Альфа"});
    }
    QVERIFY(env.messages.messages.isEmpty());
    // The choice must not have gone to the program folder, where a normal install keeps it.
    QVERIFY(!settingsWritten(env));
    QFile saved(user.config() + QStringLiteral("/ardenta/ProjectsFolder.cfg"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The user's copy has the same form as the one in the program folder: the path in UTF-8 and
    // "\r\n".
    QCOMPARE(saved.readAll(), env.dir.path(QStringLiteral("other")).toUtf8() + "\r\n");
    // Drops the folder held in memory, so the second window can know it only from the saved file.
    AppState::resetToDefaults();
    Form again;
    QCOMPARE(again.folder()->text(), env.dir.path(QStringLiteral("other")));
    QVERIFY(env.messages.messages.isEmpty());
}

// A home the user may not write (a read-only home): the default projects
// folder cannot be made, and the start says so once, as a creation would,
// instead of showing a folder that is not there without a word.
void TestMainWindowFolder::startSaysWhyTheProjectsFolderIsMissing()
{
    TestEnvironment env;
    const UserFolders user;
    env.fileSystem.failOn(FaultyFileSystem::Op::WritableFolder, env.programFolder());
    // Making the folder under the home's Documents fails too, so neither place is left for the
    // projects.
    env.fileSystem.failOn(FaultyFileSystem::Op::MakeDirectory, QStringLiteral("/Documents"));
    AppState::resetToDefaults();
    const QString documents = user.home() + QStringLiteral("/Documents/Проекты Ardenta");
    Form f;
    f.showActive();
    // The box still names the folder it could not make, so the user sees which path the message is
    // about.
    QCOMPARE(f.folder()->text(), documents);
    QVERIFY(!QFileInfo::exists(documents));
    // The list has exactly one entry, so a second message about the same folder would fail here.
    QCOMPARE(env.messages.messages,
             QStringList{QStringLiteral("Не могу создать папку ") + documents +
                         QStringLiteral("\r\nНет доступа или имя проекта содержит недопустимые, \r\n"
                                        "с точки зрения операционной системы, символы.")});
}

// The last two rows show that the path is kept as typed: neither the slash at the end nor the
// doubled one is tidied away.
void TestMainWindowFolder::enterOnExistingFolder_data()
{
    QTest::addColumn<QString>("relative"); // typed: the test folder + this
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << "/other" << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << "/other" << int(Qt::Key_Enter);
    QTest::newRow("trailing separator kept") << "/other/" << int(Qt::Key_Return);
    QTest::newRow("doubled separator kept") << "//other" << int(Qt::Key_Return);
}

void TestMainWindowFolder::enterOnExistingFolder()
{
    QFETCH(QString, relative);
    QFETCH(int, key);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Old"));
    env.dir.makeProject(QStringLiteral("other/Альфа"), QStringLiteral("creator"));
    // A bare folder without a description file, which the list has to show beside the real
    // project.
    env.dir.makeDir(QStringLiteral("other/Бета"));
    Form f;
    f.showActive();
    // Joined as plain text, so that "//other" arrives in the box with both slashes.
    const QString typed = env.dir.path() + relative;
    f.type(typed);
    // The keypad's Enter carries the keypad modifier, as it does on a real keyboard.
    QTest::keyClick(f.folder(), Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    // Lets the load of the newly selected project finish; the creator is read from the window
    // below.
    f.settle();
    QVERIFY(env.messages.questions.isEmpty());
    QCOMPARE(AppState::projectsFolder(), typed);
    QCOMPARE(settings(env), typed.toUtf8() + "\r\n");
    QCOMPARE(f.folder()->text(), typed);
    QCOMPARE(f.entries(), (QStringList{"Альфа", "Бета"}));
    QCOMPARE(f.child<QLineEdit>("creatorBox")->text(), QStringLiteral("creator"));
    // Enter accepts the path but does not move on to the next control.
    QCOMPARE(QApplication::focusWidget(), f.folder());
    QVERIFY(env.messages.messages.isEmpty());
}

// Only Enter or leaving the box accepts a path; every key tried here must leave the folder in
// force as it was.
void TestMainWindowFolder::otherKeysOnlyType()
{
    TestEnvironment env;
    env.dir.makeDir(QStringLiteral("other"));
    Form f;
    f.showActive();
    f.type(env.dir.path(QStringLiteral("other")));
    // Left and Home take the cursor to the start, Escape changes nothing, and Space is typed
    // there. That is why the text expected below is a space followed by the path.
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Home, Qt::Key_Escape, Qt::Key_Space}) {
        QTest::keyClick(f.folder(), key);
    }
    QVERIFY(!settingsWritten(env));
    QVERIFY(env.messages.questions.isEmpty());
    QCOMPARE(AppState::projectsFolder(), env.projectsFolder());
    QCOMPARE(f.folder()->text(), QStringLiteral(" ") + env.dir.path(QStringLiteral("other")));
}

// Three ways to move the focus to another control of the same window.
void TestMainWindowFolder::leavingTheBoxAccepts_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Tab") << "tab";
    QTest::newRow("Shift+Tab") << "backtab";
    QTest::newRow("click on a button") << "click";
}

// Leaving the box unchanged accepts the same folder again: the list is
// rebuilt each time, and no settings file is written for a folder that did
// not change.
void TestMainWindowFolder::leavingTheBoxAccepts()
{
    QFETCH(QString, how);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"));
    Form f;
    f.showActive();
    // The second round shows that the list is rebuilt on each leaving and not just on the first.
    for (int round = 0; round < 2; ++round) {
        // Clears away any settings file, so one found later in this round was written in this
        // round.
        QFile::remove(env.programPath(QStringLiteral("ProjectsFolder.cfg")));
        const QString added = QStringLiteral("Added") + QString::number(round);
        // Made without telling the window: "Added0" and then "Added1" can appear in the list only
        // if the folder is read again.
        env.dir.makeDir(QStringLiteral("program/Projects/") + added);
        f.folder()->setFocus(Qt::MouseFocusReason);
        // Taking the focus alone must not write anything.
        QVERIFY(!settingsWritten(env));
        if (how == QLatin1String("tab")) {
            QTest::keyClick(f.folder(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), f.child<QWidget>("browseButton"));
        } else if (how == QLatin1String("backtab")) {
            // A real Shift+Tab arrives as Backtab with Shift still held.
            QTest::keyClick(f.folder(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), f.child<QWidget>("editButton"));
        } else {
            QTest::mouseClick(f.child<QToolButton>("helpButton"), Qt::LeftButton);
            // One help request after round 0 and two after round 1: the click makes the box accept
            // its path and still does the button's own work.
            QCOMPARE(env.help.requests.size(), round + 1);
        }
        QVERIFY(!settingsWritten(env));
        QVERIFY2(f.entries().contains(added), qPrintable(f.entries().join(QLatin1Char(','))));
    }
    QVERIFY(env.messages.questions.isEmpty());
    QVERIFY(env.messages.messages.isEmpty());
}

// Enter accepts the path and leaving the box accepts it once more. Here the folder was changed
// from the one at the start, and the settings are written again, unlike in leavingTheBoxAccepts.
void TestMainWindowFolder::enterThenLeavingRunsTwice()
{
    TestEnvironment env;
    env.dir.makeDir(QStringLiteral("other"));
    Form f;
    f.showActive();
    f.type(env.dir.path(QStringLiteral("other")));
    QTest::keyClick(f.folder(), Qt::Key_Return);
    QVERIFY(settingsWritten(env));
    // Removed so that its return proves a second write.
    QFile::remove(env.programPath(QStringLiteral("ProjectsFolder.cfg")));
    // Did not exist at the Enter, so it is listed only if the Tab read the folder again.
    env.dir.makeDir(QStringLiteral("other/Late"));
    QTest::keyClick(f.folder(), Qt::Key_Tab);
    QCOMPARE(settings(env), env.dir.path(QStringLiteral("other")).toUtf8() + "\r\n");
    QCOMPARE(f.entries(), QStringList{"Late"});
}

// Both ways of accepting have to ask the same question and end in the same state after a No.
void TestMainWindowFolder::missingFolderAnsweredNo_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter") << "enter";
    QTest::newRow("Tab") << "tab";
}

void TestMainWindowFolder::missingFolderAnsweredNo()
{
    QFETCH(QString, how);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"));
    Form f;
    f.showActive();
    const QString typed = env.dir.path(QStringLiteral("Новая папка"));
    f.type(typed);
    // Set before the key press, as the question is asked and answered while the key is being
    // handled.
    env.messages.setNextAnswer(false);
    QTest::keyClick(f.folder(), how == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Tab);

    QCOMPARE(env.messages.questions.size(), 1);
    // A reference into the recorded list; nothing below asks another question, so the list does
    // not change while it is used.
    const ScriptedMessageService::Question& asked = env.messages.questions.constFirst();
    QCOMPARE(asked.caption, QStringLiteral("Создание новой папки проектов"));
    QCOMPARE(asked.text, question(typed));
    QCOMPARE(asked.helpFile, env.programPath(QStringLiteral("kesta.hlp")));
    QCOMPARE(asked.helpContext, 1);

    // The previous folder stays in force; the box keeps the text and the focus.
    QCOMPARE(AppState::projectsFolder(), env.projectsFolder());
    QVERIFY(!settingsWritten(env));
    QCOMPARE(f.entries(), QStringList{"A"});
    QCOMPARE(f.folder()->text(), typed);
    // With Tab the focus was on its way out, so the refusal has to bring it back to the box.
    QCOMPARE(QApplication::focusWidget(), f.folder());
    QVERIFY(!env.dir.exists(QStringLiteral("Новая папка")));
    QVERIFY(env.messages.messages.isEmpty());
    // The question used the answer set above and did not go without one.
    QCOMPARE(env.messages.unansweredQuestions, 0);
}

// Each row answers Yes; "made" tells whether a folder comes of it. Where none does, the old folder
// has to stay in force.
void TestMainWindowFolder::missingFolderAnsweredYes_data()
{
    QTest::addColumn<QString>("relative"); // typed: the test folder + this; "" types nothing
    QTest::addColumn<bool>("made");
    QTest::addColumn<bool>("fault"); // the creation fails through the file system
    // 300 characters are more than the 255 that common file systems allow for one name.
    const QString tooLong = QStringLiteral("/") + QString(300, QLatin1Char('x'));
    QTest::newRow("parent exists") << "/new" << true << false;
    QTest::newRow("parent exists, trailing separator") << "/new/" << true << false;
    QTest::newRow("Cyrillic name") << "/Проекты 2024" << true << false;
    // Only the last level may be created: "/gone" must not appear on the way to "/gone/new".
    QTest::newRow("parent missing") << "/gone/new" << false << false;
    QTest::newRow("parent is a file") << "/file/new" << false << false;
    QTest::newRow("name too long") << tooLong << false << false;
    // The path exists but leads to a file, so it is asked about like a missing folder, and
    // creating it fails.
    QTest::newRow("names a file") << "/file/" << false << false;
    // The folder is there, yet it is asked about as if missing, and creating it then fails because
    // the name is taken.
    QTest::newRow("hidden folder") << "/.hidden" << false << false;
    // The same path as in the first row, which succeeds; only the injected fault makes the
    // difference.
    QTest::newRow("creation refused") << "/new" << false << true;
    QTest::newRow("empty box") << "" << false << false;
}

void TestMainWindowFolder::missingFolderAnsweredYes()
{
    QFETCH(QString, relative);
    QFETCH(bool, made);
    QFETCH(bool, fault);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"));
    env.dir.writeFile(QStringLiteral("file"), "x");
    env.dir.makeDir(QStringLiteral(".hidden"));
    if (fault) {
        env.fileSystem.failOn(FaultyFileSystem::Op::MakeDirectory, QStringLiteral("/new"));
    }
    Form f;
    f.showActive();
    // The empty row must stay empty: joined to the test folder it would name an existing folder
    // and raise no question.
    const QString typed = relative.isEmpty() ? QString() : env.dir.path() + relative;
    f.type(typed);
    env.messages.setNextAnswer(true);
    QTest::keyClick(f.folder(), Qt::Key_Return);

    QCOMPARE(env.messages.questions.size(), 1);
    QCOMPARE(env.messages.questions.constFirst().text, question(typed));
    if (made) {
        QVERIFY(QFileInfo(typed).isDir());
        QVERIFY(env.messages.messages.isEmpty());
        QCOMPARE(AppState::projectsFolder(), typed);
        QCOMPARE(settings(env), typed.toUtf8() + "\r\n");
        // A new folder has nothing in it, so the list is empty, and opening and deleting have
        // nothing to act on.
        QCOMPARE(f.entries(), QStringList());
        QVERIFY(!f.child<QToolButton>("openButton")->isEnabled());
        QVERIFY(!f.child<QToolButton>("deleteButton")->isEnabled());
        QCOMPARE(f.folder()->text(), typed);
    } else {
        QCOMPARE(env.messages.messages,
                 QStringList{QStringLiteral("Не могу создать папку ") + typed + CreateFailure});
        QCOMPARE(env.messages.captions, QStringList{QStringLiteral("Ardenta")});
        // The failure must change neither the folder in force nor the setting nor the list; only
        // the box keeps the new text, ready to be corrected.
        QCOMPARE(AppState::projectsFolder(), env.projectsFolder());
        QVERIFY(!settingsWritten(env));
        QCOMPARE(f.entries(), QStringList{"A"});
        QCOMPARE(f.folder()->text(), typed);
        QCOMPARE(QApplication::focusWidget(), f.folder());
        QVERIFY(!env.dir.exists(QStringLiteral("gone")));
        // The question comes again at the next Enter.
        env.messages.setNextAnswer(false);
        QTest::keyClick(f.folder(), Qt::Key_Return);
        // The failure is not remembered: the same text asks again, which makes two questions in
        // all.
        QCOMPARE(env.messages.questions.size(), 2);
    }
    QVERIFY(f.form->isVisible());
}

// "entries" is the list after the key: the new folder's content, or the old folder's "A" when the
// answer is No.
void TestMainWindowFolder::typedRelativePath_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how"); // enter, tab
    QTest::addColumn<int>("answer");  // -1 no question expected, 0 No, 1 Yes
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("existing, Enter") << "Other"
                                     << "enter" << -1 << QStringList{"P"};
    QTest::newRow("existing, Tab") << "Other"
                                   << "tab" << -1 << QStringList{"P"};
    // "Other/P" is a project's own folder. It has no sub-folders, so the list is empty.
    QTest::newRow("existing, two levels") << "Other/P"
                                          << "enter" << -1 << QStringList{};
    QTest::newRow("existing, trailing separator") << "Other/"
                                                  << "enter" << -1 << QStringList{"P"};
    QTest::newRow("missing, Yes") << "New"
                                  << "enter" << 1 << QStringList{};
    QTest::newRow("missing, No") << "New"
                                 << "enter" << 0 << QStringList{"A"};
}

// A relative path typed into the box names a folder under the program
// folder, whatever folder the program was started from, and the box, the
// question and the setting all show it in full.
void TestMainWindowFolder::typedRelativePath()
{
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(QStringList, entries);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"));
    env.dir.makeProject(QStringLiteral("program/Other/P"));
    // A second "Other" in the working folder. If the path were resolved against that folder, the
    // list would show "InWorkingFolder" instead of "P".
    env.dir.makeProject(QStringLiteral("Other/InWorkingFolder"));
    const QString started = QDir::currentPath();
    QVERIFY(QDir::setCurrent(env.dir.path()));
    // The working folder belongs to the whole process, so it is put back even when a failed check
    // leaves the test early.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(started); });
    Form f;
    f.showActive();
    f.type(typed);
    if (answer >= 0) {
        env.messages.setNextAnswer(answer == 1);
    }
    QTest::keyClick(f.folder(), how == QLatin1String("tab") ? Qt::Key_Tab : Qt::Key_Return);
    // "New" becomes the program folder, a slash and "New"; a slash typed at the end stays, as in
    // "Other/".
    const QString full = env.programFolder() + QLatin1Char('/') + typed;
    // Holds after a No as well: the box then shows the full path although the folder was not
    // accepted.
    QCOMPARE(f.folder()->text(), full);
    QVERIFY(env.messages.messages.isEmpty());
    // This path is relative to the test folder, which is the working folder here, so nothing may
    // have been made there.
    QVERIFY(!env.dir.exists(QStringLiteral("New")));
    if (answer < 0) {
        QVERIFY(env.messages.questions.isEmpty());
    } else {
        QCOMPARE(env.messages.questions.size(), 1);
        QCOMPARE(env.messages.questions.constFirst().text, question(full));
    }
    if (answer == 0) {
        QCOMPARE(AppState::projectsFolder(), env.projectsFolder());
        QVERIFY(!settingsWritten(env));
        QVERIFY(!env.dir.exists(QStringLiteral("program/New")));
    } else {
        QCOMPARE(AppState::projectsFolder(), full);
        QCOMPARE(settings(env), full.toUtf8() + "\r\n");
        QVERIFY(QFileInfo(full).isDir());
    }
    QCOMPARE(f.entries(), entries);
}

// "%T" stands in for the test folder, whose path is known only once the test has its environment.
void TestMainWindowFolder::browse_data()
{
    QTest::addColumn<QString>("answer");      // %T the test folder
    QTest::addColumn<QStringList>("entries"); // {"*"}: not looked at
    QTest::newRow("a folder") << "%T/other" << QStringList{"P"};
    QTest::newRow("trailing separator kept") << "%T/other/" << QStringList{"P"};
    // What lies in the root differs between machines, so the list and any messages are not
    // compared in this row.
    QTest::newRow("the root") << "/" << QStringList{"*"};
    // A typed path that is missing raises a question; one that comes from the browser is taken as
    // it is and shows an empty list.
    QTest::newRow("a missing folder, no question") << "%T/missing" << QStringList{};
    QTest::newRow("cancelled") << "" << QStringList{"A"};
}

void TestMainWindowFolder::browse()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, entries);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"));
    env.dir.makeProject(QStringLiteral("other/P"));
    answer.replace(QLatin1String("%T"), env.dir.path());
    // The browser's answer for the click below; an empty one means that the user cancelled.
    env.folderBrowser.answer = answer;
    Form f;
    f.showActive();
    QTest::mouseClick(f.child<QToolButton>("browseButton"), Qt::LeftButton);
    // Each of these lists has a single entry, so the browser was opened once, over the main window
    // and at the current folder.
    QCOMPARE(env.folderBrowser.titles, QStringList{QStringLiteral("Выберите папку с проектами")});
    QCOMPARE(env.folderBrowser.parents, QList<QWidget*>{f.form});
    QCOMPARE(env.folderBrowser.startFolders, QStringList{env.projectsFolder()});
    if (answer.isEmpty()) {
        QCOMPARE(AppState::projectsFolder(), env.projectsFolder());
        QCOMPARE(f.folder()->text(), env.projectsFolder());
        QVERIFY(!settingsWritten(env));
    } else {
        QCOMPARE(AppState::projectsFolder(), answer);
        QCOMPARE(f.folder()->text(), answer);
        QCOMPARE(settings(env), answer.toUtf8() + "\r\n");
    }
    QVERIFY(env.messages.questions.isEmpty());
    QVERIFY(!env.dir.exists(QStringLiteral("missing")));
    if (entries != QStringList{QStringLiteral("*")}) {
        QCOMPARE(f.entries(), entries);
        QVERIFY(env.messages.messages.isEmpty());
    }
}

// Each browse opens at the projects folder in force at that moment.
void TestMainWindowFolder::browserOpensAtTheProjectsFolder()
{
    TestEnvironment env;
    env.dir.makeDir(QStringLiteral("typed"));
    env.dir.makeDir(QStringLiteral("browsed"));
    Form f;
    f.showActive();
    // With no answer set this browse is a cancel; it only records the folder it was opened at.
    QTest::mouseClick(f.child<QToolButton>("browseButton"), Qt::LeftButton);
    f.type(env.dir.path(QStringLiteral("typed")));
    QTest::keyClick(f.folder(), Qt::Key_Return);
    env.folderBrowser.answer = env.dir.path(QStringLiteral("browsed"));
    QTest::mouseClick(f.child<QToolButton>("browseButton"), Qt::LeftButton);
    // The last browse is cancelled again, so it shows the effect of the one before without
    // choosing anything new.
    env.folderBrowser.answer.clear();
    QTest::mouseClick(f.child<QToolButton>("browseButton"), Qt::LeftButton);
    QCOMPARE(env.folderBrowser.startFolders,
             (QStringList{env.projectsFolder(), env.dir.path(QStringLiteral("typed")),
                          env.dir.path(QStringLiteral("browsed"))}));
}

void TestMainWindowFolder::realBrowser_data()
{
    QTest::addColumn<QString>("choice"); // %T the test folder; empty: cancel
    QTest::newRow("a folder") << "%T/other";
    QTest::newRow("the root") << "/";
    QTest::newRow("cancelled") << "";
}

// The desktop's own chooser: folders only, the title, modal over the main
// window, and the path it returns taken as it is.
void TestMainWindowFolder::realBrowser()
{
    QFETCH(QString, choice);
    TestEnvironment env;
    env.dir.makeDir(QStringLiteral("other"));
    choice.replace(QLatin1String("%T"), env.dir.path());
    QtFolderBrowser desktopBrowser;
    Services services = Platform::services();
    services.folderBrowser = &desktopBrowser;
    // Held in an optional so that the old services can be put back by reset() before the test
    // ends. It comes before the window, which therefore starts with the real browser in place.
    std::optional<ScopedServices> real(std::in_place, services);
    Form f;
    f.showActive();
    QString title;
    QString openedAt;
    bool dirsOnly = false;
    bool directoryMode = false;
    QWidget* parent = nullptr;
    ModalDriver driver;
    driver.schedule<QFileDialog>(f.form, [&](QFileDialog* dialog) {
        // All properties are copied out here, because the dialog is closed by the time they can be
        // compared.
        title = dialog->windowTitle();
        openedAt = dialog->directory().absolutePath();
        dirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
        directoryMode = dialog->fileMode() == QFileDialog::Directory;
        parent = dialog->parentWidget();
        if (choice.isEmpty()) {
            dialog->reject();
        } else {
            dialog->setDirectory(choice);
            dialog->selectFile(choice);
            // QFileDialog makes accept() protected, while it is public in QDialog. As it is
            // virtual, the call through the base still runs the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();
        }
    });
    QTest::mouseClick(f.child<QToolButton>("browseButton"), Qt::LeftButton);
    // The selection's load may still be reading through the services: it
    // ends before they are put back.
    QVERIFY(WorkerPool::join(std::chrono::seconds(20)));
    real.reset();
    QCOMPARE(title, QStringLiteral("Выберите папку с проектами"));
    QCOMPARE(openedAt, env.projectsFolder());
    QVERIFY(dirsOnly);
    QVERIFY(directoryMode);
    QCOMPARE(parent, f.form);
    QCOMPARE(AppState::projectsFolder(), choice.isEmpty() ? env.projectsFolder() : choice);
    // A cancelled dialog leaves no settings file; either choice writes one.
    QCOMPARE(settingsWritten(env), !choice.isEmpty());
}

// A focus loss to another window (a box, a dialog, another program) or to a
// pop-up accepts nothing; one to another control of the window does.
void TestMainWindowFolder::focusLossReasons_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("accepts");
    QTest::newRow("another window active") << int(Qt::ActiveWindowFocusReason) << false;
    QTest::newRow("pop-up") << int(Qt::PopupFocusReason) << false;
    QTest::newRow("Tab") << int(Qt::TabFocusReason) << true;
    QTest::newRow("Shift+Tab") << int(Qt::BacktabFocusReason) << true;
    QTest::newRow("mouse") << int(Qt::MouseFocusReason) << true;
    QTest::newRow("shortcut") << int(Qt::ShortcutFocusReason) << true;
    QTest::newRow("other") << int(Qt::OtherFocusReason) << true;
}

// Sends the event straight to the box without showing the window, so the reason alone decides and
// no real window activity takes part.
void TestMainWindowFolder::focusLossReasons()
{
    QFETCH(int, reason);
    QFETCH(bool, accepts);
    TestEnvironment env;
    Form f;
    const QString typed = env.dir.path(QStringLiteral("missing"));
    // The path is missing, so accepting it shows as one question, and ignoring the event shows as
    // none.
    f.folder()->setText(typed);
    env.messages.setNextAnswer(false);
    QFocusEvent out(QEvent::FocusOut, Qt::FocusReason(reason));
    QApplication::sendEvent(f.folder(), &out);
    QCOMPARE(env.messages.questions.size(), accepts ? 1 : 0);
}

void TestMainWindowFolder::boxOverTheWindowDoesNotAskAgain_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No") << false;
    QTest::newRow("Yes, creation fails") << true;
}

// The real thing: while the question (and the failure message after it) is
// up, another window is active and the box has lost the focus to it.
void TestMainWindowFolder::boxOverTheWindowDoesNotAskAgain()
{
    QFETCH(bool, yes);
    TestEnvironment env;
    Form f;
    // Built after the form because it needs its window, and in force before the first key is
    // typed.
    WindowPoppingMessages messages(f.form);
    Services services = Platform::services();
    services.messages = &messages;
    std::optional<ScopedServices> popping(std::in_place, services);
    f.showActive();
    // The parent "gone" does not exist, so a Yes leads to a failed creation and with it to a
    // second box.
    const QString typed = env.dir.path(QStringLiteral("gone/new"));
    f.type(typed);
    messages.setNextAnswer(yes);
    QTest::keyClick(f.folder(), Qt::Key_Return);
    QVERIFY(WorkerPool::join(std::chrono::seconds(20)));
    popping.reset();
    QCOMPARE(messages.questions.size(), 1);
    QCOMPARE(messages.reentered, 0);
    // One loss for the question, and with Yes another for the failure message: 2 against 1.
    QCOMPARE(messages.focusTaken, yes ? 2 : 1);
    QCOMPARE(messages.messages.size(), yes ? 1 : 0);
    // After the last box has gone the focus is back where the user was typing.
    QCOMPARE(QApplication::focusWidget(), f.folder());
    QVERIFY(!settingsWritten(env));
}

QTEST_MAIN(TestMainWindowFolder)
#include "tst_mainwindow_folder.moc"
