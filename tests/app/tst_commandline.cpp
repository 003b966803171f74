/*
 * Tests the command line at two levels: argument lists go straight into CommandLine, whose action
 * and problem are compared with a table, and then the built program is started as a child process
 * and judged by its exit status and its two output streams. The in-process table covers the
 * parsing rules in detail, while the process runs show that the same answers reach a user who has
 * no display. The expected usage and version texts come from CommandLine itself, compiled into the
 * test, with a few literal checks beside them.
 */
#include "CommandLine.h"
#include "OwnedProcess.h"

#include <QProcess>
#include <QTest>

// --help and --version answer before any window system is needed; Qt's own
// options reach the application, anything else is refused with exit status 2.
class TestCommandLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a slot with its table by the _data suffix, so the two names must change
    // together or QFETCH finds no columns.
    void actionOfArguments_data();
    void actionOfArguments();
    void programAnswersWithoutDisplay_data();
    void programAnswersWithoutDisplay();
    void unwritableOutputFails();
};

void TestCommandLine::actionOfArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The action travels as an int, so the column needs no metatype for the enum and a failed
    // comparison prints both numbers.
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("problemNames"); // the argument the problem names, if refused
    const int run = int(CommandLine::Action::Run);
    const int help = int(CommandLine::Action::Help);
    const int version = int(CommandLine::Action::Version);
    const int refuse = int(CommandLine::Action::Refuse);
    QTest::newRow("none") << QStringList{} << run << QString();
    QTest::newRow("-h") << QStringList{"-h"} << help << QString();
    QTest::newRow("--help") << QStringList{"--help"} << help << QString();
    QTest::newRow("-v") << QStringList{"-v"} << version << QString();
    QTest::newRow("--version") << QStringList{"--version"} << version << QString();
    // When both are asked for, the one that comes first decides; "help then version" below is the
    // mirrored case.
    QTest::newRow("first of help and version") << QStringList{"--version", "--help"} << version << QString();
    QTest::newRow("unknown long") << QStringList{"--frobnicate"} << refuse << "--frobnicate";
    QTest::newRow("unknown short") << QStringList{"-x"} << refuse << "-x";
    QTest::newRow("a file name") << QStringList{"plan.xls"} << refuse << "plan.xls";
    QTest::newRow("unknown before help") << QStringList{"--bogus", "--help"} << refuse << "--bogus";
    QTest::newRow("help not a prefix") << QStringList{"--helpme"} << refuse << "--helpme";
    QTest::newRow("a lone dash") << QStringList{"-"} << refuse << "-";
    // Qt's options go through to the application, values included.
    QTest::newRow("qt platform") << QStringList{"-platform", "offscreen"} << run << QString();
    QTest::newRow("qt option with two dashes") << QStringList{"--style", "Fusion"} << run << QString();
    QTest::newRow("qt inline value") << QStringList{"-style=Fusion"} << run << QString();
    QTest::newRow("session restart") << QStringList{"-session", "10d2a3"} << run << QString();
    QTest::newRow("qt flag") << QStringList{"-reverse"} << run << QString();
    // A value is taken as a value even when it looks like an option.
    QTest::newRow("value like help") << QStringList{"-qwindowtitle", "--help"} << run << QString();
    // Here xcb is used up as the value of -platform, so -h is read as an option of its own and
    // answered.
    QTest::newRow("help after qt option") << QStringList{"-platform", "xcb", "-h"} << help << QString();
    // The problem names the option that lacks its value, as there is no further argument to name.
    QTest::newRow("qt option without value") << QStringList{"-platform"} << refuse << "-platform";
    QTest::newRow("inline value of a next-value option")
        << QStringList{"-platform=xcb"} << refuse << "-platform=xcb";
    // Every argument counts, also those after the answer is known.
    QTest::newRow("version and more") << QStringList{"--version", "extra"} << refuse << "extra";
    QTest::newRow("help and a file") << QStringList{"-h", "plan.xls"} << refuse << "plan.xls";
    QTest::newRow("unknown after help") << QStringList{"--help", "--bogus"} << refuse << "--bogus";
    QTest::newRow("qt option without value after version")
        << QStringList{"-v", "-style"} << refuse << "-style";
    QTest::newRow("help then version") << QStringList{"-h", "--version", "-reverse"} << help << QString();
    // "--" ends the options; the program takes nothing after it.
    QTest::newRow("end of options alone") << QStringList{"--"} << run << QString();
    QTest::newRow("end of options after qt options")
        << QStringList{"-platform", "xcb", "-reverse", "--"} << run << QString();
    QTest::newRow("version then end of options") << QStringList{"--version", "--"} << version << QString();
    QTest::newRow("help after end of options") << QStringList{"--", "--help"} << refuse << "--help";
    QTest::newRow("file after end of options") << QStringList{"--", "plan.xls"} << refuse << "plan.xls";
    // After "--" even a known Qt option is only an extra argument, and the refusal names the first
    // one, -platform, not xcb.
    QTest::newRow("qt option after end of options")
        << QStringList{"--", "-platform", "xcb"} << refuse << "-platform";
    QTest::newRow("end of options twice") << QStringList{"--", "--"} << refuse << "--";
    // The "--" is consumed as the window title, so it does not end the options: -v is still read
    // as one and gives Version, where "--", "--help" above is refused.
    QTest::newRow("end of options as a value")
        << QStringList{"-qwindowtitle", "--", "-v"} << version << QString();
}

