#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Title, version, a legal notice and the way to the system-information tool.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    ~frmAbout() override;

    // Starts the system-information tool, or says that there is none; the
    // dialog stays open either way.
    void StartSysInfo();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();
    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click();

    QLabel* m_lblTitle = nullptr;
    QLabel* m_lblVersion = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdSysInfo = nullptr;
};
