/*
 * Drives the create-project dialog through its own boxes and buttons, then compares the messages,
 * the current record and the files on disk with what is expected. A test builds its
 * TestEnvironment first, puts files or faults into it and then constructs a Dialog, because the
 * creator box is filled from LastCreator during construction. Where the copy button may be
 * clicked, SourceChoice is scheduled beforehand, since the source dialog opens and is answered
 * inside that click. The two ways of creating differ: Ok installs a new record in CurrentProject
 * and saves LastCreator, while a copy fills the record already there and leaves that file alone.
 * Refusals are checked by taking a snapshot of the folder tree before and after the attempt.
 */
#include "ActiveWindow.h"
#include "BoundedChild.h"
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
#include <designkit/ObjectNames.h>
#include <designkit/Twips.h>
#include <dialogs/CreateProjectDialog.h>
#include <dialogs/SourceProjectDialog.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// The create-project dialog, driven through its real widgets; the source
// dialog it opens is answered through its widgets as well.
class TestCreateProjectDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void window();
    void everyCaptionFits();
    void centredOnItsOwner();
    // Qt Test runs a slot ending in _data before the slot of the same name without that ending,
    // which then runs once for each row. The pairs must keep matching names, or the QFETCH calls
    // find no columns.
    void controls_data();
    void controls();
    void labelsNameTheirBoxes();
    void tabOrderAndInitialFocus();
    void keysPressNothing_data();
    void keysPressNothing();
    void enterInDescriptionStartsNewLine();
    void selectionStaysVisible_data();
    void selectionStaysVisible();
    void leavingWithoutCreating_data();
    void leavingWithoutCreating();
    void helpAsksForTopic17();
    void formLoad_data();
    void formLoad();
    void okFillsANewRecord();
    void copyFillsTheSameRecord();
    void refusals_data();
    void refusals();
    void secondAttemptAfterAFailedCopy();
    void unstorableFieldsCreateNothing_data();
    void unstorableFieldsCreateNothing();
    void storableAtTheLimits_data();
    void storableAtTheLimits();
    void lastCreatorRoundTrip_data();
    void lastCreatorRoundTrip();
    void lastCreatorOnlyAfterOk_data();
    void lastCreatorOnlyAfterOk();
    void lastCreatorFailures_data();
    void lastCreatorFailures();
    void lastCreatorNeverBlocksOrFollows_data();
    void lastCreatorNeverBlocksOrFollows();
    void descrFailureCreatesNothing_data();
    void descrFailureCreatesNothing();
};

namespace {

// Holds the dialog on the stack together with the steps a user takes in it. Since the form reads
// LastCreator when it is constructed, a test has to prepare its files and faults before declaring
// one of these.
struct Dialog
{
    explicit Dialog(QWidget* parent = nullptr) : form(parent) {}
    // The leading :: is needed: inside the struct the plain name would find this member and hide
    // the free lookup function.
    template <typename T> T* child(const char* name) const { return ::child<T>(&form, name); }
    QLineEdit* box(const char* name) const { return child<QLineEdit>(name); }
    QPlainTextEdit* description() const { return child<QPlainTextEdit>("descriptionBox"); }

    // Typed key by key; a text far beyond what anyone types, or with a tab
    // (which the keyboard would take for a move to the next box), is pasted.
    static void type(QLineEdit* box, const QString& text)
    {
        // The creator box can start with the name loaded from LastCreator, so typing without
        // clearing would join the new text to the old one.
        box->clear();
        // The creator "\t Иванов  " of okFillsANewRecord takes the first branch because of its
        // tab, and the fields of MaxFieldLength characters take it because of their length. An
        // ordinary name goes through real key events.
        if (text.size() > 200 || text.contains(QLatin1Char('\t'))) {
            box->insert(text);
        } else {
            typeText(box, text);
        }
    }
    // Replaces the contents of the four boxes, so a second call starts afresh. The description's
    // line breaks are given as "\n"; it is the dialog that must turn them into CR LF for the
    // record.
    void fill(const QString& name, const QString& creator, const QString& initiator, const QString& text)
    {
        type(box("nameBox"), name);
        type(box("creatorBox"), creator);
        type(box("initiatorBox"), initiator);
        description()->clear();
        // Long descriptions are set in one go and return here, so a "\n" in one would not be
        // tested as a Return key.
        if (text.size() > 200) {
            description()->setPlainText(text);
            return;
        }
        // "первая\nвторая" becomes two parts: the first is typed, Return is pressed, the second is
        // typed. An empty text still gives one empty part, so nothing is typed and no Return is
        // sent.
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                QTest::keyClick(description(), Qt::Key_Return);
            }
            typeText(description(), lines.at(i));
        }
    }
    // If the click opens the source dialog, this call comes back only once that dialog has closed,
    // so its answer must have been scheduled before.
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    void showActive() { ::showActive(&form); }
    // Gives the four fields in the order name, creator, initiator, description. Refusal tests call
    // it before and after a click to show that nothing typed was lost; the description comes back
    // with "\n" between lines, whatever the record uses.
    QStringList texts() const
    {
        return {box("nameBox")->text(), box("creatorBox")->text(), box("initiatorBox")->text(),
                description()->toPlainText()};
    }

    CreateProjectDialog form;
};

// Answers the source-project dialog that the next click opens: picks the
// entry of that name, or presses "Отмена" for an empty one.
struct SourceChoice
{
    // Must be called before the click on the copy button. Tests in which the source dialog is not
    // expected schedule it too: if the dialog opened by mistake it would be answered and shown()
    // would report it, where an unanswered modal dialog would stop the run.
    void schedule(QObject* context, const QString& entry)
    {
        // The entry is captured by value because the lambda runs later, when the source dialog is
        // up and the caller's temporary string may be gone.
        m_driver.schedule<SourceProjectDialog>(context, [entry](SourceProjectDialog* chooser) {
            if (entry.isEmpty()) {
                QTest::mouseClick(child<QPushButton>(chooser, ObjectNames::cancelButton), Qt::LeftButton);
                return;
            }
            auto* list = child<QAbstractItemView>(chooser, ObjectNames::projectList);
            // indexOf gives -1 for an entry that is not listed. No row is clicked then, and the
            // copy button is pressed with the list's selection as it stands.
            const qsizetype row = listEntries(list).indexOf(entry);
            if (row >= 0) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  rowRect(list, int(row)).center());
            }
            QTest::mouseClick(child<QPushButton>(chooser, ObjectNames::copyButton), Qt::LeftButton);
        });
    }
    // Tells whether the scheduled answer met its dialog. This is how the tests distinguish a
    // refusal made before the source was asked for from one made afterwards.
    bool shown() const { return m_driver.found(); }

    ModalDriver m_driver;
};

