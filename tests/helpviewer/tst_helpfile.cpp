/*
 * Checks how a help file is read, listed and found on disk, by writing small fixtures into one
 * temporary folder and loading them through HelpFile. Functions ending in _data fill a table, and
 * Qt Test runs the test of the same base name once for each row. The tests share the folder and
 * reuse some file names, so each one writes its own content before it loads. Cases that might
 * block forever run in a child process.
 */
#include "BoundedChild.h"
#include "FixtureFile.h"
#include "HelpFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestHelpFile : public QObject
{
    Q_OBJECT

private:
    // Replaces a file of the same name, since opening for writing truncates it; this lets the rows
    // of a table reuse one name.
    QString write(const QString& name, const QByteArray& bytes)
    {
        return FixtureFile::write(m_dir, name, bytes);
    }

    // Shared by all tests of the run and removed with the test object.
    QTemporaryDir m_dir;

private Q_SLOTS:
    // Qt Test runs this first, even before the _data functions, and skips the tests if it fails.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void parsesTopics_data()
    {
        // Contexts and topics are parallel lists: the topic at an index belongs to the number at
        // the same index.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("contexts");
        QTest::addColumn<QStringList>("topics");

        QTest::newRow("topics split by markers") << QByteArray("#context 1\nA\n#context 15\nB\nC\n")
                                                 << QList<int>{1, 15} << QStringList{"A", "B\nC"};
        // Markers come as 18, 2 and are expected as 2, 18, so the order is that of the numbers,
        // not of the file.
        QTest::newRow("listed in ascending order")
            << QByteArray("#context 18\nX\n#context 2\nY") << QList<int>{2, 18} << QStringList{"Y", "X"};
        QTest::newRow("text before the first marker ignored")
            << QByteArray("intro\n\n# Heading\n#context 2\nTwo") << QList<int>{2} << QStringList{"Two"};
        QTest::newRow("no marker at all") << QByteArray("only text\n") << QList<int>{} << QStringList{};
        QTest::newRow("empty file") << QByteArray() << QList<int>{} << QStringList{};
        // Topic 4 holds blank lines only; it must still be listed, with an empty text, rather than
        // vanish.
        QTest::newRow("outer blank lines trimmed, inner kept")
            << QByteArray("#context 3\n\n  \nPara 1\n\nPara 2\n\n\n#context 4\n\n") << QList<int>{3, 4}
            << QStringList{"Para 1\n\nPara 2", ""};
        QTest::newRow("CRLF line endings")
            << QByteArray("#context 1\r\nLine one\r\nLine two\r\n\r\n#context 2\r\nZ\r\n") << QList<int>{1, 2}
            << QStringList{"Line one\nLine two", "Z"};
        QTest::newRow("tab and trailing blanks around the number")
            << QByteArray("#context\t7  \r\nSeven") << QList<int>{7} << QStringList{"Seven"};
        // A refused marker still ends the topic before it: "lost" belongs neither to 5 nor to 6.
        QTest::newRow("marker with a word instead of a number drops its text")
            << QByteArray("#context 5\nFive\n#context abc\nlost\n#context 6\nSix") << QList<int>{5, 6}
            << QStringList{"Five", "Six"};
        QTest::newRow("marker with junk after the number")
            << QByteArray("#context 5\nFive\n#context 6 main\nlost\n#context 6x\nlost") << QList<int>{5}
            << QStringList{"Five"};
        // The huge number does not fit a 32-bit int, whose largest value is 2147483647, so it must
        // be refused rather than wrapped into some other topic.
        QTest::newRow("bare, zero, negative, signed and huge numbers")
            << QByteArray("#context\na\n#context 0\nb\n#context -3\nc\n#context +4\nd\n"
                          "#context 99999999999\ne\n#context 8\nEight")
            << QList<int>{8} << QStringList{"Eight"};
        // A marker counts only at the very start of a line, so the one after a space stays in the
        // text of topic 1.
        QTest::newRow("marker must be a word of its own")
            << QByteArray("#context 1\n#contextual note\n #context 2\nend") << QList<int>{1}
            << QStringList{"#contextual note\n #context 2\nend"};
        QTest::newRow("first topic of a number wins")
            << QByteArray("#context 4\nfirst\n#context 4\nsecond") << QList<int>{4} << QStringList{"first"};
        // Unless the three bytes of the mark are skipped, the first line does not begin with
        // "#context" and the topic is lost.
        QTest::newRow("UTF-8 with byte order mark")
            << QByteArray("\xEF\xBB\xBF#context 1\n# \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82")
            << QList<int>{1} << QStringList{QStringLiteral("# Привет")};
    }

    void parsesTopics()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, contexts);
        QFETCH(QStringList, topics);

        HelpFile help;
        // Loading succeeds for every row, even with no bytes or no markers: a readable file
        // without topics is loaded, not failed.
        QVERIFY(help.load(write(QStringLiteral("parse.hlp"), bytes)));
        QVERIFY(help.isLoaded());
        QCOMPARE(help.contexts(), contexts);
        for (qsizetype i = 0; i < contexts.size(); ++i) {
            QVERIFY(help.hasTopic(contexts.at(i)));
            QCOMPARE(help.topic(contexts.at(i)), topics.at(i));
        }
    }

    void missingTopic()
    {
        HelpFile help(write(QStringLiteral("some.hlp"), "#context 1\nOne\n#context 3\nThree\n"));
        QVERIFY(help.isLoaded());
        QVERIFY(!help.hasTopic(2));
        QVERIFY(help.topic(2).isEmpty());
        QVERIFY(!help.hasTopic(0));
    }

    void missingFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("no such file") << m_dir.filePath(QStringLiteral("absent.hlp"));
        QTest::newRow("a folder") << m_dir.path();
        // Here some.hlp is a regular file used as if it were a folder, so the test has to write it
        // before this path is tried.
        QTest::newRow("below a file") << m_dir.filePath(QStringLiteral("some.hlp/inner.hlp"));
        QTest::newRow("empty path") << QString();
    }

    void missingFile()
    {
        QFETCH(QString, path);
        write(QStringLiteral("some.hlp"), "#context 1\nOne\n");
        HelpFile help(m_dir.filePath(QStringLiteral("some.hlp")));
        QVERIFY(help.hasTopic(1));

        // A failed load must not leave the previous file's topics behind.
        QVERIFY(!help.load(path));
        QVERIFY(!help.isLoaded());
        // The path is that of the failed attempt, not of the file loaded before it.
        QCOMPARE(help.path(), path);
        QVERIFY(help.contexts().isEmpty());
        QVERIFY(!help.hasTopic(1));
    }

    void overlongFileIsNotRead_data()
    {
        QTest::addColumn<qint64>("size"); // holes after a topic
        QTest::addColumn<bool>("loaded");
        QTest::newRow("as long as a help file can be") << HelpFile::MaxFileSize << true;
        QTest::newRow("a byte longer") << HelpFile::MaxFileSize + 1 << false;
        QTest::newRow("1.5 GB") << 1500LL * 1024 * 1024 << false;
    }

    // A help file is the program's own, some kilobytes: a longer one (a
    // sparse file costs no disk) is none of them, and is not read.
    void overlongFileIsNotRead()
    {
        QFETCH(qint64, size);
        QFETCH(bool, loaded);
        const QString path = write(QStringLiteral("long.hlp"), "#context 1\nOne\n");
        // Growing a file by truncate() fills the added length with zero bytes. The row at the
        // limit therefore reads topic 1 followed by zeros, which is why just the topic's presence
        // is checked.
        QVERIFY(::truncate(QFile::encodeName(path).constData(), off_t(size)) == 0);
        HelpFile help;
        QCOMPARE(help.load(path), loaded);
        QCOMPARE(help.hasTopic(1), loaded);
    }

    void generatedContents()
    {
        HelpFile help;
        // The markers are out of order, and each topic gets its title differently: 17 from a
        // heading, 15 from a plain first line, 4 from nothing.
        help.parse(
            QStringLiteral("#context 17\n\n## Create [new]\ntext\n#context 4\n\n#context 15\nMain window\n"));
        QCOMPARE(help.title(17), QStringLiteral("Create [new]"));
        QCOMPARE(help.title(4), QString());

        const QStringList lines = help.generatedContents().split(u'\n');
        // Keeps the lines that hold a link, so the heading and blank lines do not count.
        const QStringList links = lines.filter(QStringLiteral("]("));
        // Brackets in a title would end the link's text early, so "Create [new]" is listed as
        // "Create (new)", while title() keeps the brackets. The empty topic 4 is listed by its
        // number.
        QCOMPARE(links, (QStringList{QStringLiteral("* [Раздел 4](context:4)"),
                                     QStringLiteral("* [Main window](context:15)"),
                                     QStringLiteral("* [Create (new)](context:17)")}));
        QVERIFY(lines.first().startsWith(u'#'));
    }

    void locate_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");

        const QString programDir = m_dir.filePath(QStringLiteral("program"));
        const QString workDir = m_dir.filePath(QStringLiteral("work"));
        // A file found in the current folder comes back as given, still relative; one found in the
        // program folder comes back with its full path. A name found nowhere is returned
        // unchanged.
        QTest::newRow("in the current folder") << "here.hlp"
                                               << "here.hlp";
        QTest::newRow("in both: the current folder wins") << "both.hlp"
                                                          << "both.hlp";
        QTest::newRow("only in the program folder") << "orla.hlp" << QDir(programDir).filePath("orla.hlp");
        QTest::newRow("nowhere") << "absent.hlp"
                                 << "absent.hlp";
        QTest::newRow("absolute, missing") << workDir + "/gone/orla.hlp" << workDir + "/gone/orla.hlp";
        QTest::newRow("empty") << QString() << QString();
    }

    void locate()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);

        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("program")));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("work")));
        write(QStringLiteral("program/orla.hlp"), "#context 1\n");
        write(QStringLiteral("program/both.hlp"), "#context 1\n");
        write(QStringLiteral("work/both.hlp"), "#context 1\n");
        write(QStringLiteral("work/here.hlp"), "#context 1\n");

        // The current folder belongs to the whole process. It is put back before the comparison,
        // because a failing QCOMPARE returns at once and would leave later tests in the wrong
        // folder.
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.filePath(QStringLiteral("work"))));
        const QString located = HelpFile::locate(given, m_dir.filePath(QStringLiteral("program")));
        QDir::setCurrent(saved);
        QCOMPARE(located, expected);
    }

    // A FIFO in place of the help file: the load fails at once instead of
    // waiting for a writer forever. Run in a child that an alarm ends.
    void fifoIsRefusedWithoutBlocking()
    {
        const QString path = m_dir.filePath(QStringLiteral("fifo.hlp"));
        // mkfifo() fails if the name exists, so no other test may use fifo.hlp.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        QCOMPARE(runInBoundedChild([&] {
                     HelpFile help;
                     // The condition groups as (load || isLoaded) ? 1 : 0, so the child yields 0
                     // only if both are false.
                     return help.load(path) || help.isLoaded() ? 1 : 0;
                 }),
                 0);
        // A link to it is refused as well.
        const QString link = m_dir.filePath(QStringLiteral("link.hlp"));
        QVERIFY(QFile::link(path, link));
        QCOMPARE(runInBoundedChild([&] { return HelpFile().load(link) ? 1 : 0; }), 0);
    }
};

// Starts a QCoreApplication only; nothing tested here needs a screen.
QTEST_GUILESS_MAIN(TestHelpFile)
#include "tst_helpfile.moc"
