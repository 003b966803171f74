#include "TestEnvironment.h"
#include <core/AppState.h>
#include <core/ProjectStore.h>
#include <core/StateSnapshot.h>

#include <QFile>
#include <QTest>

class TestStateSnapshot : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void projectExists_data();
    void projectExists();
    void projectExistsInMissingFolderIsFalse();
    void creationTakesTheListedFolder();
    void anotherFolderIsNotAnsweredByTheOldListing_data();
    void anotherFolderIsNotAnsweredByTheOldListing();
    void defaultsLieInTheProgramFolder();
};

void TestStateSnapshot::projectExists_data()
{
    QTest::addColumn<QString>("name");
    // Answered by the listing the window holds, as a step is handed it, or
    // by the folder itself.
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("exists");
    const QList<std::pair<const char*, bool>> cases{
        {"Альфа", true},    {"аЛЬФА", true},  {"beta", true},  {"Файл", false},   {".hidden", false},
        {"Альфа ", false},  {".", true},      {"..", true},    {"Гамма", false},  {"Ссылка", true},
        {"На файл", false}, {"Обрыв", false}, {"Альф", false}, {"Альфаа", false},
    };
    for (const auto& [name, exists] : cases) {
        for (const bool listed : {false, true}) {
            QTest::addRow("%s, %s", name, listed ? "listed" : "read")
                << QString::fromUtf8(name) << listed << exists;
        }
    }
}

// The existence test gives the same answer whether the folder is read or the
// listing the window took since the folder's last change answers; the
// snapshot of that listing carries all it needs to be taken as current.
void TestStateSnapshot::projectExists()
{
    QFETCH(QString, name);
    QFETCH(bool, listed);
    QFETCH(bool, exists);
    TestEnvironment env;
    env.dir.makeDir(QStringLiteral("program/Projects/Альфа"));
    env.dir.makeDir(QStringLiteral("program/Projects/Beta"));
    env.dir.makeDir(QStringLiteral("program/Projects/.hidden"));
    env.dir.writeFile(QStringLiteral("program/Projects/Файл"));
    QFile::link(env.dir.path(QStringLiteral("program/Projects/Beta")),
                env.dir.path(QStringLiteral("program/Projects/Ссылка")));
    QFile::link(env.dir.path(QStringLiteral("program/Projects/Файл")),
                env.dir.path(QStringLiteral("program/Projects/На файл")));
    QFile::link(env.dir.path(QStringLiteral("program/gone")),
                env.dir.path(QStringLiteral("program/Projects/Обрыв")));
    ProjectStore::Listing listing;
    listing.folder = AppState::projectsFolder();
    if (listed) {
        const ProjectStore::Listing taken = ProjectStore::list(AppState::projectsFolder());
        AppState::setListedNames(taken.names, taken.stamp);
        AppState::setListedProjectsFolder(taken.held);
        listing = StateSnapshot::listedProjects();
        QCOMPARE(listing.folder, AppState::projectsFolder());
        QCOMPARE(listing.names, taken.names);
        QVERIFY(ProjectStore::isCurrent(listing, AppState::projectsFolder()));
    }
    QCOMPARE(ProjectStore::containsProject(listing, name), exists);
}

void TestStateSnapshot::projectExistsInMissingFolderIsFalse()
{
    TestEnvironment env;
    AppState::setProjectsFolder(env.dir.path(QStringLiteral("nowhere")));
    ProjectStore::Listing listing;
    listing.folder = AppState::projectsFolder();
    QVERIFY(!ProjectStore::containsProject(listing, QStringLiteral(".")));
    QVERIFY(env.messages.messages.isEmpty());
}

void TestStateSnapshot::defaultsLieInTheProgramFolder()
{
    TestEnvironment env;
    AppState::resetToDefaults();
    QCOMPARE(AppState::templateFolder(), env.programPath(QStringLiteral("Config")));
    QCOMPARE(AppState::projectsFolder(), env.programPath(QStringLiteral("Projects")));
    QCOMPARE(AppState::versionText(), QStringLiteral("Версия 1.0.0"));
}

// A creation is handed the template folder and the listed folder with its
// stamp as they were when it was asked for, whatever the state becomes while
// its step runs.
void TestStateSnapshot::creationTakesTheListedFolder()
{
    TestEnvironment env;
    const ProjectStore::Listing taken = ProjectStore::list(AppState::projectsFolder());
    QVERIFY(taken.held);
    AppState::setListedNames(taken.names, taken.stamp);
    AppState::setListedProjectsFolder(taken.held);
    const QString target = env.projectsFolder() + QStringLiteral("/Новый");
    const QString source = env.projectsFolder() + QStringLiteral("/Альфа");
    const ProjectRecord::Creation creation = StateSnapshot::creationAt(target, source);
    AppState::setTemplateFolder(env.dir.path(QStringLiteral("elsewhere")));
    AppState::setListedNames({}, -1);
    AppState::setListedProjectsFolder(nullptr);
    QCOMPARE(creation.projectPath, target);
    QCOMPARE(creation.sourceFolder, source);
    QCOMPARE(creation.templateFolder, env.configFolder());
    QCOMPARE(creation.listedFolder, taken.held);
    QCOMPARE(creation.listedStamp, taken.stamp);
    QCOMPARE(creation.progress, nullptr);
}

void TestStateSnapshot::anotherFolderIsNotAnsweredByTheOldListing_data()
{
    QTest::addColumn<bool>("changed");
    QTest::newRow("another folder chosen") << true;
    QTest::newRow("the same folder again") << false;
}

// The listing the window took is of the folder it was taken from: once
// another projects folder is chosen, neither its names nor its held folder
// may answer for the new one, or a name free there would be refused and a
// new project made in the old folder.
void TestStateSnapshot::anotherFolderIsNotAnsweredByTheOldListing()
{
    QFETCH(bool, changed);
    TestEnvironment env;
    env.dir.makeDir(QStringLiteral("program/Projects/Альфа"));
    const QString other = env.dir.makeDir(QStringLiteral("other"));
    const ProjectStore::Listing taken = ProjectStore::list(AppState::projectsFolder());
    QVERIFY(taken.held);
    AppState::setListedNames(taken.names, taken.stamp);
    AppState::setListedProjectsFolder(taken.held);

    AppState::setProjectsFolder(changed ? other : env.projectsFolder());
    const ProjectStore::Listing listing = StateSnapshot::listedProjects();
    const ProjectRecord::Creation creation =
        StateSnapshot::creationAt(AppState::projectsFolder() + QStringLiteral("/Новый"), QString());
    QCOMPARE(ProjectStore::containsProject(listing, QStringLiteral("Альфа")), !changed);
    if (changed) {
        QCOMPARE(listing.held, nullptr);
        QCOMPARE(listing.stamp, -1);
        QCOMPARE(listing.names, QStringList());
        QCOMPARE(creation.listedFolder, nullptr);
        QCOMPARE(creation.listedStamp, -1);
    } else {
        // Choosing the folder shown keeps its listing: nothing is read again.
        QCOMPARE(listing.held, taken.held);
        QCOMPARE(listing.names, taken.names);
        QVERIFY(ProjectStore::isCurrent(listing, AppState::projectsFolder()));
        QCOMPARE(creation.listedFolder, taken.held);
    }
}

QTEST_GUILESS_MAIN(TestStateSnapshot)
#include "tst_statesnapshot.moc"
