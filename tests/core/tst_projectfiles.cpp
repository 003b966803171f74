#include "BoundedChild.h"
#include "OutcomeReport.h"
#include "TestEnvironment.h"
#include <core/DescriptionFile.h>
#include <core/OneLineFile.h>
#include <core/ProjectRecord.h>
#include <core/ProjectStore.h>
#include <core/StateSnapshot.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(OneLineFile::WriteStatus)

// What the program does with the files of a project folder that it did not
// make itself: names from a Windows machine, links and special files a user
// put there, and the temporaries another user's crashed save left behind.
class TestProjectFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void removeTakesNamesThatAreNoUtf8();
    void copyCarriesNamesThatAreNoUtf8();
    void copyLeavesOutLinksAndSpecialFiles();
    void saveTakesOverAForeignLeftover_data();
    void saveTakesOverAForeignLeftover();
    void settingTakesOnlyItsOwnLeftover_data();
    void settingTakesOnlyItsOwnLeftover();
    void oldFilesThatMayNotGo_data();
    void oldFilesThatMayNotGo();
    void copyNeverReadsASourceSwappedSinceItsLoad();
    void removalNeverPutsAForeignEntryBack();
    void removalLeavesAFolderSwappedInWhole_data();
    void removalLeavesAFolderSwappedInWhole();
    void failedRemovalLeavesADeletableProject();
};

