// Any bytes as a help file: the parser keeps its promises about topics, and a
// file written from the topics it found parses back to the same topics.
#include "FuzzCheck.h"
#include "HelpFile.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

const QString kMarker = QStringLiteral("#context");

bool isMarker(const QString& line)
{
    return line.startsWith(kMarker) && (line.size() == kMarker.size() || line.at(kMarker.size()).isSpace());
}

bool isBlank(const QString& line)
{
    return line.trimmed().isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HelpFile help;
    help.parseUtf8(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));

    QByteArray rewritten;
    int previous = 0;
    for (const int context : help.contexts()) {
        fuzzCheck(context > previous, "topic numbers not positive and ascending");
        previous = context;
        fuzzCheck(help.hasTopic(context), "a listed topic is missing");

        const QStringList lines = help.topic(context).split(u'\n');
        fuzzCheck(help.topic(context).isEmpty() || (!isBlank(lines.first()) && !isBlank(lines.last())),
                  "a topic keeps a leading or trailing blank line");
        for (const QString& line : lines)
            fuzzCheck(!isMarker(line), "a marker line ended up inside a topic");

        const QString title = help.title(context);
        fuzzCheck(title == title.trimmed() && !title.contains(u'\n'), "a title is not one trimmed line");

        // CR LF endings: the parser drops exactly one CR per line, so a line
        // that itself ends in CR survives.
        rewritten += "#context " + QByteArray::number(context) + "\r\n";
        for (const QString& line : lines)
            rewritten += line.toUtf8() + "\r\n";
    }
    help.generatedContents();

    HelpFile again;
    again.parseUtf8(rewritten);
    fuzzCheck(again.contexts() == help.contexts(), "rewritten file has other topics");
    for (const int context : help.contexts())
        fuzzCheck(again.topic(context) == help.topic(context), "rewritten topic differs");
    return 0;
}
