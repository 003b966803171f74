#include "OutcomeReport.h"
#include "TestEnvironment.h"
#include <core/AppState.h>
#include <core/DescriptionFile.h>
#include <core/Outcome.h>
#include <core/ProjectRecord.h>
#include <core/ProjectStore.h>
#include <core/StateSnapshot.h>

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Whoever may write into a shared projects folder can swap a project's
// folder, or the hidden folder a create or a removal works in, for a link to
// a folder of someone else's (an account's .ssh, say) at any moment. Whatever
// the moment, the program must write nothing through such a link: not a
// file made, replaced or removed there. The folder put out of the way may
// only lose the files the operation itself was removing or had made.
class TestProjectSwaps : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void swapBeforeAnyStep_data();
    void swapBeforeAnyStep();
    void swapsRacingTheOperation_data();
    void swapsRacingTheOperation();
    void replacedProjectsFolderIsNotWritten_data();
    void replacedProjectsFolderIsNotWritten();
    void fullDiskRefusesBeforeMakingAnything_data();
    void fullDiskRefusesBeforeMakingAnything();
};

namespace {

enum Operation
{
    Remove,
    Create,
    Copy,
    Save,
};

const char* nameOf(int operation)
{
    switch (operation) {
    case Remove:
        return "remove";
    case Create:
        return "create";
    case Copy:
        return "copy";
    default:
        return "save";
    }
}

const QString kCreator = QStringLiteral("Автор");
const QString kInitiator = QStringLiteral("Инициатор");
const QString kDescription = QStringLiteral("Описание проекта");
const QString kSavedCreator = QStringLiteral("Новый автор");

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return QStringLiteral("folder");
    }
    if (S_ISREG(mode)) {
        return QStringLiteral("file");
    }
    return S_ISLNK(mode) ? QStringLiteral("link") : QStringLiteral("other");
}

QString timesOf(const struct stat& st)
{
    return QStringLiteral("inode %1 modified %2.%3 changed %4.%5")
        .arg(st.st_ino)
        .arg(st.st_mtim.tv_sec)
        .arg(st.st_mtim.tv_nsec)
        .arg(st.st_ctim.tv_sec)
        .arg(st.st_ctim.tv_nsec);
}

// The entries of a folder, one line each: name, kind and bytes (a link's
// target), sorted; with times also each entry's inode and times, which a
// file rewritten or replaced with the same bytes would change, and first a
// line of the folder's own times, which an entry made and removed again
// would change. Never follows a link inside the folder.
QStringList linesOf(const QString& folder, bool withTimes)
{
    QStringList lines;
    DIR* dir = ::opendir(native(folder).constData());
    if (!dir) {
        return {QStringLiteral("(cannot be read)")};
    }
    while (const dirent* d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) {
            continue;
        }
        const QByteArray path = native(folder) + '/' + d->d_name;
        struct stat st;
        if (::lstat(path.constData(), &st) != 0) {
            continue;
        }
        QByteArray bytes;
        if (S_ISREG(st.st_mode)) {
            QFile file(QFile::decodeName(path));
            if (file.open(QIODevice::ReadOnly)) {
                bytes = file.readAll();
            }
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(path.constData(), target, sizeof target);
            bytes = QByteArray(target, n > 0 ? n : 0);
        }
        QString line = QString::fromUtf8(d->d_name) + QLatin1Char(' ') + kindOf(st.st_mode) +
                       QLatin1Char(' ') + QString::fromUtf8(bytes);
        if (withTimes) {
            line += QLatin1Char(' ') + timesOf(st);
        }
        lines.append(line);
    }
    ::closedir(dir);
    lines.sort();
    struct stat own;
    if (withTimes && ::lstat(native(folder).constData(), &own) == 0) {
        lines.prepend(QStringLiteral(". ") + timesOf(own));
    }
    return lines;
}

QStringList contentsOf(const QString& folder)
{
    return linesOf(folder, false);
}

QStringList stateOf(const QString& folder)
{
    return linesOf(folder, true);
}

// Without descr, and without the temporary a save writes it by.
QStringList withoutDescription(QStringList lines)
{
    lines.removeIf([](const QString& line) {
        return line.startsWith(QLatin1String("descr ")) || line.startsWith(QLatin1String("descr.tmp "));
    });
    return lines;
}

