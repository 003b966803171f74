/*
 * Builds the start-up window from fixed design coordinates and closes it on a timer, a character
 * key or a left click on the frame. The constructor creates the children, fills in the texts and
 * only then fits the labels, whose size depends on them. Each of these ways out calls accept(),
 * which leads to done(), where the timer is stopped and the pointer given back. The busy pointer
 * is set while the texts are filled in, and m_cursorSet keeps its restoring to a single time.
 */
#include "SplashWindow.h"

#include <core/AppState.h>
#include <designkit/DesignControls.h>
#include <designkit/DesignFonts.h>
#include <designkit/ObjectNames.h>
#include <designkit/Twips.h>
#include <platformgui/BusyCursor.h>

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <qdrawutil.h>

namespace {

// Sized to its text, as the design's labels are, keeping the right edge of
// right-aligned ones.
void fitToText(QLabel* label)
{
    const QRect designed = label->geometry();
    // The hint follows the current text and font, so both must be set before the call.
    const QSize hint = label->sizeHint();
    const int width = std::max(hint.width(), 1);
    // QRect::right() is left + width - 1, hence the + 1. A label at 100, 50 wide, has right() 149;
    // fitted to 30 it starts at 120 and still ends at 149.
    const int left = (label->alignment() & Qt::AlignRight) ? designed.right() + 1 - width : designed.left();
    label->setGeometry(left, designed.top(), width, std::max(hint.height(), designed.height()));
}

} // namespace

SplashWindow::SplashWindow(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    using Twips::rect;
    setObjectName(QLatin1String(ObjectNames::splashWindow));
    setAccessibleName(AppState::applicationTitle());
    setFixedSize(Twips::px(7320), Twips::px(4236));
    // The labels' reds and the logo's lettering need the fixed background
    // they were chosen for, and so do the labels without a colour of their own.
    DesignControls::setFixedColours(this, DesignControls::fixedBackground(), DesignControls::fixedText());

    m_frame = new QFrame(this);
    m_frame->setObjectName(QLatin1String(ObjectNames::splashFrame));
    m_frame->setFrameShape(QFrame::Box);
    m_frame->setFrameShadow(QFrame::Sunken);
    // The frame ends at 7200 of 7320 across and 4110 of 4236 down, which leaves a margin for the
    // border that paintEvent() draws.
    m_frame->setGeometry(rect(120, 60, 7080, 4050));
    // QFrame has no signal for a click, so its mouse events are caught in eventFilter().
    m_frame->installEventFilter(this);

    DesignControls::setLettering(DesignControls::picture(m_frame, ObjectNames::logoPicture,
                                                         QStringLiteral(":/images/logo.png"),
                                                         rect(120, 1080, 4275, 2445), true),
                                 AppState::applicationTitle());

    // The text is a placeholder until fillTexts() puts the title in; the version label works the
    // same way.
    m_productNameLabel =
        DesignControls::label(m_frame, ObjectNames::productNameLabel, QStringLiteral("Product"),
                              rect(300, 630, 6660, 420), DesignFonts::arial(18, true, true));
    m_productNameLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    DesignControls::setFixedColours(m_productNameLabel, DesignControls::fixedBackground(),
                                    DesignColour(QColor(128, 0, 0), QColor(255, 140, 140)));

    auto* platform = DesignControls::label(m_frame, ObjectNames::platformLabel, QStringLiteral("Для Linux"),
                                           rect(4680, 1560, 2370, 360), DesignFonts::arial(15.6, true));
    m_versionLabel = DesignControls::label(m_frame, ObjectNames::versionLabel, QStringLiteral("Version"),
                                           rect(4680, 2220, 2340, 288), DesignFonts::arial(12, true));
    auto* copyright =
        DesignControls::label(m_frame, ObjectNames::copyrightLabel, QStringLiteral("© 2026 Ardenta"),
                              rect(4560, 3060, 2412, 252), DesignFonts::arial(7.8, true));
    const DesignColour signature(QColor(64, 0, 0), QColor(255, 190, 190));
    DesignControls::setFixedColours(copyright, DesignControls::fixedBackground(), signature);
    auto* company = DesignControls::label(m_frame, ObjectNames::companyLabel,
                                          QStringLiteral("Разработка: команда Ardenta"),
                                          rect(4560, 3300, 2412, 252), DesignFonts::arial(7.8, true));
    DesignControls::setFixedColours(company, DesignControls::fixedBackground(), signature);
    auto* warning = DesignControls::label(m_frame, ObjectNames::warningLabel,
                                          QStringLiteral("Программа защищена законом об авторском праве."),
                                          rect(48, 3696, 6996, 192), DesignFonts::arial(9, false));
    warning->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // This label is not passed to fitToText(): centred text needs the full designed width, so only
    // the height follows the text.
    warning->setMinimumHeight(warning->sizeHint().height());
    warning->resize(warning->width(), warning->sizeHint().height());

    // The labels and the picture take their clicks themselves: only the
    // frame's own surface closes the window.
    for (QLabel* label : m_frame->findChildren<QLabel*>()) {
        // QLabel ignores mouse events by default and Qt then offers them to the parent, so
        // unfiltered clicks on a label would reach the frame. The search finds only labels that
        // already exist, so it has to come after the last one is made.
        label->installEventFilter(this);
    }

    m_closeTimer = new QTimer(this);
    m_closeTimer->setObjectName(QLatin1String(ObjectNames::closeTimer));
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setInterval(CloseDelayMs);
    connect(m_closeTimer, &QTimer::timeout, this, [this] { closeAfterDelay(); });

    // Must come before the fitting below, or the labels would be sized to their placeholders.
    fillTexts();
    fitToText(m_productNameLabel);
    fitToText(platform);
    fitToText(m_versionLabel);
    fitToText(copyright);
    fitToText(company);

    DesignControls::centreOnScreen(this);
    // The delay counts from construction, not from the first showing, and the timeout needs a
    // running event loop, such as that of exec().
    m_closeTimer->start();
}

