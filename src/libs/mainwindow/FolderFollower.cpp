#include <mainwindow/FolderFollower.h>

#include <core/AppState.h>
#include <platform/FileSystem.h>
#include <platformgui/BackgroundWork.h>

#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>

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
    // is listed at most a tenth of the time (see finishLook).
    return std::chrono::milliseconds(15000);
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
    m_sinceListing.restart();
    // The new folder's kind is asked at once; a watch kept from the same
    // path stays until the answer.
    schedule(std::chrono::milliseconds(0));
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
    const bool periodic = isCoarse() && m_sinceListing.isValid() &&
                          std::chrono::milliseconds(m_sinceListing.elapsed()) >=
                              std::max(coarseListingInterval(), 10 * m_listingTook);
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
    const bool listAnyway = periodic || m_confirm || !m_held;
    m_job = PendingWork<Look>::start([held = m_held, stamp = m_lookStamp, folder = m_folder,
                                      askNotice = !m_notice.has_value(), listAnyway] {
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
        result.listing = ProjectStore::list(folder);
        result.listed = true;
        result.took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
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
        m_sinceListing.restart();
        m_listingTook = result.took;
        // A listing after a change, where a second change within the same
        // tick would leave the stamp as it was: one more at the next look.
        m_confirm =
            m_notice == FolderHandle::ChangeNotice::CoarseStamp && result.listing.stamp != m_lookStamp;
        m_apply(std::move(result.listing));
        listingChanged();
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