bool holdsSaveTemporary(const QStringList& lines)
{
    return std::any_of(lines.begin(), lines.end(),
                       [](const QString& line) { return line.startsWith(QLatin1String("descr.tmp ")); });
}

QString descriptionCreator(const QString& folder)
{
    QFile file(folder + QStringLiteral("/descr"));
    return file.open(QIODevice::ReadOnly) ? DescriptionFile::decode(file.readAll()).creator : QString();
}

bool isFolder(const QString& path)
{
    struct stat st;
    return ::lstat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

quint64 inodeOf(const QString& path)
{
    struct stat st;
    return ::lstat(native(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

// Removes the entry and, for a folder, all it holds; a link goes as a link.
void removeEntry(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) {
        return;
    }
    if (!S_ISDIR(st.st_mode)) {
        ::unlink(path.constData());
        return;
    }
    if (DIR* dir = ::opendir(path.constData())) {
        std::vector<QByteArray> names;
        while (const dirent* d = ::readdir(dir)) {
            if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0) {
                names.push_back(QByteArray(d->d_name));
            }
        }
        ::closedir(dir);
        for (const QByteArray& name : names) {
            removeEntry(path + '/' + name);
        }
    }
    ::rmdir(path.constData());
}

void emptyFolder(const QString& folder)
{
    for (const QString& line : contentsOf(folder)) {
        removeEntry(native(folder) + '/' + native(line.section(QLatin1Char(' '), 0, 0)));
    }
}

// The projects folder of one operation, a folder of someone else's that the
// links point to, and a place outside the projects folder where the folders
// swapped for links are put.
struct Scene
{
    int operation = Remove;
    QString projects;
    QString victim;
    QString away;
    QString config;
    QString target; // the project removed, made or saved
    QString source; // the project a copy starts from
    std::shared_ptr<FolderHandle> listed;

    QString pathOf(const QString& name) const { return projects + QLatin1Char('/') + name; }
    // The names of the projects folder that the operation works on.
    bool isWorkedOn(const QByteArray& name) const
    {
        return name == native(target) || (!source.isEmpty() && name == native(source)) ||
               name.startsWith(".ardenta-");
    }
};

void makeVictim(TestEnvironment& env)
{
    // Names a project holds too, so that a copy or save written through a
    // link would land on them.
    env.dir.writeFile(QStringLiteral("victim/authorized_keys"), "ssh-ed25519 AAAAC3Nza owner@host\n");
    env.dir.writeFile(QStringLiteral("victim/secret.txt"), "not for the program");
    env.dir.writeFile(QStringLiteral("victim/orla.xls"), "someone else's workbook");
    env.dir.writeFile(QStringLiteral("victim/descr.tmp"), "someone else's file");
}

// The files of the operation's projects, made anew for each round.
void makeProjects(TestEnvironment& env, const Scene& scene)
{
    if (scene.operation == Remove || scene.operation == Save) {
        env.dir.makeProject(QStringLiteral("program/Projects/P"), kCreator, kInitiator, kDescription);
        env.dir.writeFile(QStringLiteral("program/Projects/P/orla.xls"), "the project's workbook");
        env.dir.writeFile(QStringLiteral("program/Projects/P/notes.txt"), "the project's notes");
    }
    if (scene.operation == Copy) {
        env.dir.makeProject(QStringLiteral("program/Projects/Src"), kCreator, kInitiator, kDescription);
        env.dir.writeFile(QStringLiteral("program/Projects/Src/orla.xls"), "the source's workbook");
        env.dir.writeFile(QStringLiteral("program/Projects/Src/notes.txt"), "the source's notes");
    }
}

Scene prepare(TestEnvironment& env, int operation)
{
    Scene scene;
    scene.operation = operation;
    scene.projects = env.projectsFolder();
    scene.config = env.configFolder();
    scene.victim = env.dir.path(QStringLiteral("victim"));
    scene.away = env.dir.makeDir(QStringLiteral("away"));
    scene.target = operation == Remove || operation == Save ? QStringLiteral("P") : QStringLiteral("New");
    scene.source = operation == Copy ? QStringLiteral("Src") : QString();
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "the template workbook");
    env.dir.writeFile(QStringLiteral("program/Config/readme.txt"), "the template notes");
    makeVictim(env);
    makeProjects(env, scene);
    // As the main window does before any operation.
    scene.listed = ProjectStore::list(scene.projects).held;
    AppState::setListedProjectsFolder(scene.listed);
    return scene;
}

bool run(const Scene& scene)
{
    switch (scene.operation) {
    case Remove:
        return ProjectStore::removeProject(scene.projects, scene.target, scene.listed).succeeded();
    case Create: {
        ProjectRecord project;
        return OutcomeReport::report(
            project.createProject(StateSnapshot::creationAt(scene.pathOf(scene.target), QString())));
    }
    case Copy: {
        ProjectRecord project;
        return OutcomeReport::report(project.createProject(
            StateSnapshot::creationAt(scene.pathOf(scene.target), scene.pathOf(scene.source))));
    }
    default: {
        ProjectRecord project;
        if (!OutcomeReport::report(project.load(scene.pathOf(scene.target)))) {
            return false;
        }
        project.setCreator(kSavedCreator);
        return OutcomeReport::report(project.save());
    }
    }
}

// A folder of the projects folder swapped for a link: where it went and what
// it held at that moment.
struct Moved
{
    QString name;
    QString path;
    QStringList contents;
};

// What a real folder of the projects folder may hold after the operation,
// or why it may not be there at all.
QString problemWithListedFolder(const Scene& scene, const QString& name, const QStringList& original,
                                const QStringList& sourceFiles)
{
    const QString path = scene.pathOf(name);
    const QStringList now = contentsOf(path);
    if (name == scene.source) {
        return now == original ? QString() : QStringLiteral("the source project was changed");
    }
    if (name != scene.target) {
        return QStringLiteral("a folder nobody asked for");
    }
    if (std::none_of(now.begin(), now.end(),
                     [](const QString& line) { return line.startsWith(QLatin1String("descr file ")); })) {
        return QStringLiteral("no description file");
    }
    switch (scene.operation) {
    case Remove:
        return now == original ? QString() : QStringLiteral("a project that lost some of its files");
    case Save:
        return withoutDescription(now) == withoutDescription(original) && !holdsSaveTemporary(now)
                   ? QString()
                   : QStringLiteral("a project whose files changed besides descr");
    default:
        // A whole copy of the source, or of the folder at the source's name
        // when a link was there before the copy began.
        return withoutDescription(now) == withoutDescription(sourceFiles) ||
                       withoutDescription(now) == withoutDescription(contentsOf(scene.victim))
                   ? QString()
                   : QStringLiteral("a project without all of its files");
    }
}

// Swaps folders of the projects folder for links to the victim and back,
// as fast as it can, in a thread of its own, until it is destroyed or has
// made its bounded number of attempts. Destroying it always joins the
// thread, so a failing check cannot leave it running.
class RacingSwapper
{
public:
    explicit RacingSwapper(const Scene& scene)
        : m_scene(scene), m_projects(native(scene.projects)), m_away(native(scene.away)),
          m_victim(native(scene.victim)), m_thread([this] { swapAway(); })
    {}
    ~RacingSwapper()
    {
        m_stop = true;
        m_thread.join();
    }
    RacingSwapper(const RacingSwapper&) = delete;
    RacingSwapper& operator=(const RacingSwapper&) = delete;

    // So that the operation starts while the swaps are under way.
    void waitUntilStarted() const
    {
        while (!m_started && !m_finished) {
            std::this_thread::yield();
        }
    }

private:
    void swapAway()
    {
        constexpr int maxAttempts = 50000;
        for (int i = 0; i < maxAttempts && !m_stop; ++i) {
            swapOnce(i);
            m_started = true;
        }
        m_finished = true;
    }

    void swapOnce(int attempt)
    {
        std::vector<QByteArray> candidates;
        if (DIR* dir = ::opendir(m_projects.constData())) {
            while (const dirent* d = ::readdir(dir)) {
                if (d->d_type == DT_DIR && m_scene.isWorkedOn(QByteArray(d->d_name))) {
                    candidates.push_back(QByteArray(d->d_name));
                }
            }
            ::closedir(dir);
        }
        if (candidates.empty()) {
            std::this_thread::yield();
            return;
        }
        const QByteArray at = m_projects + '/' + candidates[size_t(attempt) % candidates.size()];
        const QByteArray real = m_away + "/real-" + QByteArray::number(attempt);
        const QByteArray link = m_away + "/link-" + QByteArray::number(attempt);
        if (::symlink(m_victim.constData(), link.constData()) != 0) {
            return;
        }
        // The folder out, the link in, and back again; either rename may
        // lose to the operation, which moves these names itself.
        if (::rename(at.constData(), real.constData()) == 0) {
            ::renameat2(AT_FDCWD, link.constData(), AT_FDCWD, at.constData(), RENAME_NOREPLACE);
            std::this_thread::yield();
            struct stat st;
            if (::lstat(at.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
                ::renameat2(AT_FDCWD, at.constData(), AT_FDCWD, link.constData(), RENAME_NOREPLACE);
            }
            ::renameat2(AT_FDCWD, real.constData(), AT_FDCWD, at.constData(), RENAME_NOREPLACE);
        }
        ::unlink(link.constData());
    }

    const Scene m_scene;
    const QByteArray m_projects;
    const QByteArray m_away;
    const QByteArray m_victim;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_finished{false};
    std::thread m_thread; // last: it starts once the rest is set
};

// The real folders of the projects folder and of the place swapped folders
// go to: where a folder the swaps moved may be found afterwards.
QStringList realFolders(const Scene& scene)
{
    QStringList folders;
    for (const QString& parent : {scene.projects, scene.away}) {
        for (const QString& line : contentsOf(parent)) {
            const QString path = parent + QLatin1Char('/') + line.section(QLatin1Char(' '), 0, 0);
            if (isFolder(path)) {
                folders.append(path);
            }
        }
    }
    return folders;
}

} // namespace

// One undisturbed run of each operation gives its steps through held
// folders; each row swaps the folders before one of them.
void TestProjectSwaps::swapBeforeAnyStep_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("step");
    for (const int operation : {Remove, Create, Copy, Save}) {
        QStringList steps;
        {
            TestEnvironment env;
            const Scene scene = prepare(env, operation);
            env.fileSystem.beforeStep = [&](const QString& step, const QString& path) {
                QString entry = QFileInfo(path).fileName();
                if (entry.startsWith(QLatin1String(".ardenta-"))) {
                    entry = entry.section(QLatin1Char('-'), 0, 1); // without the random part
                }
                steps.append(step + QLatin1Char(' ') + entry);
            };
            const bool done = run(scene);
            env.fileSystem.beforeStep = nullptr;
            QVERIFY2(done, nameOf(operation));
        }
        QVERIFY2(steps.size() > 3, nameOf(operation));
        for (int k = 0; k < steps.size(); ++k) {
            QTest::addRow("%s, before step %02d: %s", nameOf(operation), k, qPrintable(steps.at(k)))
                << operation << k;
        }
    }
}

