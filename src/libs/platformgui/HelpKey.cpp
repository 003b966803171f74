/*
 * Binds the platform's help key to a callback; the window owns the shortcut and bounds the
 * connection, so both end with it.
 */
#include <platformgui/HelpKey.h>

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

QShortcut* HelpKey::install(QWidget* window, std::function<void()> showTopic)
{
    auto* key = new QShortcut(QKeySequence::HelpContents, window);
    key->setObjectName(QStringLiteral("HelpKey"));
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, std::move(showTopic));
    return key;
}
