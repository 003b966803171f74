/*
 * Exercises project removal from the button press to the disk. The tests build projects on disk
 * through TestEnvironment, open a window over them, queue an answer to the coming question and
 * press the button, then compare questions, messages, files and list entries. The order matters:
 * the window lists the folder when it is built, so a project made afterwards, such as "Late",
 * appears only if the list is rebuilt. The answer has to be queued before the click, because the
 * click runs the whole removal before it returns. Errors come from the environment's file system,
 * which can be told to fail one operation.
 */
#include "MainWindowFixture.h"
#include "TestEnvironment.h"
#include <core/AppState.h>
#include <core/CurrentProject.h>
#include <core/ProjectRecord.h>
#include <core/ProjectStore.h>
#include <mainwindow/MainWindow.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QToolButton>

// Removing a project through the main window's "Удалить" button.
class TestMainWindowRemove : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void removal_data();
    void removal();
    void answerNoDeletesNothing();
    void fileThatCannotBeDeleted();
    void symbolicLinksGoAsLinks();
    void projectThatIsALinkGoesAsALink();
    void deleteEnabledExactlyWhileSelected();
    void afterRemovalFirstEntryIsSelected();
    void lockFileRefusesRemoval_data();
    void lockFileRefusesRemoval();
    void lockFileMadeWhileAskingRefusesRemoval_data();
    void lockFileMadeWhileAskingRefusesRemoval();
    void deleteOnlyForProjects_data();
    void deleteOnlyForProjects();
    void replacedProjectsFolderIsListedAnew();
};

namespace {

// The shared window fixture plus what removal needs: the button itself and a selection by project
// name.
struct Form : MainWindowFixture
{
    QToolButton* del() const { return child<QToolButton>("deleteButton"); }
    // Hides the fixture's select(int), so callers that want a row number have to name the base
    // class. A name that is not listed changes nothing and reports nothing, which is why tests
    // compare selected() after calling it when the right entry matters.
    void select(const QString& name) const
    {
        // indexOf gives -1 for an unknown name, which must not reach the fixture as a row.
        const qsizetype row = entries().indexOf(name);
        if (row >= 0) {
            // Name lookup stops at this struct's own select, so the base version has to be spelled
            // out.
            MainWindowFixture::select(int(row));
        }
    }
};

// The full text the window must ask: for "B" it ends in "проект B?", with no quotes around the
// name.
QString question(const QString& name)
{
    return QStringLiteral("Вы уверены, что хотите удалить проект ") + name + QStringLiteral("?");
}

} // namespace

// Each row describes Gamma before the press and what must be left of it. An empty message stands
// for success, and the remaining column is then not looked at.
void TestMainWindowRemove::removal_data()
{
    QTest::addColumn<QStringList>("files");     // in the project folder Gamma; a trailing "/" makes a folder
    QTest::addColumn<int>("fault");             // -1, or an operation that fails on Gamma
    QTest::addColumn<QString>("message");       // %P the project path
    QTest::addColumn<QStringList>("remaining"); // what is left in the project folder
    // Means two things below: nothing to compare in the rows that succeed, and a folder that still
    // exists but is empty in the last row.
    const QStringList none;
    QTest::newRow("only files") << QStringList{"descr", "orla.xls", "notes.txt"} << -1 << "" << none;
    // Dot files are skipped by a plain directory listing on Unix, and one left behind would keep
    // the folder from being removed. The lock file here belongs to notes.txt, so it is deleted
    // like any other file; only a lock on orla.xls refuses the removal, as lockFileRefusesRemoval
    // shows.
    QTest::newRow("hidden files too")
        << QStringList{"descr", "orla.xls", ".~lock.notes.txt#", ".hidden"} << -1 << "" << none;
    QTest::newRow("description file alone") << QStringList{"descr"} << -1 << "" << none;
    // Refused before any file goes: the project stays whole and usable.
    QTest::newRow("a sub-folder inside")
        << QStringList{"descr", "orla.xls", ".hidden", "archive/", "archive/old.xls"} << -1
        << "Не удается удалить папку %P" << QStringList{".hidden", "archive", "descr", "orla.xls"};
    // Being empty makes no difference: a real sub-folder refuses the removal, and descr must
    // survive it.
    QTest::newRow("an empty sub-folder inside")
        << QStringList{"descr", "sub/"} << -1 << "Не удается удалить папку %P" << QStringList{"descr", "sub"};
    // The failure comes at the last step. descr is already gone by then, so the project folder is
    // expected back at its own path with nothing in it.
    QTest::newRow("folder removal refused")
        << QStringList{"descr"} << int(FaultyFileSystem::Op::RemoveDirectory) << "Не удается удалить папку %P"
        << none;
}

