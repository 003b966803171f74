#pragma once

#include <QLineEdit>

// A one-line box that keeps its selection, and shows it, after the focus has
// moved on; QLineEdit drops it whenever another control takes the focus.
class SelectionKeepingLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit SelectionKeepingLineEdit(QWidget* parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent* event) override;
};
