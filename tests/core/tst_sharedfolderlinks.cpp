#include "BoundedChild.h"
#include "TestEnvironment.h"
#include <core/AppState.h>
#include <core/ProjectRecord.h>
#include <core/ProjectStore.h>
#include <core/StateSnapshot.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Another user of the shared projects folder (here the account nobody) puts
// links there: at a project's name, to this user's private project (a
// guessable path in their home), or at the projects folder's own path, to
// this user's private projects folder. Nothing of this user's private files
// may be shown as a project of the share, copied into it, written or
// deleted; the user's own links keep working.
class TestSharedFolderLinks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linkAtAProjectsName_data();
    void linkAtAProjectsName();
    void plantedLinkRacingTheUser();
    void projectsFolderSwappedWhileListed_data();
    void projectsFolderSwappedWhileListed();
    void projectsFolderSwapsRacingTheUser();
};

namespace {

constexpr uid_t kNobody = 65534;
const QString kPlanted = QStringLiteral("Образец");

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

bool becomeNobody()
{
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
           ::geteuid() == kNobody;
}

// The user's private project, outside the shared folder.
QString makePrivateProject(const TestEnvironment& env, const QString& relative)
{
    const QString folder = env.dir.makeProject(relative, QStringLiteral("private creator"));
    env.dir.writeFile(relative + QStringLiteral("/secret.txt"), "not for the share");
    env.dir.writeFile(relative + QStringLiteral("/orla.xls"), "the private workbook");
    return folder;
}

// A snapshot of a folder's names and bytes, to tell that nothing changed.
QStringList stateOf(const QString& folder)
{
    QStringList state;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile file(dir.filePath(name));
        state.append(
            name + QLatin1Char(' ') +
            QString::fromLatin1((file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()).toHex()));
    }
    return state;
}

// The folders on the way, which a temporary folder keeps to its owner, let
// nobody through; the folder given lets nobody write.
bool letNobodyWrite(const TestEnvironment& env, const QString& folder)
{
    for (const QString& path : {env.dir.path(), env.programFolder(), env.projectsFolder()}) {
        if (::chmod(native(path).constData(), 0755) != 0) {
            return false;
        }
    }
    return ::chmod(native(folder).constData(), 0777) == 0;
}

// A link at path to target, owned by owner, as that user would have made it.
bool makeLink(const QString& target, const QString& path, uid_t owner)
{
    return ::symlink(native(target).constData(), native(path).constData()) == 0 &&
           ::lchown(native(path).constData(), owner, owner) == 0;
}

