#include "ProgramWindows.h"
#include "TestEnvironment.h"
#include <platformgui/WaitWindow.h>

#include <QTest>

#include <memory>

// The buttons each window asks of the window manager. Qt hands the window
// manager only the functions a window's flags name, and every function when
// the flags name none: a dialog without its close box would get minimise and
// maximise from openbox or Qt's own Wayland decorations, though it cannot
// change its size.
class TestWindowFrames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void titleBarButtons_data();
    void titleBarButtons();
};

namespace {

QStringList buttonsOf(Qt::WindowFlags flags)
{
    QStringList buttons;
    const QList<QPair<Qt::WindowType, const char*>> known{
        {Qt::WindowSystemMenuHint, "system menu"},  {Qt::WindowMinimizeButtonHint, "minimise"},
        {Qt::WindowMaximizeButtonHint, "maximise"}, {Qt::WindowCloseButtonHint, "close"},
        {Qt::WindowContextHelpButtonHint, "help"},
    };
    for (const auto& [flag, name] : known) {
        if (flags.testFlag(flag)) {
            buttons.append(QLatin1String(name));
        }
    }
    return buttons;
}

} // namespace

void TestWindowFrames::titleBarButtons_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("buttons");
    // The main window of the design: its menu, minimise and close.
    QTest::newRow("main window") << "MainWindow" << QStringList{"system menu", "minimise", "close"};
    for (const char* dialog :
         {"CreateProjectDialog", "SourceProjectDialog", "EditProjectDialog", "AboutDialog", "WaitWindow"}) {
        // Qt adds the system menu to any button of the title bar.
        QTest::newRow(dialog) << QString::fromLatin1(dialog) << QStringList{"system menu", "close"};
    }
}

void TestWindowFrames::titleBarButtons()
{
    QFETCH(QString, window);
    QFETCH(QStringList, buttons);
    TestEnvironment env;
    const std::unique_ptr<QWidget> shown =
        window == QLatin1String("WaitWindow")
            ? std::make_unique<WaitWindow>(nullptr, QStringLiteral("Чтение списка проектов…"), nullptr)
            : makeWindow(window, env);
    QVERIFY(shown);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    const Qt::WindowFlags flags = shown->windowHandle()->flags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QCOMPARE(buttonsOf(flags), buttons);
}

QTEST_MAIN(TestWindowFrames)
#include "tst_windowframes.moc"
