#include "BoundedChild.h"
#include "OwnedProcess.h"
#include "TestDir.h"
#include <platform/unix/ProcProgramFinder.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <grp.h>
#include <unistd.h>

// The look for a running spreadsheet among this user's processes: first in
// process tables laid out as /proc is, one process of each kind, then with
// real processes whose programs are named as the spreadsheets' are.
class TestProcProgramFinder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void processKinds_data();
    void processKinds();
    void spreadsheetAmongOtherProcesses();
    void realProcesses_data();
    void realProcesses();
};

namespace {

// One process of a table: what /proc shows of it.
struct FakeProcess
{
    QByteArray exe; // where its exe link leads; none when empty
    QByteArray comm;
    QByteArrayList arguments;
    QByteArrayList descriptors; // where its fd links lead
    bool otherUser = false;
    char state = 'S';
    bool kernelThread = false;

    FakeProcess holding(const QByteArrayList& files) const
    {
        FakeProcess p = *this;
        p.descriptors = files;
        return p;
    }
    FakeProcess ofAnotherUser() const
    {
        FakeProcess p = *this;
        p.otherUser = true;
        return p;
    }
};

FakeProcess program(const QByteArray& exe, const QByteArray& comm, const QByteArrayList& arguments)
{
    return {exe, comm, arguments, {}};
}

// As the kernel shows them: a thread of its own has no executable and no
// arguments; a process that has ended, not yet reaped, neither.
FakeProcess kernelThread(const QByteArray& comm)
{
    FakeProcess p{{}, comm, {}, {}};
    p.kernelThread = true;
    return p;
}

FakeProcess ended(const QByteArray& comm)
{
    FakeProcess p{{}, comm, {}, {}};
    p.state = 'Z';
    return p;
}

// A table of processes in a folder, as /proc lays them out.
class FakeTable
{
public:
    QByteArray root() const { return QFile::encodeName(m_dir.path()); }

    bool add(int pid, const FakeProcess& p) const
    {
        const QString folder = QString::number(pid) + QLatin1Char('/');
        const QByteArray number = QByteArray::number(pid);
        const QByteArray user = QByteArray::number(::getuid() + (p.otherUser ? 1 : 0));
        m_dir.writeFile(folder + QStringLiteral("status"),
                        "Name:\t" + p.comm + "\nUmask:\t0022\nState:\t" + p.state + " (sleeping)\nTgid:\t" +
                            number + "\nNgid:\t0\nPid:\t" + number + "\nPPid:\t1\nTracerPid:\t0\nUid:\t" +
                            user + "\t" + user + "\t" + user + "\t" + user +
                            "\nGid:\t0\t0\t0\t0\nFDSize:\t64\n");
        // The flags as the kernel sets them for its threads and for a
        // program it started.
        const QByteArray flags = p.kernelThread ? "69238880" : "4194560";
        m_dir.writeFile(folder + QStringLiteral("stat"),
                        number + " (" + p.comm + ") " + p.state + " 1 " + number + " " + number + " 0 -1 " +
                            flags + " 120 0 0 0 3 1 0 0 20 0 1 0 2840 5984256 214\n");
        m_dir.writeFile(folder + QStringLiteral("comm"), p.comm + "\n");
        QByteArray commandLine;
        for (const QByteArray& argument : p.arguments) {
            commandLine += argument + '\0';
        }
        m_dir.writeFile(folder + QStringLiteral("cmdline"), commandLine);
        if (!p.exe.isEmpty() && !link(p.exe, folder + QStringLiteral("exe"))) {
            return false;
        }
        m_dir.makeDir(folder + QStringLiteral("fd"));
        for (qsizetype i = 0; i < p.descriptors.size(); ++i) {
            if (!link(p.descriptors[i], folder + QStringLiteral("fd/") + QString::number(i))) {
                return false;
            }
        }
        return true;
    }

    bool remove(int pid) const { return QDir(m_dir.path(QString::number(pid))).removeRecursively(); }

    bool spreadsheetRunning() const { return ProcProgramFinder(root()).spreadsheetRunning(); }

private:
    bool link(const QByteArray& target, const QString& relative) const
    {
        return ::symlink(target.constData(), QFile::encodeName(m_dir.path(relative)).constData()) == 0;
    }

    TestDir m_dir;
};

const QByteArray Soffice = "/usr/lib/libreoffice/program/soffice.bin";
const QByteArray Oosplash = "/usr/lib/libreoffice/program/oosplash";
const QByteArray Gnumeric = "/usr/bin/gnumeric-1.12.55";

FakeProcess libreOffice(const QByteArrayList& arguments)
{
    return program(Soffice, "soffice.bin", QByteArrayList{Soffice} + arguments);
}

FakeProcess gnumeric()
{
    // The kernel keeps the first 15 bytes of the name.
    return program(Gnumeric, "gnumeric-1.12.5", {"gnumeric"});
}

} // namespace

