#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// A help file: UTF-8 text in which a line "#context N" starts topic N and the
// lines up to the next such line are that topic's Markdown. Text before the
// first marker is a free-form preamble and belongs to no topic.
class HelpFile
{
public:
    HelpFile() = default;
    explicit HelpFile(const QString& path);

    // The help files are the program's own, some kilobytes each: a longer
    // file is none of them, and is not read.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

    // Reads and parses the file; false (and no topics) when it cannot be
    // read or is longer than MaxFileSize.
    bool load(const QString& path);
    // Parses text already in memory; the same rules as load.
    void parse(const QString& text);
    // Parses a file's bytes as load does: UTF-8, a byte order mark dropped.
    void parseUtf8(const QByteArray& bytes);

    bool isLoaded() const { return m_loaded; }
    QString path() const { return m_path; }

    bool hasTopic(int context) const { return m_topics.contains(context); }
    // The topic's Markdown without leading and trailing blank lines; empty
    // when there is no such topic.
    QString topic(int context) const { return m_topics.value(context); }
    // Topic numbers in ascending order.
    QList<int> contexts() const { return m_topics.keys(); }
    // The first non-blank line of the topic without Markdown heading marks.
    QString title(int context) const;
    // A contents topic listing every topic with a link "context:N", for files
    // that have no topic 1 of their own.
    QString generatedContents() const;

    // The path a viewer started with a relative name should read: the name
    // itself when it exists or is absolute, else the same name in fallbackDir
    // when it exists there, else the name unchanged.
    static QString locate(const QString& path, const QString& fallbackDir);

private:
    QString m_path;
    bool m_loaded = false;
    QMap<int, QString> m_topics;
};
