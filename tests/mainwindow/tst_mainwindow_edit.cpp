/*
 * Opens a real main window over a test folder, clicks its buttons and checks what ends up in the
 * projects' description files, in the window's fields and in the current project record. Each test
 * prepares the folder through TestEnvironment, builds the window and lets it settle, so that the
 * first project is loaded before a click. A click that opens a modal dialog returns only after the
 * dialog closes, so a ModalDriver is scheduled before the click, and its lambda works inside the
 * dialog. What the lambda learns is copied to local variables and checked after the click.
 */
#include "ActiveWindow.h"
#include "CaptionFit.h"
#include "DialogChrome.h"
#include "DialogExit.h"
#include "Keyboard.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "WidgetLookup.h"
#include <core/AppState.h>
#include <core/CurrentProject.h>
#include <core/DescriptionFile.h>
#include <core/ProjectRecord.h>
#include <designkit/DesignFonts.h>
#include <designkit/ObjectNames.h>
#include <designkit/Twips.h>
#include <dialogs/AboutDialog.h>
#include <dialogs/EditProjectDialog.h>
#include <mainwindow/MainWindow.h>
#include <platform/FileHandle.h>

#include <QAbstractItemView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// The edit-project dialog on its own and as the main window's
// "Изменить описание" shows it.
// The edit and About dialogs as the main window opens them: what the window
// saves after the edit dialog, when it lets the user edit, and the About
// dialog's owner.
class TestMainWindowEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fromMainWindowChangeIsSaved();
    // Qt Test takes a slot ending in _data as the table for the slot of the same name and runs
    // that one once for each row, so the two names must stay in step.
    void fromMainWindowLeavingRewritesDescr_data();
    void fromMainWindowLeavingRewritesDescr();
    void fromMainWindowUnstorableTextThenFixed();
    void editButtonNeedsALoadedProject_data();
    void editButtonNeedsALoadedProject();
    void failedLoadIsNeverSavedOver_data();
    void failedLoadIsNeverSavedOver();
    void editButtonOffOnceTheListIsEmpty();
    void fromMainWindowLeavingKeepsDamagedFiles_data();
    void fromMainWindowLeavingKeepsDamagedFiles();
    void fromMainWindowLeavingKeepsAnotherInstancesSave();
    void aboutHasNoOwner();
};

namespace {

// Replaces the text in one step instead of by key presses: the field emits textChanged but not
// textEdited.
void setText(QWidget* dialog, const char* name, const QString& text)
{
    child<QLineEdit>(dialog, name)->setText(text);
}

// The press and release are delivered before this returns, so the lambdas can look at the dialog
// right after a click. Works for a QPushButton only; the window's tool buttons are clicked
// directly in the tests.
void click(QWidget* dialog, const char* name)
{
    QTest::mouseClick(child<QPushButton>(dialog, name), Qt::LeftButton);
}

} // namespace

