#pragma once

#include <QRect>
#include <QString>

// The help window's size and place as HelpViewer.conf keeps them, read and
// written without a window (see WindowPlacement). The file is the user's to
// edit: what it holds beyond a rectangle of positive size within reach of
// any screen is no place.
class SavedPlacement
{
public:
    SavedPlacement() = default;
    SavedPlacement(const QRect& geometry, bool maximized);

    // Corners further out than this from the origin are on no screen, and
    // keep every sum of the rectangle's coordinates within an int.
    static constexpr int MaxCoordinate = 1 << 24;

    bool isValid() const { return m_geometry.isValid(); }
    // The window's normal geometry; a maximized window comes back maximized
    // over it.
    QRect geometry() const { return m_geometry; }
    bool isMaximized() const { return m_maximized; }

    // Not valid when the file holds no usable place.
    static SavedPlacement read(const QString& file);
    bool write(const QString& file) const;

private:
    QRect m_geometry;
    bool m_maximized = false;
};
