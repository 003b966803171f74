#pragma once

#include <QStringList>

class QWidget;

// The captions of a window's labels, buttons and frames that do not fit the
// room their design gives them, as "objectName: text" lines; empty when all fit.
class CaptionFit
{
public:
    static QStringList overflowing(const QWidget* window);
};
