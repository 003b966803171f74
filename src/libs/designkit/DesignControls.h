#pragma once

#include <QString>

class QColor;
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
    static QPushButton* button(QWidget* parent, const char* name, const QString& caption,
                               const QString& toolTip, const QRect& geometry, const QFont& font);
    // A picture stretched to its box; through QIcon, so a high-DPI screen
    // gets the @2x picture.
    static QLabel* picture(QWidget* parent, const char* name, const QString& resource, const QRect& geometry,
                           bool border);
    static QGroupBox* frame(QWidget* parent, const char* name, const QString& title, const QRect& geometry,
                            const QFont& font);
    // A line drawn as a filled strip.
    static QFrame* line(QWidget* parent, const char* name, const QColor& colour, const QRect& geometry);

    // Moves a window to the middle of the primary screen's free area.
    static void centreOnScreen(QWidget* window);

    static void setTextColour(QWidget* widget, const QColor& colour);
    // The frame's caption in colour; the controls inside keep the usual text
    // colour, as they name it themselves.
    static void setCaptionColour(QGroupBox* frame, const QColor& colour);
};