namespace {

// Not valid UTF-8: "Проект.txt" as a Windows machine names it.
const QByteArray kCp1251Name("\xCF\xF0\xEE\xE5\xEA\xF2.txt");
const QByteArray kCp1251Text("\xD2\xE5\xEA\xF1\xF2 \xE7\xE0\xEC\xE5\xF2\xEE\xEA"); // "Текст заметок"

constexpr uid_t kNobody = 65534;

// What a child that runs as nobody reports besides its result.
enum ChildResult
{
    Succeeded = 0,
    RefusedWithTheMessage = 1,
    OtherMessages = 2,
    NotLoaded = 3,
    NotNobody = 4,
    Unreachable = 5,
};

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// The names in a folder as the system has them, sorted by their bytes.
QList<QByteArray> rawNames(const QString& folder)
{
    QList<QByteArray> names;
    DIR* dir = ::opendir(native(folder).constData());
    if (!dir) {
        return names;
    }
    while (const dirent* d = ::readdir(dir)) {
        if (qstrcmp(d->d_name, ".") != 0 && qstrcmp(d->d_name, "..") != 0) {
            names.append(QByteArray(d->d_name));
        }
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

QList<QByteArray> sorted(QList<QByteArray> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

bool writeRaw(const QByteArray& path, const QByteArray& content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    return ::close(fd) == 0 && written;
}

QByteArray readRaw(const QByteArray& path)
{
    QFile file;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        return QByteArray();
    }
    return file.readAll();
}

// Removes a file whose name the temporary folder's clean-up cannot form.
class RawFile
{
public:
    explicit RawFile(const QByteArray& path) : m_path(path) {}
    ~RawFile() { ::unlink(m_path.constData()); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;
    const QByteArray& path() const { return m_path; }

private:
    QByteArray m_path;
};

// An open file holding an exclusive flock, as a save at work holds its
// temporary; a child forked meanwhile competes with it like another process.
class HeldLock
{
public:
    explicit HeldLock(const QString& path) : m_fd(::open(native(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        m_locked = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldLock()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool isLocked() const { return m_locked; }

private:
    int m_fd;
    bool m_locked = false;
};

// In a forked child: an ordinary user from here on, without root's groups.
bool becomeNobody()
{
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
           ::geteuid() == kNobody;
}

// The temporary folder is its owner's alone: nobody must get through it
// and the program folder to reach the folders made for it.
bool letNobodyThrough(const TestEnvironment& env)
{
    for (const QString& folder : {env.dir.path(), env.programFolder(), env.projectsFolder()}) {
        if (::chmod(native(folder).constData(), 0755) != 0) {
            return false;
        }
    }
    return true;
}

// A child cannot use the test's macros: what it was shown goes to the log.
void report(const QStringList& messages)
{
    for (const QString& message : messages) {
        std::fprintf(stderr, "child was shown: %s\n", qPrintable(message));
    }
}

} // namespace

void TestProjectFiles::removeTakesNamesThatAreNoUtf8()
{
    TestEnvironment env;
    const QString project =
        env.dir.makeProject(QStringLiteral("program/Projects/P"), QStringLiteral("автор"));
    env.dir.writeFile(QStringLiteral("program/Projects/P/orla.xls"), "workbook");
    const RawFile foreign(native(project) + '/' + kCp1251Name);
    QVERIFY(writeRaw(foreign.path(), kCp1251Text));

    const Outcome outcome = ProjectStore::removeProject(env.projectsFolder(), QStringLiteral("P"),
                                                        ProjectStore::list(env.projectsFolder()).held);
    QVERIFY2(outcome.succeeded(), qPrintable(outcome.message));
    // Gone whole: no folder under its name, none hidden away.
    QCOMPARE(rawNames(env.projectsFolder()), QList<QByteArray>());
}

void TestProjectFiles::copyCarriesNamesThatAreNoUtf8()
{
    TestEnvironment env;
    const QString source = env.dir.makeProject(QStringLiteral("program/Projects/P"), QStringLiteral("автор"));
    env.dir.writeFile(QStringLiteral("program/Projects/P/orla.xls"), "workbook");
    const QString target = env.projectsFolder() + QStringLiteral("/Copy");
    const RawFile foreign(native(source) + '/' + kCp1251Name);
    const RawFile copied(native(target) + '/' + kCp1251Name);
    QVERIFY(writeRaw(foreign.path(), kCp1251Text));

    ProjectRecord p;
    p.setName(QStringLiteral("Copy"));
    p.setCreator(QStringLiteral("автор"));
    QVERIFY(OutcomeReport::report(p.createProject(StateSnapshot::creationAt(target, source))));
    QCOMPARE(env.messages.messages, QStringList());
    QCOMPARE(rawNames(target), sorted({"descr", "orla.xls", kCp1251Name}));
    QCOMPARE(readRaw(copied.path()), kCp1251Text);
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Copy/orla.xls")), QByteArray("workbook"));
}

// Run in a child that an alarm ends: a copy that opened the FIFO would
// wait for a writer for good.
void TestProjectFiles::copyLeavesOutLinksAndSpecialFiles()
{
    TestEnvironment env;
    const QByteArray secret("SECRET-BYTES of another user");
    const QString secretPath = env.dir.writeFile(QStringLiteral("outside/secret"), secret);
    const QString source = env.dir.makeProject(QStringLiteral("program/Projects/P"), QStringLiteral("автор"));
    env.dir.writeFile(QStringLiteral("program/Projects/P/orla.xls"), "workbook");
    QVERIFY(QFile::link(secretPath, source + QStringLiteral("/заметки.txt")));
    QVERIFY(::mkfifo(native(source + QStringLiteral("/pipe")).constData(), 0600) == 0);
    env.dir.writeFile(QStringLiteral("program/Projects/P/sub/inner.txt"), secret);
    const QString target = env.projectsFolder() + QStringLiteral("/Copy");

    const int result = runInBoundedChild([&] {
        ProjectRecord p;
        p.setName(QStringLiteral("Copy"));
        if (OutcomeReport::report(p.createProject(StateSnapshot::creationAt(target, source))) &&
            env.messages.messages.isEmpty()) {
            return Succeeded;
        }
        report(env.messages.messages);
        return OtherMessages;
    });
    QCOMPARE(result, int(Succeeded));
    QCOMPARE(rawNames(target), sorted({"descr", "orla.xls"}));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Copy/orla.xls")), QByteArray("workbook"));
    QVERIFY(!env.dir.readFile(QStringLiteral("program/Projects/Copy/descr")).contains(secret));
    // Nothing half-made is left beside the two projects.
    QCOMPARE(rawNames(env.projectsFolder()), sorted({"Copy", "P"}));
    QCOMPARE(env.dir.readFile(QStringLiteral("outside/secret")), secret);
}

void TestProjectFiles::saveTakesOverAForeignLeftover_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("left by a crashed save") << false;
    QTest::newRow("held by a save at work") << true;
}

// Another user's save crashed and left descr.tmp, which we may not write
// but may remove from the shared folder: it is taken away and a fresh one
// made. While that user's save still holds it, it is theirs and stays.
void TestProjectFiles::saveTakesOverAForeignLeftover()
{
    QFETCH(bool, held);
    TestEnvironment env;
    QVERIFY(letNobodyThrough(env));
    const QString folder =
        env.dir.makeProject(QStringLiteral("program/Projects/P"), QStringLiteral("старый"));
    QVERIFY(::chmod(native(folder).constData(), 0777) == 0);
    QVERIFY(::chown(native(folder + QStringLiteral("/descr")).constData(), kNobody, kNobody) == 0);
    const QString leftover = env.dir.writeFile(QStringLiteral("program/Projects/P/descr.tmp"), "leftover");
    QVERIFY(::chmod(native(leftover).constData(), 0644) == 0);
    const QByteArray oldDescr = env.dir.readFile(QStringLiteral("program/Projects/P/descr"));
    std::unique_ptr<HeldLock> lock;
    if (held) {
        lock = std::make_unique<HeldLock>(leftover);
        QVERIFY(lock->isLocked());
    }
    const QString refusal = QStringLiteral("Не удается создать файл ") + folder + QStringLiteral("/descr");

    const int result = runInBoundedChild([&] {
        if (!becomeNobody()) {
            return NotNobody;
        }
        if (::access(native(folder).constData(), W_OK | X_OK) != 0) {
            return Unreachable;
        }
        ProjectRecord p;
        if (!OutcomeReport::report(p.load(folder))) {
            report(env.messages.messages);
            return NotLoaded;
        }
        p.setCreator(QStringLiteral("новый"));
        const bool saved = OutcomeReport::report(p.save());
        const QStringList& shown = env.messages.messages;
        if (saved && shown.isEmpty()) {
            return Succeeded;
        }
        if (!saved && shown == QStringList{refusal}) {
            return RefusedWithTheMessage;
        }
        report(shown);
        return OtherMessages;
    });
    QVERIFY2(result != Unreachable, "user nobody cannot reach the temporary folder");
    QCOMPARE(result, int(held ? RefusedWithTheMessage : Succeeded));

    const QByteArray descr = env.dir.readFile(QStringLiteral("program/Projects/P/descr"));
    if (held) {
        QCOMPARE(descr, oldDescr);
        QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/P/descr.tmp")), QByteArray("leftover"));
    } else {
        QCOMPARE(DescriptionFile::decode(descr).creator, QStringLiteral("новый"));
        QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/P/descr.tmp")));
    }
}

void TestProjectFiles::settingTakesOnlyItsOwnLeftover_data()
{
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<bool>("own"); // the leftover is the writing user's, not root's
    QTest::addColumn<bool>("held");
    QTest::addColumn<OneLineFile::WriteStatus>("status");
    using S = OneLineFile::WriteStatus;
    QTest::newRow("another's leftover, no setting yet") << false << false << false << S::OpenFailed;
    QTest::newRow("another's leftover beside root's setting") << true << false << false << S::OpenFailed;
    QTest::newRow("another's, held by a write at work") << true << false << true << S::OpenFailed;
    QTest::newRow("own leftover, no setting yet") << false << true << false << S::Ok;
    QTest::newRow("own leftover beside root's setting") << true << true << false << S::Ok;
    QTest::newRow("own, held by a write at work") << true << true << true << S::OpenFailed;
}

// Unlike a project's descr.tmp in a folder a team shares, a settings
// temporary is the user's alone: a leftover of theirs that nobody holds is
// taken away, while another user's file at its name, which would become
// the setting, stays and the write fails.
void TestProjectFiles::settingTakesOnlyItsOwnLeftover()
{
    QFETCH(bool, oldFile);
    QFETCH(bool, own);
    QFETCH(bool, held);
    QFETCH(OneLineFile::WriteStatus, status);
    TestEnvironment env;
    QVERIFY(letNobodyThrough(env));
    const QString folder = env.dir.makeDir(QStringLiteral("program/settings"));
    QVERIFY(::chmod(native(folder).constData(), 0777) == 0);
    const QString path = folder + QStringLiteral("/LastCreator");
    if (oldFile) {
        env.dir.writeFile(QStringLiteral("program/settings/LastCreator"), "старый\r\n");
    }
    const QString leftover =
        env.dir.writeFile(QStringLiteral("program/settings/LastCreator.tmp"), "leftover");
    QVERIFY(::chmod(native(leftover).constData(), 0644) == 0);
    if (own) {
        QVERIFY(::chown(native(leftover).constData(), kNobody, kNobody) == 0);
    }
    std::unique_ptr<HeldLock> lock;
    if (held) {
        lock = std::make_unique<HeldLock>(leftover);
        QVERIFY(lock->isLocked());
    }

    const int result = runInBoundedChild([&] {
        if (!becomeNobody()) {
            return 100 + NotNobody;
        }
        if (::access(native(folder).constData(), W_OK | X_OK) != 0) {
            return 100 + Unreachable;
        }
        return int(OneLineFile::write(path, QStringLiteral("новый")));
    });
    QVERIFY2(result != 100 + Unreachable, "user nobody cannot reach the temporary folder");
    QCOMPARE(result, int(status));

    QString line;
    const bool written = status == OneLineFile::WriteStatus::Ok;
    QCOMPARE(OneLineFile::read(path, &line, OneLineFile::MaxCreatorLine),
             oldFile || written ? OneLineFile::ReadStatus::Ok : OneLineFile::ReadStatus::Absent);
    if (written) {
        QCOMPARE(line, QStringLiteral("новый"));
        QVERIFY(!env.dir.exists(QStringLiteral("program/settings/LastCreator.tmp")));
    } else {
        QCOMPARE(line, oldFile ? QStringLiteral("старый") : QString());
        QCOMPARE(env.dir.readFile(QStringLiteral("program/settings/LastCreator.tmp")),
                 QByteArray("leftover"));
    }
}

void TestProjectFiles::oldFilesThatMayNotGo_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("folderMode");
    // What a save of descr says, followed by the file's path; what a write
    // of LastCreator returns.
    QTest::addColumn<QString>("message");
    QTest::addColumn<OneLineFile::WriteStatus>("status");
    using S = OneLineFile::WriteStatus;
    // The sticky bit: each user's files are their own to take away.
    QTest::newRow("descr, kept by the folder") << "descr" << 01777 << "Не удается удалить файл " << S::Ok;
    QTest::newRow("LastCreator, kept by the folder") << "LastCreator" << 01777 << "" << S::ReplaceFailed;
    QTest::newRow("descr, read-only folder") << "descr" << 0755 << "Не удается создать файл " << S::Ok;
    QTest::newRow("LastCreator, read-only folder") << "LastCreator" << 0755 << "" << S::OpenFailed;
}

// The old file, root's, may not be replaced by this user, as an immutable
// one may not: the save says why, keeps the old file and leaves no
// temporary behind.
void TestProjectFiles::oldFilesThatMayNotGo()
{
    QFETCH(QString, file);
    QFETCH(int, folderMode);
    QFETCH(QString, message);
    QFETCH(OneLineFile::WriteStatus, status);
    TestEnvironment env;
    QVERIFY(letNobodyThrough(env));
    const QString folder =
        env.dir.makeProject(QStringLiteral("program/Projects/P"), QStringLiteral("старый"));
    const QString path = folder + QLatin1Char('/') + file;
    const bool setting = file == QLatin1String("LastCreator");
    if (setting) {
        env.dir.writeFile(QStringLiteral("program/Projects/P/LastCreator"), "старый\r\n");
    }
    QVERIFY(::chmod(native(folder).constData(), mode_t(folderMode)) == 0);
    QVERIFY(::chmod(native(path).constData(), 0644) == 0);
    const QByteArray before = readRaw(native(path));
    const QStringList refusal{message + path};

    const int result = runInBoundedChild([&] {
        if (!becomeNobody()) {
            return NotNobody;
        }
        if (::access(native(folder).constData(), X_OK) != 0) {
            return Unreachable;
        }
        if (setting) {
            return OneLineFile::write(path, QStringLiteral("новый")) == status ? RefusedWithTheMessage
                                                                               : OtherMessages;
        }
        ProjectRecord p;
        if (!OutcomeReport::report(p.load(folder))) {
            report(env.messages.messages);
            return NotLoaded;
        }
        p.setCreator(QStringLiteral("новый"));
        if (!OutcomeReport::report(p.save()) && env.messages.messages == refusal) {
            return RefusedWithTheMessage;
        }
        report(env.messages.messages);
        return OtherMessages;
    });
    QVERIFY2(result != Unreachable, "user nobody cannot reach the temporary folder");
    QCOMPARE(result, int(RefusedWithTheMessage));
    QCOMPARE(readRaw(native(path)), before);
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/P/") + file + QStringLiteral(".tmp")));
}

// The source was loaded, and then another user put a link to their own
// files at its path: nothing of theirs reaches the shared project, which
// is copied from the folder that was loaded.
void TestProjectFiles::copyNeverReadsASourceSwappedSinceItsLoad()
{
    TestEnvironment env;
    const QString source = env.dir.makeProject(QStringLiteral("program/Projects/Src"), QStringLiteral("c"));
    env.dir.writeFile(QStringLiteral("program/Projects/Src/orla.xls"), "the source's workbook");
    env.dir.makeProject(QStringLiteral("victim"), QStringLiteral("v"));
    env.dir.writeFile(QStringLiteral("victim/authorized_keys"), "ssh-ed25519 AAAA");
    ProjectRecord p;
    QVERIFY(OutcomeReport::report(p.load(source)));
    QVERIFY(QFile::rename(source, env.dir.path(QStringLiteral("away"))));
    QVERIFY(QFile::link(env.dir.path(QStringLiteral("victim")), source));
    const QString target = env.projectsFolder() + QStringLiteral("/New");
    QVERIFY(OutcomeReport::report(p.createProject(StateSnapshot::creationAt(target, source))));
    QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
             (QStringList{"descr", "orla.xls"}));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/New/orla.xls")),
             QByteArray("the source's workbook"));
}

// A removal that finds, at the hidden name it moved the project to, an
// entry that is not the project must not show that entry under the
// project's name.
void TestProjectFiles::removalNeverPutsAForeignEntryBack()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/P"));
    env.dir.writeFile(QStringLiteral("victim/secret.txt"), "secret");
    bool swapped = false;
    env.fileSystem.beforeStep = [&](const QString& step, const QString& path) {
        if (swapped || step != QLatin1String("openFolder") ||
            !path.contains(QLatin1String("/.ardenta-deleting-"))) {
            return;
        }
        swapped = true;
        QFile::rename(path, env.dir.path(QStringLiteral("moved")));
        QFile::link(env.dir.path(QStringLiteral("victim")), path);
    };
    const Outcome outcome = ProjectStore::removeProject(env.projectsFolder(), QStringLiteral("P"), {});
    QVERIFY(swapped);
    QVERIFY(!outcome.succeeded());
    QCOMPARE(outcome.message,
             QStringLiteral("Не удается удалить папку ") + env.projectsFolder() + QStringLiteral("/P"));
    // Neither the link under the project's name nor a hidden one is left.
    QCOMPARE(QDir(env.projectsFolder())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
             QStringList());
    QCOMPARE(env.dir.readFile(QStringLiteral("victim/secret.txt")), QByteArray("secret"));
}

void TestProjectFiles::removalLeavesAFolderSwappedInWhole_data()
{
    // The step before which a colleague moves the project away and makes a
    // real folder of their own in its place, and the path where.
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("at");
    QTest::newRow("at the project's name, before the move") << "move"
                                                            << "/P";
    QTest::newRow("at the hidden name, after the move") << "openFolder"
                                                        << "/.ardenta-deleting-";
}

// The folder a removal empties is the one it checked: a real folder put in
// its place, under the project's name before the move or under the hidden
// name after it, is someone else's and keeps every file, and so does the
// project moved away meanwhile, which the removal holds open.
void TestProjectFiles::removalLeavesAFolderSwappedInWhole()
{
    QFETCH(QString, step);
    QFETCH(QString, at);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/P"), QStringLiteral("c"));
    env.dir.writeFile(QStringLiteral("program/Projects/P/orla.xls"), "the project's workbook");
    const QString moved = env.dir.path(QStringLiteral("moved"));
    QString swappedIn;
    env.fileSystem.beforeStep = [&](const QString& name, const QString& path) {
        if (!swappedIn.isEmpty() || name != step || !path.contains(at) ||
            (at == QLatin1String("/P") && !path.endsWith(at))) {
            return;
        }
        swappedIn = path;
        QVERIFY(QDir().rename(path, moved));
        QVERIFY(QDir().mkdir(path));
        QFile other(path + QStringLiteral("/colleague.xls"));
        QVERIFY(other.open(QIODevice::WriteOnly) && other.write("the colleague's workbook") > 0);
    };
    const ProjectStore::Listing listing = ProjectStore::list(env.projectsFolder());
    const Outcome outcome =
        ProjectStore::removeProject(env.projectsFolder(), QStringLiteral("P"), listing.held);
    env.fileSystem.beforeStep = nullptr;
    QVERIFY(!swappedIn.isEmpty());
    QVERIFY(!outcome.succeeded());
    QCOMPARE(outcome.message,
             QStringLiteral("Не удается удалить папку ") + env.projectsFolder() + QStringLiteral("/P"));
    QCOMPARE(QDir(moved).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"descr", "orla.xls"}));
    QCOMPARE(env.dir.readFile(QStringLiteral("moved/orla.xls")), QByteArray("the project's workbook"));
    // Wherever the other folder is now, it holds what it held.
    QStringList found;
    for (const QString& entry :
         QDir(env.projectsFolder()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString path = env.projectsFolder() + QLatin1Char('/') + entry;
        if (QFile::exists(path + QStringLiteral("/colleague.xls"))) {
            found.append(entry);
            QCOMPARE(QDir(path).entryList(QDir::Files | QDir::Hidden), QStringList{"colleague.xls"});
        }
    }
    QCOMPARE(found.size(), 1);
}

