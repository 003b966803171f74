#pragma once

#include <core/ProjectStore.h>

#include <QWidget>

#include <future>

class QFrame;
class TitledFrame;
class QLabel;
class QLineEdit;
class ProjectListView;
class DescriptionBox;
class QToolButton;
class QPushButton;

// The main window: the projects of the projects folder, the selected
// project's data, and every command.
class ListForm : public QWidget
{
    Q_OBJECT
public:
    explicit ListForm(QWidget* parent = nullptr);
    // With a listing of the projects folder started before the window: the
    // first refresh uses it when it is of the folder the window has loaded
    // and that folder has not changed since. When it is still running, the
    // window shows first and fills its list once the listing is done.
    explicit ListForm(std::future<ProjectStore::Listing> startupListing, QWidget* parent = nullptr);
    ~ListForm() override;

    void LoadProjectsFolder();
    void SaveProjectsFolder();
    // Rebuilds the list and selects the current project again, or the first entry.
    void RefreshProjectList();
    // Deletes the project's files and folder after the user confirms.
    void RemoveProject(const QString& Name);

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildWindow();
    void Form_Load();
    void ProjectList_Click();
    void ProjectList_DblClick();
    void OpenCommand_Click();
    bool IsExcelRunning();
    void NewCommand_Click();
    void DelCommand_Click();
    void EditDescription_Click();
    void ChangeFolder_Click();
    void CurFolder_KeyPress(int KeyAscii);
    void CurFolder_LostFocus();
    void About_Click();
    void HelpCommand_Click();
    void ExitCommand_Click();

    QStringList takeStartupListing(const QString& folder);
    void finishStartupListing();
    QString selectedEntry() const;
    void updateEditEnabled();
    void showSelectedProject();

    TitledFrame* m_curProjectFrame = nullptr;
    QLineEdit* m_authorName = nullptr;
    QLineEdit* m_projectInitional = nullptr;
    DescriptionBox* m_description = nullptr;
    QPushButton* m_editDescription = nullptr;
    QLineEdit* m_curFolder = nullptr;
    QToolButton* m_changeFolder = nullptr;
    ProjectListView* m_projectList = nullptr;
    QToolButton* m_newCommand = nullptr;
    QToolButton* m_openCommand = nullptr;
    QToolButton* m_delCommand = nullptr;
    QToolButton* m_about = nullptr;
    QToolButton* m_helpCommand = nullptr;
    QToolButton* m_exitCommand = nullptr;
    std::future<ProjectStore::Listing> m_startupListing;
    // Set while the window waits for its first paint to fill the list.
    bool m_listingDeferred = false;
    // While a refresh moves the selection: what it loads is shown once, at the end.
    bool m_holdingDisplay = false;
    bool m_displayPending = false;
};
