// Any text as a link of a help topic: a link the viewer follows names a
// positive topic and, at most, a help file beside the one shown, never a
// path elsewhere; and the links the help texts write read back the same.
#include "FuzzCheck.h"
#include "HelpLink.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>

namespace {

const QString kFrom = QStringLiteral("/usr/share/ardenta/orla.hlp");

void checkLink(const QUrl& url)
{
    const HelpLink link(url);
    fuzzCheck(link.isValid() == (link.context() > 0), "validity and topic disagree");
    if (!link.isValid()) {
        fuzzCheck(link.fileName().isEmpty(), "an invalid link names a file");
        return;
    }
    fuzzCheck(url.scheme() == HelpLink::scheme() && url.host().isEmpty() && !url.hasQuery(),
              "a link of another form was taken");
    const QString name = link.fileName();
    if (name.isEmpty()) {
        fuzzCheck(link.targetPath(kFrom) == kFrom, "a link within the file leads elsewhere");
    } else {
        fuzzCheck(name.endsWith(QLatin1String(".hlp")) && !name.startsWith(u'.') && !name.contains(u'/') &&
                      !name.contains(u'\\'),
                  "a link names more than a help file's name");
        fuzzCheck(link.targetPath(kFrom) == QStringLiteral("/usr/share/ardenta/") + name,
                  "a link leads out of the help files' folder");
    }

    // Written back as the help texts write it, the link is the same.
    QUrl written;
    written.setScheme(HelpLink::scheme());
    if (name.isEmpty()) {
        written.setPath(QString::number(link.context()));
    } else {
        written.setPath(name);
        written.setFragment(QString::number(link.context()));
    }
    const HelpLink again(QUrl(written.toString(QUrl::FullyEncoded)));
    fuzzCheck(again.context() == link.context() && again.fileName() == name, "a link written back differs");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text =
        QString::fromUtf8(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    // As a topic's text gives it, and as strict parsing reads it.
    checkLink(QUrl(text));
    checkLink(QUrl(text, QUrl::StrictMode));
    return 0;
}
