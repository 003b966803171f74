#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QTimer;

// The start-up window: title, version and logo until a character key, a
// click on its frame or five seconds have passed.
class frmSplash : public QDialog
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    ~frmSplash() override;

    static constexpr int SleepInterval = 5000;

    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    void Frame1_Click();
    void Sleep_Timer();

    QFrame* m_frame1 = nullptr;
    QLabel* m_lblProductName = nullptr;
    QLabel* m_lblVersion = nullptr;
    QTimer* m_sleep = nullptr;
    bool m_cursorSet = false;
};
