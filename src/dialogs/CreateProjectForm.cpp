#include "CreateProjectForm.h"

#include "DescriptionBox.h"
#include "SelectionKeepingLineEdit.h"
#include "AppState.h"
#include "CopyProjectForm.h"
#include "CurrentProject.h"
#include "DescriptionFile.h"
#include "DesignFonts.h"
#include "FileSystem.h"
#include "OneLineFile.h"
#include "PlanProject.h"
#include "Platform.h"
#include "SharedRoutines.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

#include <limits>

namespace {

// Only blanks (code 32) go; tabs and other white space stay.
QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' ')) {
        ++first;
    }
    while (last > first && text.at(last - 1) == QLatin1Char(' ')) {
        --last;
    }
    return text.mid(first, last - first);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(DesignFonts::msSansSerif(7.8, true));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setGeometry(geometry);
    return label;
}

QLineEdit* makeBox(QLineEdit* box, const char* name, const QString& toolTip, const QRect& geometry)
{
    box->setObjectName(QLatin1String(name));
    box->setToolTip(toolTip);
    box->setFont(DesignFonts::msSansSerif(7.8, false));
    box->setGeometry(geometry);
    // Qt would cut a pasted text at 32767 characters without a word; the
    // storage check names a field that is too long instead.
    box->setMaxLength(std::numeric_limits<int>::max());
    return box;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& toolTip,
                        const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(toolTip);
    button->setFont(DesignFonts::msSansSerif(9.6, true));
    button->setGeometry(geometry);
    // No default button: Enter in a box must not create a project.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

CreateProjectForm::CreateProjectForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CreateProjectForm"));
    buildWindow();
    Form_Load();
}

QString CreateProjectForm::lastCreatorPath()
{
    return FileSystem::join(AppState::programFolder(), QStringLiteral("LastCreator"));
}

