/*
 * Picks one of a colour's two variants by the brightness of a palette's active window colour. The
 * choice is made at each call and nothing is cached, so a caller must ask again after a theme
 * change.
 */
#include <designkit/DesignColour.h>

#include <QGuiApplication>
#include <QPalette>

#include <cmath>

namespace {

// Relative luminance, as the accessibility guidelines measure contrast by.
double luminance(const QColor& colour)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

} // namespace

DesignColour DesignColour::background(const QColor& light, const QColor& dark)
{
    DesignColour colour(light, dark);
    colour.m_followsWindow = true;
    return colour;
}

QColor DesignColour::in(const QPalette& palette) const
{
    if (!isDark(palette)) {
        return m_light;
    }
    if (m_followsWindow) {
        const QColor window = palette.color(QPalette::Active, QPalette::Window);
        // With a dark variant of 53, 53, 53, a window of 30, 30, 30 is returned itself, while one
        // of 70, 70, 70, dark too but lighter than the variant, gives the variant.
        if (luminance(window) <= luminance(m_dark)) {
            return window;
        }
    }
    return m_dark;
}

QColor DesignColour::current() const
{
    return in(QGuiApplication::palette());
}

bool DesignColour::isDark(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightnessF() < 0.5;
}

bool DesignColour::darkTheme()
{
    return isDark(QGuiApplication::palette());
}
