#pragma once

#include <QDialog>

class PlanProject;
class QLineEdit;
class DescriptionBox;
class QPushButton;

// Takes a new project's data and creates the project, from the template
// folder ("Ok") or from a chosen project's files ("Копировать проект").
// The result is CurrentProject, describing the new project.
class CreateProjectForm : public QDialog
{
    Q_OBJECT
public:
    explicit CreateProjectForm(QWidget* parent = nullptr);

    // A close by the window system runs the cancel handler.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();
    void Form_Load();
    void CreateCommand_Click();
    void CopyCommand_Click();
    void CancCommand_Click();
    void Help_Click();
    void SaveLastCreator();

    // The checks both ways make before anything is created.
    bool nameAndFieldsAccepted();
    void fillRecord(PlanProject& project) const;
    bool createFolder(PlanProject& project, const QString& source);

    QLineEdit* m_projectName = nullptr;
    QLineEdit* m_creator = nullptr;
    QLineEdit* m_initiator = nullptr;
    DescriptionBox* m_description = nullptr;
    QPushButton* m_createCommand = nullptr;
    QPushButton* m_copyCommand = nullptr;
    QPushButton* m_cancCommand = nullptr;
    QPushButton* m_help = nullptr;
};