// Changes one field, empties another and leaves the description alone, then checks the file, the
// window and the record apart from each other.
void TestMainWindowEdit::fromMainWindowChangeIsSaved()
{
    TestEnvironment env;
    // The two-line description has "\r\n" between its lines. A plain text edit hands its text back
    // with "\n", so the comparison below fails if the line end is not restored on saving.
    env.dir.makeProject(QStringLiteral("program/Projects/Альфа"), QStringLiteral("Иванов"),
                        QStringLiteral("ООО Заказчик"), QStringLiteral("Строка 1\r\nСтрока 2"));
    // A second project makes a save into the wrong folder visible.
    env.dir.makeProject(QStringLiteral("program/Projects/Бета"), QStringLiteral("beta"));
    MainWindow form;
    settle(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ModalDriver driver;
    QString parentName;
    // The lambda runs while the click below is still waiting, so the locals it captures by
    // reference are alive. The parent's name is taken here because the dialog may be gone once the
    // click returns.
    driver.schedule<EditProjectDialog>(&form, [&](EditProjectDialog* dialog) {
        parentName = dialog->parentWidget() ? dialog->parentWidget()->objectName() : QString();
        // The spaces at both ends must come back from the file, so trimming the field would fail
        // the test.
        setText(dialog, "creatorBox", QStringLiteral(" Петров "));
        // An emptied field has to be stored as empty, not be taken as "unchanged" and leave the
        // old initiator.
        setText(dialog, "initiatorBox", QString());
        click(dialog, "saveButton");
    });
    QTest::mouseClick(child<QPushButton>(&form, ObjectNames::editButton), Qt::LeftButton);
    // Checked before the file: if no dialog had opened, the comparisons below would fail without
    // showing why.
    QVERIFY(driver.found());
    QVERIFY(!driver.leftOpen());
    QCOMPARE(parentName, QStringLiteral("mainWindow"));

    // Decoded from the bytes on disk, so that a window showing the new text without having saved
    // it cannot pass.
    const ProjectData stored =
        DescriptionFile::decode(env.dir.readFile(QStringLiteral("program/Projects/Альфа/descr")));
    QCOMPARE(stored.name, QStringLiteral("Альфа"));
    QCOMPARE(stored.creator, QStringLiteral(" Петров "));
    QCOMPARE(stored.initiator, QString());
    QCOMPARE(stored.description, QStringLiteral("Строка 1\r\nСтрока 2"));
    // The main window shows the project again from its file.
    QCOMPARE(child<QLineEdit>(&form, ObjectNames::creatorBox)->text(), QStringLiteral(" Петров "));
    QCOMPARE(child<QLineEdit>(&form, ObjectNames::initiatorBox)->text(), QString());
    // Name and folder stay: no folder is renamed or added, and the other
    // project is untouched.
    QCOMPARE(QDir(env.projectsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             (QStringList{"Альфа", "Бета"}));
    // Hidden files are listed too, so a temporary file left beside descr by the save would be
    // noticed.
    QCOMPARE(QDir(env.projectsFolder() + QStringLiteral("/Альфа")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"descr"});
    QCOMPARE(DescriptionFile::decode(env.dir.readFile(QStringLiteral("program/Projects/Бета/descr"))).creator,
             QStringLiteral("beta"));
    // The record in memory has to stay on the same project and folder after the save.
    QCOMPARE(CurrentProject::get()->name(), QStringLiteral("Альфа"));
    QCOMPARE(CurrentProject::get()->folder(), env.projectsFolder() + QStringLiteral("/Альфа"));
    QVERIFY(env.messages.messages.isEmpty());
}

// The button and the window's close event are separate ways out of the dialog, and both have to
// end alike.
void TestMainWindowEdit::fromMainWindowLeavingRewritesDescr_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Отмена") << "cancel";
    QTest::newRow("close by the window system") << "close";
}

// "Отмена" keeps the record as it was, and the description file is written
// again all the same, with the same bytes.
void TestMainWindowEdit::fromMainWindowLeavingRewritesDescr()
{
    QFETCH(QString, how);
    TestEnvironment env;
    // makeProject returns the project's folder as a full path, which QFile and QFileInfo need;
    // env.dir.readFile takes the same file relative to the test folder.
    const QString descr =
        env.dir.makeProject(QStringLiteral("program/Projects/Альфа"), QStringLiteral("Иванов"),
                            QStringLiteral("ООО Заказчик"), QStringLiteral("Строка 1\r\nСтрока 2")) +
        QStringLiteral("/descr");
    const QByteArray before = env.dir.readFile(QStringLiteral("program/Projects/Альфа/descr"));
    // A rewrite with equal bytes cannot be seen in the content. The file is therefore dated back
    // to 2001, and any other time afterwards proves that it was written.
    const QDateTime longAgo(QDate(2001, 2, 3), QTime(4, 5, 6));
    {
        QFile file(descr);
        // ReadWrite keeps the content, where WriteOnly alone would empty the file. The block
        // closes the file before the window loads it.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    MainWindow form;
    settle(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ModalDriver driver;
    driver.schedule<EditProjectDialog>(&form, [how](EditProjectDialog* dialog) {
        // Both fields are changed first so that leaving has something to throw away; with an
        // untouched dialog the equal bytes below would prove little.
        setText(dialog, "creatorBox", QStringLiteral("Другой"));
        child<QPlainTextEdit>(dialog, ObjectNames::descriptionBox)->setPlainText(QStringLiteral("другое"));
        if (how == QLatin1String("cancel")) {
            click(dialog, "cancelButton");
        } else {
            dialog->close();
        }
    });
    QTest::mouseClick(child<QPushButton>(&form, ObjectNames::editButton), Qt::LeftButton);
    QVERIFY(driver.found());
    QVERIFY(!driver.leftOpen());
    // This and the next check belong together: the same bytes, yet a new modification time.
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Альфа/descr")), before);
    QVERIFY(QFileInfo(descr).lastModified() != longAgo);
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/Альфа/descr.tmp")));
    // The typed "Другой" must have reached neither the window nor the record.
    QCOMPARE(child<QLineEdit>(&form, ObjectNames::creatorBox)->text(), QStringLiteral("Иванов"));
    QCOMPARE(CurrentProject::get()->creator(), QStringLiteral("Иванов"));
    QVERIFY(env.messages.messages.isEmpty());
}

// Text the description file cannot hold is refused with a message while the dialog stays up, and
// the same dialog then saves the corrected text.
void TestMainWindowEdit::fromMainWindowUnstorableTextThenFixed()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Альфа"), QStringLiteral("Иванов"));
    MainWindow form;
    settle(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ModalDriver driver;
    // Starts as false, so the test also fails if the lambda never runs.
    bool openAfterFirstClick = false;
    driver.schedule<EditProjectDialog>(&form, [&](EditProjectDialog* dialog) {
        setText(dialog, "creatorBox", QStringLiteral("中文"));
        click(dialog, "saveButton");
        // Read between the two clicks, since after the second one the dialog is closed either way.
        openAfterFirstClick = dialog->isVisible();
        setText(dialog, "creatorBox", QStringLiteral("Сидоров"));
        click(dialog, "saveButton");
    });
    QTest::mouseClick(child<QPushButton>(&form, ObjectNames::editButton), Qt::LeftButton);
    QVERIFY(driver.found());
    QVERIFY(openAfterFirstClick);
    QVERIFY(!driver.leftOpen());
    // One message for two clicks: the first save complains and the second one is silent.
    QCOMPARE(env.messages.messages.size(), 1);
    // Looks for one word only, so the rest of the message can be reworded without breaking the
    // test.
    QVERIFY(env.messages.messages.constFirst().contains(QStringLiteral("разработчика")));
    QCOMPARE(
        DescriptionFile::decode(env.dir.readFile(QStringLiteral("program/Projects/Альфа/descr"))).creator,
        QStringLiteral("Сидоров"));
}

// Each row gives the folders to create and the state of the button once the first entry has been
// handled, before another row of the list is selected.
void TestMainWindowEdit::editButtonNeedsALoadedProject_data()
{
    QTest::addColumn<QStringList>("folders"); // sub-folders of the projects folder; "*" marks a project
    QTest::addColumn<bool>("enabled");
    QTest::newRow("no sub-folder") << QStringList{} << false;
    // "-" is a marker, not a name: the setting then points to a folder that is never made.
    QTest::newRow("projects folder missing") << QStringList{"-"} << false;
    QTest::newRow("a sub-folder that is no project") << QStringList{"Papka"} << false;
    QTest::newRow("a project") << QStringList{"*Project"} << true;
    // "Papka" comes before "Project" in the list and is selected at the start, so the button is
    // off until the test selects the second row.
    QTest::newRow("a project not selected at first") << QStringList{"Papka", "*Project"} << false;
}

// With no project loaded the save after the dialog would have no folder to
// write to, so the button is off until a project loads.
void TestMainWindowEdit::editButtonNeedsALoadedProject()
{
    QFETCH(QStringList, folders);
    QFETCH(bool, enabled);
    TestEnvironment env;
    // The setting leads away from program/Projects, so the list holds just what the row asks for,
    // and the folder itself can be missing.
    env.dir.writeFile(QStringLiteral("program/ProjectsFolder.cfg"),
                      env.dir.path(QStringLiteral("other")).toUtf8() + "\r\n");
    // An empty list differs from {"-"}, so the "no sub-folder" row does get its folder, with
    // nothing in it.
    if (folders != QStringList{QStringLiteral("-")}) {
        env.dir.makeDir(QStringLiteral("other"));
    }
    for (const QString& folder : folders) {
        // "*Project" becomes the project other/Project, while "Papka" becomes a bare directory
        // without a description file.
        if (folder.startsWith(QLatin1Char('*'))) {
            env.dir.makeProject(QStringLiteral("other/") + folder.mid(1));
        } else if (folder != QLatin1String("-")) {
            env.dir.makeDir(QStringLiteral("other/") + folder);
        }
    }
    MainWindow form;
    settle(&form);
    auto* edit = child<QPushButton>(&form, ObjectNames::editButton);
    QCOMPARE(edit->isEnabled(), enabled);
    auto* list = child<QAbstractItemView>(&form, ObjectNames::projectList);
    // Only the row with two folders gets in here: row 0 is "Papka" and row 1 the project, whose
    // load turns the button on.
    if (listEntries(list).size() > 1) {
        selectRow(list, 1);
        settle(&form);
        QVERIFY(edit->isEnabled());
    }
    // Where the button is off, a click cannot reach the dialog either.
    if (!edit->isEnabled()) {
        ModalDriver driver;
        // Nothing to do in the dialog: the driver is here to report whether one appeared.
        driver.schedule<EditProjectDialog>(&form, [](EditProjectDialog*) {});
        QTest::mouseClick(edit, Qt::LeftButton);
        // Gives a dialog opened by a queued event the chance to appear before found() is asked.
        QCoreApplication::processEvents();
        QVERIFY(!driver.found());
    }
}

// One row keeps the file busy and the other makes its opening fail; both must end with the same
// message and the button off.
void TestMainWindowEdit::failedLoadIsNeverSavedOver_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("descr held by another process") << "held";
    QTest::newRow("descr cannot be opened") << "open";
}

// Select A, then B whose descr cannot be read: the record still holds A's
// data, so nothing may be edited and saved into B until B loads.
void TestMainWindowEdit::failedLoadIsNeverSavedOver()
{
    QFETCH(QString, why);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"), QStringLiteral("creator A"),
                        QStringLiteral("initiator A"), QStringLiteral("description A"));
    const QString b = env.dir.makeProject(QStringLiteral("program/Projects/B"), QStringLiteral("creator B"));
    const QByteArray bBefore = env.dir.readFile(QStringLiteral("program/Projects/B/descr"));
    // Bounds how long the load waits for the held file before it gives up.
    env.fileSystem.setLockWait(50);
    MainWindow form;
    settle(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* list = child<QAbstractItemView>(&form, ObjectNames::projectList);
    auto* edit = child<QPushButton>(&form, ObjectNames::editButton);
    QCOMPARE(currentEntry(list), QStringLiteral("A"));
    // The starting point: with A loaded the button is on, so finding it off later is the effect of
    // B's failed load.
    QVERIFY(edit->isEnabled());

    // Kept in a pointer so that the file can be released in the middle of the test.
    std::unique_ptr<FileHandle> held;
    if (why == QLatin1String("held")) {
        // The other process is played by a second handle in this one, opened for exclusive
        // reading.
        held = env.fileSystem.open(b + QStringLiteral("/descr"), FileSystem::OpenMode::ReadExclusive);
        QVERIFY(held);
    } else {
        // The path names B's file, so A's description is not affected by the fault.
        env.fileSystem.failOn(FaultyFileSystem::Op::Open, QStringLiteral("/B/descr"));
    }
    selectRow(list, 1);
    settle(&form);
    // Comparing the whole list also checks that the failure is reported once and not repeated.
    QCOMPARE(env.messages.messages,
             QStringList{QStringLiteral("Не удается открыть файл ") + b + QStringLiteral("/descr")});
    QVERIFY(!edit->isEnabled());
    ModalDriver driver;
    // If the dialog did open against expectation, it would be cancelled and not left standing.
    driver.schedule<EditProjectDialog>(&form,
                                       [](EditProjectDialog* dialog) { click(dialog, "cancelButton"); });
    QTest::mouseClick(edit, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(!driver.found());
    // The handle goes before B's file is read, because the exclusive hold could get in the way of
    // that read as well.
    held.reset();
    env.fileSystem.clearFaults();
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/B/descr")), bBefore);
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/B/descr.tmp")));

    // Once B loads, it can be edited again.
    selectRow(list, 0);
    settle(&form);
    // Coming from A makes this a real change of row and so a new load, which selecting B twice in
    // a row would not be.
    selectRow(list, 1);
    settle(&form);
    QVERIFY(edit->isEnabled());
    QCOMPARE(child<QLineEdit>(&form, ObjectNames::creatorBox)->text(), QStringLiteral("creator B"));
}

// Deletes the only project and checks that the button goes off with it, although no other project
// takes its place.
void TestMainWindowEdit::editButtonOffOnceTheListIsEmpty()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Only"), QStringLiteral("creator"));
    MainWindow form;
    settle(&form);
    auto* edit = child<QPushButton>(&form, ObjectNames::editButton);
    QVERIFY(edit->isEnabled());
    // Has to be set before the click, because the deletion asks its question while the click is
    // being handled.
    env.messages.setNextAnswer(true);
    QTest::mouseClick(child<QToolButton>(&form, ObjectNames::deleteButton), Qt::LeftButton);
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/Only")));
    QCOMPARE(listEntries(child<QAbstractItemView>(&form, ObjectNames::projectList)), QStringList());
    // The record still describes the removed project: nothing to edit.
    QVERIFY(!edit->isEnabled());
    ModalDriver driver;
    driver.schedule<EditProjectDialog>(&form, [](EditProjectDialog*) {});
    QTest::mouseClick(edit, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(!driver.found());
    // Checked again after the click on the edit button: a save would have brought the deleted
    // folder back.
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/Only")));
    QVERIFY(env.messages.messages.isEmpty());
}

// Crosses four files with three ways to leave the dialog, twelve rows in all, named like "negative
// count, Отмена".
void TestMainWindowEdit::fromMainWindowLeavingKeepsDamagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("how");
    // The first two are given as raw bytes. The last two start from a proper encoding: one has two
    // bytes added, the other is well formed but carries a name that is not its folder's.
    const QList<std::pair<const char*, QByteArray>> files{
        {"count past the end",
         QByteArray::fromHex("05 00 41 6c 66 61 20 06 00 c8 e2 e0 ed ee e2 00 00 40 00 41")},
        {"negative count", QByteArray::fromHex("05 00 41 6c 66 61 20 06 00 c8 e2 e0 ed ee e2 ff ff 41 42")},
        {"trailing bytes",
         DescriptionFile::encode({QStringLiteral("Альфа"), QStringLiteral("Иванов"), {}, {}}) +
             QByteArray("\x01\x02", 2)},
        {"stored name differs from the folder",
         DescriptionFile::encode({QStringLiteral("Прежнее имя"), QStringLiteral("Иванов"), {}, {}})},
    };
    for (const auto& [name, bytes] : files) {
        QTest::addRow("%s, Отмена", name) << bytes << "cancel";
        QTest::addRow("%s, closed by the window system", name) << bytes << "close";
        QTest::addRow("%s, Изменить", name) << bytes << "change";
    }
}

// "Отмена" never rewrites a damaged file: what survived in it stays for
// repair. "Изменить" still writes what was typed.
void TestMainWindowEdit::fromMainWindowLeavingKeepsDamagedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, how);
    TestEnvironment env;
    // The file is written directly, which also creates the project's folder, so that the damaged
    // bytes are the first thing the window reads.
    env.dir.writeFile(QStringLiteral("program/Projects/Альфа/descr"), bytes);
    MainWindow form;
    settle(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The creator can still be read from all four files, so the project loads and can be edited in
    // spite of the damage.
    QCOMPARE(child<QLineEdit>(&form, ObjectNames::creatorBox)->text(), QStringLiteral("Иванов"));
    ModalDriver driver;
    driver.schedule<EditProjectDialog>(&form, [how](EditProjectDialog* dialog) {
        // Typed in all three cases: it must be lost on "cancel" and "close" and reach the file on
        // "change".
        setText(dialog, "initiatorBox", QStringLiteral("Новый"));
        if (how == QLatin1String("cancel")) {
            click(dialog, "cancelButton");
        } else if (how == QLatin1String("close")) {
            dialog->close();
        } else {
            click(dialog, "saveButton");
        }
    });
    QTest::mouseClick(child<QPushButton>(&form, ObjectNames::editButton), Qt::LeftButton);
    QVERIFY(driver.found());
    QVERIFY(!driver.leftOpen());
    const QByteArray after = env.dir.readFile(QStringLiteral("program/Projects/Альфа/descr"));
    if (how == QLatin1String("change")) {
        const ProjectData stored = DescriptionFile::decode(after);
        // The stored name follows the folder: in the row with "Прежнее имя" in the file, saving
        // puts "Альфа" there.
        QCOMPARE(stored.name, QStringLiteral("Альфа"));
        QCOMPARE(stored.creator, QStringLiteral("Иванов"));
        QCOMPARE(stored.initiator, QStringLiteral("Новый"));
    } else {
        // Unlike the intact file in fromMainWindowLeavingRewritesDescr, which is written again,
        // this one must be left byte for byte.
        QCOMPARE(after, bytes);
    }
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/Альфа/descr.tmp")));
    QVERIFY(env.messages.messages.isEmpty());
}

// Two instances show the same project; the other one saves an edit. This
// one's "Отмена" must not put its stale copy back.
void TestMainWindowEdit::fromMainWindowLeavingKeepsAnotherInstancesSave()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Альфа"), QStringLiteral("Иванов"));
    MainWindow form;
    settle(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QByteArray theirs = DescriptionFile::encode(
        {QStringLiteral("Альфа"), QStringLiteral("Петров"), QStringLiteral("их"), {}});
    // Written after the window has settled, so the window has loaded "Иванов" while the disk
    // already says "Петров". Writing it earlier would leave no stale copy to test.
    env.dir.writeFile(QStringLiteral("program/Projects/Альфа/descr"), theirs);
    ModalDriver driver;
    driver.schedule<EditProjectDialog>(&form,
                                       [](EditProjectDialog* dialog) { click(dialog, "cancelButton"); });
    QTest::mouseClick(child<QPushButton>(&form, ObjectNames::editButton), Qt::LeftButton);
    QVERIFY(driver.found());
    // Writing the loaded record back on leaving would put "Иванов" here again.
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Альфа/descr")), theirs);
    // The window shows the file as it is now.
    settle(&form);
    QCOMPARE(child<QLineEdit>(&form, ObjectNames::creatorBox)->text(), QStringLiteral("Петров"));
    QVERIFY(env.messages.messages.isEmpty());
}

void TestMainWindowEdit::aboutHasNoOwner()
{
    TestEnvironment env;
    MainWindow form;
    settle(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Starts as true, so a dialog that never opened cannot pass for one without an owner.
    bool hasOwner = true;
    ModalDriver driver;
    driver.schedule<AboutDialog>(&form, [&](AboutDialog* dialog) {
        hasOwner = dialog->parentWidget() != nullptr;
        // Escape rejects a QDialog, which ends its modal loop and lets the click below return.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::mouseClick(child<QToolButton>(&form, ObjectNames::aboutButton), Qt::LeftButton);
    QVERIFY(driver.found());
    QVERIFY(!hasOwner);
}

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included after it;
// without that the test does not link.
QTEST_MAIN(TestMainWindowEdit)
#include "tst_mainwindow_edit.moc"
