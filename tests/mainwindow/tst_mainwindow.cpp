/*
 * Checks how the main window reads and writes ProjectsFolder.cfg, lists the folder it names and
 * shows the selected project. A test first makes a TestEnvironment with the folders and files it
 * needs and then a Form, because the window reads the setting and fills its list while it is
 * built. Loading a selection takes a worker, so settle() must come between a change of selection
 * and a look at the boxes. The window and the tests share AppState and CurrentProject, while env
 * collects the messages, help requests and opened documents to compare.
 */
#include "BoundedChild.h"
#include "CaptionFit.h"
#include "MainWindowFixture.h"
#include "TestEnvironment.h"
#include <core/AppState.h>
#include <core/CurrentProject.h>
#include <core/DescriptionFile.h>
#include <core/ProjectRecord.h>
#include <mainwindow/MainWindow.h>

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// The main window's list, selection and settings file, driven through its
// real widgets.
class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void settingsFile_data();
    void settingsFile();
    void settingsFileThatCannotBeOpened();
    void settingsPathTakenWhole_data();
    void settingsPathTakenWhole();
    void listsSubFoldersOnly();
    void selectionLoadsTheProject();
    void subFolderWithoutDescrKeepsPreviousFields();
    void missingProjectsFolderGivesEmptyList();
    void arrowKeysLoadEachEntry();
    void selectionCannotBeCleared_data();
    void selectionCannotBeCleared();
    void refreshSelectsRememberedNameIgnoringCase();
    void refreshFallsBackToFirstEntry();
    void refreshShowsOnlyWhereTheSelectionEnds_data();
    void refreshShowsOnlyWhereTheSelectionEnds();
    void refreshToEmptyFolderKeepsTheFields();
    void everyCaptionFits();
    void saveProjectsFolderWritesOneLine();
    void saveProjectsFolderFailures_data();
    void saveProjectsFolderFailures();
    void saveProjectsFolderNeverBlocksOrFollows_data();
    void saveProjectsFolderNeverBlocksOrFollows();
    void helpAsksForTopic15();
    void exitClosesTheWindow();
};

namespace {

// Open is on while an entry is selected, so its state tells whether the window has something to
// act on.
struct Form : MainWindowFixture
{
    bool openEnabled() const { return child<QToolButton>("openButton")->isEnabled(); }
};

} // namespace

void TestMainWindow::settingsFile_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("folder"); // %P the program folder, %T the test folder
    QTest::addColumn<QStringList>("messages");
    // The folder taken when the settings file is absent or holds nothing but blanks or line ends.
    const QString def = QStringLiteral("%P/Projects");
    QTest::newRow("absent") << false << QByteArray() << def << QStringList{};
    // The line end is not part of the path, and the name is read as UTF-8, the encoding in which
    // the test writes it.
    QTest::newRow("one line") << true << QByteArray("%T/Мои проекты\r\n") << "%T/Мои проекты"
                              << QStringList{};
    // The three blanks before the path and the two after it are cut; blanks inside a path stay, as
    // "Мои проекты" above shows.
    QTest::newRow("blanks around") << true << QByteArray("   %T/Other  \r\n") << "%T/Other" << QStringList{};
    // Kept, the tab makes the path a relative one.
    QTest::newRow("tab kept") << true << QByteArray("\t%T/Other\r\n") << "%P/\t%T/Other" << QStringList{};
    // The first line is the setting; what follows it is ignored without a message.
    QTest::newRow("several lines") << true << QByteArray("%T/First\r\n%T/Second\r\n") << "%T/First"
                                   << QStringList{};
    QTest::newRow("LF line end") << true << QByteArray("%T/Unix\n") << "%T/Unix" << QStringList{};
    QTest::newRow("no line end") << true << QByteArray("%T/Bare") << "%T/Bare" << QStringList{};
    QTest::newRow("CR only") << true << QByteArray("\r") << def << QStringList{};
    // Four blanks are cut to nothing, which means the default folder and no message. A file of
    // zero bytes, in the next row, gives the same folder but is reported as a read error.
    QTest::newRow("blanks only") << true << QByteArray("    \r\n") << def << QStringList{};
    QTest::newRow("empty file") << true << QByteArray() << def
                                << QStringList{QStringLiteral("Ошибка чтения файла: %P/ProjectsFolder.cfg")};
}

