#pragma once

class QWidget;

// Shows a window and makes it the active one, as a click on it would, so
// that focus and keys go where they would for a user. Fails the test when
// the window never becomes active.
void showActive(QWidget* window);
