/*
 * Presses the edit and About buttons of a ListForm and checks what reaches the disk, the form and
 * the shared project record. Most tests write project folders first, build the form over them,
 * then hand a callback to a ModalDriver and click. The click stays inside the modal dialog while
 * the callback types and closes it, so the callback must be scheduled beforehand and results are
 * read afterwards. The central rule is that a project's descr file changes only by a deliberate
 * edit of a project that was loaded.
 */
#include "ActiveWindow.h"
#include "CaptionFit.h"
#include "DialogChrome.h"
#include "DialogExit.h"
#include "Keyboard.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "WidgetLookup.h"
#include <core/AppState.h>
#include <core/CurrentProject.h>
#include <core/DescriptionFile.h>
#include <core/PlanProject.h>
#include <designkit/DesignFonts.h>
#include <designkit/Twips.h>
#include <dialogs/EditProjectDescription.h>
#include <dialogs/frmAbout.h>
#include <mainwindow/ListForm.h>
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
class TestListFormEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fromMainWindowChangeIsSaved();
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

// Replaces the whole text of the field at once, without key events.
void setText(QWidget* dialog, const char* name, const QString& text)
{
    child<QLineEdit>(dialog, name)->setText(text);
}

// Works for push buttons only; the tool buttons of the main window, DelCommand and About, are
// clicked directly in their tests.
void click(QWidget* dialog, const char* name)
{
    QTest::mouseClick(child<QPushButton>(dialog, name), Qt::LeftButton);
}

} // namespace

void TestListFormEdit::fromMainWindowChangeIsSaved()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Альфа"), QStringLiteral("Иванов"),
                        QStringLiteral("ООО Заказчик"), QStringLiteral("Строка 1\r\nСтрока 2"));
    env.dir.makeProject(QStringLiteral("program/Projects/Бета"), QStringLiteral("beta"));
    ListForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ModalDriver driver;
    QString parentName;
    driver.schedule<EditProjectDescription>(&form, [&](EditProjectDescription* dialog) {
        // Read while the dialog is open, since it may no longer exist once the click below
        // returns.
        parentName = dialog->parentWidget() ? dialog->parentWidget()->objectName() : QString();
        // The spaces around the name are deliberate: they must reach the file and the main window
        // untrimmed.
        setText(dialog, "Creator", QStringLiteral(" Петров "));
        // A null string empties the field, which has to be stored as an empty initiator and not as
        // the old one.
        setText(dialog, "Initiator", QString());
        click(dialog, "CreateCommand");
    });
    // Does not return until the callback has closed the dialog, so everything below sees the
    // finished save.
    QTest::mouseClick(child<QPushButton>(&form, "EditDescription"), Qt::LeftButton);
    QVERIFY(driver.found());
    QVERIFY(!driver.leftOpen());
    QCOMPARE(parentName, QStringLiteral("ListForm"));

    const DescriptionFile::Fields stored =
        DescriptionFile::decode(env.dir.readFile(QStringLiteral("program/Projects/Альфа/descr")));
    QCOMPARE(stored.name, QStringLiteral("Альфа"));
    QCOMPARE(stored.creator, QStringLiteral(" Петров "));
    QCOMPARE(stored.initiator, QString());
    // The description was not touched, yet it passed through an edit box, which uses plain line
    // feeds. Its "\r\n" must come back unchanged.
    QCOMPARE(stored.description, QStringLiteral("Строка 1\r\nСтрока 2"));
    // The main window shows the project again from its file.
    QCOMPARE(child<QLineEdit>(&form, "AuthorName")->text(), QStringLiteral(" Петров "));
    QCOMPARE(child<QLineEdit>(&form, "ProjectInitional")->text(), QString());
    // Name and folder stay: no folder is renamed or added, and the other
    // project is untouched.
    QCOMPARE(QDir(env.projectsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             (QStringList{"Альфа", "Бета"}));
    // Hidden files are listed too, so a leftover temporary file would show up next to descr.
    QCOMPARE(QDir(env.projectsFolder() + QStringLiteral("/Альфа")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"descr"});
    QCOMPARE(DescriptionFile::decode(env.dir.readFile(QStringLiteral("program/Projects/Бета/descr"))).creator,
             QStringLiteral("beta"));
    // The shared record still stands for the same project and folder after the save.
    QCOMPARE(CurrentProject::get()->Name(), QStringLiteral("Альфа"));
    QCOMPARE(CurrentProject::get()->folder(), env.projectsFolder() + QStringLiteral("/Альфа"));
    QVERIFY(env.messages.messages.isEmpty());
}

