/*
 * Builds the About dialog inside a test environment whose registry, program launcher and message
 * box stand in for the real ones and record what they are asked. The environment is declared
 * before the dialog, so the dialog lives and ends while those doubles are in place. The layout
 * tests compare its widgets with design measures in twips. The system-information test prepares
 * registry values and programs from a table row, clicks the button, then compares the recorded
 * lookups, starts and messages with the row. The last test uses no environment and so meets the
 * real Unix registry.
 */
#include "ActiveWindow.h"
#include "CaptionFit.h"
#include "DialogChrome.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "WidgetLookup.h"
#include <designkit/Twips.h>
#include <dialogs/frmAbout.h>
#include <platform/Platform.h>
#include <platform/Registry.h>
#include <platform/SystemInfoTools.h>
#include <platform/unix/UnixRegistry.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The About dialog and its way to the system-information tool.
class TestFrmAbout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void window();
    void everyCaptionFits();
    // Qt Test runs a slot ending in _data first to fill a table, then runs the slot without that
    // ending once for each row.
    void controls_data();
    void controls();
    void separator();
    void keysClose_data();
    void keysClose();
    void okCloses();
    void systemInformation_data();
    void systemInformation();
    void getKeyValue_data();
    void getKeyValue();
    void linuxHasNoRegistry();
};

namespace {

// The two keys are tried in this order: PATH is asked under the first, and MSINFO under the second
// only when the first value is absent.
const QString PathKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString FolderKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
// Compared whole with the one recorded message, so a change of wording in the dialog must be
// repeated here.
const QString Unavailable = QStringLiteral("Информация о системе не доступна в настоящий момент");
using Lookup = QPair<QString, QString>;
using Start = QPair<QString, QStringList>;

// Declare this after the TestEnvironment: locals are destroyed in reverse order, so the form then
// goes away while the environment still exists.
struct Dialog
{
    // The leading :: is needed, because the plain name would find this member itself, which takes
    // no form.
    template <typename T> T* child(const char* name) const { return ::child<T>(&form, name); }
    void showActive() { ::showActive(&form); }

    frmAbout form;
};

// Reads the names from the tool's own table in its order, so rows marked "*" follow a change of
// that table. Rows that spell out names, such as hardinfo before gnome-control-center, rely on the
// present order.
QStringList tableNames()
{
    QStringList names;
    for (const SystemInfoTools::Tool& tool : SystemInfoTools::candidates()) {
        names.append(tool.program);
    }
    return names;
}

} // namespace

void TestFrmAbout::window()
{
    TestEnvironment env;
    Dialog d;
    QCOMPARE(d.form.windowTitle(), QStringLiteral("О программе Ardenta"));
    QCOMPARE(d.child<QLabel>("lblTitle")->text(), QStringLiteral("Ardenta"));
    QCOMPARE(d.child<QLabel>("lblVersion")->text(), QStringLiteral("Версия 1.0.0"));
    // The result is text with an empty string for a match, so a failing comparison prints what
    // differs.
    QCOMPARE(DialogChrome::differences(&d.form, QSize(Twips::px(5736), Twips::px(3708)),
                                       DialogChrome::Icon::NotChecked),
             QString());
    // The client area's place on the screen is fixed.
    const QPoint screen = QGuiApplication::primaryScreen()->geometry().topLeft();
    // geometry() leaves out the window frame, unlike pos(). Adding the screen's corner keeps the
    // check right where the primary screen does not begin at 0,0.
    QCOMPARE(d.form.geometry().topLeft(), screen + QPoint(Twips::px(2340), Twips::px(1932)));
    QVERIFY(d.child<QPushButton>("cmdOK")->isDefault());
    QVERIFY(!d.child<QPushButton>("cmdSysInfo")->isDefault());
    // An empty list means that no caption is too large for its widget. Here the form has not been
    // shown yet; everyCaptionFits repeats the check on screen.
    QCOMPARE(CaptionFit::overflowing(&d.form), QStringList());
    QVERIFY(!d.child<QLabel>("lblDisclaimer")->text().isEmpty());
    // Without word wrap the label would draw its text past its right edge instead of starting new
    // lines.
    QVERIFY(d.child<QLabel>("lblDisclaimer")->wordWrap());
}

// Qt applies style and fonts finally when a widget is first shown, which can change text sizes, so
// the captions are measured again once the window is exposed.
void TestFrmAbout::everyCaptionFits()
{
    TestEnvironment env;
    Dialog d;
    d.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.form));
    QCOMPARE(CaptionFit::overflowing(&d.form), QStringList());
}

