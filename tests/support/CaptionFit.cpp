/*
 * Walks a window's labels, buttons and group boxes and compares the room each text needs, by its
 * own font, with the widget's current size. Sizes must therefore be final before the call.
 */
#include "CaptionFit.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

QStringList CaptionFit::overflowing(const QWidget* window)
{
    QStringList result;
    const auto report = [&](const QWidget* widget, const QString& text) {
        result.append(widget->objectName() + QStringLiteral(": ") + text);
    };
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // A label showing a picture has no caption to measure.
        if (label->text().isEmpty() || !label->pixmap().isNull()) {
            continue;
        }
        // Wrapped text may grow downwards, so its height at the present width decides; a single
        // line must fit both ways.
        const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                            : label->sizeHint().width() <= label->width() &&
                                                  label->fontMetrics().height() <= label->height();
        if (!fits) {
            report(label, label->text());
        }
    }
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty() || !button->isVisibleTo(window)) {
            continue;
        }
        // The caption itself, plus the picture above it, within the button's frame.
        const QFontMetrics metrics = button->fontMetrics();
        const auto* tool = qobject_cast<const QToolButton*>(button);
        const bool under = tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon;
        // With a font 16 high and an icon 32 high above the text, 16 + 32 + 4 = 52, so a button 50
        // high is reported.
        const int neededHeight = metrics.height() + (under ? button->iconSize().height() : 0) + 4;
        if (metrics.horizontalAdvance(button->text()) + 6 > button->width() ||
            neededHeight > button->height()) {
            report(button, button->text());
        }
    }
    for (const QGroupBox* frame : window->findChildren<QGroupBox*>()) {
        if (frame->title().isEmpty()) {
            continue;
        }
        // The 16 pixels leave room beside the title: a 90-wide title needs a frame at least 106
        // wide.
        if (frame->fontMetrics().horizontalAdvance(frame->title()) + 16 > frame->width()) {
            report(frame, frame->title());
        }
    }
    return result;
}