// Runs one row against Gamma with Alpha beside it as the neighbour that must not change. Both
// outcomes ask the same single question; they differ in the message, the folder and whether the
// list is rebuilt.
void TestMainWindowRemove::removal()
{
    QFETCH(QStringList, files);
    QFETCH(int, fault);
    QFETCH(QString, message);
    QFETCH(QStringList, remaining);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Alpha"), QStringLiteral("alpha"));
    env.dir.makeDir(QStringLiteral("program/Projects/Gamma"));
    for (const QString& file : files) {
        // "archive/" becomes a folder and the later "archive/old.xls" a file in it, so a row has
        // to name a folder before its contents.
        if (file.endsWith(QLatin1Char('/'))) {
            env.dir.makeDir(QStringLiteral("program/Projects/Gamma/") + file);
        } else {
            env.dir.writeFile(QStringLiteral("program/Projects/Gamma/") + file, "x");
        }
    }
    const QString path = env.projectsFolder() + QStringLiteral("/Gamma");
    // The operation travels through the table as an int because -1 has to mean "no failure"; it is
    // cast back to the enum only when it is a real one.
    if (fault >= 0) {
        // The folder is removed under the hidden name it was moved to.
        env.fileSystem.failOn(FaultyFileSystem::Op(fault), QString());
    }
    Form f;
    f.select(QStringLiteral("Gamma"));
    // Alpha is the first entry, so without this check a selection that did not take effect would
    // aim the removal at the wrong project.
    QCOMPARE(f.selected(), QStringLiteral("Gamma"));
    // Made after the list was built: it shows up only when the list is rebuilt.
    env.dir.makeProject(QStringLiteral("program/Projects/Late"));
    // Whatever was said while the window opened and Gamma was selected must not count as a message
    // of the removal.
    env.messages.messages.clear();
    env.messages.setNextAnswer(true);
    QTest::mouseClick(f.del(), Qt::LeftButton);

    QCOMPARE(env.messages.questions.size(), 1);
    QCOMPARE(env.messages.questions.constFirst().caption, QStringLiteral("Ardenta"));
    QCOMPARE(env.messages.questions.constFirst().text, question(QStringLiteral("Gamma")));
    QVERIFY(env.messages.questions.constFirst().helpFile.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(env.messages.messages.isEmpty());
        QVERIFY(!QFileInfo::exists(path));
        // "Late" in the list proves that the folder was read again and Gamma not merely taken out
        // of the old list.
        QCOMPARE(f.entries(), (QStringList{"Alpha", "Late"}));
    } else {
        // QFETCH made a local copy, so replacing %P in place leaves the table row as it was. The
        // message must carry the visible path ending in /Gamma, not the hidden name used during
        // the removal.
        QCOMPARE(env.messages.messages, QStringList{message.replace(QLatin1String("%P"), path)});
        QVERIFY(QFileInfo(path).isDir());
        // entryList sorts by name and mixes files with folders, so the remaining column has to be
        // written in that order: .hidden, archive, descr, orla.xls. The Hidden and System flags
        // make sure that no leftover goes unnoticed.
        QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 remaining);
        // The list is not rebuilt.
        QCOMPARE(f.entries(), (QStringList{"Alpha", "Gamma"}));
    }
    // Neither the other project nor the projects folder is touched.
    QVERIFY(env.dir.exists(QStringLiteral("program/Projects/Alpha/descr")));
    // Removing a project must leave the program's projects folder setting alone.
    QCOMPARE(AppState::projectsFolder(), env.projectsFolder());
}

