/*
 * Checks that a project's four-field description file, descr, is loaded and saved without losing
 * what a folder already holds, and that an open workbook is told by its lock file. Each test that
 * touches files builds its own TestEnvironment: a directory for the files, a file system double
 * that fails chosen operations on chosen paths, and the list of messages shown. A record first
 * gets the right to save by loading a folder or creating one, then takes new fields, then saves.
 * After that the tests compare the outcome, the messages, the bytes of descr and whether descr.tmp
 * is left.
 */
#include "BoundedChild.h"
#include "OutcomeReport.h"
#include "TestEnvironment.h"
#include <core/AppState.h>
#include <core/DescriptionFile.h>
#include <core/ProjectRecord.h>
#include <core/StateSnapshot.h>
#include <platform/FileHandle.h>
#include <platform/Platform.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Qt Test pairs each slot with the slot of the same name ending in _data and runs it once per row
// that slot adds, so a new case is mostly a new row. Every run makes a fresh TestEnvironment where
// it needs one, so faults, messages and files do not carry over from row to row.
class TestProjectRecord : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void storesTheExampleByteForByte();
    void emptyRecordIsEightZeroBytes();
    void roundTripsCyrillicAndLineBreaks();
    void loadTakesTheFolderName();
    void loadRefusesFolderWithoutDescr_data();
    void loadRefusesFolderWithoutDescr();
    void loadFailsWhenDescrIsHeld();
    void savesWhereOpenFilesCannotBeRenamed_data();
    void savesWhereOpenFilesCannotBeRenamed();
    void ioErrorsAreNoMissingProject_data();
    void ioErrorsAreNoMissingProject();
    void readersNeverFailEachOther();
    void loadAndSaveWhereLocksAreRefused();
    void damagedFilesLoadWhatIsWhole_data();
    void damagedFilesLoadWhatIsWhole();
    void hugeDescrIsReadNoFurtherThanItCanReach();
    void saveRemovesLeftoverTemporary();
    void saveFailures_data();
    void saveFailures();
    void failedCloseAfterTheDataLandedIsNoFailure();
    void failedWriteKeepsOldDescr();
    void saveNeverBlocksOrFollows_data();
    void saveNeverBlocksOrFollows();
    void saveOnlyIntoItsOwnFolder_data();
    void saveOnlyIntoItsOwnFolder();
    void saveIfUnchanged_data();
    void saveIfUnchanged();
    void saveIfUnchangedLeavesAnotherInstancesSave();
    void saveOnAShareThatCannotTell_data();
    void saveOnAShareThatCannotTell();
    void saveWithoutOneStepReplaceDeletesFirst();
    void oldDescrThatCannotGo_data();
    void oldDescrThatCannotGo();
    void saveRefusesUnstorableFields_data();
    void saveRefusesUnstorableFields();
    void unstorableNameIsWrittenWithQuestionMarks();
    void saveWithoutFolderWritesNothing();
    void projectNameFromPath_data();
    void projectNameFromPath();
    void lockFiles_data();
    void lockFiles();
};

namespace {
// A record may save only into the folder it was loaded from or created for:
// load it from the folder when that is a project, else create the folder.
bool makeSavable(ProjectRecord& p, const QString& folder)
{
    // Loading replaces the fields and creating writes a descr, so tests call this first and set
    // their own fields afterwards. A missing folder takes the second branch, as does one whose
    // descr is itself a folder.
    return QFileInfo(folder + QStringLiteral("/descr")).isFile()
               ? OutcomeReport::report(p.load(folder))
               : OutcomeReport::report(p.createProject(StateSnapshot::creationAt(folder, QString())));
}

// Tells a rewritten file from an untouched one even when the bytes are equal. A save writes a new
// file beside the old one and renames it into place; as both exist for a moment, their inode
// numbers differ. A failed stat gives 0, so two failures would compare as equal.
ino_t inodeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Setting the folder here does not give the record the right to save there. Tests that expect a
// save to work call makeSavable first and pass the same folder to both.
void fill(ProjectRecord& p, const QString& folder, const QString& name, const QString& creator,
          const QString& initiator, const QString& description)
{
    // Pointing a record at the folder it already belongs to keeps its right to save; pointing it
    // elsewhere takes that right away, as saveOnlyIntoItsOwnFolder checks.
    p.setFolder(folder);
    p.setName(name);
    p.setCreator(creator);
    p.setInitiator(initiator);
    p.setDescription(description);
}
} // namespace

// Pins the file format down to the byte, so that a change to the encoder which still reads its own
// files back is noticed.
void TestProjectRecord::storesTheExampleByteForByte()
{
    TestEnvironment env;
    const QString folder = env.dir.path(QStringLiteral("Plan"));
    ProjectRecord p;
    QVERIFY(makeSavable(p, folder));
    fill(p, folder, QStringLiteral("Plan"), QString(), QStringLiteral("X"), QStringLiteral("ab"));
    QVERIFY(OutcomeReport::report(p.save()));
    // Each field is a two-byte count, low byte first, then that many bytes, in the order name,
    // creator, initiator, description. Here 04 00 is followed by "Plan", 00 00 is the empty
    // creator, 01 00 58 is "X" and 02 00 61 62 is "ab": 8 bytes of counts and 7 of text. The
    // spaces are skipped by fromHex.
    QCOMPARE(env.dir.readFile(QStringLiteral("Plan/descr")),
             QByteArray::fromHex("04 00 50 6C 61 6E 00 00 01 00 58 02 00 61 62"));
    QVERIFY(!env.dir.exists(QStringLiteral("Plan/descr.tmp")));
    QVERIFY(env.messages.messages.isEmpty());
}

// No name is set, so all four fields are empty and the file is four counts of zero, two bytes
// each. Loading it back still gives a name, because that comes from the folder and not from the
// file.
void TestProjectRecord::emptyRecordIsEightZeroBytes()
{
    TestEnvironment env;
    const QString folder = env.dir.path(QStringLiteral("Empty"));
    ProjectRecord p;
    QVERIFY(makeSavable(p, folder));
    p.setFolder(folder);
    QVERIFY(OutcomeReport::report(p.save()));
    QCOMPARE(env.dir.readFile(QStringLiteral("Empty/descr")), QByteArray(8, '\0'));
    ProjectRecord back;
    QVERIFY(OutcomeReport::report(back.load(folder)));
    QCOMPARE(back.name(), QStringLiteral("Empty"));
    QVERIFY(back.creator().isEmpty() && back.initiator().isEmpty() && back.description().isEmpty());
}

void TestProjectRecord::roundTripsCyrillicAndLineBreaks()
{
    TestEnvironment env;
    const QString folder = env.dir.path(QStringLiteral("Проект"));
    ProjectRecord p;
    QVERIFY(makeSavable(p, folder));
    // Line breaks are stored as they stand, two characters each, and the blank line in the middle
    // must survive as well. The spaces around the creator below show that nothing is trimmed.
    const QString description = QStringLiteral("Первая строка\r\nвторая строка\r\n\r\nконец");
    fill(p, folder, QStringLiteral("Проект"), QStringLiteral(" Иванов И.И. "),
         QStringLiteral("ООО «Ромашка»"), description);
    QVERIFY(OutcomeReport::report(p.save()));
    const QByteArray bytes = env.dir.readFile(QStringLiteral("Проект/descr"));
    // One byte per character: the size is 8 plus the four lengths.
    QCOMPARE(bytes.size(), 8 + 6 + 13 + 13 + description.size());
    // Skips the two count bytes of the name and compares its six letters in Windows-1251, one byte
    // each. In UTF-8 the same name would take twelve.
    QCOMPARE(bytes.mid(2, 6), QByteArray("\xCF\xF0\xEE\xE5\xEA\xF2"));

    ProjectRecord back;
    QVERIFY(OutcomeReport::report(back.load(folder)));
    QCOMPARE(back.creator(), QStringLiteral(" Иванов И.И. "));
    QCOMPARE(back.initiator(), QStringLiteral("ООО «Ромашка»"));
    QCOMPARE(back.description(), description);
    QCOMPARE(back.folder(), folder);
}