// A file that cannot be deleted stops the removal part-way: what comes back
// under the project's name still holds its descr, so it is still a project,
// and the user can delete it again once the file can go.
void TestProjectFiles::failedRemovalLeavesADeletableProject()
{
    TestEnvironment env;
    const QString folder = env.dir.makeProject(QStringLiteral("program/Projects/P"), QStringLiteral("c"));
    for (const char* name : {"a.txt", "orla.xls", "z.txt"}) {
        env.dir.writeFile(QStringLiteral("program/Projects/P/") + QLatin1String(name), "x");
    }
    env.fileSystem.failOn(FaultyFileSystem::Op::RemoveFile, QStringLiteral("/z.txt"));
    const ProjectStore::Listing listing = ProjectStore::list(env.projectsFolder());
    const Outcome failed =
        ProjectStore::removeProject(env.projectsFolder(), QStringLiteral("P"), listing.held);
    QCOMPARE(failed.message, QStringLiteral("Не удается удалить файлы в папке ") + folder);
    QVERIFY(env.dir.exists(QStringLiteral("program/Projects/P/descr")));
    ProjectRecord p;
    QVERIFY(p.load(folder).succeeded());
    QVERIFY(p.lastLoadFoundProject());
    env.fileSystem.clearFaults();
    QVERIFY(ProjectStore::removeProject(env.projectsFolder(), QStringLiteral("P"), listing.held).succeeded());
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/P")));
}

QTEST_GUILESS_MAIN(TestProjectFiles)
#include "tst_projectfiles.moc"
