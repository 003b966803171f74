#pragma once

#include <designkit/DesignColour.h>

#include <initializer_list>

#include <QIcon>
#include <QString>

class QFont;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRect;
class QWidget;

// The kinds of control the window designs are made of, set up the one way
// every window shows them. Geometry is in pixels (see Twips).
class DesignControls
{
public:
    static QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                         const QFont& font);
    // The bold caption of a field, wrapped, naming the field for assistive tools.
    static QLabel* fieldLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                              QWidget* buddy);
    // A one-line field box. It has no length limit of its own: Qt would cut a
    // pasted text at 32767 characters without a word, where the storage check
    // names the field that is too long instead.
    static QLineEdit* fieldBox(QLineEdit* box, const char* name, const QString& toolTip,
                               const QRect& geometry);
    // A push button that never answers Enter on its own: neither default nor auto-default.
    // One button of a window's row of buttons, as its design gives it.
    struct ButtonSpec
    {
        QPushButton** button;
        const char* name;
        QString caption;
        QString toolTip;
        QRect geometry;
    };
    // Makes each button of the row, in the order given, with one font.
    static void buttons(QWidget* parent, const QFont& font, std::initializer_list<ButtonSpec> row);
    static QPushButton* button(QWidget* parent, const char* name, const QString& caption,
                               const QString& toolTip, const QRect& geometry, const QFont& font);
    // A picture stretched to its box; through QIcon, so a high-DPI screen or
    // a window grown with the desktop font gets the @2x picture. A picture
    // drawn for the light fixed background has a NAME_dark copy for the
    // dark one, which it shows under a dark theme, and changes with it.
    static QLabel* picture(QWidget* parent, const char* name, const QString& resource, const QRect& geometry,
                           bool border);
    // A picture of the designs, for a picture button or a picture box: at
    // its own size and, in windows grown with the desktop font, at the grown
    // size too, from its @2x copy where there is one.
    static QIcon designIcon(const QString& resource);
    // The program's icon for a window's title bar, read once per run.
    static QIcon windowIcon();
    // A dialog's frame: a title bar whose only button is the close box.
    // Without the close box Qt asks the window manager for every function,
    // and openbox or Qt's own Wayland decorations then add minimise and
    // maximise to a window that cannot change its size.
    static Qt::WindowFlags dialogFlags();
    static QGroupBox* frame(QWidget* parent, const char* name, const QString& title, const QRect& geometry,
                            const QFont& font);
    // The same for a frame made by the caller (of a class of its own).
    static QGroupBox* frame(QGroupBox* frame, const char* name, const QRect& geometry, const QFont& font);
    // A line drawn as a filled strip.
    static QFrame* line(QWidget* parent, const char* name, const DesignColour& colour, const QRect& geometry);

    // Moves a window to the middle of the primary screen's free area.
    static void centreOnScreen(QWidget* window);

    // The background and the text the design's fixed colours were chosen
    // against: light and dark under a light theme, the other way round under
    // a dark one; a theme's own colours do not change them.
    static DesignColour fixedBackground();
    static DesignColour fixedText();
    // The grey of the design's boxes in fixed colours (the classic button
    // face and text of inactive captions), and the text of an unavailable
    // box on it: greyed, yet readable at 4.5:1.
    static DesignColour fixedBoxGrey();
    static DesignColour fixedGreyedText();
    // Fixes both colours a control paints its text with: a fixed text colour
    // on the theme's background, or the theme's text on a fixed background,
    // is unreadable under a theme of the other brightness. Both take the
    // variant of the theme, now and whenever it changes. A control that
    // paints on its parent's surface gets a surface of its own.
    static void setFixedColours(QWidget* widget, const DesignColour& background, const DesignColour& text);
    // The frame's caption in colour, on the fixed background, which the
    // frame fills; the controls inside that paint on that background take the
    // fixed text colour.
    static void setCaptionColour(QGroupBox* frame, const DesignColour& colour);
    // A picture with lettering on it: screen readers read the lettering, and
    // the picture stands on the fixed background its letters were drawn for.
    static void setLettering(QLabel* picture, const QString& text);
};
