#pragma once

#include <QSize>
#include <QString>
#include <QTemporaryDir>

// A suite's own screen on the offscreen platform, set before the
// application is made.
class OffscreenScreen
{
public:
    // Writes the platform's config file of one screen into folder, which
    // must outlive the application, and points QT_QPA_PLATFORM at it; false
    // when the file could not be written.
    static bool use(const QTemporaryDir& folder, const QString& name, QSize size);
};
