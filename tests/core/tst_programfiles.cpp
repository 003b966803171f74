/*
 * Stages folders in a temporary environment and compares the paths that AppState and ProgramFiles
 * then report with expected ones. The tests are table-driven: a _data function fills the rows, and
 * its namesake runs once for each row with a new TestEnvironment and UserFolders. The staging,
 * including any injected fault, comes before AppState::resetToDefaults(), and the paths are read
 * after it. Where expected paths depend on the run's folders, the rows hold placeholders that a
 * local lambda expands.
 */
#include "TestEnvironment.h"
#include "UserFolders.h"
#include <core/AppState.h>
#include <core/ProgramFiles.h>

#include <QDir>
#include <QTest>

// Where the program keeps its files: what it brings beside the executable in
// a program folder and under PREFIX/share and PREFIX/libexec in a system
// install; the settings and the default projects folder in a program folder
// its user may write, in the user's own folders otherwise.
class TestProgramFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest finds the table by this name plus _data, so a test renamed without its partner loses
    // its rows and its QFETCH lines have nothing to read.
    void settingsLocation_data();
    void settingsLocation();
    void userFoldersAreMadeWhenFirstNeeded_data();
    void userFoldersAreMadeWhenFirstNeeded();
    void layoutFromTheFilesAroundTheExecutable_data();
    void layoutFromTheFilesAroundTheExecutable();
};

void TestProgramFiles::settingsLocation_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("settings"); // %P the program folder, %C the config home, %H home
    QTest::addColumn<QString>("projects");
    // The folders exist only once the test body runs, after this table is filled, hence the
    // placeholders.
    QTest::newRow("writable program folder") << true << "%P"
                                             << "%P/Projects";
    QTest::newRow("read-only program folder") << false << "%C/ardenta"
                                              << "%H/Documents/Проекты Ardenta";
}

void TestProgramFiles::settingsLocation()
{
    QFETCH(bool, writable);
    QFETCH(QString, settings);
    QFETCH(QString, projects);
    TestEnvironment env;
    const UserFolders user;
    if (!writable) {
        // An injected fault makes the folder unwritable; permission bits would not do, as root
        // passes them.
        env.fileSystem.failOn(FaultyFileSystem::Op::WritableFolder, env.programFolder());
    }
    AppState::resetToDefaults();
    // Takes its argument by value because replace() edits in place and settings is expanded twice.
    // Each replacement also scans what the earlier ones inserted, so the real folder paths must
    // not contain a later placeholder.
    const auto expand = [&](QString path) {
        return path.replace(QLatin1String("%P"), env.programFolder())
            .replace(QLatin1String("%C"), user.config())
            .replace(QLatin1String("%H"), user.home());
    };
    QCOMPARE(AppState::usesUserFolders(), !writable);
    QCOMPARE(ProgramFiles::projectsFolderSetting(), expand(settings) + QStringLiteral("/ProjectsFolder.cfg"));
    QCOMPARE(ProgramFiles::lastCreatorSetting(), expand(settings) + QStringLiteral("/LastCreator"));
    QCOMPARE(ProgramFiles::defaultProjectsFolder(), expand(projects));
    // The test writes no ProjectsFolder.cfg, so the folder in use is expected to be the default
    // one.
    QCOMPARE(AppState::projectsFolder(), expand(projects));
    // What the program brings stays where it is installed, either way.
    QCOMPARE(AppState::templateFolder(), env.configFolder());
    QCOMPARE(ProgramFiles::helpFile(), env.programPath(QStringLiteral("orla.hlp")));
    QCOMPARE(ProgramFiles::helpViewer(), env.programPath(QStringLiteral("ardenta-help")));
}

void TestProgramFiles::userFoldersAreMadeWhenFirstNeeded_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("writable program folder: nothing made") << true;
    QTest::newRow("read-only program folder: made with its parents") << false;
}

void TestProgramFiles::userFoldersAreMadeWhenFirstNeeded()
{
    QFETCH(bool, writable);
    TestEnvironment env;
    const UserFolders user;
    if (!writable) {
        env.fileSystem.failOn(FaultyFileSystem::Op::WritableFolder, env.programFolder());
    }
    AppState::resetToDefaults();
    const QString projects = user.home() + QStringLiteral("/Documents/Проекты Ardenta");
    const QString settings = user.config() + QStringLiteral("/ardenta");
    // Shows that resetting the defaults made nothing; without this check, the folder found later
    // could not be credited to makeUserFolder().
    QVERIFY(!QDir(projects).exists());
    // Both calls run in both rows. Only the flag differs: it is false for a writable program
    // folder, and then nothing may appear on disk.
    ProgramFiles::makeUserFolder(ProgramFiles::userProjectsFolder(), AppState::usesUserFolders());
    ProgramFiles::makeUserFolder(ProgramFiles::userSettingsFolder(), AppState::usesUserFolders());
    QCOMPARE(QDir(projects).exists(), !writable);
    QCOMPARE(QDir(settings).exists(), !writable);
}

