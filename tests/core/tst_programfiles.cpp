#include "TestEnvironment.h"
#include "UserFolders.h"
#include <core/AppState.h>
#include <core/ProgramFiles.h>

#include <QDir>
#include <QTest>

// Where the program keeps its files: everything in the program folder where
// its user may write there, the settings and the default projects folder in
// the user's own folders where not.
class TestProgramFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void settingsLocation_data();
    void settingsLocation();
    void userFoldersAreMadeWhenFirstNeeded_data();
    void userFoldersAreMadeWhenFirstNeeded();
};

void TestProgramFiles::settingsLocation_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("settings"); // %P the program folder, %C the config home, %H home
    QTest::addColumn<QString>("projects");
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
        env.fileSystem.failOn(FaultyFileSystem::Op::WritableFolder, env.programFolder());
    }
    AppState::resetToDefaults();
    const auto expand = [&](QString path) {
        return path.replace(QLatin1String("%P"), env.programFolder())
            .replace(QLatin1String("%C"), user.config())
            .replace(QLatin1String("%H"), user.home());
    };
    QCOMPARE(AppState::usesUserFolders(), !writable);
    QCOMPARE(ProgramFiles::projectsFolderSetting(), expand(settings) + QStringLiteral("/ProjectsFolder.cfg"));
    QCOMPARE(ProgramFiles::lastCreatorSetting(), expand(settings) + QStringLiteral("/LastCreator"));
    QCOMPARE(ProgramFiles::defaultProjectsFolder(), expand(projects));
    QCOMPARE(AppState::ProjectsFolder(), expand(projects));
    // What the program brings stays where it is installed, either way.
    QCOMPARE(AppState::ConfigFolder(), env.configFolder());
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
    QVERIFY(!QDir(projects).exists());
    AppState::makeUserFolder(ProgramFiles::userProjectsFolder());
    AppState::makeUserFolder(ProgramFiles::userSettingsFolder());
    QCOMPARE(QDir(projects).exists(), !writable);
    QCOMPARE(QDir(settings).exists(), !writable);
}

QTEST_GUILESS_MAIN(TestProgramFiles)
#include "tst_programfiles.moc"
