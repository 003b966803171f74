#include <dialogs/CreateProjectDialog.h>

#include <core/AppState.h>
#include <core/CurrentProject.h>
#include <core/DescriptionFile.h>
#include <core/OneLineFile.h>
#include <core/ProgramFiles.h>
#include <core/ProjectRecord.h>
#include <core/ProjectStore.h>
#include <core/StateSnapshot.h>
#include <core/TextBlanks.h>
#include <core/WorkProgress.h>
#include <designkit/DescriptionBox.h>
#include <designkit/DesignControls.h>
#include <designkit/DesignFonts.h>
#include <designkit/EnterPressesFocusedButton.h>
#include <designkit/ObjectNames.h>
#include <designkit/SelectionKeepingLineEdit.h>
#include <designkit/Twips.h>
#include <dialogs/ProjectFieldRows.h>
#include <dialogs/SourceProjectDialog.h>
#include <platform/FileSystem.h>
#include <platform/Platform.h>
#include <platformgui/BackgroundWork.h>
#include <platformgui/HelpKey.h>
#include <platformgui/UserMessages.h>

#include <QKeyEvent>
#include <QPushButton>

CreateProjectDialog::CreateProjectDialog(QWidget* parent) : QDialog(parent, DesignControls::dialogFlags())
{
    setObjectName(QLatin1String(ObjectNames::createProjectDialog));
    buildWindow();
    EnterPressesFocusedButton::install(this);
    fillCreatorFromSetting();
}

