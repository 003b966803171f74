/*
 * Exercises the dialog in which the user picks one project folder to copy from and which hands
 * back that folder's full path. A typical test sets up a TestEnvironment, creates folders under
 * program/Projects, shows the dialog, drives it with simulated mouse and key events, then reads
 * chosenProject(), result() and the messages the environment has collected. Folders have to exist
 * before the dialog is shown, because it reads its list at each showing. Tables of rows feed the
 * tests that repeat one scenario with different gestures. The test class holds no fields, so a
 * test passes nothing to the next one through it.
 */
#include "ActiveWindow.h"
#include "CaptionFit.h"
#include "DialogChrome.h"
#include "DialogExit.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "WidgetLookup.h"
#include <core/AppState.h>
#include <designkit/DesignFonts.h>
#include <designkit/ObjectNames.h>
#include <designkit/ProjectListView.h>
#include <designkit/Twips.h>
#include <dialogs/SourceProjectDialog.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The source-project dialog, driven through its real widgets.
class TestSourceProjectDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test of
    // its own: it fills the table for the slot of the same name, which then runs once per row.
    void window();
    void everyCaptionFits();
    void controls_data();
    void controls();
    void listsSubFoldersOnly();
    void listIsReadAtEachShowing();
    void longListIsInSightAtOnceAndWhole();
    void tabOrderAndInitialFocus();
    void choices_data();
    void choices();
    void emptyList_data();
    void emptyList();
    void selectionCannotBeCleared_data();
    void selectionCannotBeCleared();
    void noSelectionChoosesNothing_data();
    void noSelectionChoosesNothing();
    void escapePressesNothing();
    void leavingWithoutChoice_data();
    void leavingWithoutChoice();
    void modalOverItsOwner();
    void lockedSourceIsRefused_data();
    void lockedSourceIsRefused();
};

namespace {

// Bundles the form under test with short lookups for its widgets. The widgets are found by object
// name at each call, so renaming one in the dialog breaks the lookup here at run time, not at
// compile time.
struct Dialog
{
    explicit Dialog(QWidget* parent = nullptr) : form(parent) {}
    // The leading :: is needed: inside the struct the plain name would find this member instead of
    // the free function.
    template <typename T> T* child(const char* name) const { return ::child<T>(&form, name); }
    ProjectListView* list() const { return child<ProjectListView>("projectList"); }
    QPushButton* copy() const { return child<QPushButton>("copyButton"); }
    QStringList entries() const { return listEntries(list()); }
    void showActive() { ::showActive(&form); }

    // Held by value, so the form dies with the test's local variables. The tests declare their
    // TestEnvironment first, which makes it outlive the form.
    SourceProjectDialog form;
};

// The events go to the viewport, not to the list itself, because a Qt item view receives its mouse
// input there and the row's rectangle is in viewport coordinates.
void doubleClickRow(QAbstractItemView* list, int row)
{
    // As the window system delivers one: a click, then the double-click.
    const QPoint at = rowRect(list, row).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

void TestSourceProjectDialog::window()
{
    TestEnvironment env;
    Dialog d;
    QCOMPARE(d.form.windowTitle(), QStringLiteral("Выбор исходного проекта"));
    // Sizes in this test are written in twips, 1/1440 of an inch, and converted to pixels before
    // comparing: 5256 twips is 3.65 inches. The helper answers with a text, and an empty one means
    // no difference, so a failure prints what differs.
    QCOMPARE(DialogChrome::differences(&d.form, QSize(Twips::px(5256), Twips::px(3720))), QString());
    QVERIFY(d.copy()->isDefault());
    QVERIFY(!d.child<QPushButton>("cancelButton")->isDefault());
}

void TestSourceProjectDialog::everyCaptionFits()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"));
    Dialog d;
    d.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.form));
    // Comparing with an empty list, rather than checking a flag, makes a failure name the
    // offending captions.
    QCOMPARE(CaptionFit::overflowing(&d.form), QStringList());
}

