/*
 * Points the program's shared state at a folder of n projects, then builds the window on it and
 * pumps events until its workers are done.
 */
#include "ShownMainWindow.h"

#include "BenchSupport.h"
#include "DialogDriver.h"
#include <core/AppState.h>
#include <core/CurrentProject.h>
#include <designkit/ObjectNames.h>
#include <platformgui/BackgroundWork.h>

#include <QApplication>
#include <QEventLoop>

ShownMainWindow::ShownMainWindow(int n)
{
    AppState::setProgramFolder(BenchSupport::programFolderWith(n));
    AppState::resetToDefaults();
    CurrentProject::reset();
    form = std::make_unique<MainWindow>();
    form->show();
    DialogDriver::waitExposed(form.get());
    list = form->findChild<ProjectListView*>(QLatin1String(ObjectNames::projectList));
}

void ShownMainWindow::paintList() const
{
    list->viewport()->repaint();
}

void ShownMainWindow::settle() const
{
    // The body runs before the test, so work put off to the event loop gets a pass even when
    // nothing is loading.
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (form->isLoadingProject() || BackgroundWork::isWaiting());
    paintList();
}
