#pragma once

#include <core/ProjectStore.h>
#include <platform/FolderHandle.h>
#include <platformgui/PendingWork.h>

#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;
class QTimer;

// Keeps the main window's list the projects folder's while nobody presses a
// key: told of changes where the system tells of them (a local disk), it
// looks at the held folder's change stamp on a worker every second
// elsewhere, and lists the folder again only when the stamp moved, or now
// and then where the stamp may miss a change. It follows whatever listing
// AppState holds, starts nothing while a command waits or while the window
// lists on its own, and hands a new listing to the window once no command
// waits.
class FolderFollower : public QObject
{
    Q_OBJECT
public:
    // Shows a listing; true when the names shown changed with it.
    using Apply = std::function<bool(ProjectStore::Listing listing)>;
    using Busy = std::function<bool()>;
    FolderFollower(QObject* parent, Apply apply, Busy busy);
    ~FolderFollower() override;

    // Between two looks at the stamp of a folder without notification.
    static std::chrono::milliseconds pollInterval();
    // The least time between two listings where the stamp may miss a change.
    static std::chrono::milliseconds coarseListingInterval();
    // How long after a folder's stamp moved its listing may still bring the
    // names from before, kept by a share's client (sshfs keeps a folder's
    // attributes and its names for 20 s each, from whenever it read them).
    static std::chrono::milliseconds cachedNamesTime();

    // The window shows another listing, or changed the one it shows.
    void listingChanged();
    // Whether a look or a listing is under way.
    bool isBusy() const { return m_job.isValid(); }

private:
    struct Look
    {
        std::optional<FolderHandle::ChangeNotice> notice;
        bool listed = false;
        ProjectStore::Listing listing;
        std::chrono::milliseconds took{0};
        // The process's processor time meanwhile, every thread's.
        std::chrono::milliseconds processorTime{0};
    };
    void look();
    void finishLook();
    void schedule(std::chrono::milliseconds after);
    void watch(bool on);
    bool isCoarse() const;

    Apply m_apply;
    Busy m_busy;
    QTimer* m_timer = nullptr;
    QFileSystemWatcher* m_watcher = nullptr;
    QString m_folder;
    std::shared_ptr<FolderHandle> m_held;
    // How the followed folder's changes are seen: unknown until asked.
    std::optional<FolderHandle::ChangeNotice> m_notice;
    // The system told of a change not looked at yet.
    bool m_notified = false;
    // Where the stamp is coarse, a listing after a change is checked by one
    // more: a second change within the same tick leaves the stamp as it was.
    bool m_confirm = false;
    // Since the stamp moved with no name changing: listed again at every
    // look, as far as a tenth of the time allows, until the names move or
    // for cachedNamesTime.
    QElapsedTimer m_namesKeptSince;
    QElapsedTimer m_sinceListing;
    std::chrono::milliseconds m_listingTook{0};
    std::chrono::milliseconds m_listingProcessorTime{0};
    // What the look under way compares with.
    std::shared_ptr<FolderHandle> m_lookHeld;
    qint64 m_lookStamp = -1;
    QString m_lookFolder;
    PendingWork<Look> m_job;
};
