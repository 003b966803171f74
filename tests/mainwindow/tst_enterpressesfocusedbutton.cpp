#include "ActiveWindow.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "WidgetLookup.h"
#include <core/CurrentProject.h>
#include <core/PlanProject.h>
#include <dialogs/CopyProjectForm.h>
#include <dialogs/CreateProjectForm.h>
#include <dialogs/EditProjectDescription.h>
#include <dialogs/frmAbout.h>
#include <mainwindow/ListForm.h>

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
    void keys_data();
    void keys();
    void heldEnterPressesOnce();
};

namespace {

// The window of that name over a small projects folder, shown and active.
std::unique_ptr<QWidget> makeWindow(const QString& name, TestEnvironment& env)
{
    env.dir.makeProject(QStringLiteral("program/Projects/A"), QStringLiteral("creator"));
    std::unique_ptr<QWidget> window;
    if (name == QLatin1String("ListForm")) {
        window = std::make_unique<ListForm>();
    } else if (name == QLatin1String("CreateProjectForm")) {
        window = std::make_unique<CreateProjectForm>();
    } else if (name == QLatin1String("CopyProjectForm")) {
        window = std::make_unique<CopyProjectForm>();
    } else if (name == QLatin1String("EditProjectDescription")) {
        auto edit = std::make_unique<EditProjectDescription>();
        const std::shared_ptr<PlanProject> record = CurrentProject::get();
        record->LoadProject(env.projectsFolder() + QStringLiteral("/A"), false);
        edit->SetCurrentproject(record);
        window = std::move(edit);
    } else {
        window = std::make_unique<frmAbout>();
    }
    showActive(window.get());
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
    const auto row = [](const char* window, const char* focus, const char* key) -> QTestData& {
        return QTest::newRow(qPrintable(QStringLiteral("%1: %2 on %3").arg(window, key, focus)))
               << QString::fromLatin1(window) << QString::fromLatin1(focus);
    };

    for (const char* button : {"NewCommand", "OpenCommand", "DelCommand", "EditDescription", "ChangeFolder",
                               "About", "HelpCommand", "ExitCommand"}) {
        row("ListForm", button, "Enter") << enter << button;
    }
    row("ListForm", "OpenCommand", "keypad Enter") << keypad << "OpenCommand";
    row("ListForm", "EditDescription", "keypad Enter") << keypad << "EditDescription";
    row("ListForm", "OpenCommand", "Escape") << escape << "";
    row("ListForm", "ExitCommand", "Escape") << escape << "";
    row("ListForm", "ProjectList", "Enter") << enter << "";
    row("ListForm", "Description", "Enter") << enter << "";

    for (const char* button : {"CreateCommand", "CopyCommand", "CancCommand", "Help"}) {
        row("CreateProjectForm", button, "Enter") << enter << button;
    }
    row("CreateProjectForm", "CancCommand", "keypad Enter") << keypad << "CancCommand";
    row("CreateProjectForm", "CancCommand", "Escape") << escape << "";
    row("CreateProjectForm", "ProjectName", "Enter") << enter << "";
    row("CreateProjectForm", "Description", "Enter") << enter << "";

    row("CopyProjectForm", "Copy", "Enter") << enter << "Copy";
    row("CopyProjectForm", "Cancel", "Enter") << enter << "Cancel";
    row("CopyProjectForm", "Cancel", "keypad Enter") << keypad << "Cancel";
    row("CopyProjectForm", "Cancel", "Escape") << escape << "";
    // "Копировать" is the default button.
    row("CopyProjectForm", "ProjectList", "Enter") << enter << "Copy";

    for (const char* button : {"CreateCommand", "CancCommand", "Help"}) {
        row("EditProjectDescription", button, "Enter") << enter << button;
    }
    row("EditProjectDescription", "Help", "keypad Enter") << keypad << "Help";
    row("EditProjectDescription", "CancCommand", "Escape") << escape << "";
    row("EditProjectDescription", "Creator", "Enter") << enter << "";
    row("EditProjectDescription", "Description", "Enter") << enter << "";

    row("frmAbout", "cmdOK", "Enter") << enter << "cmdOK";
    row("frmAbout", "cmdSysInfo", "Enter") << enter << "cmdSysInfo";
    row("frmAbout", "cmdSysInfo", "keypad Enter") << keypad << "cmdSysInfo";
    // OK is the About dialog's cancel button.
    row("frmAbout", "cmdSysInfo", "Escape") << escape << "cmdOK";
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
    std::unique_ptr<QWidget> shown = makeWindow(window, env);
    QWidget* target = shown->findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);

    const QList<QAbstractButton*> buttons = shown->findChildren<QAbstractButton*>();
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QAbstractButton* button : buttons) {
        spies.push_back(std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked));
    }
    // A dialog a press opens is closed again.
    ModalDriver driver;
    driver.schedule<QDialog>(shown.get(), [](QDialog* dialog) { dialog->done(QDialog::Rejected); });
    QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCoreApplication::processEvents();

    QStringList clicked;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        for (qsizetype n = 0; n < spies[i]->count(); ++n) {
            clicked.append(buttons[i]->objectName());
        }
    }
    QCOMPARE(clicked, pressed.isEmpty() ? QStringList() : QStringList{pressed});
    if (focus == QLatin1String("Description") && window != QLatin1String("ListForm")) {
        // Enter in the description box starts a new line.
        QVERIFY(static_cast<QPlainTextEdit*>(target)->toPlainText().contains(QLatin1Char('\n')));
    }
    if (pressed.isEmpty()) {
        QVERIFY(shown->isVisible());
    }
}

// Auto-repeat of a held Enter would press the button again and again.
void TestEnterPressesFocusedButton::heldEnterPressesOnce()
{
    TestEnvironment env;
    std::unique_ptr<QWidget> shown = makeWindow(QStringLiteral("ListForm"), env);
    auto* help = child<QAbstractButton>(shown.get(), "HelpCommand");
    help->setFocus(Qt::TabFocusReason);
    QSignalSpy spy(help, &QAbstractButton::clicked);
    QKeyEvent first(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(help, &first);
    QApplication::sendEvent(help, &repeated);
    QApplication::sendEvent(help, &repeated);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(env.help.requests.size(), 1);
}

QTEST_MAIN(TestEnterPressesFocusedButton)
#include "tst_enterpressesfocusedbutton.moc"
