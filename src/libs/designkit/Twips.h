#pragma once

#include <QRect>
#include <QSize>

class QFont;

// Window designs are measured in twips; 15 twips make one logical pixel at
// the design's own size, and Qt's high-DPI scaling does the rest. A desktop
// font larger than the one the designs were drawn against makes every
// window larger by one factor, its fonts and pictures with it, so that the
// program reads like the rest of the desktop.
namespace Twips {
// The desktop font size the designs count as their own: the default of the
// usual desktops (10 pt on KDE and Xfce, 11 pt on GNOME) leaves every window
// at its design size.
constexpr qreal referencePointSize = 11.0;
// The room left around a window for its frame and title bar when the factor
// is capped to the screen.
constexpr QSize frameRoom{32, 64};

// The factor for a desktop font of the given size on a screen with the given
// free area, in Qt's device-independent pixels, of which pixelRatio make one
// of the screen's own: the factor the font asks for, and never so large
// that the largest window leaves the screen. A screen that Qt's own scaling
// (QT_SCALE_FACTOR, a high-DPI setting) has made too small for the design
// cuts the factor below 1, down to the design's size in the screen's own
// pixels; the design is never smaller than that.
qreal scaleFor(qreal desktopPointSize, const QSize& freeArea, qreal pixelRatio = 1.0);
// Sets the factor from the desktop's default font and the primary screen;
// start-up calls it once, before any window is built.
void followDesktopFont(const QFont& desktopFont);
// The factor every window is built at. A factor set here is capped as
// scaleFor caps it, on the primary screen.
qreal scale();
void setScale(qreal factor);

int px(int twips);
QRect rect(int left, int top, int width, int height);
} // namespace Twips