// Every path under the test folder with a digest of each file's bytes.
QStringList snapshot(const TestEnvironment& env)
{
    QStringList out;
    const QString root = env.dir.path();
    // Hidden and System entries are needed so that leftovers such as dot folders, FIFOs or broken
    // links count as differences too; the default filters would pass over them.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString line = path.mid(root.size());
        QFile file(path);
        // Folders, and files that cannot be opened, are listed by path alone. The path is cut to
        // the part below the root, so a line reads like "/program/LastCreator" followed by a blank
        // and the digest.
        if (it.fileInfo().isFile() && file.open(QIODevice::ReadOnly)) {
            line += QLatin1Char(' ') +
                    QString::fromLatin1(
                        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
        }
        out.append(line);
    }
    // QDirIterator promises no order, so without sorting two listings of the same tree could
    // differ.
    out.sort();
    return out;
}

// Data rows are built before a test's environment exists, so their messages carry marks that are
// filled in here. With %F as the projects folder, "%F/Новый/descr" becomes the full path of the
// new project's description file. The text is taken by value, so the row's own string stays as it
// was.
QString expand(QString text, const TestEnvironment& env)
{
    return text.replace(QLatin1String("%F"), env.projectsFolder())
        .replace(QLatin1String("%C"), env.configFolder())
        .replace(QLatin1String("%P"), env.programFolder());
}

// Builds the bytes expected in a descr file with the program's own encoder. A comparison with it
// shows that the right fields were stored in the right order; it does not check the encoding
// itself independently.
QByteArray descrOf(const QString& name, const QString& creator, const QString& initiator,
                   const QString& description)
{
    return DescriptionFile::encode({name, creator, initiator, description});
}

} // namespace

// Checks the title, the frame and size, and that no button reacts to Enter pressed elsewhere in
// the window.
void TestCreateProjectDialog::window()
{
    TestEnvironment env;
    Dialog d;
    QCOMPARE(d.form.windowTitle(), QStringLiteral("Создание нового проекта"));
    QCOMPARE(DialogChrome::differences(&d.form, QSize(Twips::px(6720), Twips::px(5616))), QString());
    const QList<QPushButton*> buttons = d.form.findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 4);
    // A QPushButton inside a QDialog is autoDefault unless told otherwise, and Enter in a line
    // edit would then press one. Both properties must be off for the Enter rows of
    // keysPressNothing to hold; a button added to the dialog needs the same setting, and the count
    // of 4 above needs changing.
    for (const QPushButton* button : buttons) {
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
    }
}

void TestCreateProjectDialog::everyCaptionFits()
{
    TestEnvironment env;
    Dialog d;
    // Showing the form settles its styles and fonts, so the captions are measured as they will be
    // drawn. The comparison with an empty list makes a failure name the captions that do not fit.
    d.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.form));
    QCOMPARE(CaptionFit::overflowing(&d.form), QStringList());
}

void TestCreateProjectDialog::centredOnItsOwner()
{
    TestEnvironment env;
    QWidget owner;
    owner.setGeometry(40, 30, 700, 520);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    // Declared after the owner so that it is destroyed first. The form is a child of the owner and
    // also lives on the stack; were the owner to go first, it would delete a child that was not
    // allocated with new.
    Dialog d(&owner);
    d.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.form));
    // The distance is the horizontal and vertical offsets added together, which leaves room for
    // halves being rounded. Being off by one pixel each way gives 2 and passes; two one way and
    // one the other gives 3 and fails. Frame geometry is used so that window borders count on both
    // sides.
    QVERIFY((d.form.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength() <= 2);
}

// Describes the four buttons as the design gives them: class, parent, caption, tool tip, place and
// font size. Positions are written in twips and converted by rect, so a changed position should be
// entered in twips as well. The plain string literals become QString values in the row, which
// matches the column type.
void TestCreateProjectDialog::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<qreal>("points"); // 0: the design names no font
    using Twips::rect;
    QTest::newRow("okButton") << "okButton"
                              << "QPushButton"
                              << "createProjectDialog"
                              << "Ok"
                              << "Создать новый план" << rect(360, 4680, 2775, 375) << 9.6;
    QTest::newRow("copyButton") << "copyButton"
                                << "QPushButton"
                                << "createProjectDialog"
                                << "Копировать проект"
                                << "Копировать данные существующего бизнес плана"
                                << rect(3600, 4680, 2775, 375) << 9.6;
    QTest::newRow("cancelButton") << "cancelButton"
                                  << "QPushButton"
                                  << "createProjectDialog"
                                  << "Отмена"
                                  << "Отменить создание нового плана" << rect(360, 5160, 2775, 375) << 9.6;
    QTest::newRow("helpButton") << "helpButton"
                                << "QPushButton"
                                << "createProjectDialog"
                                << "Справка"
                                << "Получение справочной информации" << rect(3600, 5160, 2775, 375) << 9.6;
}

// Looks the widget up by object name and compares it with its row. The checks are written for
// several kinds of widget, so a row for a label, box or frame can be added without touching this
// method.
void TestCreateProjectDialog::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(QRect, geometry);
    QFETCH(qreal, points);
    TestEnvironment env;
    Dialog d;
    QWidget* widget = d.form.findChild<QWidget*>(name);
    QVERIFY(widget);
    // inherits also accepts a subclass, so a button of the program's own class derived from
    // QPushButton passes. On failure the message shows the class that was found.
    QVERIFY2(widget->inherits(kind.toLatin1().constData()), widget->metaObject()->className());
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->toolTip(), toolTip);
    QCOMPARE(widget->geometry(), geometry);
    // None of these classes derives from another, so the order of the casts does not matter. A
    // widget of some other class leaves the text empty, and the comparison below then fails for a
    // row that expects a caption.
    QString shown;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        shown = label->text();
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        shown = line->text();
    } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
        shown = frame->title();
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        shown = button->text();
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        shown = edit->toPlainText();
    }
    QCOMPARE(shown, text);
    // The family is compared with what DesignFonts returns, not with a name written here, so the
    // check follows that function's choice. Size and weight are checked against the row itself.
    if (points > 0) {
        const QFont expected = DesignFonts::msSansSerif(points, true);
        QCOMPARE(widget->font().family(), expected.family());
        QCOMPARE(widget->font().pointSizeF(), points);
        QVERIFY(widget->font().bold());
    }
}

