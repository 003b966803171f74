#include <platformgui/BackgroundWork.h>

#include <core/WorkBudget.h>
#include <core/WorkProgress.h>
#include <platform/DisplayConnection.h>
#include <platform/Platform.h>
#include <platformgui/BusyCursor.h>
#include <platformgui/WaitWindow.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A count rather than a flag, since the nested event loop can start another wait before the first
// one ends.
int s_waits = 0;
const char* const AvailableProperty = "ardentaAvailableWhileWaiting";
const char* const EndsProgramProperty = "ardentaEndsProgramWhenClosed";

constexpr qint64 WaitWindowAfterMs = 500;
constexpr qint64 SilentAfterMs = 3000;

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

bool isAvailable(const QWidget* widget)
{
    // Marking a container is enough: the walk up the parents covers all its children.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(AvailableProperty).toBool()) {
            return true;
        }
    }
    return qobject_cast<const WaitWindow*>(widget->window()) != nullptr;
}

using Windows = std::vector<QPointer<QWidget>>;

// The window of widget and those it is over, nearest first.
Windows windowsOf(QWidget* widget)
{
    Windows windows;
    for (QWidget* window = widget->window(); window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        windows.emplace_back(window);
    }
    return windows;
}

// Where a key goes once a wait is over: the focus, or, while no window has
// the activation (a dialog closed at the end of its step, the activation
// not yet given back), the focus of the nearest window still shown.
QWidget* keyTarget(const Windows& windows)
{
    if (QWidget* focus = QApplication::focusWidget()) {
        return focus;
    }
    for (const QPointer<QWidget>& window : windows) {
        if (window && window->isVisible()) {
            return window->focusWidget() ? window->focusWidget() : window.data();
        }
    }
    return nullptr;
}

// Refuses input to the program's windows while a handler waits, as a modal
// dialog would; the wait window and the controls kept available (Exit)
// still take it. A close of the main window by the window system ends the
// program; other windows stay until the wait is over. Until the wait
// window shows, the input refused is kept, to be delivered once the wait
// is over: keys typed during a short wait arrive, in order, as they would
// have after work done on the spot.
class InputGate : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) {
            return false;
        }
        if (event->type() == QEvent::Close && event->spontaneous() && widget->isWindow()) {
            if (widget->property(EndsProgramProperty).toBool()) {
                BackgroundWork::endProgramNow();
            }
            if (!qobject_cast<WaitWindow*>(widget)) {
                event->ignore();
                return true;
            }
            return false;
        }
        if (!isInput(event->type()) || isAvailable(widget)) {
            return false;
        }
        if (m_keeping && isKept(event->type())) {
            m_kept.push_back({QPointer<QWidget>(widget), windowsOf(widget),
                              QPointer<QWidget>(QApplication::activeModalWidget()),
                              std::unique_ptr<QEvent>(event->clone())});
        }
        return true;
    }

    // From now on input is refused, and what was kept is dropped.
    void stopKeeping()
    {
        m_keeping = false;
        m_kept.clear();
    }

    // Delivers what was kept, in the order it came, once the handler that
    // waited is back in the event loop, as the window system would have:
    // keys to whatever has the focus by then (the main window's list, once
    // a dialog closed after its step), clicks to what they were aimed at
    // while it is still shown. A box or dialog opened since was not there
    // when they were typed: it gets none of them.
    void deliverKept()
    {
        for (Kept& kept : m_kept) {
            std::shared_ptr<QEvent> event(kept.event.release());
            QMetaObject::invokeMethod(
                qApp,
                [receiver = kept.receiver, windows = std::move(kept.windows), modal = kept.modal, event] {
                    QWidget* modalNow = QApplication::activeModalWidget();
                    if (modalNow && modalNow != modal) {
                        return;
                    }
                    const bool isKey =
                        event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
                    QWidget* target = isKey ? keyTarget(windows) : receiver.data();
                    if (target && target->isVisible()) {
                        QCoreApplication::sendEvent(target, event.get());
                    }
                },
                Qt::QueuedConnection);
        }
        m_kept.clear();
    }

