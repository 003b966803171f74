#pragma once

#include <QList>
#include <QObject>
#include <QRect>

class QWidget;

// The paint events a widget receives from its creation on, with the
// rectangle each one asked for.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget* widget);
    QList<QRect> rects;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
