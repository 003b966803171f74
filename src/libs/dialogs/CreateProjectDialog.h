#pragma once

#include <dialogs/ProjectFieldRows.h>

#include <QDialog>

#include <optional>

class ProjectRecord;
class QLineEdit;
class DescriptionBox;
class QPushButton;

// Takes a new project's data and creates the project, from the template
// folder ("Ok") or from a chosen project's files ("Копировать проект").
// The result is CurrentProject, describing the new project.
class CreateProjectDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CreateProjectDialog(QWidget* parent = nullptr);

    // A close by the window system runs the cancel handler.
    void reject() override;

    // After "Ok" or a copy: the new project's name, and the projects
    // folder's stamp after its creation when nothing else changed the folder
    // since it was listed (-1 otherwise).
    QString createdName() const { return m_createdName; }
    qint64 stampAfterCreation() const { return m_stampAfterCreation; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();
    void fillCreatorFromSetting();
    void createFromTemplate();
    void createAsCopy();
    void cancel();
    void showHelp();
    void saveLastCreator();

    // The checks both ways make before anything is created.
    bool nameAndFieldsAccepted();
    ProjectData typedData() const;
    void fillRecord(ProjectRecord& project) const;
    bool createFolder(ProjectRecord& project, const QString& source);

    ProjectFieldRows::Controls m_fields{};
    QString m_createdName;
    qint64 m_stampAfterCreation = -1;
    // The creator's name as the setting held it when the dialog opened.
    std::optional<QString> m_storedCreator;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_copyButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_helpButton = nullptr;
};
