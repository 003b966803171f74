#pragma once

#include <QByteArray>
#include <QString>

// The layout of a project's description file: four field records (name,
// creator, initiator, description), each a 16-bit little-endian count followed
// by that many bytes of Windows-1251 text. No header, nothing between them.
class DescriptionFile
{
public:
    struct Fields
    {
        QString name;
        QString creator;
        QString initiator;
        QString description;
    };

    static constexpr int MaxFieldLength = 32767;

    // The message to show when creator, initiator or description cannot be
    // stored whole; empty text when all three can.
    static QString unstorableField(const QString& creator, const QString& initiator,
                                   const QString& description);

    // The file's bytes. The fields must pass unstorableField; characters of the
    // name that the code page cannot hold become "?".
    static QByteArray encode(const Fields& fields);

    // Reads the four fields. A damaged file never reads past its end: the field
    // that cannot be read whole, and every field after it, stays empty.
    static Fields decode(const QByteArray& bytes);
};