void TestProjectSwaps::swapBeforeAnyStep()
{
    QFETCH(int, operation);
    QFETCH(int, step);
    TestEnvironment env;
    const Scene scene = prepare(env, operation);
    const QStringList victimBefore = stateOf(scene.victim);
    const QStringList targetBefore = contentsOf(scene.pathOf(scene.target));
    const QStringList sourceFiles =
        operation == Copy ? contentsOf(scene.pathOf(scene.source)) : contentsOf(scene.config);

    std::vector<Moved> moved;
    QStringList swapProblems;
    int steps = 0;
    env.fileSystem.beforeStep = [&](const QString&, const QString&) {
        if (steps++ != step) {
            return;
        }
        for (const QString& line : contentsOf(scene.projects)) {
            const QString name = line.section(QLatin1Char(' '), 0, 0);
            if (!isFolder(scene.pathOf(name)) || !scene.isWorkedOn(native(name))) {
                continue;
            }
            const Moved folder{name, scene.away + QLatin1Char('/') + name, contentsOf(scene.pathOf(name))};
            if (::rename(native(scene.pathOf(name)).constData(), native(folder.path).constData()) != 0 ||
                ::symlink(native(scene.victim).constData(), native(scene.pathOf(name)).constData()) != 0) {
                swapProblems.append(name + QLatin1Char(' ') + QString::fromLocal8Bit(std::strerror(errno)));
            }
            moved.push_back(folder);
        }
    };
    run(scene);
    env.fileSystem.beforeStep = nullptr;
    QCOMPARE(swapProblems, QStringList());

    // Nothing made, changed or removed in the folder the links point to.
    QCOMPARE(stateOf(scene.victim), victimBefore);

    // A folder put out of the way keeps its files, or (a project being
    // removed, a half-made one being taken away) loses only files of its own.
    for (const Moved& folder : moved) {
        const QStringList now = contentsOf(folder.path);
        if (folder.name == scene.source) {
            QCOMPARE(now, folder.contents);
        } else if (operation == Save) {
            // The save may still reach the folder it holds: its descr only.
            QCOMPARE(withoutDescription(now), withoutDescription(folder.contents));
            QVERIFY2(!holdsSaveTemporary(now), qPrintable(folder.name));
            const QString creator = descriptionCreator(folder.path);
            QVERIFY2(creator == kCreator || creator == kSavedCreator, qPrintable(folder.name));
        } else {
            for (const QString& line : now) {
                QVERIFY2(folder.contents.contains(line),
                         qPrintable(folder.name + QStringLiteral(": ") + line));
            }
        }
    }

    // The list shows whole projects only, besides the links put there above.
    for (const QString& name : ProjectStore::projectNames(scene.projects)) {
        const QString path = scene.pathOf(name);
        if (QFileInfo(path).isSymLink()) {
            QCOMPARE(QFileInfo(path).symLinkTarget(), scene.victim);
            continue;
        }
        const QString problem = problemWithListedFolder(scene, name, targetBefore, sourceFiles);
        QVERIFY2(problem.isEmpty(), qPrintable(name + QStringLiteral(": ") + problem));
    }
    // No hidden work folder is left behind, only the links put at its name.
    for (const QString& line : contentsOf(scene.projects)) {
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        QVERIFY2(!name.startsWith(QLatin1Char('.')) || !isFolder(scene.pathOf(name)), qPrintable(name));
    }
}

