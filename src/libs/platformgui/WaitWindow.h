#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
struct WorkProgress;

// What the program is waiting for, over the window that asked: a text, and
// for work that reports its progress a bar of bytes and files and
// "Отмена", which asks the work to stop between two blocks.
class WaitWindow : public QDialog
{
    Q_OBJECT
public:
    WaitWindow(QWidget* over, const QString& what, WorkProgress* progress);

    // Called as time goes by; silent: whether the work has shown no sign of
    // life for a while, as a share that stopped answering.
    void update(bool silent);

    // A close by the window system asks the work to stop, as "Отмена" does;
    // without a way to stop it, the window stays.
    void reject() override;

private:
    QString m_what;
    WorkProgress* m_progress;
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
};
