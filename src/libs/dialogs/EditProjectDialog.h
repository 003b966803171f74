#pragma once

#include <dialogs/ProjectFieldRows.h>

#include <QDialog>

#include <memory>

class ProjectRecord;
class QLineEdit;
class DescriptionBox;
class QPushButton;

// Edits the creator, initiator and description of a project record in place;
// the caller writes the record's description file afterwards.
class EditProjectDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EditProjectDialog(QWidget* parent = nullptr);
    ~EditProjectDialog() override;

    // Must be called before the dialog is shown: the boxes are filled from
    // this record when it opens.
    void setProject(std::shared_ptr<ProjectRecord> project);

    // A close by the window system: the same as "Отмена".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();
    void fillFromProject();
    void saveChanges();
    void cancel();
    void showHelp();

    // The description box's text with CR LF line breaks, as the record keeps it.

    std::shared_ptr<ProjectRecord> m_editedProject;
    ProjectFieldRows::Controls m_fields{};
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    bool m_loaded = false;
    // The record's description and the box's text right after loading it, so
    // an untouched description goes back exactly as it came.
};
