// Any arguments, NUL-separated as the system passes them: the program runs,
// answers or refuses, and a refusal names an argument given; Qt's flags and
// a closing "--" change nothing, and nothing after a refused argument makes
// the refusal an answer.
#include "CommandLine.h"
#include "FuzzCheck.h"

#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

CommandLine parse(const QList<QByteArray>& arguments)
{
    std::vector<const char*> argv{"ardenta"};
    for (const QByteArray& argument : arguments)
        argv.push_back(argument.constData());
    return CommandLine::fromArgv(int(argv.size()), argv.data());
}

bool same(const CommandLine& a, const CommandLine& b)
{
    return a.action() == b.action() && a.problem() == b.problem();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QList<QByteArray> arguments;
    if (size > 0)
        arguments = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\0');
    const CommandLine commandLine = parse(arguments);
    const bool refused = commandLine.action() == CommandLine::Action::Refuse;
    fuzzCheck(refused != commandLine.problem().isEmpty(),
              "a refusal without a reason, or a reason without one");

    if (refused) {
        bool named = false;
        for (const QByteArray& argument : arguments)
            named = named || commandLine.problem().contains(
                                 QStringLiteral("«%1»").arg(QString::fromLocal8Bit(argument)));
        fuzzCheck(named, "a refusal names no argument given");
    }
    if (commandLine.action() != CommandLine::Action::Run) {
        static std::FILE* const nowhere = std::fopen("/dev/null", "w");
        const int status = commandLine.answer(nowhere, nowhere);
        fuzzCheck(status == (refused ? 2 : 0), "an answer's exit status");
    }

    fuzzCheck(same(parse(QList<QByteArray>{"-reverse"} + arguments), commandLine),
              "a Qt flag before changed it");
    // Arguments' own "--" already ended the options: one more is an operand.
    if (!refused && !arguments.contains(QByteArray("--"))) {
        fuzzCheck(same(parse(arguments + QList<QByteArray>{"--"}), commandLine),
                  "a closing \"--\" changed it");
    }
    // A missing value may still come; any other refusal stays what it is.
    if (refused && !commandLine.problem().startsWith(QStringLiteral("у параметра"))) {
        fuzzCheck(same(parse(arguments + QList<QByteArray>{"--help"}), commandLine),
                  "an argument after a refused one changed the refusal");
    }
    return 0;
}
