#include <designkit/DescriptionBox.h>

#include <QTextDocument>
#include <designkit/ObjectNames.h>

DescriptionBox::DescriptionBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QLatin1String(ObjectNames::descriptionBox));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Enter starts a new line; Tab moves on to the next control.
    setTabChangesFocus(true);
}

void DescriptionBox::setDescription(const QString& text)
{
    // Already shown, untouched: kept as it is, scrolled where it was, and
    // not repainted.
    if (text == m_loaded && document()->toRawText() == m_shown) {
        return;
    }
    m_loaded = text;
    setPlainText(text);
    m_shown = document()->toRawText();
}

QString DescriptionBox::description() const
{
    const QString raw = document()->toRawText();
    if (raw == m_shown) {
        return m_loaded;
    }
    // The raw text, unlike toPlainText(), keeps no-break spaces; its block
    // and line separators become the record's CR LF.
    QString text = raw;
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    text.replace(QChar::LineSeparator, QLatin1String("\r\n"));
    return text;
}