void TestProgramFiles::layoutFromTheFilesAroundTheExecutable_data()
{
    QTest::addColumn<bool>("configBeside");    // PREFIX/bin/Config
    QTest::addColumn<bool>("systemConfig");    // PREFIX/share/ardenta/Config
    QTest::addColumn<bool>("writable");        // PREFIX/bin, the executable's folder
    QTest::addColumn<bool>("system");          // the layout found
    QTest::addColumn<QString>("files");        // the template folder's parent and the help files'
    QTest::addColumn<QString>("viewerFolder"); // the help viewer's
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("projects");
    // %B the executable's folder PREFIX/bin, %P PREFIX, %C the config home, %H home
    const auto row = [](const char* name, bool configBeside, bool systemConfig, bool writable, bool system,
                        const char* files, const char* viewerFolder, const char* settings,
                        const char* projects) {
        // The values must follow the order of the addColumn calls. Four bools stand in a row, so
        // swapping two of them would go unnoticed by the type check.
        QTest::newRow(name) << configBeside << systemConfig << writable << system << QString::fromUtf8(files)
                            << QString::fromUtf8(viewerFolder) << QString::fromUtf8(settings)
                            << QString::fromUtf8(projects);
    };
    const char* userProjects = "%H/Documents/Проекты Ardenta";
    row("program folder", true, false, true, false, "%B", "%B", "%B", "%B/Projects");
    row("program folder inside a prefix: what is beside it wins", true, true, true, false, "%B", "%B", "%B",
        "%B/Projects");
    // Writability does not matter here: bin may be written, yet settings and projects still go to
    // the user's folders.
    row("system install the user may write, as ~/.local", false, true, true, true, "%P/share/ardenta",
        "%P/libexec/ardenta", "%C/ardenta", userProjects);
    row("system install, read-only as /usr", false, true, false, true, "%P/share/ardenta",
        "%P/libexec/ardenta", "%C/ardenta", userProjects);
    // With no Config in either place the program folder layout is the fallback, and the template
    // folder is still reported as %B/Config although it does not exist.
    row("neither: a program folder that lost Config/", false, false, true, false, "%B", "%B", "%B",
        "%B/Projects");
}

void TestProgramFiles::layoutFromTheFilesAroundTheExecutable()
{
    QFETCH(bool, configBeside);
    QFETCH(bool, systemConfig);
    QFETCH(bool, writable);
    QFETCH(bool, system);
    QFETCH(QString, files);
    QFETCH(QString, viewerFolder);
    QFETCH(QString, settings);
    QFETCH(QString, projects);
    TestEnvironment env;
    const UserFolders user;
    // Every row has the same prefix/bin, so only the Config folders made below tell the layouts
    // apart.
    const QString prefix = env.dir.makeDir(QStringLiteral("prefix"));
    const QString bin = env.dir.makeDir(QStringLiteral("prefix/bin"));
    if (configBeside) {
        env.dir.makeDir(QStringLiteral("prefix/bin/Config"));
    }
    if (systemConfig) {
        env.dir.makeDir(QStringLiteral("prefix/share/ardenta/Config"));
    }
    if (!writable) {
        env.fileSystem.failOn(FaultyFileSystem::Op::WritableFolder, bin);
    }
    // Replaces the environment's own program folder with bin, before the defaults are reset.
    AppState::setProgramFolder(bin);
    AppState::resetToDefaults();
    // Here %P is the prefix, not the program folder as in settingsLocation(): %P/share/ardenta
    // becomes prefix/share/ardenta.
    const auto expand = [&](QString path) {
        return path.replace(QLatin1String("%B"), bin)
            .replace(QLatin1String("%P"), prefix)
            .replace(QLatin1String("%C"), user.config())
            .replace(QLatin1String("%H"), user.home());
    };
    QCOMPARE(ProgramFiles::layout() == ProgramFiles::Layout::System, system);
    // AppState and ProgramFiles are asked separately, as the two must agree.
    QCOMPARE(AppState::templateFolder(), expand(files) + QStringLiteral("/Config"));
    QCOMPARE(ProgramFiles::templateFolder(), expand(files) + QStringLiteral("/Config"));
    QCOMPARE(ProgramFiles::helpFile(), expand(files) + QStringLiteral("/orla.hlp"));
    QCOMPARE(ProgramFiles::folderHelpFile(), expand(files) + QStringLiteral("/kesta.hlp"));
    QCOMPARE(ProgramFiles::helpViewer(), expand(viewerFolder) + QStringLiteral("/ardenta-help"));
    // For the writable system install this is true || false, so user folders are used; for the
    // folder that lost Config it is false || false, so they are not.
    QCOMPARE(AppState::usesUserFolders(), system || !writable);
    // In the program folder rows this is the same file as the installed setting below,
    // %B/ProjectsFolder.cfg; in the system rows the two differ, %C/ardenta against
    // %P/share/ardenta.
    QCOMPARE(ProgramFiles::projectsFolderSetting(), expand(settings) + QStringLiteral("/ProjectsFolder.cfg"));
    QCOMPARE(ProgramFiles::lastCreatorSetting(), expand(settings) + QStringLiteral("/LastCreator"));
    // An administrator's setting for every user lies with what the install brings.
    QCOMPARE(ProgramFiles::installedProjectsFolderSetting(),
             expand(files) + QStringLiteral("/ProjectsFolder.cfg"));
    QCOMPARE(AppState::projectsFolder(), expand(projects));
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestProgramFiles)
#include "tst_programfiles.moc"