void CreateProjectForm::buildWindow()
{
    using Twips::rect;
    setWindowTitle(QStringLiteral("Создание нового проекта"));
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.png")));
    setFixedSize(Twips::px(6720), Twips::px(5616));

    auto* namePlanLabel =
        makeLabel(this, "NamePlanLabel", QStringLiteral("Название проекта"), rect(120, 240, 3015, 375));
    m_projectName =
        makeBox(new SelectionKeepingLineEdit(this), "ProjectName", QStringLiteral("Имя нового бизнес плана"), rect(3360, 120, 3255, 375));
    namePlanLabel->setBuddy(m_projectName);

    auto* label2 =
        makeLabel(this, "Label2", QStringLiteral("Имя разработчика проекта"), rect(120, 720, 3015, 375));
    m_creator = makeBox(new QLineEdit(this), "Creator", QStringLiteral("Введите имя разработчика проекта"),
                        rect(3360, 600, 3255, 375));
    label2->setBuddy(m_creator);

    auto* label1 =
        makeLabel(this, "Label1", QStringLiteral("Имя инициатора проекта"), rect(120, 1200, 3015, 375));
    m_initiator =
        makeBox(new SelectionKeepingLineEdit(this), "Initiator", QStringLiteral("Имя заказчика проекта"), rect(3360, 1080, 3255, 375));
    label1->setBuddy(m_initiator);

    auto* frame1 = new QGroupBox(QStringLiteral("ОПИСАНИЕ ПРОЕКТА"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setFont(DesignFonts::msSansSerif(9.6, true));
    frame1->setGeometry(rect(120, 1680, 4215, 2895));
    // The box inside names its own text colour, so the caption's does not reach it.
    QPalette plain = palette();
    plain.setColor(QPalette::WindowText, plain.color(QPalette::WindowText));
    QPalette captionPalette = frame1->palette();
    captionPalette.setColor(QPalette::WindowText, QColor(128, 64, 64));
    frame1->setPalette(captionPalette);

    m_description = new DescriptionBox(frame1);
    m_description->setToolTip(QStringLiteral("Краткое описание проекта"));
    m_description->setAccessibleName(QStringLiteral("Описание проекта"));
    m_description->setPalette(plain);
    m_description->setFont(DesignFonts::msSansSerif(7.8, false));
    m_description->setGeometry(rect(120, 240, 3975, 2535));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    const QRect pictureBox = rect(4440, 1800, 2175, 2775);
    // Through QIcon, so a high-DPI screen gets the @2x picture.
    picture->setPixmap(QIcon(QStringLiteral(":/images/create.png")).pixmap(pictureBox.size()));
    picture->setScaledContents(true);
    picture->setFrameShape(QFrame::Box);
    picture->setLineWidth(1);
    picture->setGeometry(pictureBox);

    m_createCommand = makeButton(this, "CreateCommand", QStringLiteral("Ok"),
                                 QStringLiteral("Создать новый план"), rect(360, 4680, 2775, 375));
    m_copyCommand = makeButton(this, "CopyCommand", QStringLiteral("Копировать проект"),
                               QStringLiteral("Копировать данные существующего бизнес плана"),
                               rect(3600, 4680, 2775, 375));
    m_cancCommand = makeButton(this, "CancCommand", QStringLiteral("Отмена"),
                               QStringLiteral("Отменить создание нового плана"), rect(360, 5160, 2775, 375));
    m_help = makeButton(this, "Help", QStringLiteral("Справка"),
                        QStringLiteral("Получение справочной информации"), rect(3600, 5160, 2775, 375));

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
}

void CreateProjectForm::Form_Load()
{
    // A missing file, a folder of that name, one that cannot be read or an
    // empty one all leave the box empty, without a message.
    QString line;
    if (OneLineFile::read(lastCreatorPath(), &line) == OneLineFile::ReadStatus::Ok) {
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
    const QString problem = DescriptionFile::unstorableField(
        trimBlanks(m_creator->text()), trimBlanks(m_initiator->text()), m_description->description());
    if (!problem.isEmpty()) {
        SharedRoutines::ShowMessage(problem);
        return false;
    }
    return true;
}

void CreateProjectForm::fillRecord(PlanProject& project) const
{
    project.setName(trimBlanks(m_projectName->text()));
    project.setCreator(trimBlanks(m_creator->text()));
    project.setInitiator(trimBlanks(m_initiator->text()));
    project.setDescription(m_description->description());
    project.setFolder(FileSystem::join(AppState::ProjectsFolder(), project.Name()));
}

bool CreateProjectForm::createFolder(PlanProject& project, const QString& source)
{
    const QString path = FileSystem::join(AppState::ProjectsFolder(), project.Name());
    // A name with a separator would make a folder somewhere else, or several
    // levels deep, rather than one project inside the projects folder.
    if (project.Name().contains(QLatin1Char('/')) || project.Name().contains(QLatin1Char('\\'))) {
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
    project->SaveProject();
    SaveLastCreator();
    leave(QDialog::Accepted);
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
    project->SaveProject();
    leave(QDialog::Accepted);
}

void CreateProjectForm::CancCommand_Click()
{
    leave(QDialog::Rejected);
}

void CreateProjectForm::Help_Click()
{
    SharedRoutines::ShowHelp(17);
}

void CreateProjectForm::SaveLastCreator()
{
    FileSystem& fs = Platform::fileSystem();
    const QString path = lastCreatorPath();
    if (fs.isFile(path) && !fs.removeFile(path)) {
        SharedRoutines::ShowMessage(QStringLiteral("Не удается удалить файл ") + path);
        return;
    }
    // The text as typed, blanks and all; a failing write or close goes unreported.
    if (OneLineFile::write(path, m_creator->text()) == OneLineFile::WriteStatus::OpenFailed) {
        SharedRoutines::ShowMessage(QStringLiteral("Не удается открыть файл ") + path);
    }
}

void CreateProjectForm::leave(int result)
{
    m_leaving = true;
    done(result);
}

void CreateProjectForm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        m_leaving = false;
    }
    QDialog::showEvent(event);
}

void CreateProjectForm::keyPressEvent(QKeyEvent* event)
{
    // Neither a default nor a cancel button: Enter and Escape press nothing.
    if (event->matches(QKeySequence::Cancel) || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CreateProjectForm::closeEvent(QCloseEvent* event)
{
    // A close by the window system (Alt+F4, the window manager) is an "Отмена".
    if (!m_leaving) {
        CancCommand_Click();
    }
    event->accept();
}
