#include "Startup.h"

#include "AppState.h"
#include "DesignFonts.h"
#include "ListForm.h"
#include "frmSplash.h"

#include <QApplication>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QTranslator>

void Startup::prepare(QApplication& app)
{
    QApplication::setApplicationName(AppState::applicationTitle());
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QApplication::setDesktopFileName(QStringLiteral("ardenta"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/icon.png")));
    DesignFonts::installSubstitutions();
    QApplication::setFont(DesignFonts::msSansSerif(7.8, false));

    // Qt's own Russian texts for the standard buttons and dialogs.
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

int Startup::Main()
{
    AppState::resetToDefaults();
    {
        frmSplash splash;
        splash.exec();
    }
    ListForm form;
    QEventLoop loop;
    QObject::connect(&form, &ListForm::closed, &loop, &QEventLoop::quit);
    form.show();
    loop.exec();
    return 0;
}
