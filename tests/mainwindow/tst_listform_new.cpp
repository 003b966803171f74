/*
 * Walks the path from the main window's new-project button to the files on disk and back to the
 * fields shown. The button's click returns only once the modal dialog has closed, so each test
 * first queues its interaction with whenModal, then clicks, then checks what the interaction left
 * in captured locals. TestEnvironment comes before Window in each test and is filled first,
 * because the form reads its projects while it is being built. Results are then compared in three
 * places: the folder's bytes, the recorded messages and the form's widgets.
 */
#include "CopyProjectForm.h"
#include "CreateProjectForm.h"
#include "DescriptionFile.h"
#include "ListForm.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

// "Новый" from the main window to the new project on disk and in the list,
// through the real modal dialogs.
class TestListFormNew : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void okCreatesFromTheTemplate();
    void copyTakesTheChosenProjectsFiles();
    void leavingWithoutCreating_data();
    void leavingWithoutCreating();
};

namespace {

// QTest::keyClicks takes Latin-1 only: each character goes as the key event
// a keyboard layout would send for it.
void typeText(QWidget* widget, const QString& text)
{
    // The key code is the upper-case code point, which for Latin letters equals Qt's constant: "a"
    // gives 0x41, Qt::Key_A. The inserted text comes from the string argument, so "я" arrives as
    // typed although its key code is that of "Я". A character outside the basic plane would be
    // sent as two halves.
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(ch.toUpper().unicode()), QString(ch),
                            Qt::NoModifier);
    }
}

// Searches the whole tree below parent by object name and type. A missing widget ends the process,
// since callers use the result without a null test and QVERIFY cannot return from a function that
// has a result.
template <typename T> T* child(QWidget* parent, const char* name)
{
    T* widget = parent->findChild<T*>(QLatin1String(name));
    if (!widget) {
        qFatal("no widget %s", name);
    }
    return widget;
}

// Runs interact on the modal dialog of type T that the next action shows;
// a dialog the interaction leaves open is closed, so a failing test ends.
template <typename T> void whenModal(QObject* context, std::function<void(T*)> interact)
{
    // A zero timer fires in the next event loop to run, which is the dialog's own once the click
    // has opened it; hence the call must precede the click. The lambda copies interact, but
    // whatever interact captured by reference must still exist when the timer fires.
    QTimer::singleShot(0, context, [interact] {
        // With two modal dialogs stacked this gives the top one, so a nested call reaches the
        // chooser and not the form beneath it.
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) {
            qWarning("the expected dialog is not showing");
            return;
        }
        interact(dialog);
        if (dialog->isVisible()) {
            dialog->done(QDialog::Rejected);
        }
    });
}

void fill(QDialog* d, const QString& name, const QString& creator, const QString& initiator,
          const QStringList& lines)
{
    typeText(child<QLineEdit>(d, "ProjectName"), name);
    auto* creatorBox = child<QLineEdit>(d, "Creator");
    // The dialog may open with the last creator already filled in, and typing would add to that
    // text.
    creatorBox->clear();
    typeText(creatorBox, creator);
    typeText(child<QLineEdit>(d, "Initiator"), initiator);
    auto* description = child<QPlainTextEdit>(d, "Description");
    // Return goes between lines and not after the last: two lines give one line break, and an
    // empty list leaves the description untouched.
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            QTest::keyClick(description, Qt::Key_Return);
        }
        typeText(description, lines.at(i));
    }
}

// Hidden and system entries are included so that a leftover temporary file would show up in the
// comparison. Sorting by name makes the result comparable with a fixed list.
QStringList filesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

struct Window
{
    Window()
    {
        // Shown and exposed first, so that the widgets are laid out when simulated clicks are
        // aimed at them.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    QListWidget* list() { return child<QListWidget>(&form, "ProjectList"); }
    // With no current entry this is an empty string, so a comparison fails instead of
    // dereferencing null.
    QString selected() { return list()->currentItem() ? list()->currentItem()->text() : QString(); }
    QString caption() { return child<QGroupBox>(&form, "CurProjectFrame")->title(); }
    QString creator() { return child<QLineEdit>(&form, "AuthorName")->text(); }
    QString initiator() { return child<QLineEdit>(&form, "ProjectInitional")->text(); }
    // Line breaks read from the widget are a bare LF, while the descr file holds CR LF; expected
    // values differ accordingly.
    QString description() { return child<QPlainTextEdit>(&form, "Description")->toPlainText(); }
    void clickNew() { QTest::mouseClick(child<QToolButton>(&form, "NewCommand"), Qt::LeftButton); }

    ListForm form;
};

} // namespace

// A linker can drop resource data from a static library when nothing refers to it; the macro makes
// that reference and registers the data. It runs once, ahead of the tests, and must stay in a
// function outside any namespace.
void TestListFormNew::initTestCase()
{
    // The pictures live in a static library.
    Q_INIT_RESOURCE(ardenta);
}

