#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include <core/AppState.h>
#include <designkit/ObjectNames.h>
#include <dialogs/CreateProjectDialog.h>
#include <dialogs/SourceProjectDialog.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <mutex>

// After the program's own create or removal the list gains or loses the one
// name, without reading the folder again, while nobody else changed the
// folder; after a change of someone else's, the folder is listed anew.
class TestMainWindowListUpdates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void createdProjectIsInserted_data();
    void createdProjectIsInserted();
    void removedProjectIsTakenOut_data();
    void removedProjectIsTakenOut();
    void existenceTestSeesSomeoneElsesProject();
    void sourceListIsTheWindowsWhileUnchanged_data();
    void sourceListIsTheWindowsWhileUnchanged();
    void refreshReadsTheFolderOnlyWhenItChanged_data();
    void refreshReadsTheFolderOnlyWhenItChanged();
    void oldListIsGoneWhileTheFolderIsReadAgain();
};

namespace {

using Window = ShownMainWindow;

// Counts the passes over the projects folder's entries.
struct ListingCounter
{
    explicit ListingCounter(TestEnvironment& env) : m_env(env)
    {
        env.fileSystem.beforeStep = [this](const QString& step, const QString& path) {
            const QString folder = m_env.projectsFolder();
            if ((step == QLatin1String("list") || step == QLatin1String("entries")) &&
                (path == folder || path == folder + QLatin1Char('/'))) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                ++m_count;
            }
        };
    }
    ~ListingCounter() { m_env.fileSystem.beforeStep = nullptr; }
    int count()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }

private:
    TestEnvironment& m_env;
    std::mutex m_mutex;
    int m_count = 0;
};

// Another user's change, in a later clock tick than the listing; false when
// the file system's clock never moved on.
[[nodiscard]] bool changedByOthers(TestEnvironment& env, const QString& folder)
{
    if (!env.dir.waitPastModificationOf(QStringLiteral("program/Projects"))) {
        return false;
    }
    env.dir.makeDir(QStringLiteral("program/Projects/") + folder);
    return true;
}

void create(Window& w, const QString& name, QString* message = nullptr)
{
    ModalDriver creation;
    creation.schedule<CreateProjectDialog>(w.form, [&](CreateProjectDialog* d) {
        child<QLineEdit>(d, ObjectNames::nameBox)->setText(name);
        QTest::mouseClick(child<QPushButton>(d, ObjectNames::okButton), Qt::LeftButton);
        if (message && d->isVisible()) {
            *message = QStringLiteral("dialog still open");
        }
    });
    w.click(ObjectNames::newButton);
}

} // namespace

void TestMainWindowListUpdates::createdProjectIsInserted_data()
{
    QTest::addColumn<QString>("others"); // a folder someone else makes after the listing; empty: none
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("listedAgain");
    QTest::newRow("nobody else") << "" << QStringList{"Альфа", "Бета", "Гамма"} << false;
    QTest::newRow("someone else's folder")
        << "Дельта" << QStringList{"Альфа", "Бета", "Гамма", "Дельта"} << true;
}

void TestMainWindowListUpdates::createdProjectIsInserted()
{
    QFETCH(QString, others);
    QFETCH(QStringList, entries);
    QFETCH(bool, listedAgain);
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "template");
    env.dir.makeProject(QStringLiteral("program/Projects/Альфа"));
    env.dir.makeProject(QStringLiteral("program/Projects/Гамма"));
    Window w;
    if (!others.isEmpty()) {
        QVERIFY(changedByOthers(env, others));
    }
    ListingCounter listings(env);
    create(w, QStringLiteral("Бета"));
    QVERIFY(env.messages.messages.isEmpty());
    // Selected at once; a listing of the folder, where one is needed, comes after.
    QCOMPARE(w.selected(), QStringLiteral("Бета"));
    QTRY_VERIFY(!w.form->isLoadingProject());
    QCOMPARE(w.entries(), entries);
    QCOMPARE(w.selected(), QStringLiteral("Бета"));
    QCOMPARE(w.caption(), QStringLiteral("Бета"));
    QCOMPARE(listings.count() > 0, listedAgain);

    // The list mended in memory is the one the next creation checks against.
    QString open;
    create(w, QStringLiteral("бета"), &open);
    QCOMPARE(env.messages.messages, QStringList{QStringLiteral("Проект уже существует !")});
    QCOMPARE(open, QStringLiteral("dialog still open"));
}

