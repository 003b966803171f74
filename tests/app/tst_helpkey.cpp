#include "ActiveWindow.h"
#include "ModalDriver.h"
#include "SplashWindow.h"
#include "TestEnvironment.h"
#include "WidgetLookup.h"
#include <core/WorkerPool.h>
#include <designkit/ObjectNames.h>
#include <dialogs/AboutDialog.h>
#include <dialogs/CreateProjectDialog.h>
#include <dialogs/EditProjectDialog.h>
#include <dialogs/SourceProjectDialog.h>
#include <mainwindow/MainWindow.h>
#include <platformgui/QtMessageService.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <memory>

// F1 in each window asks for that window's help topic, and only that one:
// a dialog's F1 does not reach the main window behind it.
class TestHelpKey : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void f1ShowsTheWindowsTopic_data();
    void f1ShowsTheWindowsTopic();
    void f1OnTheSplashShowsNothing();
};

namespace {

using Requests = QList<QPair<QString, int>>;

// The real message boxes in place while the window is tested. The window's
// work (a selection's load) may still read through the services once the
// window is gone: it ends before they are put back, however the test ends.
class RealBoxes
{
public:
    explicit RealBoxes(const Services& services) : m_scoped(services) {}
    ~RealBoxes() { WorkerPool::join(std::chrono::seconds(20)); }

private:
    ScopedServices m_scoped;
};

// F1 where the user's key would go: the focused control of the window, made
// the active one as the window manager makes a new dialog.
void pressF1(QWidget* window)
{
    QApplication::setActiveWindow(window);
    QTRY_COMPARE(QApplication::activeWindow(), window);
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target && target->window() == window ? target : window, Qt::Key_F1);
}

template <typename Dialog> void pressF1In(ModalDriver& driver, QWidget* owner, QAbstractButton* opener)
{
    driver.schedule<Dialog>(owner, [](Dialog* dialog) { pressF1(dialog); });
    QTest::mouseClick(opener, Qt::LeftButton);
}

} // namespace

void TestHelpKey::f1ShowsTheWindowsTopic_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("helpFile");
    QTest::addColumn<int>("context");
    QTest::newRow("main window") << "MainWindow"
                                 << "orla.hlp" << 15;
    QTest::newRow("create") << "CreateProjectDialog"
                            << "orla.hlp" << 17;
    QTest::newRow("edit") << "EditProjectDialog"
                          << "orla.hlp" << 18;
    QTest::newRow("source project") << "SourceProjectDialog"
                                    << "orla.hlp" << 19;
    QTest::newRow("about") << "AboutDialog"
                           << "orla.hlp" << 20;
    QTest::newRow("new folder question") << "QMessageBox"
                                         << "kesta.hlp" << 1;
}

void TestHelpKey::f1ShowsTheWindowsTopic()
{
    QFETCH(QString, window);
    QFETCH(QString, helpFile);
    QFETCH(int, context);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Альфа"), QStringLiteral("Иванов"));
    // The real question box, which the main window asks through the service.
    QtMessageService realMessages;
    Services services = Platform::services();
    services.messages = &realMessages;
    const RealBoxes withRealBoxes(services);

    MainWindow form;
    showActive(&form);
    // Edit is on once the project's data are shown.
    QTRY_VERIFY(!form.isLoadingProject());
    ModalDriver driver;
    bool found = true;
    if (window == QLatin1String("MainWindow")) {
        pressF1(&form);
    } else if (window == QLatin1String("CreateProjectDialog")) {
        pressF1In<CreateProjectDialog>(driver, &form, child<QToolButton>(&form, ObjectNames::newButton));
        found = driver.found();
    } else if (window == QLatin1String("EditProjectDialog")) {
        pressF1In<EditProjectDialog>(driver, &form, child<QAbstractButton>(&form, ObjectNames::editButton));
        found = driver.found();
    } else if (window == QLatin1String("AboutDialog")) {
        pressF1In<AboutDialog>(driver, &form, child<QToolButton>(&form, ObjectNames::aboutButton));
        found = driver.found();
    } else if (window == QLatin1String("SourceProjectDialog")) {
        ModalDriver source;
        driver.schedule<CreateProjectDialog>(&form, [&](CreateProjectDialog* create) {
            child<QLineEdit>(create, ObjectNames::nameBox)->setText(QStringLiteral("Бета"));
            pressF1In<SourceProjectDialog>(source, create,
                                           child<QAbstractButton>(create, ObjectNames::copyButton));
            create->reject();
        });
        QTest::mouseClick(child<QToolButton>(&form, ObjectNames::newButton), Qt::LeftButton);
        found = driver.found() && source.found();
    } else {
        auto* folder = child<QLineEdit>(&form, ObjectNames::projectsFolderBox);
        bool openAfterF1 = false;
        driver.schedule<QMessageBox>(&form, [&](QMessageBox* box) {
            pressF1(box);
            openAfterF1 = box->isVisible();
            box->button(QMessageBox::No)->click();
        });
        folder->setFocus();
        folder->setText(env.dir.path(QStringLiteral("missing")));
        QTest::keyClick(folder, Qt::Key_Return);
        found = driver.found();
        // Help leaves the question standing, as its button does.
        QVERIFY(openAfterF1);
        // Named again, so that the focus leaving the box asks nothing more.
        folder->setText(env.projectsFolder());
    }
    QVERIFY(found);
    QCOMPARE(env.help.requests, (Requests{{env.programPath(helpFile), context}}));
}

void TestHelpKey::f1OnTheSplashShowsNothing()
{
    TestEnvironment env;
    SplashWindow splash;
    showActive(&splash);
    QTest::keyClick(&splash, Qt::Key_F1);
    // The splash has no topic, and F1 gives no character to close it.
    QVERIFY(env.help.requests.isEmpty());
    QVERIFY(splash.isVisible());
}

QTEST_MAIN(TestHelpKey)
#include "tst_helpkey.moc"
