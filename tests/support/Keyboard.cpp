/*
 * Sends one click event per code point, joining surrogate pairs while walking the text's UTF-16
 * units.
 */
#include "Keyboard.h"

#include <QString>
#include <QTest>

void typeText(QWidget* widget, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString unit(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) {
            unit += text.at(++i);
        }
        // Qt's letter keys carry upper-case codes: 'a' goes as Key_A with the text "a".
        const Qt::Key key = unit.size() == 1 ? Qt::Key(unit.at(0).toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, unit, Qt::NoModifier);
    }
}