void TestMainWindowListUpdates::removedProjectIsTakenOut_data()
{
    QTest::addColumn<QString>("others");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("listedAgain");
    QTest::newRow("nobody else") << "" << QStringList{"Альфа", "Гамма"} << false;
    QTest::newRow("someone else's folder") << "Дельта" << QStringList{"Альфа", "Гамма", "Дельта"} << true;
}

void TestMainWindowListUpdates::removedProjectIsTakenOut()
{
    QFETCH(QString, others);
    QFETCH(QStringList, entries);
    QFETCH(bool, listedAgain);
    TestEnvironment env;
    makeSelfNamedProjects(env, {"Альфа", "Бета", "Гамма"});
    Window w;
    w.select(1);
    if (!others.isEmpty()) {
        QVERIFY(changedByOthers(env, others));
    }
    ListingCounter listings(env);
    env.messages.setNextAnswer(true);
    w.click(ObjectNames::deleteButton);
    w.settle();
    QVERIFY(env.messages.messages.isEmpty());
    QCOMPARE(w.entries(), entries);
    QCOMPARE(w.selected(), QStringLiteral("Альфа"));
    QCOMPARE(w.creator(), QStringLiteral("Альфа"));
    QCOMPARE(listings.count() > 0, listedAgain);
}

// A project someone else made since the listing, of the typed name in
// another letter case: the folder has changed, so it is read again.
void TestMainWindowListUpdates::existenceTestSeesSomeoneElsesProject()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Альфа"));
    Window w;
    QVERIFY(changedByOthers(env, QStringLiteral("Бета")));
    QString open;
    create(w, QStringLiteral("БЕТА"), &open);
    QCOMPARE(env.messages.messages, QStringList{QStringLiteral("Проект уже существует !")});
    QCOMPARE(open, QStringLiteral("dialog still open"));
}

void TestMainWindowListUpdates::refreshReadsTheFolderOnlyWhenItChanged_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("others"); // as above
    QTest::addColumn<bool>("listedAgain");
    for (const char* how : {"focus leaves the folder box", "Enter in the folder box", "Отмена of Новый"}) {
        QTest::addRow("%s, nobody else", how) << how << "" << false;
        QTest::addRow("%s, someone else's folder", how) << how << "Дельта" << true;
    }
}

// The folder box left as it was, or a create given up, shows the list it
// had while the folder's stamp says nobody changed it; the selected
// project's data are read again all the same.
void TestMainWindowListUpdates::refreshReadsTheFolderOnlyWhenItChanged()
{
    QFETCH(QString, how);
    QFETCH(QString, others);
    QFETCH(bool, listedAgain);
    TestEnvironment env;
    makeSelfNamedProjects(env, {"Альфа", "Бета", "Гамма"});
    Window w;
    w.select(1);
    if (!others.isEmpty()) {
        QVERIFY(changedByOthers(env, others));
    }
    // Another computer's save of the selected project.
    env.dir.makeProject(QStringLiteral("program/Projects/Бета"), QStringLiteral("Бета, исправлено"));
    ListingCounter listings(env);
    auto* folderBox = w.child<QLineEdit>(ObjectNames::projectsFolderBox);
    if (how.startsWith(QLatin1String("focus"))) {
        folderBox->setFocus();
        w.list()->setFocus();
    } else if (how.startsWith(QLatin1String("Enter"))) {
        folderBox->setFocus();
        QTest::keyClick(folderBox, Qt::Key_Return);
    } else {
        ModalDriver creation;
        creation.schedule<CreateProjectDialog>(w.form, [](CreateProjectDialog* d) {
            QTest::mouseClick(child<QPushButton>(d, ObjectNames::cancelButton), Qt::LeftButton);
        });
        w.click(ObjectNames::newButton);
        QVERIFY(creation.found());
    }
    w.settle();
    QCOMPARE(listings.count() > 0, listedAgain);
    QStringList entries{"Альфа", "Бета", "Гамма"};
    if (!others.isEmpty()) {
        entries.append(others);
    }
    QCOMPARE(w.entries(), entries);
    QCOMPARE(w.selected(), QStringLiteral("Бета"));
    QCOMPARE(w.creator(), QStringLiteral("Бета, исправлено"));
    QVERIFY(env.messages.messages.isEmpty());
}

