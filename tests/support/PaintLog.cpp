/*
 * Logs paint rectangles from an event filter installed on the widget.
 */
#include "PaintLog.h"

#include <QPaintEvent>
#include <QWidget>

PaintLog::PaintLog(QWidget* widget)
{
    widget->installEventFilter(this);
}

bool PaintLog::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        rects << static_cast<QPaintEvent*>(event)->rect();
    }
    // False passes the event on, so the widget still paints.
    return false;
}
