/*
 * Builds each window under a light and a dark palette and measures the contrast between a listed
 * control's text colour and the colour beneath it. A data row names theme, window and control; the
 * test sets the application palette, has makeWindow build the window, reads both colours back
 * through the control's palette roles and fails below 4.5:1. No rendered pixel is sampled, so a
 * picture's letter colour comes with its row. The palette is shared by the whole application, so
 * cleanup puts it back. A second test saves the same windows as images.
 */
#include "ProgramWindows.h"
#include "SplashWindow.h"
#include "TestEnvironment.h"
#include <core/CurrentProject.h>
#include <core/ProjectRecord.h>
#include <dialogs/AboutDialog.h>
#include <dialogs/CreateProjectDialog.h>
#include <dialogs/EditProjectDialog.h>
#include <dialogs/SourceProjectDialog.h>
#include <mainwindow/MainWindow.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QTest>

#include <cmath>
#include <memory>

// Every control whose design fixes a colour, in every window, under a light
// and a dark desktop theme: its text against the background it paints on,
// by the relative-luminance contrast of the accessibility guidelines.
class TestLegibility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void fixedColoursReadUnderEveryTheme_data();
    void fixedColoursReadUnderEveryTheme();
    void screenshots();
};

namespace {

// Turns one 0 to 255 sRGB channel into linear light from 0 to 1. The darkest values lie on a
// straight segment: 10 / 255 = 0.0392 is still under the limit and gives 0.0030, while 53 / 255 =
// 0.208 goes through the power and gives about 0.036.
double channel(double value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    // The weights add up to 1, so black gives 0 and white 1.
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
           0.0722 * channel(colour.blue());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The larger luminance goes on top, so the order of the arguments does not matter. The 0.05
    // keeps black from dividing by zero and bounds the ratio to 1 to 21; white on the dark theme's
    // window grey of 53 gives about 1.05 / 0.086, or 12:1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark desktop theme, as a user's settings hand it to the program.
QPalette darkPalette()
{
    QPalette dark;
    const QColor window(53, 53, 53);
    const QColor base(42, 42, 42);
    const QColor disabledText(127, 127, 127);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::ToolTipBase, base);
    dark.setColor(QPalette::ToolTipText, Qt::white);
    dark.setColor(QPalette::Light, QColor(80, 80, 80));
    dark.setColor(QPalette::Midlight, QColor(66, 66, 66));
    dark.setColor(QPalette::Mid, QColor(40, 40, 40));
    dark.setColor(QPalette::Dark, QColor(35, 35, 35));
    dark.setColor(QPalette::Shadow, QColor(20, 20, 20));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    // The calls above name no colour group and so set all of them, disabled included. These three
    // have to come after them, or white would overwrite the grey.
    dark.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    dark.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    return dark;
}

QPalette themePalette(const QString& theme)
{
    // Asks the style, not the application, since the application's palette may be the dark one at
    // this point.
    return theme == QLatin1String("dark") ? darkPalette() : QApplication::style()->standardPalette();
}

QPalette::ColorGroup groupOf(const QWidget* widget)
{
    // Inactive is never used, so the result does not depend on whether the window manager gave the
    // window the focus.
    return widget->isEnabled() ? QPalette::Active : QPalette::Disabled;
}

// The widget a control paints its text on: a text box its viewport.
const QWidget* surfaceOf(const QWidget* control)
{
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(control)) {
        return area->viewport();
    }
    return control;
}

// What is under the control's text on the screen: its own fill, or else
// that of the nearest container that fills its background, or the window's.
QColor paintedBackground(const QWidget* control)
{
    // The viewport is a child widget with its own roles and palette, so asking the text box itself
    // could give the colours of its frame.
    const QWidget* surface = surfaceOf(control);
    // A role other than Window is taken as the control's own fill. A widget that sets no role gets
    // its parent's from backgroundRole, but the colour still comes from this widget's palette.
    if (surface->backgroundRole() != QPalette::Window) {
        return surface->palette().color(groupOf(surface), surface->backgroundRole());
    }
    // A child with the Window role is see-through unless it fills its background. The search
    // starts at the surface itself and ends at the top-level window, which fills without the flag.
    for (const QWidget* w = surface; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow()) {
            return w->palette().color(groupOf(w), w->backgroundRole());
        }
    }
    return {};
}

