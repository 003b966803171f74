#include <dialogs/CreateProjectForm.h>

#include <core/AppState.h>
#include <core/CurrentProject.h>
#include <core/DescriptionFile.h>
#include <core/OneLineFile.h>
#include <core/PlanProject.h>
#include <core/ProgramFiles.h>
#include <core/SharedRoutines.h>
#include <designkit/DescriptionBox.h>
#include <designkit/DesignControls.h>
#include <designkit/DesignFonts.h>
#include <designkit/EnterPressesFocusedButton.h>
#include <designkit/SelectionKeepingLineEdit.h>
#include <designkit/Twips.h>
#include <dialogs/CopyProjectForm.h>
#include <dialogs/ProjectFields.h>
#include <platform/FileSystem.h>
#include <platform/Platform.h>
#include <platformgui/HelpKey.h>

#include <QKeyEvent>
#include <QPushButton>

CreateProjectForm::CreateProjectForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CreateProjectForm"));
    buildWindow();
    EnterPressesFocusedButton::install(this);
    Form_Load();
}

void CreateProjectForm::buildWindow()
{
    using Twips::rect;
    setWindowTitle(QStringLiteral("Создание нового проекта"));
    setWindowIcon(DesignControls::windowIcon());
    setFixedSize(Twips::px(6720), Twips::px(5616));

    const QFont buttonFont = DesignFonts::msSansSerif(9.6, true);
    const ProjectFields::Controls fields = ProjectFields::build(
        this, QStringLiteral("Краткое описание проекта"), QStringLiteral(":/images/create.png"));
    m_projectName = fields.name;
    m_creator = fields.creator;
    m_initiator = fields.initiator;
    m_description = fields.description;

    m_createCommand =
        DesignControls::button(this, "CreateCommand", QStringLiteral("Ok"),
                               QStringLiteral("Создать новый план"), rect(360, 4680, 2775, 375), buttonFont);
    m_copyCommand = DesignControls::button(this, "CopyCommand", QStringLiteral("Копировать проект"),
                                           QStringLiteral("Копировать данные существующего бизнес плана"),
                                           rect(3600, 4680, 2775, 375), buttonFont);
    m_cancCommand = DesignControls::button(this, "CancCommand", QStringLiteral("Отмена"),
                                           QStringLiteral("Отменить создание нового плана"),
                                           rect(360, 5160, 2775, 375), buttonFont);
    m_help = DesignControls::button(this, "Help", QStringLiteral("Справка"),
                                    QStringLiteral("Получение справочной информации"),
                                    rect(3600, 5160, 2775, 375), buttonFont);

    setTabOrder(m_projectName, m_creator);
    setTabOrder(m_creator, m_initiator);
    setTabOrder(m_initiator, m_description);
    setTabOrder(m_description, m_createCommand);
    setTabOrder(m_createCommand, m_copyCommand);
    setTabOrder(m_copyCommand, m_cancCommand);
    setTabOrder(m_cancCommand, m_help);
    m_projectName->setFocus();

    connect(m_createCommand, &QPushButton::clicked, this, [this] { CreateCommand_Click(); });
    connect(m_copyCommand, &QPushButton::clicked, this, [this] { CopyCommand_Click(); });
    connect(m_cancCommand, &QPushButton::clicked, this, [this] { CancCommand_Click(); });
    connect(m_help, &QPushButton::clicked, this, [this] { Help_Click(); });
    HelpKey::install(this, [this] { Help_Click(); });
}

void CreateProjectForm::Form_Load()
{
    // A missing file, a folder of that name, one that cannot be read or an
    // empty one all leave the box empty, without a message.
    QString line;
    if (OneLineFile::read(ProgramFiles::lastCreatorSetting(), &line) == OneLineFile::ReadStatus::Ok) {
        m_creator->setText(line);
    }
}