// Each row describes one widget. A default QFont() means that the font is not checked, and the
// geometry is relative to the widget's parent. So "copyButton" at 120 and "cancelButton" at 2400
// are offsets inside "buttonFrame": the second ends at 2400 + 1815 = 4215, within the frame's
// width of 4335.
void TestSourceProjectDialog::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QFont>("font");
    const QFont buttons = DesignFonts::msSansSerif(7.8, true);
    QTest::newRow("promptLabel") << "promptLabel"
                                 << "QLabel"
                                 << "Выбор исходного проекта, из которого происходит копирование данных"
                                 << "" << Twips::rect(36, 0, 5184, 612)
                                 << DesignFonts::msSansSerif(9.6, true);
    QTest::newRow("sidePicture") << "sidePicture"
                                 << "QLabel"
                                 << ""
                                 << "" << Twips::rect(120, 600, 396, 372) << QFont();
    QTest::newRow("buttonFrame") << "buttonFrame"
                                 << "QGroupBox"
                                 << ""
                                 << "" << Twips::rect(840, 480, 4335, 696) << QFont();
    QTest::newRow("copyButton") << "copyButton"
                                << "QPushButton"
                                << "Копировать"
                                << "Подтверждение выбора" << Twips::rect(120, 216, 1815, 372) << buttons;
    QTest::newRow("cancelButton") << "cancelButton"
                                  << "QPushButton"
                                  << "Отмена"
                                  << "Отмена выбора" << Twips::rect(2400, 216, 1815, 372) << buttons;
    QTest::newRow("projectListFrame") << "projectListFrame"
                                      << "QGroupBox"
                                      << ""
                                      << "" << Twips::rect(120, 1200, 5055, 2412) << QFont();
    QTest::newRow("projectList") << "projectList"
                                 << "ProjectListView"
                                 << ""
                                 << "Список проектов" << Twips::rect(120, 240, 4815, 2055)
                                 << DesignFonts::arial(10.8, false);
}

void TestSourceProjectDialog::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(QRect, geometry);
    QFETCH(QFont, font);
    TestEnvironment env;
    Dialog d;
    // Looked up as a plain QWidget so that one lookup serves every row; the real class is then
    // checked by its meta-object name. That name is right only for classes that declare Q_OBJECT,
    // as otherwise the nearest base class that does would be reported.
    QWidget* widget = d.form.findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    QCOMPARE(widget->toolTip(), toolTip);
    QCOMPARE(widget->geometry(), geometry);
    // The name test matters: "sidePicture" is a QLabel too, and without it would be caught here
    // and held to the prompt's text, alignment and colour. As it is, it falls through both casts
    // below to its own branch.
    if (auto* label = qobject_cast<QLabel*>(widget); label && name == QLatin1String("promptLabel")) {
        QCOMPARE(label->text(), text);
        QVERIFY(label->alignment().testFlag(Qt::AlignHCenter));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(64, 0, 0));
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(button->text(), text);
        QCOMPARE(button->parentWidget()->objectName(), QStringLiteral("buttonFrame"));
    } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
        QVERIFY(frame->title().isEmpty());
    } else if (name == QLatin1String("sidePicture")) {
        // A picture has no caption to compare, so the check is that an image was really loaded.
        QVERIFY(!static_cast<QLabel*>(widget)->pixmap().isNull());
    } else if (name == QLatin1String("projectList")) {
        QCOMPARE(widget->parentWidget()->objectName(), QStringLiteral("projectListFrame"));
        auto* view = static_cast<ProjectListView*>(widget);
        QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
        // A double-click chooses; it must never start editing the name.
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        // Its rows are measured in the font it was given, not the one it was made with.
        QVERIFY(view->rowHeight() >= QFontMetrics(view->font()).height());
    }
    // Family, size and weight are compared one by one, so other attributes of the widget's font
    // cannot fail the test.
    if (font != QFont()) {
        QCOMPARE(widget->font().family(), font.family());
        QCOMPARE(widget->font().pointSizeF(), font.pointSizeF());
        QCOMPARE(widget->font().bold(), font.bold());
    }
}

