#include "BoundedChild.h"
#include "TestEnvironment.h"
#include <core/OneLineFile.h>
#include <core/ProgramFiles.h>

#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(OneLineFile::ReadStatus)
Q_DECLARE_METATYPE(OneLineFile::WriteStatus)

// The one-line settings files: what the program wrote reads back as it was,
// whatever its characters; a file is replaced whole, never through a link,
// never blocking on a special file.
class TestOneLineFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writeReplacesTheFileWhole();
    void onlyChangedBytesAreWritten_data();
    void onlyChangedBytesAreWritten();
    void specialFilesAreNeverOpened_data();
    void specialFilesAreNeverOpened();
    void killedWritesLeaveOneWholeLine();
    void writtenTextReadsBack_data();
    void writtenTextReadsBack();
    void firstLineOfBytes_data();
    void firstLineOfBytes();
    void lastCreatorOfEitherProgramReads_data();
    void lastCreatorOfEitherProgramReads();
    void readsNoFurtherThanALineCanReach_data();
    void readsNoFurtherThanALineCanReach();
    void writeOnAShareThatCannotTell_data();
    void writeOnAShareThatCannotTell();
};

namespace {

ino_t inodeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

void TestOneLineFile::writeReplacesTheFileWhole()
{
    TestEnvironment env;
    const QString path =
        env.dir.writeFile(QStringLiteral("ProjectsFolder.cfg"), "/old/folder\r\nsecond line\r\n");
    const ino_t before = inodeOf(path);
    QCOMPARE(OneLineFile::write(path, QStringLiteral("/новая")), OneLineFile::WriteStatus::Ok);
    QCOMPARE(env.dir.readFile(QStringLiteral("ProjectsFolder.cfg")), QByteArray("/новая\r\n"));
    // A new file renamed into place, not the old one cut and rewritten.
    QVERIFY(inodeOf(path) != before);
    QVERIFY(!env.dir.exists(QStringLiteral("ProjectsFolder.cfg.tmp")));
    QString line;
    QCOMPARE(OneLineFile::read(path, &line, OneLineFile::MaxPathLine), OneLineFile::ReadStatus::Ok);
    QCOMPARE(line, QStringLiteral("/новая"));
}

void TestOneLineFile::onlyChangedBytesAreWritten_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("leftover");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("the same bytes") << QByteArray("/мои проекты\r\n") << false << false;
    QTest::newRow("the same bytes, a temporary a crash left")
        << QByteArray("/мои проекты\r\n") << true << true;
    QTest::newRow("the same line, more after it")
        << QByteArray("/мои проекты\r\nвторая\r\n") << false << true;
    QTest::newRow("the same line ended by LF") << QByteArray("/мои проекты\n") << false << true;
    QTest::newRow("no line end") << QByteArray("/мои проекты") << false << true;
    QTest::newRow("another line") << QByteArray("/другие\r\n") << false << true;
    QTest::newRow("empty") << QByteArray() << false << true;
}

// Saving the setting it holds leaves the file alone (same inode, same
// bytes); anything else is replaced by exactly the line and CR LF.
void TestOneLineFile::onlyChangedBytesAreWritten()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, leftover);
    QFETCH(bool, replaced);
    TestEnvironment env;
    const QString path = env.dir.writeFile(QStringLiteral("LastCreator"), before);
    if (leftover) {
        env.dir.writeFile(QStringLiteral("LastCreator.tmp"), "/мои пр");
    }
    const ino_t inode = inodeOf(path);
    QCOMPARE(OneLineFile::write(path, QStringLiteral("/мои проекты")), OneLineFile::WriteStatus::Ok);
    QCOMPARE(env.dir.readFile(QStringLiteral("LastCreator")), QByteArray("/мои проекты\r\n"));
    QCOMPARE(inodeOf(path) != inode, replaced);
    QVERIFY(!env.dir.exists(QStringLiteral("LastCreator.tmp")));
}

void TestOneLineFile::specialFilesAreNeverOpened_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("read");
    const int absent = int(OneLineFile::ReadStatus::Absent);
    QTest::newRow("fifo") << "ProjectsFolder.cfg"
                          << "fifo" << absent;
    QTest::newRow("dangling link") << "ProjectsFolder.cfg"
                                   << "dangling" << absent;
    QTest::newRow("folder") << "ProjectsFolder.cfg"
                            << "folder" << absent;
    QTest::newRow("fifo at the temporary") << "ProjectsFolder.cfg.tmp"
                                           << "fifo" << absent;
    QTest::newRow("dangling link at the temporary") << "ProjectsFolder.cfg.tmp"
                                                    << "dangling" << absent;
}

// Each call runs in a child that an alarm ends: one that blocks on a FIFO
// fails the test instead of hanging it.
void TestOneLineFile::specialFilesAreNeverOpened()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(int, read);
    TestEnvironment env;
    env.dir.makeSpecial(name, kind);
    const QString path = env.dir.path(QStringLiteral("ProjectsFolder.cfg"));
    QCOMPARE(runInBoundedChild([&] {
                 QString line;
                 return int(OneLineFile::read(path, &line, OneLineFile::MaxPathLine));
             }),
             read);
    QCOMPARE(runInBoundedChild([&] { return int(OneLineFile::write(path, QStringLiteral("/new"))); }),
             int(OneLineFile::WriteStatus::OpenFailed));
    // Nothing was written through the link, and the FIFO is still one.
    QVERIFY(!env.dir.exists(name + QStringLiteral(".target")));
    QCOMPARE(env.dir.isFifo(name), kind == QLatin1String("fifo"));
}