void TestMainWindow::settingsFile()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, content);
    QFETCH(QString, folder);
    QFETCH(QStringList, messages);
    TestEnvironment env;
    // The test folder differs from run to run, so the rows carry %T and the real path is put in
    // here, before the file is written.
    content.replace("%T", env.dir.path().toUtf8());
    if (present) {
        env.dir.writeFile(QStringLiteral("program/ProjectsFolder.cfg"), content);
    }
    Form f;
    // Takes its text by value, so the replacements work on a copy: "%P/\t%T/Other" becomes the
    // program folder, a slash, a tab and then the whole test path.
    const auto expand = [&](QString text) {
        return text.replace(QLatin1String("%P"), env.programFolder())
            .replace(QLatin1String("%T"), env.dir.path());
    };
    // The state and the box are both compared, as the window could show one folder and use
    // another.
    QCOMPARE(AppState::projectsFolder(), expand(folder));
    QCOMPARE(f.child<QLineEdit>("projectsFolderBox")->text(), expand(folder));
    QStringList expected;
    for (const QString& m : messages) {
        expected.append(expand(m));
    }
    // The whole list is compared, so the rows without a message also prove that nothing was
    // reported.
    QCOMPARE(env.messages.messages, expected);
    // Loading never creates the settings file.
    QCOMPARE(env.dir.exists(QStringLiteral("program/ProjectsFolder.cfg")), present);
}

void TestMainWindow::settingsFileThatCannotBeOpened()
{
    TestEnvironment env;
    // The file holds a usable path, so ending on the default folder shows that the failed open
    // decided, not the content.
    env.dir.writeFile(QStringLiteral("program/ProjectsFolder.cfg"), "/elsewhere\r\n");
    // Armed before the window is built, since the constructor is what opens the file.
    env.fileSystem.failOn(FaultyFileSystem::Op::Open, QStringLiteral("ProjectsFolder.cfg"));
    Form f;
    QCOMPARE(env.messages.messages, QStringList{QStringLiteral("Ошибка открытия файла: ") +
                                                env.programPath(QStringLiteral("ProjectsFolder.cfg"))});
    QCOMPARE(AppState::projectsFolder(), env.projectsFolder());
}

void TestMainWindow::settingsPathTakenWhole_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("folder"); // %P the program folder, %T the test folder, | a NUL
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("absolute") << QByteArray("%T/Real\r\n") << "%T/Real" << QStringList{"InTestFolder"};
    // QByteArrayLiteral takes its length from the literal and keeps the NUL; a QByteArray made
    // from a plain char pointer would end there. A path cut at the NUL would be %T/Real and list
    // InTestFolder, so the empty list shows that it was taken whole.
    QTest::newRow("NUL inside") << QByteArrayLiteral("%T/Real\0/Other\r\n") << "%T/Real|/Other"
                                << QStringList{};
    QTest::newRow("NUL at the end") << QByteArrayLiteral("%T/Real\0\r\n") << "%T/Real|" << QStringList{};
    // With a NUL in front the path no longer starts with a slash, so it counts as relative and is
    // put under the program folder.
    QTest::newRow("NUL first") << QByteArrayLiteral("\0%T/Real\r\n") << "%P/|%T/Real" << QStringList{};
    QTest::newRow("relative") << QByteArray("Real\r\n") << "%P/Real" << QStringList{"InProgramFolder"};
    // The path is joined as written and not tidied: the "./" is still there in the result.
    QTest::newRow("relative from here")
        << QByteArray("./Real\r\n") << "%P/./Real" << QStringList{"InProgramFolder"};
    // Blanks are cut before the path is joined, so "  Real " gives %P/Real and not a name with
    // blanks in it.
    QTest::newRow("relative within blanks")
        << QByteArray("  Real \r\n") << "%P/Real" << QStringList{"InProgramFolder"};
    QTest::newRow("relative, two levels")
        << QByteArray("Nested/Deeper\r\n") << "%P/Nested/Deeper" << QStringList{"Deepest"};
}