void TestListFormNew::okCreatesFromTheTemplate()
{
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "template workbook");
    // A second file beside the workbook shows that the other contents of Config are copied too.
    env.dir.writeFile(QStringLiteral("program/Config/extra.txt"), "extra");
    env.dir.makeProject(QStringLiteral("program/Projects/Aaa"), QStringLiteral("aaa creator"));
    // "Новый план" sorts between "Aaa" and this name, so selecting it cannot be mistaken for
    // landing on the first or last entry.
    env.dir.makeProject(QStringLiteral("program/Projects/Яблоко"), QStringLiteral("я"));
    Window w;
    QCOMPARE(w.selected(), QStringLiteral("Aaa"));

    // Both start with values that fail the checks below, so a dialog that never appears is caught.
    QWidget* owner = nullptr;
    bool closed = false;
    whenModal<CreateProjectForm>(&w.form, [&](CreateProjectForm* d) {
        owner = d->parentWidget();
        fill(d, QStringLiteral(" Новый план "), QStringLiteral("  Иванов И.И. "),
             QStringLiteral("ООО «Ромашка»"), {QStringLiteral("Строка 1"), QStringLiteral("Строка 2")});
        QTest::mouseClick(child<QPushButton>(d, "CreateCommand"), Qt::LeftButton);
        // Taken here, before whenModal closes a dialog left open, so it tells whether the button
        // itself closed it.
        closed = !d->isVisible();
    });
    w.clickNew();

    QVERIFY(closed);
    QCOMPARE(owner, &w.form);
    QVERIFY(env.messages.messages.isEmpty());
    const QString folder = env.projectsFolder() + QStringLiteral("/Новый план");
    // An exact listing: both template files plus descr, and nothing left over.
    QCOMPARE(filesOf(folder), (QStringList{"descr", "extra.txt", "orla.xls"}));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Новый план/orla.xls")),
             QByteArray("template workbook"));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Новый план/extra.txt")), QByteArray("extra"));
    // Name, creator and initiator trimmed; the description as typed.
    const QByteArray expected =
        DescriptionFile::encode({QStringLiteral("Новый план"), QStringLiteral("Иванов И.И."),
                                 QStringLiteral("ООО «Ромашка»"), QStringLiteral("Строка 1\r\nСтрока 2")});
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Новый план/descr")), expected);
    // Unlike descr, this file keeps the creator untrimmed, as one line ended by CR LF.
    QCOMPARE(env.dir.readFile(QStringLiteral("program/LastCreator")), QByteArray("  Иванов И.И. \r\n"));

    // The new project is selected and shown, though "Aaa" comes first.
    QCOMPARE(w.selected(), QStringLiteral("Новый план"));
    QCOMPARE(w.caption(), QStringLiteral("Новый план"));
    QCOMPARE(w.creator(), QStringLiteral("Иванов И.И."));
    QCOMPARE(w.initiator(), QStringLiteral("ООО «Ромашка»"));
    QCOMPARE(w.description(), QStringLiteral("Строка 1\nСтрока 2"));

    // The next "Новый" offers the last creator, blanks and all.
    QString offered;
    whenModal<CreateProjectForm>(&w.form, [&](CreateProjectForm* d) {
        offered = child<QLineEdit>(d, "Creator")->text();
        QTest::mouseClick(child<QPushButton>(d, "CancCommand"), Qt::LeftButton);
    });
    w.clickNew();
    QCOMPARE(offered, QStringLiteral("  Иванов И.И. "));
    QCOMPARE(w.selected(), QStringLiteral("Новый план"));
}