// Checks what assistive tools and mnemonics depend on: a label whose buddy is its box gives the
// box a name and passes the focus on. The description has a frame in place of a label, so it needs
// an accessible name of its own.
void TestCreateProjectDialog::labelsNameTheirBoxes()
{
    TestEnvironment env;
    Dialog d;
    QCOMPARE(d.child<QLabel>("nameLabel")->buddy(), d.box("nameBox"));
    QCOMPARE(d.child<QLabel>("creatorLabel")->buddy(), d.box("creatorBox"));
    QCOMPARE(d.child<QLabel>("initiatorLabel")->buddy(), d.box("initiatorBox"));
    QVERIFY(!d.description()->accessibleName().isEmpty());
    QCOMPARE(d.description()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(d.description()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The frame's caption colour stays on the caption.
    QCOMPARE(d.child<QGroupBox>("descriptionFrame")->palette().color(QPalette::WindowText),
             QColor(128, 64, 64));
    // A palette set on a widget is inherited by its children, so the frame's colour would reach
    // the text box inside it unless the dialog prevents this.
    QVERIFY(d.description()->palette().color(QPalette::WindowText) != QColor(128, 64, 64));
    auto* picture = d.child<QLabel>("sidePicture");
    // A picture that failed to load leaves a null pixmap and an empty label without any error, so
    // it is checked expressly.
    QVERIFY(!picture->pixmap().isNull());
    QVERIFY(picture->hasScaledContents());
    QCOMPARE(picture->frameShape(), QFrame::Box);
}

// Walks once round the whole tab chain. The window has to be active first, as focusWidget reports
// nothing useful for a window without the keyboard focus.
void TestCreateProjectDialog::tabOrderAndInitialFocus()
{
    TestEnvironment env;
    Dialog d;
    d.showActive();
    QCOMPARE(QApplication::focusWidget(), d.box("nameBox"));
    // Eight presses of Tab visit the other seven widgets and end at nameBox again, which proves
    // that the chain closes. The step from descriptionBox to okButton also shows that Tab leaves
    // the text area, where a QPlainTextEdit would by default insert a tab character.
    for (const char* name : {"creatorBox", "initiatorBox", "descriptionBox", "okButton", "copyButton",
                             "cancelButton", "helpButton", "nameBox"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
    }
}

// Pairs a focused widget with a key that must have no effect. Both Return and the keypad's Enter
// are covered because Qt reports them as different keys, and QDialog by itself would close on
// Escape.
void TestCreateProjectDialog::keysPressNothing_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("key");
    QTest::newRow("Enter in ProjectName") << "nameBox" << int(Qt::Key_Return);
    QTest::newRow("keypad Enter in Creator") << "creatorBox" << int(Qt::Key_Enter);
    QTest::newRow("Escape in ProjectName") << "nameBox" << int(Qt::Key_Escape);
    QTest::newRow("Escape in Description") << "descriptionBox" << int(Qt::Key_Escape);
    // Enter on a focused button presses it (tst_enterpressesfocusedbutton);
    // Escape on one presses nothing.
    QTest::newRow("Escape on focused Ok") << "okButton" << int(Qt::Key_Escape);
    QTest::newRow("Escape on focused Копировать проект") << "copyButton" << int(Qt::Key_Escape);
    QTest::newRow("Escape on focused Отмена") << "cancelButton" << int(Qt::Key_Escape);
}

void TestCreateProjectDialog::keysPressNothing()
{
    QFETCH(QString, widget);
    QFETCH(int, key);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Alpha"));
    Dialog d;
    d.showActive();
    // The fields hold a name and creator that would be accepted, so if a key did press Ok or the
    // copy button, a project would appear and the snapshot would differ.
    d.fill(QStringLiteral("Новый"), QStringLiteral("Иванов"), QString(), QString());
    const QStringList before = snapshot(env);
    QWidget* target = d.form.findChild<QWidget*>(widget);
    target->setFocus();
    SourceChoice choice;
    // Guards the run: should the key press the copy button after all, the source dialog is
    // answered and the check of shown() fails.
    choice.schedule(&d.form, QStringLiteral("Alpha"));
    QTest::keyClick(target, Qt::Key(key));
    QCoreApplication::processEvents();
    QVERIFY(d.form.isVisible());
    QVERIFY(!choice.shown());
    QCOMPARE(snapshot(env), before);
    QVERIFY(env.messages.messages.isEmpty());
    QVERIFY(env.help.requests.isEmpty());
}

// The counterpart of keysPressNothing: Return must not close the dialog, but in the description it
// has to reach the text.
void TestCreateProjectDialog::enterInDescriptionStartsNewLine()
{
    TestEnvironment env;
    Dialog d;
    d.form.show();
    typeText(d.description(), QStringLiteral("Первая"));
    QTest::keyClick(d.description(), Qt::Key_Return);
    typeText(d.description(), QStringLiteral("Вторая"));
    QCOMPARE(d.description()->toPlainText(), QStringLiteral("Первая\nВторая"));
    QVERIFY(d.form.isVisible());
}

// The creator box is the odd one out: it drops its selection on losing the focus, as a QLineEdit
// does by default, while the other two keep theirs.
void TestCreateProjectDialog::selectionStaysVisible_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("kept");
    QTest::newRow("nameBox") << "nameBox" << true;
    QTest::newRow("initiatorBox") << "initiatorBox" << true;
    QTest::newRow("creatorBox") << "creatorBox" << false;
}

void TestCreateProjectDialog::selectionStaysVisible()
{
    QFETCH(QString, box);
    QFETCH(bool, kept);
    TestEnvironment env;
    Dialog d;
    d.showActive();
    auto* edit = d.form.findChild<QLineEdit*>(box);
    edit->setFocus();
    typeText(edit, QStringLiteral("Бизнес план"));
    // The text has 11 characters and the cursor stands at 11. Two steps left with Shift move it to
    // 9 and select characters 9 and 10, "ан", which is where the 9 checked at the end comes from.
    QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(edit->selectedText(), QStringLiteral("ан"));
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(!edit->hasFocus());
    QCOMPARE(edit->hasSelectedText(), kept);
    if (kept) {
        QCOMPARE(edit->selectedText(), QStringLiteral("ан"));
        // The cursor stays where the selection began, so typing goes on as before.
        QCOMPARE(edit->cursorPosition(), 9);
    }
}

// Three ways out of the dialog that must have the same outcome. The values of this column are the
// words DialogExit::leave is given to choose the way.
void TestCreateProjectDialog::leavingWithoutCreating_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Отмена") << "cancel";
    QTest::newRow("close()") << "close";
    QTest::newRow("close event") << "event";
}

