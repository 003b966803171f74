#pragma once

#include <QDialog>

class ProjectListView;
class QPushButton;

// Lets the user choose the existing project whose files a new project gets.
// The choice outlives the window: the caller reads ProjectToCopy() after
// exec() has returned.
class CopyProjectForm : public QDialog
{
    Q_OBJECT
public:
    explicit CopyProjectForm(QWidget* parent = nullptr);

    // The full path of the chosen project folder; empty when the user cancelled.
    QString ProjectToCopy() const { return m_projectToCopy; }

    // A close by the window system runs the cancel handler.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();
    void Form_Load();
    void FillProjectList();
    void Copy_Click();
    void ProjectList_DblClick();
    void Cancel_Click();

    QPushButton* m_copy = nullptr;
    QPushButton* m_cancel = nullptr;
    ProjectListView* m_projectList = nullptr;
    QString m_projectToCopy;
};