// The single project is selected when the window opens, so the button can be pressed without
// choosing an entry first.
void TestMainWindowRemove::answerNoDeletesNothing()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Проект 1"), QStringLiteral("creator"));
    env.dir.writeFile(QStringLiteral("program/Projects/Проект 1/orla.xls"), "x");
    Form f;
    // Made after the window, so its absence from the list below shows that a "no" does not cause a
    // rebuild either.
    env.dir.makeProject(QStringLiteral("program/Projects/Late"));
    env.messages.setNextAnswer(false);
    QTest::mouseClick(f.del(), Qt::LeftButton);
    QCOMPARE(env.messages.questions.size(), 1);
    QCOMPARE(env.messages.questions.constFirst().caption, QStringLiteral("Ardenta"));
    QCOMPARE(env.messages.questions.constFirst().text, question(QStringLiteral("Проект 1")));
    QVERIFY(env.dir.exists(QStringLiteral("program/Projects/Проект 1/descr")));
    QVERIFY(env.dir.exists(QStringLiteral("program/Projects/Проект 1/orla.xls")));
    // Stronger than finding both files in place: no removal was carried out at any point.
    QVERIFY(env.fileSystem.removedFiles.isEmpty());
    QCOMPARE(f.entries(), QStringList{"Проект 1"});
    QVERIFY(env.messages.messages.isEmpty());
    // The question took the answer queued above, so the outcome is that of a "no" and not of a
    // question nobody answered.
    QCOMPARE(env.messages.unansweredQuestions, 0);
}

// A failure in the middle of the files. The message names the folder and not the file that
// resisted.
void TestMainWindowRemove::fileThatCannotBeDeleted()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Alpha"));
    env.dir.writeFile(QStringLiteral("program/Projects/Alpha/orla.xls"), "x");
    env.dir.writeFile(QStringLiteral("program/Projects/Alpha/other.txt"), "x");
    // Tied to this one path, so that the other files of the project can still be deleted.
    env.fileSystem.failOn(FaultyFileSystem::Op::RemoveFile, QStringLiteral("/orla.xls"));
    Form f;
    env.dir.makeProject(QStringLiteral("program/Projects/Late"));
    env.messages.setNextAnswer(true);
    QTest::mouseClick(f.del(), Qt::LeftButton);
    const QString path = env.projectsFolder() + QStringLiteral("/Alpha");
    QCOMPARE(env.messages.messages, QStringList{QStringLiteral("Не удается удалить файлы в папке ") + path});
    QCOMPARE(env.messages.captions, QStringList{QStringLiteral("Ardenta")});
    // It stops there: the folder stays with the file that resisted, and the
    // list is not rebuilt.
    QVERIFY(QFileInfo(path).isDir());
    // other.txt is deliberately not checked: whether it is gone depends on the order in which the
    // files were taken.
    QVERIFY(env.dir.exists(QStringLiteral("program/Projects/Alpha/orla.xls")));
    QCOMPARE(f.entries(), QStringList{"Alpha"});
}

// Links inside a project are deleted as entries of their own and not followed. A link to a folder
// therefore does not refuse the removal, although a real sub-folder does.
void TestMainWindowRemove::symbolicLinksGoAsLinks()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Alpha"));
    // Targets outside the projects folder, with known contents, so that damage done through a link
    // would show.
    const QString outsideFile = env.dir.writeFile(QStringLiteral("outside/keep.txt"), "keep");
    const QString outsideFolder = env.dir.makeDir(QStringLiteral("outside/folder"));
    env.dir.writeFile(QStringLiteral("outside/folder/inner.txt"), "inner");
    QVERIFY(QFile::link(outsideFile, env.projectsFolder() + QStringLiteral("/Alpha/file-link")));
    QVERIFY(QFile::link(outsideFolder, env.projectsFolder() + QStringLiteral("/Alpha/folder-link")));
    // A link to nothing counts as absent for checks that follow links. Code that skipped it for
    // that reason would leave the folder non-empty and fail to remove it.
    QVERIFY(QFile::link(env.dir.path(QStringLiteral("nowhere")),
                        env.projectsFolder() + QStringLiteral("/Alpha/dangling")));
    Form f;
    env.messages.setNextAnswer(true);
    QTest::mouseClick(f.del(), Qt::LeftButton);
    QVERIFY(env.messages.messages.isEmpty());
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/Alpha")));
    QCOMPARE(env.dir.readFile(QStringLiteral("outside/keep.txt")), QByteArray("keep"));
    QCOMPARE(env.dir.readFile(QStringLiteral("outside/folder/inner.txt")), QByteArray("inner"));
    QCOMPARE(f.entries(), QStringList());
}