// Five entries are created and three must appear: the hidden folder and the plain file are left
// out.
void TestSourceProjectDialog::listsSubFoldersOnly()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Бета"));
    env.dir.makeDir(QStringLiteral("program/Projects/alpha")); // no descr: listed all the same
    env.dir.makeDir(QStringLiteral("program/Projects/.hidden"));
    env.dir.writeFile(QStringLiteral("program/Projects/file.txt"), "x");
    env.dir.makeProject(QStringLiteral("program/Projects/Gamma"));
    Dialog d;
    d.form.show();
    // The expected order ignores case. By character code "Gamma" would come before "alpha", since
    // capital letters have the lower codes. The Cyrillic name follows the Latin ones.
    QCOMPARE(d.entries(), (QStringList{"alpha", "Gamma", "Бета"}));
    // The first entry is both current and selected without any user action, which is what lets the
    // copy button work at once.
    QCOMPARE(currentRow(d.list()), 0);
    QVERIFY(d.list()->selectionModel()->isRowSelected(0));
    QVERIFY(d.copy()->isEnabled());
    QVERIFY(env.messages.messages.isEmpty());
}

// The same dialog object is shown twice, with a folder added in between. The second list must
// replace the first: keeping the old rows would give A, A, B.
void TestSourceProjectDialog::listIsReadAtEachShowing()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"));
    Dialog d;
    d.form.show();
    QCOMPARE(d.entries(), QStringList{"A"});
    QTest::mouseClick(d.child<QPushButton>("cancelButton"), Qt::LeftButton);
    env.dir.makeProject(QStringLiteral("program/Projects/B"));
    d.form.show();
    QCOMPARE(d.entries(), (QStringList{"A", "B"}));
}

// A long list: the first entry, selected, is in sight at once; a key that
// jumps to an entry far out of sight reaches it and brings it into view.
void TestSourceProjectDialog::longListIsInSightAtOnceAndWhole()
{
    TestEnvironment env;
    for (int i = 0; i < 5000; ++i) {
        // The number is padded to four digits, 7 becoming "0007", so that text order equals
        // numeric order. Unpadded, "10" would sort before "2" and row 4999 would not be the entry
        // numbered 4999.
        env.dir.makeDir(QStringLiteral("program/Projects/Проект %1").arg(i, 4, 10, QLatin1Char('0')));
    }
    Dialog d;
    d.showActive();
    ProjectListView* list = d.list();
    // Taken straight after showing, so all 5000 rows must already be in the model. An index to a
    // row that is not there would be invalid, with an empty rectangle, and the check after the End
    // key would fail.
    const QModelIndex last = list->model()->index(4999, 0);
    QCOMPARE(currentEntry(list), QStringLiteral("Проект 0000"));
    QVERIFY(list->viewport()->rect().contains(list->visualRect(list->model()->index(0, 0))));
    // Proves that the last entry starts out of sight; otherwise finding it in view after End would
    // show nothing.
    QVERIFY(!list->viewport()->rect().intersects(list->visualRect(last)));
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(currentEntry(list), QStringLiteral("Проект 4999"));
    QVERIFY(list->viewport()->rect().contains(list->visualRect(last)));
    QTest::mouseClick(d.copy(), Qt::LeftButton);
    QCOMPARE(d.form.chosenProject(), env.projectsFolder() + QStringLiteral("/Проект 4999"));
}

void TestSourceProjectDialog::tabOrderAndInitialFocus()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"));
    Dialog d;
    // The window has to be active, not merely visible, because QApplication::focusWidget() is null
    // while no window of the application is active.
    d.showActive();
    QCOMPARE(QApplication::focusWidget(), d.list());
    // Starting from the list, three Tab presses must go full circle and end on the list again.
    // This also means that Tab leaves the list instead of moving within it, and that no other
    // widget takes the focus in between.
    for (const char* name : {"copyButton", "cancelButton", "projectList"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
    }
}

// The row is the entry to move to before choosing; -1 means the list is not touched, so the entry
// selected at showing, "A", must be the one chosen.
void TestSourceProjectDialog::choices_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("Копировать at once") << "button" << -1 << "A";
    QTest::newRow("Enter at once") << "enter" << -1 << "A";
    QTest::newRow("Копировать after a click") << "button" << 2 << "C";
    QTest::newRow("Enter after arrow keys") << "enter" << 1 << "B";
    QTest::newRow("double-click") << "double" << 2 << "C";
}

