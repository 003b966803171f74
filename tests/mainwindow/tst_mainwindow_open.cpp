/*
 * Presses Open, or double-clicks the list, in a real main window whose finders, document opener
 * and messages belong to TestEnvironment, which records what it is asked and gives the answers a
 * test sets. A test makes its project folders, then the Form over them, sets the answers, presses,
 * and compares the recorded paths and messages. Together the tests fix the order lock file,
 * running spreadsheet, opener: a refusal must leave the later steps' records empty. Form::state
 * taken before and after a press shows that the window and the current record stay as they were.
 */
#include "MainWindowFixture.h"
#include "TestEnvironment.h"
#include <core/CurrentProject.h>
#include <core/ProjectRecord.h>
#include <mainwindow/MainWindow.h>
#include <platform/DocumentOpener.h>

#include <QFile>
#include <QTest>
#include <QToolButton>
#include <QWindow>

// Opening the selected project's workbook: the order of the checks, the
// messages for the shell's answers, and the double-click on the list.
class TestMainWindowOpen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs a slot once for each row that the slot of the same name with _data adds; the
    // two names must stay in step.
    void shellResult_data();
    void shellResult();
    void runningSpreadsheetRefusesBeforeTheShell_data();
    void runningSpreadsheetRefusesBeforeTheShell();
    void workbookOfTheSelectedEntry_data();
    void workbookOfTheSelectedEntry();
    void doubleClickBehavesAsOpen_data();
    void doubleClickBehavesAsOpen();
    void doubleClickOpensTheEntryClicked();
    void doubleClickOnEmptyListDoesNothing();
    void lockFileRefusesOpening_data();
    void lockFileRefusesOpening();
};

// The data columns carry this type in a QVariant, so it has to be a known metatype. The macro must
// stand outside every namespace and ahead of the first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(DocumentOpener::Result)

namespace {

// Expected when a lock file lies beside the workbook. Compared letter for letter with what the
// window shows, like the other texts here.
const QString LockedRefusal =
    QStringLiteral("Проект не может быть загружен, т.к. открыт другим пользователем !");

const QString Refusal =
    QStringLiteral("Закройте программу Microsoft Excel и поторите попытку открытия проекта!");

struct Form : MainWindowFixture
{
    void clickOpen() const { QTest::mouseClick(child<QToolButton>("openButton"), Qt::LeftButton); }
    // False when the window system does not expose the window in time. The double-click tests need
    // this first, since their mouse events go through the native window.
    bool showAndWait() const
    {
        form->show();
        return QTest::qWaitForWindowExposed(form);
    }
    // Through the window, as the desktop delivers it: press, release, press,
    // release, and Qt makes the double-click of the second press.
    void doubleClickAt(QWidget* widget, const QPoint& pos) const
    {
        // Null until the form has a native window, which showing it makes.
        QWindow* window = form->windowHandle();
        // The point is given in the widget's own coordinates and the event needs the window's,
        // hence the way over global ones.
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier,
                           window->mapFromGlobal(widget->mapToGlobal(pos)));
    }
    // An item view takes its mouse events on the viewport, not on the list widget itself.
    void doubleClickRow(int row) const { doubleClickAt(list()->viewport(), rowRect(list(), row).center()); }

    // Everything the main window shows, and the record behind it.
    QStringList state() const
    {
        QStringList shown = entries();
        const std::shared_ptr<ProjectRecord> project = CurrentProject::get();
        // The shown texts and the record's fields are listed separately, so a change in only one
        // of them still makes two states differ.
        shown << QString::number(this->row()) << caption() << creator() << initiator() << description()
              << project->name() << project->creator() << project->initiator() << project->description()
              << project->folder() << QString::number(child<QToolButton>("openButton")->isEnabled());
        return shown;
    }
};

// What one opening left behind: the documents asked for and the messages.
struct OpenResult
{
    QStringList opened;
    QStringList messages;
    // Equal only when both lists agree in content and order, which is what lets QCOMPARE compare
    // two openings whole.
    bool operator==(const OpenResult& other) const = default;
};

// Hands over what was recorded and empties it, so that the next press is judged alone. The
// finders' asked counters are not reset: they go on counting over the whole test.
OpenResult takeOutcome(TestEnvironment& env)
{
    OpenResult outcome{env.documentOpener.opened, env.messages.messages};
    env.documentOpener.opened.clear();
    env.messages.messages.clear();
    env.messages.captions.clear();
    return outcome;
}