// The setting names exactly the folder written, wherever the program was
// started from: nothing cuts it, and a relative one lies under the program.
void TestMainWindow::settingsPathTakenWhole()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, folder);
    QFETCH(QStringList, entries);
    TestEnvironment env;
    // Two folders are called Real, each with a project of a different name, so the entries listed
    // tell which of them was opened.
    env.dir.makeProject(QStringLiteral("Real/InTestFolder"));
    env.dir.makeProject(QStringLiteral("program/Real/InProgramFolder"));
    env.dir.makeProject(QStringLiteral("program/Nested/Deeper/Deepest"));
    content.replace("%T", env.dir.path().toUtf8());
    env.dir.writeFile(QStringLiteral("program/ProjectsFolder.cfg"), content);
    // Started from the test folder, which has a Real of its own.
    const QString started = QDir::currentPath();
    QVERIFY(QDir::setCurrent(env.dir.path()));
    Form f;
    // Put back before the comparisons: a failed one returns from the function at once, and the
    // tests after it would then run from the wrong folder. The window has finished its listing by
    // now, as the fixture settles it.
    QVERIFY(QDir::setCurrent(started));
    // The expected text comes from a char pointer, which could not carry a NUL, so the rows write
    // | and it is turned into one here. "%P/|%T/Real" becomes the program folder, a slash, a NUL
    // and the test path with /Real.
    folder.replace(QLatin1String("%P"), env.programFolder())
        .replace(QLatin1String("%T"), env.dir.path())
        .replace(QLatin1Char('|'), QChar(u'\0'));
    QCOMPARE(AppState::projectsFolder(), folder);
    QCOMPARE(f.child<QLineEdit>("projectsFolderBox")->text(), folder);
    QCOMPARE(f.entries(), entries);
    QVERIFY(env.messages.messages.isEmpty());
    // Read only: the file is not rewritten.
    QCOMPARE(env.dir.readFile(QStringLiteral("program/ProjectsFolder.cfg")), content);
}

void TestMainWindow::listsSubFoldersOnly()
{
    TestEnvironment env;
    // The folders are made out of order and come back sorted. B and Ёж are bare folders and are
    // listed all the same: being a project is not asked until an entry is loaded. The hidden
    // folder and the plain file C are left out.
    env.dir.makeDir(QStringLiteral("program/Projects/B"));
    env.dir.makeProject(QStringLiteral("program/Projects/A"));
    env.dir.makeDir(QStringLiteral("program/Projects/Ёж"));
    env.dir.makeDir(QStringLiteral("program/Projects/.hidden"));
    env.dir.writeFile(QStringLiteral("program/Projects/C"));
    Form f;
    QCOMPARE(f.entries(), (QStringList{"A", "B", "Ёж"}));
    QCOMPARE(f.row(), 0);
    QVERIFY(f.openEnabled());
}

void TestMainWindow::selectionLoadsTheProject()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Альфа"), QStringLiteral("Иванов"),
                        QStringLiteral("ООО Заказчик"), QStringLiteral("Строка 1\r\nСтрока 2"));
    // No selection is made here: the window selects its first entry by itself, and the fixture
    // waits until that one's data are shown.
    Form f;
    QCOMPARE(f.caption(), QStringLiteral("Альфа"));
    QCOMPARE(f.creator(), QStringLiteral("Иванов"));
    QCOMPARE(f.initiator(), QStringLiteral("ООО Заказчик"));
    // The CR LF stored in the description is a single line feed in the box.
    QCOMPARE(f.description(), QStringLiteral("Строка 1\nСтрока 2"));
    QCOMPARE(CurrentProject::get()->folder(), env.projectsFolder() + QStringLiteral("/Альфа"));
    QVERIFY(env.messages.messages.isEmpty());
}

void TestMainWindow::subFolderWithoutDescrKeepsPreviousFields()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"), QStringLiteral("creator A"),
                        QStringLiteral("init A"), QStringLiteral("desc A"));
    env.dir.makeDir(QStringLiteral("program/Projects/B"));
    Form f;
    // Row 1 is B, a bare folder. The caption follows the selection at once with the load's
    // failure, while the boxes keep what project A put in them at the start.
    f.select(1);
    QCOMPARE(
        env.messages.messages,
        QStringList{env.projectsFolder() + QStringLiteral("/B\r не является проектом программы Ardenta !")});
    QCOMPARE(f.caption(), QStringLiteral("B"));
    QCOMPARE(f.creator(), QStringLiteral("creator A"));
    QCOMPARE(f.initiator(), QStringLiteral("init A"));
    QCOMPARE(f.description(), QStringLiteral("desc A"));
    // Open depends on there being a selection, not on whether its load succeeded.
    QVERIFY(f.openEnabled());
}