// An empty text marks a picture, and "*" marks a label whose text is not compared. A true "black"
// demands black text; false means the colour is not checked, not that it must differ.
void TestFrmAbout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("black");
    QTest::newRow("Image1") << "Image1"
                            << "" << Twips::rect(96, 144, 2340, 1596) << false;
    QTest::newRow("lblTitle") << "lblTitle"
                              << "Ardenta" << Twips::rect(2520, 120, 3135, 375) << true;
    QTest::newRow("lblVersion") << "lblVersion"
                                << "Версия 1.0.0" << Twips::rect(2520, 480, 3135, 255) << false;
    QTest::newRow("Image2") << "Image2"
                            << "" << Twips::rect(1200, 2016, 1200, 240) << false;
    // The wording is left open here; window() only requires that it is not empty.
    QTest::newRow("lblDisclaimer") << "lblDisclaimer"
                                   << "*" << Twips::rect(90, 2640, 4350, 1050) << true;
    QTest::newRow("cmdOK") << "cmdOK"
                           << "OK" << Twips::rect(4440, 2760, 1260, 345) << false;
    QTest::newRow("cmdSysInfo") << "cmdSysInfo"
                                << "О системе..." << Twips::rect(4440, 3240, 1245, 345) << false;
}

void TestFrmAbout::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    QFETCH(bool, black);
    TestEnvironment env;
    Dialog d;
    QWidget* widget = d.form.findChild<QWidget*>(name);
    QVERIFY(widget);
    // geometry() is relative to the parent, so the rectangles of the table hold only while each
    // control sits directly on the form.
    QCOMPARE(widget->parentWidget(), &d.form);
    QCOMPARE(widget->geometry(), geometry);
    // The dialog's own font throughout.
    QCOMPARE(widget->font(), d.form.font());
    // The kind of widget and the row's text choose the checks: buttons compare their text, labels
    // with a text compare text and colour, and the rest are checked as pictures.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(button->text(), text);
    } else if (auto* label = qobject_cast<QLabel*>(widget); label && !text.isEmpty()) {
        if (text != QLatin1String("*")) {
            QCOMPARE(label->text(), text);
        }
        if (black) {
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        }
    } else {
        // Rows with an empty text end here. The cast does not test the type, so such a row must
        // name a real QLabel.
        auto* picture = static_cast<QLabel*>(widget);
        QVERIFY(!picture->pixmap().isNull());
        QVERIFY(picture->hasScaledContents());
        QCOMPARE(picture->frameShape(), name == QLatin1String("Image1") ? QFrame::Box : QFrame::NoFrame);
    }
}