void TestCreateProjectDialog::leavingWithoutCreating()
{
    QFETCH(QString, how);
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "wb");
    // The record is held here by a shared pointer, so the later comparison can tell both that
    // CurrentProject still holds the same object and that its name was left alone.
    const std::shared_ptr<ProjectRecord> before = CurrentProject::get();
    before->setName(QStringLiteral("Before"));
    const QStringList disk = snapshot(env);
    Dialog d;
    d.form.show();
    // Fields are filled with acceptable text before leaving, so that a dialog which saved on
    // closing would show up on disk or in the record.
    d.fill(QStringLiteral("Новый"), QStringLiteral("Иванов"), QStringLiteral("ООО"), QStringLiteral("текст"));
    // leave returns an empty string when the exit went as it should; otherwise its text appears in
    // the failure message.
    QCOMPARE(DialogExit::leave(&d.form, d.child<QPushButton>("cancelButton"), how), QString());
    QVERIFY(!d.form.isVisible());
    QCOMPARE(d.form.result(), int(QDialog::Rejected));
    QCOMPARE(snapshot(env), disk);
    QCOMPARE(CurrentProject::get(), before);
    QCOMPARE(before->name(), QStringLiteral("Before"));
    QVERIFY(env.messages.messages.isEmpty());
}

// Help is recorded by the environment, so no help viewer opens. The request must carry the full
// path of the help file and topic 17, exactly once, and must leave the dialog open.
void TestCreateProjectDialog::helpAsksForTopic17()
{
    TestEnvironment env;
    Dialog d;
    d.form.show();
    d.click("helpButton");
    QCOMPARE(env.help.requests,
             (QList<QPair<QString, int>>{{env.programPath(QStringLiteral("orla.hlp")), 17}}));
    QVERIFY(d.form.isVisible());
}

// Lists what LastCreator may hold and what the creator box must then show. Only the first line
// counts, its blanks are kept, and a file that is missing, unreadable or too long gives an empty
// box. The contents are wrapped in QByteArray because a bare literal would be stored as a QString
// and not fit the column.
void TestCreateProjectDialog::formLoad_data()
{
    QTest::addColumn<QString>("kind"); // file, folder or none
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<QString>("creator");
    QTest::newRow("absent") << "none" << QByteArray() << false << "";
    QTest::newRow("one line") << "file" << QByteArray("Иванов И.И.\r\n") << false << "Иванов И.И.";
    QTest::newRow("blanks kept") << "file" << QByteArray("  Пётр  \r\n") << false << "  Пётр  ";
    QTest::newRow("several lines") << "file" << QByteArray("Первый\r\nВторой\r\n") << false << "Первый";
    QTest::newRow("no line end") << "file" << QByteArray("Сидоров") << false << "Сидоров";
    QTest::newRow("CR LF only") << "file" << QByteArray("\r\n") << false << "";
    QTest::newRow("zero bytes") << "file" << QByteArray() << false << "";
    QTest::newRow("cannot be opened") << "file" << QByteArray("Иванов\r\n") << true << "";
    QTest::newRow("a folder of that name") << "folder" << QByteArray() << false << "";
    // The longest creator a project holds, each character three bytes in
    // UTF-8; a longer file is damaged.
    const QString longest(DescriptionFile::MaxFieldLength, QChar(u'№'));
    // Each "№" takes three bytes, so this line has 3 × MaxFieldLength bytes before its CR LF and
    // must load whole. The next row adds a single "x" and must give an empty box, not a shortened
    // name.
    QTest::newRow("the longest creator") << "file" << longest.toUtf8() + "\r\n" << false << longest;
    QTest::newRow("a byte longer than a creator can be") << "file" << longest.toUtf8() + "x\r\n"
                                                         << false << "";
}

void TestCreateProjectDialog::formLoad()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(bool, unreadable);
    QFETCH(QString, creator);
    TestEnvironment env;
    // The file, folder or fault has to be in place before the dialog is constructed below; the
    // form is not even shown here, so loading cannot depend on the show event.
    if (kind == QLatin1String("file")) {
        env.dir.writeFile(QStringLiteral("program/LastCreator"), content);
    } else if (kind == QLatin1String("folder")) {
        env.dir.makeDir(QStringLiteral("program/LastCreator"));
    }
    if (unreadable) {
        env.fileSystem.failOn(FaultyFileSystem::Op::Open, QStringLiteral("LastCreator"));
    }
    Dialog d;
    QCOMPARE(d.texts(), (QStringList{QString(), creator, QString(), QString()}));
    // A last creator that cannot be read is no reason to bother the user: the dialog opens with an
    // empty box and without a message.
    QVERIFY(env.messages.messages.isEmpty());
}

// Follows one successful Ok through everything it writes: the new record, the description file,
// the workbook copied from Config and the saved creator.
void TestCreateProjectDialog::okFillsANewRecord()
{
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "workbook");
    // Keeping this pointer holds the old record in memory, so a new record cannot be given the
    // same address and the later inequality really proves a different object.
    const std::shared_ptr<ProjectRecord> before = CurrentProject::get();
    Dialog d;
    d.form.show();
    // Only blanks are trimmed: the tab before the creator's name stays.
    d.fill(QStringLiteral("  Новый план "), QStringLiteral("\t Иванов  "), QStringLiteral(" ООО «Заказчик» "),
           QStringLiteral("  Строка 1 \nСтрока 2  "));
    d.click("okButton");
    QVERIFY(env.messages.messages.isEmpty());
    QVERIFY(!d.form.isVisible());
    QCOMPARE(d.form.result(), int(QDialog::Accepted));
    const std::shared_ptr<ProjectRecord> project = CurrentProject::get();
    QVERIFY(project != before);
    QCOMPARE(project->name(), QStringLiteral("Новый план"));
    QCOMPARE(project->creator(), QStringLiteral("\t Иванов"));
    QCOMPARE(project->initiator(), QStringLiteral("ООО «Заказчик»"));
    // The record keeps line breaks as CR LF, as description files carry them.
    QCOMPARE(project->description(), QStringLiteral("  Строка 1 \r\nСтрока 2  "));
    QCOMPARE(project->folder(), env.projectsFolder() + QStringLiteral("/Новый план"));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Новый план/descr")),
             descrOf(QStringLiteral("Новый план"), QStringLiteral("\t Иванов"),
                     QStringLiteral("ООО «Заказчик»"), QStringLiteral("  Строка 1 \r\nСтрока 2  ")));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Новый план/orla.xls")),
             QByteArray("workbook"));
    // LastCreator gets the creator as typed, trailing blanks included, while the record and descr
    // hold the trimmed one. It is also written as UTF-8.
    QCOMPARE(env.dir.readFile(QStringLiteral("program/LastCreator")),
             QStringLiteral("\t Иванов  \r\n").toUtf8());
}

