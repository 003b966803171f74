#include "BenchSupport.h"
#include "Startup.h"
#include <core/AppState.h>
#include <platform/ProcessMemory.h>
#include <platformgui/DesktopServices.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

// The program's own start-up, run by bench_startup: it presses a character
// key on the splash after a given delay, and when the main window has been
// painted with its whole list it reports the times and the peak memory, then
// closes the window. The list counts as painted at its last paint before it
// stays unpainted for a while (QuietMs): a paint with its rows in sight
// followed by more layout is not the end of the wait.
//
//   startup_driver PROGRAM_FOLDER SPLASH_DELAY_MS EXPECTED_ROWS SPAWN_TIME_NS
//   startup_driver --floor PROGRAM_FOLDER EXPECTED_ROWS SPAWN_TIME_NS

namespace {

qint64 now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How long the list stays unpainted before its last paint is taken as the one
// that shows it whole.
constexpr int QuietMs = 300;

class Driver : public QObject
{
public:
    Driver(int splashDelay, int expectedRows, qint64 spawnTime)
        : m_splashDelay(splashDelay), m_expectedRows(expectedRows), m_spawnTime(spawnTime)
    {
        m_quiet.setSingleShot(true);
        m_quiet.setInterval(QuietMs);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !m_splashSeen && watched->inherits("SplashWindow")) {
            m_splashSeen = true;
            auto* splash = static_cast<QWidget*>(watched);
            QTimer::singleShot(m_splashDelay, splash, [this, splash] {
                m_keyTime = now();
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                QApplication::sendEvent(splash, &press);
            });
        } else if (event->type() == QEvent::Paint && m_keyTime != 0) {
            auto* list = qobject_cast<QAbstractItemView*>(watched->parent());
            if (list && list->objectName() == QLatin1String("projectList") &&
                list->window()->inherits("MainWindow") && list->model()->rowCount() == m_expectedRows) {
                // Once this paint has reached the window's surface. A list
                // that lays itself out after its first paint paints again
                // when that is done: the last paint counts, once the list
                // has not painted for a while.
                QTimer::singleShot(0, list->window(), [this] { m_painted = now(); });
                if (!m_watching) {
                    m_watching = true;
                    connect(&m_quiet, &QTimer::timeout, list->window(), [this, window = list->window()] {
                        report();
                        window->close();
                    });
                }
                m_quiet.start();
            }
        }
        return false;
    }

private:
    void report() const
    {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("%lld %lld %ld\n", static_cast<long long>(m_painted - m_keyTime),
                    static_cast<long long>(m_painted - m_spawnTime), usage.ru_maxrss);
        std::fflush(stdout);
    }

private:
    int m_splashDelay;
    int m_expectedRows;
    qint64 m_spawnTime;
    bool m_splashSeen = false;
    qint64 m_keyTime = 0;
    qint64 m_painted = 0;
    bool m_watching = false;
    QTimer m_quiet;
};

} // namespace

// The floor of the same start-up: a process of this program that walks
// the projects folder as BenchSupport::floorListing does, and nothing else.
int runFloor(const char* programFolder, long expectedRows, qint64 spawnTime)
{
    const long rows =
        BenchSupport::floorListing(QString::fromLocal8Bit(programFolder) + QStringLiteral("/Projects"));
    const qint64 done = now();
    if (rows != expectedRows) {
        std::fprintf(stderr, "%ld folders, not %ld\n", rows, expectedRows);
        return 1;
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("0 %lld %ld\n", static_cast<long long>(done - spawnTime), usage.ru_maxrss);
    return 0;
}

int main(int argc, char* argv[])
{
    // Set up as the program sets it up.
    ProcessMemory::prepare();
    if (argc == 5 && std::strcmp(argv[1], "--floor") == 0) {
        return runFloor(argv[2], std::atol(argv[3]), std::atoll(argv[4]));
    }
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: %s PROGRAM_FOLDER SPLASH_DELAY_MS EXPECTED_ROWS SPAWN_TIME_NS\n"
                     "       %s --floor PROGRAM_FOLDER EXPECTED_ROWS SPAWN_TIME_NS\n",
                     argv[0], argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(ardenta);
    Startup::prepare(app);
    const DesktopServices desktop;
    AppState::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    Driver driver(std::atoi(argv[2]), std::atoi(argv[3]), std::atoll(argv[4]));
    app.installEventFilter(&driver);
    return Startup::Main();
}
