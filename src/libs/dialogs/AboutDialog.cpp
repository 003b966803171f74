/*
 * Builds a fixed-size about window with a banner, the program's title and version, a notice and
 * two buttons. The constructor first creates and places every control, then fills in the window
 * title and the two labels that depend on the application state. From then on the window only
 * reacts: the OK button and the Cancel key share one path that accepts the dialog, while the other
 * button tries to start the system-information tool and reports a failure. Positions are given in
 * twips and turned into pixels at the factor in force during construction, so a later change of
 * factor does not move them.
 */
#include <dialogs/AboutDialog.h>

#include <core/AppState.h>
#include <designkit/DesignControls.h>
#include <designkit/DesignFonts.h>
#include <designkit/EnterPressesFocusedButton.h>
#include <designkit/ObjectNames.h>
#include <designkit/Twips.h>
#include <platform/Platform.h>
#include <platform/SystemInformation.h>
#include <platformgui/HelpKey.h>
#include <platformgui/UserMessages.h>

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

// One of the two lines that together draw an etched separator.
QFrame* makeLine(QWidget* parent, int index, const DesignColour& colour, int fromTwips, int toTwips,
                 int atTwips, int widthPx)
{
    // Both ends are rounded separately and the +1 includes the last pixel: at factor 1, 120 to
    // 5675 twips become pixels 8 to 378, a width of 371. The thickness is in pixels and does not
    // grow with the factor.
    QFrame* line = DesignControls::line(parent, ObjectNames::separatorLine, colour,
                                        QRect(Twips::px(fromTwips), Twips::px(atTwips),
                                              Twips::px(toTwips) - Twips::px(fromTwips) + 1, widthPx));
    // Both lines get the same object name; the index tells them apart.
    line->setProperty("index", index);
    return line;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& geometry)
{
    // The label starts empty and takes the parent's font as it is now, so the dialog's font must
    // be set before the first call.
    return DesignControls::label(parent, name, QString(), geometry, parent->font());
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent, DesignControls::dialogFlags())
{
    setObjectName(QLatin1String(ObjectNames::aboutDialog));
    buildWindow();
    EnterPressesFocusedButton::install(this);
    // Writes through the label pointers, which are null until buildWindow() has run.
    fillTexts();
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::buildWindow()
{
    using Twips::rect;
    setFont(DesignFonts::msSansSerif(7.8, false));
    setFixedSize(Twips::px(5736), Twips::px(3708));
    // The title and the notice are in the fixed text colour, so they need
    // the fixed background under it; the version between them takes the same.
    DesignControls::setFixedColours(this, DesignControls::fixedBackground(), DesignControls::fixedText());

    DesignControls::setLettering(DesignControls::picture(this, ObjectNames::bannerPicture,
                                                         QStringLiteral(":/images/about_cd.png"),
                                                         rect(96, 144, 2340, 1596), true),
                                 AppState::applicationTitle());
    m_titleLabel = makeLabel(this, ObjectNames::titleLabel, rect(2520, 120, 3135, 375));
    m_versionLabel = makeLabel(this, ObjectNames::versionLabel, rect(2520, 480, 3135, 255));
    DesignControls::picture(this, ObjectNames::arrowPicture, QStringLiteral(":/images/arrow.png"),
                            rect(1200, 2016, 1200, 240), false);

    // The white line lies under the grey one and shows below it; on a dark
    // background the groove is a black line over a grey one.
    makeLine(this, 0, DesignColour(Qt::white, QColor(90, 90, 90)), 120, 5675, 2522, 2);
    // At factor 1 both lines start at pixel row 168: the first covers rows 168 and 169, this one
    // only 168, so row 169 stays visible as the groove's lower edge.
    makeLine(this, 1, DesignColour(QColor(128, 128, 128), QColor(20, 20, 20)), 120, 5690, 2522, 1)->raise();

    // The box ends where the buttons begin: 90 + 4350 = 4440 twips, so at factor 1 its last pixel
    // column is 295 and the buttons start at 296.
    auto* disclaimer = makeLabel(this, ObjectNames::disclaimerLabel, rect(90, 2640, 4350, 1050));
    disclaimer->setWordWrap(true);
    disclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    disclaimer->setText(QStringLiteral("Программа предоставляется «как есть», без каких-либо гарантий. "
                                       "Копирование и распространение программы допускаются только "
                                       "с разрешения правообладателя."));

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QLatin1String(ObjectNames::okButton));
    m_okButton->setGeometry(rect(4440, 2760, 1260, 345));
    m_okButton->setDefault(true);
    m_systemInfoButton = new QPushButton(QStringLiteral("О системе..."), this);
    m_systemInfoButton->setObjectName(QLatin1String(ObjectNames::systemInfoButton));
    m_systemInfoButton->setGeometry(rect(4440, 3240, 1245, 345));
    setTabOrder(m_okButton, m_systemInfoButton);
    m_okButton->setFocus();

    connect(m_okButton, &QPushButton::clicked, this, [this] { closeDialog(); });
    connect(m_systemInfoButton, &QPushButton::clicked, this, [this] { startSystemInformation(); });
    // No Help button here; F1 shows this dialog's own topic.
    HelpKey::install(this, [] { UserMessages::showHelp(20); });

    // No rule for the position: the client area opens at a fixed place.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Offsets count from the primary screen's own corner, which need not be (0, 0) on a
        // desktop with several screens. At factor 1 they are 156 and 129 pixels.
        const QPoint origin = screen->geometry().topLeft();
        setGeometry(QRect(origin + QPoint(Twips::px(2340), Twips::px(1932)), size()));
    }
}

void AboutDialog::fillTexts()
{
    setWindowTitle(QStringLiteral("О программе ") + AppState::applicationTitle());
    m_versionLabel->setText(AppState::versionText());
    m_titleLabel->setText(AppState::applicationTitle());
}

void AboutDialog::closeDialog()
{
    accept();
}

void AboutDialog::keyPressEvent(QKeyEvent* event)
{
    // OK is the cancel button too.
    if (event->matches(QKeySequence::Cancel)) {
        // Returning here keeps the key from QDialog, which would reject the dialog on Escape;
        // through the button the result is Accepted.
        m_okButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AboutDialog::startSystemInformation()
{
    // The returned flag is all that is known of a failure, so the message gives no cause.
    if (!Platform::systemInformation().startTool()) {
        UserMessages::showMessage(QStringLiteral("Информация о системе не доступна в настоящий момент"));
    }
}
