#include <mainwindow/MainWindow.h>

#include <core/AppState.h>
#include <core/CurrentProject.h>
#include <core/OneLineFile.h>
#include <core/ProgramFiles.h>
#include <core/ProjectRecord.h>
#include <core/ProjectStore.h>
#include <core/ProjectsFolderSetting.h>
#include <core/WorkBudget.h>
#include <designkit/DescriptionBox.h>
#include <designkit/DesignControls.h>
#include <designkit/DesignFonts.h>
#include <designkit/EnterPressesFocusedButton.h>
#include <designkit/ObjectNames.h>
#include <designkit/ProjectListView.h>
#include <designkit/SingleSelectionView.h>
#include <designkit/TitledFrame.h>
#include <designkit/Twips.h>
#include <dialogs/AboutDialog.h>
#include <dialogs/CreateProjectDialog.h>
#include <dialogs/EditProjectDialog.h>
#include <mainwindow/FolderFollower.h>
#include <platform/DocumentOpener.h>
#include <platform/FileSystem.h>
#include <platform/FolderBrowser.h>
#include <platform/MessageService.h>
#include <platform/NameOrder.h>
#include <platform/Platform.h>
#include <platform/ProcessMemory.h>
#include <platform/ProgramFinder.h>
#include <platform/WindowFinder.h>
#include <platformgui/BackgroundWork.h>
#include <platformgui/HelpKey.h>
#include <platformgui/UserMessages.h>

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

namespace {

// A top-level QWidget is a "filler" to a screen reader, which then names no
// window when the program comes to the front: the main window is a frame.
QAccessibleInterface* frameInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("MainWindow") && object && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    return nullptr;
}

QToolButton* makePictureButton(QWidget* parent, const char* name, const QString& caption, const QString& icon,
                               const QRect& geometry, const QFont& font)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setIcon(DesignControls::designIcon(icon));
    button->setIconSize(QSize(Twips::px(480), Twips::px(480)));
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    button->setFont(font);
    button->setGeometry(geometry);
    // Buttons take the focus on a click, as the folder box's focus-loss
    // handling expects.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QLineEdit* makeReadOnlyField(QWidget* parent, const char* name, const QString& toolTip, const QRect& geometry)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setToolTip(toolTip);
    field->setGeometry(geometry);
    field->setEnabled(false);
    // The button face of the design's light frame, under a grey dark enough
    // to read the project's data at 4.5:1 while the box looks unavailable;
    // the theme's disabled text would be barely legible.
    DesignControls::setFixedColours(field, DesignControls::fixedBoxGrey(), DesignControls::fixedGreyedText());
    return field;
}

// What the window says while the selected entry's data are read, in its
// description box or in the wait window of a command that waits for them.
QString loadingText()
{
    return QStringLiteral("Чтение данных проекта…");
}

