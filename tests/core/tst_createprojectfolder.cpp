/*
 * Holds PlanProject::CreateProjectFolder() to the same expectations that tst_createproject.cpp
 * sets for ProjectRecord::createProject(). Here the method returns the bool itself, and its
 * messages have to be in the environment's list by the time it returns, with no reporting step in
 * between. Each test prepares folders under program/, makes one or two calls and then reads the
 * disk and the message list. A rule changed for one of the two classes has to be changed in both
 * test files, or the classes may drift apart.
 */
#include "TestEnvironment.h"
#include <core/AppState.h>
#include <core/PlanProject.h>

#include <QDir>
#include <QTest>

// No state is kept in the class: each slot, and each row of refusals(), starts from a fresh
// TestEnvironment.
class TestCreateProjectFolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void copiesTheTemplateFolder();
    void copiesOnlyTopLevelVisibleFiles();
    void copyStopsAtFirstFailingFile();
    void refusals_data();
    void refusals();
    void emptyOrMissingSourceGivesEmptyFolder();
};

namespace {
// Repeats the user's message word for word, so a changed character in the program's text fails
// refusals(). For the row "existing folder" the first line ends in the full path of
// program/Projects/Old.
QString folderMessage(const QString& path)
{
    return QStringLiteral("Не могу создать папку ") + path +
           QStringLiteral("\r\nНет доступа или имя проекта содержит недопустимые, \r\nс точки зрения "
                          "операционной системы, символы.");
}
} // namespace

void TestCreateProjectFolder::copiesTheTemplateFolder()
{
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "workbook");
    env.dir.writeFile(QStringLiteral("program/Config/readme.txt"), "text");
    PlanProject p;
    const QString target = env.projectsFolder() + QStringLiteral("/New");
    // With a null source the files come from program/Config; the target must not exist yet, but
    // its parent does.
    QVERIFY(p.CreateProjectFolder(target, QString()));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/New/orla.xls")), QByteArray("workbook"));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/New/readme.txt")), QByteArray("text"));
    QVERIFY(env.messages.messages.isEmpty());
}

void TestCreateProjectFolder::copiesOnlyTopLevelVisibleFiles()
{
    TestEnvironment env;
    // The path returned by makeProject() is passed on as the source, so this copy starts from
    // another project instead of the template.
    const QString source = env.dir.makeProject(QStringLiteral("program/Projects/Src"), QStringLiteral("c"));
    env.dir.writeFile(QStringLiteral("program/Projects/Src/orla.xls"), "wb");
    env.dir.writeFile(QStringLiteral("program/Projects/Src/descr.tmp"), "tmp");
    env.dir.writeFile(QStringLiteral("program/Projects/Src/.~lock.orla.xls#"), "lock");
    // Lies one level down: neither inner.txt nor the folder sub may turn up in the copy.
    env.dir.writeFile(QStringLiteral("program/Projects/Src/sub/inner.txt"), "inner");
    PlanProject p;
    // The result is the three names compared below: descr, descr.tmp and orla.xls. The leading dot
    // keeps the lock file out, whereas the ending .tmp excludes nothing.
    QVERIFY(p.CreateProjectFolder(env.projectsFolder() + QStringLiteral("/Dst"), source));
    QStringList copied = QDir(env.projectsFolder() + QStringLiteral("/Dst"))
                             .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    copied.sort();
    QCOMPARE(copied, (QStringList{"descr", "descr.tmp", "orla.xls"}));
}

void TestCreateProjectFolder::copyStopsAtFirstFailingFile()
{
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/a.txt"), "a");
    env.dir.writeFile(QStringLiteral("program/Config/b.txt"), "b");
    env.dir.writeFile(QStringLiteral("program/Config/c.txt"), "c");
    // Makes the copy of this one file fail while a.txt and c.txt stay copyable, so the failure
    // hits a set of files that could otherwise be copied.
    env.fileSystem.failOn(FaultyFileSystem::Op::CopyFile, QStringLiteral("Config/b.txt"));
    PlanProject p;
    const QString target = env.projectsFolder() + QStringLiteral("/New");
    // One file that cannot be copied fails the whole call; a partly filled project is not accepted
    // as a success.
    QVERIFY(!p.CreateProjectFolder(target, QString()));
    // The source named in the message is the template folder, although the caller passed a null
    // string, and the target is the final folder, not a temporary one.
    QCOMPARE(env.messages.messages, QStringList{QStringLiteral("Не могу скопировать b.txt из папки ") +
                                                env.configFolder() + QStringLiteral(" в папку ") + target});
    // All or nothing: neither the project nor its hidden work folder is left.
    QCOMPARE(QDir(env.projectsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// Four reasons why the folder cannot be made: its name is taken, its parent is absent, its parent
// is no folder, or the name is longer than the file system takes.
void TestCreateProjectFolder::refusals_data()
{
    QTest::addColumn<QString>("target"); // relative to the test folder
    QTest::newRow("existing folder") << "program/Projects/Old";
    QTest::newRow("missing parent") << "program/Projects/missing/New";
    QTest::newRow("parent is a file") << "program/Projects/file/New";
    QTest::newRow("name too long") << QStringLiteral("program/Projects/") + QString(300, QLatin1Char('n'));
}

void TestCreateProjectFolder::refusals()
{
    QFETCH(QString, target);
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "wb");
    // Creates the folder that the first row collides with; its descr file shows later whether the
    // collision changed anything.
    env.dir.makeProject(QStringLiteral("program/Projects/Old"), QStringLiteral("kept"));
    // A plain file where the third row needs a folder.
    env.dir.writeFile(QStringLiteral("program/Projects/file"), "plain");
    const QByteArray oldDescr = env.dir.readFile(QStringLiteral("program/Projects/Old/descr"));
    PlanProject p;
    QVERIFY(!p.CreateProjectFolder(env.dir.path(target), QString()));
    // One message per refusal, with the absolute path the call was given and not the relative one
    // from the row.
    QCOMPARE(env.messages.messages, QStringList{folderMessage(env.dir.path(target))});
    // Covers copies to any place, a temporary folder included, which looking at the target alone
    // would not show.
    QVERIFY(env.fileSystem.copiedTo.isEmpty());
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/missing")));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Old/descr")), oldDescr);
    // The template's workbook must not be merged into a project that already exists.
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/Old/orla.xls")));
}

void TestCreateProjectFolder::emptyOrMissingSourceGivesEmptyFolder()
{
    TestEnvironment env;
    PlanProject p;
    // The source folder is absent, yet the project is still made; a caller cannot tell this from a
    // successful copy by the result or the messages.
    QVERIFY(p.CreateProjectFolder(env.projectsFolder() + QStringLiteral("/A"),
                                  env.dir.path(QStringLiteral("nowhere"))));
    // Second call on the same object: the first one must leave nothing behind that hinders it.
    QVERIFY(p.CreateProjectFolder(env.projectsFolder() + QStringLiteral("/B"), QString()));
    // The project holds its description file alone.
    QCOMPARE(QDir(env.projectsFolder() + QStringLiteral("/A")).entryList(QDir::Files), QStringList{"descr"});
    QCOMPARE(QDir(env.projectsFolder() + QStringLiteral("/B")).entryList(QDir::Files), QStringList{"descr"});
    QVERIFY(env.messages.messages.isEmpty());
}

// Needs no display: messages are read from the environment's list, not from dialogs.
QTEST_GUILESS_MAIN(TestCreateProjectFolder)
#include "tst_createprojectfolder.moc"
