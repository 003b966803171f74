#pragma once

#include <QString>

class QUrl;

// A link from one help topic to another as the help texts write it:
// "context:N" is topic N of the same file, "context:NAME.hlp#N" topic N of
// the help file NAME.hlp lying in the same folder. Only a bare file name is
// taken, so a help text cannot send the viewer to read files elsewhere.
class HelpLink
{
public:
    HelpLink() = default;
    explicit HelpLink(const QUrl& url);

    // False for anything else: web addresses, malformed numbers, paths.
    bool isValid() const { return m_context > 0; }
    int context() const { return m_context; }
    // Empty when the link stays in its own file.
    QString fileName() const { return m_fileName; }
    // The help file the link leads to from a topic of the file at fromPath.
    QString targetPath(const QString& fromPath) const;

    static QString scheme();

private:
    QString m_fileName;
    int m_context = 0;
};
