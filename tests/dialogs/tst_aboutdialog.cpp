/*
 * Drives the About dialog through its real widgets and checks its look, the ways to close it and
 * the button that starts a system-information tool. The tests that show or inspect the dialog
 * create a TestEnvironment first, whose launcher and messages record what the dialog asks for, and
 * then a Dialog, whose child() finds widgets by object name. The system-information test tells the
 * launcher which programs exist, clicks the button and compares the names looked up, the program
 * started and the message shown with the row. The last test runs without an environment and looks
 * at the platform's own backend.
 */
#include "ActiveWindow.h"
#include "CaptionFit.h"
#include "DialogChrome.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "WidgetLookup.h"
#include <designkit/Twips.h>
#include <dialogs/AboutDialog.h>
#include <platform/Platform.h>
#include <platform/unix/DesktopSystemInformation.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The About dialog and its way to the system-information tool.
class TestAboutDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void window();
    void everyCaptionFits();
    void controls_data();
    void controls();
    void separator();
    void keysClose_data();
    void keysClose();
    void okCloses();
    void systemInformation_data();
    void systemInformation();
    void realBackendInPlace();
};

namespace {

// Expected both when no program of the table is found and when the one found does not start.
const QString Unavailable = QStringLiteral("Информация о системе не доступна в настоящий момент");
using Start = QPair<QString, QStringList>;

struct Dialog
{
    // The leading :: is needed: inside the struct a plain child would name this member and not the
    // free helper.
    template <typename T> T* child(const char* name) const { return ::child<T>(&form, name); }
    void showActive() { ::showActive(&form); }

    AboutDialog form;
};

// Takes the names from the program's own table in its own order, so rows that search the whole
// table need not repeat them.
QStringList tableNames()
{
    QStringList names;
    for (const DesktopSystemInformation::Tool& tool : DesktopSystemInformation::candidates()) {
        names.append(tool.program);
    }
    return names;
}

} // namespace

void TestAboutDialog::window()
{
    TestEnvironment env;
    Dialog d;
    QCOMPARE(d.form.windowTitle(), QStringLiteral("О программе Ardenta"));
    QCOMPARE(d.child<QLabel>("titleLabel")->text(), QStringLiteral("Ardenta"));
    QCOMPARE(d.child<QLabel>("versionLabel")->text(), QStringLiteral("Версия 1.0.0"));
    // The comparison returns its findings as text, so a mismatch is printed by QCOMPARE and an
    // empty string means there is none.
    QCOMPARE(DialogChrome::differences(&d.form, QSize(Twips::px(5736), Twips::px(3708)),
                                       DialogChrome::Icon::NotChecked),
             QString());
    // The client area's place on the screen is fixed.
    const QPoint screen = QGuiApplication::primaryScreen()->geometry().topLeft();
    // Measured from the primary screen's corner, which need not be at 0,0 when several screens are
    // joined.
    QCOMPARE(d.form.geometry().topLeft(), screen + QPoint(Twips::px(2340), Twips::px(1932)));
    QVERIFY(d.child<QPushButton>("okButton")->isDefault());
    QVERIFY(!d.child<QPushButton>("systemInfoButton")->isDefault());
    QCOMPARE(CaptionFit::overflowing(&d.form), QStringList());
    QVERIFY(!d.child<QLabel>("disclaimerLabel")->text().isEmpty());
    QVERIFY(d.child<QLabel>("disclaimerLabel")->wordWrap());
}

void TestAboutDialog::everyCaptionFits()
{
    TestEnvironment env;
    Dialog d;
    d.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.form));
    // window() makes this check on a dialog that was not shown; here it is repeated after
    // exposure, because showing a widget applies its final style and font.
    QCOMPARE(CaptionFit::overflowing(&d.form), QStringList());
}

