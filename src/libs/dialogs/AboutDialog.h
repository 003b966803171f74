#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Title, version, a legal notice and the way to the system-information tool.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

    // Starts the system-information tool, or says that there is none; the
    // dialog stays open either way.
    void startSystemInformation();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();
    void fillTexts();
    void closeDialog();

    QLabel* m_titleLabel = nullptr;
    QLabel* m_versionLabel = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_systemInfoButton = nullptr;
};