void TestSourceProjectDialog::choices()
{
    QFETCH(QString, how);
    QFETCH(int, row);
    QFETCH(QString, chosen);
    TestEnvironment env;
    for (const char* name : {"A", "B", "C"}) {
        env.dir.makeProject(QStringLiteral("program/Projects/") + QLatin1String(name));
    }
    Dialog d;
    d.showActive();
    // A double-click is left out here because doubleClickRow() makes its own first click on the
    // row.
    if (row >= 0 && how != QLatin1String("double")) {
        if (how == QLatin1String("enter")) {
            // Counts from the first row, which is current after showing: row 1 takes one Down
            // press and lands on "B".
            for (int i = 0; i < row; ++i) {
                QTest::keyClick(d.list(), Qt::Key_Down);
            }
        } else {
            QTest::mouseClick(d.list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                              rowRect(d.list(), row).center());
        }
    }
    if (how == QLatin1String("button")) {
        QTest::mouseClick(d.copy(), Qt::LeftButton);
    } else if (how == QLatin1String("enter")) {
        QTest::keyClick(d.list(), Qt::Key_Return);
    } else {
        doubleClickRow(d.list(), row);
    }
    QVERIFY(!d.form.isVisible());
    // Hiding alone would not tell a choice from a cancel, so the result code is checked as well.
    QCOMPARE(d.form.result(), int(QDialog::Accepted));
    // A full path, never a bare name.
    QCOMPARE(d.form.chosenProject(), env.projectsFolder() + QLatin1Char('/') + chosen);
    QVERIFY(env.messages.messages.isEmpty());
}

void TestSourceProjectDialog::emptyList_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("no sub-folder") << true;
    QTest::newRow("projects folder missing") << false;
}

void TestSourceProjectDialog::emptyList()
{
    QFETCH(bool, folderExists);
    TestEnvironment env;
    // The file keeps the projects folder in existence while giving it nothing to list, since files
    // are not entries.
    env.dir.writeFile(QStringLiteral("program/Projects/only-a-file"), "x");
    if (!folderExists) {
        // Points the application at a folder this test never creates. It has to happen before the
        // dialog is shown, as that is when the list is read.
        AppState::setProjectsFolder(env.dir.path(QStringLiteral("gone")));
    }
    Dialog d;
    d.showActive();
    QCOMPARE(d.entries().size(), 0);
    QVERIFY(!d.copy()->isEnabled());
    // Enter in the list is a second way to choose, separate from the disabled button, so it needs
    // its own check that nothing happens.
    QTest::keyClick(d.list(), Qt::Key_Return);
    QVERIFY(d.form.isVisible());
    QTest::mouseClick(d.child<QPushButton>("cancelButton"), Qt::LeftButton);
    QVERIFY(!d.form.isVisible());
    QVERIFY(d.form.chosenProject().isEmpty());
    // A missing folder is treated just like an empty one: no entries and no message.
    QVERIFY(env.messages.messages.isEmpty());
}

// The gestures are those that can deselect in an ordinary Qt view: with single selection, Ctrl and
// a click on the selected entry normally takes the selection away.
void TestSourceProjectDialog::selectionCannotBeCleared_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("enter"); // choose by Enter rather than by "Копировать"
    QTest::newRow("Ctrl+click on the selected entry") << "ctrl-click" << false;
    QTest::newRow("Ctrl+Space on the selected entry") << "ctrl-space" << false;
    QTest::newRow("Ctrl+Space, then Enter") << "ctrl-space" << true;
    QTest::newRow("click below the entries") << "click-below" << false;
    QTest::newRow("Ctrl+click below the entries, then Enter") << "ctrl-click-below" << true;
}

