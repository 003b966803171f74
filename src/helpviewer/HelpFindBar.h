#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QTextEdit;

// The bar under a topic that finds text in it. Letter case does not matter,
// in Cyrillic as in Latin, and the search wraps around the topic's ends, so
// every match is reached from wherever the reader is.
class HelpFindBar : public QWidget
{
    Q_OBJECT

public:
    explicit HelpFindBar(QTextEdit* text, QWidget* parent = nullptr);

    // Shows the bar with the text to find selected, ready to be typed over.
    void open();
    // Hides the bar; the reader goes on in the text where the match is.
    void dismiss();
    void findNext();
    void findPrevious();
    // Another topic is shown: the last verdict was about the one before.
    void reset();

    static QString notFoundText();

private:
    // fromStart: search again from the start of the current match, as the
    // text to find grows while it is typed.
    void find(bool backward, bool fromStart);
    void showStatus(const QString& text);

    QTextEdit* m_text = nullptr;
    QLineEdit* m_field = nullptr;
    QLabel* m_status = nullptr;
};