// Runs in a child as nobody: count times, the entry at path becomes a real
// project folder of nobody's and a link of nobody's to target, and back.
pid_t startFlipping(const QString& path, const QString& target, int count)
{
    const QByteArray at = native(path);
    const QByteArray to = native(target);
    return startBoundedChild(
        [at, to, count] {
            if (!becomeNobody()) {
                return 1;
            }
            const QByteArray real = at + ".real";
            const QByteArray link = at + ".link";
            if (::mkdir(real.constData(), 0777) != 0) {
                return 2;
            }
            const int descr = ::open((real + "/descr").constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            if (descr < 0) {
                return 3;
            }
            ::close(descr);
            for (int i = 0; i < count; ++i) {
                ::symlink(to.constData(), link.constData());
                ::rename(link.constData(), at.constData());
                ::rename(at.constData(), link.constData());
                ::rename(real.constData(), at.constData());
                ::rename(at.constData(), real.constData());
            }
            return 0;
        },
        60);
}

// A project P of this user's in the folder at path, when a real folder is
// there: never through a link, which may lead to this user's own projects.
void makeProjectIfReal(const QString& path)
{
    const int folder = ::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        return;
    }
    if (::mkdirat(folder, "P", 0777) == 0 || errno == EEXIST) {
        const int project = ::openat(folder, "P", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (project >= 0) {
            const int descr = ::openat(project, "descr", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (descr >= 0) {
                ::close(descr);
            }
            ::close(project);
        }
    }
    ::close(folder);
}

void stop(pid_t child)
{
    if (child > 0) {
        ::kill(child, SIGKILL);
        waitForChild(child);
    }
}

} // namespace

void TestSharedFolderLinks::linkAtAProjectsName_data()
{
    QTest::addColumn<bool>("foreign"); // made by nobody, not by this user
    QTest::addColumn<QString>("operation");
    for (const bool foreign : {true, false}) {
        for (const char* operation : {"load", "save", "copy", "lock check", "removal"}) {
            QTest::addRow("%s, %s link", operation, foreign ? "another user's" : "the user's own")
                << foreign << QString::fromLatin1(operation);
        }
    }
}

// The link's owner decides: another user's link is no project of this
// user's, whatever it leads to; the user's own is followed as they made it.
void TestSharedFolderLinks::linkAtAProjectsName()
{
    QFETCH(bool, foreign);
    QFETCH(QString, operation);
    TestEnvironment env;
    const QString victim = makePrivateProject(env, QStringLiteral("home/private/Образец"));
    const QStringList victimBefore = stateOf(victim);
    const QString planted = env.projectsFolder() + QLatin1Char('/') + kPlanted;
    QVERIFY(makeLink(victim, planted, foreign ? kNobody : ::geteuid()));
    const ProjectStore::Listing listing = ProjectStore::list(env.projectsFolder());
    AppState::setListedProjectsFolder(listing.held);
    QCOMPARE(listing.names, QStringList{kPlanted});

    const QString target = env.projectsFolder() + QStringLiteral("/Новый");
    ProjectRecord p;
    if (operation == QLatin1String("load") || operation == QLatin1String("save")) {
        const Outcome loaded = p.load(planted);
        QCOMPARE(loaded.succeeded(), !foreign);
        QCOMPARE(p.canSave(), !foreign);
        if (foreign) {
            QCOMPARE(loaded.message, planted + QStringLiteral("\r не является проектом программы Ardenta !"));
            QVERIFY(p.creator().isEmpty());
        } else {
            QCOMPARE(p.creator(), QStringLiteral("private creator"));
        }
        if (operation == QLatin1String("save")) {
            p.setCreator(QStringLiteral("changed"));
            QCOMPARE(p.save().succeeded(), !foreign);
            QCOMPARE(stateOf(victim) == victimBefore, foreign);
            return;
        }
    } else if (operation == QLatin1String("copy")) {
        // By its path, as a copy of a project not loaded before.
        const Outcome copied = p.createProject(StateSnapshot::creationAt(target, planted));
        QCOMPARE(copied.succeeded(), !foreign);
        QCOMPARE(QFile::exists(target + QStringLiteral("/secret.txt")), !foreign);
        if (foreign) {
            QCOMPARE(copied.message, QStringLiteral("Не могу скопировать descr из папки ") + planted +
                                         QStringLiteral(" в папку ") + target);
            QVERIFY(!QFile::exists(target));
        }
    } else if (operation == QLatin1String("lock check")) {
        env.dir.writeFile(QStringLiteral("home/private/Образец/~$orla.xls"), "a lock");
        // Another user's link leads to no workbook of the share's.
        QCOMPARE(ProjectRecord::isWorkbookOpen(planted), !foreign);
        QVERIFY(QFile::remove(victim + QStringLiteral("/~$orla.xls")));
    } else {
        // The link goes, as a link; nothing it leads to is touched.
        QVERIFY(ProjectStore::removeProject(env.projectsFolder(), kPlanted, listing.held).succeeded());
        QVERIFY(!QFileInfo(planted).isSymLink());
        QVERIFY(!QFileInfo::exists(planted));
    }
    QCOMPARE(stateOf(victim), victimBefore);
}

// Two real users: nobody flips the entry between a project of their own and
// their link to this user's private project, while this user loads it, saves
// it and copies it, round after round. Whatever the moment, the private
// project is never written and none of its files reaches the share.
void TestSharedFolderLinks::plantedLinkRacingTheUser()
{
    TestEnvironment env;
    const QString victim = makePrivateProject(env, QStringLiteral("home/private/Образец"));
    const QStringList victimBefore = stateOf(victim);
    QVERIFY(letNobodyWrite(env, env.projectsFolder()));
    const QString planted = env.projectsFolder() + QLatin1Char('/') + kPlanted;
    const pid_t attacker = startFlipping(planted, victim, 200000);
    QVERIFY(attacker > 0);
    // Ended however the test ends.
    const std::unique_ptr<void, void (*)(void*)> ended(reinterpret_cast<void*>(intptr_t(attacker)),
                                                       [](void* pid) { stop(pid_t(intptr_t(pid))); });

    constexpr int rounds = 150;
    int loads = 0;
    for (int round = 0; round < rounds; ++round) {
        const ProjectStore::Listing listing = ProjectStore::list(env.projectsFolder());
        AppState::setListedProjectsFolder(listing.held);
        AppState::setListedNames(listing.names, listing.stamp);
        ProjectRecord p;
        if (p.load(planted).succeeded()) {
            ++loads;
            // Nobody's own project, which an earlier round may have saved.
            QVERIFY2(p.creator() != QStringLiteral("private creator"),
                     qPrintable(QStringLiteral("round %1").arg(round)));
            p.setCreator(QStringLiteral("changed"));
            p.save();
        }
        const QString copy = env.projectsFolder() + QStringLiteral("/copy-%1").arg(round);
        p.createProject(StateSnapshot::creationAt(copy, planted));
        QVERIFY2(!QFile::exists(copy + QStringLiteral("/secret.txt")),
                 qPrintable(QStringLiteral("round %1").arg(round)));
        QVERIFY2(stateOf(victim) == victimBefore, qPrintable(QStringLiteral("round %1").arg(round)));
    }
    qInfo("%d of %d rounds loaded nobody's own project", loads, rounds);
}

void TestSharedFolderLinks::projectsFolderSwappedWhileListed_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("removal") << QStringLiteral("removal");
    QTest::newRow("create") << QStringLiteral("create");
    QTest::newRow("existence test") << QStringLiteral("existence test");
}

