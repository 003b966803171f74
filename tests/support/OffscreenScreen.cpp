/*
 * Describes one screen in JSON and leaves the file's path in the environment, where Qt looks when
 * the application object is constructed.
 */
#include "OffscreenScreen.h"

#include <QFile>

bool OffscreenScreen::use(const QTemporaryDir& folder, const QString& name, QSize size)
{
    QFile config(folder.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(QStringLiteral("{\"screens\": [{\"name\": \"%1\", \"width\": %2, \"height\": %3}]}")
                         .arg(name)
                         .arg(size.width())
                         .arg(size.height())
                         .toUtf8()) < 0) {
        return false;
    }
    // Closing flushes the buffered text before the path is handed on.
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    return true;
}
