#include "Startup.h"

#include <platformgui/DesktopServices.h>

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(ardenta);
    Startup::prepare(app);
    const DesktopServices desktop;
    return Startup::Main();
}