void TestAboutDialog::controls_data()
{
    QTest::addColumn<QString>("name");
    // Empty for a picture, "*" for a label whose words are not compared here.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");
    // True where the label's text must be black; a false row leaves the colour unchecked.
    QTest::addColumn<bool>("black");
    QTest::newRow("bannerPicture") << "bannerPicture"
                                   << "" << Twips::rect(96, 144, 2340, 1596) << false;
    QTest::newRow("titleLabel") << "titleLabel"
                                << "Ardenta" << Twips::rect(2520, 120, 3135, 375) << true;
    QTest::newRow("versionLabel") << "versionLabel"
                                  << "Версия 1.0.0" << Twips::rect(2520, 480, 3135, 255) << false;
    QTest::newRow("arrowPicture") << "arrowPicture"
                                  << "" << Twips::rect(1200, 2016, 1200, 240) << false;
    QTest::newRow("disclaimerLabel") << "disclaimerLabel"
                                     << "*" << Twips::rect(90, 2640, 4350, 1050) << true;
    QTest::newRow("okButton") << "okButton"
                              << "OK" << Twips::rect(4440, 2760, 1260, 345) << false;
    QTest::newRow("systemInfoButton") << "systemInfoButton"
                                      << "О системе..." << Twips::rect(4440, 3240, 1245, 345) << false;
}

void TestAboutDialog::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    QFETCH(bool, black);
    TestEnvironment env;
    Dialog d;
    QWidget* widget = d.form.findChild<QWidget*>(name);
    QVERIFY(widget);
    // A widget's geometry is relative to its parent, so the rectangles of the table mean something
    // only for direct children of the form.
    QCOMPARE(widget->parentWidget(), &d.form);
    QCOMPARE(widget->geometry(), geometry);
    // The dialog's own font throughout.
    QCOMPARE(widget->font(), d.form.font());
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
        // The two rows with an empty text, the banner and the arrow, land here: labels that show a
        // scaled pixmap instead of words. The banner alone has a box around it.
        auto* picture = static_cast<QLabel*>(widget);
        QVERIFY(!picture->pixmap().isNull());
        QVERIFY(picture->hasScaledContents());
        QCOMPARE(picture->frameShape(),
                 name == QLatin1String("bannerPicture") ? QFrame::Box : QFrame::NoFrame);
    }
}

