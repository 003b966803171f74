/*
 * Checks a link address once, in the constructor, and keeps a topic number and an optional file
 * name. A link that fails any check keeps the number 0, which isValid() reads as "no link".
 * targetPath() then places the parsed name beside the file the link was read in.
 */
#include "HelpLink.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// Digits only: "+5", " 5" or "5x" in a link is a typing slip, not topic 5.
int parseNumber(const QString& text)
{
    // At most nine digits means at most 999999999, so toInt() cannot overflow an int.
    if (text.isEmpty() || text.size() > 9)
        return 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    return text.toInt();
}

bool isBareHelpName(const QString& name)
{
    // A leading dot also rules out "." and "..".
    return name.endsWith(QLatin1String(".hlp")) && !name.startsWith(u'.') && !name.contains(u'/') &&
           !name.contains(u'\\');
}

} // namespace

HelpLink::HelpLink(const QUrl& url)
{
    if (url.scheme() != scheme() || !url.host().isEmpty() || url.hasQuery())
        return;
    const QString path = url.path(QUrl::FullyDecoded);
    if (!url.hasFragment()) {
        m_context = parseNumber(path);
        return;
    }
    if (!isBareHelpName(path))
        return;
    m_context = parseNumber(url.fragment(QUrl::FullyDecoded));
    // The name is kept only with a good number: "context:a.hlp#0" leaves both fields at their
    // defaults.
    if (m_context > 0)
        m_fileName = path;
}

QString HelpLink::targetPath(const QString& fromPath) const
{
    if (m_fileName.isEmpty())
        return fromPath;
    return QFileInfo(fromPath).absolutePath() + u'/' + m_fileName;
}

QString HelpLink::scheme()
{
    return QStringLiteral("context");
}
