#pragma once

#include <QSize>
#include <QString>

class QWidget;

// The frame the program's dialogs share: a title bar whose only button is
// the close box (and the system menu Qt adds to any button), a size that
// cannot change, and the program's icon where the dialog has one.
class DialogChrome
{
public:
    enum class Icon
    {
        Required,
        NotChecked,
    };

    // How the window differs from that frame at the given size, the
    // differences joined by "; " so that a failed comparison shows them all;
    // empty when it has that frame.
    static QString differences(const QWidget* window, const QSize& size, Icon icon = Icon::Required);
};
