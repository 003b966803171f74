#include <mainwindow/FolderFollower.h>

#include <core/AppState.h>
#include <platform/FileSystem.h>
#include <platformgui/BackgroundWork.h>

#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace {

// After a notification, so that a burst of them (a copy's folder made, then
// renamed into place) costs one look.
constexpr std::chrono::milliseconds notifiedDelay{150};

} // namespace

FolderFollower::FolderFollower(QObject* parent, Apply apply, Busy busy)
    : QObject(parent), m_apply(std::move(apply)), m_busy(std::move(busy))
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { look(); });
    m_sinceListing.start();
}

FolderFollower::~FolderFollower() = default;

std::chrono::milliseconds FolderFollower::pollInterval()
{
    // A change shows within two seconds: one interval and a listing.
    return std::chrono::milliseconds(1000);
}

std::chrono::milliseconds FolderFollower::coarseListingInterval()
{
    // A change a coarse stamp missed is rare (a second change within the
    // tick of the first, which the confirming listing already catches; a
    // share that keeps folder times it has read): every 15 seconds is soon
    // enough for it, and costs a small share next to nothing. A large folder
    // is listed less often (see look).
    return std::chrono::milliseconds(15000);
}

std::chrono::milliseconds FolderFollower::cachedNamesTime()
{
    // sshfs's 20 s, counted in whole seconds, and a look's second.
    return std::chrono::milliseconds(25000);
}

void FolderFollower::listingChanged()
{
    const std::shared_ptr<FolderHandle> held = AppState::listedProjectsFolder();
    const QString folder = AppState::projectsFolder();
    if (held == m_held && folder == m_folder) {
        return;
    }
    // A watch of another path, or one the system dropped (the folder went,
    // or was moved away): asked again, and watched anew where it can be.
    if (folder != m_folder || (m_watcher && m_watcher->directories().isEmpty())) {
        watch(false);
        m_notice.reset();
    }
    m_held = held;
    m_folder = folder;
    m_confirm = false;
    m_namesKeptSince.invalidate();
    m_sinceListing.restart();
    if (!m_notice) {
        // The new folder's kind is asked at once; a watch kept from the same
        // path stays until the answer.
        schedule(std::chrono::milliseconds(0));
    } else if (*m_notice != FolderHandle::ChangeNotice::Notified) {
        // The listing just made is the one the next look compares with.
        schedule(pollInterval());
    }
}

bool FolderFollower::isCoarse() const
{
    return !m_held || !m_notice || *m_notice == FolderHandle::ChangeNotice::CoarseStamp ||
           AppState::listedStamp() == -1;
}

void FolderFollower::schedule(std::chrono::milliseconds after)
{
    if (!m_timer->isActive() || m_timer->remainingTimeAsDuration() > after) {
        m_timer->start(after);
    }
}