void TestProjectSwaps::swapsRacingTheOperation_data()
{
    QTest::addColumn<int>("operation");
    for (const int operation : {Remove, Create, Copy, Save}) {
        QTest::newRow(nameOf(operation)) << operation;
    }
}

// The swaps run in a thread of their own while the operation runs, a couple
// of hundred rounds, each from a fresh projects folder.
void TestProjectSwaps::swapsRacingTheOperation()
{
    QFETCH(int, operation);
    TestEnvironment env;
    const Scene scene = prepare(env, operation);
    const QStringList victimBefore = stateOf(scene.victim);
    const QString own = operation == Copy ? scene.source : scene.target;
    const QStringList ownBefore = contentsOf(scene.pathOf(own));

    constexpr int rounds = 200;
    for (int round = 0; round < rounds; ++round) {
        emptyFolder(scene.projects);
        emptyFolder(scene.away);
        makeProjects(env, scene);
        const quint64 ownFolder = inodeOf(scene.pathOf(own));
        {
            RacingSwapper swapper(scene);
            swapper.waitUntilStarted();
            run(scene);
        }
        const QString where = QStringLiteral("round %1").arg(round);
        QVERIFY2(stateOf(scene.victim) == victimBefore, qPrintable(where));

        // The project the operation started from, wherever the swaps left it.
        if (operation == Create) {
            continue;
        }
        for (const QString& folder : realFolders(scene)) {
            if (inodeOf(folder) != ownFolder) {
                continue;
            }
            const QStringList now = contentsOf(folder);
            if (operation == Copy) {
                QVERIFY2(now == ownBefore, qPrintable(where));
            } else if (operation == Save) {
                QVERIFY2(withoutDescription(now) == withoutDescription(ownBefore) && !holdsSaveTemporary(now),
                         qPrintable(where));
            } else {
                for (const QString& line : now) {
                    QVERIFY2(ownBefore.contains(line), qPrintable(where + QStringLiteral(": ") + line));
                }
            }
        }
    }
}

