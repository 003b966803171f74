#include "BoundedChild.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include <core/WorkBudget.h>
#include <designkit/ObjectNames.h>
#include <dialogs/CreateProjectDialog.h>
#include <dialogs/EditProjectDialog.h>
#include <dialogs/SourceProjectDialog.h>
#include <platformgui/BackgroundWork.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <random>

// The window while file work runs elsewhere: no step of any command runs on
// the user-interface thread, a selection reads only the entry it rests on,
// a share that stops answering leaves the window painting and closable, and
// Отмена stops a copy leaving nothing behind.
class TestMainWindowWaits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noFileWorkOnTheWindowsThread_data();
    void noFileWorkOnTheWindowsThread();
    void passedEntriesAreNeverRead_data();
    void passedEntriesAreNeverRead();
    void cancelledCopyLeavesNothing();
    void copyProgressReadsInRussian_data();
    void copyProgressReadsInRussian();
    void writtenProjectIsShownWithoutReadingItBack_data();
    void writtenProjectIsShownWithoutReadingItBack();
    void loadEndingInsideAWaitShowsAfterIt();
    void keysTypedDuringAShortWaitArrive();
    void keysTypedAfterOkReachTheList();
    void selectionThatWaitsSaysSo();
    void commandsWaitForTheSelectedData_data();
    void commandsWaitForTheSelectedData();
};

namespace {

using Window = ShownMainWindow;

// Hidden and system entries are included so that a temporary folder left by a copy would show up.
// Sorting by name makes the result comparable with a fixed list.
QStringList everythingIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A comes first and is selected at the start, so the edit and removal cases act on it without
// choosing anything. B holds a workbook and is the one the open case selects.
void makeProjects(TestEnvironment& env)
{
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "template");
    env.dir.makeProject(QStringLiteral("program/Projects/A"), QStringLiteral("a"));
    env.dir.makeProject(QStringLiteral("program/Projects/B"), QStringLiteral("b"));
    env.dir.writeFile(QStringLiteral("program/Projects/B/orla.xls"), "workbook");
}

} // namespace

void TestMainWindowWaits::noFileWorkOnTheWindowsThread_data()
{
    QTest::addColumn<QString>("action");
    // The row's name is also the value the test branches on. "start" has no branch there: it
    // checks only the window coming up and settling.
    for (const char* action :
         {"start", "selection", "open", "create", "copy", "edit", "removal", "typed folder"}) {
        QTest::newRow(action) << QString::fromLatin1(action);
    }
}

