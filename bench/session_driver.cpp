#include "DialogDriver.h"
#include "Startup.h"
#include <core/AppState.h>
#include <designkit/ObjectNames.h>
#include <designkit/ProjectListView.h>
#include <mainwindow/MainWindow.h>
#include <platform/ProcessMemory.h>
#include <platformgui/BackgroundWork.h>
#include <platformgui/DesktopServices.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>

// A user's session with the program, run by bench_startup for its peak
// memory: the start-up, a project created, another copied from the first
// project offered, the first one deleted, the folder box left unchanged
// between them, and the projects folder changed
// to the same folder under another path (listed anew while the old list is
// still held). Then it reports the session's time and peak memory, takes
// away what it made and closes the window.
//
//   session_driver PROGRAM_FOLDER EXPECTED_ROWS

namespace {

// Steady-clock nanoseconds: only the difference of two readings means anything, and setting the
// system time does not disturb it.
qint64 now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Leaves at once, without destructors or exit handlers, so it can be called from deep inside
// nested event loops. The nonzero status makes runProgram in bench_startup abort the benchmark.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "session_driver: %s\n", what);
    std::_Exit(3);
}

// Searches the whole widget tree below the window by type and object name. It never returns null,
// so callers use the result unchecked.
template <typename T> T* childOf(QWidget* window, const char* name)
{
    T* child = window->findChild<T*>(QLatin1String(name));
    if (!child) {
        fail(name);
    }
    return child;
}