void FolderFollower::look()
{
    const bool notified = m_notice == FolderHandle::ChangeNotice::Notified;
    if (m_folder.isNull() || m_job.isValid()) {
        return; // the look under way schedules the next
    }
    if (m_folder != AppState::projectsFolder() || m_held != AppState::listedProjectsFolder()) {
        listingChanged();
        return;
    }
    if (BackgroundWork::isWaiting() || m_busy()) {
        // Nothing of its own while a command waits: looked at again once
        // the wait is over, the window's own listing being followed then.
        BackgroundWork::whenIdle(this, [this] { schedule(pollInterval()); });
        return;
    }
    const std::chrono::milliseconds sinceListing(m_sinceListing.elapsed());
    // A large folder is listed now and then at most a tenth of the time, and
    // with at most a hundredth of a processor: idle, following it costs
    // next to nothing (a million names take about a second of processor time).
    const bool periodic = isCoarse() && sinceListing >= std::max({coarseListingInterval(), 10 * m_listingTook,
                                                                  100 * m_listingProcessorTime});
    if (m_namesKeptSince.isValid() &&
        std::chrono::milliseconds(m_namesKeptSince.elapsed()) > cachedNamesTime()) {
        m_namesKeptSince.invalidate();
    }
    const bool namesMayBeKept = m_namesKeptSince.isValid() && sinceListing >= 10 * m_listingTook;
    if (notified && !m_notified && !periodic) {
        return; // nothing to look at until the system tells
    }
    if (!m_held && !periodic) {
        // No folder held (it could not be opened): only listed now and then.
        schedule(pollInterval());
        return;
    }
    m_notified = false;
    m_lookHeld = m_held;
    m_lookStamp = AppState::listedStamp();
    m_lookFolder = m_folder;
    const bool listAnyway = periodic || m_confirm || namesMayBeKept || !m_held;
    // The names shown stay on screen while the folder is read again: the
    // new listing shares their text.
    m_job = PendingWork<Look>::start([held = m_held, stamp = m_lookStamp, folder = m_folder,
                                      askNotice = !m_notice.has_value(), listAnyway,
                                      shown = AppState::listedNames()]() mutable {
        Look result;
        if (held && askNotice) {
            result.notice = held->changeNotice();
        }
        if (!listAnyway) {
            // One look at the held folder; a stamp that cannot be told (a
            // share that does not answer) is no reason to read the folder.
            const qint64 now = held->changeStamp();
            if (now == stamp || now == -1 || stamp == -1) {
                return result;
            }
        }
        const auto started = std::chrono::steady_clock::now();
        const std::clock_t processorStarted = std::clock();
        result.listing = ProjectStore::list(folder, shown);
        // Only the names that went are let go of with the list shown.
        shown = QStringList();
        result.listed = true;
        result.took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        result.processorTime =
            std::chrono::milliseconds((std::clock() - processorStarted) * 1000 / CLOCKS_PER_SEC);
        return result;
    });
    m_job.whenDone(this, [this] { BackgroundWork::whenIdle(this, [this] { finishLook(); }); });
}

void FolderFollower::finishLook()
{
    if (!m_job.isValid() || !m_job.waitFor(std::chrono::milliseconds(0))) {
        return;
    }
    Look result = m_job.take();
    const bool sameFolder = m_lookHeld == m_held && m_lookFolder == m_folder;
    if (result.notice && sameFolder) {
        m_notice = result.notice;
        watch(*m_notice == FolderHandle::ChangeNotice::Notified);
    }
    // A listing of the window's own came meanwhile (a refresh, a creation):
    // this one is dropped and the folder looked at again against that one.
    const bool current = sameFolder && AppState::listedProjectsFolder() == m_lookHeld &&
                         AppState::listedStamp() == m_lookStamp && AppState::projectsFolder() == m_lookFolder;
    if (result.listed && current) {
        m_listingTook = result.took;
        m_listingProcessorTime = result.processorTime;
        const bool stampMoved = result.listing.stamp != m_lookStamp;
        const QElapsedTimer namesKeptSince = m_namesKeptSince;
        const bool namesChanged = m_apply(std::move(result.listing));
        // The listing's folder is the one followed from now on.
        listingChanged();
        m_sinceListing.restart();
        if (m_notice != FolderHandle::ChangeNotice::Notified) {
            // Where a second change within the tick of the first leaves the
            // stamp as it was: one more listing at the next look.
            m_confirm = namesChanged && m_notice == FolderHandle::ChangeNotice::CoarseStamp;
            // A stamp that moved with the names as they were: the share's
            // client may still hand out the names it read before. Even when
            // a listing before it brought a change the stamp did not show
            // yet: the stamp's move may be of that change and of more.
            if (stampMoved && !namesChanged) {
                m_namesKeptSince.start();
            } else if (!namesChanged) {
                m_namesKeptSince = namesKeptSince;
            }
        }
    }
    if (m_notice != FolderHandle::ChangeNotice::Notified) {
        schedule(pollInterval());
    } else if (m_notified) {
        schedule(notifiedDelay);
    } else if (!m_held) {
        schedule(coarseListingInterval());
    }
}

void FolderFollower::watch(bool on)
{
    if (!on) {
        if (m_watcher) {
            delete m_watcher;
            m_watcher = nullptr;
        }
        return;
    }
    if (m_watcher) {
        return;
    }
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        m_notified = true;
        schedule(notifiedDelay);
    });
    if (!m_watcher->addPath(FileSystem::folderPath(m_folder))) {
        // No watch to be had (the system's limit of them reached): polled.
        delete m_watcher;
        m_watcher = nullptr;
        m_notice = FolderHandle::ChangeNotice::Stamp;
        return;
    }
    // A change between the look that asked and the watch: looked at once.
    m_notified = true;
    schedule(notifiedDelay);
}
