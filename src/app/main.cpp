#include "Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(ardenta);
    Startup::prepare(app);
    return Startup::Main();
}