// Follows one successful copy. The files come from the chosen source, but the four fields come
// from the boxes, even where a box is empty.
void TestCreateProjectDialog::copyFillsTheSameRecord()
{
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "template");
    env.dir.makeProject(QStringLiteral("program/Projects/Источник"), QStringLiteral("src creator"),
                        QStringLiteral("src initiator"), QStringLiteral("src description"));
    // The source's workbook and the one in Config have different contents, so the bytes found in
    // the new project tell which of them was copied.
    env.dir.writeFile(QStringLiteral("program/Projects/Источник/orla.xls"), "source workbook");
    const std::shared_ptr<ProjectRecord> before = CurrentProject::get();
    Dialog d;
    d.form.show();
    d.fill(QStringLiteral(" Копия "), QStringLiteral(" Петров "), QString(), QStringLiteral("новое"));
    SourceChoice choice;
    choice.schedule(&d.form, QStringLiteral("Источник"));
    d.click("copyButton");
    QVERIFY(choice.shown());
    QVERIFY(env.messages.messages.isEmpty());
    QVERIFY(!d.form.isVisible());
    QCOMPARE(d.form.result(), int(QDialog::Accepted));
    // Unlike Ok, a copy keeps the record object and changes its fields. Code holding the old
    // pointer therefore sees the new project's data after a copy, but not after Ok.
    QCOMPARE(CurrentProject::get(), before);
    // Nothing of the source's data: only its files.
    QCOMPARE(before->name(), QStringLiteral("Копия"));
    QCOMPARE(before->creator(), QStringLiteral("Петров"));
    // The source has an initiator and the box was left empty: the empty value must win, or data of
    // the source would slip into the copy.
    QCOMPARE(before->initiator(), QString());
    QCOMPARE(before->description(), QStringLiteral("новое"));
    QCOMPARE(before->folder(), env.projectsFolder() + QStringLiteral("/Копия"));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Копия/descr")),
             descrOf(QStringLiteral("Копия"), QStringLiteral("Петров"), QString(), QStringLiteral("новое")));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Копия/orla.xls")),
             QByteArray("source workbook"));
    QVERIFY(!env.dir.exists(QStringLiteral("program/LastCreator")));
}

// Every name is tried both with Ok and with the copy button. The order of the dialog's checks can
// be read from the columns: an empty or already existing name stops it at once with the record
// unchanged, while the folder step comes later, after the source dialog for a copy, and leaves the
// record without a name.
void TestCreateProjectDialog::refusals_data()
{
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("source");  // the entry chosen in the source dialog; empty: "Отмена"
    QTest::addColumn<QString>("message"); // %F the projects folder; empty: none
    // Whether the refusal came before the record was touched ("unchanged"),
    // after the folder step ("nameless"), or from the source's load ("loaded").
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("chooserShown");
    const QString exists = QStringLiteral("Проект уже существует !");
    const QString empty = QStringLiteral("Не введено наименование проекта !");
    const QString folder = ProjectRecord::folderCreationMessage(QStringLiteral("%F/"));
    // The trimmed name goes in here, because the message shows the path the program tried to make:
    // typing "  .new " must report "%F/.new".
    const auto folderOf = [](const QString& name) {
        return ProjectRecord::folderCreationMessage(QStringLiteral("%F/") + name);
    };
    for (const bool copy : {false, true}) {
        const char* way = copy ? "copy: " : "Ok: ";
        // The prefix keeps the row names distinct between the two passes of the loop, so a failing
        // row tells which button was pressed. The returned reference lets the caller stream the
        // values in column order.
        const auto row = [&](const char* what) -> QTestData& {
            return QTest::newRow(qPrintable(QLatin1String(way) + what));
        };
        row("empty name") << copy << ""
                          << "Alpha" << empty << "unchanged" << false;
        // Upper and lower case count as the same name, in Latin and Cyrillic alike: "ALPHA" meets
        // the folder Alpha and "бета" meets Бета.
        row("existing name in another case") << copy << "ALPHA"
                                             << "Alpha" << exists << "unchanged" << false;
        row("existing Cyrillic name in another case") << copy << "бета"
                                                      << "Alpha" << exists << "unchanged" << false;
        row("name of blanks") << copy << "   "
                              << "Alpha" << folder << "nameless" << copy;
        // The existence check looks at the name as typed, so " Alpha  " gets past it. Once trimmed
        // it is Alpha, whose folder is already there, and the refusal then comes from the folder
        // step with its own message.
        row("existing name within blanks") << copy << " Alpha  "
                                           << "Alpha" << folderOf("Alpha") << "nameless" << copy;
        row("slash") << copy << "sub/new"
                     << "Alpha" << folderOf("sub/new") << "nameless" << copy;
        row("backslash") << copy << "sub\\new"
                         << "Alpha" << folderOf("sub\\new") << "nameless" << copy;
        row("slash within blanks") << copy << "  sub/new "
                                   << "Alpha" << folderOf("sub/new") << "nameless" << copy;
        // Names the parent folder, which does exist, so it is refused as existing and not as a
        // folder that could not be made.
        row("dot-dot") << copy << ".."
                       << "Alpha" << exists << "unchanged" << false;
        row("leading dot") << copy << ".new"
                           << "Alpha" << folderOf(".new") << "nameless" << copy;
        row("leading dot within blanks") << copy << "  .new "
                                         << "Alpha" << folderOf(".new") << "nameless" << copy;
        // .old exists on disk, yet the expected message is that of the folder step and not
        // "already exists", the same as for .new, which does not exist.
        row("name of a hidden folder") << copy << ".old"
                                       << "Alpha" << folderOf(".old") << "nameless" << copy;
        row("name of a lock file") << copy << ".~lock.orla.xls#"
                                   << "Alpha" << folderOf(".~lock.orla.xls#") << "nameless" << copy;
    }
    // These two rows depend on the source dialog and so have no Ok counterpart. The message of the
    // first contains a bare CR that must be matched exactly.
    QTest::newRow("copy: source is no project") << true << "Новый"
                                                << "sub"
                                                << "%F/sub\r не является проектом программы Ardenta !"
                                                << "loaded" << true;
    QTest::newRow("copy: source choice cancelled") << true << "Новый"
                                                   << ""
                                                   << ""
                                                   << "unchanged" << true;
}