Q_DECLARE_METATYPE(FakeProcess)

void TestProcProgramFinder::processKinds_data()
{
    QTest::addColumn<FakeProcess>("process");
    QTest::addColumn<bool>("running");
    const QByteArray workbook = "/home/u/Проекты/Мой проект/orla.xls";
    const QByteArray workbookUrl = "file:///home/u/%D0%9F%D1%80%D0%BE%D0%B5%D0%BA%D1%82%D1%8B/"
                                   "%D0%9C%D0%BE%D0%B9%20%D0%BF%D1%80%D0%BE%D0%B5%D0%"
                                   "BA%D1%82/orla.xls";

    QTest::newRow("LibreOffice started as Calc") << libreOffice({"--calc", "--splash-pipe=5"}) << true;
    QTest::newRow("LibreOffice started as Calc, one dash") << libreOffice({"-calc"}) << true;
    QTest::newRow("LibreOffice's splash process, as Calc")
        << program(Oosplash, "oosplash", {Oosplash, "--calc"}) << true;
    QTest::newRow("LibreOffice given a workbook's file URL")
        << libreOffice({"--splash-pipe=5", workbookUrl}) << true;
    QTest::newRow("LibreOffice given a spreadsheet's path") << libreOffice({"/home/u/Бюджет.ODS"}) << true;
    QTest::newRow("LibreOffice started as Writer") << libreOffice({"--writer", "--splash-pipe=5"}) << false;
    QTest::newRow("LibreOffice's start centre") << libreOffice({}) << false;
    QTest::newRow("LibreOffice given a text document") << libreOffice({"/home/u/letter.odt"}) << false;
    // The spreadsheet opened later, from the start centre or by a second
    // start handing it over.
    QTest::newRow("LibreOffice holding a workbook open")
        << libreOffice({}).holding({"/dev/null", "socket:[4711]", workbook}) << true;
    QTest::newRow("LibreOffice Writer holding its documents")
        << libreOffice({"--writer"})
               .holding({"/home/u/letter.odt", "/home/u/.config/libreoffice/4/user/registrymodifications.xcu",
                         "pipe:[99]"})
        << false;
    QTest::newRow("LibreOffice converting a workbook, no window")
        << libreOffice({"--headless", "--convert-to", "pdf", workbook}) << false;
    QTest::newRow("LibreOffice as Calc, no window") << libreOffice({"--invisible", "--calc"}) << false;
    // A launcher script runs with the shell as its executable, under its
    // own name.
    QTest::newRow("Calc's launcher scalc")
        << program("/usr/bin/dash", "scalc", {"/bin/sh", "/usr/lib/libreoffice/program/scalc"}) << true;
    QTest::newRow("Calc's launcher localc")
        << program("/usr/bin/dash", "localc", {"/bin/sh", "/usr/bin/localc", workbook}) << true;
    QTest::newRow("Gnumeric") << gnumeric() << true;
    QTest::newRow("Gnumeric started by a name of its own")
        << program(Gnumeric, "tabelle", {"tabelle", workbook}) << true;
    QTest::newRow("Gnumeric whose executable may not be read")
        << program({}, "main", {"gnumeric", workbook}) << true;
    QTest::newRow("Calligra Sheets") << program("/usr/bin/calligrasheets", "calligrasheets",
                                                {"calligrasheets", workbook})
                                     << true;
    QTest::newRow("pyspread, a Python script")
        << program("/usr/bin/python3.11", "pyspread", {"/usr/bin/python3", "/usr/bin/pyspread"}) << true;
    QTest::newRow("sc in a terminal") << program("/usr/bin/sc", "sc", {"sc", "budget.sc"}) << true;
    // The kernel allows any name; the state and flags follow its last ")".
    QTest::newRow("Gnumeric under a name with a parenthesis")
        << program(Gnumeric, "x) Z 1 (", {"gnumeric"}) << true;
    QTest::newRow("another user's Gnumeric") << gnumeric().ofAnotherUser() << false;
    QTest::newRow("another user's LibreOffice Calc") << libreOffice({"--calc"}).ofAnotherUser() << false;
    QTest::newRow("a kernel thread of Gnumeric's name") << kernelThread("gnumeric") << false;
    QTest::newRow("Gnumeric ended, not yet reaped") << ended("gnumeric-1.12.5") << false;
    QTest::newRow("Gnumeric's converter")
        << program("/usr/bin/ssconvert", "ssconvert", {"ssconvert", workbook, "/tmp/orla.csv"}) << false;
    QTest::newRow("an editor given a workbook")
        << program("/usr/bin/vim.basic", "vim", {"vim", workbook}) << false;
    QTest::newRow("a name that begins as sc's")
        << program("/usr/bin/scp", "scp", {"scp", workbook, "host:"}) << false;
    QTest::newRow("a name that begins as Gnumeric's")
        << program("/usr/bin/gnumeric-extra", "gnumeric-extra", {"gnumeric-extra"}) << false;
}

