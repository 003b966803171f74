#pragma once

class QApplication;

// The program's run: the splash window, then the main window until it closes.
class Startup
{
public:
    // Fonts, translations and the default folders, before any window.
    static void prepare(QApplication& app);
    static int Main();
};
