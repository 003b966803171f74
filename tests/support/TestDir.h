#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary folder that tests fill with files and folders by relative path.
class TestDir
{
public:
    TestDir();

    QString path() const { return m_dir.path(); }
    QString path(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    // Creates the folder and its missing parents; returns its full path.
    QString makeDir(const QString& relative) const;
    // Writes the file (parents made as needed); returns its full path.
    QString writeFile(const QString& relative, const QByteArray& content = QByteArray()) const;
    QByteArray readFile(const QString& relative) const;
    // Puts a special entry at the path: "fifo", "dangling" (a link to a
    // missing file beside it, named relative + ".target"), "folder", or
    // nothing for "". Returns the full path.
    QString makeSpecial(const QString& relative, const QString& kind) const;
    bool isFifo(const QString& relative) const;
    bool exists(const QString& relative) const;
    // Waits until the file system's clock has moved past the modification
    // time of the entry at relative, so that a change made next shows in it,
    // however coarse that clock. Bounded by a number of rounds; false when
    // the clock never moved, or the entry is missing.
    bool waitPastModificationOf(const QString& relative) const;
    // A project folder with a description file of the given fields.
    QString makeProject(const QString& relative, const QString& creator = QString(),
                        const QString& initiator = QString(), const QString& description = QString()) const;

private:
    QTemporaryDir m_dir;
};
