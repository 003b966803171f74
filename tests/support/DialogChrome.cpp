/*
 * Compares a window's title bar, buttons, size limits and icon with those of a fixed-size dialog
 * and returns the mismatches found as one text. It only reads the window, which must not be null.
 */
#include "DialogChrome.h"

#include <QStringList>
#include <QWidget>

namespace {

QString sizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

QString DialogChrome::differences(const QWidget* window, const QSize& size, Icon icon)
{
    QStringList result;
    const Qt::WindowFlags flags = window->windowFlags();
    if (!flags.testFlag(Qt::WindowTitleHint)) {
        result.append(QStringLiteral("no title bar"));
    }
    // Without it Qt leaves every function to the window manager, minimise
    // and maximise among them. Qt adds the system menu to any button.
    if (!flags.testFlag(Qt::WindowCloseButtonHint)) {
        result.append(QStringLiteral("no close box"));
    }
    const QList<QPair<Qt::WindowType, const char*>> unwanted{
        {Qt::WindowMinimizeButtonHint, "minimise button"},
        {Qt::WindowMaximizeButtonHint, "maximise button"},
    };
    for (const auto& [flag, what] : unwanted) {
        if (flags.testFlag(flag)) {
            result.append(QLatin1String(what));
        }
    }
    if (window->minimumSize() != size) {
        result.append(QStringLiteral("minimum size ") + sizeText(window->minimumSize()) +
                      QStringLiteral(", not ") + sizeText(size));
    }
    // Measured against the window's own minimum, not against size, so a window fixed at a wrong
    // size is reported once: 300x200 expected, 320x200 fixed gives just "minimum size 320x200, not
    // 300x200".
    if (window->maximumSize() != window->minimumSize()) {
        result.append(QStringLiteral("maximum size ") + sizeText(window->maximumSize()) +
                      QStringLiteral(", not the minimum ") + sizeText(window->minimumSize()));
    }
    // A drawn pixmap is asked for, so an icon that yields no image counts as missing.
    if (icon == Icon::Required && window->windowIcon().pixmap(16).isNull()) {
        result.append(QStringLiteral("no icon"));
    }
    return result.join(QStringLiteral("; "));
}
