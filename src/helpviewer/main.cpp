#include "HelpFile.h"
#include "HelpViewerWindow.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[])
{
    Q_INIT_RESOURCE(ardenta);
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/images/icon.png")));

    // Russian texts for Qt's own menus (the text browser's context menu).
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    QStringList arguments = app.arguments().mid(1);
    // The program passes full paths; a bare name means the program folder.
    if (!arguments.isEmpty())
        arguments[0] = HelpFile::locate(arguments.at(0), app.applicationDirPath());

    HelpViewerWindow window;
    window.start(arguments);
    window.show();
    return app.exec();
}