void TestMainWindow::missingProjectsFolderGivesEmptyList()
{
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/ProjectsFolder.cfg"),
                      env.dir.path(QStringLiteral("gone")).toUtf8() + "\r\n");
    Form f;
    // A folder that is not there is treated as one without projects: no message, Open and Delete
    // off, and the frame keeps its general caption.
    QCOMPARE(f.count(), 0);
    QVERIFY(!f.openEnabled());
    QVERIFY(!f.child<QToolButton>("deleteButton")->isEnabled());
    QVERIFY(env.messages.messages.isEmpty());
    QCOMPARE(f.caption(), QStringLiteral("Текущий проект"));
}

void TestMainWindow::arrowKeysLoadEachEntry()
{
    TestEnvironment env;
    for (const char* name : {"P1", "P2", "P3"}) {
        env.dir.makeProject(QStringLiteral("program/Projects/") + QLatin1String(name),
                            QStringLiteral("creator ") + QLatin1String(name));
    }
    Form f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form));
    f.list()->setFocus();
    // The window starts on P1, so Down, Down, Up goes through P2 and P3 back to P2. Each step is
    // settled before the boxes are read; until the load ends they still show the entry before.
    QTest::keyClick(f.list(), Qt::Key_Down);
    f.settle();
    QCOMPARE(f.caption(), QStringLiteral("P2"));
    QCOMPARE(f.creator(), QStringLiteral("creator P2"));
    QTest::keyClick(f.list(), Qt::Key_Down);
    f.settle();
    QCOMPARE(f.creator(), QStringLiteral("creator P3"));
    QTest::keyClick(f.list(), Qt::Key_Up);
    f.settle();
    QCOMPARE(f.caption(), QStringLiteral("P2"));
    // The shared record must have followed the list too, as other parts of the program take the
    // project from it.
    QCOMPARE(CurrentProject::get()->name(), QStringLiteral("P2"));
}

void TestMainWindow::selectionCannotBeCleared_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("Ctrl+click on the selected entry") << "ctrl-click";
    QTest::newRow("Ctrl+Space on the selected entry") << "ctrl-space";
    QTest::newRow("click below the entries") << "click-below";
    QTest::newRow("Ctrl+click below the entries") << "ctrl-click-below";
    QTest::newRow("Ctrl+double-click on the selected entry") << "ctrl-double-click";
}

// Open and Delete act on the selected entry, so it must stay highlighted
// whatever the user does to the list.
void TestMainWindow::selectionCannotBeCleared()
{
    QFETCH(QString, gesture);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"), QStringLiteral("a"));
    env.dir.makeProject(QStringLiteral("program/Projects/B"), QStringLiteral("b"));
    Form f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form));
    // Row 1 and not row 0, so that a list which falls back to its first entry cannot pass for one
    // that kept its selection.
    f.select(1);
    QAbstractItemView* list = f.list();
    list->setFocus();
    // The helper makes the gestures it knows; when it returns false, the double click is made
    // here.
    if (!tryToClearSelection(list, 1, gesture)) {
        // Ctrl+double-click: the second click of a pair must not take it either.
        const QPoint onEntry = rowRect(list, 1).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, onEntry);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, onEntry);
        // The double click may itself have opened the document, so the record is emptied to leave
        // just what the Open button adds below.
        env.documentOpener.opened.clear();
    }
    // Qt keeps the current row and the selected rows apart: a Ctrl+click can take the highlight
    // away and leave the row current. Both are checked, and that exactly one row is selected.
    QCOMPARE(f.row(), 1);
    QVERIFY(list->selectionModel()->isRowSelected(1, QModelIndex()));
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(f.caption(), QStringLiteral("B"));
    QVERIFY(f.openEnabled());
    QVERIFY(f.child<QToolButton>("deleteButton")->isEnabled());
    // The commands still name the highlighted entry.
    QTest::mouseClick(f.child<QToolButton>("openButton"), Qt::LeftButton);
    QCOMPARE(env.documentOpener.opened, QStringList{env.projectsFolder() + QStringLiteral("/B/orla.xls")});
    // Another entry can still be chosen.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowRect(list, 0).center());
    // The new selection loads on the worker like any other, so the caption is read after it ends.
    f.settle();
    QCOMPARE(f.row(), 0);
    QVERIFY(list->selectionModel()->isRowSelected(0, QModelIndex()));
    QCOMPARE(f.caption(), QStringLiteral("A"));
    QVERIFY(env.messages.messages.isEmpty());
}

