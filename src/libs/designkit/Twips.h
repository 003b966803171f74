#pragma once

#include <QRect>

// Window designs are measured in twips; 15 twips make one logical pixel and
// Qt's high-DPI scaling does the rest.
namespace Twips {
constexpr int px(int twips)
{
    return (twips + 7) / 15;
}
inline QRect rect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}
} // namespace Twips