// A folder read again is read with the old list let go of: never two lists
// of a large folder at once.
void TestMainWindowListUpdates::oldListIsGoneWhileTheFolderIsReadAgain()
{
    TestEnvironment env;
    for (const char* name : {"Альфа", "Бета"}) {
        env.dir.makeProject(QStringLiteral("program/Projects/") + QString::fromUtf8(name));
    }
    Window w;
    w.settle();
    QVERIFY(changedByOthers(env, QStringLiteral("Гамма")));
    int rowsWhileReading = -1;
    qsizetype namesWhileReading = -1;
    std::atomic<bool> reading{false};
    env.fileSystem.beforeStep = [&](const QString& step, const QString&) {
        if (step == QLatin1String("list") || step == QLatin1String("entries")) {
            reading = true;
            // A listing long enough for the window to be looked at meanwhile.
            QThread::msleep(200);
        }
    };
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, w.form, [&] {
        if (reading && rowsWhileReading == -1) {
            rowsWhileReading = w.count();
            namesWhileReading = AppState::listedNames().size();
        }
    });
    look.start();
    w.form->refreshProjectList();
    look.stop();
    env.fileSystem.beforeStep = nullptr;
    w.settle();
    QCOMPARE(rowsWhileReading, 0);
    QCOMPARE(namesWhileReading, qsizetype(0));
    QCOMPARE(w.entries(), (QStringList{"Альфа", "Бета", "Гамма"}));
}

QTEST_MAIN(TestMainWindowListUpdates)
#include "tst_mainwindow_listupdates.moc"

void TestMainWindowListUpdates::sourceListIsTheWindowsWhileUnchanged_data()
{
    QTest::addColumn<QString>("others"); // a folder someone else makes after the listing; empty: none
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<bool>("listedAgain");
    QTest::newRow("nobody else") << "" << QStringList{"Альфа", "Гамма"} << false;
    QTest::newRow("someone else's folder") << "Бета" << QStringList{"Альфа", "Бета", "Гамма"} << true;
}

// The source dialog offers the main window's list while the folder has not
// changed since it was listed, and the folder as it is otherwise.
void TestMainWindowListUpdates::sourceListIsTheWindowsWhileUnchanged()
{
    QFETCH(QString, others);
    QFETCH(QStringList, offered);
    QFETCH(bool, listedAgain);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Альфа"));
    env.dir.makeProject(QStringLiteral("program/Projects/Гамма"));
    Window w;
    w.settle();
    if (!others.isEmpty()) {
        QVERIFY(changedByOthers(env, others));
    }
    ListingCounter listings(env);
    QStringList shown;
    int listedForTheDialog = 0;
    ModalDriver creation;
    ModalDriver source;
    creation.schedule<CreateProjectDialog>(w.form, [&](CreateProjectDialog* d) {
        child<QLineEdit>(d, ObjectNames::nameBox)->setText(QStringLiteral("Копия"));
        source.schedule<SourceProjectDialog>(d, [&](SourceProjectDialog* chooser) {
            shown = listEntries(child<QAbstractItemView>(chooser, ObjectNames::projectList));
            listedForTheDialog = listings.count();
            QTest::mouseClick(child<QPushButton>(chooser, ObjectNames::cancelButton), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(d, ObjectNames::copyButton), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(d, ObjectNames::cancelButton), Qt::LeftButton);
    });
    w.click(ObjectNames::newButton);
    QVERIFY(source.found());
    QCOMPARE(shown, offered);
    QCOMPARE(listedForTheDialog > 0, listedAgain);
}
