/*
 * Keeps a window rectangle and a maximized flag as two keys of an INI file. Reading turns whatever
 * it rejects into a default, invalid object, so callers need only test isValid(), while writing
 * reports failure through its result.
 */
#include "SavedPlacement.h"

#include <QSettings>
#include <QVariant>

namespace {

const QString kGeometry = QStringLiteral("Window/geometry");
const QString kMaximized = QStringLiteral("Window/maximized");

bool isWithinReach(int coordinate)
{
    return coordinate >= -SavedPlacement::MaxCoordinate && coordinate <= SavedPlacement::MaxCoordinate;
}

} // namespace

SavedPlacement::SavedPlacement(const QRect& geometry, bool maximized)
    : m_geometry(geometry), m_maximized(maximized)
{}

SavedPlacement SavedPlacement::read(const QString& file)
{
    if (file.isEmpty())
        return {};
    const QSettings settings(file, QSettings::IniFormat);
    const QVariant saved = settings.value(kGeometry);
    // A missing key gives an invalid variant and hand-typed plain text a string, so both stop here
    // instead of being converted.
    if (saved.typeId() != QMetaType::QRect)
        return {};
    const QRect rect = saved.toRect();
    // Corners only: the width of a rectangle from far left to far right
    // would not fit in an int.
    if (!isWithinReach(rect.left()) || !isWithinReach(rect.top()) || !isWithinReach(rect.right()) ||
        !isWithinReach(rect.bottom()) || !rect.isValid())
        return {};
    return SavedPlacement(rect, settings.value(kMaximized).toBool());
}

bool SavedPlacement::write(const QString& file) const
{
    if (file.isEmpty())
        return false;
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(kGeometry, m_geometry);
    settings.setValue(kMaximized, m_maximized);
    // setValue() alone may leave the change in memory; sync() writes it now, so status() covers
    // the file access too.
    settings.sync();
    return settings.status() == QSettings::NoError;
}
