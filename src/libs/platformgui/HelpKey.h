#pragma once

#include <functional>

class QShortcut;
class QWidget;

// F1 in a window shows that window's help topic. The key belongs to the
// window: while a dialog is open over it, F1 is the dialog's.
class HelpKey
{
public:
    static QShortcut* install(QWidget* window, std::function<void()> showTopic);
};
