#include <mainwindow/ListForm.h>

#include <core/AppState.h>
#include <core/CurrentProject.h>
#include <core/OneLineFile.h>
#include <core/PlanProject.h>
#include <core/ProgramFiles.h>
#include <core/ProjectStore.h>
#include <core/ProjectsFolderSetting.h>
#include <core/SharedRoutines.h>
#include <designkit/DescriptionBox.h>
#include <designkit/DesignControls.h>
#include <designkit/DesignFonts.h>
#include <designkit/EnterPressesFocusedButton.h>
#include <designkit/ProjectListView.h>
#include <designkit/SingleSelectionView.h>
#include <designkit/TitledFrame.h>
#include <designkit/Twips.h>
#include <dialogs/CreateProjectForm.h>
#include <dialogs/EditProjectDescription.h>
#include <dialogs/frmAbout.h>
#include <platform/DocumentOpener.h>
#include <platform/FileSystem.h>
#include <platform/FolderBrowser.h>
#include <platform/MessageService.h>
#include <platform/Platform.h>
#include <platform/WindowFinder.h>
#include <platformgui/BusyCursor.h>
#include <platformgui/HelpKey.h>

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>

namespace {

QToolButton* makePictureButton(QWidget* parent, const char* name, const QString& caption, const QString& icon,
                               const QRect& geometry, const QFont& font)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(32, 32));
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

// Only a text that differs is set: an unchanged box is not repainted.
void showText(QLineEdit* box, const QString& text)
{
    if (box->text() != text) {
        box->setText(text);
    }
}

} // namespace

ListForm::ListForm(QWidget* parent) : ListForm(std::future<ProjectStore::Listing>(), parent) {}