// Whatever the user does to the list, an entry stays highlighted, and it is
// the one "Копировать" or Enter chooses.
void TestSourceProjectDialog::selectionCannotBeCleared()
{
    QFETCH(QString, gesture);
    QFETCH(bool, enter);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"));
    env.dir.makeProject(QStringLiteral("program/Projects/B"));
    Dialog d;
    d.showActive();
    QAbstractItemView* list = d.list();
    // Row 1 is used because row 0 is selected by default. If the list reacted to a gesture by
    // falling back to its first entry, the choice would come out as "A" instead of "B".
    selectRow(list, 1);
    QVERIFY(tryToClearSelection(list, 1, gesture));
    // Qt keeps the current entry and the selection separately, so one can survive while the other
    // is lost. Both have to be on row 1, and nothing else may be selected.
    QCOMPARE(currentRow(list), 1);
    QVERIFY(list->selectionModel()->isRowSelected(1, QModelIndex()));
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
    QVERIFY(d.copy()->isEnabled());
    if (enter) {
        QTest::keyClick(list, Qt::Key_Return);
    } else {
        QTest::mouseClick(d.copy(), Qt::LeftButton);
    }
    QVERIFY(!d.form.isVisible());
    QCOMPARE(d.form.chosenProject(), env.projectsFolder() + QStringLiteral("/B"));
    QVERIFY(env.messages.messages.isEmpty());
}

void TestSourceProjectDialog::noSelectionChoosesNothing_data()
{
    QTest::addColumn<bool>("enter");
    QTest::newRow("Копировать") << false;
    QTest::newRow("Enter") << true;
}

void TestSourceProjectDialog::noSelectionChoosesNothing()
{
    QFETCH(bool, enter);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"));
    Dialog d;
    d.showActive();
    // The user cannot take the selection away (see selectionCannotBeCleared);
    // code can, and a choice without one must still hand back nothing.
    d.list()->clearSelection();
    // QAbstractItemView::clearSelection() leaves the current entry where it is. What follows
    // therefore shows that a choice depends on the selection, not on the current row.
    QVERIFY(!d.list()->selectionModel()->hasSelection());
    if (enter) {
        QTest::keyClick(d.list(), Qt::Key_Return);
    } else {
        QTest::mouseClick(d.copy(), Qt::LeftButton);
    }
    QVERIFY(d.form.isVisible());
    QVERIFY(d.form.chosenProject().isEmpty());
    QVERIFY(env.messages.messages.isEmpty());
}

// A QDialog normally rejects itself on Escape, so this one has to hold the key back. It is sent to
// the list and to the button because either may have the focus when it is pressed.
void TestSourceProjectDialog::escapePressesNothing()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"));
    Dialog d;
    d.showActive();
    QTest::keyClick(d.list(), Qt::Key_Escape);
    QTest::keyClick(d.copy(), Qt::Key_Escape);
    QVERIFY(d.form.isVisible());
    QVERIFY(d.form.chosenProject().isEmpty());
}

void TestSourceProjectDialog::leavingWithoutChoice_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Отмена") << "cancel";
    QTest::newRow("close()") << "close";
    QTest::newRow("close event") << "event";
}

// Each way out without a choice empties ProjectToCopy, even when an earlier
// showing of the same dialog left a choice there.
void TestSourceProjectDialog::leavingWithoutChoice()
{
    QFETCH(QString, how);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"));
    Dialog d;
    d.form.show();
    // The first showing ends with "A" chosen, so the path and the Accepted result are both left
    // over when the second begins. Leaving must overwrite both, the path with nothing and the
    // result with Rejected.
    QTest::mouseClick(d.copy(), Qt::LeftButton);
    QCOMPARE(d.form.chosenProject(), env.projectsFolder() + QStringLiteral("/A"));
    d.form.show();
    // An empty text means the dialog was left as asked; anything else appears in the failure
    // output.
    QCOMPARE(DialogExit::leave(&d.form, d.child<QPushButton>("cancelButton"), how), QString());
    QVERIFY(!d.form.isVisible());
    QCOMPARE(d.form.result(), int(QDialog::Rejected));
    QVERIFY(d.form.chosenProject().isEmpty());
}

