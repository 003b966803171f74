#pragma once

#include <QColor>
#include <QObject>

#include <functional>
#include <vector>

class QWidget;

// Colours a control now and again whenever the desktop's theme changes, so
// that the design colours chosen by the theme follow a switch between light
// and dark, or between two dark themes, while the window is open. The colourings of one
// control run in the order they were given, so the last one set still wins.
class ThemeFollower : public QObject
{
    Q_OBJECT
public:
    static void follow(QWidget* control, std::function<void()> colour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ThemeFollower(QWidget* control);

    std::vector<std::function<void()>> m_colourings;
    // The theme's window when the colourings last ran, which tells its
    // lightness and the dark fixed background.
    QRgb m_window = 0;
};
