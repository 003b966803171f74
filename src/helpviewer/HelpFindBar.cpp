/*
 * Searches the text of a QTextEdit and shows a hit as that editor's own selection, which is also
 * the place from which the next search goes on. Typing, Enter and the two direction buttons all
 * end in find(), which wraps round at the end of the document and reports a miss in the status
 * label. Opening the bar keeps the last word and selects it for overtyping.
 */
#include "HelpFindBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

HelpFindBar::HelpFindBar(QTextEdit* text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setObjectName(QStringLiteral("FindBar"));

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("FindField"));
    m_field->setPlaceholderText(QStringLiteral("Найти в разделе"));
    m_field->setAccessibleName(QStringLiteral("Найти в разделе"));
    m_field->setClearButtonEnabled(true);

    auto* next = new QPushButton(QStringLiteral("Следующее"), this);
    next->setObjectName(QStringLiteral("FindNextCommand"));
    next->setToolTip(QStringLiteral("Следующее совпадение (F3)"));
    next->setAutoDefault(false);
    auto* previous = new QPushButton(QStringLiteral("Предыдущее"), this);
    previous->setObjectName(QStringLiteral("FindPreviousCommand"));
    previous->setToolTip(QStringLiteral("Предыдущее совпадение (Shift+F3)"));
    previous->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("FindCloseCommand"));
    close->setToolTip(QStringLiteral("Закрыть поиск (Esc)"));
    close->setAutoDefault(false);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("FindStatus"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->addWidget(m_field, 1);
    layout->addWidget(next);
    layout->addWidget(previous);
    layout->addWidget(m_status);
    layout->addWidget(close);

    connect(m_field, &QLineEdit::textChanged, this, [this] { find(false, true); });
    connect(m_field, &QLineEdit::returnPressed, this, &HelpFindBar::findNext);
    connect(next, &QPushButton::clicked, this, &HelpFindBar::findNext);
    connect(previous, &QPushButton::clicked, this, &HelpFindBar::findPrevious);
    connect(close, &QPushButton::clicked, this, &HelpFindBar::dismiss);
    setFocusProxy(m_field);
}

QString HelpFindBar::notFoundText()
{
    return QStringLiteral("Не найдено");
}

void HelpFindBar::open()
{
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void HelpFindBar::dismiss()
{
    // Read before hide(), which moves the focus away. The text gets the focus only if the bar had
    // it, so closing does not pull it from another widget.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    hide();
    if (hadFocus)
        m_text->setFocus(Qt::OtherFocusReason);
}

void HelpFindBar::findNext()
{
    find(false, false);
}

void HelpFindBar::findPrevious()
{
    find(true, false);
}

// Drops an old result message; the word and the editor's selection stay.
void HelpFindBar::reset()
{
    showStatus(QString());
}

void HelpFindBar::find(bool backward, bool fromStart)
{
    // F3 with nothing to find asks for it.
    if (!isVisible() && m_field->text().isEmpty()) {
        open();
        return;
    }
    // A hidden bar that still holds a word comes back and searches at once, without taking the
    // focus.
    show();
    const QString wanted = m_field->text();
    QTextCursor cursor = m_text->textCursor();
    if (fromStart) {
        // Collapses the selection to its start, so a growing word is tried again at the same
        // place: with "ab" selected at 4 to 6, adding "c" finds "abc" at 4 instead of moving on to
        // a later one.
        cursor.setPosition(cursor.selectionStart());
        m_text->setTextCursor(cursor);
    }
    if (wanted.isEmpty()) {
        showStatus(QString());
        return;
    }
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (m_text->find(wanted, flags)) {
        showStatus(QString());
        return;
    }
    // Second try from the opposite end, so a lone match that is already selected is found again
    // instead of being reported as missing.
    QTextCursor wrapped(m_text->document());
    wrapped.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    m_text->setTextCursor(wrapped);
    if (m_text->find(wanted, flags)) {
        showStatus(QString());
        return;
    }
    // Nothing anywhere: the reader stays where they were.
    m_text->setTextCursor(cursor);
    showStatus(notFoundText());
}

void HelpFindBar::showStatus(const QString& text)
{
    m_status->setText(text);
}
