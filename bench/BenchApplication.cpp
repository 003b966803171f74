/*
 * Puts the environment and memory settings in place before Qt starts, and the resources, settings
 * and desktop services after it.
 */
#include "BenchApplication.h"

#include "BenchSupport.h"
#include "Startup.h"
#include <platform/ProcessMemory.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

// prepared() runs inside m_app's initializer because the QApplication constructor already reads
// the platform variable.
BenchApplication::BenchApplication(int& argc, char** argv) : m_app(prepared(argc), argv)
{
    Q_INIT_RESOURCE(ardenta);
    Startup::prepare(m_app);
    m_desktop.emplace();
    benchmark::AddCustomContext("Qt platform", QApplication::platformName().toStdString());
}

// What must hold before the application is made.
int& BenchApplication::prepared(int& argc)
{
    ProcessMemory::prepare();
    BenchSupport::useRussianLocale();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return argc;
}
