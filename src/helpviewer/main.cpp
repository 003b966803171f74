#include "HelpFile.h"
#include "HelpOwners.h"
#include "HelpViewerInstance.h"
#include "HelpViewerWindow.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[])
{
    Q_INIT_RESOURCE(ardenta);
    QApplication app(argc, argv);
    // The same application name and desktop entry as the program, so the
    // desktop shows the help window under Ardenta's icon.
    QApplication::setApplicationName(QStringLiteral("Ardenta"));
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.ardenta.Ardenta"));
    app.setWindowIcon(QIcon(QStringLiteral(":/images/icon.png")));

    // Russian texts for Qt's own menus (the text browser's context menu).
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    QStringList arguments = app.arguments().mid(1);
    // The program that asked, whose end ends the window.
    const qint64 owner = HelpOwners::take(&arguments);
    // The program passes full paths; a bare name means the program folder.
    // The running viewer may have another current folder: it gets the full path.
    if (!arguments.isEmpty() && !arguments.at(0).trimmed().isEmpty())
        arguments[0] =
            QFileInfo(HelpFile::locate(arguments.at(0), app.applicationDirPath())).absoluteFilePath();

    HelpViewerWindow window;
    HelpOwners owners;
    HelpViewerInstance instance(HelpViewerInstance::defaultRuntimeDir());
    instance.setOwners(&owners);
    if (instance.claim(arguments, &window, owner) == HelpViewerInstance::Role::HandedOver)
        return 0;
    // Closed as the reader would close it, so its place is kept; a print
    // dialog open over it ends with it.
    QObject::connect(&owners, &HelpOwners::allEnded, &window, [&window] {
        window.close();
        QCoreApplication::quit();
    });
    owners.add(owner);
    // Only the window that is shown keeps its place, so a start that handed
    // its topic over leaves the saved one alone.
    window.rememberPlacement(WindowPlacement::defaultFile());
    window.start(arguments);
    window.show();
    return app.exec();
}