void TestMainWindow::refreshSelectsRememberedNameIgnoringCase()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Альфа"));
    env.dir.makeProject(QStringLiteral("program/Projects/Бета"), QStringLiteral("beta creator"));
    Form f;
    // The window stands on Альфа, row 0. БЕТА differs from the folder's name in case alone; a
    // comparison that minds the case would find no entry, and the refresh would end on Альфа
    // again.
    CurrentProject::get()->setName(QStringLiteral("БЕТА"));
    f.form->refreshProjectList();
    f.settle();
    QCOMPARE(f.selected(), QStringLiteral("Бета"));
    QCOMPARE(f.creator(), QStringLiteral("beta creator"));
    // Emptying the list on the way ran no load of its own.
    QVERIFY(env.messages.messages.isEmpty());
}

void TestMainWindow::refreshFallsBackToFirstEntry()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"), QStringLiteral("a"));
    env.dir.makeProject(QStringLiteral("program/Projects/B"));
    Form f;
    f.select(1);
    // Removed behind the window's back: the list still has B as its selected entry, and it is the
    // refresh that finds the name gone and takes the first entry instead.
    QDir(env.projectsFolder() + QStringLiteral("/B")).removeRecursively();
    f.form->refreshProjectList();
    f.settle();
    QCOMPARE(f.entries(), QStringList{"A"});
    QCOMPARE(f.caption(), QStringLiteral("A"));
    QCOMPARE(f.creator(), QStringLiteral("a"));
}

void TestMainWindow::refreshShowsOnlyWhereTheSelectionEnds_data()
{
    QTest::addColumn<bool>("firstIsProject");
    // A first entry that is a project would leave its data in the boxes if it were loaded on the
    // way; one that is not would leave a message. Each row catches one of these.
    QTest::newRow("first entry a project") << true;
    QTest::newRow("first entry no project") << false;
}

// The refresh selects the remembered project directly: the first entry is
// not loaded on the way, so its failure says nothing, and the boxes are given
// the remembered project's data only.
void TestMainWindow::refreshShowsOnlyWhereTheSelectionEnds()
{
    QFETCH(bool, firstIsProject);
    TestEnvironment env;
    const QString first = QStringLiteral("program/Projects/А первый");
    if (firstIsProject) {
        env.dir.makeProject(first, QStringLiteral("а"), QStringLiteral("аа"), QStringLiteral("ааа"));
    } else {
        env.dir.makeDir(first);
    }
    env.dir.makeProject(QStringLiteral("program/Projects/Б"), QStringLiteral("б"), QStringLiteral("бб"),
                        QStringLiteral("ббб"));
    env.dir.makeProject(QStringLiteral("program/Projects/В"), QStringLiteral("в"), QStringLiteral("вв"),
                        QStringLiteral("ввв"));
    Form f;
    // The entries sort as А первый, Б, В, so row 2 is the last, and a refresh that goes through
    // the first entry has to pass somewhere else.
    f.select(2);
    // When the first entry is no project, the window already reported it while it was built; that
    // message is not the refresh's.
    env.messages.messages.clear();
    // The spies start after the selection has settled, so they count nothing but what the
    // refreshes do.
    QSignalSpy creator(f.child<QLineEdit>("creatorBox"), &QLineEdit::textChanged);
    QSignalSpy description(f.child<QPlainTextEdit>("descriptionBox"), &QPlainTextEdit::textChanged);
    f.form->refreshProjectList();
    f.settle();
    QCOMPARE(env.messages.messages, QStringList());
    QCOMPARE(f.selected(), QStringLiteral("В"));
    QCOMPARE((QStringList{f.caption(), f.creator(), f.initiator(), f.description()}),
             (QStringList{"В", "в", "вв", "ввв"}));
    // The final texts alone would not show a detour: a box emptied, or filled with another
    // project's text and then filled again, ends the same but signals on the way.
    QCOMPARE(creator.count(), 0);
    QCOMPARE(description.count(), 0);

    // Where it ends on another project, that one is shown, once.
    CurrentProject::get()->setName(QStringLiteral("Б"));
    f.form->refreshProjectList();
    f.settle();
    QCOMPARE((QStringList{f.caption(), f.creator(), f.initiator(), f.description()}),
             (QStringList{"Б", "б", "бб", "ббб"}));
    // The counts go on from 0, so 1 is the single change from в to б. A detour through the first
    // project would make it 2, в to а to б.
    QCOMPARE(creator.count(), 1);
    QCOMPARE(description.count(), 1);
}

