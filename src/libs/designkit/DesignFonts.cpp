/*
 * Builds the fonts of the window designs by multiplying a design's point size by Twips::scale().
 * The factor is read at each call, so it must be set before a window asks for its fonts; a font
 * made earlier keeps its size.
 */
#include <designkit/DesignFonts.h>

#include <designkit/Twips.h>

void DesignFonts::installSubstitutions()
{
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

QFont DesignFonts::msSansSerif(qreal pointSize, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    // At a scale of 1.5, a design size of 8 becomes 12 points.
    font.setPointSizeF(pointSize * Twips::scale());
    font.setBold(bold);
    // Set explicitly, so a font is never italic because its container's is.
    font.setItalic(false);
    return font;
}

QFont DesignFonts::arial(qreal pointSize, bool bold, bool italic)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize * Twips::scale());
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}