// The name inside the file may be out of date after a folder was renamed, so a load ignores it:
// descr says "Stored", the folder is Alpha, and the record is called Alpha. The other fields come
// from the file.
void TestProjectRecord::loadTakesTheFolderName()
{
    TestEnvironment env;
    const QString folder = env.dir.makeDir(QStringLiteral("Alpha"));
    env.dir.writeFile(QStringLiteral("Alpha/descr"),
                      DescriptionFile::encode({QStringLiteral("Stored"), QStringLiteral("c"), {}, {}}));
    ProjectRecord p;
    QVERIFY(OutcomeReport::report(p.load(folder)));
    QCOMPARE(p.name(), QStringLiteral("Alpha"));
    QCOMPARE(p.creator(), QStringLiteral("c"));
}

// Three ways for a folder to hold no descr file. They share one expected message, so the column
// only tells the test what to build.
void TestProjectRecord::loadRefusesFolderWithoutDescr_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("no descr") << "";
    QTest::newRow("descr is a folder") << "dir";
    QTest::newRow("missing folder") << "missing";
}

void TestProjectRecord::loadRefusesFolderWithoutDescr()
{
    QFETCH(QString, setup);
    TestEnvironment env;
    QString folder = env.dir.path(QStringLiteral("Sub"));
    if (setup != QLatin1String("missing")) {
        env.dir.makeDir(QStringLiteral("Sub"));
    }
    if (setup == QLatin1String("dir")) {
        env.dir.makeDir(QStringLiteral("Sub/descr"));
    }
    ProjectRecord p;
    // Recognisable values set beforehand, so that a refused load which touched a field would show
    // in the comparisons below.
    fill(p, QStringLiteral("/before"), QStringLiteral("Before"), QStringLiteral("c"), QStringLiteral("i"),
         QStringLiteral("d"));
    QVERIFY(!OutcomeReport::report(p.load(folder)));
    QCOMPARE(env.messages.messages,
             QStringList{folder + QStringLiteral("\r не является проектом программы Ardenta !")});
    // A folder that is no project leaves the record as it was, its folder included. This differs
    // from a descr that exists but cannot be opened, where the record already points at the new
    // folder; see loadFailsWhenDescrIsHeld.
    QCOMPARE(p.folder(), QStringLiteral("/before"));
    QCOMPARE(p.name(), QStringLiteral("Before"));
    QCOMPARE(p.creator(), QStringLiteral("c"));
}

// Both ways of saving are run, since each of them replaces descr and so has to close its temporary
// before the rename.
void TestProjectRecord::savesWhereOpenFilesCannotBeRenamed_data()
{
    QTest::addColumn<bool>("onlyIfUnchanged");
    QTest::newRow("Изменить") << false;
    QTest::newRow("Отмена") << true;
}

// smbnetfs renames no open file, and deletes the target in the attempt: a
// save there closes its temporary first, so descr is never lost.
void TestProjectRecord::savesWhereOpenFilesCannotBeRenamed()
{
    QFETCH(bool, onlyIfUnchanged);
    TestEnvironment env;
    const QString folder = env.dir.makeProject(QStringLiteral("program/Projects/P"), QStringLiteral("old"));
    env.fileSystem.failOn(FaultyFileSystem::Op::RenameOpenFile, QStringLiteral("/P"));
    ProjectRecord p;
    QVERIFY(p.load(folder).succeeded());
    // The creator is changed only for the plain save. saveIfUnchanged rewrites descr only when the
    // record would write the very bytes the file holds, so with a new creator it would refuse and
    // the rename would not be reached.
    if (!onlyIfUnchanged) {
        p.setCreator(QStringLiteral("new"));
    }
    const Outcome saved = onlyIfUnchanged ? p.saveIfUnchanged() : p.save();
    QVERIFY2(saved.succeeded(), qPrintable(saved.message));
    // The double counts the files lost in an attempted rename. The count is checked beside the
    // content of descr, so a save that lost its target and then put a file there again would still
    // be noticed.
    QCOMPARE(env.fileSystem.targetsLost.load(), 0);
    QCOMPARE(DescriptionFile::decode(env.dir.readFile(QStringLiteral("program/Projects/P/descr"))).creator,
             onlyIfUnchanged ? QStringLiteral("old") : QStringLiteral("new"));
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/P/descr.tmp")));
}

// The lock check does not depend on descr, so a fault there leaves its answer at "not open", while
// a fault at the folder or at the lock file makes it answer "open".
void TestProjectRecord::ioErrorsAreNoMissingProject_data()
{
    QTest::addColumn<QString>("failing"); // what cannot be looked at, relative to the project
    QTest::addColumn<bool>("lockCheckRefuses");
    QTest::newRow("the project's folder") << "" << true;
    QTest::newRow("its descr") << "/descr" << false;
    QTest::newRow("its lock file") << "/~$orla.xls" << true;
}

// A share that stopped answering gives I/O errors: the load says the file
// cannot be opened, not that the folder is no project, and the lock-file
// check that cannot complete counts the workbook as open.
void TestProjectRecord::ioErrorsAreNoMissingProject()
{
    QFETCH(QString, failing);
    QFETCH(bool, lockCheckRefuses);
    TestEnvironment env;
    const QString folder = env.dir.makeProject(QStringLiteral("program/Projects/P"), QStringLiteral("c"));
    env.fileSystem.failOn(FaultyFileSystem::Op::IoError, QStringLiteral("/P") + failing);
    // Called on the class before any record has loaded the folder: the answer comes from the disk
    // and not from a record's state. An unreadable place counts as open, which errs on the side of
    // leaving the workbook alone.
    QCOMPARE(ProjectRecord::isWorkbookOpen(folder), lockCheckRefuses);
    ProjectRecord p;
    const Outcome outcome = p.load(folder);
    // Loading a project does not depend on its lock files, so in this row the load succeeds and
    // there is no failure left to examine.
    if (failing.contains(QLatin1String("orla"))) {
        QVERIFY(outcome.succeeded());
        return;
    }
    // Were the error taken for a missing file, the message would be the one about a folder that is
    // no project, as loadRefusesFolderWithoutDescr expects it.
    QCOMPARE(outcome.message, QStringLiteral("Не удается открыть файл ") + folder + QStringLiteral("/descr"));
    QVERIFY(!p.canSave());
    QVERIFY(!p.lastLoadFoundProject());
}

