#pragma once

#include <platformgui/BackgroundWork.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <memory>

// Drives a modal dialog from a test: schedule the action first, then take
// the step that calls exec(); the action runs on the dialog once its own
// loop has started. A nested dialog needs its action scheduled from inside
// the outer one's. So that a failing test ends instead of hanging in a
// nested loop, a dialog the action leaves open is closed, and so is any
// other dialog the step opened in its place.
class ModalDriver
{
public:
    template <typename T, typename Action> void schedule(QObject* context, Action action)
    {
        m_state = std::make_shared<State>();
        const QPointer<QWidget> before = QApplication::activeModalWidget();
        look<T>(context, m_state, before, std::move(action), 0);
    }

    // Whether a dialog of the type asked for was the modal one.
    bool found() const { return m_state->found; }
    // Whether the action left it open, so that it had to be closed.
    bool leftOpen() const { return m_state->leftOpen; }

private:
    struct State
    {
        bool found = false;
        bool leftOpen = false;
    };

    // While the step still waits for file work before its dialog (a command
    // waits for the selection's data, say), the look is made again; a count
    // of looks bounds it.
    template <typename T, typename Action>
    static void look(QObject* context, std::shared_ptr<State> state, QPointer<QWidget> before, Action action,
                     int looks)
    {
        QTimer::singleShot(looks == 0 ? 0 : 10, context, [context, state, before, action, looks]() mutable {
            QWidget* modal = QApplication::activeModalWidget();
            QPointer<T> dialog = qobject_cast<T*>(modal);
            state->found = !dialog.isNull();
            if (!dialog) {
                if (auto* other = qobject_cast<QDialog*>(modal); other && modal != before) {
                    other->done(QDialog::Rejected);
                } else if (BackgroundWork::isWaiting() && looks < 1000) {
                    look<T>(context, state, before, std::move(action), looks + 1);
                }
                return;
            }
            action(dialog.data());
            if (dialog && dialog->isVisible()) {
                state->leftOpen = true;
                // Through QDialog, where done() is public for every dialog.
                static_cast<QDialog*>(dialog.data())->done(QDialog::Rejected);
            }
        });
    }
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
