#include "HelpFile.h"

#include <platform/FileHandle.h>
#include <platform/FileSystem.h>
#include <platform/Platform.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

const QString kMarker = QStringLiteral("#context");

enum class LineKind
{
    Text,
    Topic,
    BadMarker
};

// "#context" must stand alone as a word, so "#contextual" stays text. A marker
// whose number is missing, not a plain positive decimal or followed by other
// words is malformed: it still ends the topic before it, so its lines never
// leak into a neighbour, and they belong to no topic.
LineKind classify(const QString& line, int* context)
{
    if (!line.startsWith(kMarker))
        return LineKind::Text;
    if (line.size() > kMarker.size() && !line.at(kMarker.size()).isSpace())
        return LineKind::Text;
    const QString number = line.mid(kMarker.size()).trimmed();
    if (number.isEmpty() || number.size() > 9)
        return LineKind::BadMarker;
    for (const QChar c : number) {
        if (c < u'0' || c > u'9')
            return LineKind::BadMarker;
    }
    *context = number.toInt();
    return *context > 0 ? LineKind::Topic : LineKind::BadMarker;
}

QString joinTrimmed(const QStringList& lines)
{
    qsizetype first = 0;
    qsizetype last = lines.size();
    while (first < last && lines.at(first).trimmed().isEmpty())
        ++first;
    while (last > first && lines.at(last - 1).trimmed().isEmpty())
        --last;
    return lines.mid(first, last - first).join(u'\n');
}

} // namespace

HelpFile::HelpFile(const QString& path)
{
    load(path);
}

bool HelpFile::load(const QString& path)
{
    m_path = path;
    m_loaded = false;
    m_topics.clear();
    // Regular files only, opened without blocking: a FIFO in place of the
    // help file must not hang the viewer.
    if (!QFileInfo(path).isFile())
        return false;
    const std::unique_ptr<FileHandle> file = Platform::fileSystem().open(path, FileSystem::OpenMode::Read);
    bool read = false;
    const QByteArray bytes = file ? file->read(MaxFileSize + 1, &read) : QByteArray();
    if (!read || bytes.size() > MaxFileSize)
        return false;
    parseUtf8(bytes);
    m_loaded = true;
    return true;
}

void HelpFile::parse(const QString& text)
{
    m_topics.clear();

    // -1: the preamble or the lines of a malformed marker, both dropped.
    int current = -1;
    QStringList lines;
    const auto finish = [&] {
        // The first topic of a number wins: a file is read top to bottom and a
        // later duplicate is most likely a copy-paste slip.
        if (current > 0 && !m_topics.contains(current))
            m_topics.insert(current, joinTrimmed(lines));
        lines.clear();
    };

    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        int context = 0;
        switch (classify(line, &context)) {
        case LineKind::Text:
            lines.append(line);
            break;
        case LineKind::Topic:
            finish();
            current = context;
            break;
        case LineKind::BadMarker:
            finish();
            current = -1;
            break;
        }
    }
    finish();
}

void HelpFile::parseUtf8(const QByteArray& bytes)
{
    // fromUtf8 drops a byte order mark at the start.
    parse(QString::fromUtf8(bytes));
}

QString HelpFile::title(int context) const
{
    const QStringList lines = topic(context).split(u'\n');
    for (const QString& raw : lines) {
        QString line = raw.trimmed();
        while (line.startsWith(u'#'))
            line.remove(0, 1);
        line = line.trimmed();
        if (!line.isEmpty())
            return line;
    }
    return QString();
}

QString HelpFile::generatedContents() const
{
    QStringList out{QStringLiteral("# Содержание"), QString()};
    for (const int context : contexts()) {
        QString name = title(context);
        if (name.isEmpty())
            name = QStringLiteral("Раздел %1").arg(context);
        // Brackets would end the link text early.
        name.replace(u'[', u'(').replace(u']', u')');
        out.append(QStringLiteral("* [%1](context:%2)").arg(name).arg(context));
    }
    return out.join(u'\n');
}

QString HelpFile::locate(const QString& path, const QString& fallbackDir)
{
    if (path.isEmpty() || QFileInfo(path).isAbsolute() || QFileInfo::exists(path))
        return path;
    const QString candidate = QDir(fallbackDir).filePath(path);
    return QFileInfo::exists(candidate) ? candidate : path;
}
