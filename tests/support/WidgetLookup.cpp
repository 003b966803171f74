#include "WidgetLookup.h"

#include <QListWidget>

QStringList listEntries(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i) {
        names.append(list->item(i)->text());
    }
    return names;
}