// Covers a descr that exists but is locked by someone else: the load gives up after the lock wait,
// names the file it could not open, and leaves a record that may not be saved.
void TestProjectRecord::loadFailsWhenDescrIsHeld()
{
    TestEnvironment env;
    const QString folder = env.dir.makeProject(QStringLiteral("Held"), QStringLiteral("new creator"));
    ProjectRecord p;
    fill(p, QStringLiteral("/old"), QStringLiteral("Old"), QStringLiteral("old creator"), {}, {});
    // The other handle is kept until after the load has returned, so the load spends the whole
    // wait in vain; a small value keeps the test quick.
    env.fileSystem.setLockWait(50);
    std::unique_ptr<FileHandle> other =
        env.fileSystem.open(folder + QStringLiteral("/descr"), FileSystem::OpenMode::ReadExclusive);
    QVERIFY(other);
    QVERIFY(!OutcomeReport::report(p.load(folder)));
    QCOMPARE(env.messages.messages,
             QStringList{QStringLiteral("Не удается открыть файл ") + folder + QStringLiteral("/descr")});
    // The folder is already the new one; the other fields are those from before.
    QCOMPARE(p.folder(), folder);
    QCOMPARE(p.name(), QStringLiteral("Old"));
    QCOMPARE(p.creator(), QStringLiteral("old creator"));
    // Those fields are not the held project's: they are never saved there.
    QVERIFY(!p.canSave());
    // The lock is released before the save is tried, so the refusal below can come only from the
    // record having lost its right to save, not from the file being busy. The messages are cleared
    // so that the silence of that refusal can be checked.
    other.reset();
    env.messages.messages.clear();
    QVERIFY(!OutcomeReport::report(p.save()));
    QVERIFY(env.messages.messages.isEmpty());
    // Had the save gone through, the held project would now carry "old creator", a field that
    // belongs to another project.
    QCOMPARE(DescriptionFile::decode(env.dir.readFile(QStringLiteral("Held/descr"))).creator,
             QStringLiteral("new creator"));
}

// The counterpart of loadFailsWhenDescrIsHeld: with the other handle opened for shared reading the
// load must succeed. A load that asked for an exclusive lock would fail here once the wait was
// over.
void TestProjectRecord::readersNeverFailEachOther()
{
    TestEnvironment env;
    const QString folder = env.dir.makeProject(QStringLiteral("Shared"), QStringLiteral("creator"));
    env.fileSystem.setLockWait(50);
    // Another instance showing the same project holds its reader's lock.
    std::unique_ptr<FileHandle> other =
        env.fileSystem.open(folder + QStringLiteral("/descr"), FileSystem::OpenMode::ReadShared);
    QVERIFY(other);
    ProjectRecord p;
    QVERIFY(OutcomeReport::report(p.load(folder)));
    QCOMPARE(p.creator(), QStringLiteral("creator"));
    QVERIFY(env.messages.messages.isEmpty());
}

// Some network and FUSE mounts refuse every lock: the project is then read
// and saved without one.
void TestProjectRecord::loadAndSaveWhereLocksAreRefused()
{
    TestEnvironment env;
    const QString folder = env.dir.makeProject(QStringLiteral("Remote"), QStringLiteral("old"));
    // Two faults are needed, because the load locks descr while the save locks the temporary it
    // writes. A refused lock differs from a busy one: busy means somebody holds the file, and the
    // load or save then fails.
    env.fileSystem.failOn(FaultyFileSystem::Op::LockUnsupported, QStringLiteral("/descr"));
    env.fileSystem.failOn(FaultyFileSystem::Op::LockUnsupported, QStringLiteral("/descr.tmp"));
    ProjectRecord p;
    QVERIFY(OutcomeReport::report(p.load(folder)));
    QCOMPARE(p.creator(), QStringLiteral("old"));
    p.setCreator(QStringLiteral("new"));
    QVERIFY(OutcomeReport::report(p.save()));
    QVERIFY(env.messages.messages.isEmpty());
    QCOMPARE(env.dir.readFile(QStringLiteral("Remote/descr")),
             DescriptionFile::encode({QStringLiteral("Remote"), QStringLiteral("new"), {}, {}}));
    QVERIFY(!env.dir.exists(QStringLiteral("Remote/descr.tmp")));
}

// A field is taken only when its count is not negative and that many bytes follow. At the first
// one that fails, decoding stops, and this field and those after it come out empty; the ones
// before it are kept.
void TestProjectRecord::damagedFilesLoadWhatIsWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("fields"); // creator, initiator, description
    QTest::newRow("zero bytes") << QByteArray() << QStringList{{}, {}, {}};
    QTest::newRow("one byte") << QByteArray("\x01", 1) << QStringList{{}, {}, {}};
    // The count ff 00 is 255, but two bytes follow. With the very first field broken, nothing
    // after it can be located.
    QTest::newRow("name count past end") << QByteArray::fromHex("ff 00 41 42") << QStringList{{}, {}, {}};
    QTest::newRow("creator cut short")
        << QByteArray::fromHex("01 00 4e 05 00 41 42") << QStringList{{}, {}, {}};
    // The name is empty, then ff ff read as a signed number is -1. The bytes 01 00 42 further on
    // would make a good field, yet they are not used, since its start is no longer known.
    QTest::newRow("negative count") << QByteArray::fromHex("00 00 ff ff 41 01 00 42")
                                    << QStringList{{}, {}, {}};
    // The creator "AB" is whole and stays. The next count, ff 7f, is 32767 with a single byte
    // left, so the initiator and the description are empty.
    QTest::newRow("huge count") << QByteArray::fromHex("00 00 02 00 41 42 ff 7f 43")
                                << QStringList{"AB", {}, {}};
    QTest::newRow("description missing")
        << QByteArray::fromHex("00 00 01 00 41 01 00 42") << QStringList{"A", "B", {}};
    QTest::newRow("trailing junk ignored")
        << QByteArray::fromHex("00 00 01 00 41 01 00 42 01 00 43 99 99") << QStringList{"A", "B", "C"};
    // The most a description file can hold, four fields of 32767 bytes;
    // beyond it the file is damaged, still decoded as far as the fields go.
    const QString full(DescriptionFile::MaxFieldLength, QLatin1Char('c'));
    // Four fields of 2 + 32767 bytes make 131076 bytes. The name is filled too, although the load
    // then takes the folder's name, because the limit on the file's size counts all four.
    const QByteArray largest = DescriptionFile::encode({full, full, full, full});
    QTest::newRow("the largest a description can be") << largest << QStringList{full, full, full};
    QTest::newRow("one byte past the largest") << largest + 'x' << QStringList{full, full, full};
    // The last count still says 32767 while 32766 bytes are left, so the whole description is
    // dropped rather than given back one character short.
    QTest::newRow("the largest cut by one byte") << largest.chopped(1) << QStringList{full, full, {}};
}

void TestProjectRecord::damagedFilesLoadWhatIsWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, fields);
    TestEnvironment env;
    const QString folder = env.dir.makeDir(QStringLiteral("Damaged"));
    env.dir.writeFile(QStringLiteral("Damaged/descr"), bytes);
    ProjectRecord p;
    // The fields start out filled, so an empty expected field proves that the load cleared it and
    // did not just leave it alone.
    fill(p, {}, {}, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"));
    // Damage is no failure: the load succeeds and says nothing, and the record holds whatever
    // could be read.
    QVERIFY(OutcomeReport::report(p.load(folder)));
    QCOMPARE(p.name(), QStringLiteral("Damaged"));
    QCOMPARE((QStringList{p.creator(), p.initiator(), p.description()}), fields);
    QVERIFY(env.messages.messages.isEmpty());
}