void TestCreateProjectDialog::refusals()
{
    QFETCH(bool, copy);
    QFETCH(QString, name);
    QFETCH(QString, source);
    QFETCH(QString, message);
    QFETCH(QString, record);
    QFETCH(bool, chooserShown);
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "wb");
    env.dir.makeProject(QStringLiteral("program/Projects/Alpha"), QStringLiteral("alpha creator"));
    env.dir.writeFile(QStringLiteral("program/Projects/Alpha/orla.xls"), "alpha workbook");
    env.dir.makeProject(QStringLiteral("program/Projects/Бета"));
    // A folder a name with a separator would reach into.
    env.dir.makeDir(QStringLiteral("program/Projects/sub"));
    // A hidden folder the list does not show.
    env.dir.makeDir(QStringLiteral("program/Projects/.old"));
    const std::shared_ptr<ProjectRecord> before = CurrentProject::get();
    // Distinct values in all the fields make it visible if any one of them is overwritten by a
    // refused attempt.
    before->setName(QStringLiteral("Before"));
    before->setCreator(QStringLiteral("before creator"));
    before->setInitiator(QStringLiteral("before initiator"));
    before->setDescription(QStringLiteral("before\r\ndescription"));
    before->setFolder(env.projectsFolder() + QStringLiteral("/Before"));
    const QStringList recordBefore{before->name(), before->creator(), before->initiator(),
                                   before->description(), before->folder()};
    const QStringList disk = snapshot(env);

    Dialog d;
    d.form.show();
    d.fill(name, QStringLiteral("  Иванов "), QStringLiteral("ООО"), QStringLiteral("первая\nвторая"));
    // Taken after filling and not computed from the row, so the later comparison is with what the
    // boxes really held.
    const QStringList typed = d.texts();
    SourceChoice choice;
    choice.schedule(&d.form, source);
    d.click(copy ? "copyButton" : "okButton");
    // Lets anything the click queued run its course before the results are read.
    QCoreApplication::processEvents();

    // The whole list is compared, so a second message after the expected one fails the test, and
    // so does any message where the row expects none.
    QCOMPARE(env.messages.messages, message.isEmpty() ? QStringList() : QStringList{expand(message, env)});
    QCOMPARE(choice.shown(), chooserShown);
    QVERIFY(d.form.isVisible());
    QCOMPARE(d.texts(), typed);
    // Nothing created, nothing changed, anywhere.
    QCOMPARE(snapshot(env), disk);
    const std::shared_ptr<ProjectRecord> after = CurrentProject::get();
    const QStringList recordAfter{after->name(), after->creator(), after->initiator(), after->description(),
                                  after->folder()};
    if (record == QLatin1String("unchanged") || record == QLatin1String("loaded")) {
        // A failed load of the source refused a folder without a description
        // file before touching the record, and nothing typed went in.
        QCOMPARE(after, before);
        QCOMPARE(recordAfter, recordBefore);
    } else if (record == QLatin1String("nameless")) {
        // "Ok" works on a new record, the copy on the one it had.
        QCOMPARE(CurrentProject::get() == before, copy);
        // An empty name marks the record as holding no finished project. The creator is already
        // the trimmed "Иванов", which shows that the typed fields were entered before the folder
        // step failed.
        QCOMPARE(CurrentProject::get()->name(), QString());
        QCOMPARE(CurrentProject::get()->creator(), QStringLiteral("Иванов"));
    }
}

// A creation that fails halfway must leave the name usable, so that pressing Ok again in the same
// dialog succeeds once the cause is gone.
void TestCreateProjectDialog::secondAttemptAfterAFailedCopy()
{
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/a.txt"), "a");
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "wb");
    // Two files wait in Config and just one of them fails, so the other may already have been
    // copied. The check of the projects folder below would then find a partly filled folder that
    // had not been removed.
    env.fileSystem.failOn(FaultyFileSystem::Op::CopyFile, QStringLiteral("Config/orla.xls"));
    Dialog d;
    d.form.show();
    d.fill(QStringLiteral("Новый"), QStringLiteral("Иванов"), QString(), QString());
    d.click("okButton");
    QCOMPARE(env.messages.messages,
             QStringList{
                 expand(QStringLiteral("Не могу скопировать orla.xls из папки %C в папку %F/Новый"), env)});
    QVERIFY(d.form.isVisible());
    QCOMPARE(CurrentProject::get()->name(), QString());
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/Новый/descr")));
    QVERIFY(!env.dir.exists(QStringLiteral("program/LastCreator")));
    // Nothing of the failed attempt is left, hidden or not: the name is free.
    QCOMPARE(QDir(env.projectsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    env.fileSystem.clearFaults();
    // Nothing is typed again: the boxes kept their contents after the refusal, and they are enough
    // for the second attempt.
    d.click("okButton");
    // The list of messages keeps growing through a test, so a size of 1 means that the second
    // attempt added none to the one from the first.
    QCOMPARE(env.messages.messages.size(), 1);
    QVERIFY(!d.form.isVisible());
    QCOMPARE(QDir(env.projectsFolder() + QStringLiteral("/Новый")).entryList(QDir::Files),
             (QStringList{"a.txt", "descr", "orla.xls"}));
}

// Creator, initiator and description must fit the description file in length and in characters,
// and the check comes before anything is created. The name is not among these rows, since
// storableAtTheLimits expects one outside the code page to be accepted.
void TestCreateProjectDialog::unstorableFieldsCreateNothing_data()
{
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QString>("creator");
    QTest::addColumn<QString>("initiator");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("message");
    // One character past the limit: with the 32767 named in the messages this makes 32768. The
    // text is longer than 200 characters, so it is put into the box at once and not typed.
    const QString tooLong(DescriptionFile::MaxFieldLength + 1, QChar(0x044F)); // "я", one byte in the file
    for (const bool copy : {false, true}) {
        const char* way = copy ? "copy: " : "Ok: ";
        const auto row = [&](const char* what) -> QTestData& {
            return QTest::newRow(qPrintable(QLatin1String(way) + what));
        };
        row("creator too long") << copy << tooLong << ""
                                << ""
                                << "Имя разработчика проекта длиннее 32767 символов";
        row("initiator outside the code page")
            << copy << "Иванов"
            << "ООО 漢字"
            << ""
            << "Имя инициатора проекта содержит символы, которые нельзя сохранить";
        row("description outside the code page")
            << copy << ""
            << "" << QStringLiteral("Смайл 😀")
            << "Описание проекта содержит символы, которые нельзя сохранить";
        row("description too long") << copy << ""
                                    << "" << tooLong << "Описание проекта длиннее 32767 символов";
        // The first field that fails is named.
        row("creator and initiator") << copy << "漢"
                                     << "字"
                                     << ""
                                     << "Имя разработчика проекта содержит символы, которые нельзя сохранить";
    }
}

void TestCreateProjectDialog::unstorableFieldsCreateNothing()
{
    QFETCH(bool, copy);
    QFETCH(QString, creator);
    QFETCH(QString, initiator);
    QFETCH(QString, description);
    QFETCH(QString, message);
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "wb");
    env.dir.makeProject(QStringLiteral("program/Projects/Alpha"));
    const std::shared_ptr<ProjectRecord> before = CurrentProject::get();
    // The name acts as a marker: had the dialog put the typed fields into this record before
    // checking them, "Before" would be gone.
    before->setName(QStringLiteral("Before"));
    const QStringList disk = snapshot(env);
    Dialog d;
    d.form.show();
    d.fill(QStringLiteral("Новый"), creator, initiator, description);
    const QStringList typed = d.texts();
    SourceChoice choice;
    choice.schedule(&d.form, QStringLiteral("Alpha"));
    d.click(copy ? "copyButton" : "okButton");
    QCoreApplication::processEvents();
    QCOMPARE(env.messages.messages, QStringList{message});
    // Refused before the source is even asked for.
    QVERIFY(!choice.shown());
    QVERIFY(d.form.isVisible());
    QCOMPARE(d.texts(), typed);
    QCOMPARE(snapshot(env), disk);
    QCOMPARE(CurrentProject::get(), before);
    QCOMPARE(before->name(), QStringLiteral("Before"));
}