void TestListFormEdit::fromMainWindowLeavingRewritesDescr_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Отмена") << "cancel";
    QTest::newRow("close by the window system") << "close";
}

// "Отмена" keeps the record as it was, and the description file is written
// again all the same, with the same bytes.
void TestListFormEdit::fromMainWindowLeavingRewritesDescr()
{
    QFETCH(QString, how);
    TestEnvironment env;
    // makeProject gives back the project's folder, to which the file name is added.
    const QString descr =
        env.dir.makeProject(QStringLiteral("program/Projects/Альфа"), QStringLiteral("Иванов"),
                            QStringLiteral("ООО Заказчик"), QStringLiteral("Строка 1\r\nСтрока 2")) +
        QStringLiteral("/descr");
    const QByteArray before = env.dir.readFile(QStringLiteral("program/Projects/Альфа/descr"));
    // A time far in the past makes a rewrite visible even when the bytes come out the same.
    const QDateTime longAgo(QDate(2001, 2, 3), QTime(4, 5, 6));
    {
        // The file must be open for its time to be set, and the block closes it again before the
        // form reads it.
        QFile file(descr);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    ListForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ModalDriver driver;
    driver.schedule<EditProjectDescription>(&form, [how](EditProjectDescription* dialog) {
        // Both fields are changed before leaving, so typed text that slipped into the record or
        // the file would be noticed.
        setText(dialog, "Creator", QStringLiteral("Другой"));
        child<QPlainTextEdit>(dialog, "Description")->setPlainText(QStringLiteral("другое"));
        if (how == QLatin1String("cancel")) {
            click(dialog, "CancCommand");
        } else {
            dialog->close();
        }
    });
    QTest::mouseClick(child<QPushButton>(&form, "EditDescription"), Qt::LeftButton);
    QVERIFY(driver.found());
    QVERIFY(!driver.leftOpen());
    // Equal bytes together with a new modification time show that the file was written again from
    // the unchanged record.
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Альфа/descr")), before);
    QVERIFY(QFileInfo(descr).lastModified() != longAgo);
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/Альфа/descr.tmp")));
    QCOMPARE(child<QLineEdit>(&form, "AuthorName")->text(), QStringLiteral("Иванов"));
    // The typed name must not remain in the shared record, from which later saves are made.
    QCOMPARE(CurrentProject::get()->Creator(), QStringLiteral("Иванов"));
    QVERIFY(env.messages.messages.isEmpty());
}

// Text that the description file cannot hold is refused with a message and the dialog stays open,
// so the user can correct it and save in the same visit.
void TestListFormEdit::fromMainWindowUnstorableTextThenFixed()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Альфа"), QStringLiteral("Иванов"));
    ListForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ModalDriver driver;
    bool openAfterFirstClick = false;
    driver.schedule<EditProjectDescription>(&form, [&](EditProjectDescription* dialog) {
        setText(dialog, "Creator", QStringLiteral("中文"));
        click(dialog, "CreateCommand");
        // Taken between the two clicks, because after the second one the dialog is closed in any
        // case.
        openAfterFirstClick = dialog->isVisible();
        setText(dialog, "Creator", QStringLiteral("Сидоров"));
        click(dialog, "CreateCommand");
    });
    QTest::mouseClick(child<QPushButton>(&form, "EditDescription"), Qt::LeftButton);
    QVERIFY(driver.found());
    QVERIFY(openAfterFirstClick);
    QVERIFY(!driver.leftOpen());
    // One message for two clicks: the first was refused and the second went through silently. The
    // text must name the field at fault.
    QCOMPARE(env.messages.messages.size(), 1);
    QVERIFY(env.messages.messages.constFirst().contains(QStringLiteral("разработчика")));
    QCOMPARE(
        DescriptionFile::decode(env.dir.readFile(QStringLiteral("program/Projects/Альфа/descr"))).creator,
        QStringLiteral("Сидоров"));
}

