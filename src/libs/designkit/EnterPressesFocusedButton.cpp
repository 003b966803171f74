/*
 * Turns a plain Enter on a focused button into a click, through one event filter shared by the
 * window's buttons. install() looks the buttons up once, so a button created afterwards is not
 * watched.
 */
#include <designkit/EnterPressesFocusedButton.h>

#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

EnterPressesFocusedButton::EnterPressesFocusedButton(QObject* parent) : QObject(parent) {}

void EnterPressesFocusedButton::install(QWidget* window)
{
    // The window owns the filter, which therefore needs no delete.
    auto* filter = new EnterPressesFocusedButton(window);
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) {
            button->installEventFilter(filter);
        }
    }
}

bool EnterPressesFocusedButton::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    // The keypad's Enter carries KeypadModifier, so that one is masked out; Ctrl+Enter stays
    // unhandled here.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    auto* button = static_cast<QAbstractButton*>(watched);
    if (!button->isEnabled() || !button->hasFocus()) {
        return false;
    }
    // A held key presses once.
    if (!key->isAutoRepeat()) {
        button->click();
    }
    // Repeats are swallowed too, so a held key does not reach the default button.
    return true;
}
