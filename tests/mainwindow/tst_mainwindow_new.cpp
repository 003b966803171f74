/*
 * Drives project creation from a click on the main window to the new folder, its files and the
 * list entry. A test lays out a program folder in a TestEnvironment and shows the window after
 * that, so the list contents are known. The steps inside a dialog are handed to a ModalDriver
 * before the click, since the click does not return while the dialog is open; they pass results
 * out through captured locals, which are checked afterwards. The three paths are Ok, copying
 * through a second dialog opened from the first, and leaving without creating.
 */
#include "Keyboard.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "WidgetLookup.h"
#include <core/DescriptionFile.h>
#include <designkit/ObjectNames.h>
#include <dialogs/CreateProjectDialog.h>
#include <dialogs/SourceProjectDialog.h>
#include <mainwindow/MainWindow.h>

#include <QAbstractItemView>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// "Новый" from the main window to the new project on disk and in the list,
// through the real modal dialogs.
class TestMainWindowNew : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void okCreatesFromTheTemplate();
    void copyTakesTheChosenProjectsFiles();
    void leavingWithoutCreating_data();
    void leavingWithoutCreating();
};

namespace {

// Enters the fields by simulated typing, so the dialog sees key events and not assigned text. An
// empty string or an empty list types nothing and leaves that field as the dialog set it up.
void fill(QDialog* d, const QString& name, const QString& creator, const QString& initiator,
          const QStringList& lines)
{
    typeText(child<QLineEdit>(d, ObjectNames::nameBox), name);
    auto* creatorBox = child<QLineEdit>(d, ObjectNames::creatorBox);
    // The dialog offers the last creator here, and without clearing it the typed name would be
    // mixed with that text.
    creatorBox->clear();
    typeText(creatorBox, creator);
    typeText(child<QLineEdit>(d, ObjectNames::initiatorBox), initiator);
    auto* description = child<QPlainTextEdit>(d, ObjectNames::descriptionBox);
    for (int i = 0; i < lines.size(); ++i) {
        // Return goes between lines only: two lines give one break, and the description does not
        // end with a break nobody typed.
        if (i > 0) {
            QTest::keyClick(description, Qt::Key_Return);
        }
        typeText(description, lines.at(i));
    }
}

// Sorted names of everything in the folder, sub-folders and hidden entries included, so an exact
// comparison also catches an entry that should not be there.
QStringList filesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The main window, shown.
struct Window : MainWindowFixture
{
    Window()
    {
        form->show();
        // The mouse events that follow need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
    // Returns after the dialog has closed, so the driver that closes it must be scheduled before
    // this call.
    void clickNew() const { QTest::mouseClick(child<QToolButton>("newButton"), Qt::LeftButton); }
};

} // namespace

void TestMainWindowNew::okCreatesFromTheTemplate()
{
    // Declared before the window so that it is destroyed after it, and filled first because the
    // window lists the projects when it is built.
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "template workbook");
    env.dir.writeFile(QStringLiteral("program/Config/extra.txt"), "extra");
    env.dir.makeProject(QStringLiteral("program/Projects/Aaa"), QStringLiteral("aaa creator"));
    // Sorts after the new name, as "Aaa" sorts before it: the new project lands in the middle, and
    // a selection falling to the first or last row would be noticed.
    env.dir.makeProject(QStringLiteral("program/Projects/Яблоко"), QStringLiteral("я"));
    Window w;
    QCOMPARE(w.selected(), QStringLiteral("Aaa"));

    QWidget* owner = nullptr;
    // Starts false, so the check after the click also fails if the steps in the dialog never ran.
    bool closed = false;
    ModalDriver creation;
    creation.schedule<CreateProjectDialog>(w.form, [&](CreateProjectDialog* d) {
        owner = d->parentWidget();
        // The blanks around name and creator are deliberate: they are cut for the project but kept
        // for the remembered creator, and both outcomes are checked below.
        fill(d, QStringLiteral(" Новый план "), QStringLiteral("  Иванов И.И. "),
             QStringLiteral("ООО «Ромашка»"), {QStringLiteral("Строка 1"), QStringLiteral("Строка 2")});
        QTest::mouseClick(child<QPushButton>(d, ObjectNames::okButton), Qt::LeftButton);
        // Read here, straight after the press: a dialog that had refused the input would still be
        // visible.
        closed = !d->isVisible();
    });
    w.clickNew();