void TestListFormEdit::editButtonNeedsALoadedProject_data()
{
    QTest::addColumn<QStringList>("folders"); // sub-folders of the projects folder; "*" marks a project
    QTest::addColumn<bool>("enabled");
    QTest::newRow("no sub-folder") << QStringList{} << false;
    // "-" is no folder name but a mark for leaving out the projects folder itself.
    QTest::newRow("projects folder missing") << QStringList{"-"} << false;
    QTest::newRow("a sub-folder that is no project") << QStringList{"Papka"} << false;
    QTest::newRow("a project") << QStringList{"*Project"} << true;
    // The plain folder is the one selected at first, so the button starts off and turns on when
    // the project is selected.
    QTest::newRow("a project not selected at first") << QStringList{"Papka", "*Project"} << false;
}

// With no project loaded the save after the dialog would have no folder to
// write to, so the button is off until a project loads.
void TestListFormEdit::editButtonNeedsALoadedProject()
{
    QFETCH(QStringList, folders);
    QFETCH(bool, enabled);
    TestEnvironment env;
    // Points the program at a folder of the test's own, which can then be left out for the
    // "missing" row. It is written before the form is built so that the form starts with it.
    env.dir.writeFile(QStringLiteral("program/ProjectsFolder.cfg"),
                      env.dir.path(QStringLiteral("other")).toUtf8() + "\r\n");
    if (folders != QStringList{QStringLiteral("-")}) {
        env.dir.makeDir(QStringLiteral("other"));
    }
    for (const QString& folder : folders) {
        // The mark is cut off to get the name: "*Project" becomes other/Project with a description
        // file, while "Papka" becomes a bare folder.
        if (folder.startsWith(QLatin1Char('*'))) {
            env.dir.makeProject(QStringLiteral("other/") + folder.mid(1));
        } else if (folder != QLatin1String("-")) {
            env.dir.makeDir(QStringLiteral("other/") + folder);
        }
    }
    ListForm form;
    auto* edit = child<QPushButton>(&form, "EditDescription");
    // The form is not shown here; a child's enabled state can be read without that.
    QCOMPARE(edit->isEnabled(), enabled);
    auto* list = child<QAbstractItemView>(&form, "ProjectList");
    // Only the row with two folders gets here. Its second entry is the project, and loading it
    // must turn the button on.
    if (listEntries(list).size() > 1) {
        selectRow(list, 1);
        QVERIFY(edit->isEnabled());
    }
    // Where the button is off, a click cannot reach the dialog either.
    if (!edit->isEnabled()) {
        ModalDriver driver;
        // The callback does nothing, as it only matters whether a dialog turned up at all.
        driver.schedule<EditProjectDescription>(&form, [](EditProjectDescription*) {});
        QTest::mouseClick(edit, Qt::LeftButton);
        // Lets events queued by the click run before the absence of a dialog is judged.
        QCoreApplication::processEvents();
        QVERIFY(!driver.found());
    }
}

void TestListFormEdit::failedLoadIsNeverSavedOver_data()
{
    // "held" keeps the file locked through a second handle, "open" makes the opening itself fail.
    // Both must end in the same message and the same disabled button.
    QTest::addColumn<QString>("why");
    QTest::newRow("descr held by another process") << "held";
    QTest::newRow("descr cannot be opened") << "open";
}

