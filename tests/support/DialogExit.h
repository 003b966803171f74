#pragma once

#include <QString>

class QAbstractButton;
class QDialog;

// The ways out of a dialog that leave it without its main action, as the
// rows of a _data table name them: "cancel", a click on its cancel button;
// "close", close() as the window system's close box calls it; "event", the
// close event itself, sent straight to the dialog.
class DialogExit
{
public:
    // Takes the way named. Returns what went wrong on the way (a close the
    // dialog refused, a way not known); empty when the dialog let itself be
    // left that way.
    static QString leave(QDialog* dialog, QAbstractButton* cancel, const QString& how);
};
