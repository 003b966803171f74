#pragma once

#include <QString>

// Quantities as the program's fixed Russian texts say them, whatever locale
// the program runs under: a noun in the form its number takes by Russian
// plural rules (ICU's), numbers and units with the Russian locale's digits
// grouping, decimal comma and unit names.
class RussianQuantities
{
public:
    // The plural category of a count, which picks the form of its noun.
    enum class Form
    {
        One,
        Few,
        Many
    };
    static Form formOf(qint64 count);
    // The count and its noun: "1 байт", "2 байта", "5 байт".
    static QString counted(qint64 count, const QString& one, const QString& few, const QString& many);
    // An amount of data: under a kilobyte in bytes counted, above it in
    // binary kilo-, mega-, gigabytes... with one decimal: "5 байт", "3,0 МБ".
    static QString dataSize(qint64 bytes);
};
