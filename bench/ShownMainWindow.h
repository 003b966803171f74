#pragma once

#include <designkit/ProjectListView.h>
#include <mainwindow/MainWindow.h>

#include <memory>

// The main window over a program folder of n projects, shown and painted,
// the program's settings and current project as at start-up.
struct ShownMainWindow
{
    explicit ShownMainWindow(int n);

    // What the user sees change: the list, painted once.
    void paintList() const;
    // Whatever the window still reads on its workers is read, and what it
    // has put off until the event loop runs (the list's layout) is done.
    void settle() const;

    std::unique_ptr<MainWindow> form;
    ProjectListView* list = nullptr;
};
