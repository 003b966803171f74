/*
 * Signals after the base class has moved the focus, so listeners read the new selection.
 */
#include "HelpTextBrowser.h"

bool HelpTextBrowser::focusNextPrevChild(bool next)
{
    const bool moved = QTextBrowser::focusNextPrevChild(next);
    Q_EMIT linkFocusMoved();
    return moved;
}
