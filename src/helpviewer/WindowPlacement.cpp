/*
 * Carries a widget's size and place to and from the settings file through SavedPlacement, which
 * checks the stored numbers, while the code here checks them against the screens present.
 * Restoring changes the window only after both checks pass.
 */
#include "WindowPlacement.h"

#include "SavedPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

WindowPlacement::WindowPlacement(const QString& settingsFile) : m_file(settingsFile) {}

QString WindowPlacement::defaultFile()
{
    // $XDG_CONFIG_HOME, or ~/.config where it is not set.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/ardenta/HelpViewer.conf");
}

bool WindowPlacement::restore(QWidget* window) const
{
    const SavedPlacement saved = SavedPlacement::read(m_file);
    if (!saved.isValid() || !fitsOnScreen(saved.geometry()))
        return false;
    // The normal geometry goes in before the maximized state, so un-maximizing has a place to
    // return to.
    window->setGeometry(saved.geometry());
    if (saved.isMaximized())
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return true;
}

bool WindowPlacement::save(const QWidget* window) const
{
    const bool maximized = window->isMaximized();
    // A maximized window comes back maximized over the place it had before.
    return SavedPlacement(maximized ? window->normalGeometry() : window->geometry(), maximized).write(m_file);
}

bool WindowPlacement::fitsOnScreen(const QRect& rect)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        // One screen must hold the whole rectangle, so a window that spanned two monitors is not
        // restored.
        if (screen->availableGeometry().contains(rect))
            return true;
    }
    return false;
}

QSize WindowPlacement::fitted(const QSize& wanted, const QSize& freeArea)
{
    // A free area of 800x600 leaves 768x536, so a wanted 1000x500 becomes 768x500. The 1x1 floor
    // keeps an area smaller than frameRoom from giving a negative size.
    return wanted.boundedTo((freeArea - frameRoom).expandedTo(QSize(1, 1)));
}

QSize WindowPlacement::fittedOnScreen(const QSize& wanted)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? fitted(wanted, screen->availableGeometry().size()) : wanted;
}