void TestCommandLine::actionOfArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, problemNames);
    // The list carries no program name in front: the row "none" passes an empty list and expects
    // Run.
    const CommandLine commandLine(arguments);
    QCOMPARE(int(commandLine.action()), action);
    // Rows that are not refused leave the name empty, and then any leftover problem text fails the
    // row.
    if (problemNames.isEmpty()) {
        QVERIFY(commandLine.problem().isEmpty());
    } else {
        // The quotation marks are part of the match, so for the lone dash the text must hold «-»;
        // a dash elsewhere in the sentence does not count.
        QVERIFY2(commandLine.problem().contains(QStringLiteral("«") + problemNames + QStringLiteral("»")),
                 qPrintable(commandLine.problem()));
    }
}

namespace {
// The real program with no display of any kind: a start of the windows
// would fail there, so an answer proves it came before them.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM has to go as well: a value such as offscreen, inherited from the test run,
    // would let windows start without a display and the check would prove nothing.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    return environment;
}
} // namespace

void TestCommandLine::programAnswersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("usageOnOut");   // the usage text on standard output
    QTest::addColumn<bool>("versionOnOut"); // the version line on standard output
    QTest::addColumn<QString>("onErr");     // text standard error must hold; empty: nothing there
    QTest::newRow("--help") << QStringList{"--help"} << 0 << true << false << QString();
    QTest::newRow("-h") << QStringList{"-h"} << 0 << true << false << QString();
    QTest::newRow("--version") << QStringList{"--version"} << 0 << false << true << QString();
    QTest::newRow("-v") << QStringList{"-v"} << 0 << false << true << QString();
    QTest::newRow("unknown") << QStringList{"--no-such-option"} << 2 << false << false
                             << QStringLiteral("«--no-such-option»");
    // Both output flags are false, so standard output must stay empty: the version may not be
    // printed before the extra argument is noticed.
    QTest::newRow("--version extra") << QStringList{"--version", "extra"} << 2 << false << false
                                     << QStringLiteral("лишний аргумент «extra»");
    QTest::newRow("a file") << QStringList{"/tmp/plan.xls"} << 2 << false << false
                            << QStringLiteral("лишний аргумент «/tmp/plan.xls»");
    QTest::newRow("help after --") << QStringList{"--", "--help"} << 2 << false << false
                                   << QStringLiteral("лишний аргумент «--help»");
    QTest::newRow("-- after --version") << QStringList{"--version", "--"} << 0 << false << true << QString();
}

void TestCommandLine::programAnswersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, usageOnOut);
    QFETCH(bool, versionOnOut);
    QFETCH(QString, onErr);

    OwnedProcess program;
    program.setProcessEnvironment(withoutDisplay());
    program.start(QStringLiteral(ARDENTA_PROGRAM), arguments);
    QVERIFY(program.waitForStarted(10000));
    // A program that went on to an event loop would never end by itself. It is killed and waited
    // for before QFAIL, which returns from the method at once.
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished(5000);
        QFAIL("the program did not end by itself");
    }
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    // Checked before the exit code, which means something only after a normal exit and not after a
    // crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // QVERIFY2 instead of QCOMPARE, so that a wrong status shows what the program wrote to
    // standard error.
    QVERIFY2(program.exitCode() == exitCode, qPrintable(err));
    // The whole output is compared, so a stray line fails too; with both flags false the expected
    // text is empty.
    QCOMPARE(out, usageOnOut     ? CommandLine::usageText()
                  : versionOnOut ? CommandLine::versionText()
                                 : QString());
    if (onErr.isEmpty()) {
        QCOMPARE(err, QString());
    } else {
        // The problem first, then the usage, so the user sees what is accepted.
        QVERIFY2(err.startsWith(QStringLiteral("ardenta: ")) && err.contains(onErr), qPrintable(err));
        QVERIFY(err.endsWith(CommandLine::usageText()));
    }
    // The texts a user reads: Russian, the program's name and version.
    if (usageOnOut) {
        // A literal is needed here, since the comparison above takes its expected text from
        // CommandLine and would pass whatever the wording or language.
        QVERIFY(out.startsWith(QStringLiteral("Использование: ardenta")));
        QVERIFY(out.contains(QStringLiteral("--version")));
    }
    if (versionOnOut) {
        // The version is spelled out, so this line has to change together with the program's
        // version.
        QCOMPARE(out, QStringLiteral("Ardenta. Версия 1.0.0\n"));
    }
}

void TestCommandLine::unwritableOutputFails()
{
    // A help that could not be written is not a success: /dev/full refuses
    // every write, as a full disk does.
    OwnedProcess program;
    program.setProcessEnvironment(withoutDisplay());
    // With buffered output the failed write may show only at the flush, so a result taken before
    // the flush would still look like success.
    program.setStandardOutputFile(QStringLiteral("/dev/full"));
    program.start(QStringLiteral(ARDENTA_PROGRAM), {QStringLiteral("--help")});
    QVERIFY(program.waitForStarted(10000));
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished(5000);
        QFAIL("the program did not end by itself");
    }
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // Status 1 sets a failed write apart from 0 for an answer given and 2 for refused arguments.
    QCOMPARE(program.exitCode(), 1);
}

// The guiless main creates only a QCoreApplication, so this test needs no display either.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
