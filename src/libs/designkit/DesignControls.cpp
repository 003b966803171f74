/*
 * Builds and dresses the controls of fixed-layout windows: each maker creates or takes a widget,
 * gives it an object name and a pixel geometry, and returns it to be kept by its Qt parent.
 * Colours that depend on the theme are set inside functions handed to ThemeFollower, which look
 * the variant up anew at each run. Pictures go through one icon cache, keyed by resource and
 * window scale. Calls that colour a widget read its roles and children as they are at that moment,
 * so they belong after the widget is set up.
 */
#include <designkit/DesignControls.h>

#include <designkit/DesignFonts.h>
#include <designkit/ThemeFollower.h>
#include <designkit/Twips.h>

#include <QAbstractScrollArea>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <limits>

QLabel* DesignControls::label(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                              const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setGeometry(geometry);
    return label;
}

QLabel* DesignControls::fieldLabel(QWidget* parent, const char* name, const QString& text,
                                   const QRect& geometry, QWidget* buddy)
{
    QLabel* field = label(parent, name, text, geometry, DesignFonts::msSansSerif(7.8, true));
    field->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    field->setWordWrap(true);
    field->setBuddy(buddy);
    return field;
}

QLineEdit* DesignControls::fieldBox(QLineEdit* box, const char* name, const QString& toolTip,
                                    const QRect& geometry)
{
    box->setObjectName(QLatin1String(name));
    box->setToolTip(toolTip);
    box->setFont(DesignFonts::msSansSerif(7.8, false));
    box->setGeometry(geometry);
    box->setMaxLength(std::numeric_limits<int>::max());
    return box;
}

QPushButton* DesignControls::button(QWidget* parent, const char* name, const QString& caption,
                                    const QString& toolTip, const QRect& geometry, const QFont& font)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(toolTip);
    button->setFont(font);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

void DesignControls::buttons(QWidget* parent, const QFont& font, std::initializer_list<ButtonSpec> row)
{
    // The new button is written through spec.button without a check, so it must point to a pointer
    // that exists. The list's order is also the order of creation, which Qt takes as the tab order
    // unless it is told otherwise.
    for (const ButtonSpec& spec : row) {
        *spec.button = button(parent, spec.name, spec.caption, spec.toolTip, spec.geometry, font);
    }
}

namespace {

// The copy of a picture drawn for the dark fixed background, if it has one.
QString darkVariant(const QString& resource)
{
    // The suffix goes before the extension: logo.png is looked for as logo_dark.png. An empty
    // result tells the caller that there is no such copy.
    const qsizetype dot = resource.lastIndexOf(QLatin1Char('.'));
    QString dark = resource.left(dot) + QStringLiteral("_dark") + resource.mid(dot);
    return QFile::exists(dark) ? dark : QString();
}

void showPicture(QLabel* picture, const QString& resource, const QSize& size)
{
    const QIcon icon = DesignControls::designIcon(resource);
    // Asked for at least the box both ways, so that a picture shown at its
    // own size keeps its proportions however the box's measures round.
    const QSize largest = icon.actualSize(QSize(1 << 16, 1 << 16));
    // For a box of 100 by 60, a 200 by 100 picture is asked for at 120 by 60, which covers the box
    // both ways. An icon that offers no size leaves largest empty, and the box's own size is asked
    // for.
    picture->setPixmap(
        icon.pixmap(largest.isEmpty() ? size : largest.scaled(size, Qt::KeepAspectRatioByExpanding)));
}

} // namespace

QLabel* DesignControls::picture(QWidget* parent, const char* name, const QString& resource,
                                const QRect& geometry, bool border)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(QLatin1String(name));
    const QString dark = darkVariant(resource);
    if (dark.isEmpty()) {
        showPicture(picture, resource, geometry.size());
    } else {
        // The theme is asked inside the function, so that each run chooses afresh. The size is
        // captured as a copy, because geometry is only a reference to the caller's rectangle and
        // may be gone by a later run.
        ThemeFollower::follow(picture, [picture, resource, dark, size = geometry.size()] {
            showPicture(picture, DesignColour::darkTheme() ? dark : resource, size);
        });
    }
    picture->setScaledContents(true);
    picture->setGeometry(geometry);
    if (border) {
        picture->setFrameShape(QFrame::Box);
    }
    return picture;
}

