#pragma once

#include <core/Outcome.h>
#include <core/ProjectRecord.h>
#include <core/ProjectStore.h>
#include <platformgui/PendingWork.h>

#include <QWidget>

#include <chrono>
#include <memory>

class QFrame;
class TitledFrame;
class QLabel;
class QLineEdit;
class ProjectListView;
class DescriptionBox;
class QToolButton;
class QPushButton;
class QTimer;
class FolderFollower;

// The main window: the projects of the projects folder, the selected
// project's data, and every command.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    // With a listing of the projects folder started before the window: the
    // first refresh uses it when it is of the folder the window has loaded
    // and that folder has not changed since. When it is still running, the
    // window shows first and fills its list once the listing is done.
    explicit MainWindow(PendingWork<ProjectStore::Listing> startupListing, QWidget* parent = nullptr);
    ~MainWindow() override;

    void loadProjectsFolderSetting();
    void saveProjectsFolderSetting();
    // Rebuilds the list and selects the current project again, or the first entry.
    void refreshProjectList();
    // Deletes the project's files and folder after the user confirms.
    void removeProject(const QString& Name);
    // Whether the selected entry's data are still being read, or the list
    // is being made anew on the side.
    bool isLoadingProject() const;
    // Start-up's show: the load of the entry selected first is waited for,
    // so that what it has to say (not a project, cannot be read) is said
    // before the window is drawn, not over it. A listing still running
    // leaves the window to show first, as the constructor says.
    void showAfterFirstLoad();

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildWindow();
    void loadSettingsAndList();
    void loadSelectedProject();
    void openActivatedProject();
    void openSelectedProject();
    bool isSpreadsheetRunning();
    void createNewProject();
    void removeSelectedProject();
    void editDescription();
    void browseForProjectsFolder();
    // The typed path becomes the projects folder, made on request when missing.
    void acceptTypedFolder();
    void acceptFolderOnFocusLoss();
    void showAbout();
    void showHelpContents();
    void exitProgram();

    struct LoadedProject
    {
        std::shared_ptr<ProjectRecord> record;
        Outcome outcome;
    };
    void startBackgroundListing();
    void finishBackgroundListing();
    // A listing made on the side (after a creation others' changes came
    // with, or following the folder): the list replaced, the selection, the
    // data shown and the view kept where they are. True when the names
    // shown changed.
    bool showListingInPlace(ProjectStore::Listing listing);
    // Whether the window lists the folder on its own now.
    bool isListingOnItsOwn() const;
    void startLoad();
    void finishLoad(std::chrono::milliseconds within);
    // Open, Edit and Delete act on the entry whose data are shown: a load
    // still under way is waited for first. False when it could not be.
    bool waitForSelectedProject();
    // A load that takes long: the selected entry shown as being read, then
    // the projects folder as not answering.
    void showSelectedAsLoading();
    void showLoadAsSilent();
    void setLoadStatus(const QString& status);
    void stopShowingLoading();

    QStringList takeStartupListing(const QString& folder);
    void finishStartupListing();
    // Whether the list shown is still the projects folder's: the path leads
    // to the folder listed and its stamp is the one the list was made at.
    bool isListCurrent();
    // Selects and loads the project remembered, or the first entry.
    void selectRememberedProject();
    QString selectedEntry() const;
    void updateEditEnabled();
    void showSelectedProject();

    TitledFrame* m_projectFrame = nullptr;
    QLineEdit* m_creatorBox = nullptr;
    QLineEdit* m_initiatorBox = nullptr;
    DescriptionBox* m_descriptionBox = nullptr;
    QPushButton* m_editButton = nullptr;
    QLineEdit* m_folderBox = nullptr;
    QToolButton* m_browseButton = nullptr;
    ProjectListView* m_projectList = nullptr;
    QToolButton* m_newButton = nullptr;
    QToolButton* m_openButton = nullptr;
    QToolButton* m_deleteButton = nullptr;
    QToolButton* m_aboutButton = nullptr;
    QToolButton* m_helpButton = nullptr;
    QToolButton* m_exitButton = nullptr;
    PendingWork<ProjectStore::Listing> m_startupListing;
    // The projects folder the list shows.
    QString m_listFolder;
    // Set while the window waits for its first paint to fill the list.
    bool m_listingDeferred = false;
    // The selection's load: the latest selection, the one being read, and its result.
    quint64 m_loadGeneration = 0;
    quint64 m_loadingGeneration = 0;
    QString m_pendingPath;
    QString m_loadingPath;
    PendingWork<LoadedProject> m_pendingLoad;
    QTimer* m_loadingShownTimer = nullptr;
    QTimer* m_loadSilentTimer = nullptr;
    // Whether the window shows the selected entry as being read.
    bool m_showsLoading = false;
    // Whether the load under way has shown no sign of life for long.
    bool m_loadSilent = false;
    // A listing of the folder after a creation that others' changes came with.
    PendingWork<ProjectStore::Listing> m_backgroundListing;
    FolderFollower* m_follower = nullptr;
    // The load of the entry following put in place of a vanished
    // selection: its outcome shows no message.
    quint64 m_quietLoadGeneration = 0;
    // The typed folder the user declined to create; null when none.
    QString m_declinedFolder;
};