// A sparse descr of 1.5 GB (it costs no disk) after the four fields: the
// load decodes the fields, and neither it nor the comparison before a save
// reads past what a description can hold; such a file is never rewritten.
void TestProjectRecord::hugeDescrIsReadNoFurtherThanItCanReach()
{
    TestEnvironment env;
    const QString folder = env.dir.makeDir(QStringLiteral("P"));
    const QByteArray fields = DescriptionFile::encode({QStringLiteral("P"), QStringLiteral("c"), {}, {}});
    const QString descr = env.dir.writeFile(QStringLiteral("P/descr"), fields);
    constexpr qint64 size = 1500LL * 1024 * 1024;
    // Extending a file with truncate adds a hole that reads as zeros, so the four fields stay at
    // the front and the rest takes up no space.
    QVERIFY(::truncate(QFile::encodeName(descr).constData(), off_t(size)) == 0);
    ProjectRecord p;
    QVERIFY(OutcomeReport::report(p.load(folder)));
    QCOMPARE(p.creator(), QStringLiteral("c"));
    // One byte beyond the largest description is enough to know that a file is too long, so that
    // is as far as a read may go. The counter is set back to zero below, so the load and the
    // comparison before the save are each measured alone.
    QVERIFY(env.fileSystem.bytesRead <= DescriptionFile::MaxFileSize + 1);
    env.fileSystem.bytesRead = 0;
    const ino_t before = inodeOf(descr);
    // The first bytes equal what the record would write, but the file goes on after them, so it
    // does not count as unchanged. The refusal is silent, and the same inode and size show that
    // the file was not replaced.
    QVERIFY(!OutcomeReport::report(p.saveIfUnchanged()));
    QVERIFY(env.fileSystem.bytesRead <= DescriptionFile::MaxFileSize + 1);
    QCOMPARE(inodeOf(descr), before);
    QCOMPARE(QFileInfo(descr).size(), size);
    QVERIFY(!env.dir.exists(QStringLiteral("P/descr.tmp")));
    QVERIFY(env.messages.messages.isEmpty());
}

// A temporary that nobody holds must not stand in the way of the next save. The first row of
// saveFailures is the opposite case: there the temporary is held, the save fails and the file
// stays.
void TestProjectRecord::saveRemovesLeftoverTemporary()
{
    TestEnvironment env;
    const QString folder = env.dir.makeProject(QStringLiteral("P"), QStringLiteral("old"));
    env.dir.writeFile(QStringLiteral("P/descr.tmp"), "leftover from a failed save");
    // Replaced by a fresh file by the exclusive open itself, which removes a
    // leftover only while nobody holds it: no plain removal, which would
    // take a temporary another save holds.
    env.fileSystem.failOn(FaultyFileSystem::Op::RemoveFile, QStringLiteral("descr.tmp"));
    ProjectRecord p;
    QVERIFY(makeSavable(p, folder));
    fill(p, folder, QStringLiteral("P"), QStringLiteral("new"), {}, {});
    QVERIFY(OutcomeReport::report(p.save()));
    QVERIFY(!env.dir.exists(QStringLiteral("P/descr.tmp")));
    QCOMPARE(DescriptionFile::decode(env.dir.readFile(QStringLiteral("P/descr"))).creator,
             QStringLiteral("new"));
}

// One row for each stage of a save, in the order they are reached: lock, create, write, flush,
// rename. In every row descr must keep its old bytes, because nothing touches it before the
// rename.
void TestProjectRecord::saveFailures_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("leftover");
    QTest::addColumn<QString>("message"); // %T the temporary, %D descr
    QTest::addColumn<QByteArray>("descrAfter");
    const QByteArray old = DescriptionFile::encode({QStringLiteral("P"), QStringLiteral("old"), {}, {}});
    using Op = FaultyFileSystem::Op;
    // Here the file at descr.tmp belongs to somebody else, so it must still be there afterwards.
    // The message names descr, the file the user knows, and not the temporary.
    QTest::newRow("temporary held by another save")
        << int(Op::LockBusy) << "descr.tmp" << true << "Не удается создать файл %D" << old;
    QTest::newRow("temporary cannot be created")
        << int(Op::OpenWrite) << "descr.tmp" << false << "Не удается создать файл %D" << old;
    QTest::newRow("write fails") << int(Op::Write) << "descr.tmp" << false << "Не удается записать файл %D"
                                 << old;
    QTest::newRow("flush fails") << int(Op::Sync) << "descr.tmp" << false << "Не удается записать файл %D"
                                 << old;
    // The only row whose message names both files, since by then the temporary is complete and
    // just the step onto descr has failed.
    QTest::newRow("rename fails") << int(Op::ReplaceFile) << "descr" << false
                                  << "Не удается переименовать файл %T в %D" << old;
}

void TestProjectRecord::saveFailures()
{
    QFETCH(int, op);
    QFETCH(QString, suffix);
    QFETCH(bool, leftover);
    QFETCH(QString, message);
    QFETCH(QByteArray, descrAfter);
    TestEnvironment env;
    const QString folder = env.dir.makeProject(QStringLiteral("P"), QStringLiteral("old"));
    if (leftover) {
        env.dir.writeFile(QStringLiteral("P/descr.tmp"), "leftover");
    }
    // The fault is set before the record loads the project. That load reads descr and is not
    // affected, because these faults hit the temporary or the replacing of descr.
    env.fileSystem.failOn(FaultyFileSystem::Op(op), suffix);
    env.fileSystem.setLockWait(50);
    ProjectRecord p;
    QVERIFY(makeSavable(p, folder));
    fill(p, folder, QStringLiteral("P"), QStringLiteral("new"), {}, {});
    QVERIFY(!OutcomeReport::report(p.save()));
    const QString temp = folder + QStringLiteral("/descr.tmp");
    const QString descr = folder + QStringLiteral("/descr");
    // Both placeholders are replaced in the fetched copy of the message, because the full paths
    // depend on the directory made for this run.
    message.replace(QLatin1String("%T"), temp).replace(QLatin1String("%D"), descr);
    QCOMPARE(env.messages.messages, QStringList{message});
    QCOMPARE(env.dir.readFile(QStringLiteral("P/descr")), descrAfter);
    // Only another save's temporary stays; a failed save leaves none of its own.
    QCOMPARE(env.dir.exists(QStringLiteral("P/descr.tmp")), leftover);
    QCOMPARE(p.creator(), QStringLiteral("new")); // a save changes no field
}

// A close can report an error after the flush has already succeeded and the rename is done.
// Reporting a failure then would be untrue, as descr holds the new data; errors that matter show
// up earlier, in the write and flush rows of saveFailures.
void TestProjectRecord::failedCloseAfterTheDataLandedIsNoFailure()
{
    TestEnvironment env;
    const QString folder = env.dir.makeProject(QStringLiteral("P"), QStringLiteral("old"));
    env.fileSystem.failOn(FaultyFileSystem::Op::Close, QStringLiteral("descr.tmp"));
    ProjectRecord p;
    QVERIFY(makeSavable(p, folder));
    p.setCreator(QStringLiteral("new"));
    // Flushed and renamed into place before the close: the save has landed.
    QVERIFY(OutcomeReport::report(p.save()));
    QVERIFY(env.messages.messages.isEmpty());
    QCOMPARE(DescriptionFile::decode(env.dir.readFile(QStringLiteral("P/descr"))).creator,
             QStringLiteral("new"));
}