// The accepting side of unstorableFieldsCreateNothing: values that just fit must go through
// without a message.
void TestCreateProjectDialog::storableAtTheLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("creator");
    QTest::addColumn<QString>("description");
    const QString longest(DescriptionFile::MaxFieldLength, QLatin1Char('a'));
    // As typed, this creator has MaxFieldLength + 3 characters. It passes because the three blanks
    // are removed before the length is checked; checking first would refuse it.
    QTest::newRow("creator at the limit once trimmed") << "Новый"
                                                       << "  " + longest + " "
                                                       << "";
    QTest::newRow("description at the limit") << "Новый"
                                              << "" << longest;
    // The folder's name is what counts; the description file holds "?" for it.
    QTest::newRow("name outside the code page") << "Проект 漢"
                                                << ""
                                                << "";
}

void TestCreateProjectDialog::storableAtTheLimits()
{
    QFETCH(QString, name);
    QFETCH(QString, creator);
    QFETCH(QString, description);
    TestEnvironment env;
    Dialog d;
    d.form.show();
    d.fill(name, creator, QString(), description);
    d.click("okButton");
    QVERIFY(env.messages.messages.isEmpty());
    QVERIFY(!d.form.isVisible());
    const QByteArray stored =
        env.dir.readFile(QStringLiteral("program/Projects/") + name + QStringLiteral("/descr"));
    // Reading the file back shows that the longest fields survive storage uncut. The name is not
    // compared, because characters outside the code page do not come back from the file.
    const ProjectData fields = DescriptionFile::decode(stored);
    // QString::trimmed also removes tabs and line ends, which the dialog leaves in place. For
    // these rows the results agree, as their creators have nothing but blanks around them; a row
    // with a tab would need another expectation.
    QCOMPARE(fields.creator, creator.trimmed());
    QCOMPARE(fields.description, description);
}

// Joins the saving and loading sides: what one dialog writes after Ok, the next one must show. The
// expected bytes end in CR LF even for an empty creator, and the rows with an older file show that
// its lines are replaced, not added to.
void TestCreateProjectDialog::lastCreatorRoundTrip_data()
{
    QTest::addColumn<QByteArray>("old"); // "-": no file
    QTest::addColumn<QString>("creator");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("first time") << QByteArray("-") << "Иванов" << QByteArray("Иванов\r\n");
    QTest::newRow("blanks kept") << QByteArray("-") << "  Пётр  " << QByteArray("  Пётр  \r\n");
    QTest::newRow("empty creator") << QByteArray("Старый\r\n") << "" << QByteArray("\r\n");
    QTest::newRow("older file of several lines")
        << QByteArray("Старый\r\nещё\r\n") << "Новый" << QByteArray("Новый\r\n");
}

void TestCreateProjectDialog::lastCreatorRoundTrip()
{
    QFETCH(QByteArray, old);
    QFETCH(QString, creator);
    QFETCH(QByteArray, bytes);
    TestEnvironment env;
    if (old != "-") {
        env.dir.writeFile(QStringLiteral("program/LastCreator"), old);
    }
    {
        Dialog d;
        d.form.show();
        d.fill(QStringLiteral("Новый"), creator, QString(), QString());
        d.click("okButton");
        QVERIFY(!d.form.isVisible());
    }
    QCOMPARE(env.dir.readFile(QStringLiteral("program/LastCreator")), bytes);
    Dialog next;
    QCOMPARE(next.box("creatorBox")->text(), creator);
    QVERIFY(env.messages.messages.isEmpty());
}

// Outcomes after which the creator saved earlier must remain: a copy that succeeded, an Ok that
// was refused and a cancelled dialog.
void TestCreateProjectDialog::lastCreatorOnlyAfterOk_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("successful copy") << "copy";
    QTest::newRow("failed Ok") << "failed";
    QTest::newRow("Отмена") << "cancel";
}

void TestCreateProjectDialog::lastCreatorOnlyAfterOk()
{
    QFETCH(QString, how);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Alpha"));
    env.dir.writeFile(QStringLiteral("program/LastCreator"), "Прежний\r\n");
    Dialog d;
    d.form.show();
    QCOMPARE(d.box("creatorBox")->text(), QStringLiteral("Прежний"));
    // The slash in "a/b" is what makes Ok fail at the folder step, as in the slash rows of
    // refusals; no fault in the file system is needed.
    d.fill(how == QLatin1String("failed") ? QStringLiteral("a/b") : QStringLiteral("Новый"),
           QStringLiteral("Другой"), QString(), QString());
    if (how == QLatin1String("copy")) {
        SourceChoice choice;
        choice.schedule(&d.form, QStringLiteral("Alpha"));
        d.click("copyButton");
        QVERIFY(!d.form.isVisible());
        QVERIFY(env.dir.exists(QStringLiteral("program/Projects/Новый/descr")));
    } else {
        d.click(how == QLatin1String("failed") ? "okButton" : "cancelButton");
    }
    QCOMPARE(env.dir.readFile(QStringLiteral("program/LastCreator")), QByteArray("Прежний\r\n"));
}

