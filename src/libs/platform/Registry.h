#pragma once

#include <QByteArray>
#include <QString>

// Read-only access to the system registry, where the platform has one.
class Registry
{
public:
    // Predefined root handles.
    static constexpr quint32 LocalMachine = 0x80000002u;

    // Value types as the registry reports them.
    static constexpr quint32 TextValue = 1;   // 8-bit text in the ANSI code page
    static constexpr quint32 NumberValue = 4; // 32 bits, least significant byte first

    // How valueText went.
    enum class Lookup
    {
        Read,
        Failed,
        // The value was found but cannot be taken apart: a search that reads
        // it should end there.
        Broken,
    };

    virtual ~Registry();

    // A text or number value as text: a text from the ANSI code page without
    // its terminating NUL, a number (at most 4 bytes) in decimal. value is
    // cleared when the lookup fails.
    Lookup valueText(quint32 root, const QString& key, const QString& valueName, QString* value);

    // Reads the value valueName of the key under root: its type and its bytes
    // exactly as stored (a text's terminating NUL included where it was
    // stored with one). False when the key cannot be opened for reading, the
    // value does not exist or it is longer than maxBytes.
    virtual bool queryValue(quint32 root, const QString& key, const QString& valueName, int maxBytes,
                            quint32* type, QByteArray* data) = 0;
};