void TestMainWindow::refreshToEmptyFolderKeepsTheFields()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"), QStringLiteral("a"), QStringLiteral("b"),
                        QStringLiteral("c"));
    Form f;
    // This changes the shared state and nothing on screen; the refresh then reads it, lists the
    // new folder and updates the folder box.
    AppState::setProjectsFolder(env.dir.makeDir(QStringLiteral("empty")));
    f.form->refreshProjectList();
    f.settle();
    QCOMPARE(f.count(), 0);
    // The boxes still show project A, but no entry is selected, so there is nothing for Open to
    // act on.
    QVERIFY(!f.openEnabled());
    // Emptying the list is no selection: what was shown stays.
    QCOMPARE(f.caption(), QStringLiteral("A"));
    QCOMPARE((QStringList{f.creator(), f.initiator(), f.description()}), (QStringList{"a", "b", "c"}));
    QCOMPARE(f.child<QLineEdit>("projectsFolderBox")->text(), env.dir.path(QStringLiteral("empty")));
}

void TestMainWindow::everyCaptionFits()
{
    TestEnvironment env;
    Form f;
    // Shown first, because the layouts give the widgets their real sizes when the window appears,
    // and the captions are measured against those.
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form));
    QCOMPARE(CaptionFit::overflowing(f.form), QStringList());
}

void TestMainWindow::saveProjectsFolderWritesOneLine()
{
    TestEnvironment env;
    Form f;
    // The folder is written as it stands, with its trailing slash, in UTF-8 and ended by CR LF. No
    // settings file exists before, so saving also creates it.
    AppState::setProjectsFolder(QStringLiteral("/data/Проекты/"));
    f.form->saveProjectsFolderSetting();
    QCOMPARE(env.dir.readFile(QStringLiteral("program/ProjectsFolder.cfg")),
             QByteArray("/data/Проекты/\r\n"));
}

void TestMainWindow::saveProjectsFolderFailures_data()
{
    QTest::addColumn<int>("op");
    // The suffix picks the file whose operation fails. Saving writes ProjectsFolder.cfg.tmp and
    // then puts it in place of ProjectsFolder.cfg, so the first three rows fail on the temporary
    // and the last on the real name.
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("message");
    QTest::newRow("cannot open") << int(FaultyFileSystem::Op::OpenWrite) << "ProjectsFolder.cfg.tmp"
                                 << "Ошибка открытия файла: ";
    QTest::newRow("cannot write") << int(FaultyFileSystem::Op::Write) << "ProjectsFolder.cfg.tmp"
                                  << "Ошибка записи в файл: ";
    QTest::newRow("cannot flush") << int(FaultyFileSystem::Op::Sync) << "ProjectsFolder.cfg.tmp"
                                  << "Ошибка записи в файл: ";
    QTest::newRow("cannot be put in place") << int(FaultyFileSystem::Op::ReplaceFile) << "ProjectsFolder.cfg"
                                            << "Ошибка записи в файл: ";
}