ListForm::ListForm(std::future<ProjectStore::Listing> startupListing, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_startupListing(std::move(startupListing))
{
    setObjectName(QStringLiteral("ListForm"));
    buildWindow();
    EnterPressesFocusedButton::install(this);
    Form_Load();
}

ListForm::~ListForm() = default;

void ListForm::buildWindow()
{
    using Twips::rect;
    setWindowTitle(AppState::applicationTitle());
    setWindowIcon(DesignControls::windowIcon());
    setFixedSize(Twips::px(10956), Twips::px(6240));

    const QFont smallFont = DesignFonts::msSansSerif(7.8, true);
    const QFont largeFont = DesignFonts::msSansSerif(9.6, true);

    m_curProjectFrame = new TitledFrame(QStringLiteral("Текущий проект"), this);
    DesignControls::frame(m_curProjectFrame, "CurProjectFrame", rect(120, 120, 4815, 4455),
                          DesignFonts::arial(12, true, true));
    m_authorName = makeReadOnlyField(m_curProjectFrame, "AuthorName",
                                     QStringLiteral("Имя разработчика проекта"), rect(2040, 360, 2655, 375));
    m_authorName->setFont(smallFont);
    DesignControls::fieldLabel(m_curProjectFrame, "Label1", QStringLiteral("Имя разработчика проекта"),
                               rect(120, 360, 1815, 495), m_authorName)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_projectInitional =
        makeReadOnlyField(m_curProjectFrame, "ProjectInitional",
                          QStringLiteral("Имя инициатора/заказчика проекта"), rect(2040, 960, 2655, 375));
    m_projectInitional->setFont(smallFont);
    DesignControls::fieldLabel(m_curProjectFrame, "Label2", QStringLiteral("Имя инициатора проекта"),
                               rect(120, 900, 1695, 495), m_projectInitional)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    QGroupBox* frame4 = DesignControls::frame(m_curProjectFrame, "Frame4", QStringLiteral("Описание проекта"),
                                              rect(120, 1440, 4575, 2895), smallFont);
    // Named itself: screen readers would otherwise take the project's name
    // from the frame around it.
    frame4->setAccessibleName(QStringLiteral("Описание проекта"));
    m_description = new DescriptionBox(frame4);
    m_description->setToolTip(QStringLiteral("Краткое описание проекта"));
    m_description->setAccessibleName(QStringLiteral("Описание проекта"));
    m_description->setReadOnly(true);
    m_description->setFont(smallFont);
    m_description->setGeometry(rect(120, 240, 4335, 1935));
    // The light grey of inactive window captions' text.
    DesignControls::setFixedColours(m_description, DesignControls::fixedBoxGrey(),
                                    DesignControls::fixedText());

    m_editDescription = DesignControls::button(frame4, "EditDescription", QStringLiteral("Изменить описание"),
                                               QString(), rect(360, 2340, 3855, 435), smallFont);
    DesignControls::setCaptionColour(m_curProjectFrame, QColor(192, 64, 0));

    auto* frame2 = DesignControls::frame(this, "Frame2", QStringLiteral("Папка проектов"),
                                         rect(5040, 120, 5775, 975), smallFont);
    m_curFolder = new QLineEdit(frame2);
    m_curFolder->setObjectName(QStringLiteral("CurFolder"));
    m_curFolder->setToolTip(QStringLiteral("Папка, содержащая проекты"));
    m_curFolder->setAccessibleName(QStringLiteral("Папка проектов"));
    m_curFolder->setFont(smallFont);
    m_curFolder->setGeometry(rect(180, 360, 4695, 375));
    m_curFolder->installEventFilter(this);
    m_changeFolder =
        makePictureButton(frame2, "ChangeFolder", QString(), QStringLiteral(":/images/browse.png"),
                          rect(5040, 240, 615, 615), smallFont);
    m_changeFolder->setAccessibleName(QStringLiteral("Выбрать папку проектов"));

    auto* frame1 = DesignControls::frame(this, "Frame1", QStringLiteral("Доступные проекты"),
                                         rect(5040, 1200, 3975, 3375), smallFont);
    m_projectList = new SingleSelectionView<ProjectListView>(frame1);
    m_projectList->setObjectName(QStringLiteral("ProjectList"));
    m_projectList->setToolTip(QStringLiteral("Список имен созданных проектов/бизнес планов"));
    m_projectList->setAccessibleName(QStringLiteral("Доступные проекты"));
    m_projectList->setFont(DesignFonts::msSansSerif(9.6, false));
    m_projectList->setGeometry(rect(120, 240, 3735, 3000));

    auto* mainFrame = DesignControls::frame(this, "MainFrame", QStringLiteral("Проект"),
                                            rect(9120, 1200, 1692, 3375), smallFont);
    m_newCommand =
        makePictureButton(mainFrame, "NewCommand", QStringLiteral("Новый"),
                          QStringLiteral(":/images/new.png"), rect(240, 300, 1212, 855), largeFont);
    m_newCommand->setToolTip(QStringLiteral("Создать новый проект"));
    m_openCommand =
        makePictureButton(mainFrame, "OpenCommand", QStringLiteral("Открыть"),
                          QStringLiteral(":/images/open.png"), rect(240, 1320, 1212, 855), largeFont);
    m_openCommand->setToolTip(QStringLiteral("Открыть выбранный в списке проект"));
    m_delCommand =
        makePictureButton(mainFrame, "DelCommand", QStringLiteral("Удалить"),
                          QStringLiteral(":/images/delete.png"), rect(240, 2340, 1212, 855), largeFont);
    m_delCommand->setToolTip(QStringLiteral("Удалить ранее созданный проект"));

    DesignControls::line(this, "Line1", QColor(0, 128, 128),
                         QRect(Twips::px(1800), Twips::px(4680) - 2, Twips::px(10800 - 1800), 5));

    DesignControls::setLettering(DesignControls::picture(this, "Image2", QStringLiteral(":/images/logo.png"),
                                                         rect(120, 4656, 1524, 1500), true),
                                 AppState::applicationTitle());
    m_about =
        makePictureButton(this, "About", QStringLiteral("О программе"), QStringLiteral(":/images/about.png"),
                          rect(1776, 4944, 1500, 1212), DesignFonts::arial(9.6, true));
    DesignControls::setLettering(DesignControls::picture(this, "Image1",
                                                         QStringLiteral(":/images/banner.png"),
                                                         rect(3600, 4992, 4116, 636), false),
                                 AppState::applicationTitle());
    DesignControls::picture(this, "Image3", QStringLiteral(":/images/gradient.png"),
                            rect(3555, 5610, 4200, 135), false);
    auto* picture1 = DesignControls::picture(this, "Picture1", QStringLiteral(":/images/copyright.png"),
                                             rect(4320, 5904, 2520, 204), false);
    DesignControls::setLettering(picture1, QStringLiteral("© 2026 Ardenta"));
    picture1->setScaledContents(false);
    picture1->resize(picture1->pixmap().deviceIndependentSize().toSize());
    m_helpCommand =
        makePictureButton(this, "HelpCommand", QStringLiteral("Справка"), QStringLiteral(":/images/help.png"),
                          rect(8016, 4944, 1356, 1212), largeFont);
    m_exitCommand =
        makePictureButton(this, "ExitCommand", QStringLiteral("Выход"), QStringLiteral(":/images/exit.png"),
                          rect(9456, 4944, 1356, 1212), largeFont);

    // The list first, so the arrow keys move through the projects at once.
    setTabOrder(m_projectList, m_openCommand);
    setTabOrder(m_openCommand, m_newCommand);
    setTabOrder(m_newCommand, m_delCommand);
    setTabOrder(m_delCommand, m_curFolder);
    setTabOrder(m_curFolder, m_changeFolder);
    setTabOrder(m_changeFolder, m_description);
    setTabOrder(m_description, m_editDescription);
    setTabOrder(m_editDescription, m_about);
    setTabOrder(m_about, m_helpCommand);
    setTabOrder(m_helpCommand, m_exitCommand);
    m_projectList->setFocus();

    connect(m_projectList, &ProjectListView::currentRowChanged, this, [this] { ProjectList_Click(); });
    connect(m_projectList, &ProjectListView::entryDoubleClicked, this, [this] { ProjectList_DblClick(); });
    connect(m_openCommand, &QToolButton::clicked, this, [this] { OpenCommand_Click(); });
    connect(m_newCommand, &QToolButton::clicked, this, [this] { NewCommand_Click(); });
    connect(m_delCommand, &QToolButton::clicked, this, [this] { DelCommand_Click(); });
    connect(m_editDescription, &QPushButton::clicked, this, [this] { EditDescription_Click(); });
    connect(m_changeFolder, &QToolButton::clicked, this, [this] { ChangeFolder_Click(); });
    connect(m_about, &QToolButton::clicked, this, [this] { About_Click(); });
    connect(m_helpCommand, &QToolButton::clicked, this, [this] { HelpCommand_Click(); });
    connect(m_exitCommand, &QToolButton::clicked, this, [this] { ExitCommand_Click(); });
    HelpKey::install(this, [this] { HelpCommand_Click(); });

    DesignControls::centreOnScreen(this);
}

void ListForm::Form_Load()
{
    LoadProjectsFolder();
    if (m_startupListing.valid() &&
        m_startupListing.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        // Rather than a blank screen until the listing ends: the window
        // first, its list empty, then the list with the busy pointer shown.
        m_curFolder->setText(AppState::ProjectsFolder());
        m_openCommand->setEnabled(false);
        m_delCommand->setEnabled(false);
        updateEditEnabled();
        m_listingDeferred = true;
        return;
    }
    RefreshProjectList();
}

void ListForm::paintEvent(QPaintEvent* event)
{
    if (m_listingDeferred) {
        m_listingDeferred = false;
        // Queued, so the painted window reaches the screen before the wait.
        QMetaObject::invokeMethod(
            this, [this] { finishStartupListing(); }, Qt::QueuedConnection);
    }
    QWidget::paintEvent(event);
}

void ListForm::finishStartupListing()
{
    // A refresh of its own may have come first and used or dropped the listing.
    if (m_startupListing.valid()) {
        RefreshProjectList();
    }
}

QStringList ListForm::takeStartupListing(const QString& folder)
{
    if (!m_startupListing.valid()) {
        return {};
    }
    std::future<ProjectStore::Listing> pending = std::move(m_startupListing);
    if (pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        BusyCursor::setForWait();
        pending.wait();
        BusyCursor::restore();
    }
    ProjectStore::Listing listing = pending.get();
    if (!ProjectStore::isCurrent(listing, folder)) {
        return {};
    }
    AppState::setListedProjectsFolder(listing.identity);
    return std::move(listing.names);
}

void ListForm::LoadProjectsFolder()
{
    const QString path = ProgramFiles::projectsFolderSetting();
    QString folder;
    switch (ProjectsFolderSetting::read(path, ProgramFiles::defaultProjectsFolder(), &folder)) {
    case ProjectsFolderSetting::Status::Ok:
        AppState::setProjectsFolder(folder);
        break;
    case ProjectsFolderSetting::Status::OpenFailed:
        SharedRoutines::ShowMessage(QStringLiteral("Ошибка открытия файла: ") + path);
        break;
    case ProjectsFolderSetting::Status::Unreadable:
        SharedRoutines::ShowMessage(QStringLiteral("Ошибка чтения файла: ") + path);
        break;
    }
    if (AppState::ProjectsFolder() == ProgramFiles::defaultProjectsFolder()) {
        AppState::makeUserFolder(AppState::ProjectsFolder());
    }
}

void ListForm::SaveProjectsFolder()
{
    const QString path = ProgramFiles::projectsFolderSetting();
    AppState::makeUserFolder(ProgramFiles::settingsFolder());
    switch (OneLineFile::write(path, AppState::ProjectsFolder())) {
    case OneLineFile::WriteStatus::OpenFailed:
        SharedRoutines::ShowMessage(QStringLiteral("Ошибка открытия файла: ") + path);
        break;
    case OneLineFile::WriteStatus::WriteFailed:
        SharedRoutines::ShowMessage(QStringLiteral("Ошибка записи в файл: ") + path);
        break;
    case OneLineFile::WriteStatus::Ok:
        break;
    }
}

void ListForm::RefreshProjectList()
{
    const QString folder = AppState::ProjectsFolder();
    m_curFolder->setText(folder);

    QStringList names = takeStartupListing(folder);
    const bool startupFill = !names.isEmpty();
    if (!startupFill) {
        ProjectStore::Listing listing = ProjectStore::list(folder);
        AppState::setListedProjectsFolder(listing.identity);
        names = std::move(listing.names);
    }
    // The start-up's list is laid out in batches: nothing is remembered then,
    // the first entry is selected, and the window paints once the rows in
    // sight are laid out, the rest following at once, between events. Every
    // later list is laid out whole before it paints, so a remembered project
    // deep in it is scrolled into view straight away.
    m_projectList->setLayoutMode(startupFill ? QListView::Batched : QListView::SinglePass);
    // Replacing the names reports no change of row: emptying the list is no selection.
    m_projectList->setNames(std::move(names));
    if (m_projectList->count() == 0) {
        m_openCommand->setEnabled(false);
        m_delCommand->setEnabled(false);
        updateEditEnabled();
        return;
    }

    const QString remembered = CurrentProject::get()->Name();
    {
        // The selection may move twice, to the first entry and then to the
        // remembered project, each move loading its project as it always
        // has; the data shown are those of where it ends, shown once.
        const QScopedValueRollback<bool> hold(m_holdingDisplay, true);
        m_displayPending = false;
        m_projectList->setCurrentRow(0);
        m_openCommand->setEnabled(true);
        if (!remembered.isEmpty()) {
            const QStringList& entries = m_projectList->names();
            for (int row = 0; row < entries.size(); ++row) {
                if (entries.at(row).compare(remembered, Qt::CaseInsensitive) == 0) {
                    // Selecting the row that is already current runs no second load.
                    m_projectList->setCurrentRow(row);
                    break;
                }
            }
        }
    }
    if (m_displayPending) {
        showSelectedProject();
    }
}

QString ListForm::selectedEntry() const
{
    return m_projectList->currentName();
}

void ListForm::updateEditEnabled()
{
    // Only while the selected entry's own data are loaded: after a failed
    // load the record still holds the project before, and editing it would
    // save that project's data over the selected one.
    const std::shared_ptr<PlanProject> project = CurrentProject::get();
    m_editDescription->setEnabled(m_projectList->currentRow() >= 0 && project->canSave() &&
                                  project->folder() ==
                                      FileSystem::join(AppState::ProjectsFolder(), selectedEntry()));
}

void ListForm::ProjectList_Click()
{
    if (m_projectList->currentRow() < 0) {
        m_openCommand->setEnabled(false);
        m_delCommand->setEnabled(false);
        m_authorName->clear();
        m_projectInitional->clear();
        m_description->clear();
        m_curProjectFrame->setCaption(QString());
        updateEditEnabled();
        return;
    }
    m_openCommand->setEnabled(true);
    const QString entry = selectedEntry();
    const std::shared_ptr<PlanProject> project = CurrentProject::get();
    project->LoadProject(FileSystem::join(AppState::ProjectsFolder(), entry), false);
    // Only the program's own projects may be deleted: one question must not
    // empty any folder that happens to lie in the projects folder.
    m_delCommand->setEnabled(project->lastLoadFoundProject());
    if (m_holdingDisplay) {
        m_displayPending = true;
        return;
    }
    showSelectedProject();
}

void ListForm::showSelectedProject()
{
    const std::shared_ptr<PlanProject> project = CurrentProject::get();
    showText(m_authorName, project->Creator());
    showText(m_projectInitional, project->Initiator());
    m_description->setDescription(project->Description());
    m_curProjectFrame->setCaption(selectedEntry());
    updateEditEnabled();
}

void ListForm::ProjectList_DblClick()
{
    if (m_projectList->currentRow() >= 0) {
        OpenCommand_Click();
    }
}

bool ListForm::IsExcelRunning()
{
    return Platform::windowFinder().spreadsheetWindowExists();
}

void ListForm::OpenCommand_Click()
{
    const std::shared_ptr<PlanProject> project = CurrentProject::get();
    const QString folder = FileSystem::join(AppState::ProjectsFolder(), selectedEntry());
    if (project->IsProjectLocked(folder)) {
        SharedRoutines::ShowMessage(
            QStringLiteral("Проект не может быть загружен, т.к. открыт другим пользователем !"));
        return;
    }
    project->LockProject(FileSystem::join(AppState::ProjectsFolder(), selectedEntry()));
    if (IsExcelRunning()) {
        SharedRoutines::ShowMessage(
            QStringLiteral("Закройте программу Microsoft Excel и поторите попытку открытия проекта!"));
        return;
    }
    // The workbook of the selected entry itself: the record may still hold
    // another project when the entry's own load failed.
    const QString workbook = ProgramFiles::workbook(folder);
    const int result = Platform::documentOpener().openDocument(workbook);
    if (result == DocumentOpener::FileNotFound) {
        SharedRoutines::ShowMessage(QStringLiteral("Файл ") + workbook + QStringLiteral(" не найден !"));
    } else if (result == DocumentOpener::NoAssociation) {
        SharedRoutines::ShowMessage(QStringLiteral("Файлу ") + workbook + QStringLiteral("\r") +
                                    QStringLiteral(" не сопоставлено никакое приложение !"));
    } else if (result <= 32) {
        SharedRoutines::ShowMessage(QStringLiteral("Не удается открыть файл ") + workbook);
    }
}

void ListForm::NewCommand_Click()
{
    {
        CreateProjectForm dialog(this);
        dialog.exec();
    }
    RefreshProjectList();
}

void ListForm::DelCommand_Click()
{
    if (m_projectList->currentRow() >= 0) {
        RemoveProject(selectedEntry());
    }
}

void ListForm::RemoveProject(const QString& Name)
{
    const QString path = FileSystem::join(AppState::ProjectsFolder(), Name);
    if (CurrentProject::get()->IsProjectLocked(path)) {
        SharedRoutines::ShowMessage(
            QStringLiteral("Проект не может быть удален, т.к. открыт другим пользователем !"));
        return;
    }
    if (!Platform::messages().askYesNo(AppState::applicationTitle(),
                                       QStringLiteral("Вы уверены, что хотите удалить проект ") + Name +
                                           QStringLiteral("?"))) {
        return;
    }
    const Outcome outcome =
        ProjectStore::removeProject(AppState::ProjectsFolder(), Name, AppState::listedProjectsFolder());
    if (!outcome.message.isEmpty()) {
        SharedRoutines::ShowMessage(outcome.message);
    }
    // A projects folder that is no longer the one listed is listed anew.
    if (outcome.succeeded() || outcome.status == Outcome::Status::ProjectsFolderReplaced) {
        RefreshProjectList();
    }
}

void ListForm::EditDescription_Click()
{
    const std::shared_ptr<PlanProject> project = CurrentProject::get();
    if (!m_editDescription->isEnabled()) {
        return;
    }
    int result = QDialog::Rejected;
    {
        EditProjectDescription dialog(this);
        dialog.SetCurrentproject(project);
        result = dialog.exec();
    }
    // "Изменить" writes what was typed. Leaving otherwise rewrites the file
    // only where it still holds exactly what the record would write, so a
    // damaged file or another instance's newer save is never overwritten.
    if (result == QDialog::Accepted) {
        project->SaveProject();
    } else {
        project->SaveProjectIfUnchanged();
    }
    ProjectList_Click();
}

void ListForm::ChangeFolder_Click()
{
    // It opens where the projects are now, not in the working folder.
    const QString path = Platform::folderBrowser().browseForFolder(
        this, QStringLiteral("Выберите папку с проектами"), AppState::ProjectsFolder());
    if (path.isEmpty()) {
        return;
    }
    AppState::setProjectsFolder(path);
    SaveProjectsFolder();
    RefreshProjectList();
}

void ListForm::CurFolder_KeyPress(int KeyAscii)
{
    if (KeyAscii != 13) {
        return;
    }
    // A relative path names a folder under the program folder; the box shows
    // it in full from here on, in the question and in what is stored.
    const QString resolved = AppState::resolvedFromProgramFolder(m_curFolder->text());
    if (resolved != m_curFolder->text()) {
        m_curFolder->setText(resolved);
    }
    FileSystem& fs = Platform::fileSystem();
    // A text that cannot be listed at all counts as a missing folder.
    if (!fs.pathExists(m_curFolder->text())) {
        const QString question = QStringLiteral("Папка ") + m_curFolder->text() +
                                 QStringLiteral(" не существует !") + QStringLiteral("\r") +
                                 QStringLiteral("Создать новую ?");
        const QString helpFile = ProgramFiles::folderHelpFile();
        if (!Platform::messages().askYesNoWithHelp(QStringLiteral("Создание новой папки проектов"), question,
                                                   helpFile, 1)) {
            m_curFolder->setFocus();
            return;
        }
        if (!fs.makeDirectory(m_curFolder->text())) {
            SharedRoutines::ShowMessage(
                QStringLiteral("Не могу создать папку ") + m_curFolder->text() + QStringLiteral("\r\n") +
                QStringLiteral("Нет доступа или папка содержит недопустимые, ") + QStringLiteral("\r\n") +
                QStringLiteral("с точки зрения операционной системы, символы."));
            m_curFolder->setFocus();
            return;
        }
    }
    AppState::setProjectsFolder(m_curFolder->text());
    SaveProjectsFolder();
    RefreshProjectList();
}

void ListForm::CurFolder_LostFocus()
{
    CurFolder_KeyPress(13);
}

bool ListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_curFolder) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                CurFolder_KeyPress(13);
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Only a move to another control of this window accepts the text;
            // a box or dialog taking the activation must not, or the question
            // would ask itself again and again.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                CurFolder_LostFocus();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ListForm::About_Click()
{
    frmAbout dialog;
    dialog.exec();
}

void ListForm::HelpCommand_Click()
{
    SharedRoutines::ShowHelp(15);
}

void ListForm::ExitCommand_Click()
{
    close();
}

void ListForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    Q_EMIT closed();
}
