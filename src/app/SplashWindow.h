#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QTimer;

// The start-up window: title, version and logo until a character key, a
// click on its frame or five seconds have passed.
class SplashWindow : public QDialog
{
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);
    ~SplashWindow() override;

    static constexpr int CloseDelayMs = 5000;

    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillTexts();
    void restorePointer();
    void closeOnFrameClick();
    void closeAfterDelay();

    QFrame* m_frame = nullptr;
    QLabel* m_productNameLabel = nullptr;
    QLabel* m_versionLabel = nullptr;
    QTimer* m_closeTimer = nullptr;
    bool m_cursorSet = false;
};
