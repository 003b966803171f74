#include "BoundedChild.h"
#include "OutcomeReport.h"
#include "TestEnvironment.h"
#include <core/DescriptionFile.h>
#include <core/ProjectRecord.h>
#include <platform/FileHandle.h>

#include <QTest>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

// Saves and reads of one project by several processes at once, and saves
// killed at random moments. The children do a counted number of steps, each
// bounded by an alarm, and the parent waits for them, so the tests end by
// themselves however slowly this machine goes.
class TestPlanProjectProcesses : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void concurrentSavesNeverShowATornFile();
    void killedSavesLeaveOneWholeFile();
};

namespace {

struct Content
{
    QString creator;
    QString initiator;
    QString description;
};

// Two contents of different sizes, so a mix of them cannot pass for either.
const Content kFirst{QStringLiteral("Иванов"), QStringLiteral("ООО Первый"), QString(3000, QChar(0x0416))};
const Content kSecond{QStringLiteral("Петров Пётр"), QStringLiteral("Второй"),
                      QString(1200, QLatin1Char('z'))};

QByteArray bytesOf(const Content& c)
{
    return DescriptionFile::encode({QStringLiteral("P"), c.creator, c.initiator, c.description});
}

void put(ProjectRecord& p, const Content& c)
{
    p.setCreator(c.creator);
    p.setInitiator(c.initiator);
    p.setDescription(c.description);
}

} // namespace

// Two processes save the project a couple of thousand times each while this
// one reads it: every load succeeds and shows one of the two contents whole,
// and no save reports a failure.
void TestPlanProjectProcesses::concurrentSavesNeverShowATornFile()
{
    TestEnvironment env;
    const QString folder = env.dir.makeDir(QStringLiteral("P"));
    env.dir.writeFile(QStringLiteral("P/descr"), bytesOf(kFirst));
    constexpr int savesPerChild = 1500;
    // The alarm is set anew for each save: one that blocks ends its child,
    // and a machine that is merely slow gets through all of them.
    constexpr unsigned secondsPerStep = 10;
    const auto saver = [&](const Content& content) {
        return [&folder, content] {
            ProjectRecord p;
            if (!OutcomeReport::report(p.load(folder))) {
                return 255;
            }
            put(p, content);
            int failures = 0;
            for (int i = 0; i < savesPerChild; ++i) {
                ::alarm(secondsPerStep);
                failures += OutcomeReport::report(p.save()) ? 0 : 1;
            }
            return std::min(failures, 254);
        };
    };
    const pid_t first = startBoundedChild(saver(kFirst), secondsPerStep);
    const pid_t second = startBoundedChild(saver(kSecond), secondsPerStep);
    QVERIFY(first > 0 && second > 0);

    int reads = 0;
    int failedLoads = 0;
    int torn = 0;
    // Read for as long as the savers run. waitpid with WNOHANG reaps a
    // finished child: remember who is done.
    bool firstRunning = true;
    bool secondRunning = true;
    int firstResult = -1;
    int secondResult = -1;
    while (firstRunning || secondRunning) {
        ProjectRecord reader;
        if (!OutcomeReport::report(reader.load(folder))) {
            ++failedLoads;
        } else {
            const Content seen{reader.creator(), reader.initiator(), reader.description()};
            const bool whole = (seen.creator == kFirst.creator && seen.initiator == kFirst.initiator &&
                                seen.description == kFirst.description) ||
                               (seen.creator == kSecond.creator && seen.initiator == kSecond.initiator &&
                                seen.description == kSecond.description);
            torn += whole ? 0 : 1;
        }
        ++reads;
        int status = 0;
        if (firstRunning && ::waitpid(first, &status, WNOHANG) == first) {
            firstRunning = false;
            firstResult = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (secondRunning && ::waitpid(second, &status, WNOHANG) == second) {
            secondRunning = false;
            secondResult = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    QCOMPARE(firstResult, 0);
    QCOMPARE(secondResult, 0);
    QVERIFY(reads > 0);
    QCOMPARE(failedLoads, 0);
    QCOMPARE(torn, 0);
    QVERIFY(env.messages.messages.isEmpty());
    const QByteArray last = env.dir.readFile(QStringLiteral("P/descr"));
    QVERIFY(last == bytesOf(kFirst) || last == bytesOf(kSecond));
}

// A child saves the two contents in turn, over and over, and is killed at a
// random moment, hundreds of times: descr is always one of them, whole.
void TestPlanProjectProcesses::killedSavesLeaveOneWholeFile()
{
    TestEnvironment env;
    const QString folder = env.dir.makeDir(QStringLiteral("P"));
    env.dir.writeFile(QStringLiteral("P/descr"), bytesOf(kFirst));
    const QByteArray first = bytesOf(kFirst);
    const QByteArray second = bytesOf(kSecond);
    constexpr int kills = 500;
    for (int done = 0; done < kills; ++done) {
        // Each child loads its own record, then saves until it is killed.
        ProjectRecord saver;
        const bool started = killWhileRepeating([&](int i) {
            if (i == 0 && !OutcomeReport::report(saver.load(folder))) {
                ::_exit(1);
            }
            put(saver, i % 2 ? kSecond : kFirst);
            OutcomeReport::report(saver.save());
        });
        QVERIFY2(started, "the saving child did not start");
        const QByteArray now = env.dir.readFile(QStringLiteral("P/descr"));
        QVERIFY2(now == first || now == second,
                 qPrintable(QStringLiteral("kill %1: %2 bytes").arg(done).arg(now.size())));
    }
    // A later save takes over whatever temporary a kill left.
    ProjectRecord p;
    QVERIFY(OutcomeReport::report(p.load(folder)));
    put(p, kSecond);
    QVERIFY(OutcomeReport::report(p.save()));
    QCOMPARE(env.dir.readFile(QStringLiteral("P/descr")), second);
    QVERIFY(!env.dir.exists(QStringLiteral("P/descr.tmp")));
}

QTEST_GUILESS_MAIN(TestPlanProjectProcesses)
#include "tst_projectrecord_processes.moc"