    QVERIFY(creation.found());
    QVERIFY(closed);
    QCOMPARE(owner, w.form);
    QVERIFY(env.messages.messages.isEmpty());
    // The folder takes the trimmed name, without the blanks typed around it.
    const QString folder = env.projectsFolder() + QStringLiteral("/Новый план");
    // Both files of the Config folder plus the description file, so the whole template is copied
    // and not just the workbook.
    QCOMPARE(filesOf(folder), (QStringList{"descr", "extra.txt", "orla.xls"}));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Новый план/orla.xls")),
             QByteArray("template workbook"));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Новый план/extra.txt")), QByteArray("extra"));
    // Name, creator and initiator trimmed; the description as typed.
    const QByteArray expected =
        DescriptionFile::encode({QStringLiteral("Новый план"), QStringLiteral("Иванов И.И."),
                                 QStringLiteral("ООО «Ромашка»"), QStringLiteral("Строка 1\r\nСтрока 2")});
    // The Return typed between the two lines is stored as CR LF, while the description box further
    // down gives it back as a plain LF.
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Новый план/descr")), expected);
    QCOMPARE(env.dir.readFile(QStringLiteral("program/LastCreator")), QByteArray("  Иванов И.И. \r\n"));

    // The new project is selected and shown, though "Aaa" comes first.
    QCOMPARE(w.selected(), QStringLiteral("Новый план"));
    QCOMPARE(w.caption(), QStringLiteral("Новый план"));
    QCOMPARE(w.creator(), QStringLiteral("Иванов И.И."));
    QCOMPARE(w.initiator(), QStringLiteral("ООО «Ромашка»"));
    QCOMPARE(w.description(), QStringLiteral("Строка 1\nСтрока 2"));

    // The next "Новый" offers the last creator, blanks and all.
    QString offered;
    ModalDriver next;
    next.schedule<CreateProjectDialog>(w.form, [&](CreateProjectDialog* d) {
        // Taken before Cancel is pressed, while the dialog and its box still exist.
        offered = child<QLineEdit>(d, ObjectNames::creatorBox)->text();
        QTest::mouseClick(child<QPushButton>(d, ObjectNames::cancelButton), Qt::LeftButton);
    });
    w.clickNew();
    QVERIFY(next.found());
    QCOMPARE(offered, QStringLiteral("  Иванов И.И. "));
    // Leaving the second dialog keeps the selection on the project just made.
    QCOMPARE(w.selected(), QStringLiteral("Новый план"));
}

