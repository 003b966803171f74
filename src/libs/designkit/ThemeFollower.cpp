#include <designkit/ThemeFollower.h>

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

namespace {

QRgb themeWindow()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Window).rgba();
}

} // namespace

ThemeFollower::ThemeFollower(QWidget* control) : QObject(control), m_window(themeWindow())
{
    control->installEventFilter(this);
}

void ThemeFollower::follow(QWidget* control, std::function<void()> colour)
{
    auto* follower = control->findChild<ThemeFollower*>(QString(), Qt::FindDirectChildrenOnly);
    if (!follower) {
        follower = new ThemeFollower(control);
    }
    colour();
    follower->m_colourings.push_back(std::move(colour));
}

bool ThemeFollower::eventFilter(QObject* watched, QEvent* event)
{
    // A new theme reaches every control as a change of its palette, as do
    // the colourings' own changes: only a new theme colours anew.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) &&
        themeWindow() != m_window) {
        m_window = themeWindow();
        for (const auto& colour : m_colourings) {
            colour();
        }
    }
    return QObject::eventFilter(watched, event);
}
