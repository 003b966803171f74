#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

// The program's arguments, read before any application object exists, so
// that --help and --version answer without a display. The program has no
// options of its own beyond these two; Qt's standard options (-platform,
// -style, -session that a session manager passes on restart, ...) are let
// through to the application object, and anything else is refused: an
// unknown option, a file name or any other operand, also after "--", which
// ends the options as usual.
class CommandLine
{
public:
    enum class Action
    {
        Run,
        Help,
        Version,
        Refuse
    };

    // The arguments without the program name.
    explicit CommandLine(const QStringList& arguments);
    static CommandLine fromArgv(int argc, const char* const* argv);

    Action action() const { return m_action; }
    // Why the arguments are refused, one line; empty unless Refuse.
    QString problem() const { return m_problem; }

    // Prints what the action asks for: the usage or the version to out, the
    // problem and the usage to err. Returns the exit status: 0, 2 for refused
    // arguments, 1 when the text could not be written. Not for Run.
    int answer(std::FILE* out, std::FILE* err) const;

    static QString usageText();
    static QString versionText();

private:
    void refuse(const QString& problem);

    Action m_action = Action::Run;
    QString m_problem;
};
