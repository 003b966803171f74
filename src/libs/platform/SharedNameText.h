#pragma once

#include <QString>
#include <QStringView>

// Copies of many names, kept one after the other in blocks they share: a
// name costs its characters and its QString, not an allocation of its own
// (for a folder of a million names, a million allocations and a fifth of
// the listing's memory). Each name holds a reference to its block, as any
// QString holds its text, so a block lives as long as one of its names does
// and the names outlive this object. A change to a name copies it first, as
// for any shared QString.
class SharedNameText
{
public:
    // A copy of name; its text ends with a zero character, as every QString's does.
    QString copy(QStringView name);

private:
    // 64 KiB: small beside a large folder's names, large beside one name.
    static constexpr qsizetype BlockChars = 32 * 1024;

    QString::DataPointer m_block;
    qsizetype m_used = 0;
    qsizetype m_capacity = 0;
};
