/*
 * Checks OneLineFile in two ways: text written to a file must read back unchanged, and parse must
 * cut raw bytes down to their first line. The round trip goes through a file in the test
 * environment, while the byte rows need none. Both hold the code to treating a leading U+FEFF as
 * part of the text.
 */
#include "OneLineFile.h"
#include "TestEnvironment.h"

#include <QTest>

// The settings files hold what the program wrote: reading one back must give
// the saved text itself, whatever its characters.
class TestOneLineFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writtenTextReadsBack_data();
    void writtenTextReadsBack();
    void firstLineOfBytes_data();
    void firstLineOfBytes();
};

void TestOneLineFile::writtenTextReadsBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("cyrillic path") << QStringLiteral("/home/пользователь/Мои проекты");
    QTest::newRow("blanks and tab kept") << QStringLiteral("  \tИванов И.И.  ");
    QTest::newRow("outside the code page") << QStringLiteral("Café 計画 📈");
    // A text that starts with U+FEFF lost it: the reader took it for a byte
    // order mark.
    QTest::newRow("leading U+FEFF") << QStringLiteral("\uFEFFПроекты");
    QTest::newRow("U+FEFF alone") << QStringLiteral("\uFEFF");
    QTest::newRow("two U+FEFF") << QStringLiteral("\uFEFF\uFEFF");
}

void TestOneLineFile::writtenTextReadsBack()
{
    QFETCH(QString, text);
    TestEnvironment env;
    const QString path = env.programPath(QStringLiteral("LastCreator"));
    // Both statuses are checked before the text, so a failed write is not mistaken for a wrong
    // reading.
    QCOMPARE(OneLineFile::write(path, text), OneLineFile::WriteStatus::Ok);
    QString line;
    QCOMPARE(OneLineFile::read(path, &line), OneLineFile::ReadStatus::Ok);
    QCOMPARE(line, text);
}

void TestOneLineFile::firstLineOfBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line");
    QTest::newRow("CR LF") << QByteArray("first\r\nsecond\r\n") << QStringLiteral("first");
    QTest::newRow("LF") << QByteArray("first\nsecond") << QStringLiteral("first");
    QTest::newRow("CR") << QByteArray("first\rsecond") << QStringLiteral("first");
    QTest::newRow("no line end") << QByteArray("only") << QStringLiteral("only");
    // The expected string is null, but QString compares null and empty as equal, so either passes.
    QTest::newRow("empty first line") << QByteArray("\r\nsecond") << QString();
    QTest::newRow("UTF-8 byte order mark kept")
        << QByteArray("\xEF\xBB\xBF/x\r\n") << QStringLiteral("\uFEFF/x");
    // The literal is split because a hex escape takes in all hex digits that follow, and the b
    // would become part of it.
    QTest::newRow("invalid UTF-8 marked") << QByteArray("a\xFF"
                                                        "b\r\n")
                                          << QStringLiteral("a\uFFFDb");
}

void TestOneLineFile::firstLineOfBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    QCOMPARE(OneLineFile::parse(bytes), line);
}

// Runs without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestOneLineFile)
#include "tst_onelinefile.moc"