void TestProcProgramFinder::processKinds()
{
    QFETCH(FakeProcess, process);
    QFETCH(bool, running);
    FakeTable table;
    QVERIFY(table.add(4242, program("/usr/bin/bash", "bash", {"-bash"})));
    QVERIFY(!table.spreadsheetRunning());
    QVERIFY(table.add(4711, process));
    QCOMPARE(table.spreadsheetRunning(), running);
}

// One spreadsheet among many other processes is found, and found no more
// once it has gone; with no table to read, nothing is.
void TestProcProgramFinder::spreadsheetAmongOtherProcesses()
{
    FakeTable table;
    for (int pid = 100; pid < 140; ++pid) {
        QVERIFY(table.add(pid, pid % 2 ? libreOffice({"--writer"})
                                       : program("/usr/bin/sleep", "sleep", {"sleep"})));
    }
    QVERIFY(table.add(140, gnumeric().ofAnotherUser()));
    QVERIFY(!table.spreadsheetRunning());
    QVERIFY(table.add(141, gnumeric()));
    QVERIFY(table.spreadsheetRunning());
    QVERIFY(table.remove(141));
    QVERIFY(!table.spreadsheetRunning());

    QVERIFY(!ProcProgramFinder(table.root() + "/missing").spreadsheetRunning());
}

namespace {

// A user no other process of this computer runs as: what the machine runs
// (a spreadsheet of whoever runs the tests) never mixes in.
constexpr uid_t TableUser = 54321;

// The shell under another name: it stays until killed, whatever arguments
// follow its script, which keeps it from replacing itself by the sleep.
bool startAs(OwnedProcess* process, uid_t user, const QString& shellCopy, const QStringList& arguments)
{
    const QString id = QString::number(user);
    process->start(QStringLiteral("setpriv"),
                   QStringList{QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                               QStringLiteral("--clear-groups"), shellCopy, QStringLiteral("-c"),
                               QStringLiteral("echo started; sleep 30; exit 0"), QStringLiteral("name")} +
                       arguments);
    // The line comes once the copy runs, past setpriv and its change of user.
    return process->waitForStarted(10000) && process->waitForReadyRead(10000);
}

// The look as the table's user: 1 when it sees a spreadsheet, 0 when not.
int lookAsTableUser()
{
    return runInBoundedChild([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(TableUser) != 0 || ::setuid(TableUser) != 0) {
            return 2;
        }
        return ProcProgramFinder().spreadsheetRunning() ? 1 : 0;
    });
}

} // namespace

void TestProcProgramFinder::realProcesses_data()
{
    QTest::addColumn<QString>("name"); // of the shell's copy
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("otherUser");
    QTest::addColumn<bool>("running");
    QTest::newRow("Gnumeric") << "gnumeric" << QStringList() << false << true;
    QTest::newRow("LibreOffice as Calc") << "soffice.bin" << QStringList{"--calc"} << false << true;
    QTest::newRow("LibreOffice given a workbook")
        << "soffice.bin" << QStringList{"file:///home/u/orla.xls"} << false << true;
    QTest::newRow("LibreOffice as Writer") << "soffice.bin" << QStringList{"--writer"} << false << false;
    QTest::newRow("another user's Gnumeric") << "gnumeric" << QStringList() << true << false;
    QTest::newRow("an unrelated program") << "notes" << QStringList{"orla.xls"} << false << false;
}

// The real table, read as an ordinary user: the program's name comes from
// its executable and the kernel, its arguments from its command line.
void TestProcProgramFinder::realProcesses()
{
    QFETCH(QString, name);
    QFETCH(QStringList, arguments);
    QFETCH(bool, otherUser);
    QFETCH(bool, running);
    TestDir dir;
    const QString copy = dir.path(name);
    QVERIFY(QFile::copy(QStringLiteral("/bin/sh"), copy));
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                          QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(copy, everyone));
    QVERIFY(QFile::setPermissions(dir.path(), everyone));
    QCOMPARE(lookAsTableUser(), 0);

    OwnedProcess process;
    QVERIFY(startAs(&process, otherUser ? TableUser + 1 : TableUser, copy, arguments));
    QCOMPARE(lookAsTableUser(), running ? 1 : 0);
    process.killGroup();
    QCOMPARE(lookAsTableUser(), 0);
}

QTEST_GUILESS_MAIN(TestProcProgramFinder)
#include "tst_procprogramfinder.moc"
