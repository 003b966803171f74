/*
 * Maps a way's name to a click, a close() call or a sent event, and turns a refusal into text. A
 * click reports nothing, so its effect must be checked on the dialog.
 */
#include "DialogExit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QTest>

QString DialogExit::leave(QDialog* dialog, QAbstractButton* cancel, const QString& how)
{
    if (how == QLatin1String("cancel")) {
        QTest::mouseClick(cancel, Qt::LeftButton);
        return QString();
    }
    if (how == QLatin1String("close")) {
        return dialog->close() ? QString() : QStringLiteral("close() refused");
    }
    if (how == QLatin1String("event")) {
        QCloseEvent event;
        QApplication::sendEvent(dialog, &event);
        return event.isAccepted() ? QString() : QStringLiteral("close event ignored");
    }
    return QStringLiteral("no way out called ") + how;
}