QColor paintedText(const QWidget* control)
{
    // Same surface and colour group as paintedBackground uses, so the two colours belong together.
    const QWidget* surface = surfaceOf(control);
    return surface->palette().color(groupOf(surface), surface->foregroundRole());
}

} // namespace

void TestLegibility::cleanup()
{
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void TestLegibility::fixedColoursReadUnderEveryTheme_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    // The colour of a picture's letters, drawn into it; none for a text.
    QTest::addColumn<QColor>("lettering");
    // A default QColor is invalid, and that is how the test tells a text row from a picture row.
    const QColor text;
    const QColor logoRed(170, 20, 20);
    const QColor copyrightInk(48, 48, 48);
    const struct
    {
        const char* window;
        const char* control;
        QColor lettering;
    } controls[] = {
        {"MainWindow", "projectFrame", text},
        {"MainWindow", "creatorBox", text},
        {"MainWindow", "initiatorBox", text},
        {"MainWindow", "creatorLabel", text},
        {"MainWindow", "initiatorLabel", text},
        {"MainWindow", "descriptionFrame", text},
        {"MainWindow", "descriptionBox", text},
        {"MainWindow", "logoPicture", logoRed},
        {"MainWindow", "copyrightPicture", copyrightInk},
        {"CreateProjectDialog", "descriptionFrame", text},
        {"EditProjectDialog", "descriptionFrame", text},
        {"EditProjectDialog", "nameBox", text},
        {"SourceProjectDialog", "promptLabel", text},
        {"AboutDialog", "titleLabel", text},
        {"AboutDialog", "versionLabel", text},
        {"AboutDialog", "disclaimerLabel", text},
        {"SplashWindow", "productNameLabel", text},
        {"SplashWindow", "platformLabel", text},
        {"SplashWindow", "versionLabel", text},
        {"SplashWindow", "copyrightLabel", text},
        {"SplashWindow", "companyLabel", text},
        {"SplashWindow", "warningLabel", text},
        {"SplashWindow", "logoPicture", logoRed},
    };
    // Each control gets a row per theme, 2 x 23 = 46 in all, with names such as "dark: AboutDialog
    // titleLabel".
    for (const char* theme : {"light", "dark"}) {
        for (const auto& c : controls) {
            QTest::addRow("%s: %s %s", theme, c.window, c.control)
                << QString::fromLatin1(theme) << QString::fromLatin1(c.window)
                << QString::fromLatin1(c.control) << c.lettering;
        }
    }
}

void TestLegibility::fixedColoursReadUnderEveryTheme()
{
    QFETCH(QString, theme);
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QColor, lettering);
    TestEnvironment env;
    // Set before the window exists, so that colours it works out while being built come from this
    // theme.
    QApplication::setPalette(themePalette(theme));
    const std::unique_ptr<QWidget> shown = makeWindow(window, env);
    QVERIFY(shown);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    // Searches all levels below the window by object name. A control that was renamed fails the
    // next check with its name instead of dropping out of the test.
    const auto* widget = shown->findChild<QWidget*>(control);
    QVERIFY2(widget, qPrintable(control));

    const QColor foreground = lettering.isValid() ? lettering : paintedText(widget);
    const QColor background = paintedBackground(widget);
    const double ratio = contrast(foreground, background);
    // 4.5:1 is the guidelines' minimum for ordinary text, applied here to large text and pictures
    // as well. The logo's red reaches about 7.4:1 on white but only 1.6:1 on the dark window grey,
    // so it passes only on a light ground.
    QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                          .arg(foreground.name(), background.name())
                                          .arg(ratio, 0, 'f', 2)));
}

void TestLegibility::screenshots()
{
    // For looking at, beside the test: every window under both themes.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // mkpath also succeeds when the folder is already there, so the test can be run again.
    QVERIFY(QDir().mkpath(folder));
    for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
        TestEnvironment env;
        QApplication::setPalette(themePalette(theme));
        for (const char* name : {"MainWindow", "CreateProjectDialog", "EditProjectDialog",
                                 "SourceProjectDialog", "AboutDialog", "SplashWindow"}) {
            // Destroyed at the end of each pass, so only one of these windows is open at a time.
            const std::unique_ptr<QWidget> window = makeWindow(QString::fromLatin1(name), env);
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            // The suffix selects the format, and a file such as AboutDialog-dark.png from an
            // earlier run is overwritten.
            QVERIFY(window->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('-') +
                                        theme + QStringLiteral(".png")));
        }
    }
}

QTEST_MAIN(TestLegibility)
#include "tst_legibility.moc"
