/*
 * Checks that the program's windows stay legible under one light and three dark palettes and that
 * the light one gives the exact colours of the design. A test sets an application-wide palette,
 * builds a window by name through makeWindow and reads the colours its widgets resolve to, or
 * grabs pixels where a picture carries lettering. Tables of themes, windows and controls produce
 * the data rows, and colourFault turns a widget and a theme into a message that is empty when
 * nothing is wrong. The palette outlives a single test, so it is set before a window is built and
 * put back in cleanup.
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

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QTextEdit>

#include <cmath>
#include <memory>

// Every control whose design fixes a colour, in every window, under a light
// and a dark desktop theme: its text against the background it paints on,
// by the relative-luminance contrast of the accessibility guidelines, on a
// background that follows the theme's lightness.
class TestLegibility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void fixedColoursReadUnderEveryTheme_data();
    void fixedColoursReadUnderEveryTheme();
    void everyTextReadsUnderEveryTheme_data();
    void everyTextReadsUnderEveryTheme();
    void lightThemeKeepsTheDesignColours_data();
    void lightThemeKeepsTheDesignColours();
    void coloursFollowAThemeChange_data();
    void coloursFollowAThemeChange();
    void screenshots();
};

namespace {

// Turns one 0 to 255 sRGB component into linear light. Dark values take the straight segment: 10
// gives 0.0392 and is divided by 12.92, while 11 gives 0.0431 and goes through the power curve.
double channel(double value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1; green counts for the most.
double luminance(const QColor& colour)
{
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
           0.0722 * channel(colour.blue());
}

// Symmetric in its arguments, since the lighter of the two goes on top. The result runs from 1 for
// equal luminances to 21 for black and white; white on the dark theme's (53, 53, 53) gives about
// 12.3.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark desktop theme, as a user's settings hand it to the program.
QPalette darkPalette()
{
    // Roles not set below are left to Qt's defaults.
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
    // setColor without a group writes the role for the active, inactive and disabled groups alike,
    // so the disabled greys must come after the plain calls for the same roles or they would be
    // overwritten with white.
    dark.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    dark.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    return dark;
}

// qt6ct's "darker" scheme: a near-black window under lighter boxes and buttons.
QPalette darkerPalette()
{
    QPalette darker;
    const QColor disabledText(128, 128, 128);
    darker.setColor(QPalette::WindowText, Qt::white);
    darker.setColor(QPalette::Button, QColor(0x42, 0x42, 0x45));
    darker.setColor(QPalette::Light, QColor(0x97, 0x97, 0x97));
    darker.setColor(QPalette::Midlight, QColor(0x5e, 0x5c, 0x5b));
    darker.setColor(QPalette::Dark, QColor(0x30, 0x2f, 0x2e));
    darker.setColor(QPalette::Mid, QColor(0x4a, 0x49, 0x47));
    darker.setColor(QPalette::Text, Qt::white);
    darker.setColor(QPalette::BrightText, Qt::white);
    darker.setColor(QPalette::ButtonText, Qt::white);
    // Base at 61 is lighter than the window at 34 here, the reverse of darkPalette, where a base
    // of 42 lies in a window of 53. A design colour that suits one of the two need not suit the
    // other.
    darker.setColor(QPalette::Base, QColor(0x3d, 0x3d, 0x3d));
    darker.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
    darker.setColor(QPalette::Shadow, QColor(0xe7, 0xe4, 0xe0));
    darker.setColor(QPalette::Highlight, QColor(0x12, 0x60, 0x8a));
    darker.setColor(QPalette::HighlightedText, QColor(0xf9, 0xf9, 0xf9));
    darker.setColor(QPalette::AlternateBase, QColor(0x5c, 0x5b, 0x5a));
    darker.setColor(QPalette::ToolTipBase, QColor(0x3f, 0x3f, 0x36));
    darker.setColor(QPalette::ToolTipText, Qt::white);
    // Last for the same reason as in darkPalette: the calls without a group above also write the
    // disabled group.
    darker.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    darker.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    darker.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    return darker;
}

// A dark theme of a lighter grey, lighter than the design's dark colours
// were chosen against: the design's panels keep to their own darker grey.
QPalette dimPalette()
{
    // Text, disabled text and highlight stay those of darkPalette. White on the 96 grey still
    // reads at about 6.3:1, against about 12.3:1 on the window of the dark theme, so there is less
    // room for a badly chosen colour.
    QPalette dim = darkPalette();
    const QColor window(96, 96, 96);
    dim.setColor(QPalette::Window, window);
    dim.setColor(QPalette::Button, window);
    dim.setColor(QPalette::Base, QColor(80, 80, 80));
    return dim;
}

// The one place where a theme's name becomes a palette. A new dark theme needs a branch here as
// well as an entry in themes, because a name that matches nothing gets the style's standard
// palette.
QPalette themePalette(const QString& theme)
{
    if (theme == QLatin1String("dark")) {
        return darkPalette();
    }
    if (theme == QLatin1String("dim")) {
        return dimPalette();
    }
    if (theme == QLatin1String("darker")) {
        return darkerPalette();
    }
    return QApplication::style()->standardPalette();
}

// Any name other than "light" counts as dark, so a second light theme would have to be named here
// too. The answer picks the picture's ink and the lightness expected of backgrounds.
bool isDarkTheme(const QString& theme)
{
    return theme != QLatin1String("light");
}

// Crossed with the control and window tables to make the data rows, and walked by screenshots. The
// pairs in coloursFollowAThemeChange_data are listed separately, so a theme added here is not
// switched to until it is added there.
const char* const themes[] = {"light", "dark", "darker", "dim"};

// An enabled widget is read in the active group even when its window lacks the focus, so the
// result does not depend on which window the desktop has activated.
QPalette::ColorGroup groupOf(const QWidget* widget)
{
    return widget->isEnabled() ? QPalette::Active : QPalette::Disabled;
}

// The widget a control paints its text on: a text box its viewport.
const QWidget* surfaceOf(const QWidget* control)
{
    // The viewport is a widget of its own with its own roles; reading the scroll area instead
    // would give the colours of the frame around the text.
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(control)) {
        return area->viewport();
    }
    return control;
}

// What is under the control's text on the screen: its own fill, or else
// that of the nearest container that fills its background, or the window's.
QColor paintedBackground(const QWidget* control)
{
    const QWidget* surface = surfaceOf(control);
    // A role other than Window, set on the widget or inherited from a parent, is taken as the
    // widget's own fill, and the search upwards is skipped.
    if (surface->backgroundRole() != QPalette::Window) {
        return surface->palette().color(groupOf(surface), surface->backgroundRole());
    }
    // Starts at the surface itself, so a label that fills its own background answers for itself.
    // The fill is read from the palette and enabled state of the widget that paints it, which may
    // differ from those of the control. A widget without a parent is a window, which ends the
    // climb.
    for (const QWidget* w = surface; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow()) {
            return w->palette().color(groupOf(w), w->backgroundRole());
        }
    }
    return {};
}

// Where no foreground role was set, Qt derives one from the background role, such as Text on Base
// or WindowText on Window, so a changed background role can change this result too.
QColor paintedText(const QWidget* control)
{
    const QWidget* surface = surfaceOf(control);
    return surface->palette().color(groupOf(surface), surface->foregroundRole());
}

// Lightness is the mean of the largest and smallest component: a grey of 127 is dark and one of
// 128 is not. The dim theme's window, at 96, comes to about 0.38 and still counts as dark.
bool isDark(const QColor& colour)
{
    return colour.lightnessF() < 0.5;
}

// Whether the picture as drawn on the screen has pixels of the ink, give or
// take what smoothing leaves of a thin letter's colour.
bool showsInk(QWidget* picture, const QColor& ink)
{
    // RGB32 gives four bytes a pixel, which the cast of each scan line to QRgb below relies on.
    const QImage image = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Applied to each component separately and inclusive: for the ink (170, 20, 20) a pixel of
    // (150, 40, 44) matches, and one of (145, 20, 20) does not, being 25 away in red.
    constexpr int tolerance = 24;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (std::abs(qRed(line[x]) - ink.red()) <= tolerance &&
                std::abs(qGreen(line[x]) - ink.green()) <= tolerance &&
                std::abs(qBlue(line[x]) - ink.blue()) <= tolerance) {
                // One matching pixel is enough; the whole picture is scanned only when the ink is
                // missing.
                return true;
            }
        }
    }
    return false;
}

// The pictures with lettering, and the colour of their letters as each
// theme's copy of the picture draws them.
struct Lettering
{
    // The object name of the picture's widget. It is matched without regard to the window, so
    // pictures of the same name in two windows share one entry.
    const char* control;
    QColor light;
    QColor dark;
};

const Lettering letterings[] = {
    {"logoPicture", QColor(170, 20, 20), QColor(255, 120, 110)},
    {"copyrightPicture", QColor(48, 48, 48), QColor(212, 212, 212)},
};

// Points into the static table, so the caller frees nothing. Null means that the control is no
// lettered picture and its text colour is to be read from the palette.
const Lettering* letteringOf(const QString& control)
{
    for (const Lettering& l : letterings) {
        if (control == QLatin1String(l.control)) {
            return &l;
        }
    }
    return nullptr;
}

// Every control whose design fixes a colour, by window.
const struct
{
    // Must be spelled as in windows and as makeWindow expects it; designColoursOf picks its
    // controls by this name.
    const char* window;
    // The object name looked up with findChild. Several windows have a descriptionFrame, so a
    // control is identified by both names together.
    const char* control;
} designColoured[] = {
    {"MainWindow", "projectFrame"},
    {"MainWindow", "creatorBox"},
    {"MainWindow", "initiatorBox"},
    {"MainWindow", "creatorLabel"},
    {"MainWindow", "initiatorLabel"},
    {"MainWindow", "descriptionFrame"},
    {"MainWindow", "descriptionBox"},
    {"MainWindow", "logoPicture"},
    {"MainWindow", "copyrightPicture"},
    {"CreateProjectDialog", "descriptionFrame"},
    {"EditProjectDialog", "descriptionFrame"},
    {"EditProjectDialog", "nameBox"},
    {"SourceProjectDialog", "promptLabel"},
    {"AboutDialog", "titleLabel"},
    {"AboutDialog", "versionLabel"},
    {"AboutDialog", "disclaimerLabel"},
    {"SplashWindow", "productNameLabel"},
    {"SplashWindow", "platformLabel"},
    {"SplashWindow", "versionLabel"},
    {"SplashWindow", "copyrightLabel"},
    {"SplashWindow", "companyLabel"},
    {"SplashWindow", "warningLabel"},
    {"SplashWindow", "logoPicture"},
};

// The names handed to makeWindow. A window added here gets rows in the text and theme change tests
// and a screenshot; its fixed colours are covered once its controls are in designColoured.
const char* const windows[] = {"MainWindow",          "CreateProjectDialog", "EditProjectDialog",
                               "SourceProjectDialog", "AboutDialog",         "SplashWindow"};

// What is wrong with the control's colours under the theme, or nothing:
// its text (or its picture's letters) must read on its background, which
// is as light or dark as the theme's window.
QString colourFault(QWidget* widget, const QString& theme)
{
    // The letters of a picture are pixels and not palette text, so their colour comes from the
    // table and is first looked for in the drawn picture. Without that search, a picture still
    // showing its light copy under a dark theme would be judged by an ink it does not contain.
    const Lettering* lettering = letteringOf(widget->objectName());
    const QColor background = paintedBackground(widget);
    QColor foreground = paintedText(widget);
    if (lettering) {
        foreground = isDarkTheme(theme) ? lettering->dark : lettering->light;
        if (!showsInk(widget, foreground)) {
            return QStringLiteral("no letters in %1").arg(foreground.name());
        }
    }
    const double ratio = contrast(foreground, background);
    // 4.5:1 is the guidelines' minimum for text of normal size, applied here whatever the size of
    // the font. The design's (80, 80, 80) on (212, 208, 200) reaches about 5.2:1 and passes.
    if (ratio < 4.5) {
        return QStringLiteral("%1 on %2: %3:1")
            .arg(foreground.name(), background.name())
            .arg(ratio, 0, 'f', 2);
    }
    // Contrast alone would accept a light panel with dark text left over in a dark window; this
    // catches a background that did not follow the theme.
    if (isDark(background) != isDarkTheme(theme)) {
        return QStringLiteral("background %1 under the %2 theme").arg(background.name(), theme);
    }
    return {};
}

} // namespace

// Qt Test calls this after each data row, also when a failed check returned early, so a dark
// palette does not reach the next row.
void TestLegibility::cleanup()
{
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void TestLegibility::fixedColoursReadUnderEveryTheme_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    // Four themes by 23 controls make 92 rows, each with a window of its own, so a failure names
    // the theme, window and control.
    for (const char* theme : themes) {
        for (const auto& c : designColoured) {
            QTest::addRow("%s: %s %s", theme, c.window, c.control)
                << QString::fromLatin1(theme) << QString::fromLatin1(c.window)
                << QString::fromLatin1(c.control);
        }
    }
}

void TestLegibility::fixedColoursReadUnderEveryTheme()
{
    QFETCH(QString, theme);
    QFETCH(QString, window);
    QFETCH(QString, control);
    // Declared before the window, so that the window is destroyed first, while the environment it
    // was made with still exists.
    TestEnvironment env;
    // Set before the window is built, so this covers colours chosen at construction; changing the
    // palette under an open window is the business of coloursFollowAThemeChange.
    QApplication::setPalette(themePalette(theme));
    const std::unique_ptr<QWidget> shown = makeWindow(window, env);
    QVERIFY(shown);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    // The search goes through nested children, so a control may move to another container as long
    // as it keeps its object name. A missing one fails the row with its name.
    auto* widget = shown->findChild<QWidget*>(control);
    QVERIFY2(widget, qPrintable(control));

    const QString fault = colourFault(widget, theme);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestLegibility::everyTextReadsUnderEveryTheme_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("window");
    for (const char* theme : themes) {
        for (const char* window : windows) {
            QTest::addRow("%s: %s", theme, window)
                << QString::fromLatin1(theme) << QString::fromLatin1(window);
        }
    }
}

void TestLegibility::everyTextReadsUnderEveryTheme()
{
    // Beyond the controls of the design's colours: whatever else shows a
    // text, on whatever surface a design colour gave it.
    QFETCH(QString, theme);
    QFETCH(QString, window);
    TestEnvironment env;
    QApplication::setPalette(themePalette(theme));
    const std::unique_ptr<QWidget> shown = makeWindow(window, env);
    QVERIFY(shown);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));

    QStringList faults;
    // Counts the widgets judged, so that a window in which nothing qualifies fails instead of
    // passing with an empty list of faults.
    int texts = 0;
    for (QWidget* widget : shown->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(widget);
        const auto* frame = qobject_cast<QGroupBox*>(widget);
        // Labels and group boxes count only with a text, which leaves out labels that hold just a
        // picture. Buttons, line edits and text edits count even when empty, since their text may
        // come later.
        const bool text = (label && !label->text().isEmpty()) || (frame && !frame->title().isEmpty()) ||
                          qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                          qobject_cast<QTextEdit*>(widget);
        // The theme's own disabled text is the theme's to make legible.
        if (!text || !widget->isVisibleTo(shown.get()) || !widget->isEnabled()) {
            continue;
        }
        ++texts;
        // A button paints its text on its own face, which the style draws.
        const QColor background = qobject_cast<QAbstractButton*>(widget)
                                      ? widget->palette().color(QPalette::Button)
                                      : paintedBackground(widget);
        const QColor foreground = qobject_cast<QAbstractButton*>(widget)
                                      ? widget->palette().color(QPalette::ButtonText)
                                      : paintedText(widget);
        const double ratio = contrast(foreground, background);
        if (ratio < 4.5) {
            // Faults are gathered over the whole window and reported together, so one run shows
            // each control that needs a new colour.
            faults << QStringLiteral("%1: %2 on %3, %4:1")
                          .arg(widget->objectName(), foreground.name(), background.name())
                          .arg(ratio, 0, 'f', 2);
        }
    }
    QVERIFY(texts > 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TestLegibility::lightThemeKeepsTheDesignColours_data()
{
    // The expected values are written out and compared exactly, so a change to a light design
    // colour has to be made here as well. An invalid QColor in the text column, as for the
    // separator line, means that there is no text to compare.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    const QColor light(240, 240, 240);
    const QColor boxGrey(212, 208, 200);
    const QColor black(Qt::black);
    QTest::newRow("current project") << "MainWindow"
                                     << "projectFrame" << light << QColor(192, 64, 0);
    QTest::newRow("its caption's label") << "MainWindow"
                                         << "creatorLabel" << light << black;
    QTest::newRow("its data") << "MainWindow"
                              << "creatorBox" << boxGrey << QColor(80, 80, 80);
    QTest::newRow("its description") << "MainWindow"
                                     << "descriptionBox" << boxGrey << black;
    // Black here is the text colour the widget's palette gives, not the ink of the picture, which
    // the test looks for separately in the pixels.
    QTest::newRow("the logo's surface") << "MainWindow"
                                        << "logoPicture" << light << black;
    QTest::newRow("separator") << "MainWindow"
                               << "separatorLine" << QColor(0, 128, 128) << QColor();
    QTest::newRow("create's description") << "CreateProjectDialog"
                                          << "descriptionFrame" << light << QColor(128, 64, 64);
    QTest::newRow("edit's name") << "EditProjectDialog"
                                 << "nameBox" << boxGrey << QColor(80, 80, 80);
    QTest::newRow("source's heading") << "SourceProjectDialog"
                                      << "promptLabel" << light << QColor(64, 0, 0);
    QTest::newRow("about's title") << "AboutDialog"
                                   << "titleLabel" << light << black;
    QTest::newRow("splash's product") << "SplashWindow"
                                      << "productNameLabel" << light << QColor(128, 0, 0);
    QTest::newRow("splash's copyright") << "SplashWindow"
                                        << "copyrightLabel" << light << QColor(64, 0, 0);
    QTest::newRow("splash's platform") << "SplashWindow"
                                       << "platformLabel" << light << black;
}

void TestLegibility::lightThemeKeepsTheDesignColours()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    TestEnvironment env;
    QApplication::setPalette(themePalette(QStringLiteral("light")));
    const std::unique_ptr<QWidget> shown = makeWindow(window, env);
    QVERIFY(shown);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    const auto* widget = shown->findChild<QWidget*>(control);
    QVERIFY2(widget, qPrintable(control));
    QCOMPARE(paintedBackground(widget), background);
    if (text.isValid()) {
        QCOMPARE(paintedText(widget), text);
    }
    // Of the rows above, the logo's is the one this applies to. The widget is looked up again
    // without const because showsInk grabs it, which a const pointer does not allow.
    if (const Lettering* lettering = letteringOf(control)) {
        QVERIFY(showsInk(shown->findChild<QWidget*>(control), lettering->light));
    }
}

void TestLegibility::coloursFollowAThemeChange_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    const struct
    {
        const char* from;
        const char* to;
    } switches[] = {
        {"light", "dark"}, {"light", "darker"}, {"dark", "darker"}, {"darker", "dim"}, {"darker", "light"}};
    for (const auto& change : switches) {
        for (const char* window : windows) {
            QTest::addRow("%s to %s: %s", change.from, change.to, window)
                << QString::fromLatin1(window) << QString::fromLatin1(change.from)
                << QString::fromLatin1(change.to);
        }
    }
}

namespace {

// The colours of the window's design-coloured controls, as painted.
QList<QPair<QColor, QColor>> designColoursOf(const QWidget* shown, const QString& window)
{
    // Pairs of background and text in the order of designColoured, so two lists for the same
    // window can be compared position by position. A control that is not found adds a pair of
    // invalid colours, which keeps the positions aligned.
    QList<QPair<QColor, QColor>> colours;
    for (const auto& c : designColoured) {
        if (window == QLatin1String(c.window)) {
            const auto* widget = shown->findChild<QWidget*>(QLatin1String(c.control));
            colours << (widget ? qMakePair(paintedBackground(widget), paintedText(widget))
                               : qMakePair(QColor(), QColor()));
        }
    }
    return colours;
}

} // namespace

void TestLegibility::coloursFollowAThemeChange()
{
    // A window open while the desktop switches its theme, and back, looks
    // as the window opened under each theme does.
    QFETCH(QString, window);
    QFETCH(QString, from);
    QFETCH(QString, to);
    TestEnvironment env;
    // Builds a window under the theme, reads its colours without showing it and destroys it on
    // return. The application is left with that theme's palette.
    const auto openedUnder = [&](const QString& theme) {
        QApplication::setPalette(themePalette(theme));
        const std::unique_ptr<QWidget> fresh = makeWindow(window, env);
        return designColoursOf(fresh.get(), window);
    };
    const QList<QPair<QColor, QColor>> opened = openedUnder(from);
    const QList<QPair<QColor, QColor>> openedUnderTo = openedUnder(to);
    // Makes sure the two themes differ in at least one colour of this window; if they did not, the
    // comparisons after the switch would pass even for a window that ignores it.
    QVERIFY(opened != openedUnderTo);

    // Needed again, because the second call of openedUnder left the palette of the other theme in
    // place.
    QApplication::setPalette(themePalette(from));
    const std::unique_ptr<QWidget> shown = makeWindow(window, env);
    QVERIFY(shown);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    QCOMPARE(designColoursOf(shown.get(), window), opened);

    // The new theme reaches the windows by events, as from the desktop.
    QApplication::setPalette(themePalette(to));
    // Delivers what the palette change left in the event queue, so the comparison sees the colours
    // after the windows have dealt with it.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(designColoursOf(shown.get(), window), openedUnderTo);
    // The comparison above covers palette colours alone. colourFault also looks at the pixels of
    // the lettered pictures, and so notices a picture that was not exchanged for the new theme's
    // copy.
    for (const auto& c : designColoured) {
        if (window == QLatin1String(c.window)) {
            auto* widget = shown->findChild<QWidget*>(QLatin1String(c.control));
            const QString fault = colourFault(widget, to);
            QVERIFY2(fault.isEmpty(), qPrintable(QLatin1String(c.control) + QStringLiteral(": ") + fault));
        }
    }

    QApplication::setPalette(themePalette(from));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(designColoursOf(shown.get(), window), opened);
    // The way back needs the same look at the pixels, since designColoursOf cannot tell which copy
    // of a picture is drawn. Windows without such a picture skip the check.
    for (const Lettering& lettering : letterings) {
        if (auto* picture = shown->findChild<QWidget*>(QLatin1String(lettering.control))) {
            QVERIFY(showsInk(picture, isDarkTheme(from) ? lettering.dark : lettering.light));
        }
    }
}

void TestLegibility::screenshots()
{
    // For looking at, beside the test (the suites' artefacts, in tests/screenshots
    // of the build): every window under each theme.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // Succeeds as well when the folder exists from an earlier run, whose pictures of the same
    // names are then overwritten.
    QVERIFY(QDir().mkpath(folder));
    for (const char* theme : themes) {
        // One environment serves the six windows of a theme; each window is destroyed at the end
        // of its turn, before the next is built.
        TestEnvironment env;
        QApplication::setPalette(themePalette(QLatin1String(theme)));
        for (const char* name : windows) {
            const std::unique_ptr<QWidget> window = makeWindow(QString::fromLatin1(name), env);
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            // Gives names such as MainWindow-dark.png, 24 files in all. A picture that cannot be
            // written fails the test.
            QVERIFY(window->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('-') +
                                        theme + QStringLiteral(".png")));
        }
    }
}

// Creates the QApplication that widgets, palettes and the style need before any test function
// runs.
QTEST_MAIN(TestLegibility)
#include "tst_legibility.moc"
