/*
 * Puts the focus on a chosen widget in each of five windows, sends it Enter, keypad Enter or
 * Escape, and compares the buttons that were clicked with the one expected. The cases are rows of
 * a data table; for each, makeWindow() builds the window over a project folder in the test's
 * TestEnvironment, shows it active and, for the main window, waits for its data. The environment
 * therefore has to exist before the window. A separate test sends hand-made auto-repeat events,
 * which a simulated key click does not give.
 */
#include "ActiveWindow.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "WidgetLookup.h"
#include <core/CurrentProject.h>
#include <core/ProjectRecord.h>
#include <dialogs/AboutDialog.h>
#include <dialogs/CreateProjectDialog.h>
#include <dialogs/EditProjectDialog.h>
#include <dialogs/SourceProjectDialog.h>
#include <mainwindow/MainWindow.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

// Enter on a focused button presses it in every window; Enter elsewhere and
// Escape keep what each window's design gives them.
class TestEnterPressesFocusedButton : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs the two by the _data suffix: keys() runs once for each row that keys_data()
    // adds.
    void keys_data();
    void keys();
    void heldEnterPressesOnce();
};

namespace {

// The window of that name over a small projects folder, shown and active.
std::unique_ptr<QWidget> makeWindow(const QString& name, TestEnvironment& env)
{
    // The main window needs an entry to select, as without one its Open and Delete buttons are off
    // and could not take the focus.
    env.dir.makeProject(QStringLiteral("program/Projects/A"), QStringLiteral("creator"));
    std::unique_ptr<QWidget> window;
    if (name == QLatin1String("MainWindow")) {
        window = std::make_unique<MainWindow>();
    } else if (name == QLatin1String("CreateProjectDialog")) {
        window = std::make_unique<CreateProjectDialog>();
    } else if (name == QLatin1String("SourceProjectDialog")) {
        window = std::make_unique<SourceProjectDialog>();
    } else if (name == QLatin1String("EditProjectDialog")) {
        auto edit = std::make_unique<EditProjectDialog>();
        // The dialog edits the shared current-project record, so the record is loaded from folder
        // A before it is handed over.
        const std::shared_ptr<ProjectRecord> record = CurrentProject::get();
        record->load(env.projectsFolder() + QStringLiteral("/A"));
        edit->setProject(record);
        window = std::move(edit);
    } else {
        // Any other name ends here, so a misspelt window name in a row would be tested as the
        // About dialog.
        window = std::make_unique<AboutDialog>();
    }
    // Only a widget in the active window can be the focus widget, which keys() checks before it
    // sends the key.
    showActive(window.get());
    if (auto* main = qobject_cast<MainWindow*>(window.get())) {
        // Edit is on once the selection's data are shown.
        settle(main);
    }
    return window;
}

} // namespace

void TestEnterPressesFocusedButton::keys_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pressed"); // the button whose click ran; empty: none
    const int enter = Qt::Key_Return;
    const int keypad = Qt::Key_Enter;
    const int escape = Qt::Key_Escape;
    // Fills the label and the first two columns and returns the row, so the caller streams the key
    // code and the expected button after it. The key text here goes into the label alone:
    // "MainWindow", "newButton", "Enter" give "MainWindow: Enter on newButton".
    const auto row = [](const char* window, const char* focus, const char* key) -> QTestData& {
        return QTest::newRow(qPrintable(QStringLiteral("%1: %2 on %3").arg(window, key, focus)))
               << QString::fromLatin1(window) << QString::fromLatin1(focus);
    };

    for (const char* button : {"newButton", "openButton", "deleteButton", "editButton", "browseButton",
                               "aboutButton", "helpButton", "exitButton"}) {
        row("MainWindow", button, "Enter") << enter << button;
    }
    row("MainWindow", "openButton", "keypad Enter") << keypad << "openButton";
    row("MainWindow", "editButton", "keypad Enter") << keypad << "editButton";
    // An empty name means that no button may be clicked and also that the window must still be
    // visible afterwards.
    row("MainWindow", "openButton", "Escape") << escape << "";
    row("MainWindow", "exitButton", "Escape") << escape << "";
    row("MainWindow", "projectList", "Enter") << enter << "";
    row("MainWindow", "descriptionBox", "Enter") << enter << "";

    for (const char* button : {"okButton", "copyButton", "cancelButton", "helpButton"}) {
        row("CreateProjectDialog", button, "Enter") << enter << button;
    }
    row("CreateProjectDialog", "cancelButton", "keypad Enter") << keypad << "cancelButton";
    // Escape must neither click Cancel nor close this dialog, even with the focus on Cancel
    // itself.
    row("CreateProjectDialog", "cancelButton", "Escape") << escape << "";
    row("CreateProjectDialog", "nameBox", "Enter") << enter << "";
    row("CreateProjectDialog", "descriptionBox", "Enter") << enter << "";

    row("SourceProjectDialog", "copyButton", "Enter") << enter << "copyButton";
    row("SourceProjectDialog", "cancelButton", "Enter") << enter << "cancelButton";
    row("SourceProjectDialog", "cancelButton", "keypad Enter") << keypad << "cancelButton";
    row("SourceProjectDialog", "cancelButton", "Escape") << escape << "";
    // "Копировать" is the default button.
    row("SourceProjectDialog", "projectList", "Enter") << enter << "copyButton";

    for (const char* button : {"saveButton", "cancelButton", "helpButton"}) {
        row("EditProjectDialog", button, "Enter") << enter << button;
    }
    row("EditProjectDialog", "helpButton", "keypad Enter") << keypad << "helpButton";
    row("EditProjectDialog", "cancelButton", "Escape") << escape << "";
    row("EditProjectDialog", "creatorBox", "Enter") << enter << "";
    row("EditProjectDialog", "descriptionBox", "Enter") << enter << "";

    row("AboutDialog", "okButton", "Enter") << enter << "okButton";
    row("AboutDialog", "systemInfoButton", "Enter") << enter << "systemInfoButton";
    row("AboutDialog", "systemInfoButton", "keypad Enter") << keypad << "systemInfoButton";
    // OK is the About dialog's cancel button.
    row("AboutDialog", "systemInfoButton", "Escape") << escape << "okButton";
}