// QCOMPARE finds this through the argument's type and prints its text on a mismatch; Qt Test frees
// the returned buffer. Both lists go into one arg call, so a "%1" or "%2" inside a path is not
// replaced in its turn.
char* toString(const OpenResult& outcome)
{
    return QTest::toString(
        QStringLiteral("opened %1; messages %2")
            .arg(outcome.opened.join(QLatin1Char('|')), outcome.messages.join(QLatin1Char('|'))));
}

} // namespace

void TestMainWindowOpen::shellResult_data()
{
    using R = DocumentOpener::Result;
    QTest::addColumn<DocumentOpener::Result>("result");
    QTest::addColumn<QString>("message"); // %W the workbook's path; empty: none
    QTest::newRow("file not found") << R::FileNotFound << QStringLiteral("Файл %W не найден !");
    QTest::newRow("no association") << R::NoAssociation
                                    << QStringLiteral("Файлу %W\r не сопоставлено никакое приложение !");
    QTest::newRow("other failure") << R::Failed << QStringLiteral("Не удается открыть файл %W");
    QTest::newRow("started") << R::Started << QString();
}

void TestMainWindowOpen::shellResult()
{
    QFETCH(DocumentOpener::Result, result);
    QFETCH(QString, message);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Альфа"), QStringLiteral("Иванов"),
                        QStringLiteral("ООО Рога"), QStringLiteral("Описание"));
    env.dir.makeProject(QStringLiteral("program/Projects/Бета проект"), QStringLiteral("Петров"));
    Form f;
    // Row 1 is the project with a space in its name, which must reach the opener unescaped and
    // unquoted.
    f.select(1);
    const QStringList before = f.state();
    env.documentOpener.result = result;

    f.clickOpen();
    const QString workbook = env.projectsFolder() + QStringLiteral("/Бета проект/orla.xls");
    // Both looks are made, once each, before the workbook goes to the opener.
    QCOMPARE(env.windowFinder.asked, 1);
    QCOMPARE(env.programFinder.asked, 1);
    QCOMPARE(env.documentOpener.opened, QStringList{workbook});
    // The path is put into a copy of the row's text: "Файл %W не найден !" becomes "Файл …/Бета
    // проект/orla.xls не найден !". An empty text stands for no message at all, not for an empty
    // one.
    const QStringList expected = message.isEmpty()
                                     ? QStringList()
                                     : QStringList{QString(message).replace(QLatin1String("%W"), workbook)};
    QCOMPARE(env.messages.messages, expected);
    // One caption for each expected message: none for "started", one for each failure.
    QCOMPARE(env.messages.captions, QStringList(expected.size(), QStringLiteral("Ardenta")));
    QCOMPARE(f.state(), before);
}

void TestMainWindowOpen::runningSpreadsheetRefusesBeforeTheShell_data()
{
    QTest::addColumn<bool>("windowShown"); // in the X11 window list
    QTest::addColumn<bool>("processRuns"); // among this user's processes
    QTest::newRow("its window, on X11") << true << false;
    // A native Wayland window is in no X11 list.
    QTest::newRow("its process only, on Wayland") << false << true;
    QTest::newRow("both") << true << true;
}

// Either look seeing a spreadsheet is enough to refuse.
void TestMainWindowOpen::runningSpreadsheetRefusesBeforeTheShell()
{
    QFETCH(bool, windowShown);
    QFETCH(bool, processRuns);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Альфа"), QStringLiteral("Иванов"));
    Form f;
    const QStringList before = f.state();
    // Set after the window is made, so the refusal can only come from looks made at the press.
    env.windowFinder.spreadsheetOpen = windowShown;
    env.programFinder.running = processRuns;

    f.clickOpen();
    QCOMPARE(env.messages.messages, QStringList{Refusal});
    QCOMPARE(env.messages.captions, QStringList{QStringLiteral("Ardenta")});
    QVERIFY(env.documentOpener.opened.isEmpty());
    QCOMPARE(f.state(), before);

    // Once the spreadsheet is closed, the same press opens the workbook.
    env.windowFinder.spreadsheetOpen = false;
    // Both have to be cleared, as either alone would refuse again.
    env.programFinder.running = false;
    // The first refusal would otherwise still be in the list when it is checked for being empty.
    env.messages.messages.clear();
    f.clickOpen();
    QCOMPARE(env.documentOpener.opened,
             QStringList{env.projectsFolder() + QStringLiteral("/Альфа/orla.xls")});
    QVERIFY(env.messages.messages.isEmpty());
}

