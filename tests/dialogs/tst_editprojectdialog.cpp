/*
 * Drives a real edit-project dialog with simulated keys and clicks and checks what reaches the
 * ProjectRecord it was given. A test sets up a TestEnvironment first and the dialog after it, so
 * the dialog is destroyed while the environment still exists. Data then runs from a record into
 * the boxes, through typing or direct setting, and back to the record only when "saveButton"
 * succeeds. The tests follow that path through the record's fields, its reference count and the
 * messages and help requests the environment has collected. Layout, captions and focus are checked
 * on the same dialog, in some tests with no project loaded.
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
#include <core/ProjectRecord.h>
#include <designkit/DesignFonts.h>
#include <designkit/Twips.h>
#include <dialogs/EditProjectDialog.h>
#include <platform/FileHandle.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// The edit-project dialog on its own and as the main window's
// "Изменить описание" shows it.
class TestEditProjectDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void window();
    void everyCaptionFits();
    // Qt Test runs a slot ending in _data first and then calls the slot of the same name once per
    // row, so the two must keep matching names and column names.
    void controls_data();
    void controls();
    void labelsNameTheirBoxes();
    void tabOrderAndInitialFocus();
    void loadFillsTheBoxes();
    void changeStoresTextsAsTyped_data();
    void changeStoresTextsAsTyped();
    void untouchedDescriptionGoesBackExactly_data();
    void untouchedDescriptionGoesBackExactly();
    void leavingWithoutChange_data();
    void leavingWithoutChange();
    void enterAndEscapePressNothing();
    void unstorableTextKeepsTheDialogOpen_data();
    void unstorableTextKeepsTheDialogOpen();
    void helpAsksForTopic18();
    void initiatorKeepsItsSelection();
};

namespace {

// Builds the common starting record in memory. Its folder is only a path: nothing is created on
// disk here. The description uses CR LF, while the description box hands the same text back with a
// bare LF, so tests expect "Строка 1\r\nСтрока 2" from the record and "Строка 1\nСтрока 2" from
// the box.
std::shared_ptr<ProjectRecord> makeRecord(const QString& folder)
{
    auto record = std::make_shared<ProjectRecord>();
    record->setName(QStringLiteral("Альфа"));
    record->setFolder(folder);
    record->setCreator(QStringLiteral("Иванов"));
    record->setInitiator(QStringLiteral("ООО Заказчик"));
    record->setDescription(QStringLiteral("Строка 1\r\nСтрока 2"));
    return record;
}

// Owns the dialog under test by value and shortens the lookup of its widgets by object name.
// Leaving out the record gives a dialog on which setProject() was never called, which is enough
// for the tests of layout and static properties.
struct Dialog
{
    explicit Dialog(std::shared_ptr<ProjectRecord> record = {})
    {
        if (record) {
            form.setProject(std::move(record));
        }
    }
    // The leading :: is needed: inside the struct the plain name would find this member template,
    // which hides the free function.
    template <typename T> T* child(const char* name) const { return ::child<T>(&form, name); }
    QLineEdit* box(const char* name) const { return child<QLineEdit>(name); }
    QPlainTextEdit* description() const { return child<QPlainTextEdit>("descriptionBox"); }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    // Qualified for the same reason; the unqualified name would find this member, which takes no
    // argument.
    void showActive() { ::showActive(&form); }

    EditProjectDialog form;
};

} // namespace

void TestEditProjectDialog::window()
{
    TestEnvironment env;
    Dialog d;
    QCOMPARE(d.form.windowTitle(), QStringLiteral("Коррекция данных проекта"));
    // The check returns text rather than a bool, so a failure prints what differs.
    QCOMPARE(DialogChrome::differences(&d.form, QSize(Twips::px(6720), Twips::px(5112))), QString());
    // Push buttons inside a QDialog are autoDefault unless told otherwise, and Enter in a line
    // edit would then press one. Both flags have to be off for enterAndEscapePressNothing() to
    // hold.
    for (const char* name : {"saveButton", "cancelButton", "helpButton"}) {
        QVERIFY2(!d.button(name)->isDefault() && !d.button(name)->autoDefault(), name);
    }
    QCOMPARE(CaptionFit::overflowing(&d.form), QStringList());
    // Centred on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The distance is the sum of the horizontal and vertical offsets, so 2 allows one pixel of
    // rounding on each axis, as when an odd-sized frame is centred in an even-sized area.
    QVERIFY((d.form.frameGeometry().center() - screen.center()).manhattanLength() <= 2);
}

void TestEditProjectDialog::everyCaptionFits()
{
    TestEnvironment env;
    Dialog d(makeRecord(env.projectsFolder() + QStringLiteral("/Альфа")));
    d.form.show();
    // Captions are measured once the window is really on screen, and with a project loaded, unlike
    // the check in window().
    QVERIFY(QTest::qWaitForWindowExposed(&d.form));
    QCOMPARE(CaptionFit::overflowing(&d.form), QStringList());
}

void TestEditProjectDialog::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    // Expected position within the parent widget, not on the screen.
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QFont>("font");
    const QFont buttons = DesignFonts::msSansSerif(9.6, true);
    const QString top = QStringLiteral("editProjectDialog");
    QTest::newRow("saveButton") << "saveButton" << top << "Изменить"
                                << "Сохранить изменения в описании проекта"
                                << Twips::rect(240, 4680, 1815, 375) << buttons;
    QTest::newRow("cancelButton") << "cancelButton" << top << "Отмена"
                                  << "Отменить выполненные изменения" << Twips::rect(2400, 4680, 1935, 375)
                                  << buttons;
    QTest::newRow("helpButton") << "helpButton" << top << "Справка"
                                << "Получение справочной информации" << Twips::rect(4680, 4680, 1815, 375)
                                << buttons;
}

void TestEditProjectDialog::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(QRect, geometry);
    QFETCH(QFont, font);
    TestEnvironment env;
    Dialog d;
    // Searched as a plain QWidget so that a row may name a widget of another type. The search goes
    // through nested children too, so the parent comparison below is what pins the widget to its
    // place.
    QWidget* widget = d.form.findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->toolTip(), toolTip);
    QCOMPARE(widget->geometry(), geometry);
    // Only push buttons have their text compared; for another kind of widget the "text" column
    // would go unused.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(button->text(), text);
    }
    // A row can opt out of the font checks by passing a default-constructed QFont. A font equal to
    // the application default is skipped in the same way.
    if (font != QFont()) {
        QCOMPARE(widget->font().family(), font.family());
        QCOMPARE(widget->font().pointSizeF(), font.pointSizeF());
        QCOMPARE(widget->font().bold(), font.bold());
    }
}

void TestEditProjectDialog::labelsNameTheirBoxes()
{
    TestEnvironment env;
    Dialog d;
    QCOMPARE(d.child<QLabel>("nameLabel")->buddy(), d.box("nameBox"));
    QCOMPARE(d.child<QLabel>("creatorLabel")->buddy(), d.box("creatorBox"));
    QCOMPARE(d.child<QLabel>("initiatorLabel")->buddy(), d.box("initiatorBox"));
    // The name can be neither focused nor edited, on a grey ground.
    QVERIFY(!d.box("nameBox")->isEnabled());
    // The colour is read from the Disabled group because that is the one a disabled box is painted
    // with.
    QCOMPARE(d.box("nameBox")->palette().color(QPalette::Disabled, QPalette::Base), QColor(212, 208, 200));
    // The frame's caption colour stays out of the box inside it.
    QVERIFY(d.description()->palette().color(QPalette::Text) != QColor(128, 64, 64));
    // Child widgets inherit the font as well as the palette from their parent, so a bold caption
    // font set on the frame would show up here.
    QVERIFY(!d.description()->font().bold());
    QCOMPARE(d.description()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(d.description()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

void TestEditProjectDialog::tabOrderAndInitialFocus()
{
    TestEnvironment env;
    Dialog d(makeRecord(env.projectsFolder() + QStringLiteral("/Альфа")));
    d.showActive();
    // The name box is disabled and cannot take focus, so the creator box is the first stop.
    QCOMPARE(QApplication::focusWidget(), d.box("creatorBox"));
    // The stops after "creatorBox", in order. The list ends with "creatorBox" again to prove that
    // Tab wraps round from the last button.
    for (const char* name :
         {"initiatorBox", "descriptionBox", "saveButton", "cancelButton", "helpButton", "creatorBox"}) {
        // The key goes to whichever widget has focus now, so each step starts where the previous
        // one ended and one wrong stop fails the test at once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
    }
    // Tab leaves the description box instead of typing a tab into it.
    d.description()->setFocus();
    QTest::keyClick(d.description(), Qt::Key_Tab);
    // A typed tab would appear in this text.
    QCOMPARE(d.description()->toPlainText(), QStringLiteral("Строка 1\nСтрока 2"));
}

void TestEditProjectDialog::loadFillsTheBoxes()
{
    TestEnvironment env;
    Dialog d(makeRecord(env.projectsFolder() + QStringLiteral("/Альфа")));
    d.form.show();
    QCOMPARE(d.box("nameBox")->text(), QStringLiteral("Альфа"));
    QCOMPARE(d.box("creatorBox")->text(), QStringLiteral("Иванов"));
    QCOMPARE(d.box("initiatorBox")->text(), QStringLiteral("ООО Заказчик"));
    QCOMPARE(d.description()->toPlainText(), QStringLiteral("Строка 1\nСтрока 2"));
}

void TestEditProjectDialog::changeStoresTextsAsTyped_data()
{
    QTest::addColumn<QString>("creator");     // typed into the emptied box
    QTest::addColumn<QString>("initiator");   // the same
    QTest::addColumn<QString>("typedAtEnd");  // keys typed at the end of the description, "\n" for Enter
    QTest::addColumn<QString>("description"); // the record's description afterwards
    const QString old = QStringLiteral("Строка 1\r\nСтрока 2");
    // The spaces around both texts must reach the record, so trimming on save would fail this row.
    QTest::newRow("blanks kept") << "  Петров  "
                                 << " ЗАО Клиент "
                                 << "" << old;
    // Empty creator and initiator are accepted and replace the old values without a message.
    QTest::newRow("empty texts") << ""
                                 << ""
                                 << "" << old;
    // Creator and initiator are retyped with the values they already had, which leaves the
    // description as the only difference. Its new break is stored as CR LF and its trailing blanks
    // stay.
    QTest::newRow("only the description") << "Иванов"
                                          << "ООО Заказчик"
                                          << "\nСтрока 3  " << old + QStringLiteral("\r\nСтрока 3  ");
    QTest::newRow("blank line typed") << "Иванов"
                                      << "ООО Заказчик"
                                      << "\n\n"
                                      << old + QStringLiteral("\r\n\r\n");
}

void TestEditProjectDialog::changeStoresTextsAsTyped()
{
    QFETCH(QString, creator);
    QFETCH(QString, initiator);
    QFETCH(QString, typedAtEnd);
    QFETCH(QString, description);
    TestEnvironment env;
    const QString folder = env.projectsFolder() + QStringLiteral("/Альфа");
    const std::shared_ptr<ProjectRecord> record = makeRecord(folder);
    Dialog d(record);
    d.showActive();
    for (const char* name : {"creatorBox", "initiatorBox"}) {
        QLineEdit* box = d.box(name);
        box->selectAll();
        // The box is emptied with a key press, so the whole change arrives as keyboard input.
        QTest::keyClick(box, Qt::Key_Delete);
        // Wrapping the literal in QByteArray compares the characters; two plain char pointers
        // would be compared by address.
        typeText(box, name == QByteArray("creatorBox") ? creator : initiator);
    }
    d.description()->setFocus();
    d.description()->moveCursor(QTextCursor::End);
    // Splitting turns each "\n" into a gap between pieces. "\nСтрока 3  " gives an empty piece and
    // "Строка 3  ", hence Enter and then the text; "\n\n" gives three empty pieces, hence Enter
    // twice; an empty string gives one empty piece and leaves the description untouched.
    const QStringList lines = typedAtEnd.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            QTest::keyClick(d.description(), Qt::Key_Return);
        }
        typeText(d.description(), lines.at(i));
    }
    QTest::mouseClick(d.button("saveButton"), Qt::LeftButton);
    QVERIFY(!d.form.isVisible());
    QCOMPARE(d.form.result(), int(QDialog::Accepted));
    QCOMPARE(record->creator(), creator);
    QCOMPARE(record->initiator(), initiator);
    QCOMPARE(record->description(), description);
    QCOMPARE(record->name(), QStringLiteral("Альфа"));
    QCOMPARE(record->folder(), folder);
    // The dialog let go of the record; it changes the record only in memory.
    QCOMPARE(record.use_count(), 1L);
    // The record was given only a path, so a folder found here would mean that saving had written
    // to disk.
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(env.messages.messages.isEmpty());
}

void TestEditProjectDialog::untouchedDescriptionGoesBackExactly_data()
{
    QTest::addColumn<QString>("description");
    // Each text here is one that could change if it were read back from the box. Breaks typed
    // there are stored as CR LF, so "a\nb" rebuilt that way would become "a\r\nb".
    QTest::newRow("CR LF") << "a\r\nb";
    QTest::newRow("LF alone") << "a\nb";
    QTest::newRow("CR alone") << "a\rb";
    QTest::newRow("trailing break") << "a\r\n";
    // toPlainText() returns a no-break space as an ordinary space, so this text survives only if
    // the original string is kept.
    QTest::newRow("no-break space and tab") << QStringLiteral("a\u00a0b\tc");
    QTest::newRow("empty") << "";
}

// Line breaks the box does not keep as they were still go back unchanged
// when the description was not edited.
void TestEditProjectDialog::untouchedDescriptionGoesBackExactly()
{
    QFETCH(QString, description);
    TestEnvironment env;
    const std::shared_ptr<ProjectRecord> record = makeRecord(env.projectsFolder() + QStringLiteral("/Альфа"));
    record->setDescription(description);
    Dialog d(record);
    d.showActive();
    // End drops any selection and puts the caret after "Иванов", so the next key appends instead
    // of replacing.
    QTest::keyClick(d.box("creatorBox"), Qt::Key_End);
    QTest::keyClicks(d.box("creatorBox"), QStringLiteral("!"));
    QTest::mouseClick(d.button("saveButton"), Qt::LeftButton);
    QCOMPARE(record->description(), description);
    // Proves that the save really took place; otherwise an unchanged description would mean
    // nothing.
    QCOMPARE(record->creator(), QStringLiteral("Иванов!"));
}

void TestEditProjectDialog::leavingWithoutChange_data()
{
    // Picks the way out that DialogExit::leave() takes; every way must end with the same result
    // and an untouched record.
    QTest::addColumn<QString>("how");
    QTest::newRow("Отмена") << "cancel";
    QTest::newRow("close by the window system") << "close";
    QTest::newRow("close event") << "event";
}

void TestEditProjectDialog::leavingWithoutChange()
{
    QFETCH(QString, how);
    TestEnvironment env;
    const std::shared_ptr<ProjectRecord> record = makeRecord(env.projectsFolder() + QStringLiteral("/Альфа"));
    Dialog d(record);
    d.showActive();
    QTest::keyClicks(d.box("creatorBox"), QStringLiteral("xyz"));
    QTest::keyClicks(d.box("initiatorBox"), QStringLiteral("xyz"));
    // All three editable boxes now differ from the record, so a value stored on the way out would
    // be noticed in any of them.
    d.description()->setPlainText(QStringLiteral("другое"));
    QCOMPARE(DialogExit::leave(&d.form, d.button("cancelButton"), how), QString());
    QVERIFY(!d.form.isVisible());
    QCOMPARE(d.form.result(), int(QDialog::Rejected));
    QCOMPARE(record->name(), QStringLiteral("Альфа"));
    QCOMPARE(record->creator(), QStringLiteral("Иванов"));
    QCOMPARE(record->initiator(), QStringLiteral("ООО Заказчик"));
    QCOMPARE(record->description(), QStringLiteral("Строка 1\r\nСтрока 2"));
    // The dialog object still exists at this point, so a count of 1 shows that it gives up its
    // reference on closing and not merely on destruction.
    QCOMPARE(record.use_count(), 1L);
}

void TestEditProjectDialog::enterAndEscapePressNothing()
{
    TestEnvironment env;
    const std::shared_ptr<ProjectRecord> record = makeRecord(env.projectsFolder() + QStringLiteral("/Альфа"));
    Dialog d(record);
    d.showActive();
    QTest::keyClicks(d.box("creatorBox"), QStringLiteral("x"));
    // The description box is left out because Enter has a meaning there; it gets its own steps
    // after the loop.
    for (const char* focus : {"creatorBox", "initiatorBox", "saveButton", "cancelButton", "helpButton"}) {
        QWidget* widget = d.form.findChild<QWidget*>(QLatin1String(focus));
        widget->setFocus();
        // Enter on a focused button presses it (tst_enterpressesfocusedbutton).
        if (!qobject_cast<QPushButton*>(widget)) {
            QTest::keyClick(widget, Qt::Key_Return);
            // The keypad's Enter has its own key code, separate from Return, so both are tried.
            QTest::keyClick(widget, Qt::Key_Enter, Qt::KeypadModifier);
        }
        // QDialog rejects itself on Escape by default; this dialog must stay open instead.
        QTest::keyClick(widget, Qt::Key_Escape);
        QVERIFY2(d.form.isVisible(), focus);
    }
    // Enter in the description box starts a new line.
    d.description()->setFocus();
    d.description()->moveCursor(QTextCursor::End);
    QTest::keyClick(d.description(), Qt::Key_Return);
    QVERIFY(d.form.isVisible());
    QCOMPARE(d.description()->toPlainText(), QStringLiteral("Строка 1\nСтрока 2\n"));
    // The "x" typed at the start is still only in the box, since nothing has triggered a save.
    QCOMPARE(record->creator(), QStringLiteral("Иванов"));
    // A "helpButton" pressed by mistake would have left a request here.
    QVERIFY(env.help.requests.isEmpty());
}

void TestEditProjectDialog::unstorableTextKeepsTheDialogOpen_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named"); // the field's name in the message
    // One character over the limit, the shortest text that is too long.
    const QString tooLong(DescriptionFile::MaxFieldLength + 1, QLatin1Char('x'));
    QTest::newRow("creator outside the code page")
        << "creatorBox" << QStringLiteral("Иванов 中") << "разработчика";
    QTest::newRow("initiator outside the code page")
        << "initiatorBox" << QStringLiteral("ООО ★") << "инициатора";
    // This character lies beyond the 16-bit range, so QString holds it as a surrogate pair of two
    // code units.
    QTest::newRow("description outside the code page")
        << "descriptionBox" << QStringLiteral("смайлик \U0001F600") << "Описание";
    QTest::newRow("description too long") << "descriptionBox" << tooLong << "Описание";
    // CR LF counts two characters: the text grows by one when stored.
    QTest::newRow("description too long once stored")
        << "descriptionBox"
        << QString(DescriptionFile::MaxFieldLength - 1, QLatin1Char('x')) + QStringLiteral("\n\n")
        << "Описание";
}

void TestEditProjectDialog::unstorableTextKeepsTheDialogOpen()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, named);
    TestEnvironment env;
    const std::shared_ptr<ProjectRecord> record = makeRecord(env.projectsFolder() + QStringLiteral("/Альфа"));
    Dialog d(record);
    d.showActive();
    if (field == QLatin1String("descriptionBox")) {
        // Text set by the program must count as an edit too: were the box taken as untouched, the
        // old description would go back and no message would appear.
        d.description()->setPlainText(text);
    } else {
        d.box(field.toLatin1().constData())->setText(text);
    }
    QTest::mouseClick(d.button("saveButton"), Qt::LeftButton);
    QCOMPARE(env.messages.messages.size(), 1);
    // Only the field's name is looked for, so the rest of the wording may change without breaking
    // the test.
    QVERIFY2(env.messages.messages.constFirst().contains(named),
             qPrintable(env.messages.messages.constFirst()));
    QCOMPARE(env.messages.captions, QStringList{QStringLiteral("Ardenta")});
    // Nothing typed is lost and the record is as it was.
    QVERIFY(d.form.isVisible());
    if (field == QLatin1String("descriptionBox")) {
        // Direct comparison works because the rows use only bare LF breaks, which the box returns
        // as they were.
        QCOMPARE(d.description()->toPlainText(), text);
    } else {
        QCOMPARE(d.box(field.toLatin1().constData())->text(), text);
    }
    QCOMPARE(record->creator(), QStringLiteral("Иванов"));
    QCOMPARE(record->initiator(), QStringLiteral("ООО Заказчик"));
    QCOMPARE(record->description(), QStringLiteral("Строка 1\r\nСтрока 2"));
    // One reference is the test's own and the other the dialog's, which must keep the record for
    // the next attempt to save.
    QCOMPARE(record.use_count(), 2L);
    // Once put right, "Изменить" goes through.
    d.box("creatorBox")->setText(QStringLiteral("Петров"));
    // All three boxes are refilled whatever the row, so the one that was refused is certain to be
    // replaced.
    d.box("initiatorBox")->setText(QStringLiteral("Клиент"));
    d.description()->setPlainText(QStringLiteral("ok"));
    QTest::mouseClick(d.button("saveButton"), Qt::LeftButton);
    QVERIFY(!d.form.isVisible());
    QCOMPARE(record->creator(), QStringLiteral("Петров"));
    QCOMPARE(record->description(), QStringLiteral("ok"));
    // Still the single message from the first click: the second save raised none.
    QCOMPARE(env.messages.messages.size(), 1);
}

void TestEditProjectDialog::helpAsksForTopic18()
{
    TestEnvironment env;
    Dialog d(makeRecord(env.projectsFolder() + QStringLiteral("/Альфа")));
    d.showActive();
    QTest::mouseClick(d.button("helpButton"), Qt::LeftButton);
    // Comparing the whole list also proves that one click makes exactly one request, holding the
    // help file's path and the topic number.
    QCOMPARE(env.help.requests,
             (QList<QPair<QString, int>>{{env.programPath(QStringLiteral("orla.hlp")), 18}}));
    QVERIFY(d.form.isVisible());
}

void TestEditProjectDialog::initiatorKeepsItsSelection()
{
    TestEnvironment env;
    Dialog d(makeRecord(env.projectsFolder() + QStringLiteral("/Альфа")));
    d.showActive();
    QLineEdit* initiator = d.box("initiatorBox");
    initiator->setFocus();
    // Positions count from 0: in "ООО Заказчик" the three letters and the space take 0 to 3, so 8
    // characters from position 4 are "Заказчик".
    initiator->setSelection(4, 8);
    QTest::keyClick(initiator, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d.description());
    // An ordinary QLineEdit drops its selection when Tab moves the focus away, so this fails if
    // the box falls back to the stock behaviour.
    QCOMPARE(initiator->selectedText(), QStringLiteral("Заказчик"));
}

// Supplies main() with a QApplication, which the widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestEditProjectDialog)
#include "tst_editprojectdialog.moc"
