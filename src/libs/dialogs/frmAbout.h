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

    // Reads one registry value as text: a text value without its terminating
    // NUL, a number in decimal; a value of any other type leaves KeyVal as it
    // was. False, with KeyVal empty, when the value cannot be read.
    bool GetKeyValue(quint32 KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal);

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
