#pragma once

#include <QByteArray>
#include <QString>

// Conversions between Unicode and the 8-bit encodings of the program's files.
// Description files are always Windows-1251, one byte per character, so they
// stay interchangeable with projects made on Windows; the one-line settings
// files use the platform's local encoding (UTF-8 on Linux).
class TextCodec
{
public:
    // ok is false when a character cannot be stored in Windows-1251; such
    // characters are written as "?".
    static QByteArray toAnsi(const QString& text, bool* ok = nullptr);
    static QString fromAnsi(const QByteArray& bytes);

    static QByteArray toLocal(const QString& text);
    static QString fromLocal(const QByteArray& bytes);
    // As fromLocal where bytes are valid in the local encoding, else as
    // Windows-1251: a line the Windows program wrote. Russian text in
    // Windows-1251 is practically never valid UTF-8, and ASCII reads the same
    // either way.
    static QString fromLocalOrAnsi(const QByteArray& bytes);
};
