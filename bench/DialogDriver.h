#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// How the benchmarks that drive the program's windows answer its dialogs:
// from timers, whatever event loop runs then, a dialog's own included.
class DialogDriver
{
public:
    template <typename T> static T* childOf(QWidget* window, const char* name)
    {
        return window->findChild<T*>(QLatin1String(name));
    }

    // Once the window system shows widget (at most 5 s), its events handled.
    static void waitExposed(QWidget* widget);

    // Runs action once ready() holds, looking every intervalMs.
    static void when(std::function<bool()> ready, std::function<void()> action, int intervalMs = 1);

    // The modal dialog of that class once it is shown with no step of its
    // own under way (a step longer than the wait budget runs the event loop,
    // where a dialog may not be up yet), and with its project list, if it
    // has one, filled; nullptr before.
    static QWidget* idleDialog(const char* className);
};