void TestAboutDialog::separator()
{
    TestEnvironment env;
    Dialog d;
    // Both lines bear the same object name, and the property "index" tells them apart: 0 is the
    // white one, 1 the grey one. If the search returns the grey line first, lines.at(1) is taken
    // as the white one.
    const QList<QFrame*> lines = d.form.findChildren<QFrame*>(QStringLiteral("separatorLine"));
    QCOMPARE(lines.size(), 2);
    QFrame* white = lines.at(0)->property("index").toInt() == 0 ? lines.at(0) : lines.at(1);
    QFrame* grey = white == lines.at(0) ? lines.at(1) : lines.at(0);
    QCOMPARE(grey->property("index").toInt(), 1);
    QCOMPARE(white->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(grey->palette().color(QPalette::Window), QColor(128, 128, 128));
    // The + 1 counts both end columns: a line from 10 to 20 is 11 pixels wide. White and grey
    // share their left and top edges, but the white one is two pixels high and the grey one a
    // single pixel, and their right ends are given separately.
    QCOMPARE(white->geometry(),
             QRect(Twips::px(120), Twips::px(2522), Twips::px(5675) - Twips::px(120) + 1, 2));
    QCOMPARE(grey->geometry(),
             QRect(Twips::px(120), Twips::px(2522), Twips::px(5690) - Twips::px(120) + 1, 1));
    // The grey line lies over the white one, which shows below it.
    const QObjectList order = d.form.children();
    // Qt paints sibling widgets in the order of the parent's child list, so the later one comes
    // out on top.
    QVERIFY(order.indexOf(grey) > order.indexOf(white));
}

void TestAboutDialog::keysClose_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TestAboutDialog::keysClose()
{
    QFETCH(int, key);
    TestEnvironment env;
    Dialog d;
    d.showActive();
    // The key below goes to whatever has the focus, so this first makes sure that it is the Ok
    // button that a user's Enter would reach.
    QCOMPARE(QApplication::focusWidget(), d.child<QWidget>("okButton"));
    // Qt marks keys of the number pad with KeypadModifier, so the keypad row sends it as a real
    // keyboard would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QVERIFY(!d.form.isVisible());
    QVERIFY(env.launcher.started.isEmpty());
    QVERIFY(env.messages.messages.isEmpty());
}

void TestAboutDialog::okCloses()
{
    TestEnvironment env;
    Dialog d;
    d.showActive();
    QTest::mouseClick(d.child<QPushButton>("okButton"), Qt::LeftButton);
    QVERIFY(!d.form.isVisible());
}

// The search walks the table in order and stops at the first program found. With
// gnome-control-center and cpu-x present, the launcher is asked for hardinfo, then
// gnome-control-center, and cpu-x is not reached.
void TestAboutDialog::systemInformation_data()
{
    QTest::addColumn<QStringList>("onPath"); // programs findExecutable finds, as /usr/bin/<name>
    QTest::addColumn<bool>("startWorks");
    QTest::addColumn<QStringList>("lookedUp"); // names asked of the launcher; {"*"}: the whole table
    QTest::addColumn<QList<Start>>("started");
    QTest::addColumn<bool>("message");

    const QStringList table{QStringLiteral("*")};
    QTest::newRow("first of the table")
        << QStringList{"hardinfo", "kinfocenter"} << true << QStringList{"hardinfo"}
        << QList<Start>{{"/usr/bin/hardinfo", {}}} << false;
    // The row whose tool needs an argument to open the right page; the other tools are started
    // with an empty list.
    QTest::newRow("GNOME's panel") << QStringList{"gnome-control-center", "cpu-x"} << true
                                   << QStringList{"hardinfo", "gnome-control-center"}
                                   << QList<Start>{{"/usr/bin/gnome-control-center", {"info-overview"}}}
                                   << false;
    QTest::newRow("KDE's") << QStringList{"kinfocenter"} << true
                           << QStringList{"hardinfo", "gnome-control-center", "kinfocenter"}
                           << QList<Start>{{"/usr/bin/kinfocenter", {}}} << false;
    QTest::newRow("last of the table")
        << QStringList{"cpu-x"} << true << table << QList<Start>{{"/usr/bin/cpu-x", {}}} << false;
    QTest::newRow("nothing found") << QStringList{} << true << table << QList<Start>{} << true;
    // lshw-gtk is found but does not start. The search does not go on to cpu-x, although it is
    // there too: one failed start leads straight to the message.
    QTest::newRow("the tool does not start")
        << QStringList{"lshw-gtk", "cpu-x"} << false
        << QStringList{"hardinfo", "gnome-control-center", "kinfocenter", "lshw-gtk"}
        << QList<Start>{{"/usr/bin/lshw-gtk", {}}} << true;
}

void TestAboutDialog::systemInformation()
{
    QFETCH(QStringList, onPath);
    QFETCH(bool, startWorks);
    QFETCH(QStringList, lookedUp);
    QFETCH(QList<Start>, started);
    QFETCH(bool, message);
    TestEnvironment env;
    // Names that are not added here stay unfound, which is what makes the dialog ask for the next
    // one in the table.
    for (const QString& name : onPath) {
        env.launcher.addProgram(name, QStringLiteral("/usr/bin/") + name);
    }
    env.launcher.startResult = startWorks;
    Dialog d;
    d.showActive();
    QTest::mouseClick(d.child<QPushButton>("systemInfoButton"), Qt::LeftButton);

    QCOMPARE(env.launcher.lookedUp, lookedUp == QStringList{QStringLiteral("*")} ? tableNames() : lookedUp);
    QCOMPARE(env.launcher.started, started);
    QCOMPARE(env.messages.messages, message ? QStringList{Unavailable} : QStringList{});
    if (message) {
        QCOMPARE(env.messages.captions, QStringList{QStringLiteral("Ardenta")});
    }
    // The dialog stays open either way.
    QVERIFY(d.form.isVisible());
}

// The cast is done on the address because a pointer cast gives null for another class, which
// QVERIFY reports, while a cast of the reference would throw.
void TestAboutDialog::realBackendInPlace()
{
    // Without a test double the desktop's own programs are looked for.
    QVERIFY(dynamic_cast<DesktopSystemInformation*>(&Platform::systemInformation()));
}

QTEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