// A child rewrites the file with two lines in turn and is killed at a random
// moment, hundreds of times: the file always holds one of them, whole.
void TestOneLineFile::killedWritesLeaveOneWholeLine()
{
    TestEnvironment env;
    const QString first = QStringLiteral("/home/user/Проекты");
    const QString second = QStringLiteral("/srv/shared/business plans/2024");
    const QString path = env.dir.writeFile(QStringLiteral("ProjectsFolder.cfg"), first.toUtf8() + "\r\n");
    const QList<QByteArray> whole{first.toUtf8() + "\r\n", second.toUtf8() + "\r\n"};
    constexpr int kills = 500;
    for (int done = 0; done < kills; ++done) {
        const bool started =
            killWhileRepeating([&](int i) { OneLineFile::write(path, i % 2 ? second : first); });
        QVERIFY2(started, "the writing child did not start");
        const QByteArray now = env.dir.readFile(QStringLiteral("ProjectsFolder.cfg"));
        QVERIFY2(whole.contains(now), qPrintable(QStringLiteral("kill %1: \"%2\"").arg(done).arg(now)));
    }
    // A later write takes over whatever temporary a kill left.
    QCOMPARE(OneLineFile::write(path, second), OneLineFile::WriteStatus::Ok);
    QVERIFY(!env.dir.exists(QStringLiteral("ProjectsFolder.cfg.tmp")));
}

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
    QCOMPARE(OneLineFile::write(path, text), OneLineFile::WriteStatus::Ok);
    QString line;
    QCOMPARE(OneLineFile::read(path, &line, OneLineFile::MaxCreatorLine), OneLineFile::ReadStatus::Ok);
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
    QTest::newRow("empty first line") << QByteArray("\r\nsecond") << QString();
    QTest::newRow("UTF-8 byte order mark kept")
        << QByteArray("\xEF\xBB\xBF/x\r\n") << QStringLiteral("\uFEFF/x");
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

void TestOneLineFile::lastCreatorOfEitherProgramReads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("creator");
    QTest::addColumn<bool>("ansi"); // what a reading in the local encoding alone gets wrong
    // "Иванов И.И." in Windows-1251.
    const QByteArray ivanov("\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8.");
    QTest::newRow("written here, UTF-8")
        << QByteArray("Иванов И.И.\r\n") << QStringLiteral("Иванов И.И.") << false;
    QTest::newRow("written by the Windows program") << ivanov + "\r\n"
                                                    << QStringLiteral("Иванов И.И.") << true;
    QTest::newRow("Windows-1251, no line end") << ivanov << QStringLiteral("Иванов И.И.") << true;
    // Ё and № are continuation bytes of UTF-8 in Windows-1251, ё after a
    // lead byte makes a whole UTF-8 sequence: still no valid UTF-8 as a whole.
    QTest::newRow("Windows-1251 Ё, № and ё") << QByteArray("\xA8\xEB\xEA\xE8\xED \xB9"
                                                           "1 \xD1\xB8\xEC\xE0\r\n")
                                             << QStringLiteral("Ёлкин №1 Сёма") << true;
    // A lead byte of UTF-8 at the very end, all before it ASCII: a reading
    // that waits for the rest of the sequence would drop the letter.
    QTest::newRow("Windows-1251, one letter at the end")
        << QByteArray("Ivanov \xDF\r\n") << QStringLiteral("Ivanov Я") << true;
    QTest::newRow("ASCII") << QByteArray("Smith J.\r\n") << QStringLiteral("Smith J.") << false;
    // Only the line read decides: what follows it is not looked at.
    QTest::newRow("UTF-8, a Windows-1251 line after it") << QByteArray("Петров\r\n") + ivanov + "\r\n"
                                                         << QStringLiteral("Петров") << false;
    QTest::newRow("Windows-1251, a UTF-8 line after it") << ivanov + "\r\nПетров\r\n"
                                                         << QStringLiteral("Иванов И.И.") << true;
    QTest::newRow("UTF-8 outside the code page")
        << QByteArray("Café 計画\r\n") << QStringLiteral("Café 計画") << false;
}

// The creator the Windows program left in LastCreator (its code page) reads
// as the name it is, as does one this program wrote in UTF-8; the folder
// setting is still read in the local encoding alone.
void TestOneLineFile::lastCreatorOfEitherProgramReads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, creator);
    QFETCH(bool, ansi);
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/LastCreator"), bytes);
    QString line;
    QCOMPARE(OneLineFile::read(ProgramFiles::lastCreatorSetting(), &line, OneLineFile::MaxCreatorLine,
                               OneLineFile::Encoding::LocalOrAnsi),
             OneLineFile::ReadStatus::Ok);
    QCOMPARE(line, creator);
    QCOMPARE(OneLineFile::read(ProgramFiles::lastCreatorSetting(), &line, OneLineFile::MaxCreatorLine),
             OneLineFile::ReadStatus::Ok);
    QCOMPARE(line == creator, !ansi);
}