// The separator is a pair of lines with the same object name, told apart by their "index"
// property: 0 is white, 1 is grey.
void TestFrmAbout::separator()
{
    TestEnvironment env;
    Dialog d;
    const QList<QFrame*> lines = d.form.findChildren<QFrame*>(QStringLiteral("Line1"));
    QCOMPARE(lines.size(), 2);
    // Does not rely on the order findChildren returns. The check of the grey line's index that
    // follows rejects a pair in which both carry 0.
    QFrame* white = lines.at(0)->property("index").toInt() == 0 ? lines.at(0) : lines.at(1);
    QFrame* grey = white == lines.at(0) ? lines.at(1) : lines.at(0);
    QCOMPARE(grey->property("index").toInt(), 1);
    QCOMPARE(white->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(grey->palette().color(QPalette::Window), QColor(128, 128, 128));
    // Both ends are turned into pixels before subtracting, since converting the length 5555 at
    // once could round differently. The added 1 counts the end pixel itself. Both lines start at
    // the same top; white is two pixels high and grey one, so white's lower row stays visible.
    QCOMPARE(white->geometry(),
             QRect(Twips::px(120), Twips::px(2522), Twips::px(5675) - Twips::px(120) + 1, 2));
    QCOMPARE(grey->geometry(),
             QRect(Twips::px(120), Twips::px(2522), Twips::px(5690) - Twips::px(120) + 1, 1));
    // The grey line lies over the white one, which shows below it.
    const QObjectList order = d.form.children();
    // Among siblings Qt paints later children over earlier ones, so the order of the children is
    // the stacking order.
    QVERIFY(order.indexOf(grey) > order.indexOf(white));
}

void TestFrmAbout::keysClose_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TestFrmAbout::keysClose()
{
    QFETCH(int, key);
    TestEnvironment env;
    Dialog d;
    // Keyboard focus exists only in an active window; without activation focusWidget() could be
    // null when the key is sent.
    d.showActive();
    QCOMPARE(QApplication::focusWidget(), d.child<QWidget>("cmdOK"));
    // The Enter key of the keypad carries KeypadModifier on a real keyboard, and QDialog tells it
    // from other modified keys by that flag.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QVERIFY(!d.form.isVisible());
    // Shows that the key pressed OK and did not reach the system-information button.
    QVERIFY(env.launcher.started.isEmpty());
    QVERIFY(env.messages.messages.isEmpty());
}

void TestFrmAbout::okCloses()
{
    TestEnvironment env;
    Dialog d;
    d.showActive();
    QTest::mouseClick(d.child<QPushButton>("cmdOK"), Qt::LeftButton);
    QVERIFY(!d.form.isVisible());
}

// The rows follow one chain. A PATH value that is present decides alone, even when it is empty or
// its program does not start. Otherwise the MSINFO folder counts if it holds MSINFO32.EXE. Failing
// that, the table of desktop tools is searched and the first one found is started. A failed start
// ends in the message, with no further candidate tried.
void TestFrmAbout::systemInformation_data()
{
    QTest::addColumn<QByteArray>("pathValue");   // first lookup; "-" when absent
    QTest::addColumn<QByteArray>("folderValue"); // second lookup, %T the test folder; "-" when absent
    QTest::addColumn<bool>("toolFile");          // %T/msinfo/MSINFO32.EXE exists
    QTest::addColumn<QStringList>("onPath");     // programs findExecutable finds, as /usr/bin/<name>
    QTest::addColumn<bool>("startWorks");
    QTest::addColumn<QList<Lookup>>("lookups");
    QTest::addColumn<QStringList>("lookedUp"); // names asked of the launcher; {"*"}: the whole table
    QTest::addColumn<QList<Start>>("started"); // %T the test folder
    QTest::addColumn<bool>("message");

    const Lookup first{PathKey, QStringLiteral("PATH")};
    const Lookup second{FolderKey, QStringLiteral("MSINFO")};
    const QStringList table{QStringLiteral("*")};
    const QString tool = QStringLiteral("%T/msinfo/MSINFO32.EXE");
    const QByteArray folder("%T/msinfo");
    // Stands for a missing value, which is not the same as a present value of no bytes.
    const QByteArray none("-");

    QTest::newRow("first entry") << QByteArray("C:\\Program Files\\msinfo32.exe") + '\0' << none << false
                                 << QStringList{"hardinfo"} << true << QList<Lookup>{first} << QStringList{}
                                 << QList<Start>{{"C:\\Program Files\\msinfo32.exe", {}}} << false;
    // A terminator is dropped only if there is one; cutting the last byte blindly would give
    // "/opt/msinf". The folder and tool are in place too, yet must not be looked up.
    QTest::newRow("first entry without its NUL")
        << QByteArray("/opt/msinfo") << folder << true << QStringList{} << true << QList<Lookup>{first}
        << QStringList{} << QList<Start>{{"/opt/msinfo", {}}} << false;
    QTest::newRow("first entry does not start")
        << QByteArray("/opt/msinfo") + '\0' << none << false << QStringList{"hardinfo"} << false
        << QList<Lookup>{first} << QStringList{} << QList<Start>{{"/opt/msinfo", {}}} << true;
    // A present value without bytes still stops the chain: the usable folder and hardinfo are
    // ignored, nothing is started and the message appears.
    QTest::newRow("first entry of no bytes")
        << QByteArray("") << folder << true << QStringList{"hardinfo"} << true << QList<Lookup>{first}
        << QStringList{} << QList<Start>{} << true;
    // The explicit length 1 keeps the NUL as data; without it the literal would end at once and
    // give an array of no bytes, the case of the row above.
    QTest::newRow("first entry empty text")
        << QByteArray("\0", 1) << none << false << QStringList{"hardinfo"} << true << QList<Lookup>{first}
        << QStringList{} << QList<Start>{} << true;
    QTest::newRow("second entry with the tool")
        << none << folder + '\0' << true << QStringList{"hardinfo"} << true << QList<Lookup>{first, second}
        << QStringList{} << QList<Start>{{tool, {}}} << false;
    QTest::newRow("second entry, tool does not start")
        << none << folder << true << QStringList{"hardinfo"} << false << QList<Lookup>{first, second}
        << QStringList{} << QList<Start>{{tool, {}}} << true;
    // The msinfo folder exists here but lacks the file, so the search goes on through the whole
    // table and ends in the message.
    QTest::newRow("second entry without the tool")
        << none << folder << false << QStringList{} << true << QList<Lookup>{first, second} << table
        << QList<Start>{} << true;
    // The search stops at the first hit: kinfocenter is the third name asked, and later names are
    // not.
    QTest::newRow("second entry without the tool, desktop tool")
        << none << folder << false << QStringList{"kinfocenter"} << true << QList<Lookup>{first, second}
        << QStringList{"hardinfo", "gnome-control-center", "kinfocenter"}
        << QList<Start>{{"/usr/bin/kinfocenter", {}}} << false;
    QTest::newRow("neither, first of the table")
        << none << none << false << QStringList{"hardinfo", "kinfocenter"} << true
        << QList<Lookup>{first, second} << QStringList{"hardinfo"} << QList<Start>{{"/usr/bin/hardinfo", {}}}
        << false;
    // The only row whose start has an argument; the other tools are started with an empty list.
    QTest::newRow("neither, GNOME's panel")
        << none << none << false << QStringList{"gnome-control-center", "cpu-x"} << true
        << QList<Lookup>{first, second} << QStringList{"hardinfo", "gnome-control-center"}
        << QList<Start>{{"/usr/bin/gnome-control-center", {"info-overview"}}} << false;
    QTest::newRow("neither, last of the table")
        << none << none << false << QStringList{"cpu-x"} << true << QList<Lookup>{first, second} << table
        << QList<Start>{{"/usr/bin/cpu-x", {}}} << false;
    QTest::newRow("neither, nothing found")
        << none << none << false << QStringList{} << true << QList<Lookup>{first, second} << table
        << QList<Start>{} << true;
    // lshw-gtk is found first and fails to start. Although cpu-x is available as well, it is not
    // even looked up.
    QTest::newRow("neither, the tool does not start")
        << none << none << false << QStringList{"lshw-gtk", "cpu-x"} << false << QList<Lookup>{first, second}
        << QStringList{"hardinfo", "gnome-control-center", "kinfocenter", "lshw-gtk"}
        << QList<Start>{{"/usr/bin/lshw-gtk", {}}} << true;
}

void TestFrmAbout::systemInformation()
{
    QFETCH(QByteArray, pathValue);
    QFETCH(QByteArray, folderValue);
    QFETCH(bool, toolFile);
    QFETCH(QStringList, onPath);
    QFETCH(bool, startWorks);
    QFETCH(QList<Lookup>, lookups);
    QFETCH(QStringList, lookedUp);
    QFETCH(QList<Start>, started);
    QFETCH(bool, message);
    TestEnvironment env;
    const QByteArray testFolder = env.dir.path().toUtf8();
    // "-" leaves the value unset, so the lookup finds nothing, whereas an empty array is stored as
    // a value.
    if (pathValue != "-") {
        env.registry.setValue(Registry::LocalMachine, PathKey, QStringLiteral("PATH"), Registry::TextValue,
                              pathValue);
    }
    if (folderValue != "-") {
        env.registry.setValue(Registry::LocalMachine, FolderKey, QStringLiteral("MSINFO"),
                              Registry::TextValue, folderValue.replace("%T", testFolder));
    }
    // Made for every row, so a row without the tool tests a missing file, not a missing folder.
    env.dir.makeDir(QStringLiteral("msinfo"));
    if (toolFile) {
        env.dir.writeFile(QStringLiteral("msinfo/MSINFO32.EXE"), "MZ");
    }
    for (const QString& name : onPath) {
        env.launcher.addProgram(name, QStringLiteral("/usr/bin/") + name);
    }
    env.launcher.startResult = startWorks;
    Dialog d;
    d.showActive();
    QTest::mouseClick(d.child<QPushButton>("cmdSysInfo"), Qt::LeftButton);

    // Lists compare in order, so a swapped, repeated or needless lookup fails as well as a missing
    // one.
    QCOMPARE(env.registry.queried, lookups);
    QCOMPARE(env.launcher.lookedUp, lookedUp == QStringList{QStringLiteral("*")} ? tableNames() : lookedUp);
    // The table is filled before this row's folder exists, so its path can be put in only now.
    for (Start& start : started) {
        start.first.replace(QLatin1String("%T"), env.dir.path());
    }
    QCOMPARE(env.launcher.started, started);
    QCOMPARE(env.messages.messages, message ? QStringList{Unavailable} : QStringList{});
    if (message) {
        QCOMPARE(env.messages.captions, QStringList{QStringLiteral("Ardenta")});
    }
    // The dialog stays open either way.
    QVERIFY(d.form.isVisible());
}

// Type 1 is read as text and type 4 as a number; type 3 stands for a type that is accepted but not
// converted. Failures empty KeyVal, while the unconverted type leaves it as it was.
void TestFrmAbout::getKeyValue_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<uint>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("value"); // KeyVal afterwards; it holds "before" on the way in
    // "C:\Tools" has 8 characters and the NUL makes 9. The length is given because a plain literal
    // would be cut at the NUL.
    QTest::newRow("text with its NUL") << true << 1u << QByteArray("C:\\Tools\0", 9) << true << "C:\\Tools";
    QTest::newRow("text without NUL") << true << 1u << QByteArray("C:\\Tools") << true << "C:\\Tools";
    // One of the two NULs is removed, so the result has three characters, the last of them a NUL.
    QTest::newRow("only the last NUL goes")
        << true << 1u << QByteArray("ab\0\0", 4) << true << QString("ab") + QChar(0);
    // Nine bytes for nine letters, then the NUL: the text is in a single-byte Cyrillic code page,
    // and reading it as UTF-8 would not give this word.
    QTest::newRow("Cyrillic in the code page")
        << true << 1u << QByteArray("\xcf\xf0\xee\xe3\xf0\xe0\xec\xec\xfb\0", 10) << true << "Программы";
    // The lowest byte comes first: 5 + 1 * 256 = 261.
    QTest::newRow("number") << true << 4u << QByteArray("\x05\x01\x00\x00", 4) << true << "261";
    // The number is unsigned; as a signed one these bytes would read -1.
    QTest::newRow("largest number") << true << 4u << QByteArray("\xff\xff\xff\xff", 4) << true
                                    << "4294967295";
    QTest::newRow("number with high bytes zero")
        << true << 4u << QByteArray("\x00\x00\x00\x00", 4) << true << "0";
    QTest::newRow("other type") << true << 3u << QByteArray("\x01\x02", 2) << true << "before";
    QTest::newRow("absent") << false << 1u << QByteArray() << false << "";
    // The limit is 1024 bytes: 1025 fail and empty KeyVal, while exactly 1024 without a NUL pass
    // whole, as the next row shows.
    QTest::newRow("longer than the buffer") << true << 1u << QByteArray(1025, 'x') << false << "";
    QTest::newRow("fills the buffer")
        << true << 1u << QByteArray(1024, 'x') << true << QString(1024, QLatin1Char('x'));
    QTest::newRow("no bytes") << true << 1u << QByteArray() << false << "";
}