void TestSourceProjectDialog::modalOverItsOwner()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"));
    QWidget owner;
    owner.setGeometry(60, 50, 600, 450);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    SourceProjectDialog form(&owner);
    QRect shownAt;
    // Starts as false so that the test fails if the callback never runs.
    bool modal = false;
    ModalDriver driver;
    // exec() does not return until the dialog closes, so the callback must be scheduled beforehand
    // and runs while exec() is waiting. It only records what it sees: a QVERIFY inside the lambda
    // would return from the lambda alone and let the test go on.
    driver.schedule<SourceProjectDialog>(&form, [&](SourceProjectDialog* dialog) {
        modal = dialog == &form;
        shownAt = form.frameGeometry();
        // This click is what ends exec() with Accepted.
        QTest::mouseClick(child<QPushButton>(&form, ObjectNames::copyButton), Qt::LeftButton);
    });
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    QVERIFY(modal);
    // Allows for rounding when the dialog is centred on its owner. The horizontal and vertical
    // offsets are added: one pixel off each way makes 2 and passes, two and one make 3 and fail.
    QVERIFY((shownAt.center() - owner.frameGeometry().center()).manhattanLength() <= 2);
    QCOMPARE(form.chosenProject(), env.projectsFolder() + QStringLiteral("/A"));
}

// Two lock file name patterns for the same workbook are each tried with both ways of choosing,
// since a double-click must not get round the check made for the button.
void TestSourceProjectDialog::lockedSourceIsRefused_data()
{
    QTest::addColumn<QString>("lockFile");
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("LibreOffice, Копировать") << ".~lock.orla.xls#" << false;
    QTest::newRow("Excel or WPS, Копировать") << "~$orla.xls" << false;
    QTest::newRow("LibreOffice, double-click") << ".~lock.orla.xls#" << true;
    QTest::newRow("Excel or WPS, double-click") << "~$orla.xls" << true;
}

// A source a spreadsheet has open is refused and the dialog stays for
// another choice; the earlier choice is kept.
void TestSourceProjectDialog::lockedSourceIsRefused()
{
    QFETCH(QString, lockFile);
    QFETCH(bool, doubleClick);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/A"));
    env.dir.makeProject(QStringLiteral("program/Projects/B"));
    // Only "B" is locked; "A" stays free for the choices before and after the refusal.
    env.dir.writeFile(QStringLiteral("program/Projects/B/") + lockFile, "user,host");
    Dialog d;
    d.showActive();
    // Makes an earlier choice of "A", the entry selected at showing, so that the refusal has
    // something to preserve.
    QTest::mouseClick(d.copy(), Qt::LeftButton);
    const QString first = env.projectsFolder() + QStringLiteral("/A");
    QCOMPARE(d.form.chosenProject(), first);
    d.showActive();
    if (doubleClick) {
        doubleClickRow(d.list(), 1);
    } else {
        QTest::mouseClick(d.list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          rowRect(d.list(), 1).center());
        QTest::mouseClick(d.copy(), Qt::LeftButton);
    }
    // The whole list is compared, so exactly one message must appear, even for a double-click,
    // which also delivers a single click.
    QCOMPARE(
        env.messages.messages,
        QStringList{QStringLiteral("Проект не может быть скопирован, т.к. открыт другим пользователем !")});
    QCOMPARE(env.messages.captions, QStringList{QStringLiteral("Ardenta")});
    QVERIFY(d.form.isVisible());
    // A refusal keeps the earlier path, unlike leaving without a choice, which empties it.
    QCOMPARE(d.form.chosenProject(), first);
    // Refusing must not remove the other user's lock file.
    QVERIFY(env.dir.exists(QStringLiteral("program/Projects/B/") + lockFile));
    // Choosing again: the other project is taken.
    QTest::mouseClick(d.list()->viewport(), Qt::LeftButton, Qt::NoModifier, rowRect(d.list(), 0).center());
    QTest::mouseClick(d.copy(), Qt::LeftButton);
    QVERIFY(!d.form.isVisible());
    QCOMPARE(d.form.result(), int(QDialog::Accepted));
    QCOMPARE(d.form.chosenProject(), first);
    // Still the one message from the refusal: choosing the free project adds none.
    QCOMPARE(env.messages.messages.size(), 1);
}

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestSourceProjectDialog)
#include "tst_sourceprojectdialog.moc"
