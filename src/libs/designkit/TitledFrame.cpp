#include <designkit/TitledFrame.h>

#include <QStyleOptionGroupBox>

TitledFrame::TitledFrame(const QString& designCaption, QWidget* parent)
    : QGroupBox(designCaption, parent), m_caption(designCaption)
{}

void TitledFrame::setCaption(const QString& caption)
{
    if (caption == m_caption) {
        return;
    }
    m_caption = caption;
    // Announced as shown; with no caption, the design's.
    setAccessibleName(caption);
    // Everything the caption can reach lies above the contents: the text,
    // and in styles that break the frame line for it, that line.
    update(0, 0, width(), contentsRect().top());
}

void TitledFrame::initStyleOption(QStyleOptionGroupBox* option) const
{
    QGroupBox::initStyleOption(option);
    QString shown = m_caption;
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    option->text = shown;
}
