#pragma once

#include <QApplication>

#include <platformgui/DesktopServices.h>

#include <optional>

// The application of a benchmark that drives the program's windows, set up
// as the program sets it up: its memory use prepared, the Russian locale and
// the offscreen platform before the application exists, then the program's
// resources, start-up settings and desktop services; the Qt platform stated
// in the output.
class BenchApplication
{
public:
    BenchApplication(int& argc, char** argv);

private:
    static int& prepared(int& argc);

    QApplication m_app;
    // Made last, as the program makes them.
    std::optional<const DesktopServices> m_desktop;
};
