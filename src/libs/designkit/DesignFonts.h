#pragma once

#include <QFont>

// The faces the window designs name. "MS Sans Serif" maps to Liberation Sans,
// whose widths are close to the original's (fontconfig would otherwise pick
// the much wider DejaVu Sans).
class DesignFonts
{
public:
    static void installSubstitutions();
    static QFont msSansSerif(qreal pointSize, bool bold);
    static QFont arial(qreal pointSize, bool bold, bool italic = false);
};