// Every step goes to a worker: whatever the share's latency, the window's
// own thread never waits for a file operation.
void TestMainWindowWaits::noFileWorkOnTheWindowsThread()
{
    QFETCH(QString, action);
    TestEnvironment env;
    makeProjects(env);
    // Zeroed once the fixture is written and before the window exists, so the start-up's own file
    // work is counted too.
    env.fileSystem.operationsOnMainThread = 0;
    Window w;
    w.settle();
    if (action == QLatin1String("selection")) {
        w.select(1);
        w.settle();
        QCOMPARE(w.creator(), QStringLiteral("b"));
    } else if (action == QLatin1String("open")) {
        w.select(1);
        w.settle();
        w.click(ObjectNames::openButton);
        QCOMPARE(env.documentOpener.opened.size(), 1);
    } else if (action == QLatin1String("create") || action == QLatin1String("copy")) {
        const bool copy = action == QLatin1String("copy");
        // Both drivers live outside the callbacks because the inner one is scheduled while the
        // outer one's callback runs, and both must last until the click below has returned.
        ModalDriver creation;
        ModalDriver source;
        creation.schedule<CreateProjectDialog>(w.form, [&](CreateProjectDialog* d) {
            child<QLineEdit>(d, ObjectNames::nameBox)->setText(QStringLiteral("C"));
            // The chooser is a child of the creation dialog, so it can be scheduled only once that
            // dialog is there, and before the click that opens it.
            if (copy) {
                source.schedule<SourceProjectDialog>(d, [](SourceProjectDialog* chooser) {
                    QTest::mouseClick(child<QPushButton>(chooser, ObjectNames::copyButton), Qt::LeftButton);
                });
            }
            QTest::mouseClick(child<QPushButton>(d, copy ? ObjectNames::copyButton : ObjectNames::okButton),
                              Qt::LeftButton);
        });
        w.click(ObjectNames::newButton);
        w.settle();
        // QFileInfo goes to the disk directly, so this check on the test's own thread does not
        // disturb the counters.
        QVERIFY(QFileInfo::exists(env.projectsFolder() + QStringLiteral("/C/descr")));
    } else if (action == QLatin1String("edit")) {
        ModalDriver edit;
        edit.schedule<EditProjectDialog>(w.form, [](EditProjectDialog* d) {
            child<QLineEdit>(d, ObjectNames::creatorBox)->setText(QStringLiteral("другой"));
            QTest::mouseClick(child<QPushButton>(d, ObjectNames::saveButton), Qt::LeftButton);
        });
        w.click(ObjectNames::editButton);
        w.settle();
        QCOMPARE(w.creator(), QStringLiteral("другой"));
    } else if (action == QLatin1String("removal")) {
        // The answer to the confirmation has to be waiting before the click asks for it.
        env.messages.setNextAnswer(true);
        w.click(ObjectNames::deleteButton);
        w.settle();
        QCOMPARE(w.entries(), QStringList{"B"});
    } else if (action == QLatin1String("typed folder")) {
        env.messages.setNextAnswer(true);
        auto* box = w.child<QLineEdit>(ObjectNames::projectsFolderBox);
        // This folder does not exist yet. The prepared yes agrees to its creation, which the last
        // check of the branch confirms.
        box->setText(env.dir.path(QStringLiteral("elsewhere")));
        QTest::keyClick(box, Qt::Key_Return);
        w.settle();
        QVERIFY(QFileInfo(env.dir.path(QStringLiteral("elsewhere"))).isDir());
    }
    QVERIFY(env.messages.messages.isEmpty());
    // Guards the next check: zero operations on the main thread means something only if operations
    // were counted at all.
    QVERIFY(env.fileSystem.operations > 0);
    QCOMPARE(env.fileSystem.operationsOnMainThread.load(), 0);
}

void TestMainWindowWaits::passedEntriesAreNeverRead_data()
{
    QTest::addColumn<QString>("last"); // where the selection rests: a project or a plain folder
    QTest::newRow("rests on a project") << "project";
    QTest::newRow("rests on a plain folder") << "folder";
}

// Keys pressed faster than the share answers: the entries passed are never
// read and say nothing; the one where the selection rests is shown, its
// failure said once.
void TestMainWindowWaits::passedEntriesAreNeverRead()
{
    QFETCH(QString, last);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"), QStringLiteral("a"));
    for (const char* passed : {"B", "C", "D"}) {
        env.dir.makeDir(QStringLiteral("program/Projects/") + QLatin1String(passed));
    }
    if (last == QLatin1String("project")) {
        env.dir.makeProject(QStringLiteral("program/Projects/E"), QStringLiteral("e"), QStringLiteral("ee"));
    } else {
        env.dir.makeDir(QStringLiteral("program/Projects/E"));
    }
    Window w;
    w.settle();
    std::mutex mutex;
    QStringList read;
    env.fileSystem.beforeStep = [&](const QString& step, const QString& path) {
        Q_UNUSED(step);
        // Each entry whose files are reached, once, in the order reached.
        if (path.startsWith(env.projectsFolder() + QLatin1Char('/'))) {
            const QString entry = path.mid(env.projectsFolder().size() + 1).section(u'/', 0, 0);
            const std::lock_guard<std::mutex> lock(mutex);
            if (read.isEmpty() || read.constLast() != entry) {
                read.append(entry);
            }
        }
    };
    env.fileSystem.delayMs = 150;
    w.list()->setFocus();
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(w.list(), Qt::Key_Down);
    }
    w.settle();
    env.fileSystem.delayMs = 0;
    QCOMPARE(w.selected(), QStringLiteral("E"));
    QCOMPARE(w.caption(), QStringLiteral("E"));
    // The first key's entry may already be on its way; the rest are skipped.
    QVERIFY2(read.size() <= 2 && read.constLast() == QLatin1String("E"), qPrintable(read.join(u',')));
    if (last == QLatin1String("project")) {
        QVERIFY(env.messages.messages.isEmpty());
        QCOMPARE(w.creator(), QStringLiteral("e"));
        QCOMPARE(w.initiator(), QStringLiteral("ee"));
    } else {
        QCOMPARE(env.messages.messages,
                 QStringList{env.projectsFolder() +
                             QStringLiteral("/E\r не является проектом программы Ardenta !")});
    }
}

