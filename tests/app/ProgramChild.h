#pragma once

#include <QTimer>

#include <functional>

class MainWindow;

// What the children that run the whole program for a test share.

// The program's main window once shown, nullptr before.
MainWindow* shownMainWindow();

// Sets poll to tick every 10 ms: the splash's key pressed while it is up,
// then shown() with the main window once there, on each tick until shown()
// stops the poll. After 3000 ticks the process ends with status 3: the run
// never got there. Started by the caller.
void pollShownMainWindow(QTimer& poll, std::function<void(MainWindow*)> shown);
