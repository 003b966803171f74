#include "BoundedChild.h"
#include "OutcomeReport.h"
#include "TestEnvironment.h"
#include <core/Outcome.h>
#include <core/ProjectRecord.h>
#include <core/ProjectStore.h>
#include <core/StateSnapshot.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <unistd.h>

// Create, copy and removal of projects killed at random moments, hundreds of
// times each: whatever moment the kill hits, the projects folder lists whole
// projects only, and the name that was being worked on is free again or
// names a whole project. Every child is bounded by an alarm and killed and
// reaped before anything is checked, so the tests end by themselves.
class TestProjectKills : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killsLeaveWholeProjectsOnly_data();
    void killsLeaveWholeProjectsOnly();
};

namespace {

enum Operation
{
    Create,
    Copy,
    Remove,
};

// What a whole project holds: its files besides descr, and the fields of descr.
struct ProjectContent
{
    QMap<QString, QByteArray> files;
    QString creator;
    QString initiator;
    QString description;
};

// Some megabytes, so that a kill often lands inside the copy of this file;
// no run of zeros, so that a file cut short or left with a hole differs.
QByteArray workbook(int megabytes, char seed)
{
    QByteArray bytes(megabytes * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bytes[i] = char(1 + (i * 7 + seed) % 251);
    }
    return bytes;
}

QString problemWithProject(const QString& projectsFolder, const QString& name, const ProjectContent& content)
{
    const QString folder = projectsFolder + QLatin1Char('/') + name;
    QStringList expected = content.files.keys();
    expected.append(QStringLiteral("descr"));
    expected.sort();
    QStringList held =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    held.sort();
    if (held != expected) {
        return name + QStringLiteral(" holds ") + held.join(QStringLiteral(", "));
    }
    for (auto it = content.files.cbegin(); it != content.files.cend(); ++it) {
        QFile file(folder + QLatin1Char('/') + it.key());
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != it.value()) {
            return name + QStringLiteral(": ") + it.key() + QStringLiteral(" is not whole (") +
                   QString::number(file.size()) + QStringLiteral(" bytes)");
        }
    }
    ProjectRecord loaded;
    if (!OutcomeReport::report(loaded.load(folder))) {
        return name + QStringLiteral(": descr does not load");
    }
    if (loaded.name() != name || loaded.creator() != content.creator ||
        loaded.initiator() != content.initiator || loaded.description() != content.description) {
        return name + QStringLiteral(": descr holds other fields");
    }
    return QString();
}

// Runs step(0), step(1), ... in a bounded child and kills it with SIGKILL
// some microseconds after the child began its file-system step number
// anchor, counted through the double's hook from step(0) on. Anchored on
// steps rather than on a clock, the kills spread over every phase of an
// operation however fast or slow this machine does them. False when the
// child could not be started or ended before that step.
bool killNearStep(FaultyFileSystem& fileSystem, int anchor, int microseconds,
                  const std::function<void(int)>& step)
{
    int reached[2];
    if (::pipe(reached) != 0) {
        return false;
    }
    const pid_t child = startBoundedChild(
        [&]() -> int {
            ::close(reached[0]);
            int steps = 0;
            fileSystem.beforeStep = [&](const QString&, const QString&) {
                if (++steps == anchor && ::write(reached[1], "x", 1) != 1) {
                    ::_exit(1);
                }
            };
            for (int i = 0;; ++i) {
                step(i);
            }
        },
        10);
    ::close(reached[1]);
    char c = 0;
    const bool got = child > 0 && ::read(reached[0], &c, 1) == 1;
    ::close(reached[0]);
    if (child > 0) {
        if (got) {
            ::usleep(useconds_t(microseconds));
        }
        ::kill(child, SIGKILL);
        waitForChild(child);
    }
    return got;
}

