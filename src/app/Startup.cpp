#include "Startup.h"

#include "SplashWindow.h"
#include <core/AppState.h>
#include <core/ProgramFiles.h>
#include <core/ProjectStore.h>
#include <core/ProjectsFolderSetting.h>
#include <core/WorkerPool.h>
#include <designkit/DesignFonts.h>
#include <designkit/Twips.h>
#include <mainwindow/MainWindow.h>
#include <platformgui/BackgroundWork.h>

#include <QApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QThreadPool>
#include <QTranslator>

#include <chrono>

void Startup::prepare(QApplication& app)
{
    QApplication::setApplicationName(AppState::applicationTitle());
    QApplication::setApplicationVersion(ProgramFiles::version());
    QApplication::setDesktopFileName(QStringLiteral("ru.ardenta.Ardenta"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/icon.png")));
    DesignFonts::installSubstitutions();
    // The windows grow with the desktop's default font, the theme's, which
    // the program's own font below does not replace.
    Twips::followDesktopFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    QApplication::setFont(DesignFonts::msSansSerif(7.8, false));

    // Qt's own Russian texts for the standard buttons and dialogs.
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

PendingWork<ProjectStore::Listing> Startup::listProjectsFolder()
{
    return PendingWork<ProjectStore::Listing>::start(
        [places = ProjectsFolderSetting::places(), fallback = AppState::projectsFolder()]() noexcept {
            try {
                QString folder;
                if (ProjectsFolderSetting::read(places, &folder) != ProjectsFolderSetting::Status::Ok) {
                    folder = fallback;
                }
                return ProjectStore::list(folder);
            } catch (...) {
                return ProjectStore::Listing();
            }
        });
}

int Startup::Main()
{
    AppState::resetToDefaults();
    // The program's workers, for its whole run.
    QThreadPool workers;
    WorkerPool::install(&workers);
    {
        // The projects folder is listed while the splash is up; the main
        // window takes the names when they are of the folder it loads and
        // the folder is unchanged, and lists it itself otherwise.
        PendingWork<ProjectStore::Listing> listing = listProjectsFolder();
        {
            SplashWindow splash;
            splash.exec();
        }
        MainWindow form(std::move(listing));
        QEventLoop loop;
        QObject::connect(&form, &MainWindow::closed, &loop, &QEventLoop::quit);
        form.showAfterFirstLoad();
        loop.exec();
    }
    // The workers end with the windows, within a moment; one stuck in the
    // kernel on a share that does not answer ends with the process, its
    // windows off the screen already.
    if (!WorkerPool::join(std::chrono::seconds(1))) {
        BackgroundWork::endProgramNow();
    }
    WorkerPool::install(nullptr);
    return 0;
}
