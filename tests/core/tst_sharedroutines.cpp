/*
 * Checks project-name lookup, message display, help requests and default folders against real
 * directories and recording doubles. Each test body builds its own TestEnvironment before it calls
 * AppState, ProjectStore or SharedRoutines, then reads the outcome from a return value or from
 * what the environment recorded. The lookup test is driven by a table: its data method supplies
 * the rows, and its body builds the same folder tree for each of them.
 */
#include "TestEnvironment.h"
#include <core/AppState.h>
#include <core/ProjectStore.h>
#include <core/SharedRoutines.h>

#include <QFile>
#include <QTest>

class TestSharedRoutines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void projectExists_data();
    void projectExists();
    void projectExistsInMissingFolderIsFalse();
    void showMessageUsesTheTitle();
    void showHelpAsksForOrlaHlp();
    void defaultsLieInTheProgramFolder();
};

void TestSharedRoutines::projectExists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listed"); // answered by a listing taken before, or by the folder itself
    QTest::addColumn<bool>("exists");
    // Letter case is ignored, so "beta" finds the folder made as "Beta", but the whole name must
    // match: "Альф", "Альфаа" and "Альфа " with its trailing space all fail. A link counts by its
    // target: one to a folder exists, one to a file or to nothing does not. The hidden folder is
    // refused although it is on disk.
    const QList<std::pair<const char*, bool>> cases{
        {"Альфа", true},    {"аЛЬФА", true},  {"beta", true},  {"Файл", false},   {".hidden", false},
        {"Альфа ", false},  {".", true},      {"..", true},    {"Гамма", false},  {"Ссылка", true},
        {"На файл", false}, {"Обрыв", false}, {"Альф", false}, {"Альфаа", false},
    };
    for (const auto& [name, exists] : cases) {
        // Every name yields two rows with the same expected answer, such as "beta, read" and
        // "beta, listed".
        for (const bool listed : {false, true}) {
            QTest::addRow("%s, %s", name, listed ? "listed" : "read")
                << QString::fromUtf8(name) << listed << exists;
        }
    }
}

// The existence test gives the same answer whether the folder is read or a
// listing taken since its last change answers.
void TestSharedRoutines::projectExists()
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
    // The target is never created, which leaves this link dangling.
    QFile::link(env.dir.path(QStringLiteral("program/gone")),
                env.dir.path(QStringLiteral("program/Projects/Обрыв")));
    ProjectStore::Listing listing;
    // With only the folder filled in, the listing holds no entries to answer from.
    listing.folder = AppState::projectsFolder();
    if (listed) {
        listing = ProjectStore::list(AppState::projectsFolder());
        // Taken after the last change to the folder; a stale listing here would make the "listed"
        // rows prove nothing about a current one.
        QVERIFY(ProjectStore::isCurrent(listing, AppState::projectsFolder()));
    }
    QCOMPARE(ProjectStore::containsProject(listing, name), exists);
}

void TestSharedRoutines::projectExistsInMissingFolderIsFalse()
{
    TestEnvironment env;
    AppState::setProjectsFolder(env.dir.path(QStringLiteral("nowhere")));
    ProjectStore::Listing listing;
    listing.folder = AppState::projectsFolder();
    // "." is found in a folder that exists, so a false answer here comes from the missing folder
    // and not from the name.
    QVERIFY(!ProjectStore::containsProject(listing, QStringLiteral(".")));
    QVERIFY(env.messages.messages.isEmpty());
}

void TestSharedRoutines::showMessageUsesTheTitle()
{
    TestEnvironment env;
    SharedRoutines::showMessage(QStringLiteral("Текст\r\nвторая строка"));
    QCOMPARE(env.messages.captions, QStringList{QStringLiteral("Ardenta")});
    QCOMPARE(env.messages.messages, QStringList{QStringLiteral("Текст\r\nвторая строка")});
}

void TestSharedRoutines::showHelpAsksForOrlaHlp()
{
    TestEnvironment env;
    SharedRoutines::showHelp(1);
    SharedRoutines::showHelp(15);
    const QString file = env.programPath(QStringLiteral("orla.hlp"));
    // Compares the whole list, so a lost, repeated or reordered request fails too.
    QCOMPARE(env.help.requests, (QList<QPair<QString, int>>{{file, 1}, {file, 15}}));
}

void TestSharedRoutines::defaultsLieInTheProgramFolder()
{
    TestEnvironment env;
    AppState::resetToDefaults();
    QCOMPARE(AppState::templateFolder(), env.programPath(QStringLiteral("Config")));
    QCOMPARE(AppState::projectsFolder(), env.programPath(QStringLiteral("Projects")));
    QCOMPARE(AppState::versionText(), QStringLiteral("Версия 1.0.0"));
}

QTEST_GUILESS_MAIN(TestSharedRoutines)
#include "tst_sharedroutines.moc"