// The names of one operation's step, so a failure tells where the kill was.
QStringList stepsOf(FaultyFileSystem& fileSystem, const std::function<void()>& operation)
{
    QStringList steps;
    fileSystem.beforeStep = [&](const QString& what, const QString& path) {
        steps.append(what + QLatin1Char(' ') + path.section(QLatin1Char('/'), -2));
    };
    operation();
    fileSystem.beforeStep = nullptr;
    return steps;
}

} // namespace

void TestProjectKills::killsLeaveWholeProjectsOnly_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("prefix"); // of the names the child works on
    QTest::newRow("create from the template folder") << int(Create) << QStringLiteral("New ");
    QTest::newRow("copy of a project") << int(Copy) << QStringLiteral("Copy ");
    QTest::newRow("removal") << int(Remove) << QStringLiteral("Old ");
}

// A child does the operation on "<prefix>0", "<prefix>1", ... until it is
// killed. After each kill: every visible entry of the projects folder is a
// listed, whole project, hidden leftovers are ".ardenta-" folders and never
// listed, and the name the kill hit takes a new project: at once when it is
// free, after a removal when it holds a project.
void TestProjectKills::killsLeaveWholeProjectsOnly()
{
    QFETCH(int, op);
    QFETCH(QString, prefix);
    TestEnvironment env;
    const QString projects = env.projectsFolder();
    const ProjectContent fromTemplate{{{QStringLiteral("orla.xls"), workbook(3, 'T')},
                                       {QStringLiteral("readme.txt"), QByteArray("Шаблон бизнес-плана\n")},
                                       {QStringLiteral("notes.txt"), QByteArray("Заметки\n")},
                                       {QStringLiteral("empty.txt"), QByteArray()}},
                                      QStringLiteral("Иванов"),
                                      QStringLiteral("ООО Первый"),
                                      QStringLiteral("Бизнес-план цеха")};
    for (auto it = fromTemplate.files.cbegin(); it != fromTemplate.files.cend(); ++it) {
        env.dir.writeFile(QStringLiteral("program/Config/") + it.key(), it.value());
    }
    const ProjectContent source{{{QStringLiteral("orla.xls"), workbook(3, 'S')},
                                 {QStringLiteral("plan.txt"), QByteArray("План продаж\n")},
                                 {QStringLiteral("summary.txt"), QByteArray(20000, 's')}},
                                QStringLiteral("Петров"),
                                QStringLiteral("Второй"),
                                QStringLiteral("Исходный проект")};
    const QString sourceFolder = env.dir.makeProject(QStringLiteral("program/Projects/Src"), source.creator,
                                                     source.initiator, source.description);
    for (auto it = source.files.cbegin(); it != source.files.cend(); ++it) {
        env.dir.writeFile(QStringLiteral("program/Projects/Src/") + it.key(), it.value());
    }
    ProjectContent copied = source;
    copied.creator = QStringLiteral("Сидоров");
    copied.initiator = QStringLiteral("Третий");
    copied.description = QStringLiteral("Копия проекта");
    const ProjectContent& expected = op == Copy ? copied : fromTemplate;

    // Used by the child and by this process alike.
    const auto make = [&](const QString& name) {
        ProjectRecord record;
        record.setName(name);
        record.setCreator(expected.creator);
        record.setInitiator(expected.initiator);
        record.setDescription(expected.description);
        return OutcomeReport::report(record.createProject(StateSnapshot::creationAt(
            projects + QLatin1Char('/') + name, op == Copy ? sourceFolder : QString())));
    };
    const auto name = [&](int i) {
        return prefix + QString::number(i);
    };
    // The removal child takes one project away and waits for its kill; the
    // others work on one new name after another.
    const std::function<void(int)> step = [&](int i) {
        if (op != Remove) {
            make(name(i));
        } else if (i == 0) {
            ProjectStore::removeProject(projects, name(0), {});
        } else {
            ::pause();
        }
    };

    // The steps of one operation, for the kills to be anchored on.
    if (op == Remove) {
        QVERIFY(make(name(0)));
    }
    const QStringList steps = stepsOf(env.fileSystem, [&] { step(0); });
    QCOMPARE(env.messages.messages, QStringList());
    QVERIFY(steps.size() > 5);
    if (op == Remove) {
        QVERIFY(make(name(0)));
    } else {
        QVERIFY(QDir(projects + QLatin1Char('/') + name(0)).removeRecursively());
    }

    constexpr int kills = 200;
    for (int done = 0; done < kills; ++done) {
        // From none to a couple of milliseconds, as often below ten as above
        // a thousand: quick steps are hit as well as the long copy.
        QRandomGenerator* random = QRandomGenerator::global();
        const int microseconds = random->bounded(1 << random->bounded(12));
        const int anchor = random->bounded(1, int(steps.size()) + 1);
        const QString where = QStringLiteral("kill %1, %2 us after step %3 (%4): ")
                                  .arg(done)
                                  .arg(microseconds)
                                  .arg(anchor)
                                  .arg(steps.at(anchor - 1));
        QVERIFY2(killNearStep(env.fileSystem, anchor, microseconds, step),
                 qPrintable(where + QStringLiteral("the child did not get there")));

        const QDir folder(projects);
        QStringList listed = ProjectStore::projectNames(projects);
        listed.sort();
        QStringList visible = folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        visible.sort();
        const QString seen = QStringLiteral("listed ") + listed.join(QStringLiteral(", ")) +
                             QStringLiteral("; seen ") + visible.join(QStringLiteral(", "));
        QVERIFY2(listed == visible, qPrintable(where + seen));
        const QStringList hidden =
            folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& entry : hidden) {
            QVERIFY2(visible.contains(entry) || entry.startsWith(QStringLiteral(".ardenta-")),
                     qPrintable(where + QStringLiteral("left ") + entry));
        }
        const QString sourceProblem = problemWithProject(projects, QStringLiteral("Src"), source);
        QVERIFY2(sourceProblem.isEmpty(), qPrintable(where + sourceProblem));

        // Made one after another, so the names listed are the first ones;
        // each of them whole.
        QStringList made = listed;
        made.removeOne(QStringLiteral("Src"));
        const int count = int(made.size());
        QVERIFY2(op != Remove || count <= 1, qPrintable(where + seen));
        for (int i = 0; i < count; ++i) {
            QVERIFY2(made.contains(name(i)), qPrintable(where + seen));
            const QString problem = problemWithProject(projects, name(i), expected);
            QVERIFY2(problem.isEmpty(), qPrintable(where + problem));
        }

        // The name the kill hit is free again, or holds a project that a
        // removal takes away: a removal killed before it took the project
        // away, or the last create, killed once it was done.
        const QString last = op == Remove ? name(0) : name(count - 1);
        if (count > 0) {
            const Outcome outcome = ProjectStore::removeProject(projects, last, {});
            QVERIFY2(outcome.succeeded(), qPrintable(where + last + QStringLiteral(": ") + outcome.message));
        }
        const QString next = op == Remove ? name(0) : name(count);
        QVERIFY2(make(next), qPrintable(where + next + QStringLiteral(": ") +
                                        env.messages.messages.join(QLatin1Char(' '))));
        const QString problem = problemWithProject(projects, next, expected);
        QVERIFY2(problem.isEmpty(), qPrintable(where + QStringLiteral("made again, ") + problem));
        QCOMPARE(env.messages.messages, QStringList());

        // What the kill left, out of the next child's way; the removal
        // child's project stays for it.
        for (const QString& entry : folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (entry.startsWith(QLatin1Char('.')) || (op != Remove && entry != QLatin1String("Src"))) {
                QVERIFY(QDir(projects + QLatin1Char('/') + entry).removeRecursively());
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestProjectKills)
#include "tst_projectkills.moc"