void TestEnterPressesFocusedButton::keys()
{
    QFETCH(QString, window);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, pressed);
    TestEnvironment env;
    // Whatever a press asks is answered No.
    env.messages.setNextAnswer(false);
    // Declared after env, the window is destroyed before the environment it works on.
    std::unique_ptr<QWidget> shown = makeWindow(window, env);
    QWidget* target = shown->findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    // A disabled button refuses the focus, so a button that is not yet on fails here and not as a
    // missing click later.
    QCOMPARE(QApplication::focusWidget(), target);

    // Every button is watched, not just the focused one, so a default button that takes the key
    // shows up too. Spy i belongs to button i; the spies sit behind pointers because a QObject can
    // be neither copied nor moved.
    const QList<QAbstractButton*> buttons = shown->findChildren<QAbstractButton*>();
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QAbstractButton* button : buttons) {
        spies.push_back(std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked));
    }
    // A dialog a press opens is closed again.
    ModalDriver driver;
    // Set up before the key is sent: a dialog run modally would hold up the key click until
    // something closed it.
    driver.schedule<QDialog>(shown.get(), [](QDialog* dialog) { dialog->done(QDialog::Rejected); });
    // Qt reports the keypad's Enter as Key_Enter with the keypad modifier, so both are sent
    // together.
    QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCoreApplication::processEvents();

    // A name is added for each click, so a button pressed twice gives two entries and fails
    // against the single one expected.
    QStringList clicked;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        for (qsizetype n = 0; n < spies[i]->count(); ++n) {
            clicked.append(buttons[i]->objectName());
        }
    }
    QCOMPARE(clicked, pressed.isEmpty() ? QStringList() : QStringList{pressed});
    // For the main window's description box the row asks no more than that nothing is clicked and
    // the window stays.
    if (focus == QLatin1String("descriptionBox") && window != QLatin1String("MainWindow")) {
        // Enter in the description box starts a new line.
        QVERIFY(static_cast<QPlainTextEdit*>(target)->toPlainText().contains(QLatin1Char('\n')));
    }
    // Not checked after a press, since a button such as exitButton closes its window.
    if (pressed.isEmpty()) {
        QVERIFY(shown->isVisible());
    }
}

// Auto-repeat of a held Enter would press the button again and again.
void TestEnterPressesFocusedButton::heldEnterPressesOnce()
{
    TestEnvironment env;
    std::unique_ptr<QWidget> shown = makeWindow(QStringLiteral("MainWindow"), env);
    auto* help = child<QAbstractButton>(shown.get(), "helpButton");
    help->setFocus(Qt::TabFocusReason);
    QSignalSpy spy(help, &QAbstractButton::clicked);
    // No key release is sent, so the click has to come from the press itself. The last argument of
    // the second event marks it as auto-repeat; sendEvent() leaves the event with the caller, so
    // the same one can be sent twice.
    QKeyEvent first(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(help, &first);
    QApplication::sendEvent(help, &repeated);
    QApplication::sendEvent(help, &repeated);
    QCOMPARE(spy.count(), 1);
    // The button's action is counted as well as its signal: one press, one help request.
    QCOMPARE(env.help.requests.size(), 1);
}

QTEST_MAIN(TestEnterPressesFocusedButton)
#include "tst_enterpressesfocusedbutton.moc"