// Отмена in the wait window stops a long copy between two files; the
// project is not made, nothing hidden is left, and the dialog stays open
// without a message.
void TestMainWindowWaits::cancelledCopyLeavesNothing()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Src"), QStringLiteral("s"));
    // Forty files make the copy long enough to interrupt. With 50 ms for a step and at least one
    // step for each file copied in turn, it takes 40 × 50 = 2000 ms or more, and the cancel comes
    // at 1200 ms.
    for (int i = 0; i < 40; ++i) {
        env.dir.writeFile(QStringLiteral("program/Projects/Src/file%1.txt").arg(i), QByteArray(1000, 'x'));
    }
    Window w;
    w.settle();
    WorkBudget::set(std::chrono::milliseconds(40), std::chrono::milliseconds(0));
    // The callbacks only record what they saw, and the checks follow after the click. A failed
    // QVERIFY inside a lambda would leave just the lambda, and the test would carry on.
    bool stillOpen = false;
    bool cancelShown = false;
    ModalDriver creation;
    ModalDriver source;
    creation.schedule<CreateProjectDialog>(w.form, [&](CreateProjectDialog* d) {
        child<QLineEdit>(d, ObjectNames::nameBox)->setText(QStringLiteral("Копия"));
        source.schedule<SourceProjectDialog>(d, [&](SourceProjectDialog* chooser) {
            // Slow from the choice on, so the copy outlasts the wait window's delay.
            env.fileSystem.delayMs = 50;
            // Started before the copy button is clicked, because that click does not return while
            // the copy is being waited for. The timer fires from the event loop that runs during
            // the wait.
            QTimer::singleShot(1200, [&] {
                // If the wait window or its button is missing, nothing is clicked and cancelShown
                // stays false, which fails the test below.
                if (QWidget* shown = shownWaitWindow()) {
                    if (auto* cancel = shown->findChild<QPushButton*>(QStringLiteral("waitCancel"))) {
                        cancelShown = true;
                        cancel->click();
                    }
                }
            });
            QTest::mouseClick(child<QPushButton>(chooser, ObjectNames::copyButton), Qt::LeftButton);
        });
        // This returns after the chooser has been answered and the copy stopped, so the next lines
        // see the state the cancel left behind.
        QTest::mouseClick(child<QPushButton>(d, ObjectNames::copyButton), Qt::LeftButton);
        env.fileSystem.delayMs = 0;
        // Read while the callback still has the dialog; once the driver is done with it the
        // pointer may no longer be valid.
        stillOpen = d->isVisible();
    });
    w.click(ObjectNames::newButton);
    QVERIFY(creation.found());
    QVERIFY(source.found());
    QVERIFY(cancelShown);
    QVERIFY(stillOpen);
    QVERIFY(env.messages.messages.isEmpty());
    // Neither the new project nor a hidden partial copy may stand beside the source.
    QCOMPARE(everythingIn(env.projectsFolder()), QStringList{"Src"});
}

void TestMainWindowWaits::copyProgressReadsInRussian_data()
{
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<QString>("heldStep");
    QTest::addColumn<QString>("heldFile");
    QTest::addColumn<QString>("progress");
    constexpr qint64 MiB = 1024 * 1024;
    // Held as the work folder is made: the copy's measure is known, nothing done.
    QTest::newRow("nothing to copy") << QList<qint64>{} << "mkdir" << QString()
                                     << "Файлов: 0 из 0, 0 байт из 0 байт";
    QTest::newRow("megabytes") << QList<qint64>{3 * MiB, 21 * MiB} << "copy"
                               << "file1"
                               << "Файлов: 1 из 2, 3,0 МБ из 24,0 МБ";
}

