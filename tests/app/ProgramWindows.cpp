/*
 * Builds one of the program's windows by its class name, filled with sample data where it needs
 * some. Projects are made in the test's folder before the window that lists or loads them is
 * constructed. The caller owns the window and shows it; an unknown name gives nullptr.
 */
#include "ProgramWindows.h"

#include "SplashWindow.h"
#include <core/CurrentProject.h>
#include <core/ProjectRecord.h>
#include <dialogs/AboutDialog.h>
#include <dialogs/CreateProjectDialog.h>
#include <dialogs/EditProjectDialog.h>
#include <dialogs/SourceProjectDialog.h>
#include <mainwindow/MainWindow.h>

#include <QTest>

std::unique_ptr<QWidget> makeWindow(const QString& name, const TestEnvironment& env)
{
    std::unique_ptr<QWidget> window;
    if (name == QLatin1String("MainWindow")) {
        // Has to precede the constructor below, so that the first load finds a project.
        env.dir.makeProject(QStringLiteral("program/Projects/Альфа"), QStringLiteral("Иванов"),
                            QStringLiteral("ООО «Заказчик»"), QStringLiteral("Кафе на набережной"));
        auto main = std::make_unique<MainWindow>();
        // As the user first sees it: the project's data shown, Edit on.
        if (!QTest::qWaitFor([&main] { return !main->isLoadingProject(); }, 10000)) {
            // Only a warning: after 10 seconds the window is returned in whatever state it has
            // reached.
            qWarning("the main window's first load did not end");
        }
        window = std::move(main);
    } else if (name == QLatin1String("CreateProjectDialog")) {
        window = std::make_unique<CreateProjectDialog>();
    } else if (name == QLatin1String("EditProjectDialog")) {
        auto edit = std::make_unique<EditProjectDialog>();
        // This dialog gets its data from a record filled in here, not from a project made in the
        // test's folder; the fields are set before setProject() so that it receives them complete.
        auto project = CurrentProject::get();
        project->setName(QStringLiteral("Альфа"));
        project->setCreator(QStringLiteral("Иванов"));
        project->setDescription(QStringLiteral("Кафе на набережной"));
        edit->setProject(project);
        window = std::move(edit);
    } else if (name == QLatin1String("SourceProjectDialog")) {
        env.dir.makeProject(QStringLiteral("program/Projects/Альфа"));
        window = std::make_unique<SourceProjectDialog>();
    } else if (name == QLatin1String("AboutDialog")) {
        window = std::make_unique<AboutDialog>();
    } else if (name == QLatin1String("SplashWindow")) {
        window = std::make_unique<SplashWindow>();
    }
    return window;
}
