/*
 * Pushes and pops Qt's stack of override cursors, so each set() needs its own restore().
 */
#include "BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

void BusyCursor::set()
{
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
}

void BusyCursor::restore()
{
    QGuiApplication::restoreOverrideCursor();
}
