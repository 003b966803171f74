#include "WidgetLookup.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QItemSelectionModel>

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
    return list->currentIndex().data().toString();
}

void selectRow(QAbstractItemView* list, int row)
{
    list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect);
}

QRect rowRect(const QAbstractItemView* list, int row)
{
    return list->visualRect(list->model()->index(row, 0));
}