// The wait window of a long copy tells how far it has got in Russian, under
// the C locale the tests run with as under any other.
void TestMainWindowWaits::copyProgressReadsInRussian()
{
    QFETCH(QList<qint64>, sizes);
    QFETCH(QString, heldStep);
    QFETCH(QString, heldFile);
    QFETCH(QString, progress);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Src"), QStringLiteral("s"));
    // Bytes no file system compresses: the copy measures what the files take.
    std::mt19937 random(7);
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        QByteArray bytes(sizes[i], Qt::Uninitialized);
        std::generate(bytes.begin(), bytes.end(), [&random] { return char(random()); });
        env.dir.writeFile(QStringLiteral("program/Projects/Src/file%1").arg(i), bytes);
    }
    Window w;
    w.settle();

    // The copy stops at the held step until the window has been read.
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<bool> held{false};
    const auto openGate = [&] {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        opened.notify_all();
    };
    env.fileSystem.beforeStep = [&](const QString& step, const QString& path) {
        if (step == heldStep && path.endsWith(heldFile) && !held.exchange(true)) {
            std::unique_lock<std::mutex> lock(mutex);
            opened.wait(lock, [&] { return open; });
        }
    };
    // Opened however the test ends, so the copy ends and the hook goes.
    const auto release = qScopeGuard([&] {
        openGate();
        env.fileSystem.beforeStep = nullptr;
    });

    QString shown;
    int polls = 0;
    QTimer reader;
    reader.setInterval(50);
    connect(&reader, &QTimer::timeout, [&] {
        const QWidget* wait = shownWaitWindow();
        const auto* text = wait ? wait->findChild<QLabel*>(QStringLiteral("waitText")) : nullptr;
        if (held && text) {
            shown = text->text();
        }
        if ((held && shown.contains(progress)) || ++polls == 400) {
            reader.stop();
            openGate();
        }
    });
    ModalDriver creation;
    ModalDriver source;
    creation.schedule<CreateProjectDialog>(w.form, [&](CreateProjectDialog* d) {
        child<QLineEdit>(d, ObjectNames::nameBox)->setText(QStringLiteral("Копия"));
        source.schedule<SourceProjectDialog>(d, [&](SourceProjectDialog* chooser) {
            reader.start();
            QTest::mouseClick(child<QPushButton>(chooser, ObjectNames::copyButton), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(d, ObjectNames::copyButton), Qt::LeftButton);
    });
    w.click(ObjectNames::newButton);
    QVERIFY(creation.found());
    QVERIFY(source.found());
    QVERIFY(held);
    QVERIFY2(shown.contains(progress), qPrintable(shown));
    QVERIFY(env.messages.messages.isEmpty());
    QCOMPARE(everythingIn(env.projectsFolder()), (QStringList{"Src", "Копия"}));
}

// Delete waits for the selection's load; the load's own message ("… не
// является проектом …") comes once that wait is over, where it can be
// answered, and only once; no question follows for a folder that is no
// project.
void TestMainWindowWaits::loadEndingInsideAWaitShowsAfterIt()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"), QStringLiteral("a"));
    env.dir.makeDir(QStringLiteral("program/Projects/B"));
    Window w;
    w.settle();
    QStringList shownInsideAWait;
    env.messages.whileShowing = [&] {
        if (BackgroundWork::isWaiting()) {
            shownInsideAWait.append(env.messages.messages.constLast());
        }
    };
    env.fileSystem.delayMs = 100;
    w.list()->setFocus();
    QTest::keyClick(w.list(), Qt::Key_Down);
    QVERIFY(w.form->isLoadingProject());
    w.click(ObjectNames::deleteButton);
    w.settle();
    env.fileSystem.delayMs = 0;
    QVERIFY2(shownInsideAWait.isEmpty(), qPrintable(shownInsideAWait.join(u',')));
    QCOMPARE(
        env.messages.messages,
        QStringList{env.projectsFolder() + QStringLiteral("/B\r не является проектом программы Ardenta !")});
    QVERIFY(env.messages.questions.isEmpty());
    QVERIFY(!w.child<QToolButton>(ObjectNames::deleteButton)->isEnabled());
}