void TestProjectSwaps::replacedProjectsFolderIsNotWritten_data()
{
    QTest::addColumn<int>("operation");
    for (const int operation : {Remove, Create, Copy}) {
        QTest::newRow(nameOf(operation)) << operation;
    }
}

// A share that went away leaves its empty mount point at the listed path:
// nothing is made there, nor in the folder that was listed.
void TestProjectSwaps::replacedProjectsFolderIsNotWritten()
{
    QFETCH(int, operation);
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "the template workbook");
    env.dir.makeProject(QStringLiteral("program/Projects/P"), kCreator);
    env.dir.makeProject(QStringLiteral("program/Projects/Src"), kCreator);
    env.dir.writeFile(QStringLiteral("program/Projects/Src/orla.xls"), "the source's workbook");
    const QString projects = env.projectsFolder();
    const ProjectStore::Listing listing = ProjectStore::list(projects);
    QCOMPARE(listing.names, (QStringList{"P", "Src"}));
    AppState::setListedProjectsFolder(listing.held);

    const QString listed = env.dir.path(QStringLiteral("program/Projects.listed"));
    QCOMPARE(::rename(native(projects).constData(), native(listed).constData()), 0);
    QCOMPARE(::mkdir(native(projects).constData(), 0777), 0);
    const QStringList mountPointBefore = stateOf(projects);
    const QStringList listedBefore =
        stateOf(listed) + stateOf(listed + QStringLiteral("/P")) + stateOf(listed + QStringLiteral("/Src"));

    const QString target = projects + QStringLiteral("/New");
    ProjectRecord project;
    switch (operation) {
    case Remove: {
        const Outcome outcome = ProjectStore::removeProject(projects, QStringLiteral("P"), listing.held);
        QCOMPARE(outcome.status, Outcome::Status::ProjectsFolderReplaced);
        QCOMPARE(outcome.message, ProjectStore::replacedMessage(projects));
        break;
    }
    case Create:
        QVERIFY(!OutcomeReport::report(project.createProject(StateSnapshot::creationAt(target, QString()))));
        QCOMPARE(env.messages.messages, QStringList{ProjectStore::replacedMessage(projects)});
        break;
    default:
        QVERIFY(!OutcomeReport::report(
            project.createProject(StateSnapshot::creationAt(target, projects + QStringLiteral("/Src")))));
        QCOMPARE(env.messages.messages, QStringList{ProjectStore::replacedMessage(projects)});
        break;
    }
    QCOMPARE(stateOf(projects), mountPointBefore);
    QCOMPARE(stateOf(listed) + stateOf(listed + QStringLiteral("/P")) +
                 stateOf(listed + QStringLiteral("/Src")),
             listedBefore);
}

