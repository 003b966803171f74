#include <platform/TextCodec.h>

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
const char* const kAnsiCodePage = "windows-1251";
}

QByteArray TextCodec::toAnsi(const QString& text, bool* ok)
{
    QStringEncoder encoder(kAnsiCodePage, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    const bool good = encoder.isValid() && !encoder.hasError();
    if (ok) {
        *ok = good;
    }
    if (good) {
        return bytes;
    }
    // The converter marks what it cannot store with its own substitute
    // byte; write "?" instead, one per character, as the code page's own
    // tools do.
    bytes.clear();
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QStringEncoder single(kAnsiCodePage, QStringConverter::Flag::Stateless);
        const QByteArray one = single.encode(QStringView(text).mid(i, length));
        bytes.append(single.hasError() || one.size() != 1 ? QByteArray("?") : one);
        i += length;
    }
    return bytes;
}

QString TextCodec::fromAnsi(const QByteArray& bytes)
{
    QStringDecoder decoder(kAnsiCodePage, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray TextCodec::toLocal(const QString& text)
{
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
}

QString TextCodec::fromLocal(const QByteArray& bytes)
{
    // A leading U+FEFF is the text's own character, not a byte order mark:
    // toLocal never writes one, and dropping it would change what was saved.
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString TextCodec::fromLocalOrAnsi(const QByteArray& bytes)
{
    // Stateless, so a sequence cut short at the end is an error too, not
    // a character held back for more bytes.
    QStringDecoder decoder(QStringConverter::System,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return decoder.hasError() ? fromAnsi(bytes) : text;
}
