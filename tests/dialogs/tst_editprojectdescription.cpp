/*
 * Checks the edit-project dialog by driving the real form: its look, its keyboard behaviour, and
 * how its texts travel between the boxes and a PlanProject record. A test sets up a
 * TestEnvironment, usually builds a record with makeRecord, and hands it to the Dialog wrapper,
 * which loads it into the form. It then types or clicks and compares the boxes, the record, the
 * form's result and what the environment collected as messages and help requests. Tests share no
 * objects, so they don't depend on each other. The record is held by shared pointer, and its use
 * count shows whether the dialog still keeps it.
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
class TestEditProjectDescription : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void window();
    void everyCaptionFits();
    // Qt Test pairs a slot with the one of the same name plus "_data": the data slot fills a
    // table, and the test then runs once for each row. Renaming one without the other breaks the
    // pair.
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

// Builds the record only in memory: the folder is stored as a path and nothing is created on disk.
// The description uses CR LF on purpose, because the description box hands back LF alone, so tests
// expect "\n" from the box but "\r\n" from the record.
std::shared_ptr<PlanProject> makeRecord(const QString& folder)
{
    auto record = std::make_shared<PlanProject>();
    record->setName(QStringLiteral("Альфа"));
    record->setFolder(folder);
    record->setCreator(QStringLiteral("Иванов"));
    record->setInitiator(QStringLiteral("ООО Заказчик"));
    record->setDescription(QStringLiteral("Строка 1\r\nСтрока 2"));
    return record;
}

// Wraps the form with lookups by object name, so the tests depend on the names set in the form and
// not on its members. The wrapper keeps no reference to the record, so a use count read in a test
// covers the test's own pointer and whatever the form holds.
struct Dialog
{
    // Without an argument the pointer is empty and SetCurrentproject is not called, which gives a
    // form with no record for the tests that look only at its appearance.
    explicit Dialog(std::shared_ptr<PlanProject> record = {})
    {
        if (record) {
            form.SetCurrentproject(std::move(record));
        }
    }
    // The leading "::" picks the free function from the lookup helpers. Without it the name would
    // resolve to this member, which hides the free one and takes different arguments.
    template <typename T> T* child(const char* name) const { return ::child<T>(&form, name); }
    QLineEdit* box(const char* name) const { return child<QLineEdit>(name); }
    QPlainTextEdit* description() const { return child<QPlainTextEdit>("Description"); }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    void showActive() { ::showActive(&form); }

    EditProjectDescription form;
};

} // namespace

// Looks at the form with no record loaded, so whatever is measured here comes from the form itself
// and not from project texts.
void TestEditProjectDescription::window()
{
    TestEnvironment env;
    Dialog d;
    QCOMPARE(d.form.windowTitle(), QStringLiteral("Коррекция данных проекта"));
    QCOMPARE(DialogChrome::differences(&d.form, QSize(Twips::px(6720), Twips::px(5112))), QString());
    for (const char* name : {"CreateCommand", "CancCommand", "Help"}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a line
        // edit would then press one. Both flags have to be off for Enter to do nothing there.
        QVERIFY2(!d.button(name)->isDefault() && !d.button(name)->autoDefault(), name);
    }
    QCOMPARE(CaptionFit::overflowing(&d.form), QStringList());
    // Centred on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The Manhattan length adds the horizontal and vertical distance, so 2 allows one pixel each
    // way. QRect::center() yields whole pixels, and an odd or even size can shift it by one.
    QVERIFY((d.form.frameGeometry().center() - screen.center()).manhattanLength() <= 2);
}

// Repeats the caption check of window() with a record loaded and the window actually exposed.
void TestEditProjectDescription::everyCaptionFits()
{
    TestEnvironment env;
    Dialog d(makeRecord(env.projectsFolder() + QStringLiteral("/Альфа")));
    d.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.form));
    QCOMPARE(CaptionFit::overflowing(&d.form), QStringList());
}

// One row per button. The name column is the object name used to find the widget, and the parent
// column is the object name of the form, so a button moved into a frame would fail even if it
// looked the same.
void TestEditProjectDescription::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QFont>("font");
    const QFont buttons = DesignFonts::msSansSerif(9.6, true);
    const QString top = QStringLiteral("EditProjectDescription");
    QTest::newRow("CreateCommand") << "CreateCommand" << top << "Изменить"
                                   << "Сохранить изменения в описании проекта"
                                   << Twips::rect(240, 4680, 1815, 375) << buttons;
    QTest::newRow("CancCommand") << "CancCommand" << top << "Отмена"
                                 << "Отменить выполненные изменения" << Twips::rect(2400, 4680, 1935, 375)
                                 << buttons;
    QTest::newRow("Help") << "Help" << top << "Справка"
                          << "Получение справочной информации" << Twips::rect(4680, 4680, 1815, 375)
                          << buttons;
}

void TestEditProjectDescription::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(QRect, geometry);
    QFETCH(QFont, font);
    TestEnvironment env;
    Dialog d;
    QWidget* widget = d.form.findChild<QWidget*>(name);
    // QVERIFY leaves the test function on failure, so a missing widget is reported here and the
    // pointer is not dereferenced below.
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->toolTip(), toolTip);
    QCOMPARE(widget->geometry(), geometry);
    // QWidget has no text(), so the text column is compared only for push buttons.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(button->text(), text);
    }
    // A row with a default-constructed QFont would skip the font check. Family, size and weight
    // are compared one by one, so other font attributes may differ without failing the test.
    if (font != QFont()) {
        QCOMPARE(widget->font().family(), font.family());
        QCOMPARE(widget->font().pointSizeF(), font.pointSizeF());
        QCOMPARE(widget->font().bold(), font.bold());
    }
}

// A label's buddy is the widget its mnemonic moves the focus to, so the pointers are compared and
// not just the label texts.
void TestEditProjectDescription::labelsNameTheirBoxes()
{
    TestEnvironment env;
    Dialog d;
    QCOMPARE(d.child<QLabel>("NamePlanLabel")->buddy(), d.box("ProjectName"));
    QCOMPARE(d.child<QLabel>("Label2")->buddy(), d.box("Creator"));
    QCOMPARE(d.child<QLabel>("Label1")->buddy(), d.box("Initiator"));
    // The name can be neither focused nor edited, on a grey ground.
    QVERIFY(!d.box("ProjectName")->isEnabled());
    // The colour is read from the Disabled group because the box is disabled; the Active group may
    // hold another colour that is not the one painted.
    QCOMPARE(d.box("ProjectName")->palette().color(QPalette::Disabled, QPalette::Base),
             QColor(212, 208, 200));
    // The frame's caption colour stays out of the box inside it.
    QVERIFY(d.description()->palette().color(QPalette::Text) != QColor(128, 64, 64));
    // Child widgets inherit fonts as well as palettes, so a bold caption font set on the frame
    // would reach the box unless it is given its own.
    QVERIFY(!d.description()->font().bold());
    QCOMPARE(d.description()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(d.description()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// The window has to be active first, since QApplication::focusWidget() reports the focus of the
// active window.
void TestEditProjectDescription::tabOrderAndInitialFocus()
{
    TestEnvironment env;
    Dialog d(makeRecord(env.projectsFolder() + QStringLiteral("/Альфа")));
    d.showActive();
    QCOMPARE(QApplication::focusWidget(), d.box("Creator"));
    // Tab goes to whichever widget has the focus now, so each name is the stop after the previous
    // one. The list ends with Creator again, which proves the order is a closed loop and that the
    // disabled name box is not part of it.
    for (const char* name : {"Initiator", "Description", "CreateCommand", "CancCommand", "Help", "Creator"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
    }
    // Tab leaves the description box instead of typing a tab into it.
    d.description()->setFocus();
    QTest::keyClick(d.description(), Qt::Key_Tab);
    QCOMPARE(d.description()->toPlainText(), QStringLiteral("Строка 1\nСтрока 2"));
}

void TestEditProjectDescription::loadFillsTheBoxes()
{
    TestEnvironment env;
    Dialog d(makeRecord(env.projectsFolder() + QStringLiteral("/Альфа")));
    d.form.show();
    QCOMPARE(d.box("ProjectName")->text(), QStringLiteral("Альфа"));
    QCOMPARE(d.box("Creator")->text(), QStringLiteral("Иванов"));
    QCOMPARE(d.box("Initiator")->text(), QStringLiteral("ООО Заказчик"));
    QCOMPARE(d.description()->toPlainText(), QStringLiteral("Строка 1\nСтрока 2"));
}

void TestEditProjectDescription::changeStoresTextsAsTyped_data()
{
    QTest::addColumn<QString>("creator");     // typed into the emptied box
    QTest::addColumn<QString>("initiator");   // the same
    QTest::addColumn<QString>("typedAtEnd");  // keys typed at the end of the description, "\n" for Enter
    QTest::addColumn<QString>("description"); // the record's description afterwards
    const QString old = QStringLiteral("Строка 1\r\nСтрока 2");
    // Spaces at both ends must reach the record untrimmed. Nothing is typed into the description
    // here, so it has to come back with its CR LF intact.
    QTest::newRow("blanks kept") << "  Петров  "
                                 << " ЗАО Клиент "
                                 << "" << old;
    QTest::newRow("empty texts") << ""
                                 << ""
                                 << "" << old;
    // Enter followed by "Строка 3  " is stored as CR LF plus that text, trailing blanks included.
    // Creator and initiator are retyped with their old values, so only the description differs.
    QTest::newRow("only the description") << "Иванов"
                                          << "ООО Заказчик"
                                          << "\nСтрока 3  " << old + QStringLiteral("\r\nСтрока 3  ");
    QTest::newRow("blank line typed") << "Иванов"
                                      << "ООО Заказчик"
                                      << "\n\n"
                                      << old + QStringLiteral("\r\n\r\n");
}

// Empties and retypes the two line edits, appends to the description key by key, presses the save
// button and then compares the record with the row.
void TestEditProjectDescription::changeStoresTextsAsTyped()
{
    QFETCH(QString, creator);
    QFETCH(QString, initiator);
    QFETCH(QString, typedAtEnd);
    QFETCH(QString, description);
    TestEnvironment env;
    const QString folder = env.projectsFolder() + QStringLiteral("/Альфа");
    const std::shared_ptr<PlanProject> record = makeRecord(folder);
    Dialog d(record);
    d.showActive();
    for (const char* name : {"Creator", "Initiator"}) {
        QLineEdit* box = d.box(name);
        // Selecting everything and pressing Delete empties the box even when the row types
        // nothing, so the "empty texts" row really stores an empty string.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        // Comparing with a QByteArray compares the characters; two plain char pointers would
        // compare addresses.
        typeText(box, name == QByteArray("Creator") ? creator : initiator);
    }
    d.description()->setFocus();
    d.description()->moveCursor(QTextCursor::End);
    // Enter is pressed between the pieces, not after them. "\nСтрока 3  " splits into "" and
    // "Строка 3  ", giving one Enter and then the text; "\n\n" gives three empty pieces and two
    // Enters; "" gives one empty piece and no Enter.
    const QStringList lines = typedAtEnd.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            QTest::keyClick(d.description(), Qt::Key_Return);
        }
        typeText(d.description(), lines.at(i));
    }
    QTest::mouseClick(d.button("CreateCommand"), Qt::LeftButton);
    QVERIFY(!d.form.isVisible());
    QCOMPARE(d.form.result(), int(QDialog::Accepted));
    QCOMPARE(record->Creator(), creator);
    QCOMPARE(record->Initiator(), initiator);
    QCOMPARE(record->Description(), description);
    QCOMPARE(record->Name(), QStringLiteral("Альфа"));
    QCOMPARE(record->folder(), folder);
    // The dialog let go of the record; it changes the record only in memory.
    QCOMPARE(record.use_count(), 1L);
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(env.messages.messages.isEmpty());
}

void TestEditProjectDescription::untouchedDescriptionGoesBackExactly_data()
{
    QTest::addColumn<QString>("description");
    QTest::newRow("CR LF") << "a\r\nb";
    // An edited description is stored with CR LF, so one rebuilt from the box would turn this
    // "a\nb" into "a\r\nb". The row passes only if the original string is what goes back.
    QTest::newRow("LF alone") << "a\nb";
    QTest::newRow("CR alone") << "a\rb";
    QTest::newRow("trailing break") << "a\r\n";
    // QPlainTextEdit returns a no-break space as an ordinary space, so this text too would change
    // if it were read back from the box.
    QTest::newRow("no-break space and tab") << QStringLiteral("a\u00a0b\tc");
    QTest::newRow("empty") << "";
}

// Line breaks the box does not keep as they were still go back unchanged
// when the description was not edited.
void TestEditProjectDescription::untouchedDescriptionGoesBackExactly()
{
    QFETCH(QString, description);
    TestEnvironment env;
    const std::shared_ptr<PlanProject> record = makeRecord(env.projectsFolder() + QStringLiteral("/Альфа"));
    record->setDescription(description);
    Dialog d(record);
    d.showActive();
    // End drops any selection and puts the cursor behind the last letter, so "!" is appended and
    // replaces nothing.
    QTest::keyClick(d.box("Creator"), Qt::Key_End);
    QTest::keyClicks(d.box("Creator"), QStringLiteral("!"));
    QTest::mouseClick(d.button("CreateCommand"), Qt::LeftButton);
    QCOMPARE(record->Description(), description);
    // The changed creator proves that the save took place; without it, an unchanged description
    // could simply mean that nothing was stored.
    QCOMPARE(record->Creator(), QStringLiteral("Иванов!"));
}

// The values are the words passed to DialogExit::leave as the way of closing the dialog.
void TestEditProjectDescription::leavingWithoutChange_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Отмена") << "cancel";
    QTest::newRow("close by the window system") << "close";
    QTest::newRow("close event") << "event";
}

// Edits all three boxes before leaving, so any of them written to the record too early or on
// closing would show up in the comparisons below.
void TestEditProjectDescription::leavingWithoutChange()
{
    QFETCH(QString, how);
    TestEnvironment env;
    const std::shared_ptr<PlanProject> record = makeRecord(env.projectsFolder() + QStringLiteral("/Альфа"));
    Dialog d(record);
    d.showActive();
    QTest::keyClicks(d.box("Creator"), QStringLiteral("xyz"));
    QTest::keyClicks(d.box("Initiator"), QStringLiteral("xyz"));
    d.description()->setPlainText(QStringLiteral("другое"));
    QCOMPARE(DialogExit::leave(&d.form, d.button("CancCommand"), how), QString());
    QVERIFY(!d.form.isVisible());
    QCOMPARE(d.form.result(), int(QDialog::Rejected));
    QCOMPARE(record->Name(), QStringLiteral("Альфа"));
    QCOMPARE(record->Creator(), QStringLiteral("Иванов"));
    QCOMPARE(record->Initiator(), QStringLiteral("ООО Заказчик"));
    QCOMPARE(record->Description(), QStringLiteral("Строка 1\r\nСтрока 2"));
    // Back to the test's own pointer: the dialog has to release the record on rejection just as it
    // does after saving.
    QCOMPARE(record.use_count(), 1L);
}

void TestEditProjectDescription::enterAndEscapePressNothing()
{
    TestEnvironment env;
    const std::shared_ptr<PlanProject> record = makeRecord(env.projectsFolder() + QStringLiteral("/Альфа"));
    Dialog d(record);
    d.showActive();
    // Makes the box differ from the record. If a key did save the form, the creator would no
    // longer be "Иванов" in the check at the end.
    QTest::keyClicks(d.box("Creator"), QStringLiteral("x"));
    for (const char* focus : {"Creator", "Initiator", "CreateCommand", "CancCommand", "Help"}) {
        QWidget* widget = d.form.findChild<QWidget*>(QLatin1String(focus));
        widget->setFocus();
        // Enter on a focused button presses it (tst_enterpressesfocusedbutton).
        if (!qobject_cast<QPushButton*>(widget)) {
            QTest::keyClick(widget, Qt::Key_Return);
            QTest::keyClick(widget, Qt::Key_Enter, Qt::KeypadModifier);
        }
        // Escape is sent to the buttons too, unlike Enter. QDialog rejects on Escape by default,
        // so the form has to suppress that wherever the focus is.
        QTest::keyClick(widget, Qt::Key_Escape);
        QVERIFY2(d.form.isVisible(), focus);
    }
    // Enter in the description box starts a new line.
    d.description()->setFocus();
    d.description()->moveCursor(QTextCursor::End);
    QTest::keyClick(d.description(), Qt::Key_Return);
    QVERIFY(d.form.isVisible());
    QCOMPARE(d.description()->toPlainText(), QStringLiteral("Строка 1\nСтрока 2\n"));
    QCOMPARE(record->Creator(), QStringLiteral("Иванов"));
    // No help request may have been recorded, so none of the keys set off the Help button either.
    QVERIFY(env.help.requests.isEmpty());
}

// Each row spoils one field and leaves the other two as loaded, so the message can be checked for
// naming the right one.
void TestEditProjectDescription::unstorableTextKeepsTheDialogOpen_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named"); // the field's name in the message
    const QString tooLong(DescriptionFile::MaxFieldLength + 1, QLatin1Char('x'));
    // Cyrillic text is saved without complaint in the other tests, so it is the last character
    // that makes this text unstorable.
    QTest::newRow("creator outside the code page")
        << "Creator" << QStringLiteral("Иванов 中") << "разработчика";
    QTest::newRow("initiator outside the code page")
        << "Initiator" << QStringLiteral("ООО ★") << "инициатора";
    QTest::newRow("description outside the code page")
        << "Description" << QStringLiteral("смайлик \U0001F600") << "Описание";
    QTest::newRow("description too long") << "Description" << tooLong << "Описание";
    // CR LF counts two characters: the text grows by one when stored.
    QTest::newRow("description too long once stored")
        << "Description"
        << QString(DescriptionFile::MaxFieldLength - 1, QLatin1Char('x')) + QStringLiteral("\n\n")
        << "Описание";
}

// Presses save twice: first with the row's bad text, which must produce one message and change
// nothing, then with good texts, which must go through.
void TestEditProjectDescription::unstorableTextKeepsTheDialogOpen()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, named);
    TestEnvironment env;
    const std::shared_ptr<PlanProject> record = makeRecord(env.projectsFolder() + QStringLiteral("/Альфа"));
    Dialog d(record);
    d.showActive();
    // The description is a QPlainTextEdit and the other fields are QLineEdits, so setting and
    // reading the text needs a branch for each kind.
    if (field == QLatin1String("Description")) {
        d.description()->setPlainText(text);
    } else {
        d.box(field.toLatin1().constData())->setText(text);
    }
    QTest::mouseClick(d.button("CreateCommand"), Qt::LeftButton);
    QCOMPARE(env.messages.messages.size(), 1);
    QVERIFY2(env.messages.messages.constFirst().contains(named),
             qPrintable(env.messages.messages.constFirst()));
    QCOMPARE(env.messages.captions, QStringList{QStringLiteral("Ardenta")});
    // Nothing typed is lost and the record is as it was.
    QVERIFY(d.form.isVisible());
    if (field == QLatin1String("Description")) {
        QCOMPARE(d.description()->toPlainText(), text);
    } else {
        QCOMPARE(d.box(field.toLatin1().constData())->text(), text);
    }
    QCOMPARE(record->Creator(), QStringLiteral("Иванов"));
    QCOMPARE(record->Initiator(), QStringLiteral("ООО Заказчик"));
    QCOMPARE(record->Description(), QStringLiteral("Строка 1\r\nСтрока 2"));
    // One reference is the test's and the other the dialog's: after a refused save the dialog must
    // still hold the record, or the second attempt would have nothing to write to.
    QCOMPARE(record.use_count(), 2L);
    // Once put right, "Изменить" goes through.
    d.box("Creator")->setText(QStringLiteral("Петров"));
    // All three boxes are replaced because the bad text may sit in any of them, depending on the
    // row.
    d.box("Initiator")->setText(QStringLiteral("Клиент"));
    d.description()->setPlainText(QStringLiteral("ok"));
    QTest::mouseClick(d.button("CreateCommand"), Qt::LeftButton);
    QVERIFY(!d.form.isVisible());
    QCOMPARE(record->Creator(), QStringLiteral("Петров"));
    QCOMPARE(record->Description(), QStringLiteral("ok"));
    // Still the single message from the first attempt, so the successful save shows none.
    QCOMPARE(env.messages.messages.size(), 1);
}

// One click must give exactly one request, made of the help file's full path and the topic number,
// and must leave the dialog open.
void TestEditProjectDescription::helpAsksForTopic18()
{
    TestEnvironment env;
    Dialog d(makeRecord(env.projectsFolder() + QStringLiteral("/Альфа")));
    d.showActive();
    QTest::mouseClick(d.button("Help"), Qt::LeftButton);
    QCOMPARE(env.help.requests,
             (QList<QPair<QString, int>>{{env.programPath(QStringLiteral("orla.hlp")), 18}}));
    QVERIFY(d.form.isVisible());
}

void TestEditProjectDescription::initiatorKeepsItsSelection()
{
    TestEnvironment env;
    Dialog d(makeRecord(env.projectsFolder() + QStringLiteral("/Альфа")));
    d.showActive();
    QLineEdit* initiator = d.box("Initiator");
    initiator->setFocus();
    // Position 4 is just behind "ООО " and "Заказчик" has 8 letters, so the selection covers
    // exactly the second word.
    initiator->setSelection(4, 8);
    QTest::keyClick(initiator, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d.description());
    // A plain QLineEdit clears its selection when Tab takes the focus away, so this holds only if
    // the box is made to keep it.
    QCOMPARE(initiator->selectedText(), QStringLiteral("Заказчик"));
}

// Supplies main() with a QApplication and runs the slots. The .moc include below is needed because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestEditProjectDescription)
#include "tst_editprojectdescription.moc"