void TestProjectRecord::failedWriteKeepsOldDescr()
{
    TestEnvironment env;
    const QString folder = env.dir.makeProject(QStringLiteral("P"), QStringLiteral("old"));
    env.fileSystem.failOn(FaultyFileSystem::Op::Write, QStringLiteral("descr.tmp"));
    ProjectRecord p;
    QVERIFY(makeSavable(p, folder));
    // The new file would be 8 + 1 + 1000 = 1009 bytes against 12 for the old one, so even a part
    // of it written over descr would be easy to see.
    fill(p, folder, QStringLiteral("P"), QString(1000, QLatin1Char('n')), {}, {});
    QVERIFY(!OutcomeReport::report(p.save()));
    // The half-written temporary is gone, the old description whole.
    QVERIFY(!env.dir.exists(QStringLiteral("P/descr.tmp")));
    QCOMPARE(DescriptionFile::decode(env.dir.readFile(QStringLiteral("P/descr"))).creator,
             QStringLiteral("old"));
}

// Where a rename cannot replace an existing file, the save has to delete descr first. It writes
// the new file completely before that, so when the delete fails the old descr is still whole and
// only the temporary has to be cleared away.
void TestProjectRecord::saveWithoutOneStepReplaceDeletesFirst()
{
    TestEnvironment env;
    const QString folder = env.dir.makeProject(QStringLiteral("P"), QStringLiteral("old"));
    env.fileSystem.setReplacesInOneStep(false);
    // The removal of descr fails but that of descr.tmp must still work, since the test also
    // expects the temporary to be gone.
    env.fileSystem.failOn(FaultyFileSystem::Op::RemoveFile, QStringLiteral("/descr"));
    ProjectRecord p;
    QVERIFY(makeSavable(p, folder));
    fill(p, folder, QStringLiteral("P"), QStringLiteral("new"), {}, {});
    QVERIFY(!OutcomeReport::report(p.save()));
    QCOMPARE(env.messages.messages,
             QStringList{QStringLiteral("Не удается удалить файл ") + folder + QStringLiteral("/descr")});
    // The old description stays, and the new one written beside it goes.
    QCOMPARE(DescriptionFile::decode(env.dir.readFile(QStringLiteral("P/descr"))).creator,
             QStringLiteral("old"));
    QVERIFY(!env.dir.exists(QStringLiteral("P/descr.tmp")));
}

void TestProjectRecord::oldDescrThatCannotGo_data()
{
    QTest::addColumn<bool>("oneStep");
    QTest::newRow("replaced in one step") << true;
    QTest::newRow("deleted first") << false;
}

// An old descr that may not be taken away (immutable) is said as the file
// that cannot be deleted, whichever way the file system replaces files,
// and no temporary is left beside it.
void TestProjectRecord::oldDescrThatCannotGo()
{
    QFETCH(bool, oneStep);
    TestEnvironment env;
    const QString folder = env.dir.makeProject(QStringLiteral("P"), QStringLiteral("old"));
    const QByteArray before = env.dir.readFile(QStringLiteral("P/descr"));
    env.fileSystem.setReplacesInOneStep(oneStep);
    // This fault means that the old file itself may not go, unlike the ReplaceFile fault in
    // saveFailures, which leads to the message about renaming. The same wording is expected here
    // for both ways of replacing.
    env.fileSystem.failOn(FaultyFileSystem::Op::KeptFile, QStringLiteral("/P/descr"));
    ProjectRecord p;
    QVERIFY(makeSavable(p, folder));
    fill(p, folder, QStringLiteral("P"), QStringLiteral("new"), {}, {});
    QVERIFY(!OutcomeReport::report(p.save()));
    QCOMPARE(env.messages.messages,
             QStringList{QStringLiteral("Не удается удалить файл ") + folder + QStringLiteral("/descr")});
    QCOMPARE(env.dir.readFile(QStringLiteral("P/descr")), before);
    QVERIFY(!env.dir.exists(QStringLiteral("P/descr.tmp")));
}

// The creator, initiator and description are refused when a character has no place in the one-byte
// encoding or when the length passes 32767, the most a signed two-byte count can hold. The name
// has no row, as it is not refused; see unstorableNameIsWrittenWithQuestionMarks.
void TestProjectRecord::saveRefusesUnstorableFields_data()
{
    QTest::addColumn<QString>("creator");
    QTest::addColumn<QString>("initiator");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("message");
    QTest::newRow("creator accent") << "Café"
                                    << ""
                                    << ""
                                    << "Имя разработчика проекта содержит символы, которые нельзя сохранить";
    QTest::newRow("initiator emoji") << ""
                                     << "📈"
                                     << ""
                                     << "Имя инициатора проекта содержит символы, которые нельзя сохранить";
    QTest::newRow("description cjk") << ""
                                     << ""
                                     << "計画"
                                     << "Описание проекта содержит символы, которые нельзя сохранить";
    // 32768 characters is exactly one more than the limit, so a comparison that is off by one
    // fails this row.
    QTest::newRow("description too long")
        << ""
        << "" << QString(32768, QLatin1Char('a')) << "Описание проекта длиннее 32767 символов";
    // The character is a Cyrillic letter that can be stored, so the length is the only reason left
    // to refuse it.
    QTest::newRow("creator too long") << QString(40000, QChar(0x0416)) << ""
                                      << ""
                                      << "Имя разработчика проекта длиннее 32767 символов";
}

void TestProjectRecord::saveRefusesUnstorableFields()
{
    QFETCH(QString, creator);
    QFETCH(QString, initiator);
    QFETCH(QString, description);
    QFETCH(QString, message);
    TestEnvironment env;
    const QString folder = env.dir.makeProject(QStringLiteral("P"), QStringLiteral("old"));
    const QByteArray before = env.dir.readFile(QStringLiteral("P/descr"));
    ProjectRecord p;
    QVERIFY(makeSavable(p, folder));
    fill(p, folder, QStringLiteral("P"), creator, initiator, description);
    QVERIFY(!OutcomeReport::report(p.save()));
    QCOMPARE(env.messages.messages, QStringList{message});
    // A refusal must come without any effect on the disk. The fields are not shortened or replaced
    // by something similar, because the user would lose text without being told.
    QCOMPARE(env.dir.readFile(QStringLiteral("P/descr")), before);
    QVERIFY(!env.dir.exists(QStringLiteral("P/descr.tmp")));
}

// Refusing the name would make a folder with such a name impossible to save. Writing a question
// mark costs nothing, since a load takes the name from the folder, as the end of this test shows.
void TestProjectRecord::unstorableNameIsWrittenWithQuestionMarks()
{
    TestEnvironment env;
    const QString folder = env.dir.path(QStringLiteral("Café"));
    ProjectRecord p;
    QVERIFY(makeSavable(p, folder));
    fill(p, folder, QStringLiteral("Café"), QStringLiteral("Ж"), {}, {});
    QVERIFY(OutcomeReport::report(p.save()));
    // 04 00 43 61 66 3f is "Caf?", still four bytes for four characters; 01 00 c6 is the creator
    // "Ж"; the two zero counts are the initiator and the description.
    QCOMPARE(env.dir.readFile(QStringLiteral("Café/descr")),
             QByteArray::fromHex("04 00 43 61 66 3f 01 00 c6 00 00 00 00"));
    ProjectRecord back;
    QVERIFY(OutcomeReport::report(back.load(folder)));
    QCOMPARE(back.name(), QStringLiteral("Café"));
}

void TestProjectRecord::saveWithoutFolderWritesNothing()
{
    TestEnvironment env;
    ProjectRecord p;
    p.setName(QStringLiteral("x"));
    QVERIFY(!OutcomeReport::report(p.save()));
    QVERIFY(env.fileSystem.copiedTo.isEmpty());
    // An empty folder joined with "/descr" gives a path in the root directory, so these are the
    // files a save that skipped the check for a folder would try to write.
    QVERIFY(!QFile::exists(QStringLiteral("/descr")) && !QFile::exists(QStringLiteral("/descr.tmp")));
}