SplashWindow::~SplashWindow()
{
    // Covers a window destroyed without done() having run, which would otherwise leave the busy
    // pointer on.
    restorePointer();
}

void SplashWindow::fillTexts()
{
    m_versionLabel->setText(AppState::versionText());
    m_productNameLabel->setText(AppState::applicationTitle());
    BusyCursor::set();
    m_cursorSet = true;
}

void SplashWindow::restorePointer()
{
    // After a normal close the flag is already false, so the destructor's call does nothing.
    if (m_cursorSet) {
        BusyCursor::restore();
        m_cursorSet = false;
    }
}

void SplashWindow::done(int result)
{
    // Stopped first, so that the timer cannot call accept() on a window already closed by a key or
    // a click.
    m_closeTimer->stop();
    restorePointer();
    QDialog::done(result);
}

void SplashWindow::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The fixed-dialog border of a window without a title bar. Drawn, not
    // styled: a style sheet would take the window's fixed colours from the
    // labels inside.
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), false, 2);
}

void SplashWindow::keyPressEvent(QKeyEvent* event)
{
    // Any key that produces a character, Enter and Esc included; arrows,
    // function keys and modifiers alone produce none.
    if (!event->text().isEmpty()) {
        // QDialog's own key handling is bypassed, so Esc ends with Accepted here, not with
        // Rejected.
        accept();
        return;
    }
    event->ignore();
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Other buttons released on the frame fall through to the base class and close nothing.
        if (watched == m_frame && mouse->button() == Qt::LeftButton) {
            closeOnFrameClick();
            return true;
        }
    }
    // Here watched is one of the labels. Qt sends a release to the widget that took the press, so
    // a press on a label dragged onto the frame is swallowed too.
    if (watched != m_frame &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick)) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SplashWindow::closeOnFrameClick()
{
    accept();
}

void SplashWindow::closeAfterDelay()
{
    // The single-shot timer has already run out, so stopping it again in done() changes nothing.
    accept();
}
