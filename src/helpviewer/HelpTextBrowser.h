#pragma once

#include <QTextBrowser>

// The topic's text. Tab and Shift+Tab move the focus from link to link by
// selecting it, which QTextBrowser does without a signal; this one says so,
// for the window to tell screen readers which link has the focus.
class HelpTextBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    using QTextBrowser::QTextBrowser;

Q_SIGNALS:
    void linkFocusMoved();

protected:
    bool focusNextPrevChild(bool next) override;
};