// The special entries that can stand at the two names a save uses. Opening a FIFO can block until
// somebody opens its other end, and opening a dangling link for writing can create a file
// somewhere else.
void TestProjectRecord::saveNeverBlocksOrFollows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo at descr.tmp") << "descr.tmp"
                                       << "fifo";
    QTest::newRow("dangling link at descr.tmp") << "descr.tmp"
                                                << "dangling";
    QTest::newRow("folder at descr.tmp") << "descr.tmp"
                                         << "folder";
    QTest::newRow("dangling link at descr") << "descr"
                                            << "dangling";
}

// The save runs in a child that an alarm ends, so an open that blocks on
// the FIFO fails the test instead of hanging it.
void TestProjectRecord::saveNeverBlocksOrFollows()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    TestEnvironment env;
    const QString folder = env.dir.makeProject(QStringLiteral("P"), QStringLiteral("old"));
    const QByteArray before = env.dir.readFile(QStringLiteral("P/descr"));
    ProjectRecord p;
    QVERIFY(OutcomeReport::report(p.load(folder)));
    p.setCreator(QStringLiteral("new"));
    // The record has to load a real descr before the link can take its place, because a load needs
    // a readable file and a name can hold one entry at a time.
    if (name == QLatin1String("descr")) {
        QVERIFY(QFile::remove(folder + QStringLiteral("/descr")));
    }
    env.dir.makeSpecial(QStringLiteral("P/") + name, kind);
    // The message names what stands in the way: the temporary, a leftover
    // the save does not delete, or descr, which it does not replace.
    const QStringList expected{(name == QLatin1String("descr.tmp")
                                    ? QStringLiteral("Не удается удалить файл ")
                                    : QStringLiteral("Не удается создать файл ")) +
                               folder + QLatin1Char('/') + name};
    // The child has its own copy of the memory, so the messages its save adds are not seen here.
    // They are therefore compared inside the child, and just the verdict comes back, 0 for the
    // expected refusal.
    const int result = runInBoundedChild(
        [&] { return !OutcomeReport::report(p.save()) && env.messages.messages == expected ? 0 : 1; });
    QCOMPARE(result, 0);
    // This file would appear if the save had written through the dangling link.
    QVERIFY(!env.dir.exists(QStringLiteral("P/") + name + QStringLiteral(".target")));
    if (name == QLatin1String("descr.tmp")) {
        QCOMPARE(env.dir.readFile(QStringLiteral("P/descr")), before);
        // The obstacle itself must survive too. The comparison works for every kind: true is
        // expected for the FIFO and false for the link and the folder.
        QCOMPARE(env.dir.isFifo(QStringLiteral("P/descr.tmp")), kind == QLatin1String("fifo"));
    } else {
        QVERIFY(QFileInfo(folder + QStringLiteral("/descr")).isSymLink());
    }
}

// Each row is a small script: steps separated by a comma and a space, each a verb and the letter
// of a folder. "saved" says whether the record may save once the last step is done.
void TestProjectRecord::saveOnlyIntoItsOwnFolder_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("saved");
    // A: a project, B: another project, N: a folder not yet made.
    QTest::newRow("fresh record pointed at a folder") << "folder B" << false;
    QTest::newRow("loaded") << "load B" << true;
    QTest::newRow("loaded, then pointed elsewhere") << "load A, folder B" << false;
    QTest::newRow("load failed at the open") << "load A, fail B" << false;
    // After the failed load of B the record still shows A's fields, and pointing it back at A
    // looks harmless. The right to save is gone all the same; only another load or a creation
    // brings it back.
    QTest::newRow("load failed, then pointed back") << "load A, fail B, folder A" << false;
    QTest::newRow("created") << "folder N, create N" << true;
    QTest::newRow("creation failed") << "load A, folder N, fail N" << false;
    // A copy starts from the record of the source. The creation moves the right to save to N, so
    // the save at the end goes there and the source A stays as it was.
    QTest::newRow("copy: source loaded, new folder created") << "load A, folder N, create N" << true;
}

// Only the folder a record was loaded from or created for receives its
// data; a load that failed leaves fields that belong to another project.
void TestProjectRecord::saveOnlyIntoItsOwnFolder()
{
    QFETCH(QString, steps);
    QFETCH(bool, saved);
    TestEnvironment env;
    const QString a = env.dir.makeProject(QStringLiteral("A"), QStringLiteral("creator A"));
    const QString b = env.dir.makeProject(QStringLiteral("B"), QStringLiteral("creator B"));
    const QString n = env.dir.path(QStringLiteral("N"));
    const QByteArray aBefore = env.dir.readFile(QStringLiteral("A/descr"));
    const QByteArray bBefore = env.dir.readFile(QStringLiteral("B/descr"));
    const auto folderOf = [&](const QString& letter) {
        return letter == "A" ? a : letter == "B" ? b : n;
    };
    ProjectRecord p;
    QString last;
    for (const QString& step : steps.split(QStringLiteral(", "))) {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString target = folderOf(step.section(QLatin1Char(' '), 1));
        if (verb == QLatin1String("load")) {
            QVERIFY(OutcomeReport::report(p.load(target)));
        } else if (verb == QLatin1String("fail")) {
            // Both faults are set for either case: a load fails when descr cannot be opened, a
            // creation when the new folder cannot be moved to its final name.
            env.fileSystem.failOn(FaultyFileSystem::Op::Open, target + QStringLiteral("/descr"));
            env.fileSystem.failOn(FaultyFileSystem::Op::Move, target);
            QVERIFY(target == n ? !OutcomeReport::report(
                                      p.createProject(StateSnapshot::creationAt(target, QString())))
                                : !OutcomeReport::report(p.load(target)));
            // Without this the save at the end could fail because of the fault, and a record that
            // wrongly kept its right to save would go unnoticed.
            env.fileSystem.clearFaults();
        } else if (verb == QLatin1String("create")) {
            QVERIFY(OutcomeReport::report(p.createProject(StateSnapshot::creationAt(target, QString()))));
        } else {
            // The verb "folder" merely points the record somewhere, which is the step that must
            // not be enough for a save.
            p.setFolder(target);
        }
    }
    p.setCreator(QStringLiteral("typed"));
    // The failed steps have left messages of their own; they go first, so that the check below is
    // about the save alone.
    env.messages.messages.clear();
    QCOMPARE(OutcomeReport::report(p.save()), saved);
    QCOMPARE(p.canSave(), saved);
    // A refused save says nothing, as one without any folder.
    QVERIFY(env.messages.messages.isEmpty());
    // No row ends with a save into A, so its file must be the same in every one of them, even
    // where the record was loaded from it.
    QCOMPARE(env.dir.readFile(QStringLiteral("A/descr")), aBefore);
    if (saved) {
        const QString relative = QFileInfo(p.folder()).fileName() + QStringLiteral("/descr");
        QCOMPARE(DescriptionFile::decode(env.dir.readFile(relative)).creator, QStringLiteral("typed"));
    } else {
        QCOMPARE(env.dir.readFile(QStringLiteral("B/descr")), bBefore);
        QVERIFY(!env.dir.exists(QStringLiteral("N/descr")));
    }
}