// Here the project entry itself is a link. The removal must delete that one entry and not work
// through the files behind it, as it would for a real folder.
void TestMainWindowRemove::projectThatIsALinkGoesAsALink()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Alpha"));
    const QString target = env.dir.makeProject(QStringLiteral("elsewhere/Shared"), QStringLiteral("shared"));
    // In name order, because it is compared directly with a sorted entryList at the end.
    const QStringList targetFiles{".hidden", ".~lock.notes.txt#", "descr", "notes.txt", "orla.xls"};
    for (const QString& name : targetFiles) {
        // makeProject has already written descr with its creator; writing it again would replace
        // the project description with plain text.
        if (name != QLatin1String("descr")) {
            env.dir.writeFile(QStringLiteral("elsewhere/Shared/") + name, "keep");
        }
    }
    const QString link = env.projectsFolder() + QStringLiteral("/Linked");
    QVERIFY(QFile::link(target, link));
    Form f;
    QCOMPARE(f.entries(), (QStringList{"Alpha", "Linked"}));
    selectRow(f.list(), f.entries().indexOf(QStringLiteral("Linked")));
    QCOMPARE(f.selected(), QStringLiteral("Linked"));
    env.messages.setNextAnswer(true);
    QTest::mouseClick(f.del(), Qt::LeftButton);

    QVERIFY(env.messages.messages.isEmpty());
    // exists() follows links and would also be false for a link whose target had vanished, so
    // isSymLink() is needed to prove that the link itself is gone.
    QVERIFY(!QFileInfo(link).isSymLink() && !QFileInfo::exists(link));
    // Only the link itself was removed; its target keeps every file.
    QCOMPARE(env.fileSystem.removedFiles, QStringList{link});
    // The names show that no file went; the next check shows that contents stayed as well.
    QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden | QDir::System), targetFiles);
    QCOMPARE(env.dir.readFile(QStringLiteral("elsewhere/Shared/orla.xls")), QByteArray("keep"));
    QCOMPARE(f.entries(), QStringList{"Alpha"});
}

// Follows the button through an empty list, a change of selection and the removal of the last
// project.
void TestMainWindowRemove::deleteEnabledExactlyWhileSelected()
{
    TestEnvironment env;
    {
        // This window lives only inside the block, so it is gone before the projects are made and
        // a second window lists them.
        Form f;
        QVERIFY(!f.del()->isEnabled());
    }
    env.dir.makeProject(QStringLiteral("program/Projects/A"));
    env.dir.makeProject(QStringLiteral("program/Projects/B"));
    Form f;
    QCOMPARE(f.row(), 0);
    QVERIFY(f.del()->isEnabled());
    // Moves to B, so the loop below removes B first and then A.
    f.MainWindowFixture::select(1);
    QVERIFY(f.del()->isEnabled());
    // Removing every project empties the list and turns the button off.
    for (int i = 0; i < 2; ++i) {
        // An answer is queued for each press. The second press works without a new selection
        // because a removal leaves the first remaining entry selected.
        env.messages.setNextAnswer(true);
        QTest::mouseClick(f.del(), Qt::LeftButton);
    }
    QCOMPARE(f.entries(), QStringList());
    QVERIFY(!f.del()->isEnabled());
    QCOMPARE(env.messages.questions.size(), 2);
    // A click on the disabled button asks nothing.
    QTest::mouseClick(f.del(), Qt::LeftButton);
    // Still two, one for each project removed.
    QCOMPARE(env.messages.questions.size(), 2);
    QVERIFY(env.messages.messages.isEmpty());
}

// B is the middle entry on purpose: keeping row 1 after the removal would land on C, so finding A
// proves that the selection goes back to the top.
void TestMainWindowRemove::afterRemovalFirstEntryIsSelected()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"), QStringLiteral("creator A"));
    env.dir.makeProject(QStringLiteral("program/Projects/B"), QStringLiteral("creator B"));
    env.dir.makeProject(QStringLiteral("program/Projects/C"), QStringLiteral("creator C"));
    Form f;
    f.select(QStringLiteral("B"));
    QCOMPARE(f.child<QLineEdit>("creatorBox")->text(), QStringLiteral("creator B"));
    env.messages.setNextAnswer(true);
    QTest::mouseClick(f.del(), Qt::LeftButton);
    // The details of a newly selected project are loaded apart from the selection, so the load has
    // to end before the creator field is read.
    f.settle();
    QCOMPARE(env.messages.questions.constFirst().text, question(QStringLiteral("B")));
    QCOMPARE(f.entries(), (QStringList{"A", "C"}));
    QCOMPARE(f.row(), 0);
    QCOMPARE(f.child<QLineEdit>("creatorBox")->text(), QStringLiteral("creator A"));
    // The selection, the details shown and the program-wide current project must all agree on A.
    QCOMPARE(CurrentProject::get()->name(), QStringLiteral("A"));
    QVERIFY(f.del()->isEnabled());
}