// The event loop until ready() holds; a session that stalls fails.
void waitUntil(const std::function<bool()>& ready, const char* what)
{
    QElapsedTimer limit;
    limit.start();
    while (!ready()) {
        // Ten minutes, in milliseconds, for each wait and not for the session as a whole.
        if (limit.elapsed() > 600000) {
            fail(what);
        }
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

class Session
{
public:
    Session(MainWindow* form, const QString& projects) : m_form(form), m_projects(projects)
    {
        m_list = childOf<ProjectListView>(form, ObjectNames::projectList);
    }

    void run()
    {
        leaveFolderBox();
        create(QStringLiteral("Сессия 1"), false);
        create(QStringLiteral("Сессия 2"), true);
        leaveFolderBox();
        remove(QStringLiteral("Сессия 1"));
        leaveFolderBox();
        changeFolder();
        // What the session made goes; the folder setting too, so the next
        // start lists the folder as before.
        QDir(m_projects + QStringLiteral("/Сессия 2")).removeRecursively();
        QFile::remove(AppState::programFolder() + QStringLiteral("/ProjectsFolder.cfg"));
    }

private:
    void settle() const
    {
        // Both must hold in the same check: no project loading in the window and no background
        // work waiting.
        waitUntil([this] { return !m_form->isLoadingProject() && !BackgroundWork::isWaiting(); }, "settle");
    }

    void create(const QString& name, bool copy)
    {
        // Registered before the button press below, so that the handler is already waiting when
        // the dialog appears.
        DialogDriver::when(
            [] { return DialogDriver::idleDialog("CreateProjectDialog") != nullptr; },
            [name, copy] {
                QWidget* dialog = DialogDriver::idleDialog("CreateProjectDialog");
                childOf<QLineEdit>(dialog, ObjectNames::nameBox)->setText(name);
                if (copy) {
                    // The source dialog's list may still be empty when it opens; copying waits for
                    // at least one entry to copy from.
                    DialogDriver::when(
                        [] {
                            QWidget* sources = DialogDriver::idleDialog("SourceProjectDialog");
                            return sources &&
                                   childOf<ProjectListView>(sources, ObjectNames::projectList)->count() > 0;
                        },
                        [] {
                            childOf<QAbstractButton>(DialogDriver::idleDialog("SourceProjectDialog"),
                                                     ObjectNames::copyButton)
                                ->click();
                        });
                }
                childOf<QAbstractButton>(dialog, copy ? ObjectNames::copyButton : ObjectNames::okButton)
                    ->click();
            });
        childOf<QAbstractButton>(m_form, ObjectNames::newButton)->click();
        settle();
        if (m_list->currentName() != name) {
            fail("the new project is not selected");
        }
    }

    void remove(const QString& name)
    {
        m_list->setCurrentRow(int(m_list->names().indexOf(name)));
        // The selected project's data must be in before the deletion starts.
        settle();
        DialogDriver::when(
            [] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                return box && box->isVisible();
            },
            [] {
                qobject_cast<QMessageBox*>(QApplication::activeModalWidget())
                    ->button(QMessageBox::Yes)
                    ->click();
            });
        childOf<QAbstractButton>(m_form, ObjectNames::deleteButton)->click();
        settle();
        if (m_list->names().contains(name)) {
            fail("the project is still listed");
        }
    }

    // The folder box left unchanged, as a Tab out of it does: the folder is
    // not read again while its stamp stands.
    void leaveFolderBox()
    {
        auto* box = childOf<QLineEdit>(m_form, ObjectNames::projectsFolderBox);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
        settle();
    }

    void changeFolder()
    {
        const int rows = m_list->count();
        auto* box = childOf<QLineEdit>(m_form, ObjectNames::projectsFolderBox);
        // The added "." makes a different string for the same directory: /a/Projects becomes
        // /a/./Projects, and the row count must come out unchanged.
        const QString other = AppState::programFolder() + QStringLiteral("/./Projects");
        box->setText(other);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        settle();
        // An idle window does not prove the new path was accepted, so the setting and the row
        // count are checked too.
        waitUntil([&] { return AppState::projectsFolder() == other && m_list->count() == rows; },
                  "folder change");
    }

    MainWindow* m_form;
    // The path from before the folder change, used to delete the copied project at the end.
    QString m_projects;
    ProjectListView* m_list = nullptr;
};

// Presses the splash's key at once and runs the session once the main
// window has been painted with its whole list.
class Driver : public QObject
{
public:
    explicit Driver(int expectedRows) : m_expectedRows(expectedRows) {}

protected:
    // Sees the events of every object in the application before they are delivered; returning
    // false lets them all through.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !m_splashSeen && watched->inherits("SplashWindow")) {
            m_splashSeen = true;
            auto* splash = static_cast<QWidget*>(watched);
            // Posted, so the key arrives after the Show event has been handled.
            QTimer::singleShot(0, splash, [splash] {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                QApplication::sendEvent(splash, &press);
            });
        } else if (event->type() == QEvent::Paint && !m_started) {
            // An item view paints on its viewport, so the watched object's parent is the list.
            auto* list = qobject_cast<QAbstractItemView*>(watched->parent());
            if (list && list->objectName() == QLatin1String(ObjectNames::projectList) &&
                list->window()->inherits("MainWindow") && list->model()->rowCount() == m_expectedRows) {
                // Set before the session is posted, since the list's later paints would otherwise
                // start another.
                m_started = true;
                auto* form = qobject_cast<MainWindow*>(list->window());
                QTimer::singleShot(0, form, [form] {
                    const qint64 start = now();
                    Session(form, AppState::projectsFolder()).run();
                    // The peak is a high-water mark for the whole process, start-up included, in
                    // kilobytes on Linux.
                    rusage usage{};
                    ::getrusage(RUSAGE_SELF, &usage);
                    // bench_startup parses these two numbers in this order: "2500000000 81920" is
                    // 2.5 seconds and 81920 kB. The time includes the session's own clean-up.
                    std::printf("%lld %ld\n", static_cast<long long>(now() - start), usage.ru_maxrss);
                    std::fflush(stdout);
                    form->close();
                });
            }
        }
        return false;
    }

private:
    int m_expectedRows;
    bool m_splashSeen = false;
    bool m_started = false;
};

} // namespace

int main(int argc, char* argv[])
{
    // Set up as the program sets it up.
    ProcessMemory::prepare();
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER EXPECTED_ROWS\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(ardenta);
    Startup::prepare(app);
    const DesktopServices desktop;
    AppState::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    // Must equal the number of projects in the folder, 0 for an empty one; with any other count
    // the session never starts.
    Driver driver(std::atoi(argv[2]));
    app.installEventFilter(&driver);
    return Startup::Main();
}