QIcon DesignControls::designIcon(const QString& resource)
{
    // Each showing builds its window anew: the decoded pictures are kept, not
    // read again, for each factor the windows were built at.
    static QHash<QPair<QString, qreal>, QIcon> icons;
    // The factor is part of the key because the grown pixmap added below fits one factor only; an
    // icon built at 1.0 holds no such pixmap.
    const qreal factor = Twips::scale();
    auto cached = icons.constFind({resource, factor});
    if (cached != icons.constEnd()) {
        return *cached;
    }
    QIcon icon(resource);
    // At 1.0 or less the plain icon will do: QIcon finds the @2x copy by itself where the screen
    // calls for it.
    if (factor > 1.0) {
        // Qt offers the @2x copy to high-DPI screens only, and no larger one.
        const qreal ratio = qGuiApp->devicePixelRatio();
        const QPixmap own(resource);
        const qsizetype dot = resource.lastIndexOf(QLatin1Char('.'));
        QPixmap source(resource.left(dot) + QStringLiteral("@2x") + resource.mid(dot));
        if (source.isNull()) {
            source = own;
        }
        // The size in device pixels: a 100 by 50 picture at factor 1.5 on a screen of ratio 2
        // grows to 300 by 150. A 200 by 100 @2x copy is then scaled up to that; at factor 2 and
        // ratio 1 it fits exactly and is used unscaled.
        const QSize grown = (QSizeF(own.size()) * factor * ratio).toSize();
        QPixmap pixmap = source.size() == grown
                             ? source
                             : source.scaled(grown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Makes the 300 by 150 pixels of that example count as 150 by 75 in the window's own
        // measure; without the ratio the picture would pass for one twice as large.
        pixmap.setDevicePixelRatio(ratio);
        icon.addPixmap(pixmap);
    }
    return *icons.insert({resource, factor}, icon);
}

Qt::WindowFlags DesignControls::dialogFlags()
{
    // CustomizeWindowHint turns off Qt's default title bar hints, so that just the ones named here
    // are asked for.
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

QIcon DesignControls::windowIcon()
{
    // Each showing of a dialog builds its window anew; the icon is shared, not read again.
    static const QIcon icon(QStringLiteral(":/images/icon.png"));
    return icon;
}

QGroupBox* DesignControls::frame(QWidget* parent, const char* name, const QString& title,
                                 const QRect& geometry, const QFont& font)
{
    return DesignControls::frame(new QGroupBox(title, parent), name, geometry, font);
}

// Neither parent nor title is set here: a frame made by the caller must bring both.
QGroupBox* DesignControls::frame(QGroupBox* frame, const char* name, const QRect& geometry, const QFont& font)
{
    frame->setObjectName(QLatin1String(name));
    frame->setFont(font);
    frame->setGeometry(geometry);
    return frame;
}

QFrame* DesignControls::line(QWidget* parent, const char* name, const DesignColour& colour,
                             const QRect& geometry)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::NoFrame);
    // With no frame shape the widget draws nothing of its own; the strip is seen only because Qt
    // fills it with the palette's Window colour, which the function below sets.
    line->setAutoFillBackground(true);
    ThemeFollower::follow(line, [line, colour] {
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, colour.current());
        line->setPalette(palette);
    });
    line->setGeometry(geometry);
    return line;
}

DesignColour DesignControls::fixedBackground()
{
    // Light enough for the darkest design colour, the current project's
    // dark orange caption, to read at 4.5:1; under a dark theme its window,
    // as dark at most as the usual one, for the captions' light variants.
    return DesignColour::background(QColor(240, 240, 240), QColor(53, 53, 53));
}

DesignColour DesignControls::fixedText()
{
    return {QColor(Qt::black), QColor(240, 240, 240)};
}

DesignColour DesignControls::fixedBoxGrey()
{
    return {QColor(212, 208, 200), QColor(70, 68, 64)};
}

DesignColour DesignControls::fixedGreyedText()
{
    // By the usual contrast formula these read at about 5.2:1 on the light box grey and 4.9:1 on
    // the dark one, so there is little room to bring either closer to its box.
    return {QColor(80, 80, 80), QColor(184, 184, 184)};
}

void DesignControls::setFixedColours(QWidget* widget, const DesignColour& background,
                                     const DesignColour& text)
{
    // A text box paints its text on its viewport.
    const QWidget* surface = widget;
    if (const auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
        surface = area->viewport();
    }
    // A label gives Window and WindowText here, a text box's viewport Base and Text. The roles are
    // read once and kept for later theme changes, so a control's roles must be set before this
    // call.
    const QPalette::ColorRole backgroundRole = surface->backgroundRole();
    const QPalette::ColorRole textRole = surface->foregroundRole();
    // The palette is set on the widget even when the roles came from its viewport, which inherits
    // it as a child.
    ThemeFollower::follow(widget, [widget, backgroundRole, textRole, background, text] {
        QPalette palette = widget->palette();
        palette.setColor(backgroundRole, background.current());
        palette.setColor(textRole, text.current());
        widget->setPalette(palette);
    });
    // A child with the Window role is see-through until it fills itself, and its new background
    // would not show. Windows paint theirs anyway, and a scroll area's viewport has its own
    // surface.
    if (surface == widget && widget->backgroundRole() == QPalette::Window && !widget->isWindow()) {
        widget->setAutoFillBackground(true);
    }
}

void DesignControls::setCaptionColour(QGroupBox* frame, const DesignColour& colour)
{
    // Set before the caption's colour, so that the controls inside do not
    // take it on; their own text colours stay.
    for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A child that sets WindowText itself is passed over, so its own colour must be given
        // before this call. Children must exist by now too: one added later would inherit the
        // caption's colour. Deeper descendants need no visit, as they inherit from the direct
        // children.
        if (!child->palette().isBrushSet(QPalette::Active, QPalette::WindowText)) {
            ThemeFollower::follow(child, [child] {
                QPalette palette = child->palette();
                palette.setColor(QPalette::WindowText, fixedText().current());
                child->setPalette(palette);
            });
        }
    }
    setFixedColours(frame, fixedBackground(), colour);
}

void DesignControls::setLettering(QLabel* picture, const QString& text)
{
    picture->setAccessibleName(text);
    setFixedColours(picture, fixedBackground(), fixedText());
}

void DesignControls::centreOnScreen(QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The window's size must be final by now, since half of it is taken off the centre. In a
        // free area of 1920 by 1040 at the origin, the centre is 959, 519, and a 600 by 400 window
        // goes to 659, 319. Without a primary screen the window stays where it is.
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
}
