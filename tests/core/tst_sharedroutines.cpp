#include "TestEnvironment.h"
#include <core/AppState.h>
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
    QTest::addColumn<bool>("exists");
    QTest::newRow("same name") << "Альфа" << true;
    QTest::newRow("cyrillic other case") << "аЛЬФА" << true;
    QTest::newRow("latin other case") << "beta" << true;
    QTest::newRow("ordinary file") << "Файл" << false;
    QTest::newRow("hidden folder") << ".hidden" << false;
    QTest::newRow("trailing blank") << "Альфа " << false;
    QTest::newRow("dot") << "." << true;
    QTest::newRow("dot dot") << ".." << true;
    QTest::newRow("missing") << "Гамма" << false;
    QTest::newRow("link to a folder") << "Ссылка" << true;
    QTest::newRow("link to a file") << "На файл" << false;
    QTest::newRow("broken link") << "Обрыв" << false;
}

void TestSharedRoutines::projectExists()
{
    QFETCH(QString, name);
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
    QCOMPARE(SharedRoutines::projectExists(name), exists);
}

void TestSharedRoutines::projectExistsInMissingFolderIsFalse()
{
    TestEnvironment env;
    AppState::setProjectsFolder(env.dir.path(QStringLiteral("nowhere")));
    QVERIFY(!SharedRoutines::projectExists(QStringLiteral(".")));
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
