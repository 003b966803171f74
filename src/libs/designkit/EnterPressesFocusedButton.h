#pragma once

#include <QObject>

class QWidget;

// Enter on a focused push or tool button presses that button, as it does on
// the desktop the program came from; Qt leaves Enter to a window's default
// button and tool buttons answer Space only. Other controls keep their own
// Enter (a new line in a description box, a window's default button). Every
// window installs it once its controls are built.
class EnterPressesFocusedButton : public QObject
{
    Q_OBJECT
public:
    // Watches every push and tool button of the window.
    static void install(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EnterPressesFocusedButton(QObject* parent);
};