// Only a text that differs is set: an unchanged box is not repainted.
void showText(QLineEdit* box, const QString& text)
{
    if (box->text() != text) {
        box->setText(text);
    }
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : MainWindow(PendingWork<ProjectStore::Listing>(), parent) {}

MainWindow::MainWindow(PendingWork<ProjectStore::Listing> startupListing, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_startupListing(std::move(startupListing))
{
    setObjectName(QLatin1String(ObjectNames::mainWindow));
    static const bool frameRole = [] {
        QAccessible::installFactory(frameInterface);
        return true;
    }();
    Q_UNUSED(frameRole);
    buildWindow();
    EnterPressesFocusedButton::install(this);
    loadSettingsAndList();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildWindow()
{
    using Twips::rect;
    setWindowTitle(AppState::applicationTitle());
    setWindowIcon(DesignControls::windowIcon());
    setFixedSize(Twips::px(10956), Twips::px(6240));

    const QFont smallFont = DesignFonts::msSansSerif(7.8, true);
    const QFont largeFont = DesignFonts::msSansSerif(9.6, true);

    m_projectFrame = new TitledFrame(QStringLiteral("Текущий проект"), this);
    DesignControls::frame(m_projectFrame, ObjectNames::projectFrame, rect(120, 120, 4815, 4455),
                          DesignFonts::arial(12, true, true));
    m_creatorBox = makeReadOnlyField(m_projectFrame, ObjectNames::creatorBox,
                                     QStringLiteral("Имя разработчика проекта"), rect(2040, 360, 2655, 375));
    m_creatorBox->setFont(smallFont);
    DesignControls::fieldLabel(m_projectFrame, ObjectNames::creatorLabel,
                               QStringLiteral("Имя разработчика проекта"), rect(120, 360, 1815, 495),
                               m_creatorBox)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_initiatorBox =
        makeReadOnlyField(m_projectFrame, ObjectNames::initiatorBox,
                          QStringLiteral("Имя инициатора/заказчика проекта"), rect(2040, 960, 2655, 375));
    m_initiatorBox->setFont(smallFont);
    DesignControls::fieldLabel(m_projectFrame, ObjectNames::initiatorLabel,
                               QStringLiteral("Имя инициатора проекта"), rect(120, 900, 1695, 495),
                               m_initiatorBox)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    QGroupBox* frame4 =
        DesignControls::frame(m_projectFrame, ObjectNames::descriptionFrame,
                              QStringLiteral("Описание проекта"), rect(120, 1440, 4575, 2895), smallFont);
    // Named itself: screen readers would otherwise take the project's name
    // from the frame around it.
    frame4->setAccessibleName(QStringLiteral("Описание проекта"));
    m_descriptionBox = new DescriptionBox(frame4);
    m_descriptionBox->setToolTip(QStringLiteral("Краткое описание проекта"));
    m_descriptionBox->setAccessibleName(QStringLiteral("Описание проекта"));
    m_descriptionBox->setReadOnly(true);
    m_descriptionBox->setFont(smallFont);
    m_descriptionBox->setGeometry(rect(120, 240, 4335, 1935));
    // The light grey of inactive window captions' text.
    DesignControls::setFixedColours(m_descriptionBox, DesignControls::fixedBoxGrey(),
                                    DesignControls::fixedText());

    m_editButton =
        DesignControls::button(frame4, ObjectNames::editButton, QStringLiteral("Изменить описание"),
                               QString(), rect(360, 2340, 3855, 435), smallFont);
    DesignControls::setCaptionColour(m_projectFrame, DesignColour(QColor(192, 64, 0), QColor(255, 140, 60)));

    auto* frame2 =
        DesignControls::frame(this, ObjectNames::projectsFolderFrame, QStringLiteral("Папка проектов"),
                              rect(5040, 120, 5775, 975), smallFont);
    m_folderBox = new QLineEdit(frame2);
    m_folderBox->setObjectName(QLatin1String(ObjectNames::projectsFolderBox));
    m_folderBox->setToolTip(QStringLiteral("Папка, содержащая проекты"));
    m_folderBox->setAccessibleName(QStringLiteral("Папка проектов"));
    m_folderBox->setFont(smallFont);
    m_folderBox->setGeometry(rect(180, 360, 4695, 375));
    m_folderBox->installEventFilter(this);
    m_browseButton =
        makePictureButton(frame2, ObjectNames::browseButton, QString(), QStringLiteral(":/images/browse.png"),
                          rect(5040, 240, 615, 615), smallFont);
    m_browseButton->setAccessibleName(QStringLiteral("Выбрать папку проектов"));

    auto* frame1 =
        DesignControls::frame(this, ObjectNames::projectListFrame, QStringLiteral("Доступные проекты"),
                              rect(5040, 1200, 3975, 3375), smallFont);
    m_projectList = new SingleSelectionView<ProjectListView>(frame1);
    m_projectList->setObjectName(QLatin1String(ObjectNames::projectList));
    m_projectList->setToolTip(QStringLiteral("Список имен созданных проектов/бизнес планов"));
    m_projectList->setAccessibleName(QStringLiteral("Доступные проекты"));
    m_projectList->setFont(DesignFonts::msSansSerif(9.6, false));
    m_projectList->setGeometry(rect(120, 240, 3735, 3000));

    auto* mainFrame = DesignControls::frame(this, ObjectNames::commandFrame, QStringLiteral("Проект"),
                                            rect(9120, 1200, 1692, 3375), smallFont);
    m_newButton = makePictureButton(mainFrame, ObjectNames::newButton, QStringLiteral("Новый"),
                                    QStringLiteral(":/images/new.png"), rect(240, 300, 1212, 855), largeFont);
    m_newButton->setToolTip(QStringLiteral("Создать новый проект"));
    m_openButton =
        makePictureButton(mainFrame, ObjectNames::openButton, QStringLiteral("Открыть"),
                          QStringLiteral(":/images/open.png"), rect(240, 1320, 1212, 855), largeFont);
    m_openButton->setToolTip(QStringLiteral("Открыть выбранный в списке проект"));
    m_deleteButton =
        makePictureButton(mainFrame, ObjectNames::deleteButton, QStringLiteral("Удалить"),
                          QStringLiteral(":/images/delete.png"), rect(240, 2340, 1212, 855), largeFont);
    m_deleteButton->setToolTip(QStringLiteral("Удалить ранее созданный проект"));

    DesignControls::line(this, ObjectNames::separatorLine,
                         DesignColour(QColor(0, 128, 128), QColor(0, 160, 160)),
                         Twips::rect(1800, 4680 - 30, 10800 - 1800, 75));

    DesignControls::setLettering(DesignControls::picture(this, ObjectNames::logoPicture,
                                                         QStringLiteral(":/images/logo.png"),
                                                         rect(120, 4656, 1524, 1500), true),
                                 AppState::applicationTitle());
    m_aboutButton = makePictureButton(this, ObjectNames::aboutButton, QStringLiteral("О программе"),
                                      QStringLiteral(":/images/about.png"), rect(1776, 4944, 1500, 1212),
                                      DesignFonts::arial(9.6, true));
    DesignControls::setLettering(DesignControls::picture(this, ObjectNames::bannerPicture,
                                                         QStringLiteral(":/images/banner.png"),
                                                         rect(3600, 4992, 4116, 636), false),
                                 AppState::applicationTitle());
    DesignControls::picture(this, ObjectNames::gradientPicture, QStringLiteral(":/images/gradient.png"),
                            rect(3555, 5610, 4200, 135), false);
    auto* picture1 =
        DesignControls::picture(this, ObjectNames::copyrightPicture, QStringLiteral(":/images/copyright.png"),
                                rect(4320, 5904, 2520, 204), false);
    DesignControls::setLettering(picture1, QStringLiteral("© 2026 Ardenta"));
    picture1->setScaledContents(false);
    picture1->resize(picture1->pixmap().deviceIndependentSize().toSize());
    m_helpButton =
        makePictureButton(this, ObjectNames::helpButton, QStringLiteral("Справка"),
                          QStringLiteral(":/images/help.png"), rect(8016, 4944, 1356, 1212), largeFont);
    m_exitButton =
        makePictureButton(this, ObjectNames::exitButton, QStringLiteral("Выход"),
                          QStringLiteral(":/images/exit.png"), rect(9456, 4944, 1356, 1212), largeFont);

    // The list first, so the arrow keys move through the projects at once.
    // As the window is drawn: the project's column, the folder and its
    // projects, the commands beside them, then the bottom row. The list
    // still takes the focus first, so the arrow keys work at once.
    setTabOrder(m_descriptionBox, m_editButton);
    setTabOrder(m_editButton, m_folderBox);
    setTabOrder(m_folderBox, m_browseButton);
    setTabOrder(m_browseButton, m_projectList);
    setTabOrder(m_projectList, m_newButton);
    setTabOrder(m_newButton, m_openButton);
    setTabOrder(m_openButton, m_deleteButton);
    setTabOrder(m_deleteButton, m_aboutButton);
    setTabOrder(m_aboutButton, m_helpButton);
    setTabOrder(m_helpButton, m_exitButton);
    m_projectList->setFocus();

    connect(m_projectList, &ProjectListView::currentRowChanged, this, [this] { loadSelectedProject(); });
    connect(m_projectList, &ProjectListView::entryDoubleClicked, this, [this] { openActivatedProject(); });
    connect(m_openButton, &QToolButton::clicked, this, [this] { openSelectedProject(); });
    connect(m_newButton, &QToolButton::clicked, this, [this] { createNewProject(); });
    connect(m_deleteButton, &QToolButton::clicked, this, [this] { removeSelectedProject(); });
    connect(m_editButton, &QPushButton::clicked, this, [this] { editDescription(); });
    connect(m_browseButton, &QToolButton::clicked, this, [this] { browseForProjectsFolder(); });
    connect(m_aboutButton, &QToolButton::clicked, this, [this] { showAbout(); });
    connect(m_helpButton, &QToolButton::clicked, this, [this] { showHelpContents(); });
    connect(m_exitButton, &QToolButton::clicked, this, [this] { exitProgram(); });
    BackgroundWork::keepAvailable(m_exitButton);
    connect(m_folderBox, &QLineEdit::textEdited, this, [this] { m_declinedFolder = QString(); });
    BackgroundWork::endProgramWhenClosed(this);
    // A selection's load that takes long says so in the window itself, at
    // the times a command's wait window would: no modal window for moving
    // through the list.
    m_loadingShownTimer = new QTimer(this);
    m_loadingShownTimer->setSingleShot(true);
    m_loadingShownTimer->setInterval(BackgroundWork::waitWindowDelay());
    connect(m_loadingShownTimer, &QTimer::timeout, this,
            [this] { BackgroundWork::whenIdle(this, [this] { showSelectedAsLoading(); }); });
    m_loadSilentTimer = new QTimer(this);
    m_loadSilentTimer->setSingleShot(true);
    m_loadSilentTimer->setInterval(BackgroundWork::silenceDelay());
    connect(m_loadSilentTimer, &QTimer::timeout, this,
            [this] { BackgroundWork::whenIdle(this, [this] { showLoadAsSilent(); }); });
    // No project's data are shown until the first load ends.
    m_editButton->setEnabled(false);
    m_follower = new FolderFollower(
        this, [this](ProjectStore::Listing listing) { return showListingInPlace(std::move(listing)); },
        [this] { return isListingOnItsOwn(); });
    HelpKey::install(this, [this] { showHelpContents(); });

    DesignControls::centreOnScreen(this);
}

void MainWindow::loadSettingsAndList()
{
    loadProjectsFolderSetting();
    if (m_startupListing.isValid() && !m_startupListing.waitFor(std::chrono::milliseconds(0))) {
        // Rather than a blank screen until the listing ends: the window
        // first, its list empty, then the list with the busy pointer shown.
        m_folderBox->setText(AppState::projectsFolder());
        m_openButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
        updateEditEnabled();
        m_listingDeferred = true;
        return;
    }
    refreshProjectList();
}

void MainWindow::paintEvent(QPaintEvent* event)
{
    if (m_listingDeferred) {
        m_listingDeferred = false;
        // Queued, so the painted window reaches the screen before the wait.
        QMetaObject::invokeMethod(
            this, [this] { finishStartupListing(); }, Qt::QueuedConnection);
    }
    QWidget::paintEvent(event);
}

void MainWindow::finishStartupListing()
{
    // A refresh of its own may have come first and used or dropped the listing.
    if (m_startupListing.isValid()) {
        refreshProjectList();
    }
}

QStringList MainWindow::takeStartupListing(const QString& folder)
{
    if (!m_startupListing.isValid()) {
        return {};
    }
    PendingWork<ProjectStore::Listing> pending = std::move(m_startupListing);
    m_startupListing.reset();
    ProjectStore::Listing listing =
        BackgroundWork::take(this, QStringLiteral("Чтение списка проектов…"), pending);
    if (!ProjectStore::isCurrent(listing, folder)) {
        return {};
    }
    AppState::setListedProjectsFolder(listing.held);
    AppState::setListedNames(listing.names, listing.stamp);
    return std::move(listing.names);
}

void MainWindow::loadProjectsFolderSetting()
{
    const ProjectsFolderSetting::Loaded loaded =
        BackgroundWork::run(this, QStringLiteral("Чтение настроек…"),
                            [places = ProjectsFolderSetting::places(), current = AppState::projectsFolder()] {
                                return ProjectsFolderSetting::load(places, current);
                            });
    if (loaded.folder) {
        AppState::setProjectsFolder(*loaded.folder);
    }
    UserMessages::report(loaded.outcome);
}

void MainWindow::saveProjectsFolderSetting()
{
    UserMessages::report(
        BackgroundWork::run(this, QStringLiteral("Сохранение настроек…"),
                            [places = ProjectsFolderSetting::places(), folder = AppState::projectsFolder()] {
                                return ProjectsFolderSetting::save(places, folder);
                            }));
}

void MainWindow::refreshProjectList()
{
    // What this refresh lists replaces whatever a listing on the side would bring.
    m_backgroundListing.reset();
    const QString folder = AppState::projectsFolder();
    m_folderBox->setText(folder);

    QStringList names = takeStartupListing(folder);
    if (names.isEmpty()) {
        // The list shown is the folder's as long as nothing changed it since:
        // one look at its stamp instead of a pass over all its entries.
        if (folder == m_listFolder && isListCurrent()) {
            selectRememberedProject();
            return;
        }
        // The old list is of no use while the folder is read again: let go
        // of it first, so two lists of a large folder are never held at once.
        AppState::setListedNames({}, -1);
        m_projectList->setNames({});
        ProcessMemory::returnFreed();
        ProjectStore::Listing listing = BackgroundWork::run(this, QStringLiteral("Чтение списка проектов…"),
                                                            [folder] { return ProjectStore::list(folder); });
        AppState::setListedProjectsFolder(listing.held);
        AppState::setListedNames(listing.names, listing.stamp);
        names = std::move(listing.names);
    }
    // The list places its rows by their numbers, nothing laid out ahead: the
    // window paints the rows in sight at once, and a remembered project deep
    // in the list is scrolled into view straight away.
    // Replacing the names reports no change of row: emptying the list is no selection.
    m_projectList->setNames(std::move(names));
    m_listFolder = folder;
    m_follower->listingChanged();
    if (m_projectList->count() == 0) {
        m_openButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
        updateEditEnabled();
        return;
    }
    selectRememberedProject();
}

void MainWindow::selectRememberedProject()
{
    if (m_projectList->count() == 0) {
        return;
    }
    // The remembered project is selected and loaded directly; the first
    // entry only when it is not in the list. One load, and no message of an
    // entry the selection only passes.
    int target = 0;
    const QString remembered = CurrentProject::get()->name();
    if (!remembered.isEmpty()) {
        const QStringList& entries = m_projectList->names();
        for (int row = 0; row < entries.size(); ++row) {
            if (entries.at(row).compare(remembered, Qt::CaseInsensitive) == 0) {
                target = row;
                break;
            }
        }
    }
    m_openButton->setEnabled(true);
    if (target == m_projectList->currentRow()) {
        // Read again all the same: another computer may have saved it since.
        loadSelectedProject();
        return;
    }
    m_projectList->setCurrentRow(target);
}

bool MainWindow::isListCurrent()
{
    ProjectStore::Listing shown;
    shown.folder = m_listFolder;
    shown.stamp = AppState::listedStamp();
    shown.held = AppState::listedProjectsFolder();
    if (!shown.held || shown.stamp == -1) {
        return false;
    }
    return BackgroundWork::run(this, QStringLiteral("Чтение списка проектов…"), [shown = std::move(shown)] {
        // The path must still lead to the folder listed.
        bool replaced = false;
        return ProjectStore::listedFolderAtPath(shown.folder, shown.held, &replaced) == shown.held &&
               ProjectStore::isCurrent(shown, shown.folder);
    });
}

QString MainWindow::selectedEntry() const
{
    return m_projectList->currentName();
}

void MainWindow::updateEditEnabled()
{
    // Only while the selected entry's own data are loaded: after a failed
    // load the record still holds the project before, and editing it would
    // save that project's data over the selected one.
    const std::shared_ptr<ProjectRecord> project = CurrentProject::get();
    m_editButton->setEnabled(!m_showsLoading && m_projectList->currentRow() >= 0 && project->canSave() &&
                             project->folder() ==
                                 FileSystem::join(AppState::projectsFolder(), selectedEntry()));
}

void MainWindow::loadSelectedProject()
{
    // A newer selection drops whatever an older one still has to show.
    ++m_loadGeneration;
    if (m_projectList->currentRow() < 0) {
        stopShowingLoading();
        m_openButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
        m_creatorBox->clear();
        m_initiatorBox->clear();
        m_descriptionBox->clear();
        m_projectFrame->setCaption(QString());
        updateEditEnabled();
        return;
    }
    m_openButton->setEnabled(true);
    m_pendingPath = FileSystem::join(AppState::projectsFolder(), selectedEntry());
    // What the program has just written there needs no second read: on a
    // share that is two round trips after every creation and save.
    const std::shared_ptr<ProjectRecord> current = CurrentProject::get();
    if (current->folder() == m_pendingPath && current->holdsWhatItWrote() && !m_pendingLoad.isValid()) {
        m_deleteButton->setEnabled(current->lastLoadFoundProject());
        showSelectedProject();
        return;
    }
    if (!m_pendingLoad.isValid()) {
        startLoad();
    }
    finishLoad(WorkBudget::forSelections());
    if (!m_pendingLoad.isValid()) {
        return;
    }
    if (m_showsLoading) {
        // Already said: the caption follows the selection.
        showSelectedAsLoading();
    } else if (!m_loadingShownTimer->isActive()) {
        m_loadingShownTimer->start();
    }
}

void MainWindow::startLoad()
{
    // Loaded into a copy of the record, on a worker: the record in use
    // changes only when the load of the entry where the selection rests is
    // done. One load at a time; the entries passed meanwhile are never read.
    m_loadingGeneration = m_loadGeneration;
    m_loadingPath = m_pendingPath;
    auto candidate = std::make_shared<ProjectRecord>(*CurrentProject::get());
    m_pendingLoad = PendingWork<LoadedProject>::start([candidate, path = m_loadingPath] {
        const Outcome outcome = candidate->load(path);
        return LoadedProject{candidate, outcome};
    });
    // Work that ends while a command waits is shown once it is over: a
    // message from inside another command's wait could not be answered.
    m_pendingLoad.whenDone(this, [this] {
        BackgroundWork::whenIdle(this, [this] { finishLoad(std::chrono::milliseconds(0)); });
    });
    // Silent from now until this load ends: whatever came before answered.
    m_loadSilent = false;
    m_loadSilentTimer->start();
}

void MainWindow::finishLoad(std::chrono::milliseconds within)
{
    if (!m_pendingLoad.isValid() || !m_pendingLoad.waitFor(within)) {
        // Shown when it is done: startLoad asked to be told.
        return;
    }
    const LoadedProject loaded = m_pendingLoad.take();
    if (m_loadingGeneration != m_loadGeneration) {
        // The selection moved on: this one is dropped, the latest one read.
        if (m_projectList->currentRow() >= 0) {
            startLoad();
            finishLoad(WorkBudget::forSelections());
        }
        return;
    }
    stopShowingLoading();
    CurrentProject::replace(loaded.record);
    if (m_loadingGeneration != m_quietLoadGeneration) {
        UserMessages::report(loaded.outcome);
    }
    // Only the program's own projects may be deleted: one question must not
    // empty any folder that happens to lie in the projects folder.
    m_deleteButton->setEnabled(loaded.record->lastLoadFoundProject());
    showSelectedProject();
}

bool MainWindow::waitForSelectedProject()
{
    // A load of an entry passed earlier is followed by the selected one's.
    for (int round = 0; round < 2 && m_pendingLoad.isValid(); ++round) {
        // Waited for as any step is; its result is taken here, on this
        // thread, and shown before the command goes on.
        BackgroundWork::wait(this, loadingText(), m_pendingLoad);
        finishLoad(std::chrono::milliseconds(0));
    }
    return !m_pendingLoad.isValid();
}

void MainWindow::showSelectedAsLoading()
{
    if (!m_pendingLoad.isValid() || m_projectList->currentRow() < 0) {
        return;
    }
    // The previous project's data are no longer shown as current.
    m_showsLoading = true;
    m_creatorBox->clear();
    m_initiatorBox->clear();
    m_descriptionBox->clear();
    setLoadStatus(m_loadSilent ? BackgroundWork::notAnsweringText() : loadingText());
    m_projectFrame->setCaption(selectedEntry());
    updateEditEnabled();
}

void MainWindow::showLoadAsSilent()
{
    if (!m_pendingLoad.isValid()) {
        return;
    }
    m_loadSilent = true;
    showSelectedAsLoading();
}

void MainWindow::setLoadStatus(const QString& status)
{
    m_descriptionBox->setPlaceholderText(status);
    // Said to a screen reader as well: the placeholder alone is only drawn.
    m_descriptionBox->setAccessibleDescription(status);
}

void MainWindow::stopShowingLoading()
{
    m_loadingShownTimer->stop();
    m_loadSilentTimer->stop();
    m_loadSilent = false;
    if (m_showsLoading) {
        m_showsLoading = false;
        setLoadStatus(QString());
    }
}

void MainWindow::showAfterFirstLoad()
{
    if (m_pendingLoad.isValid()) {
        waitForSelectedProject();
    }
    show();
}

bool MainWindow::isLoadingProject() const
{
    return m_pendingLoad.isValid() || m_backgroundListing.isValid() || m_follower->isBusy();
}

bool MainWindow::isListingOnItsOwn() const
{
    return m_backgroundListing.isValid() || m_startupListing.isValid() || m_listingDeferred ||
           m_listFolder != AppState::projectsFolder();
}

void MainWindow::showSelectedProject()
{
    const std::shared_ptr<ProjectRecord> project = CurrentProject::get();
    showText(m_creatorBox, project->creator());
    showText(m_initiatorBox, project->initiator());
    m_descriptionBox->setDescription(project->description());
    m_projectFrame->setCaption(selectedEntry());
    updateEditEnabled();
}

void MainWindow::openActivatedProject()
{
    if (m_projectList->currentRow() >= 0) {
        openSelectedProject();
    }
}

bool MainWindow::isSpreadsheetRunning()
{
    if (Platform::windowFinder().spreadsheetWindowExists()) {
        return true;
    }
    // The window list sees X11 clients only: a spreadsheet with a Wayland
    // window of its own shows among this user's processes. Those are read
    // on a worker, as a process stuck in the kernel may hold up the read of
    // its command line.
    ProgramFinder& programs = Platform::programFinder();
    return BackgroundWork::run(this, QStringLiteral("Проверка, не открыт ли проект…"),
                               [&programs] { return programs.spreadsheetRunning(); });
}

void MainWindow::openSelectedProject()
{
    if (!waitForSelectedProject() || m_projectList->currentRow() < 0) {
        return;
    }
    const QString folder = FileSystem::join(AppState::projectsFolder(), selectedEntry());
    if (BackgroundWork::run(this, QStringLiteral("Проверка, не открыт ли проект…"),
                            [folder] { return ProjectRecord::isWorkbookOpen(folder); })) {
        UserMessages::showMessage(
            QStringLiteral("Проект не может быть загружен, т.к. открыт другим пользователем !"));
        return;
    }
    if (isSpreadsheetRunning()) {
        UserMessages::showMessage(
            QStringLiteral("Закройте программу Microsoft Excel и поторите попытку открытия проекта!"));
        return;
    }
    // The workbook of the selected entry itself: the record may still hold
    // another project when the entry's own load failed.
    const QString workbook = ProgramFiles::workbook(folder);
    switch (Platform::documentOpener().openDocument(workbook)) {
    case DocumentOpener::Result::Started:
        break;
    case DocumentOpener::Result::FileNotFound:
        UserMessages::showMessage(QStringLiteral("Файл ") + workbook + QStringLiteral(" не найден !"));
        break;
    case DocumentOpener::Result::NoAssociation:
        UserMessages::showMessage(QStringLiteral("Файлу ") + workbook + QStringLiteral("\r") +
                                  QStringLiteral(" не сопоставлено никакое приложение !"));
        break;
    case DocumentOpener::Result::Failed:
        UserMessages::showMessage(QStringLiteral("Не удается открыть файл ") + workbook);
        break;
    }
}

void MainWindow::createNewProject()
{
    QString created;
    qint64 stamp = -1;
    {
        CreateProjectDialog dialog(this);
        if (dialog.exec() == QDialog::Accepted) {
            created = dialog.createdName();
            stamp = dialog.stampAfterCreation();
        }
    }
    if (created.isEmpty()) {
        refreshProjectList();
        return;
    }
    // The new project is shown and selected at once. When nothing else
    // changed the folder, that one name is all the list lacked; otherwise
    // the folder is listed anew on a worker, and the list replaced when
    // that is done, the selection kept.
    // The listing the existence test reads shares the list's names: let go
    // of it first, so the one name goes in without a copy of all the rest.
    AppState::setListedNames({}, -1);
    const qsizetype row = NameOrder::insertionPoint(m_projectList->names(), created);
    m_projectList->insertName(int(row), created);
    m_openButton->setEnabled(true);
    m_projectList->setCurrentRow(int(row));
    if (stamp != -1) {
        AppState::setListedNames(m_projectList->names(), stamp);
        return;
    }
    startBackgroundListing();
}

void MainWindow::startBackgroundListing()
{
    m_backgroundListing = PendingWork<ProjectStore::Listing>::start(
        [folder = AppState::projectsFolder(), shown = m_projectList->names()]() mutable {
            ProjectStore::Listing listing = ProjectStore::list(folder, shown);
            shown = QStringList();
            return listing;
        });
    m_backgroundListing.whenDone(
        this, [this] { BackgroundWork::whenIdle(this, [this] { finishBackgroundListing(); }); });
}

void MainWindow::finishBackgroundListing()
{
    if (!m_backgroundListing.isValid() || !m_backgroundListing.waitFor(std::chrono::milliseconds(0))) {
        return;
    }
    showListingInPlace(m_backgroundListing.take());
}

bool MainWindow::showListingInPlace(ProjectStore::Listing listing)
{
    // Of another folder by now: a refresh of that one has its own list.
    if (listing.folder != AppState::projectsFolder() || listing.folder != m_listFolder) {
        return false;
    }
    AppState::setListedProjectsFolder(listing.held);
    if (listing.names == m_projectList->names()) {
        // Only the stamp moved: the list shown is kept, its names shared.
        AppState::setListedNames(m_projectList->names(), listing.stamp);
        m_follower->listingChanged();
        return false;
    }
    const QString selected = selectedEntry();
    const QModelIndex top = m_projectList->indexAt(QPoint(1, 1));
    const QString topName = top.isValid() ? m_projectList->names().at(top.row()) : QString();
    // Let go of the old names first: the window's list is the only other copy.
    AppState::setListedNames({}, -1);
    m_projectList->setNames(std::move(listing.names));
    AppState::setListedNames(m_projectList->names(), listing.stamp);
    m_follower->listingChanged();
    const QStringList& names = m_projectList->names();
    const int count = m_projectList->count();
    const auto placeOf = [&names, count](const QString& name) {
        return int(std::min<qsizetype>(NameOrder::insertionPoint(names, name), count - 1));
    };
    if (count == 0) {
        m_openButton->setEnabled(false);
        loadSelectedProject();
        return true;
    }
    m_openButton->setEnabled(true);
    const qsizetype row = selected.isEmpty() ? -1 : names.indexOf(selected);
    if (row >= 0) {
        // The same entry, already loaded (or being loaded) and shown.
        const QSignalBlocker quiet(m_projectList);
        m_projectList->setCurrentRow(int(row));
    } else {
        // The selected project went (deleted or renamed elsewhere): the
        // entry at its place is selected and shown, without a message, as
        // the user never asked for it.
        m_quietLoadGeneration = m_loadGeneration + 1;
        m_projectList->setCurrentRow(selected.isEmpty() ? 0 : placeOf(selected));
    }
    // The view stays where the user is: the entry at its top stays there.
    if (!topName.isNull()) {
        const qsizetype topRow = names.indexOf(topName);
        m_projectList->scrollTo(
            m_projectList->model()->index(topRow >= 0 ? int(topRow) : placeOf(topName), 0),
            QAbstractItemView::PositionAtTop);
    }
    return true;
}

void MainWindow::removeSelectedProject()
{
    // Whether the entry is a project is known once its load is done.
    if (!waitForSelectedProject()) {
        return;
    }
    if (m_projectList->currentRow() >= 0 && m_deleteButton->isEnabled()) {
        removeProject(selectedEntry());
    }
}

void MainWindow::removeProject(const QString& Name)
{
    const QString path = FileSystem::join(AppState::projectsFolder(), Name);
    if (BackgroundWork::run(this, QStringLiteral("Проверка, не открыт ли проект…"),
                            [path] { return ProjectRecord::isWorkbookOpen(path); })) {
        UserMessages::showMessage(
            QStringLiteral("Проект не может быть удален, т.к. открыт другим пользователем !"));
        return;
    }
    if (!Platform::messages().askYesNo(AppState::applicationTitle(),
                                       QStringLiteral("Вы уверены, что хотите удалить проект ") + Name +
                                           QStringLiteral("?"))) {
        return;
    }
    const Outcome outcome =
        BackgroundWork::run(this, QStringLiteral("Удаление проекта «") + Name + QStringLiteral("»…"),
                            [folder = AppState::projectsFolder(), Name,
                             listed = AppState::listedProjectsFolder(), stamp = AppState::listedStamp()] {
                                return ProjectStore::removeProject(folder, Name, listed, stamp);
                            });
    if (!outcome.message.isEmpty()) {
        UserMessages::showMessage(outcome.message);
    }
    // The one name taken out of the list when nothing else changed the
    // folder; otherwise, and for a projects folder that is no longer the one
    // listed, the folder is listed anew.
    const int row = m_projectList->currentRow();
    if (outcome.succeeded() && outcome.stampAfterOwnChange != -1 && row >= 0 &&
        m_projectList->names().at(row) == Name) {
        // Let go of the listing first, as after a creation.
        AppState::setListedNames({}, -1);
        m_projectList->removeName(row);
        AppState::setListedNames(m_projectList->names(), outcome.stampAfterOwnChange);
        if (m_projectList->count() == 0) {
            loadSelectedProject();
            return;
        }
        m_projectList->setCurrentRow(0);
        return;
    }
    if (outcome.succeeded() || outcome.status == Outcome::Status::ProjectsFolderReplaced) {
        refreshProjectList();
    }
}

void MainWindow::editDescription()
{
    if (!waitForSelectedProject() || !m_editButton->isEnabled()) {
        return;
    }
    const std::shared_ptr<ProjectRecord> project = CurrentProject::get();
    int result = QDialog::Rejected;
    {
        EditProjectDialog dialog(this);
        dialog.setProject(project);
        result = dialog.exec();
    }
    // "Изменить" writes what was typed. Leaving otherwise rewrites the file
    // only where it still holds exactly what the record would write, so a
    // damaged file or another instance's newer save is never overwritten.
    const bool typed = result == QDialog::Accepted;
    UserMessages::report(
        BackgroundWork::run(this, QStringLiteral("Сохранение данных проекта…"), [project, typed] {
            return typed ? project->save() : project->saveIfUnchanged();
        }));
    loadSelectedProject();
}

void MainWindow::browseForProjectsFolder()
{
    // It opens where the projects are now, not in the working folder.
    const QString path = Platform::folderBrowser().browseForFolder(
        this, QStringLiteral("Выберите папку с проектами"), AppState::projectsFolder());
    if (path.isEmpty()) {
        return;
    }
    AppState::setProjectsFolder(path);
    saveProjectsFolderSetting();
    refreshProjectList();
}

void MainWindow::acceptTypedFolder()
{
    // A relative path names a folder under the program folder; the box shows
    // it in full from here on, in the question and in what is stored.
    const QString resolved = AppState::resolvedFromProgramFolder(m_folderBox->text());
    if (resolved != m_folderBox->text()) {
        m_folderBox->setText(resolved);
    }
    const QString typed = m_folderBox->text();
    // A text that cannot be listed at all counts as a missing folder.
    if (!BackgroundWork::run(this, QStringLiteral("Поиск папки проектов…"),
                             [typed] { return Platform::fileSystem().pathExists(typed); })) {
        const QString question = QStringLiteral("Папка ") + m_folderBox->text() +
                                 QStringLiteral(" не существует !") + QStringLiteral("\r") +
                                 QStringLiteral("Создать новую ?");
        const QString helpFile = ProgramFiles::folderHelpFile();
        if (!Platform::messages().askYesNoWithHelp(QStringLiteral("Создание новой папки проектов"), question,
                                                   helpFile, 1)) {
            // Not asked again about this text when the focus moves on, or
            // the question would keep the user from ever leaving the box.
            m_declinedFolder = m_folderBox->text();
            m_folderBox->setFocus();
            return;
        }
        if (!BackgroundWork::run(this, QStringLiteral("Создание папки проектов…"),
                                 [typed] { return Platform::fileSystem().makeDirectory(typed); })) {
            UserMessages::showMessage(
                QStringLiteral("Не могу создать папку ") + m_folderBox->text() + QStringLiteral("\r\n") +
                QStringLiteral("Нет доступа или папка содержит недопустимые, ") + QStringLiteral("\r\n") +
                QStringLiteral("с точки зрения операционной системы, символы."));
            m_folderBox->setFocus();
            return;
        }
    }
    AppState::setProjectsFolder(m_folderBox->text());
    saveProjectsFolderSetting();
    refreshProjectList();
}

void MainWindow::acceptFolderOnFocusLoss()
{
    // A text already declined is left as it is until it is edited; Enter
    // still asks.
    if (!m_declinedFolder.isNull() && m_folderBox->text() == m_declinedFolder) {
        return;
    }
    acceptTypedFolder();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_folderBox) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                acceptTypedFolder();
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Only a move to another control of this window accepts the text;
            // a box or dialog taking the activation must not, or the question
            // would ask itself again and again.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                acceptFolderOnFocusLoss();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::showAbout()
{
    AboutDialog dialog;
    dialog.exec();
}

void MainWindow::showHelpContents()
{
    UserMessages::showHelp(15);
}

void MainWindow::exitProgram()
{
    // Whatever a wait is waiting for (a share that does not answer), the
    // program ends now; no operation leaves anything torn.
    if (BackgroundWork::isWaiting()) {
        BackgroundWork::endProgramNow();
    }
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (BackgroundWork::isWaiting()) {
        BackgroundWork::endProgramNow();
    }
    event->accept();
    Q_EMIT closed();
}
