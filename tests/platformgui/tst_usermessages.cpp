#include "TestEnvironment.h"
#include <core/Outcome.h>
#include <platformgui/UserMessages.h>

#include <QTest>

// What the windows show the user: under the program's title, an outcome's
// message only when it has one, help from the program folder's help file.
class TestUserMessages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showMessageUsesTheTitle();
    void report_data();
    void report();
    void showHelpAsksForOrlaHlp();
};

void TestUserMessages::showMessageUsesTheTitle()
{
    TestEnvironment env;
    UserMessages::showMessage(QStringLiteral("Текст\r\nвторая строка"));
    QCOMPARE(env.messages.captions, QStringList{QStringLiteral("Ardenta")});
    QCOMPARE(env.messages.messages, QStringList{QStringLiteral("Текст\r\nвторая строка")});
}

void TestUserMessages::report_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("succeeded");
    const QString text = QStringLiteral("Не могу записать файл descr");
    QTest::newRow("done, silent") << int(Outcome::Status::Done) << QString() << true;
    QTest::newRow("done, with a word") << int(Outcome::Status::Done) << text << true;
    QTest::newRow("failed") << int(Outcome::Status::Failed) << text << false;
    QTest::newRow("failed, silent") << int(Outcome::Status::Failed) << QString() << false;
    QTest::newRow("locked") << int(Outcome::Status::Locked) << text << false;
    QTest::newRow("folder replaced") << int(Outcome::Status::ProjectsFolderReplaced) << text << false;
    // The user stopped it and knows: nothing more is said.
    QTest::newRow("cancelled") << int(Outcome::Status::Cancelled) << QString() << false;
}

// Only a success counts as one, and the message is shown once, as it is,
// whatever the status; an outcome with nothing to say shows no box.
void TestUserMessages::report()
{
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(bool, succeeded);
    TestEnvironment env;
    QCOMPARE(UserMessages::report({Outcome::Status(status), message}), succeeded);
    QCOMPARE(env.messages.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(env.messages.captions,
             message.isEmpty() ? QStringList() : QStringList{QStringLiteral("Ardenta")});
}

void TestUserMessages::showHelpAsksForOrlaHlp()
{
    TestEnvironment env;
    UserMessages::showHelp(1);
    UserMessages::showHelp(15);
    const QString file = env.programPath(QStringLiteral("orla.hlp"));
    QCOMPARE(env.help.requests, (QList<QPair<QString, int>>{{file, 1}, {file, 15}}));
}

QTEST_GUILESS_MAIN(TestUserMessages)
#include "tst_usermessages.moc"