// Both names are built from the workbook's own: orla.xls gives .~lock.orla.xls# in one style and
// ~$orla.xls in the other.
void TestMainWindowRemove::lockFileRefusesRemoval_data()
{
    QTest::addColumn<QString>("lockFile");
    QTest::newRow("LibreOffice") << ".~lock.orla.xls#";
    QTest::newRow("Excel or WPS") << "~$orla.xls";
}

// A project whose workbook a spreadsheet has open is refused before the
// question: nothing is deleted, the list stays as it is.
void TestMainWindowRemove::lockFileRefusesRemoval()
{
    QFETCH(QString, lockFile);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Alpha"));
    env.dir.makeProject(QStringLiteral("program/Projects/Gamma"));
    env.dir.writeFile(QStringLiteral("program/Projects/Gamma/orla.xls"), "wb");
    env.dir.writeFile(QStringLiteral("program/Projects/Gamma/") + lockFile, "user,host");
    Form f;
    // No answer is queued before the press, since the refusal has to come before any question.
    f.select(QStringLiteral("Gamma"));
    QTest::mouseClick(f.del(), Qt::LeftButton);
    QCOMPARE(env.messages.messages,
             QStringList{QStringLiteral("Проект не может быть удален, т.к. открыт другим пользователем !")});
    QCOMPARE(env.messages.captions, QStringList{QStringLiteral("Ardenta")});
    QVERIFY(env.messages.questions.isEmpty());
    QVERIFY(env.fileSystem.removedFiles.isEmpty());
    // The lock file is checked too: a refused removal must not clear it away. QVERIFY2 names the
    // file that is missing.
    for (const QString& file : {QStringLiteral("descr"), QStringLiteral("orla.xls"), lockFile}) {
        QVERIFY2(env.dir.exists(QStringLiteral("program/Projects/Gamma/") + file), qPrintable(file));
    }
    QCOMPARE(f.entries(), (QStringList{"Alpha", "Gamma"}));
    // The refusal keeps the selection, so the second press below aims at Gamma without choosing it
    // again.
    QCOMPARE(f.selected(), QStringLiteral("Gamma"));

    // The stale lock file cleared, the same press asks and removes.
    QVERIFY(QFile::remove(env.projectsFolder() + QStringLiteral("/Gamma/") + lockFile));
    // The refusal is still recorded and would hide whether the second press says anything.
    env.messages.messages.clear();
    env.messages.setNextAnswer(true);
    QTest::mouseClick(f.del(), Qt::LeftButton);
    QCOMPARE(env.messages.questions.size(), 1);
    QVERIFY(env.messages.messages.isEmpty());
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/Gamma")));
    QCOMPARE(f.entries(), QStringList{"Alpha"});
}

void TestMainWindowRemove::lockFileMadeWhileAskingRefusesRemoval_data()
{
    // The same two lock names apply, so the rows are shared.
    lockFileRefusesRemoval_data();
}

// A colleague who opens the workbook while the question is on screen stops
// the removal after "Да": the project stays whole, under its name.
void TestMainWindowRemove::lockFileMadeWhileAskingRefusesRemoval()
{
    QFETCH(QString, lockFile);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Gamma"));
    env.dir.writeFile(QStringLiteral("program/Projects/Gamma/orla.xls"), "wb");
    Form f;
    f.select(QStringLiteral("Gamma"));
    // Runs while the question is open, after the check that precedes it has passed. Only a second
    // check made after the answer can notice this file.
    env.messages.whileAsking = [&] {
        env.dir.writeFile(QStringLiteral("program/Projects/Gamma/") + lockFile, "colleague,host");
    };
    env.messages.setNextAnswer(true);
    QTest::mouseClick(f.del(), Qt::LeftButton);
    QCOMPARE(env.messages.questions.size(), 1);
    QCOMPARE(env.messages.messages,
             QStringList{QStringLiteral("Проект не может быть удален, т.к. открыт другим пользователем !")});
    QVERIFY(env.fileSystem.removedFiles.isEmpty());
    // A removal moves the folder to a hidden name first. Listing hidden entries as well shows that
    // no such folder was left behind and that Gamma has its own name again.
    QCOMPARE(QDir(env.projectsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"Gamma"});
    const QStringList left = QDir(env.projectsFolder() + QStringLiteral("/Gamma"))
                                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Compared as sets because the two lock names sort to different places among the files.
    QCOMPARE(QSet<QString>(left.begin(), left.end()), (QSet<QString>{lockFile, "descr", "orla.xls"}));
}

