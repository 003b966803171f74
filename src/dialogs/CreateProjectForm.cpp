#include "CreateProjectForm.h"

CreateProjectForm::CreateProjectForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CreateProjectForm"));
}