void TestFrmAbout::getKeyValue()
{
    QFETCH(bool, present);
    QFETCH(uint, type);
    QFETCH(QByteArray, data);
    QFETCH(bool, result);
    QFETCH(QString, value);
    TestEnvironment env;
    const QString key = QStringLiteral("SOFTWARE\\Vendor\\Tool");
    if (present) {
        env.registry.setValue(Registry::LocalMachine, key, QStringLiteral("Value"), type, data);
    }
    Dialog d;
    QString keyVal = QStringLiteral("before");
    QCOMPARE(d.form.GetKeyValue(Registry::LocalMachine, key, QStringLiteral("Value"), keyVal), result);
    QCOMPARE(keyVal, value);
    // Exactly one query may be made. The outer parentheses keep the macro from splitting its
    // arguments at the commas inside the braces.
    QCOMPARE(env.registry.queried, (QList<Lookup>{{key, QStringLiteral("Value")}}));
}

// A failed query must leave the caller's data as it was, hence the marker text put in beforehand.
void TestFrmAbout::linuxHasNoRegistry()
{
    UnixRegistry registry;
    quint32 type = 0;
    QByteArray data("untouched");
    QVERIFY(
        !registry.queryValue(Registry::LocalMachine, PathKey, QStringLiteral("PATH"), 1024, &type, &data));
    QCOMPARE(data, QByteArray("untouched"));
    // The real backend is the one in place without a test double.
    QVERIFY(dynamic_cast<UnixRegistry*>(&Platform::registry()));
}

// Defines a main with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file rather than in a header.
QTEST_MAIN(TestFrmAbout)
#include "tst_frmabout.moc"