// The file is replaced whole: whatever fails, the folder chosen before is
// still there for the next start, and no temporary is left behind.
void TestMainWindow::saveProjectsFolderFailures()
{
    QFETCH(int, op);
    QFETCH(QString, suffix);
    QFETCH(QString, message);
    TestEnvironment env;
    // The earlier setting has to be on disk before the window is built, and it is what must
    // survive the failed save.
    env.dir.writeFile(QStringLiteral("program/ProjectsFolder.cfg"), "/old\r\n");
    Form f;
    env.messages.messages.clear();
    // Armed after the window is built, so that the fault meets the save and not the reading of the
    // settings file.
    env.fileSystem.failOn(FaultyFileSystem::Op(op), suffix);
    AppState::setProjectsFolder(QStringLiteral("/new"));
    f.form->saveProjectsFolderSetting();
    // The message names the settings file even where it was the temporary that failed.
    QCOMPARE(env.messages.messages,
             QStringList{message + env.programPath(QStringLiteral("ProjectsFolder.cfg"))});
    // The running program keeps the new folder although it could not be stored; the file keeps
    // /old, which the next start will read.
    QCOMPARE(AppState::projectsFolder(), QStringLiteral("/new"));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/ProjectsFolder.cfg")), QByteArray("/old\r\n"));
    QVERIFY(!env.dir.exists(QStringLiteral("program/ProjectsFolder.cfg.tmp")));
}

void TestMainWindow::saveProjectsFolderNeverBlocksOrFollows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    // Two names and three kinds give six rows, such as "fifo at ProjectsFolder.cfg". Both names
    // matter, since a save opens the temporary and replaces the real file.
    for (const char* name : {"ProjectsFolder.cfg", "ProjectsFolder.cfg.tmp"}) {
        for (const char* kind : {"fifo", "dangling", "folder"}) {
            QTest::addRow("%s at %s", kind, name) << name << kind;
        }
    }
}

// Run in a child that an alarm ends, so an open that blocks on the FIFO
// fails the test instead of hanging it.
void TestMainWindow::saveProjectsFolderNeverBlocksOrFollows()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    TestEnvironment env;
    Form f;
    env.messages.messages.clear();
    // Put there after the window is built, so that the load at the start does not meet it.
    env.dir.makeSpecial(QStringLiteral("program/") + name, kind);
    const QStringList expected{QStringLiteral("Ошибка открытия файла: ") +
                               env.programPath(QStringLiteral("ProjectsFolder.cfg"))};
    // The messages are compared inside the child and the outcome returned as 0 or 1, because what
    // the child adds to env is not seen out here.
    const int result = runInBoundedChild([&] {
        AppState::setProjectsFolder(QStringLiteral("/new"));
        f.form->saveProjectsFolderSetting();
        return env.messages.messages == expected ? 0 : 1;
    });
    QCOMPARE(result, 0);
    // Writing through the dangling link would have created the file it points to.
    QVERIFY(!env.dir.exists(QStringLiteral("program/") + name + QStringLiteral(".target")));
    // A FIFO must still be one afterwards, so the save did not put a plain file over it; for the
    // other two kinds both sides are false.
    QCOMPARE(env.dir.isFifo(QStringLiteral("program/") + name), kind == QLatin1String("fifo"));
}

void TestMainWindow::helpAsksForTopic15()
{
    TestEnvironment env;
    Form f;
    QTest::mouseClick(f.child<QToolButton>("helpButton"), Qt::LeftButton);
    // Comparing the whole list also proves that one click makes a single request.
    QCOMPARE(env.help.requests,
             (QList<QPair<QString, int>>{{env.programPath(QStringLiteral("orla.hlp")), 15}}));
}

void TestMainWindow::exitClosesTheWindow()
{
    TestEnvironment env;
    Form f;
    f.form->show();
    // The button hides the window but does not destroy it, so it can be shown and closed a second
    // time. Either way of closing must send the signal exactly once, which makes the count 1 and
    // then 2.
    QSignalSpy closed(f.form, &MainWindow::closed);
    QTest::mouseClick(f.child<QToolButton>("exitButton"), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!f.form->isVisible());
    f.form->show();
    f.form->close(); // the close box
    QCOMPARE(closed.count(), 2);
}

// Supplies main() with the QApplication that widgets need. The .moc include after it is required
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