void CreateProjectDialog::buildWindow()
{
    using Twips::rect;
    setWindowTitle(QStringLiteral("Создание нового проекта"));
    setWindowIcon(DesignControls::windowIcon());
    setFixedSize(Twips::px(6720), Twips::px(5616));

    const QFont buttonFont = DesignFonts::msSansSerif(9.6, true);
    m_fields = ProjectFieldRows::build(this, QStringLiteral("Краткое описание проекта"),
                                       QStringLiteral(":/images/create.png"));

    DesignControls::buttons(
        this, buttonFont,
        {{&m_okButton, ObjectNames::okButton, QStringLiteral("Ok"), QStringLiteral("Создать новый план"),
          rect(360, 4680, 2775, 375)},
         {&m_copyButton, ObjectNames::copyButton, QStringLiteral("Копировать проект"),
          QStringLiteral("Копировать данные существующего бизнес плана"), rect(3600, 4680, 2775, 375)},
         {&m_cancelButton, ObjectNames::cancelButton, QStringLiteral("Отмена"),
          QStringLiteral("Отменить создание нового плана"), rect(360, 5160, 2775, 375)},
         {&m_helpButton, ObjectNames::helpButton, QStringLiteral("Справка"),
          QStringLiteral("Получение справочной информации"), rect(3600, 5160, 2775, 375)}});

    setTabOrder(m_fields.name, m_fields.creator);
    setTabOrder(m_fields.creator, m_fields.initiator);
    setTabOrder(m_fields.initiator, m_fields.description);
    setTabOrder(m_fields.description, m_okButton);
    setTabOrder(m_okButton, m_copyButton);
    setTabOrder(m_copyButton, m_cancelButton);
    setTabOrder(m_cancelButton, m_helpButton);
    m_fields.name->setFocus();

    connect(m_okButton, &QPushButton::clicked, this, [this] { createFromTemplate(); });
    connect(m_copyButton, &QPushButton::clicked, this, [this] { createAsCopy(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_helpButton, &QPushButton::clicked, this, [this] { showHelp(); });
    HelpKey::install(this, [this] { showHelp(); });
}

void CreateProjectDialog::fillCreatorFromSetting()
{
    // A missing file, a folder of that name, one that cannot be read, one
    // longer than a creator can be or an empty one all leave the box empty,
    // without a message.
    const auto [status, line] = BackgroundWork::run(
        this, QStringLiteral("Чтение настроек…"), [path = ProgramFiles::lastCreatorSetting()] {
            QString read;
            const OneLineFile::ReadStatus status = OneLineFile::read(path, &read, OneLineFile::MaxCreatorLine,
                                                                     OneLineFile::Encoding::LocalOrAnsi);
            return std::pair{status, read};
        });
    if (status == OneLineFile::ReadStatus::Ok) {
        m_fields.creator->setText(line);
        m_storedCreator = line;
    }
}

bool CreateProjectDialog::nameAndFieldsAccepted()
{
    // Tested as typed: a name of blanks passes both tests and fails later,
    // at the folder's creation.
    if (m_fields.name->text().isEmpty()) {
        UserMessages::showMessage(QStringLiteral("Не введено наименование проекта !"));
        return false;
    }
    const QString typedName = m_fields.name->text();
    if (BackgroundWork::run(this, QStringLiteral("Поиск проекта в папке проектов…"),
                            [typedName, listed = StateSnapshot::listedProjects()] {
                                return ProjectStore::containsProject(listed, typedName);
                            })) {
        UserMessages::showMessage(QStringLiteral("Проект уже существует !"));
        return false;
    }
    // Checked before anything exists on disk: a description file that cannot
    // be written would leave a project folder without its data.
    const QString problem = DescriptionFile::unstorableField(typedData());
    if (!problem.isEmpty()) {
        UserMessages::showMessage(problem);
        return false;
    }
    return true;
}

ProjectData CreateProjectDialog::typedData() const
{
    // The one-line fields trimmed, the description exactly as typed.
    ProjectData data = m_fields.data();
    data.name = TextBlanks::trimmed(data.name);
    data.creator = TextBlanks::trimmed(data.creator);
    data.initiator = TextBlanks::trimmed(data.initiator);
    return data;
}

void CreateProjectDialog::fillRecord(ProjectRecord& project) const
{
    project.setData(typedData());
    project.setFolder(FileSystem::join(AppState::projectsFolder(), project.name()));
}

bool CreateProjectDialog::createFolder(ProjectRecord& project, const QString& source)
{
    const QString path = FileSystem::join(AppState::projectsFolder(), project.name());
    // A name with a separator would make a folder somewhere else, or several
    // levels deep, rather than one project inside the projects folder; one
    // that starts with "." a hidden folder the list never shows.
    const QString& name = project.name();
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.startsWith(QLatin1Char('.'))) {
        UserMessages::showMessage(ProjectRecord::folderCreationMessage(path));
        return false;
    }
    WorkProgress progress;
    const QString what = (source.isEmpty() ? QStringLiteral("Создание проекта «")
                                           : QStringLiteral("Копирование проекта в «")) +
                         name + QStringLiteral("»…");
    ProjectRecord::Creation creation = StateSnapshot::creationAt(path, source);
    creation.progress = &progress;
    const Outcome outcome = BackgroundWork::run(
        this, what, [&project, creation] { return project.createProject(creation); }, &progress);
    if (outcome.succeeded()) {
        m_createdName = name;
        m_stampAfterCreation = outcome.stampAfterOwnChange;
    }
    return UserMessages::report(outcome);
}

void CreateProjectDialog::createFromTemplate()
{
    if (!nameAndFieldsAccepted()) {
        return;
    }
    CurrentProject::replace(std::make_shared<ProjectRecord>());
    const std::shared_ptr<ProjectRecord> project = CurrentProject::get();
    fillRecord(*project);
    if (!createFolder(*project, QString())) {
        project->setName(QString());
        return;
    }
    // The description file was written with the project's other files.
    saveLastCreator();
    done(QDialog::Accepted);
}

void CreateProjectDialog::createAsCopy()
{
    if (!nameAndFieldsAccepted()) {
        return;
    }
    QString source;
    {
        SourceProjectDialog chooser(this);
        chooser.exec();
        source = chooser.chosenProject();
    }
    if (source.isEmpty()) {
        return;
    }
    const std::shared_ptr<ProjectRecord> project = CurrentProject::get();
    // Only the load's success counts, as proof that the source is a project;
    // the typed data replace everything it read.
    if (!UserMessages::report(BackgroundWork::run(this, QStringLiteral("Чтение данных проекта…"),
                                                  [project, source] { return project->load(source); }))) {
        return;
    }
    fillRecord(*project);
    if (!createFolder(*project, source)) {
        project->setName(QString());
        return;
    }
    done(QDialog::Accepted);
}

void CreateProjectDialog::cancel()
{
    done(QDialog::Rejected);
}

void CreateProjectDialog::reject()
{
    // A close by the window system (Alt+F4, the window manager) is an "Отмена".
    cancel();
}

void CreateProjectDialog::showHelp()
{
    UserMessages::showHelp(17);
}

void CreateProjectDialog::saveLastCreator()
{
    const QString creator = m_fields.creator->text();
    // The setting read moments ago already holds it: not read again.
    if (m_storedCreator == creator) {
        return;
    }
    const QString path = ProgramFiles::lastCreatorSetting();
    // The old file is replaced whole by the write, never deleted first: a
    // failure on the way keeps the name typed before. The text as typed,
    // blanks and all; a failing write goes unreported, and an old file that
    // stays in place is said as the file that could not be deleted.
    switch (BackgroundWork::run(
        this, QStringLiteral("Сохранение настроек…"),
        [path, creator, folder = ProgramFiles::settingsFolder(), userFolders = AppState::usesUserFolders()] {
            ProgramFiles::makeUserFolder(folder, userFolders);
            return OneLineFile::write(path, creator);
        })) {
    case OneLineFile::WriteStatus::OpenFailed:
        UserMessages::showMessage(QStringLiteral("Не удается открыть файл ") + path);
        break;
    case OneLineFile::WriteStatus::ReplaceFailed:
        UserMessages::showMessage(QStringLiteral("Не удается удалить файл ") + path);
        break;
    case OneLineFile::WriteStatus::WriteFailed:
    case OneLineFile::WriteStatus::Ok:
        break;
    }
}

void CreateProjectDialog::keyPressEvent(QKeyEvent* event)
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
