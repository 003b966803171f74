/*
 * Reads and drives item views through their model, selection model and viewport. Entries are the
 * top-level rows of column 0, and tryToClearSelection turns a gesture's name into simulated mouse
 * or key events aimed with rowRect.
 */
#include "WidgetLookup.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTest>

QStringList listEntries(const QAbstractItemView* list)
{
    QStringList names;
    const QAbstractItemModel* model = list->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        names.append(model->index(i, 0).data().toString());
    }
    return names;
}

int currentRow(const QAbstractItemView* list)
{
    return list->currentIndex().isValid() ? list->currentIndex().row() : -1;
}

QString currentEntry(const QAbstractItemView* list)
{
    // An invalid index yields an invalid QVariant, which converts to an empty string.
    return list->currentIndex().data().toString();
}

void selectRow(QAbstractItemView* list, int row)
{
    // ClearAndSelect makes the selection follow the current index and drops whatever was selected
    // before.
    list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect);
}

QRect rowRect(const QAbstractItemView* list, int row)
{
    return list->visualRect(list->model()->index(row, 0));
}

bool tryToClearSelection(QAbstractItemView* list, int row, const QString& gesture)
{
    const QRect entry = rowRect(list, row);
    // With 20-pixel rows starting at 0, row 0 gives y = 19 + 60 = 79, the last pixel of row 3. To
    // land below the entries, at most two such rows may follow the given one.
    const QPoint below(entry.center().x(), entry.bottom() + 3 * entry.height());
    if (gesture == QLatin1String("ctrl-click")) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, entry.center());
    } else if (gesture == QLatin1String("ctrl-space")) {
        // The key acts on the current entry, not on row, so row must be made current beforehand.
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    } else if (gesture == QLatin1String("click-below")) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    } else if (gesture == QLatin1String("ctrl-click-below")) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, below);
    } else {
        return false;
    }
    return true;
}