void TestOneLineFile::readsNoFurtherThanALineCanReach_data()
{
    QTest::addColumn<qint64>("maxLine");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("holes"); // the file's length, holes after its bytes; 0 for none
    QTest::addColumn<OneLineFile::ReadStatus>("status");
    using S = OneLineFile::ReadStatus;
    for (const auto& [setting, max] :
         {std::pair{"path", OneLineFile::MaxPathLine}, std::pair{"creator", OneLineFile::MaxCreatorLine}}) {
        const QByteArray longest(max, 'x');
        QTest::addRow("%s: the longest line, CR LF", setting) << max << longest + "\r\n"
                                                              << qint64(0) << S::Ok;
        QTest::addRow("%s: the longest line, LF", setting) << max << longest + "\n" << qint64(0) << S::Ok;
        QTest::addRow("%s: a byte shorter", setting) << max << longest.chopped(1) + "\r\n"
                                                     << qint64(0) << S::Ok;
        QTest::addRow("%s: a byte longer", setting) << max << longest + "x\r\n" << qint64(0) << S::TooLong;
        QTest::addRow("%s: a byte after the line end", setting)
            << max << longest + "\r\nx" << qint64(0) << S::TooLong;
        QTest::addRow("%s: 1.5 GB of holes after a short line", setting)
            << max << QByteArray("/x\r\n") << 1500LL * 1024 * 1024 << S::TooLong;
    }
}

// A settings file is read up to the longest line it can hold and its line
// end: a longer one is damaged, and what follows is never read.
void TestOneLineFile::readsNoFurtherThanALineCanReach()
{
    QFETCH(qint64, maxLine);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, holes);
    QFETCH(OneLineFile::ReadStatus, status);
    TestEnvironment env;
    const QString path = env.dir.writeFile(QStringLiteral("LastCreator"), bytes);
    if (holes > 0) {
        QVERIFY(::truncate(QFile::encodeName(path).constData(), off_t(holes)) == 0);
    }
    QString line;
    QCOMPARE(OneLineFile::read(path, &line, maxLine), status);
    if (status == OneLineFile::ReadStatus::Ok) {
        QCOMPARE(line, OneLineFile::parse(bytes));
    }
    QVERIFY(env.fileSystem.bytesRead <= maxLine + 3);
}

void TestOneLineFile::writeOnAShareThatCannotTell_data()
{
    QTest::addColumn<int>("op"); // a second fault besides the two of the mount
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("leftover"); // a temporary a crashed write left, longer than the new file
    QTest::addColumn<OneLineFile::WriteStatus>("status");
    using Op = FaultyFileSystem::Op;
    using S = OneLineFile::WriteStatus;
    QTest::newRow("nothing else") << -1 << QString() << false << S::Ok;
    QTest::newRow("a leftover") << -1 << QString() << true << S::Ok;
    QTest::newRow("the write fails") << int(Op::Write) << "/LastCreator.tmp" << false << S::WriteFailed;
    QTest::newRow("the flush fails") << int(Op::Sync) << "/LastCreator.tmp" << false << S::WriteFailed;
    QTest::newRow("the rename fails") << int(Op::ReplaceFile) << "/LastCreator" << false << S::ReplaceFailed;
    QTest::newRow("the old file may not go")
        << int(Op::KeptFile) << "/LastCreator" << false << S::ReplaceFailed;
}

// Where an open file's length cannot be set and an open file cannot be
// removed (smbnetfs), a setting is still written whole, and a failed write
// leaves the old file and no temporary.
void TestOneLineFile::writeOnAShareThatCannotTell()
{
    QFETCH(int, op);
    QFETCH(QString, suffix);
    QFETCH(bool, leftover);
    QFETCH(OneLineFile::WriteStatus, status);
    TestEnvironment env;
    const QString path = env.dir.writeFile(QStringLiteral("LastCreator"), "Старый\r\n");
    if (leftover) {
        env.dir.writeFile(QStringLiteral("LastCreator.tmp"), QByteArray(300, 'x'));
    }
    env.fileSystem.failOn(FaultyFileSystem::Op::Truncate, QString());
    env.fileSystem.failOn(FaultyFileSystem::Op::RemoveOpenFile, QString());
    if (op >= 0) {
        env.fileSystem.failOn(FaultyFileSystem::Op(op), suffix);
    }
    QCOMPARE(OneLineFile::write(path, QStringLiteral("Новый")), status);
    QCOMPARE(env.dir.readFile(QStringLiteral("LastCreator")),
             status == OneLineFile::WriteStatus::Ok ? QByteArray("Новый\r\n") : QByteArray("Старый\r\n"));
    QVERIFY(!env.dir.exists(QStringLiteral("LastCreator.tmp")));
}

QTEST_GUILESS_MAIN(TestOneLineFile)
#include "tst_onelinefile.moc"