// Plants one failure per row in the saving of LastCreator, which happens after the project has
// been made. The operation travels as an int so that the column needs no registered enum type; the
// test casts it back.
void TestCreateProjectDialog::lastCreatorFailures_data()
{
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("message"); // %P the program folder
    QTest::addColumn<QByteArray>("left"); // "-": no file
    // The file is replaced whole, never deleted first: whatever fails, the
    // name typed before stays.
    QTest::newRow("old file is replaced without a delete")
        << true << int(FaultyFileSystem::Op::RemoveFile) << "/LastCreator"
        << "" << QByteArray("Новый\r\n");
    QTest::newRow("temporary cannot be created over an old file")
        << true << int(FaultyFileSystem::Op::OpenWrite) << "/LastCreator.tmp"
        << "Не удается открыть файл %P/LastCreator" << QByteArray("Старый\r\n");
    QTest::newRow("cannot be created") << false << int(FaultyFileSystem::Op::OpenWrite) << "/LastCreator.tmp"
                                       << "Не удается открыть файл %P/LastCreator" << QByteArray("-");
    // A failing write goes unreported, and no half-written file is left; an
    // old file that stays in place is the file that could not be deleted.
    QTest::newRow("write fails") << false << int(FaultyFileSystem::Op::Write) << "/LastCreator.tmp"
                                 << "" << QByteArray("-");
    QTest::newRow("write fails over an old file")
        << true << int(FaultyFileSystem::Op::Write) << "/LastCreator.tmp"
        << "" << QByteArray("Старый\r\n");
    QTest::newRow("cannot be put in place")
        << true << int(FaultyFileSystem::Op::ReplaceFile) << "/LastCreator"
        << "Не удается удалить файл %P/LastCreator" << QByteArray("Старый\r\n");
    QTest::newRow("old file may not go")
        << true << int(FaultyFileSystem::Op::KeptFile) << "/LastCreator"
        << "Не удается удалить файл %P/LastCreator" << QByteArray("Старый\r\n");
}

void TestCreateProjectDialog::lastCreatorFailures()
{
    QFETCH(bool, oldFile);
    QFETCH(int, op);
    QFETCH(QString, suffix);
    QFETCH(QString, message);
    QFETCH(QByteArray, left);
    TestEnvironment env;
    if (oldFile) {
        env.dir.writeFile(QStringLiteral("program/LastCreator"), "Старый\r\n");
    }
    // The fault names the end of a path: "/LastCreator.tmp" hits the temporary file and
    // "/LastCreator" the final one, so each row can fail a different step of the same save.
    env.fileSystem.failOn(FaultyFileSystem::Op(op), suffix);
    Dialog d;
    d.form.show();
    d.fill(QStringLiteral("Проект"), QStringLiteral("Новый"), QString(), QString());
    d.click("okButton");
    QCOMPARE(env.messages.messages, message.isEmpty() ? QStringList() : QStringList{expand(message, env)});
    // The project stands and the dialog closes all the same.
    QVERIFY(!d.form.isVisible());
    QCOMPARE(d.form.result(), int(QDialog::Accepted));
    QVERIFY(env.dir.exists(QStringLiteral("program/Projects/Проект/descr")));
    if (left == "-") {
        QVERIFY(!env.dir.exists(QStringLiteral("program/LastCreator")));
    } else {
        QCOMPARE(env.dir.readFile(QStringLiteral("program/LastCreator")), left);
    }
    // Holds for every row: whichever step failed, the temporary file has been renamed or removed.
    QVERIFY(!env.dir.exists(QStringLiteral("program/LastCreator.tmp")));
}

// Crosses two names with three kinds of obstacle, giving six rows such as "fifo at
// LastCreator.tmp". A FIFO without a reader can block an open for writing, a dangling link could
// lead a write elsewhere, and a folder cannot be opened as a file.
void TestCreateProjectDialog::lastCreatorNeverBlocksOrFollows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    for (const char* name : {"LastCreator", "LastCreator.tmp"}) {
        for (const char* kind : {"fifo", "dangling", "folder"}) {
            QTest::addRow("%s at %s", kind, name) << name << kind;
        }
    }
}

// The creation runs in a child that an alarm ends, so an open that blocks
// on the FIFO fails the test instead of hanging it.
void TestCreateProjectDialog::lastCreatorNeverBlocksOrFollows()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    TestEnvironment env;
    env.dir.makeSpecial(QStringLiteral("program/") + name, kind);
    Dialog d;
    d.form.show();
    d.fill(QStringLiteral("Проект"), QStringLiteral("Новый"), QString(), QString());
    const QStringList expected{expand(QStringLiteral("Не удается открыть файл %P/LastCreator"), env)};
    // The child works on its own copy of the dialog and the messages, so both are judged inside
    // the lambda and come back as 0 or 1. What it did on disk is visible here, which is why the
    // last two checks can stand outside.
    const int result = runInBoundedChild([&] {
        d.click("okButton");
        return env.messages.messages == expected && !d.form.isVisible() ? 0 : 1;
    });
    QCOMPARE(result, 0);
    // A save that followed the dangling link would have created the file it points to.
    QVERIFY(!env.dir.exists(QStringLiteral("program/") + name + QStringLiteral(".target")));
    // The FIFO has to be still there afterwards, not replaced by an ordinary file; for the other
    // two kinds there must be none.
    QCOMPARE(env.dir.isFifo(QStringLiteral("program/") + name), kind == QLatin1String("fifo"));
}

// Three points at which writing descr can fail: creating it, writing to it and flushing it. A
// failed flush is reported like a failed write, since the data cannot be counted on to be on the
// disk.
void TestCreateProjectDialog::descrFailureCreatesNothing_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("cannot create") << int(FaultyFileSystem::Op::OpenWrite)
                                   << "Не удается создать файл %F/Новый/descr";
    QTest::newRow("disk full") << int(FaultyFileSystem::Op::Write)
                               << "Не удается записать файл %F/Новый/descr";
    QTest::newRow("flush fails") << int(FaultyFileSystem::Op::Sync)
                                 << "Не удается записать файл %F/Новый/descr";
}

// A project without its description file would be no project of the
// program, and its name could not be used again: nothing is made.
void TestCreateProjectDialog::descrFailureCreatesNothing()
{
    QFETCH(int, fault);
    QFETCH(QString, message);
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "wb");
    // The fault strikes once the new project's folder has to exist, as descr lies inside it. The
    // empty projects folder checked below therefore shows that the folder was taken away again.
    env.fileSystem.failOn(FaultyFileSystem::Op(fault), QStringLiteral("/descr"));
    Dialog d;
    d.form.show();
    d.fill(QStringLiteral("Новый"), QStringLiteral("Иванов"), QString(), QString());
    d.click("okButton");
    QCOMPARE(env.messages.messages, QStringList{expand(message, env)});
    QVERIFY(d.form.isVisible());
    QCOMPARE(QDir(env.projectsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    // The creator is remembered for finished projects, so a failure at descr must come before
    // LastCreator is written.
    QVERIFY(!env.dir.exists(QStringLiteral("program/LastCreator")));
}

// Real widgets need a QApplication, which this macro creates before running the slots. The moc
// file is included after it because the class with Q_OBJECT is defined in a source file, not in a
// header.
QTEST_MAIN(TestCreateProjectDialog)
#include "tst_createprojectdialog.moc"
