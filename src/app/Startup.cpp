#include "Startup.h"

#include "SplashWindow.h"
#include <core/AppState.h>
#include <core/ProgramFiles.h>
#include <core/ProjectStore.h>
#include <core/ProjectsFolderSetting.h>
#include <designkit/DesignFonts.h>
#include <designkit/Twips.h>
#include <mainwindow/MainWindow.h>

#include <QApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>

#include <future>
#include <thread>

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

std::future<ProjectStore::Listing> Startup::listProjectsFolder()
{
    std::packaged_task<ProjectStore::Listing()> task(
        [settings = ProjectsFolderSetting::sources(), fallback = AppState::projectsFolder()]() noexcept {
            try {
                QString folder;
                if (ProjectsFolderSetting::read(settings, fallback, &folder) !=
                    ProjectsFolderSetting::Status::Ok) {
                    folder = fallback;
                }
                return ProjectStore::list(folder);
            } catch (...) {
                return ProjectStore::Listing();
            }
        });
    std::future<ProjectStore::Listing> listing = task.get_future();
    // Detached, as the file steps' workers are: a future of std::async would
    // wait for its thread when dropped, and a main window closed before it
    // took the list would hold up the program's end until the share answers.
    std::thread(std::move(task)).detach();
    return listing;
}

int Startup::Main()
{
    AppState::resetToDefaults();
    // The projects folder is listed while the splash is up; the main window
    // takes the names when they are of the folder it loads and the folder is
    // unchanged, and lists it itself otherwise.
    std::future<ProjectStore::Listing> listing = listProjectsFolder();
    {
        SplashWindow splash;
        splash.exec();
    }
    MainWindow form(std::move(listing));
    QEventLoop loop;
    QObject::connect(&form, &MainWindow::closed, &loop, &QEventLoop::quit);
    form.show();
    loop.exec();
    return 0;
}