void TestMainWindowNew::copyTakesTheChosenProjectsFiles()
{
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "template workbook");
    env.dir.makeProject(QStringLiteral("program/Projects/Aaa"), QStringLiteral("aaa creator"));
    // Every field differs from what is typed into the dialog, so any value carried over from the
    // source would show in the copy.
    env.dir.makeProject(QStringLiteral("program/Projects/Src"), QStringLiteral("src creator"),
                        QStringLiteral("src initiator"), QStringLiteral("src description"));
    env.dir.writeFile(QStringLiteral("program/Projects/Src/orla.xls"), "source workbook");
    env.dir.writeFile(QStringLiteral("program/Projects/Src/notes.txt"), "notes");
    // A creator unlike the typed one, so that overwriting this file on the copy path would be
    // seen.
    env.dir.writeFile(QStringLiteral("program/LastCreator"), "Прежний\r\n");
    const QByteArray sourceDescr = env.dir.readFile(QStringLiteral("program/Projects/Src/descr"));
    Window w;

    QWidget* chooserOwner = nullptr;
    QWidget* createForm = nullptr;
    bool closed = false;
    ModalDriver creation;
    // Lives outside the first dialog's steps because it is scheduled within them but checked after
    // both dialogs have gone.
    ModalDriver source;
    creation.schedule<CreateProjectDialog>(w.form, [&](CreateProjectDialog* d) {
        createForm = d;
        fill(d, QStringLiteral("Копия"), QStringLiteral("Петров"), QString(),
             {QStringLiteral("новое описание")});
        // The chooser's parent is the creation dialog, which exists only from here on. These inner
        // steps run during the press of the copy button below, which does not return until the
        // chooser has closed.
        source.schedule<SourceProjectDialog>(d, [&](SourceProjectDialog* chooser) {
            chooserOwner = chooser->parentWidget();
            auto* list = child<QAbstractItemView>(chooser, ObjectNames::projectList);
            // Looked up by name, so the test does not depend on where the chooser sorts the
            // project.
            const qsizetype row = listEntries(list).indexOf(QStringLiteral("Src"));
            QVERIFY(row >= 0);
            // An item view receives its mouse events on the viewport, and the row rectangle is
            // used in those coordinates.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              rowRect(list, int(row)).center());
            QTest::mouseClick(child<QPushButton>(chooser, ObjectNames::copyButton), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(d, ObjectNames::copyButton), Qt::LeftButton);
        // Confirming the chooser is enough: the creation dialog closes as well, without a press on
        // its own Ok.
        closed = !d->isVisible();
    });
    w.clickNew();

    QVERIFY(creation.found());
    QVERIFY(source.found());
    QVERIFY(closed);
    QCOMPARE(chooserOwner, createForm);
    QVERIFY(env.messages.messages.isEmpty());
    const QString folder = env.projectsFolder() + QStringLiteral("/Копия");
    QCOMPARE(filesOf(folder), (QStringList{"descr", "notes.txt", "orla.xls"}));
    // The template holds a workbook of the same name, so the content and not the name tells which
    // one was copied.
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Копия/orla.xls")),
             QByteArray("source workbook"));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Копия/notes.txt")), QByteArray("notes"));
    // The typed data, never the source's.
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Копия/descr")),
             DescriptionFile::encode({QStringLiteral("Копия"), QStringLiteral("Петров"), QString(),
                                      QStringLiteral("новое описание")}));
    // The source is only read: its description file is byte for byte what it was.
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Src/descr")), sourceDescr);
    // Only "Ok" remembers the creator.
    QCOMPARE(env.dir.readFile(QStringLiteral("program/LastCreator")), QByteArray("Прежний\r\n"));

    QCOMPARE(w.selected(), QStringLiteral("Копия"));
    QCOMPARE(w.caption(), QStringLiteral("Копия"));
    QCOMPARE(w.creator(), QStringLiteral("Петров"));
    // An initiator left blank stays blank and is not filled in from the source.
    QCOMPARE(w.initiator(), QString());
    QCOMPARE(w.description(), QStringLiteral("новое описание"));
}

void TestMainWindowNew::leavingWithoutCreating_data()
{
    QTest::addColumn<bool>("byWindowSystem");
    QTest::newRow("Отмена") << false;
    QTest::newRow("close by the window system") << true;
}

void TestMainWindowNew::leavingWithoutCreating()
{
    QFETCH(bool, byWindowSystem);
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "template workbook");
    env.dir.makeProject(QStringLiteral("program/Projects/Aaa"), QStringLiteral("aaa creator"));
    env.dir.makeProject(QStringLiteral("program/Projects/Bbb"), QStringLiteral("bbb creator"));
    Window w;
    // The second row, so that a selection falling back to the first after the dialog would be
    // noticed.
    w.select(1);
    QCOMPARE(w.creator(), QStringLiteral("bbb creator"));

    ModalDriver creation;
    creation.schedule<CreateProjectDialog>(w.form, [&](CreateProjectDialog* d) {
        // The fields are filled so that there is something to create; leaving must discard it.
        fill(d, QStringLiteral("Новый"), QStringLiteral("Иванов"), QString(), {});
        // Made behind the dialog's back: the list shows it only if rebuilt.
        env.dir.makeProject(QStringLiteral("program/Projects/Later"));
        if (byWindowSystem) {
            // Takes the dialog's close handling without any button being pressed.
            d->close();
        } else {
            QTest::mouseClick(child<QPushButton>(d, ObjectNames::cancelButton), Qt::LeftButton);
        }
    });
    w.clickNew();

    QVERIFY(creation.found());
    QVERIFY(env.messages.messages.isEmpty());
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/Новый")));
    QVERIFY(!env.dir.exists(QStringLiteral("program/LastCreator")));
    // "Aaa", "Bbb" and "Later": the list is read again even though nothing was created, and the
    // selection survives the rebuild.
    QCOMPARE(w.count(), 3);
    QCOMPARE(w.selected(), QStringLiteral("Bbb"));
    QCOMPARE(w.creator(), QStringLiteral("bbb creator"));
}

// The moc output is included right below because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestMainWindowNew)
#include "tst_mainwindow_new.moc"
