#pragma once

#include <QDialog>

#include <memory>

class PlanProject;

// Edits the creator, initiator and description of a project record in place.
class EditProjectDescription : public QDialog
{
    Q_OBJECT
public:
    explicit EditProjectDescription(QWidget* parent = nullptr);

    void SetCurrentproject(std::shared_ptr<PlanProject> plan);

private:
    std::shared_ptr<PlanProject> m_editedProject;
};
