#pragma once

#include <QColor>

class QPalette;

// A colour of the design with its variant for a dark desktop theme.
// Under a light theme the design's own colour shows, as it always has;
// under a dark one its variant, chosen to read on the dark design
// background as well as the design's colour does on the light one.
class DesignColour
{
public:
    DesignColour(const QColor& light, const QColor& dark) : m_light(light), m_dark(dark) {}
    // A background: under a dark theme the theme's own window, so that the
    // design's panels lie flush with it, yet never lighter than dark, which
    // the light variants of the design's colours were chosen to read on.
    static DesignColour background(const QColor& light, const QColor& dark);

    // The one for the theme the palette belongs to.
    QColor in(const QPalette& palette) const;
    // The one for the desktop's theme now: the application's palette.
    QColor current() const;

    // A theme is dark when its window is darker than mid-grey: its text is
    // then light, and so must be every design colour drawn beside it.
    static bool isDark(const QPalette& palette);
    static bool darkTheme();

private:
    QColor m_light;
    QColor m_dark;
    bool m_followsWindow = false;
};