// Keys pressed while a short step runs (shorter than the wait window's
// delay) reach the list after it, in order, as after work done on the spot.
void TestMainWindowWaits::keysTypedDuringAShortWaitArrive()
{
    TestEnvironment env;
    for (const char* name : {"A", "B", "C", "D"}) {
        env.dir.makeProject(QStringLiteral("program/Projects/") + QLatin1String(name), QStringLiteral("c"));
    }
    Window w;
    w.settle();
    QCOMPARE(w.selected(), QStringLiteral("A"));
    env.fileSystem.delayMs = 60;
    QApplication::setActiveWindow(w.form);
    w.list()->setFocus();
    bool typedInsideTheWait = false;
    QTimer::singleShot(30, w.form, [&] {
        typedInsideTheWait = BackgroundWork::isWaiting();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    });
    // Open by a double-click, which leaves the focus in the list: its look
    // at the workbook's lock files waits on the slow share.
    QWindow* window = w.form->windowHandle();
    QTest::mouseDClick(
        window, Qt::LeftButton, Qt::NoModifier,
        window->mapFromGlobal(w.list()->viewport()->mapToGlobal(rowRect(w.list(), 0).center())));
    QVERIFY(typedInsideTheWait);
    QCOMPARE(env.documentOpener.opened, QStringList{env.projectsFolder() + QStringLiteral("/A/orla.xls")});
    QTRY_COMPARE(w.selected(), QStringLiteral("C"));
    env.fileSystem.delayMs = 0;
    w.settle();
    QCOMPARE(w.caption(), QStringLiteral("C"));
}

// Keys typed right after Ok of Новый, while the creation's short step runs,
// go where the focus is once the dialog has closed: the list, as after work
// done on the spot.
void TestMainWindowWaits::keysTypedAfterOkReachTheList()
{
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "template");
    for (const char* name : {"A", "C", "D", "E"}) {
        env.dir.makeProject(QStringLiteral("program/Projects/") + QLatin1String(name), QStringLiteral("c"));
    }
    Window w;
    QApplication::setActiveWindow(w.form);
    w.settle();
    w.list()->setFocus();
    bool typedInsideTheWait = false;
    ModalDriver creation;
    creation.schedule<CreateProjectDialog>(w.form, [&](CreateProjectDialog* d) {
        child<QLineEdit>(d, ObjectNames::nameBox)->setText(QStringLiteral("B"));
        env.fileSystem.delayMs = 5;
        QTimer::singleShot(20, d, [&] {
            typedInsideTheWait = BackgroundWork::isWaiting() && !shownWaitWindow();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        });
        QTest::mouseClick(child<QPushButton>(d, ObjectNames::okButton), Qt::LeftButton);
    });
    // A click that leaves the focus where it is: in the list.
    w.child<QToolButton>(ObjectNames::newButton)->click();
    QVERIFY(creation.found());
    QVERIFY(typedInsideTheWait);
    QVERIFY(env.dir.exists(QStringLiteral("program/Projects/B/descr")));
    // The new project was selected, then the two keys moved on from it.
    QTRY_COMPARE(w.selected(), QStringLiteral("D"));
    env.fileSystem.delayMs = 0;
    w.settle();
    QCOMPARE(w.caption(), QStringLiteral("D"));
    QVERIFY(env.messages.messages.isEmpty());
}

