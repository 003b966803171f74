#pragma once

#include <QFont>

// The faces the window designs name. "MS Sans Serif" maps to Liberation Sans,
// whose widths are close to the original's (fontconfig would otherwise pick
// the much wider DejaVu Sans). The sizes are the design's; the fonts grow
// with the windows (see Twips::scale).
class DesignFonts
{
public:
    static void installSubstitutions();
    static QFont msSansSerif(qreal pointSize, bool bold);
    static QFont arial(qreal pointSize, bool bold, bool italic = false);
};
