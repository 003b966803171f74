#pragma once

#include <QDialog>

// Title, version and the way to the system-information tool.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
};