private:
    static bool isKept(QEvent::Type type)
    {
        switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }

    struct Kept
    {
        QPointer<QWidget> receiver;
        Windows windows;
        // The modal window when it came, if any.
        QPointer<QWidget> modal;
        std::unique_ptr<QEvent> event;
    };
    bool m_keeping = true;
    std::vector<Kept> m_kept;
};

struct Deferred
{
    QPointer<QObject> context;
    std::function<void()> handler;
};
std::vector<Deferred> s_deferred;

// Runs what waited for the end of the waits, each from the event loop, as
// a handler of its own.
void runDeferred()
{
    std::vector<Deferred> due;
    due.swap(s_deferred);
    for (Deferred& deferred : due) {
        if (deferred.context) {
            QMetaObject::invokeMethod(deferred.context, std::move(deferred.handler), Qt::QueuedConnection);
        }
    }
}

// The connection to the window system as Qt holds it, where there is one
// the platform can end.
void* nativeDisplayConnection()
{
#if QT_CONFIG(xcb)
    if (qGuiApp) {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            return x11->connection();
        }
    }
#endif
    return nullptr;
}

} // namespace

bool BackgroundWork::isWaiting()
{
    return s_waits > 0;
}

void BackgroundWork::keepAvailable(QWidget* control)
{
    control->setProperty(AvailableProperty, true);
}

void BackgroundWork::endProgramWhenClosed(QWidget* window)
{
    window->setProperty(EndsProgramProperty, true);
}

void BackgroundWork::endProgramNow()
{
    // The windows go first: the process ends only once every thread has,
    // and a thread stuck in the kernel on a silent share would keep them
    // on screen, unpainted, until the share answers.
    Platform::displayConnection().endNow(nativeDisplayConnection());
    std::_Exit(0);
}

QString BackgroundWork::notAnsweringText()
{
    return QStringLiteral("Папка проектов не отвечает. Ожидание ответа…");
}

std::chrono::milliseconds BackgroundWork::waitWindowDelay()
{
    return std::chrono::milliseconds(WaitWindowAfterMs);
}

std::chrono::milliseconds BackgroundWork::silenceDelay()
{
    return std::chrono::milliseconds(SilentAfterMs);
}

void BackgroundWork::whenIdle(QObject* context, std::function<void()> handler)
{
    if (s_waits == 0) {
        handler();
        return;
    }
    s_deferred.push_back({QPointer<QObject>(context), std::move(handler)});
}

void BackgroundWork::waitFor(QWidget* over, const QString& what, WorkProgress* progress, const Ready& ready,
                             const WhenDone& whenDone)
{
    if (ready(WorkBudget::forSteps())) {
        return;
    }
    ++s_waits;
    InputGate gate;
    qApp->installEventFilter(&gate);
    BusyCursor::set();

    QEventLoop loop;
    whenDone(&loop, [&loop] { loop.quit(); });

    // The wait window after its delay; then, while it shows, its bar and
    // whether the work still shows signs of life.
    QPointer<WaitWindow> window;
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 lastSign = 0;
    qint64 bytesSeen = -1;
    int filesSeen = -1;
    QTimer refresh;
    refresh.setInterval(100);
    QObject::connect(&refresh, &QTimer::timeout, &loop, [&] {
        const qint64 now = elapsed.elapsed();
        if (progress && (progress->bytesDone != bytesSeen || progress->filesDone != filesSeen)) {
            bytesSeen = progress->bytesDone;
            filesSeen = progress->filesDone;
            lastSign = now;
        }
        if (window) {
            window->update(now - lastSign >= SilentAfterMs);
        }
    });
    QTimer::singleShot(WaitWindowAfterMs, &loop, [&] {
        gate.stopKeeping();
        window = new WaitWindow(over, what, progress);
        window->show();
        window->update(false);
        refresh.start();
    });
    if (!ready(std::chrono::milliseconds(0))) {
        loop.exec();
    }

    delete window.data();
    BusyCursor::restore();
    qApp->removeEventFilter(&gate);
    --s_waits;
    gate.deliverKept();
    if (s_waits == 0) {
        runDeferred();
    }
}