// The rows ask whether the record, once loaded, would write back exactly the bytes it came from.
// Any damage, extra byte or differing name makes the answer no.
void TestProjectRecord::saveIfUnchanged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("rewritten");
    QTest::newRow("exactly what the record writes")
        << DescriptionFile::encode(
               {QStringLiteral("P"), QStringLiteral("c"), QStringLiteral("i"), QStringLiteral("d")})
        << true;
    // The last count is 9 with one byte left, so the description loads as empty. A rewrite would
    // end in 00 00 and lose the surviving "d".
    QTest::newRow("count past the end")
        << QByteArray::fromHex("01 00 50 01 00 63 01 00 69 09 00 64") << false;
    QTest::newRow("negative count") << QByteArray::fromHex("01 00 50 01 00 63 ff ff 69 01 00 64") << false;
    QTest::newRow("trailing bytes") << QByteArray::fromHex("01 00 50 01 00 63 01 00 69 01 00 64 99") << false;
    // The record takes the name P from the folder and would write that in place of "Old name". The
    // file is not damaged, but its bytes would change.
    QTest::newRow("stored name differs from the folder")
        << DescriptionFile::encode(
               {QStringLiteral("Old name"), QStringLiteral("c"), QStringLiteral("i"), QStringLiteral("d")})
        << false;
    QTest::newRow("zero bytes") << QByteArray() << false;
    // Three fields of 32767 bytes beside the folder's name: the largest file
    // a record can match, read whole; past the most a description can hold,
    // a file is damaged whatever its first bytes.
    const QString full(DescriptionFile::MaxFieldLength, QLatin1Char('c'));
    // With a name of one byte this is 3 + 3 × 32769 = 98310 bytes, well below the limit for a
    // whole description, and the comparison must still cover all of it.
    const QByteArray largest = DescriptionFile::encode({QStringLiteral("P"), full, full, full});
    QTest::newRow("the largest a record writes") << largest << true;
    // The description loads as empty because its last byte is missing, so a rewrite would throw
    // away the 32766 bytes that are still there.
    QTest::newRow("the largest a record writes, cut by one byte") << largest.chopped(1) << false;
    // The file begins with exactly what the record writes, and zeros fill it up to one byte more
    // than a description can have. Comparing just the beginning would wrongly call it unchanged.
    QTest::newRow("what the record writes, then up to one byte past the largest description")
        << largest + QByteArray(DescriptionFile::MaxFileSize + 1 - largest.size(), '\0') << false;
}

// Leaving the edit dialog without a change rewrites descr only where that
// changes no byte: what survives in a damaged file is kept.
void TestProjectRecord::saveIfUnchanged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, rewritten);
    TestEnvironment env;
    const QString folder = env.dir.makeDir(QStringLiteral("P"));
    const QString descr = env.dir.writeFile(QStringLiteral("P/descr"), bytes);
    ProjectRecord p;
    QVERIFY(OutcomeReport::report(p.load(folder)));
    const ino_t before = inodeOf(descr);
    QCOMPARE(OutcomeReport::report(p.saveIfUnchanged()), rewritten);
    // Holds for both kinds of row: a refusal leaves the file alone, and a rewrite is allowed only
    // when it produces the same bytes. The inode is what tells the two apart.
    QCOMPARE(env.dir.readFile(QStringLiteral("P/descr")), bytes);
    // A rewrite puts a new file in place; a kept file is the same one.
    QCOMPARE(inodeOf(descr) != before, rewritten);
    QVERIFY(!env.dir.exists(QStringLiteral("P/descr.tmp")));
    QVERIFY(env.messages.messages.isEmpty());
}

// Two records stand for two running instances with the same project loaded. The first has changed
// nothing, so leaving its dialog must not put its old fields over what the second has saved since.
void TestProjectRecord::saveIfUnchangedLeavesAnotherInstancesSave()
{
    TestEnvironment env;
    const QString folder = env.dir.makeProject(QStringLiteral("P"), QStringLiteral("mine"));
    ProjectRecord mine;
    QVERIFY(OutcomeReport::report(mine.load(folder)));
    ProjectRecord theirs;
    QVERIFY(OutcomeReport::report(theirs.load(folder)));
    theirs.setCreator(QStringLiteral("theirs"));
    QVERIFY(OutcomeReport::report(theirs.save()));
    const QByteArray saved = env.dir.readFile(QStringLiteral("P/descr"));
    // The file no longer matches what this record would write, so nothing is written. No message
    // is given, as the user asked for no change.
    QVERIFY(!OutcomeReport::report(mine.saveIfUnchanged()));
    QCOMPARE(env.dir.readFile(QStringLiteral("P/descr")), saved);
    // Once it has loaded the new file, the stale record is current again.
    QVERIFY(OutcomeReport::report(mine.load(folder)));
    QVERIFY(OutcomeReport::report(mine.saveIfUnchanged()));
    QCOMPARE(env.dir.readFile(QStringLiteral("P/descr")), saved);
    QVERIFY(env.messages.messages.isEmpty());
}

// The message column has three meanings: "-" for a save that succeeds, an empty text for a refusal
// without a message, and anything else for the message expected with a failure.
void TestProjectRecord::saveOnAShareThatCannotTell_data()
{
    QTest::addColumn<QList<int>>("ops");        // faults at descr.tmp
    QTest::addColumn<bool>("leftover");         // a temporary a crashed save left, longer than the new file
    QTest::addColumn<bool>("changedMeanwhile"); // descr saved by another instance since the load
    QTest::addColumn<QString>("message");       // %D descr; "-" saved
    using Op = FaultyFileSystem::Op;
    const int truncate = int(Op::Truncate);
    const int removeOpen = int(Op::RemoveOpenFile);
    QTest::newRow("no length can be set") << QList<int>{truncate} << false << false << "-";
    QTest::newRow("no length can be set, a leftover") << QList<int>{truncate} << true << false << "-";
    QTest::newRow("open files not removable, a leftover") << QList<int>{removeOpen} << true << false << "-";
    QTest::newRow("open files not removable, the write fails")
        << QList<int>{removeOpen, int(Op::Write)} << false << false << "Не удается записать файл %D";
    QTest::newRow("open files not removable, the flush fails")
        << QList<int>{removeOpen, int(Op::Sync)} << false << false << "Не удается записать файл %D";
    // saveIfUnchanged finds another descr than the one it loaded and has to withdraw. If it has
    // made a temporary by then, that must go too, although it cannot be removed while open.
    QTest::newRow("open files not removable, descr changed meanwhile")
        << QList<int>{removeOpen} << false << true << "";
}