// On a share that stops answering while the selection moves: the previous
// project is soon no longer shown as current, and later the window says
// the folder does not answer, with no modal window in the way.
void TestMainWindowWaits::selectionThatWaitsSaysSo()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"), QStringLiteral("a"), QStringLiteral("aa"),
                        QStringLiteral("aaa"));
    env.dir.makeProject(QStringLiteral("program/Projects/B"), QStringLiteral("b"));
    Window w;
    w.settle();
    auto* edit = w.child<QPushButton>(ObjectNames::editButton);
    auto* box = w.child<QPlainTextEdit>(ObjectNames::descriptionBox);
    QVERIFY(edit->isEnabled());
    env.fileSystem.hold();
    w.list()->setFocus();
    QTest::keyClick(w.list(), Qt::Key_Down);
    QVERIFY(w.form->isLoadingProject());
    QTRY_COMPARE(w.caption(), QStringLiteral("B"));
    QCOMPARE((QStringList{w.creator(), w.initiator(), w.description()}), (QStringList{"", "", ""}));
    QCOMPARE(box->placeholderText(), QStringLiteral("Чтение данных проекта…"));
    QVERIFY(!edit->isEnabled());
    const QString notAnswering = QStringLiteral("Папка проектов не отвечает. Ожидание ответа…");
    QTRY_COMPARE_WITH_TIMEOUT(box->placeholderText(), notAnswering, 5000);
    QCOMPARE(box->accessibleDescription(), notAnswering);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!shownWaitWindow());
    // The caption follows the selection while the share is silent.
    QTest::keyClick(w.list(), Qt::Key_Up);
    QCOMPARE(w.caption(), QStringLiteral("A"));
    QCOMPARE(w.creator(), QString());
    env.fileSystem.release();
    w.settle();
    QCOMPARE((QStringList{w.caption(), w.creator(), w.initiator(), w.description()}),
             (QStringList{"A", "a", "aa", "aaa"}));
    QCOMPARE(box->placeholderText(), QString());
    QVERIFY(edit->isEnabled());
    QVERIFY(env.messages.messages.isEmpty());
}

void TestMainWindowWaits::commandsWaitForTheSelectedData_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Открыть") << ObjectNames::openButton;
    QTest::newRow("Изменить описание") << ObjectNames::editButton;
    QTest::newRow("Удалить") << ObjectNames::deleteButton;
}

// A command given while the selected entry is still being read acts on that
// entry once its data are shown, never on the project shown before.
void TestMainWindowWaits::commandsWaitForTheSelectedData()
{
    QFETCH(QString, command);
    TestEnvironment env;
    makeProjects(env);
    Window w;
    w.settle();
    QCOMPARE(w.caption(), QStringLiteral("A"));
    env.fileSystem.hold();
    w.list()->setFocus();
    QTest::keyClick(w.list(), Qt::Key_Down);
    QVERIFY(w.form->isLoadingProject());
    // What the window shows as the command acts.
    QString shownThen;
    env.documentOpener.whileOpening = [&] {
        shownThen = w.caption() + u':' + w.creator();
    };
    env.messages.whileAsking = [&] {
        shownThen = w.caption() + u':' + w.creator();
    };
    QString editedCreator;
    ModalDriver driver;
    driver.schedule<EditProjectDialog>(w.form, [&](EditProjectDialog* dialog) {
        shownThen = w.caption() + u':' + w.creator();
        editedCreator = child<QLineEdit>(dialog, ObjectNames::creatorBox)->text();
        QTest::mouseClick(child<QPushButton>(dialog, ObjectNames::cancelButton), Qt::LeftButton);
    });
    env.messages.setNextAnswer(false);
    // The share answers once the command waits.
    QTimer::singleShot(100, w.form, [&] { env.fileSystem.release(); });
    QTest::mouseClick(w.child<QAbstractButton>(command.toLatin1().constData()), Qt::LeftButton);
    w.settle();
    QCOMPARE(shownThen, QStringLiteral("B:b"));
    if (command == QLatin1String(ObjectNames::openButton)) {
        QCOMPARE(env.documentOpener.opened,
                 QStringList{env.projectsFolder() + QStringLiteral("/B/orla.xls")});
    } else if (command == QLatin1String(ObjectNames::editButton)) {
        QVERIFY(driver.found());
        QCOMPARE(editedCreator, QStringLiteral("b"));
    } else {
        QCOMPARE(env.messages.questions.size(), 1);
        QCOMPARE(env.messages.questions.constFirst().text,
                 QStringLiteral("Вы уверены, что хотите удалить проект B?"));
    }
    QVERIFY(env.messages.messages.isEmpty());
}

// The moc include that follows needs only the class declaration, so test methods can still be
// defined below it.
QTEST_MAIN(TestMainWindowWaits)
#include "tst_mainwindow_waits.moc"

