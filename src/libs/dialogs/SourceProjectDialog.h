#pragma once

#include <QDialog>

class ProjectListView;
class QPushButton;

// Lets the user choose the existing project whose files a new project gets.
// The choice outlives the window: the caller reads chosenProject() after
// exec() has returned.
class SourceProjectDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SourceProjectDialog(QWidget* parent = nullptr);

    // The full path of the chosen project folder; empty when the user cancelled.
    QString chosenProject() const { return m_chosenProject; }

    // A close by the window system runs the cancel handler.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();
    void fillOnShow();
    void fillProjectList();
    void chooseSelectedProject();
    void chooseActivatedProject();
    void cancel();

    QPushButton* m_copyButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    ProjectListView* m_projectList = nullptr;
    QString m_chosenProject;
};
