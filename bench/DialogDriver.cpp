/*
 * Answers modal dialogs from a polling timer, since the call that opens one does not return until
 * it closes; idleDialog() serves as the readiness test and waitExposed() pumps events itself.
 */
#include "DialogDriver.h"

#include <designkit/ObjectNames.h>
#include <platformgui/BackgroundWork.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

void DialogDriver::waitExposed(QWidget* widget)
{
    QElapsedTimer timer;
    timer.start();
    // windowHandle() is null until the native window exists, so both conditions are tested on each
    // pass.
    while (!(widget->windowHandle() && widget->windowHandle()->isExposed()) && timer.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QApplication::processEvents();
}

void DialogDriver::when(std::function<bool()> ready, std::function<void()> action, int intervalMs)
{
    auto* poll = new QTimer;
    poll->setInterval(intervalMs);
    QObject::connect(poll, &QTimer::timeout, poll,
                     [poll, ready = std::move(ready), action = std::move(action)] {
                         if (!ready()) {
                             return;
                         }
                         // Stopped before the action: a click may run a nested event loop, where a
                         // live timer would fire again and repeat it.
                         poll->stop();
                         poll->deleteLater();
                         action();
                     });
    poll->start();
}

QWidget* DialogDriver::idleDialog(const char* className)
{
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->inherits(className) || !dialog->isVisible() || BackgroundWork::isWaiting()) {
        return nullptr;
    }
    // An empty list counts as not filled yet, so with no projects at all this keeps returning
    // nullptr.
    if (auto* list = dialog->findChild<QAbstractItemView*>(QLatin1String(ObjectNames::projectList));
        list && list->model()->rowCount() == 0) {
        return nullptr;
    }
    return dialog;
}
