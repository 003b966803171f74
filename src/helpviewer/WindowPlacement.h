#pragma once

#include <QString>

class QRect;
class QWidget;

// The help window's size and place, kept between runs in a settings file of
// the viewer's own: the program's settings files are not the viewer's to
// write. A place that no screen shows in full (a monitor unplugged since, a
// smaller resolution) is not restored, so the window never opens out of
// sight.
class WindowPlacement
{
public:
    explicit WindowPlacement(const QString& settingsFile);

    // $XDG_CONFIG_HOME/ardenta/HelpViewer.conf, next to the program's own
    // settings of a system install.
    static QString defaultFile();

    // Call before the window is shown. False when nothing usable was saved.
    bool restore(QWidget* window) const;
    bool save(const QWidget* window) const;

    static bool fitsOnScreen(const QRect& rect);

private:
    QString m_file;
};