void TestProjectSwaps::fullDiskRefusesBeforeMakingAnything_data()
{
    QTest::addColumn<bool>("fromProject");
    QTest::newRow("create from the template") << false;
    QTest::newRow("copy of a project") << true;
}

// Room for the small file and the description, not for the workbook: the
// refusal names the workbook and nothing is made, not even for a moment.
void TestProjectSwaps::fullDiskRefusesBeforeMakingAnything()
{
    QFETCH(bool, fromProject);
    TestEnvironment env;
    const QString source = fromProject ? env.dir.makeProject(QStringLiteral("program/Projects/Src"), kCreator)
                                       : env.configFolder();
    const QString relative =
        fromProject ? QStringLiteral("program/Projects/Src") : QStringLiteral("program/Config");
    env.dir.writeFile(relative + QStringLiteral("/a.txt"), "a");
    env.dir.writeFile(relative + QStringLiteral("/big.bin"), QByteArray(1024 * 1024, 'x'));
    const QStringList projectsBefore = stateOf(env.projectsFolder());
    const QStringList sourceBefore = stateOf(source);
    env.fileSystem.freeBytes = 64 * 1024;

    ProjectRecord project;
    const QString target = env.projectsFolder() + QStringLiteral("/New");
    QVERIFY(!OutcomeReport::report(
        project.createProject(StateSnapshot::creationAt(target, fromProject ? source : QString()))));
    QCOMPARE(env.messages.messages, QStringList{QStringLiteral("Не могу скопировать big.bin из папки ") +
                                                source + QStringLiteral(" в папку ") + target});
    QVERIFY(env.fileSystem.copiedTo.isEmpty());
    QCOMPARE(stateOf(env.projectsFolder()), projectsBefore);
    QCOMPARE(stateOf(source), sourceBefore);
}

QTEST_GUILESS_MAIN(TestProjectSwaps)
#include "tst_projectswaps.moc"
