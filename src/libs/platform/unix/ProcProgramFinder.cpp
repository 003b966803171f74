#include <platform/unix/ProcProgramFinder.h>

#include <platform/unix/ProcOpenFileFinder.h>
#include <platform/unix/ProcessTable.h>

#include <QList>

#include <unistd.h>

namespace {

// The Uid: line comes early in status, whatever follows it.
constexpr qsizetype MaxStatus = 4096;
// stat's first fields, the program's name among them (up to 64 bytes).
constexpr qsizetype MaxStat = 1024;
// The kernel keeps 16 bytes of a program's name.
constexpr qsizetype MaxName = 64;
// The kernel's mark of its own threads among the flags in stat (PF_KTHREAD).
constexpr qulonglong KernelThreadFlag = 0x00200000;

enum class Kind
{
    None,
    Spreadsheet, // a spreadsheet application and nothing else
    Office,      // LibreOffice, whichever of its modules it runs
    CalcLauncher // LibreOffice started as Calc
};

struct Program
{
    const char* name;
    Kind kind;
};

// The spreadsheet programs Debian packages. LibreOffice runs as soffice.bin
// under its splash process oosplash, both started by the soffice script
// (libreoffice is a link to it).
constexpr Program Programs[] = {
    {"gnumeric", Kind::Spreadsheet}, {"calligrasheets", Kind::Spreadsheet}, {"pyspread", Kind::Spreadsheet},
    {"sc", Kind::Spreadsheet},       {"soffice.bin", Kind::Office},         {"oosplash", Kind::Office},
    {"soffice", Kind::Office},       {"libreoffice", Kind::Office},         {"scalc", Kind::CalcLauncher},
    {"localc", Kind::CalcLauncher},
};

// The documents LibreOffice opens in Calc.
const QList<QByteArray>& spreadsheetSuffixes()
{
    static const QList<QByteArray> suffixes{"ods",  "ots",  "fods", "sxc",  "stc",  "xls", "xlt", "xlw",
                                            "xlsx", "xlsm", "xlsb", "xltx", "xltm", "csv", "dif", "slk"};
    return suffixes;
}

QByteArray baseName(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The program's name itself, or followed by a dash and a version.
bool isNameOf(const QByteArray& name, const char* program)
{
    if (!name.startsWith(program)) {
        return false;
    }
    const QByteArray rest = name.mid(qsizetype(qstrlen(program)));
    if (rest.isEmpty()) {
        return true;
    }
    if (rest.size() < 2 || rest[0] != '-' || rest[1] < '0' || rest[1] > '9') {
        return false;
    }
    for (const char c : rest.mid(1)) {
        if ((c < '0' || c > '9') && c != '.') {
            return false;
        }
    }
    return true;
}

// The real user of the process, from status; -1 when it cannot be read.
qint64 realUser(int process)
{
    const QByteArray status = ProcessTable::read(process, "status", MaxStatus);
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith("Uid:")) {
            bool ok = false;
            const qint64 user = line.mid(4).simplified().split(' ').value(0).toLongLong(&ok);
            return ok ? user : -1;
        }
    }
    return -1;
}

// Neither a kernel thread (whose name may be anything) nor a process that
// has ended and waits to be reaped.
bool isRunningProgram(int process)
{
    const QByteArray stat = ProcessTable::read(process, "stat", MaxStat);
    // The name in parentheses may hold spaces and parentheses itself.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0) {
        return false;
    }
    // The state, the parent, the group, the session, the terminal, its
    // group, the flags.
    const QList<QByteArray> fields = stat.mid(nameEnd + 1).simplified().split(' ');
    if (fields.size() < 7 || fields[0].isEmpty()) {
        return false;
    }
    const char state = fields[0][0];
    if (state == 'Z' || state == 'X' || state == 'x') {
        return false;
    }
    bool ok = false;
    const qulonglong flags = fields[6].toULongLong(&ok);
    return ok && (flags & KernelThreadFlag) == 0;
}

Kind kindOf(const QList<QByteArray>& names)
{
    for (const Program& program : Programs) {
        for (const QByteArray& name : names) {
            if (isNameOf(name, program.name)) {
                return program.kind;
            }
        }
    }
    return Kind::None;
}

bool isSpreadsheetDocument(const QByteArray& path)
{
    const QByteArray name = baseName(path);
    const qsizetype dot = name.lastIndexOf('.');
    return dot > 0 && spreadsheetSuffixes().contains(name.mid(dot + 1).toLower());
}

bool isOption(const QByteArray& argument, const char* option)
{
    // LibreOffice takes its options with one dash or two.
    const QByteArray bare = argument.startsWith("--") ? argument.mid(2) : argument.mid(1);
    return argument.startsWith('-') && bare == option;
}

bool holdsSpreadsheetDocument(int process)
{
    return ProcessTable::findDescriptor(process, [](int descriptors, const char* name) {
        const QByteArray target = ProcessTable::linkTarget(descriptors, name);
        return target.startsWith('/') && isSpreadsheetDocument(target);
    });
}

// Whether LibreOffice, started with these arguments, runs Calc.
bool runsCalc(int process, const QList<QByteArray>& arguments, bool startedAsCalc)
{
    bool calc = startedAsCalc;
    for (const QByteArray& argument : arguments) {
        if (isOption(argument, "headless") || isOption(argument, "invisible")) {
            return false;
        }
        if (isOption(argument, "calc")) {
            calc = true;
        } else if (!argument.startsWith('-')) {
            const QByteArray path = ProcOpenFileFinder::argumentPath(argument);
            calc = calc || (!path.isEmpty() && isSpreadsheetDocument(path));
        }
    }
    // One LibreOffice opens every document the user opens after it started;
    // what it holds open tells what it shows.
    return calc || holdsSpreadsheetDocument(process);
}

bool runsSpreadsheet(int process)
{
    QList<QByteArray> arguments = ProcessTable::commandLine(process).split('\0');
    if (!arguments.isEmpty() && arguments.constLast().isEmpty()) {
        arguments.removeLast();
    }
    QList<QByteArray> names;
    const QByteArray executable = ProcessTable::linkTarget(process, "exe");
    if (!executable.isEmpty()) {
        names.append(baseName(executable));
    }
    QByteArray name = ProcessTable::read(process, "comm", MaxName);
    if (name.endsWith('\n')) {
        name.chop(1);
    }
    names.append(name);
    if (!arguments.isEmpty()) {
        names.append(baseName(arguments.takeFirst()));
    }
    switch (kindOf(names)) {
    case Kind::None:
        return false;
    case Kind::Spreadsheet:
        return true;
    case Kind::Office:
        return runsCalc(process, arguments, false);
    case Kind::CalcLauncher:
        return runsCalc(process, arguments, true);
    }
    return false;
}

} // namespace

ProcProgramFinder::ProcProgramFinder(QByteArray root) : m_root(std::move(root)) {}

bool ProcProgramFinder::spreadsheetRunning()
{
    const qint64 user = qint64(::getuid());
    return ProcessTable(m_root).find([user](int process) {
        return realUser(process) == user && isRunningProgram(process) && runsSpreadsheet(process);
    });
}