// As a FUSE mount of a Windows share (smbnetfs) behaves: ftruncate of an
// open file fails, an open file cannot be removed. A save needs neither: it
// writes a fresh temporary, and closes one before it removes it, so no
// failure leaves a temporary behind.
void TestProjectRecord::saveOnAShareThatCannotTell()
{
    QFETCH(QList<int>, ops);
    QFETCH(bool, leftover);
    QFETCH(bool, changedMeanwhile);
    QFETCH(QString, message);
    TestEnvironment env;
    const QString folder = env.dir.makeProject(QStringLiteral("P"), QStringLiteral("old"));
    ProjectRecord p;
    QVERIFY(OutcomeReport::report(p.load(folder)));
    if (leftover) {
        // The new descr is 12 bytes long. A save that reused this leftover and could not cut it
        // would leave 288 of the 300 bytes behind the new text, which the exact comparison below
        // would show.
        env.dir.writeFile(QStringLiteral("P/descr.tmp"), QByteArray(300, 'x'));
    }
    if (changedMeanwhile) {
        // Making the same project again with another creator writes a new descr after the load, as
        // a save by another instance would.
        env.dir.makeProject(QStringLiteral("P"), QStringLiteral("theirs"));
    }
    // Read after that change, so in the row where descr changed meanwhile this is the other
    // instance's file, and that is the one which must survive.
    const QByteArray before = env.dir.readFile(QStringLiteral("P/descr"));
    for (const int op : ops) {
        env.fileSystem.failOn(FaultyFileSystem::Op(op), QStringLiteral("/descr.tmp"));
    }
    const bool saved = message == QLatin1String("-");
    // In the row where descr changed, the record is left as loaded, so the difference lies in the
    // file alone and not in anything typed here.
    if (!changedMeanwhile) {
        p.setCreator(QStringLiteral("new"));
    }
    const Outcome outcome = changedMeanwhile ? p.saveIfUnchanged() : p.save();
    QCOMPARE(OutcomeReport::report(outcome), saved);
    QVERIFY(!env.dir.exists(QStringLiteral("P/descr.tmp")));
    if (saved) {
        QCOMPARE(env.dir.readFile(QStringLiteral("P/descr")),
                 DescriptionFile::encode({QStringLiteral("P"), QStringLiteral("new"), {}, {}}));
        QVERIFY(env.messages.messages.isEmpty());
    } else {
        QCOMPARE(env.dir.readFile(QStringLiteral("P/descr")), before);
        const QStringList expected =
            message.isEmpty()
                ? QStringList()
                : QStringList{message.replace(QLatin1String("%D"), folder + QStringLiteral("/descr"))};
        QCOMPARE(env.messages.messages, expected);
    }
}

// The name is whatever follows the last slash. With a trailing slash that is empty and not
// "Projects", so callers have to strip the separator themselves if they want the folder's name.
void TestProjectRecord::projectNameFromPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("path") << "/home/u/Projects/Alpha"
                          << "Alpha";
    QTest::newRow("bare name") << "Alpha"
                               << "Alpha";
    QTest::newRow("trailing separator") << "/home/u/Projects/"
                                        << "";
    // On Linux and other Unix systems a backslash is an ordinary character in a file name, so it
    // stays part of the name.
    QTest::newRow("backslash is no separator") << "/p/a\\b"
                                               << "a\\b";
    QTest::newRow("doubled separator") << "/p//Beta"
                                       << "Beta";
}

void TestProjectRecord::projectNameFromPath()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(ProjectRecord::projectNameFromPath(path), name);
}

// The two names that count are .~lock.orla.xls# and ~$orla.xls, directly inside the project. What
// matters is that an entry of that name exists and is no folder; its content is not looked at.
void TestProjectRecord::lockFiles_data()
{
    QTest::addColumn<QString>("entry"); // relative to the projects folder
    QTest::addColumn<QString>("kind");  // file, empty, folder, fifo, dangling, filelink
    QTest::addColumn<bool>("locked");
    QTest::newRow("no lock file") << ""
                                  << "file" << false;
    QTest::newRow("LibreOffice") << "P/.~lock.orla.xls#"
                                 << "file" << true;
    QTest::newRow("Excel or WPS") << "P/~$orla.xls"
                                  << "file" << true;
    QTest::newRow("LibreOffice, empty") << "P/.~lock.orla.xls#"
                                        << "empty" << true;
    // A test for existence that follows links would report this one as missing. The entry itself
    // counts, wherever it points.
    QTest::newRow("Excel, dangling link") << "P/~$orla.xls"
                                          << "dangling" << true;
    QTest::newRow("LibreOffice, link to a file") << "P/.~lock.orla.xls#"
                                                 << "filelink" << true;
    QTest::newRow("Excel, FIFO") << "P/~$orla.xls"
                                 << "fifo" << true;
    QTest::newRow("LibreOffice name, folder") << "P/.~lock.orla.xls#"
                                              << "folder" << false;
    QTest::newRow("Excel name, folder") << "P/~$orla.xls"
                                        << "folder" << false;
    QTest::newRow("LibreOffice, no #") << "P/.~lock.orla.xls"
                                       << "file" << false;
    QTest::newRow("LibreOffice, other workbook") << "P/.~lock.other.xls#"
                                                 << "file" << false;
    // The comparison respects the case of letters, so this file belongs to a different workbook.
    QTest::newRow("LibreOffice, other letter case") << "P/.~lock.ORLA.XLS#"
                                                    << "file" << false;
    QTest::newRow("Excel, other workbook") << "P/~$other.xls"
                                           << "file" << false;
    QTest::newRow("Excel, xlsx") << "P/~$orla.xlsx"
                                 << "file" << false;
    QTest::newRow("backup copy") << "P/orla.xls~"
                                 << "file" << false;
    // A lock file speaks for a workbook in its own folder, so neither one further down nor one
    // beside the project, as in the next row, counts.
    QTest::newRow("in a sub-folder") << "P/sub/.~lock.orla.xls#"
                                     << "file" << false;
    QTest::newRow("beside the project") << ".~lock.orla.xls#"
                                        << "file" << false;
}

// A spreadsheet that has the workbook open leaves a lock file beside it;
// only those exact names lock, and the lock operations stay inert.
void TestProjectRecord::lockFiles()
{
    QFETCH(QString, entry);
    QFETCH(QString, kind);
    QFETCH(bool, locked);
    TestEnvironment env;
    const QString folder = env.dir.makeProject(QStringLiteral("program/Projects/P"));
    env.dir.writeFile(QStringLiteral("program/Projects/P/orla.xls"), "wb");
    env.dir.makeDir(QStringLiteral("program/Projects/P/sub"));
    // An empty entry means that no lock file is made, so that row checks a plain project with its
    // workbook.
    if (!entry.isEmpty()) {
        const QString path = env.projectsFolder() + QLatin1Char('/') + entry;
        if (kind == QLatin1String("file")) {
            env.dir.writeFile(QStringLiteral("program/Projects/") + entry, "user,host,2024");
        } else if (kind == QLatin1String("empty")) {
            env.dir.writeFile(QStringLiteral("program/Projects/") + entry);
        } else if (kind == QLatin1String("folder")) {
            env.dir.makeDir(QStringLiteral("program/Projects/") + entry);
        } else if (kind == QLatin1String("fifo")) {
            // The check must not open the FIFO: nobody has its other end, so a blocking open would
            // hang the test. Looking at the entry is enough.
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == QLatin1String("dangling")) {
            QVERIFY(QFile::link(env.dir.path(QStringLiteral("gone")), path));
        } else if (kind == QLatin1String("filelink")) {
            QVERIFY(QFile::link(folder + QStringLiteral("/orla.xls"), path));
        }
    }
    // Hidden is needed for names that begin with a dot, and System for FIFOs and dangling links,
    // which a QDir listing otherwise leaves out. Without them a change to those entries would go
    // unseen.
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    ProjectRecord p;
    QCOMPARE(p.isWorkbookOpen(folder), locked);
    // A trailing separator names the same folder.
    QCOMPARE(p.isWorkbookOpen(folder + QLatin1Char('/')), locked);
    // Asking must leave no trace: the check neither removes a lock file, even a stale one, nor
    // adds one of its own.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
    QVERIFY(env.messages.messages.isEmpty());
}

// Supplies main with a QCoreApplication, so the tests run without a display. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestProjectRecord)
#include "tst_projectrecord.moc"