void TestListFormNew::copyTakesTheChosenProjectsFiles()
{
    TestEnvironment env;
    // The template and source workbooks differ in content, so the copied bytes tell which folder
    // they came from.
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "template workbook");
    env.dir.makeProject(QStringLiteral("program/Projects/Aaa"), QStringLiteral("aaa creator"));
    env.dir.makeProject(QStringLiteral("program/Projects/Src"), QStringLiteral("src creator"),
                        QStringLiteral("src initiator"), QStringLiteral("src description"));
    env.dir.writeFile(QStringLiteral("program/Projects/Src/orla.xls"), "source workbook");
    env.dir.writeFile(QStringLiteral("program/Projects/Src/notes.txt"), "notes");
    env.dir.writeFile(QStringLiteral("program/LastCreator"), "Прежний\r\n");
    // Kept to show later that copying leaves the source project's own data unchanged.
    const QByteArray sourceDescr = env.dir.readFile(QStringLiteral("program/Projects/Src/descr"));
    Window w;

    QWidget* chooserOwner = nullptr;
    QWidget* createForm = nullptr;
    bool closed = false;
    whenModal<CreateProjectForm>(&w.form, [&](CreateProjectForm* d) {
        createForm = d;
        fill(d, QStringLiteral("Копия"), QStringLiteral("Петров"), QString(),
             {QStringLiteral("новое описание")});
        // Queued from inside the first interaction, before the click that opens the chooser. The
        // chooser's loop then runs this lambda while the outer one is still waiting in that click,
        // so the captured locals are alive.
        whenModal<CopyProjectForm>(d, [&](CopyProjectForm* chooser) {
            chooserOwner = chooser->parentWidget();
            auto* list = child<QListWidget>(chooser, "ProjectList");
            const QList<QListWidgetItem*> items = list->findItems(QStringLiteral("Src"), Qt::MatchExactly);
            // A failure returns from this lambda alone, and whenModal then closes the chooser. It
            // also guards items.first() below against an empty list.
            QCOMPARE(items.size(), 1);
            // The click goes to the viewport because visualItemRect is given in viewport
            // coordinates.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(items.first()).center());
            QTest::mouseClick(child<QPushButton>(chooser, "Copy"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(d, "CopyCommand"), Qt::LeftButton);
        closed = !d->isVisible();
    });
    w.clickNew();

    QVERIFY(closed);
    QCOMPARE(chooserOwner, createForm);
    QVERIFY(env.messages.messages.isEmpty());
    const QString folder = env.projectsFolder() + QStringLiteral("/Копия");
    // The file notes.txt exists only in the source project, so its presence shows that the whole
    // folder was copied.
    QCOMPARE(filesOf(folder), (QStringList{"descr", "notes.txt", "orla.xls"}));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Копия/orla.xls")),
             QByteArray("source workbook"));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Копия/notes.txt")), QByteArray("notes"));
    // The typed data, never the source's.
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Копия/descr")),
             DescriptionFile::encode({QStringLiteral("Копия"), QStringLiteral("Петров"), QString(),
                                      QStringLiteral("новое описание")}));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Src/descr")), sourceDescr);
    // Only "Ok" remembers the creator.
    QCOMPARE(env.dir.readFile(QStringLiteral("program/LastCreator")), QByteArray("Прежний\r\n"));

    QCOMPARE(w.selected(), QStringLiteral("Копия"));
    QCOMPARE(w.caption(), QStringLiteral("Копия"));
    QCOMPARE(w.creator(), QStringLiteral("Петров"));
    // The initiator was left blank, and blank it stays, although the source project has one.
    QCOMPARE(w.initiator(), QString());
    QCOMPARE(w.description(), QStringLiteral("новое описание"));
}

void TestListFormNew::leavingWithoutCreating_data()
{
    // Both ways out share the same expectations; the flag picks a close of the window over a click
    // on the cancel button.
    QTest::addColumn<bool>("byWindowSystem");
    QTest::newRow("Отмена") << false;
    QTest::newRow("close by the window system") << true;
}

void TestListFormNew::leavingWithoutCreating()
{
    QFETCH(bool, byWindowSystem);
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "template workbook");
    env.dir.makeProject(QStringLiteral("program/Projects/Aaa"), QStringLiteral("aaa creator"));
    env.dir.makeProject(QStringLiteral("program/Projects/Bbb"), QStringLiteral("bbb creator"));
    Window w;
    // The second entry is chosen so that a fall back to the first one would be noticed.
    w.list()->setCurrentRow(1);
    QCOMPARE(w.creator(), QStringLiteral("bbb creator"));

    whenModal<CreateProjectForm>(&w.form, [&](CreateProjectForm* d) {
        // A usable name and creator are typed, so a project or a LastCreator file could result if
        // leaving did not discard them.
        fill(d, QStringLiteral("Новый"), QStringLiteral("Иванов"), QString(), {});
        // Made behind the dialog's back: the list shows it only if rebuilt.
        env.dir.makeProject(QStringLiteral("program/Projects/Later"));
        if (byWindowSystem) {
            d->close();
        } else {
            QTest::mouseClick(child<QPushButton>(d, "CancCommand"), Qt::LeftButton);
        }
    });
    w.clickNew();

    QVERIFY(env.messages.messages.isEmpty());
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/Новый")));
    QVERIFY(!env.dir.exists(QStringLiteral("program/LastCreator")));
    // Aaa, Bbb and Later: the list is rebuilt even though nothing was created, and the selection
    // survives the rebuild.
    QCOMPARE(w.list()->count(), 3);
    QCOMPARE(w.selected(), QStringLiteral("Bbb"));
    QCOMPARE(w.creator(), QStringLiteral("bbb creator"));
}

// Supplies main with a QApplication, which widgets need. The moc include below is required because
// a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestListFormNew)
#include "tst_listform_new.moc"
