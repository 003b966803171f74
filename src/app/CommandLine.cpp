/*
 * Sorts the program's arguments into one of four outcomes and prints the text that goes with it.
 * The constructor walks the list once, steps over what Qt's application object reads for itself
 * and stops at the first argument it cannot place. The outcome lives in m_action and m_problem,
 * which answer() later turns into output and an exit status.
 */
#include "CommandLine.h"

#include <core/AppState.h>

namespace {

// Qt's own options, given with one dash or two as Qt itself accepts them.
// Those that take a value take the next argument; a few also take "=value".
const QStringList& qtOptionsWithValue()
{
    // Held without dashes, as the constructor strips them before the lookup.
    static const QStringList names{QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
                                   QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
                                   QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
                                   QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
                                   QStringLiteral("display"),         QStringLiteral("geometry"),
                                   QStringLiteral("style"),           QStringLiteral("stylesheet")};
    return names;
}

// These take no value, so the next argument is judged on its own: in "-reverse file" it is "file"
// that gets refused.
const QStringList& qtFlags()
{
    static const QStringList names{QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                   QStringLiteral("nograb"), QStringLiteral("dograb")};
    return names;
}

const QStringList& qtInlineValueOptions()
{
    // Both names are in qtOptionsWithValue() too, so "-style fusion" and "-style=fusion" both
    // pass, while "-platform=xcb" is refused as unknown.
    static const QStringList names{QStringLiteral("style"), QStringLiteral("stylesheet")};
    return names;
}

QString quoted(const QString& argument)
{
    // The marks keep even an empty argument visible, as «».
    return QStringLiteral("«") + argument + QStringLiteral("»");
}

bool write(std::FILE* stream, const QString& text)
{
    // The size must be counted in bytes after the conversion: a Cyrillic letter takes two in
    // UTF-8, so text.size() would cut the output short.
    const QByteArray bytes = text.toUtf8();
    const bool written = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream) ==
                         static_cast<size_t>(bytes.size());
    // A full disk or a closed pipe shows only at the flush.
    return std::fflush(stream) == 0 && written && !std::ferror(stream);
}

} // namespace

CommandLine::CommandLine(const QStringList& arguments)
{
    // Every argument is checked before any is answered, so "--version extra"
    // is refused as a whole rather than half taken. The first of --help and
    // --version answers.
    Action asked = Action::Run;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--")) {
            // What follows is no option, whatever it looks like, and the
            // program takes no files or other operands.
            if (i + 1 < arguments.size()) {
                refuse(QStringLiteral("лишний аргумент %1").arg(quoted(arguments.at(i + 1))));
                return;
            }
            break;
        }
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            // Only the first request counts: after "--help --version" asked is no longer Run, so
            // Help stays.
            if (asked == Action::Run) {
                asked = Action::Help;
            }
            continue;
        }
        if (argument == QLatin1String("-v") || argument == QLatin1String("--version")) {
            if (asked == Action::Run) {
                asked = Action::Version;
            }
            continue;
        }
        // An empty argument and a lone "-" are operands as well.
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            refuse(QStringLiteral("лишний аргумент %1").arg(quoted(argument)));
            return;
        }
        // "-style" and "--style" both give "style"; "---style" leaves "-style", which no list
        // holds.
        const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        if (qtFlags().contains(name)) {
            continue;
        }
        if (qtOptionsWithValue().contains(name)) {
            if (i + 1 >= arguments.size()) {
                refuse(QStringLiteral("у параметра %1 нет значения").arg(quoted(argument)));
                return;
            }
            // The value is skipped unread, so in "-style --help" the second argument is the
            // style's value and asks for no help.
            ++i;
            continue;
        }
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        // For "-style=fusion" equals is 5 and the part before it "style". A name that starts with
        // "=" has nothing to look up and is refused.
        if (equals > 0 && qtInlineValueOptions().contains(name.left(equals))) {
            continue;
        }
        refuse(QStringLiteral("неизвестный параметр %1").arg(quoted(argument)));
        return;
    }
    // Reached only when nothing was refused.
    m_action = asked;
}

void CommandLine::refuse(const QString& problem)
{
    // The caller must return right after this, or the constructor's last line would overwrite the
    // refusal.
    m_action = Action::Refuse;
    m_problem = problem;
}

CommandLine CommandLine::fromArgv(int argc, const char* const* argv)
{
    QStringList arguments;
    // Starts past the program name; an argc of 0 or 1 gives an empty list, which means Run.
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return CommandLine(arguments);
}

int CommandLine::answer(std::FILE* out, std::FILE* err) const
{
    switch (m_action) {
    case Action::Help:
        return write(out, usageText()) ? 0 : 1;
    case Action::Version:
        return write(out, versionText()) ? 0 : 1;
    case Action::Refuse:
        // The status is 2 even if this text cannot be written.
        write(err, QStringLiteral("ardenta: ") + m_problem + QStringLiteral("\n\n") + usageText());
        return 2;
    case Action::Run:
        break;
    }
    return 0;
}

QString CommandLine::usageText()
{
    return QStringLiteral(
               "Использование: ardenta [-h | --help] [-v | --version]\n"
               "\n"
               "%1 — ведение проектов бизнес-планов. Без параметров программа\n"
               "открывает своё главное окно.\n"
               "\n"
               "Параметры:\n"
               "  -h, --help     показать эту справку и выйти\n"
               "  -v, --version  показать версию программы и выйти\n"
               "\n"
               "Принимаются также стандартные параметры Qt, например -platform, -style, -session.\n")
        .arg(AppState::applicationTitle());
}

QString CommandLine::versionText()
{
    // The line ends here because write() adds no newline.
    return AppState::applicationTitle() + QStringLiteral(". ") + AppState::versionText() + QLatin1Char('\n');
}
