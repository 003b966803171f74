#include <designkit/Twips.h>

#include <QFont>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// The main window's design, the largest of the windows, in twips.
constexpr QSize largestDesign{10956, 6240};

qreal s_scale = 1.0;

// The largest factor at which the largest window, with its frame, still fits
// the area, but never below the design's size in the screen's own pixels: a
// screen too small even for that gets that size.
qreal screenCap(const QSize& freeArea, qreal pixelRatio)
{
    const qreal wide = (freeArea.width() - Twips::frameRoom.width()) * 15.0 / largestDesign.width();
    const qreal high = (freeArea.height() - Twips::frameRoom.height()) * 15.0 / largestDesign.height();
    return std::max(1.0 / std::max(1.0, pixelRatio), std::min(wide, high));
}

// Qt keeps no free area without a screen (a program without windows); no cap then.
qreal capped(qreal factor)
{
    factor = std::max(1.0, factor);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        factor = std::min(factor, screenCap(screen->availableGeometry().size(), screen->devicePixelRatio()));
    }
    return factor;
}

} // namespace

qreal Twips::scaleFor(qreal desktopPointSize, const QSize& freeArea, qreal pixelRatio)
{
    return std::min(std::max(1.0, desktopPointSize / referencePointSize), screenCap(freeArea, pixelRatio));
}

void Twips::followDesktopFont(const QFont& desktopFont)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    qreal points = desktopFont.pointSizeF();
    if (points <= 0) {
        // A desktop may give its font in pixels.
        const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        points = desktopFont.pixelSize() * 72.0 / dpi;
    }
    setScale(screen ? scaleFor(points, screen->availableGeometry().size(), screen->devicePixelRatio())
                    : points / referencePointSize);
}

qreal Twips::scale()
{
    return s_scale;
}

void Twips::setScale(qreal factor)
{
    s_scale = capped(factor);
}

int Twips::px(int twips)
{
    return int(std::lround(twips * s_scale / 15.0));
}

QRect Twips::rect(int left, int top, int width, int height)
{
    // From its edges, so that boxes that meet in the design meet, and do not
    // overlap, at any factor.
    return QRect(QPoint(px(left), px(top)), QPoint(px(left + width) - 1, px(top + height) - 1));
}