// Select A, then B whose descr cannot be read: the record still holds A's
// data, so nothing may be edited and saved into B until B loads.
void TestListFormEdit::failedLoadIsNeverSavedOver()
{
    QFETCH(QString, why);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"), QStringLiteral("creator A"),
                        QStringLiteral("initiator A"), QStringLiteral("description A"));
    const QString b = env.dir.makeProject(QStringLiteral("program/Projects/B"), QStringLiteral("creator B"));
    // Kept to prove at the end that not a byte of B's file changed.
    const QByteArray bBefore = env.dir.readFile(QStringLiteral("program/Projects/B/descr"));
    // A short wait keeps the "held" row from lingering on a lock that is not released in time.
    env.fileSystem.setLockWait(50);
    ListForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* list = child<QAbstractItemView>(&form, "ProjectList");
    auto* edit = child<QPushButton>(&form, "EditDescription");
    // A is loaded at the start, so the record holds A's data when loading B fails.
    QCOMPARE(currentEntry(list), QStringLiteral("A"));
    QVERIFY(edit->isEnabled());

    // Declared outside the branch so that the lock lasts through the selection and the click
    // below.
    std::unique_ptr<FileHandle> held;
    if (why == QLatin1String("held")) {
        held = env.fileSystem.open(b + QStringLiteral("/descr"), FileSystem::OpenMode::ReadExclusive);
        QVERIFY(held);
    } else {
        // The fault is tied to the path of B's file, leaving A's readable.
        env.fileSystem.failOn(FaultyFileSystem::Op::Open, QStringLiteral("/B/descr"));
    }
    selectRow(list, 1);
    // The whole list is compared, so the failure must be reported once, with the path of the file.
    QCOMPARE(env.messages.messages,
             QStringList{QStringLiteral("Не удается открыть файл ") + b + QStringLiteral("/descr")});
    QVERIFY(!edit->isEnabled());
    ModalDriver driver;
    // Cancels the dialog if it opens after all, so that a wrong result fails the check below
    // instead of leaving the test stuck in a modal dialog.
    driver.schedule<EditProjectDescription>(
        &form, [](EditProjectDescription* dialog) { click(dialog, "CancCommand"); });
    QTest::mouseClick(edit, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(!driver.found());
    // The lock and the fault are both lifted before the file is read back and B is loaded again.
    held.reset();
    env.fileSystem.clearFaults();
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/B/descr")), bBefore);
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/B/descr.tmp")));

    // Once B loads, it can be edited again.
    selectRow(list, 0);
    selectRow(list, 1);
    QVERIFY(edit->isEnabled());
    QCOMPARE(child<QLineEdit>(&form, "AuthorName")->text(), QStringLiteral("creator B"));
}

// Removing the last project leaves an empty list but a record still filled from it. An edit saved
// from that record would concern a folder that no longer exists.
void TestListFormEdit::editButtonOffOnceTheListIsEmpty()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Only"), QStringLiteral("creator"));
    ListForm form;
    auto* edit = child<QPushButton>(&form, "EditDescription");
    QVERIFY(edit->isEnabled());
    // The answer must be set before the click, because the question is asked while the click is
    // being handled.
    env.messages.setNextAnswer(true);
    QTest::mouseClick(child<QToolButton>(&form, "DelCommand"), Qt::LeftButton);
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/Only")));
    QCOMPARE(listEntries(child<QAbstractItemView>(&form, "ProjectList")), QStringList());
    // The record still describes the removed project: nothing to edit.
    QVERIFY(!edit->isEnabled());
    ModalDriver driver;
    driver.schedule<EditProjectDescription>(&form, [](EditProjectDescription*) {});
    QTest::mouseClick(edit, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(!driver.found());
    // Checked a second time, since a save started by the click on the edit button could have
    // brought the folder back.
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/Only")));
    QVERIFY(env.messages.messages.isEmpty());
}

void TestListFormEdit::fromMainWindowLeavingKeepsDamagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("how");
    // Four kinds of file that the form can read only in part or that do not match their folder.
    // The first two are given as raw bytes; the others are valid encodings with two bytes added or
    // with another name stored inside.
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
    // Each file is combined with three ways of leaving, giving twelve rows.
    for (const auto& [name, bytes] : files) {
        QTest::addRow("%s, Отмена", name) << bytes << "cancel";
        QTest::addRow("%s, closed by the window system", name) << bytes << "close";
        QTest::addRow("%s, Изменить", name) << bytes << "change";
    }
}

