#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

namespace {

const QString kGeometry = QStringLiteral("Window/geometry");
const QString kMaximized = QStringLiteral("Window/maximized");

} // namespace

WindowPlacement::WindowPlacement(const QString& settingsFile) : m_file(settingsFile) {}

QString WindowPlacement::defaultFile()
{
    // $XDG_CONFIG_HOME, or ~/.config where it is not set.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/ardenta/HelpViewer.conf");
}

bool WindowPlacement::restore(QWidget* window) const
{
    if (m_file.isEmpty())
        return false;
    const QSettings settings(m_file, QSettings::IniFormat);
    const QVariant saved = settings.value(kGeometry);
    if (saved.typeId() != QMetaType::QRect)
        return false;
    const QRect rect = saved.toRect();
    if (!rect.isValid() || !fitsOnScreen(rect))
        return false;
    window->setGeometry(rect);
    if (settings.value(kMaximized).toBool())
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return true;
}

bool WindowPlacement::save(const QWidget* window) const
{
    if (m_file.isEmpty())
        return false;
    QSettings settings(m_file, QSettings::IniFormat);
    const bool maximized = window->isMaximized();
    // A maximized window comes back maximized over the place it had before.
    settings.setValue(kGeometry, maximized ? window->normalGeometry() : window->geometry());
    settings.setValue(kMaximized, maximized);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool WindowPlacement::fitsOnScreen(const QRect& rect)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        if (screen->availableGeometry().contains(rect))
            return true;
    }
    return false;
}

QSize WindowPlacement::fitted(const QSize& wanted, const QSize& freeArea)
{
    return wanted.boundedTo((freeArea - frameRoom).expandedTo(QSize(1, 1)));
}

QSize WindowPlacement::fittedOnScreen(const QSize& wanted)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? fitted(wanted, screen->availableGeometry().size()) : wanted;
}
