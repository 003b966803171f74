#include <designkit/SelectionKeepingLineEdit.h>

SelectionKeepingLineEdit::SelectionKeepingLineEdit(QWidget* parent) : QLineEdit(parent) {}

void SelectionKeepingLineEdit::focusOutEvent(QFocusEvent* event)
{
    const int start = selectionStart();
    const int length = selectionLength();
    const int cursor = cursorPosition();
    QLineEdit::focusOutEvent(event);
    if (start >= 0 && length > 0 && !hasSelectedText()) {
        // Put it back with the cursor at the end the user left it.
        if (cursor == start) {
            setSelection(start + length, -length);
        } else {
            setSelection(start, length);
        }
    }
}
