#pragma once

#include <QDialog>

#include <memory>

class PlanProject;
class QLineEdit;
class DescriptionBox;
class QPushButton;

// Edits the creator, initiator and description of a project record in place;
// the caller writes the record's description file afterwards.
class EditProjectDescription : public QDialog
{
    Q_OBJECT
public:
    explicit EditProjectDescription(QWidget* parent = nullptr);
    ~EditProjectDescription() override;

    // Must be called before the dialog is shown: the boxes are filled from
    // this record when it opens.
    void SetCurrentproject(std::shared_ptr<PlanProject> plan);

    // A close by the window system: the same as "Отмена".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();
    void Form_Load();
    void CreateCommand_Click();
    void CancCommand_Click();
    void Help_Click();

    // The description box's text with CR LF line breaks, as the record keeps it.

    std::shared_ptr<PlanProject> m_editedProject;
    QLineEdit* m_projectName = nullptr;
    QLineEdit* m_creator = nullptr;
    QLineEdit* m_initiator = nullptr;
    DescriptionBox* m_description = nullptr;
    QPushButton* m_createCommand = nullptr;
    QPushButton* m_cancCommand = nullptr;
    QPushButton* m_help = nullptr;
    bool m_loaded = false;
    // The record's description and the box's text right after loading it, so
    // an untouched description goes back exactly as it came.
};
