#pragma once

#include <core/ProjectData.h>

#include <QByteArray>
#include <QString>

// The layout of a project's description file: four field records (name,
// creator, initiator, description), each a 16-bit little-endian count followed
// by that many bytes of Windows-1251 text. No header, nothing between them.
class DescriptionFile
{
public:
    static constexpr int MaxFieldLength = 32767;
    // The most bytes a description file can hold: four fields of the
    // longest count. A longer file is damaged, and read no further.
    static constexpr qint64 MaxFileSize = 4 * (2 + MaxFieldLength);

    // The message to show when the creator, initiator or description cannot
    // be stored whole; empty text when all three can. The name is not
    // checked: what the code page cannot hold of it is written as "?".
    static QString unstorableField(const ProjectData& data);

    // The file's bytes. The fields must pass unstorableField; characters of the
    // name that the code page cannot hold become "?".
    static QByteArray encode(const ProjectData& data);

    // Reads the four fields. A damaged file never reads past its end: the field
    // that cannot be read whole, and every field after it, stays empty.
    static ProjectData decode(const QByteArray& bytes);
};
