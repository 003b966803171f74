#include "EditProjectDescription.h"

#include "PlanProject.h"

EditProjectDescription::EditProjectDescription(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("EditProjectDescription"));
}

void EditProjectDescription::SetCurrentproject(std::shared_ptr<PlanProject> plan)
{
    m_editedProject = std::move(plan);
}