bool CreateProjectForm::nameAndFieldsAccepted()
{
    // Tested as typed: a name of blanks passes both tests and fails later,
    // at the folder's creation.
    if (m_projectName->text().isEmpty()) {
        SharedRoutines::ShowMessage(QStringLiteral("Не введено наименование проекта !"));
        return false;
    }
    if (SharedRoutines::ProjectExists(m_projectName->text())) {
        SharedRoutines::ShowMessage(QStringLiteral("Проект уже существует !"));
        return false;
    }
    // Checked before anything exists on disk: a description file that cannot
    // be written would leave a project folder without its data.
    const QString problem = DescriptionFile::unstorableField(SharedRoutines::trimBlanks(m_creator->text()),
                                                             SharedRoutines::trimBlanks(m_initiator->text()),
                                                             m_description->description());
    if (!problem.isEmpty()) {
        SharedRoutines::ShowMessage(problem);
        return false;
    }
    return true;
}

void CreateProjectForm::fillRecord(PlanProject& project) const
{
    project.setName(SharedRoutines::trimBlanks(m_projectName->text()));
    project.setCreator(SharedRoutines::trimBlanks(m_creator->text()));
    project.setInitiator(SharedRoutines::trimBlanks(m_initiator->text()));
    project.setDescription(m_description->description());
    project.setFolder(FileSystem::join(AppState::ProjectsFolder(), project.Name()));
}

bool CreateProjectForm::createFolder(PlanProject& project, const QString& source)
{
    const QString path = FileSystem::join(AppState::ProjectsFolder(), project.Name());
    // A name with a separator would make a folder somewhere else, or several
    // levels deep, rather than one project inside the projects folder; one
    // that starts with "." a hidden folder the list never shows.
    const QString& name = project.Name();
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.startsWith(QLatin1Char('.'))) {
        SharedRoutines::ShowMessage(PlanProject::folderCreationMessage(path));
        return false;
    }
    return project.CreateProjectFolder(path, source);
}

void CreateProjectForm::CreateCommand_Click()
{
    if (!nameAndFieldsAccepted()) {
        return;
    }
    CurrentProject::replace(std::make_shared<PlanProject>());
    const std::shared_ptr<PlanProject> project = CurrentProject::get();
    fillRecord(*project);
    if (!createFolder(*project, QString())) {
        project->setName(QString());
        return;
    }
    // The description file was written with the project's other files.
    SaveLastCreator();
    done(QDialog::Accepted);
}

void CreateProjectForm::CopyCommand_Click()
{
    if (!nameAndFieldsAccepted()) {
        return;
    }
    QString source;
    {
        CopyProjectForm chooser(this);
        chooser.exec();
        source = chooser.ProjectToCopy();
    }
    if (source.isEmpty()) {
        return;
    }
    const std::shared_ptr<PlanProject> project = CurrentProject::get();
    // Only the load's success counts, as proof that the source is a project;
    // the typed data replace everything it read.
    if (!project->LoadProject(source, false)) {
        return;
    }
    fillRecord(*project);
    if (!createFolder(*project, source)) {
        project->setName(QString());
        return;
    }
    done(QDialog::Accepted);
}

void CreateProjectForm::CancCommand_Click()
{
    done(QDialog::Rejected);
}

void CreateProjectForm::reject()
{
    // A close by the window system (Alt+F4, the window manager) is an "Отмена".
    CancCommand_Click();
}

void CreateProjectForm::Help_Click()
{
    SharedRoutines::ShowHelp(17);
}

void CreateProjectForm::SaveLastCreator()
{
    const QString path = ProgramFiles::lastCreatorSetting();
    AppState::makeUserFolder(ProgramFiles::settingsFolder());
    // The old file is replaced whole by the write, never deleted first: a
    // failure on the way keeps the name typed before. The text as typed,
    // blanks and all; a failing write goes unreported.
    if (OneLineFile::write(path, m_creator->text()) == OneLineFile::WriteStatus::OpenFailed) {
        SharedRoutines::ShowMessage(QStringLiteral("Не удается открыть файл ") + path);
    }
}

void CreateProjectForm::keyPressEvent(QKeyEvent* event)
{
    // Neither a default nor a cancel button: Escape, and Enter anywhere but
    // on a focused button, press nothing.
    if (event->matches(QKeySequence::Cancel) || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