void TestMainWindowOpen::workbookOfTheSelectedEntry_data()
{
    QTest::addColumn<bool>("projectLoadedBefore");
    QTest::newRow("another project loaded before") << true;
    QTest::newRow("nothing loaded since start-up") << false;
}

// A sub-folder without a description file leaves the record as it was; the
// workbook is still the selected entry's own, never another project's.
void TestMainWindowOpen::workbookOfTheSelectedEntry()
{
    QFETCH(bool, projectLoadedBefore);
    TestEnvironment env;
    if (projectLoadedBefore) {
        env.dir.makeProject(QStringLiteral("program/Projects/Альфа"), QStringLiteral("Иванов"));
    }
    env.dir.makeDir(QStringLiteral("program/Projects/Папка"));
    Form f;
    // The folder is the last entry in both rows: row 1 after Альфа, or row 0 when it is alone.
    f.select(f.count() - 1);
    QCOMPARE(f.selected(), QStringLiteral("Папка"));
    const QString recordFolder = CurrentProject::get()->folder();
    // Checks the starting point: the record has a folder only if a project was loaded earlier.
    QCOMPARE(recordFolder.isEmpty(), !projectLoadedBefore);
    // Drops anything recorded while the window was made and the entry selected.
    takeOutcome(env);

    f.clickOpen();
    QCOMPARE(env.documentOpener.opened,
             QStringList{env.projectsFolder() + QStringLiteral("/Папка/orla.xls")});
    QVERIFY(env.messages.messages.isEmpty());
    // Opening went by the list entry and did not load or clear the record on the way.
    QCOMPARE(CurrentProject::get()->folder(), recordFolder);
}

void TestMainWindowOpen::doubleClickBehavesAsOpen_data()
{
    using R = DocumentOpener::Result;
    QTest::addColumn<DocumentOpener::Result>("result");
    QTest::addColumn<bool>("spreadsheetOpen");
    QTest::newRow("started") << R::Started << false;
    QTest::newRow("file not found") << R::FileNotFound << false;
    QTest::newRow("no association") << R::NoAssociation << false;
    QTest::newRow("other failure") << R::Failed << false;
    // Started is the answer set here, so a message can only come from the running spreadsheet.
    QTest::newRow("spreadsheet running") << R::Started << true;
}

void TestMainWindowOpen::doubleClickBehavesAsOpen()
{
    QFETCH(DocumentOpener::Result, result);
    QFETCH(bool, spreadsheetOpen);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Альфа"), QStringLiteral("Иванов"));
    env.dir.makeProject(QStringLiteral("program/Projects/Бета"), QStringLiteral("Петров"));
    Form f;
    QVERIFY(f.showAndWait());
    f.select(1);
    takeOutcome(env);
    env.documentOpener.result = result;
    env.windowFinder.spreadsheetOpen = spreadsheetOpen;
    const QStringList before = f.state();

    f.clickOpen();
    const OpenResult byButton = takeOutcome(env);
    // A request that fails is recorded too, so only the running spreadsheet leaves this list
    // empty.
    QCOMPARE(byButton.opened.isEmpty(), spreadsheetOpen);
    QCOMPARE(byButton.messages.isEmpty(), result == DocumentOpener::Result::Started && !spreadsheetOpen);

    f.doubleClickRow(1);
    QCOMPARE(takeOutcome(env), byButton);
    // One look for the button and one for the double-click: its two presses must not open twice.
    QCOMPARE(env.windowFinder.asked, 2);
    QCOMPARE(f.state(), before);
}

void TestMainWindowOpen::doubleClickOpensTheEntryClicked()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Альфа"), QStringLiteral("Иванов"));
    env.dir.makeProject(QStringLiteral("program/Projects/Бета"), QStringLiteral("Петров"));
    Form f;
    QVERIFY(f.showAndWait());
    // The other row is selected at first, so the double-click itself has to select and load Бета
    // before opening.
    QCOMPARE(f.row(), 0);

    f.doubleClickRow(1);
    QCOMPARE(f.row(), 1);
    QCOMPARE(CurrentProject::get()->creator(), QStringLiteral("Петров"));
    QCOMPARE(env.documentOpener.opened, QStringList{env.projectsFolder() + QStringLiteral("/Бета/orla.xls")});
    QVERIFY(env.messages.messages.isEmpty());
}

