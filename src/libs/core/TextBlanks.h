#pragma once

#include <QString>

// Blanks as the program's fields and settings lines count them: code 32
// only, so tabs and other white space are kept as typed.
class TextBlanks
{
public:
    // Removes blanks from both ends.
    static QString trimmed(const QString& text);
};