// "Отмена" never rewrites a damaged file: what survived in it stays for
// repair. "Изменить" still writes what was typed.
void TestListFormEdit::fromMainWindowLeavingKeepsDamagedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, how);
    TestEnvironment env;
    // The bytes are written directly instead of through makeProject, which would produce a sound
    // file.
    env.dir.writeFile(QStringLiteral("program/Projects/Альфа/descr"), bytes);
    ListForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Even a damaged file loads as far as it can be read: the creator is shown for each of the
    // four, so the edit button can be used.
    QCOMPARE(child<QLineEdit>(&form, "AuthorName")->text(), QStringLiteral("Иванов"));
    ModalDriver driver;
    driver.schedule<EditProjectDescription>(&form, [how](EditProjectDescription* dialog) {
        // Typed in all three ways of leaving, so that cancelling has something it could wrongly
        // save.
        setText(dialog, "Initiator", QStringLiteral("Новый"));
        if (how == QLatin1String("cancel")) {
            click(dialog, "CancCommand");
        } else if (how == QLatin1String("close")) {
            dialog->close();
        } else {
            click(dialog, "CreateCommand");
        }
    });
    QTest::mouseClick(child<QPushButton>(&form, "EditDescription"), Qt::LeftButton);
    QVERIFY(driver.found());
    QVERIFY(!driver.leftOpen());
    const QByteArray after = env.dir.readFile(QStringLiteral("program/Projects/Альфа/descr"));
    if (how == QLatin1String("change")) {
        const DescriptionFile::Fields stored = DescriptionFile::decode(after);
        // The name is written from the folder, so the row that stored another name ends up with
        // "Альфа" as well.
        QCOMPARE(stored.name, QStringLiteral("Альфа"));
        QCOMPARE(stored.creator, QStringLiteral("Иванов"));
        QCOMPARE(stored.initiator, QStringLiteral("Новый"));
    } else {
        // Compared byte for byte, since the trailing bytes and the broken counts must survive too,
        // not just the fields that can be decoded.
        QCOMPARE(after, bytes);
    }
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/Альфа/descr.tmp")));
    QVERIFY(env.messages.messages.isEmpty());
}

// Two instances show the same project; the other one saves an edit. This
// one's "Отмена" must not put its stale copy back.
void TestListFormEdit::fromMainWindowLeavingKeepsAnotherInstancesSave()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Альфа"), QStringLiteral("Иванов"));
    ListForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Differs from what the form has loaded in both creator and initiator, so a stale write would
    // be seen in the bytes.
    const QByteArray theirs = DescriptionFile::encode(
        {QStringLiteral("Альфа"), QStringLiteral("Петров"), QStringLiteral("их"), {}});
    // Written after the form was built and before the dialog opens. From here the form's copy says
    // "Иванов" while the file says "Петров".
    env.dir.writeFile(QStringLiteral("program/Projects/Альфа/descr"), theirs);
    ModalDriver driver;
    // Nothing is typed, so the only thing leaving could write is the old copy.
    driver.schedule<EditProjectDescription>(
        &form, [](EditProjectDescription* dialog) { click(dialog, "CancCommand"); });
    QTest::mouseClick(child<QPushButton>(&form, "EditDescription"), Qt::LeftButton);
    QVERIFY(driver.found());
    // Leaving does rewrite an unchanged file, as an earlier test shows, but once the file differs
    // from what was loaded it has to stay as found.
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Альфа/descr")), theirs);
    // The window shows the file as it is now.
    QCOMPARE(child<QLineEdit>(&form, "AuthorName")->text(), QStringLiteral("Петров"));
    QVERIFY(env.messages.messages.isEmpty());
}

// The About dialog must be opened without a parent widget, unlike the edit dialog, whose parent is
// the ListForm.
void TestListFormEdit::aboutHasNoOwner()
{
    TestEnvironment env;
    ListForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Starts as true so that the test cannot pass unless the callback has run and looked at the
    // dialog.
    bool hasOwner = true;
    ModalDriver driver;
    driver.schedule<frmAbout>(&form, [&](frmAbout* dialog) {
        hasOwner = dialog->parentWidget() != nullptr;
        // Escape closes the dialog and so lets the click below return.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::mouseClick(child<QToolButton>(&form, "About"), Qt::LeftButton);
    QVERIFY(driver.found());
    QVERIFY(!hasOwner);
}

QTEST_MAIN(TestListFormEdit)
#include "tst_listform_edit.moc"