void TestMainWindowOpen::doubleClickOnEmptyListDoesNothing()
{
    TestEnvironment env;
    Form f;
    QVERIFY(f.showAndWait());
    QCOMPARE(f.count(), 0);
    const QStringList before = f.state();

    // Tried near the corner, where a first row would be, and in the middle of the empty area.
    f.doubleClickAt(f.list()->viewport(), QPoint(10, 10));
    f.doubleClickAt(f.list()->viewport(), f.list()->viewport()->rect().center());
    QVERIFY(env.documentOpener.opened.isEmpty());
    // Without an entry the press ends before even the first look for a spreadsheet.
    QCOMPARE(env.windowFinder.asked, 0);
    QVERIFY(env.messages.messages.isEmpty());
    QCOMPARE(f.state(), before);
}

void TestMainWindowOpen::lockFileRefusesOpening_data()
{
    QTest::addColumn<QString>("lockFile"); // in the selected project's folder
    QTest::addColumn<bool>("folder");      // made as a folder, not a file
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("locked");
    QTest::newRow("LibreOffice") << ".~lock.orla.xls#" << false << false << true;
    QTest::newRow("Excel or WPS") << "~$orla.xls" << false << false << true;
    QTest::newRow("LibreOffice, double-click") << ".~lock.orla.xls#" << false << true << true;
    QTest::newRow("Excel, double-click") << "~$orla.xls" << false << true << true;
    // Only a file counts as a lock: a folder of the same name does not stop the opening.
    QTest::newRow("folder of the LibreOffice name") << ".~lock.orla.xls#" << true << false << false;
    QTest::newRow("folder of the Excel name") << "~$orla.xls" << true << false << false;
    // The lock's name must be that of orla.xls; another workbook's lock in the same folder is no
    // obstacle.
    QTest::newRow("lock file of another workbook") << ".~lock.notes.xls#" << false << false << false;
}

// While a spreadsheet has the workbook open, Open refuses before anything
// else is asked; once the lock file is gone the same press opens it.
void TestMainWindowOpen::lockFileRefusesOpening()
{
    QFETCH(QString, lockFile);
    QFETCH(bool, folder);
    QFETCH(bool, doubleClick);
    QFETCH(bool, locked);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Альфа"), QStringLiteral("Иванов"));
    env.dir.makeProject(QStringLiteral("program/Projects/Бета"), QStringLiteral("Петров"));
    Form f;
    f.select(1);
    QVERIFY(f.showAndWait());
    // Made after the project was selected and the window shown, so the lock has to be looked for
    // at the press, not remembered from the selection.
    const QString relative = QStringLiteral("program/Projects/Бета/") + lockFile;
    if (folder) {
        env.dir.makeDir(relative);
    } else {
        env.dir.writeFile(relative, "user,host");
    }
    const QStringList before = f.state();
    const auto press = [&] {
        if (doubleClick) {
            f.doubleClickRow(1);
        } else {
            f.clickOpen();
        }
    };
    press();
    const QString workbook = env.projectsFolder() + QStringLiteral("/Бета/orla.xls");
    if (!locked) {
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(takeOutcome(env), (OpenResult{{workbook}, {}}));
        return;
    }
    QCOMPARE(takeOutcome(env), (OpenResult{{}, {LockedRefusal}}));
    // Zero on both counters shows that the lock file is checked ahead of the looks for a running
    // spreadsheet.
    QCOMPARE(env.windowFinder.asked, 0);
    QCOMPARE(env.programFinder.asked, 0);
    QCOMPARE(f.state(), before);
    // The lock belongs to another program; a refusal must leave it in place.
    QVERIFY(env.dir.exists(relative));

    // Nothing is selected or refreshed after this, so the second press succeeds only if it looks
    // at the disk anew.
    QVERIFY(QFile::remove(env.dir.path(relative)));
    press();
    QCOMPARE(takeOutcome(env), (OpenResult{{workbook}, {}}));
}

QTEST_MAIN(TestMainWindowOpen)
#include "tst_mainwindow_open.moc"