// Whoever may write the projects folder's parent swaps the folder for a link
// of their own to this user's private projects folder while it is being
// read: the list is the share's, and nothing lands in, or goes from, the
// private folder.
void TestSharedFolderLinks::projectsFolderSwappedWhileListed()
{
    QFETCH(QString, operation);
    TestEnvironment env;
    const QString share = env.dir.makeDir(QStringLiteral("parent/share"));
    env.dir.makeProject(QStringLiteral("parent/share/P"), QStringLiteral("shared"));
    const QString privateFolder = env.dir.makeDir(QStringLiteral("home/projects"));
    makePrivateProject(env, QStringLiteral("home/projects/P"));
    makePrivateProject(env, QStringLiteral("home/projects/Only private"));
    const QStringList privateBefore = stateOf(privateFolder) + stateOf(privateFolder + QStringLiteral("/P"));
    const QString away = env.dir.path(QStringLiteral("parent/away"));
    bool swapped = false;
    env.fileSystem.beforeStep = [&](const QString& step, const QString& path) {
        if (!swapped && step == QLatin1String("list") && path.startsWith(share)) {
            swapped = true;
            QVERIFY(QFile::rename(share, away));
            QVERIFY(makeLink(privateFolder, share, kNobody));
        }
    };
    AppState::setProjectsFolder(share);
    const ProjectStore::Listing listing = ProjectStore::list(share);
    QVERIFY(swapped);
    env.fileSystem.beforeStep = nullptr;
    QCOMPARE(listing.names, QStringList{QStringLiteral("P")});
    AppState::setListedProjectsFolder(listing.held);
    AppState::setListedNames(listing.names, listing.stamp);

    if (operation == QLatin1String("removal")) {
        const Outcome outcome =
            ProjectStore::removeProject(share, QStringLiteral("P"), listing.held, listing.stamp);
        QCOMPARE(outcome.status, Outcome::Status::ProjectsFolderReplaced);
        QCOMPARE(outcome.message, ProjectStore::replacedMessage(share));
        QVERIFY(QFile::exists(away + QStringLiteral("/P/descr")));
    } else if (operation == QLatin1String("create")) {
        ProjectRecord p;
        const Outcome outcome =
            p.createProject(StateSnapshot::creationAt(share + QStringLiteral("/New"), QString()));
        QCOMPARE(outcome.status, Outcome::Status::ProjectsFolderReplaced);
        QVERIFY(!QFileInfo::exists(away + QStringLiteral("/New")));
    } else {
        // Of the folder listed, not of the one now at the path.
        QVERIFY(ProjectStore::containsProject(StateSnapshot::listedProjects(), QStringLiteral("P")));
        QVERIFY(
            !ProjectStore::containsProject(StateSnapshot::listedProjects(), QStringLiteral("Only private")));
    }
    QCOMPARE(stateOf(privateFolder) + stateOf(privateFolder + QStringLiteral("/P")), privateBefore);
    // A fresh listing does not follow another user's link either.
    QVERIFY(ProjectStore::list(share).names.isEmpty());
}

// Two real users: nobody, who may write the parent, flips the projects
// folder between the share and their link to this user's private projects
// folder, while this user lists it, removes a project and makes one, round
// after round. The private folder never loses a project nor gains one.
void TestSharedFolderLinks::projectsFolderSwapsRacingTheUser()
{
    TestEnvironment env;
    const QString parent = env.dir.makeDir(QStringLiteral("parent"));
    const QString share = parent + QStringLiteral("/share");
    const QString privateFolder = env.dir.makeDir(QStringLiteral("home/projects"));
    makePrivateProject(env, QStringLiteral("home/projects/P"));
    const QStringList privateBefore = stateOf(privateFolder) + stateOf(privateFolder + QStringLiteral("/P"));
    QVERIFY(letNobodyWrite(env, parent));
    // The share is nobody's; this user's projects in it are made anew each round.
    const pid_t attacker = startFlipping(share, privateFolder, 200000);
    QVERIFY(attacker > 0);
    const std::unique_ptr<void, void (*)(void*)> ended(reinterpret_cast<void*>(intptr_t(attacker)),
                                                       [](void* pid) { stop(pid_t(intptr_t(pid))); });
    AppState::setProjectsFolder(share);

    constexpr int rounds = 150;
    int removed = 0;
    for (int round = 0; round < rounds; ++round) {
        makeProjectIfReal(share);
        const ProjectStore::Listing listing = ProjectStore::list(share);
        AppState::setListedProjectsFolder(listing.held);
        AppState::setListedNames(listing.names, listing.stamp);
        if (ProjectStore::removeProject(share, QStringLiteral("P"), listing.held, listing.stamp)
                .succeeded()) {
            ++removed;
        }
        ProjectRecord p;
        p.createProject(StateSnapshot::creationAt(share + QStringLiteral("/New-%1").arg(round), QString()));
        QVERIFY2(stateOf(privateFolder) + stateOf(privateFolder + QStringLiteral("/P")) == privateBefore,
                 qPrintable(QStringLiteral("round %1").arg(round)));
    }
    qInfo("%d of %d rounds removed the share's project", removed, rounds);
}

QTEST_GUILESS_MAIN(TestSharedFolderLinks)
#include "tst_sharedfolderlinks.moc"