void TestMainWindowWaits::writtenProjectIsShownWithoutReadingItBack_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("created") << "create";
    QTest::newRow("saved") << "save";
}

// What the program has itself just written is shown as it wrote it, and
// shown right: the description file is not opened again for it.
void TestMainWindowWaits::writtenProjectIsShownWithoutReadingItBack()
{
    QFETCH(QString, action);
    TestEnvironment env;
    makeProjects(env);
    Window w;
    w.settle();
    // Creating writes the new project C; saving rewrites A, the entry selected at the start.
    const QString project = action == QLatin1String("create") ? QStringLiteral("C") : QStringLiteral("A");
    const QString written = env.projectsFolder() + QLatin1Char('/') + project + QStringLiteral("/descr");
    std::mutex mutex;
    int opened = 0;
    // Set after the start has settled, since showing A at the start reads the same description
    // file that the "save" case watches.
    env.fileSystem.beforeStep = [&](const QString& step, const QString& path) {
        if (step == QLatin1String("open") && path == written) {
            const std::lock_guard<std::mutex> lock(mutex);
            ++opened;
        }
    };
    ModalDriver driver;
    if (action == QLatin1String("create")) {
        driver.schedule<CreateProjectDialog>(w.form, [](CreateProjectDialog* d) {
            child<QLineEdit>(d, ObjectNames::nameBox)->setText(QStringLiteral("C"));
            // The spaces around the name tell the two dialogs apart: creation stores "Петров",
            // while editing keeps " Петров " as typed.
            child<QLineEdit>(d, ObjectNames::creatorBox)->setText(QStringLiteral(" Петров "));
            child<QLineEdit>(d, ObjectNames::initiatorBox)->setText(QStringLiteral("ООО"));
            QTest::mouseClick(child<QPushButton>(d, ObjectNames::okButton), Qt::LeftButton);
        });
        w.click(ObjectNames::newButton);
    } else {
        driver.schedule<EditProjectDialog>(w.form, [](EditProjectDialog* d) {
            child<QLineEdit>(d, ObjectNames::creatorBox)->setText(QStringLiteral(" Петров "));
            child<QLineEdit>(d, ObjectNames::initiatorBox)->setText(QStringLiteral("ООО"));
            QTest::mouseClick(child<QPushButton>(d, ObjectNames::saveButton), Qt::LeftButton);
        });
        w.click(ObjectNames::editButton);
    }
    QVERIFY(driver.found());
    w.settle();
    // Removed before the project is selected again below, where reading the file is expected and
    // must not be counted.
    env.fileSystem.beforeStep = nullptr;
    QVERIFY2(env.messages.messages.isEmpty(), qPrintable(env.messages.messages.join(u'|')));
    QCOMPARE(opened, 0);
    QCOMPARE(w.selected(), project);
    QCOMPARE(w.caption(), project);
    // The window has to show the text as it was stored, not simply as it was typed, although the
    // file was not opened.
    QCOMPARE(w.creator(),
             action == QLatin1String("create") ? QStringLiteral("Петров") : QStringLiteral(" Петров "));
    QCOMPARE(w.initiator(), QStringLiteral("ООО"));
    // Enabled buttons show that the entry is treated as a loaded project, even though nothing was
    // read for it.
    QVERIFY(w.child<QAbstractButton>(ObjectNames::deleteButton)->isEnabled());
    QVERIFY(w.child<QAbstractButton>(ObjectNames::editButton)->isEnabled());
    // Selected again after another entry, it is read from its file.
    w.select(w.entries().indexOf(project) == 0 ? 1 : 0);
    // C is at index 2, so the detour goes to 0; A is at 0, so it goes to 1. Settling here makes
    // the other entry a real stop: without it, it could be skipped as one merely passed.
    w.settle();
    w.select(int(w.entries().indexOf(project)));
    w.settle();
    // The same value now comes from the disk, which proves that what was shown after writing
    // matches what was written.
    QCOMPARE(w.creator(),
             action == QLatin1String("create") ? QStringLiteral("Петров") : QStringLiteral(" Петров "));
}