// What counts is a regular file named descr in the folder. A folder of that name does not qualify,
// while a descr that cannot be opened does.
void TestMainWindowRemove::deleteOnlyForProjects_data()
{
    QTest::addColumn<QStringList>("files"); // in the selected folder
    QTest::addColumn<bool>("openFails");    // descr cannot be opened
    QTest::addColumn<bool>("enabled");
    QTest::newRow("empty folder") << QStringList{} << false << false;
    QTest::newRow("files without descr") << QStringList{"letter.doc", "orla.xls"} << false << false;
    QTest::newRow("descr a folder") << QStringList{"descr/"} << false << false;
    QTest::newRow("descr") << QStringList{"descr", "orla.xls"} << false << true;
    // Still one of the program's projects, if a damaged one.
    QTest::newRow("descr that cannot be read") << QStringList{"descr"} << true << true;
}

// "Удалить" is for the program's projects only: with the projects folder
// set to, say, the documents folder, one question must not empty any folder.
void TestMainWindowRemove::deleteOnlyForProjects()
{
    QFETCH(QStringList, files);
    QFETCH(bool, openFails);
    QFETCH(bool, enabled);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A project"));
    env.dir.makeDir(QStringLiteral("program/Projects/Folder"));
    for (const QString& file : files) {
        if (file.endsWith(QLatin1Char('/'))) {
            env.dir.makeDir(QStringLiteral("program/Projects/Folder/") + file);
        } else {
            env.dir.writeFile(QStringLiteral("program/Projects/Folder/") + file, "x");
        }
    }
    if (openFails) {
        // The path includes the folder, so the descr of "A project" can still be read.
        env.fileSystem.failOn(FaultyFileSystem::Op::Open, QStringLiteral("/Folder/descr"));
    }
    Form f;
    // "A project" sorts before "Folder" and is selected at the start, so the button is known to be
    // on before the selection moves.
    QVERIFY(f.del()->isEnabled());
    f.select(QStringLiteral("Folder"));
    QCOMPARE(f.selected(), QStringLiteral("Folder"));
    QCOMPARE(f.del()->isEnabled(), enabled);
    f.select(QStringLiteral("A project"));
    // Going back turns the button on again: its state follows the selection and does not stick.
    QVERIFY(f.del()->isEnabled());
}

// A share that went away leaves its mount point at the path: the folder
// there is not the one listed, and nothing in it or in the old one goes.
void TestMainWindowRemove::replacedProjectsFolderIsListedAnew()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Gamma"));
    Form f;
    f.select(QStringLiteral("Gamma"));
    QVERIFY(QDir().rename(env.projectsFolder(), env.dir.path(QStringLiteral("share-away"))));
    // The same name as the selected entry, so finding Gamma at the path is not enough to tell that
    // the folder was replaced.
    env.dir.makeProject(QStringLiteral("program/Projects/Gamma"), QStringLiteral("local"));
    env.dir.makeProject(QStringLiteral("program/Projects/Local"));
    // With a "yes" queued, the refusal cannot be the result of a declined question.
    env.messages.setNextAnswer(true);
    QTest::mouseClick(f.del(), Qt::LeftButton);
    // The text is taken from ProjectStore, so this test checks which message is shown and not its
    // wording.
    QCOMPARE(env.messages.messages, QStringList{ProjectStore::replacedMessage(env.projectsFolder())});
    QVERIFY(env.dir.exists(QStringLiteral("share-away/Gamma/descr")));
    QVERIFY(env.dir.exists(QStringLiteral("program/Projects/Gamma/descr")));
    // The list now shows what is at the path.
    QCOMPARE(f.entries(), (QStringList{"Gamma", "Local"}));
    // Listed anew, the folder there is the one a removal works on.
    env.messages.messages.clear();
    f.select(QStringLiteral("Local"));
    env.messages.setNextAnswer(true);
    QTest::mouseClick(f.del(), Qt::LeftButton);
    QVERIFY(env.messages.messages.isEmpty());
    // Local is gone this time, so the earlier refusal does not outlast the new listing.
    QCOMPARE(f.entries(), QStringList{"Gamma"});
}

// The class is declared in a .cpp file, so its moc output has to be included below for the
// Q_OBJECT parts to be defined.
QTEST_MAIN(TestMainWindowRemove)
#include "tst_mainwindow_remove.moc"
