/*
 * Drives a whole program run from a timer: each tick looks at the windows Qt has open, first gets
 * past the splash, then hands over the main window.
 */
#include "ProgramChild.h"

#include "SplashWindow.h"
#include <mainwindow/MainWindow.h>

#include <QApplication>
#include <QTest>

#include <cstdlib>

namespace {

// Ticks of 10 ms before the run is given up.
constexpr int MaxTicks = 3000;

} // namespace

MainWindow* shownMainWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<MainWindow*>(top); form && form->isVisible()) {
            return form;
        }
    }
    return nullptr;
}

void pollShownMainWindow(QTimer& poll, std::function<void(MainWindow*)> shown)
{
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [ticks = 0, shown = std::move(shown)]() mutable {
        if (++ticks > MaxTicks) {
            // Reached after about 30 seconds (3000 ticks of 10 ms); _Exit skips destructors and
            // exit handlers, which could hang in a stuck run.
            std::_Exit(3);
        }
        if (auto* splash = qobject_cast<SplashWindow*>(QApplication::activeModalWidget())) {
            QTest::keyClick(splash, Qt::Key_Space);
            return;
        }
        if (MainWindow* form = shownMainWindow()) {
            shown(form);
        }
    });
}
