/*
 * Pushes and pops Qt's stack of override cursors, so each set needs one restore.
 */
#include <platformgui/BusyCursor.h>

#include <QCursor>
#include <QGuiApplication>

void BusyCursor::set()
{
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
}

void BusyCursor::setForWait()
{
    set();
    QGuiApplication::sync();
}

void BusyCursor::restore()
{
    QGuiApplication::restoreOverrideCursor();
}
