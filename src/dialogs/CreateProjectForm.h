#pragma once

#include <QDialog>

// Takes a new project's data and creates the project.
class CreateProjectForm : public QDialog
{
    Q_OBJECT
public:
    explicit CreateProjectForm(QWidget* parent = nullptr);
};
