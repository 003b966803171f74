#pragma once

#include <QSize>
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

    // The size a window opens at with nothing restored: wanted, cut down to
    // what the free area holds with its frame and title bar, so that a
    // small screen, or one that Qt's own scaling (QT_SCALE_FACTOR) made
    // small, shows the whole window.
    static QSize fitted(const QSize& wanted, const QSize& freeArea);
    // fitted on the primary screen.
    static QSize fittedOnScreen(const QSize& wanted);
    // The room a window needs around it for its frame and title bar.
    static constexpr QSize frameRoom{32, 64};

private:
    QString m_file;
};
