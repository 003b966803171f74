#pragma once

#include <QStringList>

// The order in which listings show names: by the system locale's collation
// (the root collation under the C locale), letter case aside, digits by
// their value. Names that collate alike keep the order they came in.
class NameOrder
{
public:
    static void sort(QStringList* names);
    // As sort, with "." and ".." ahead of every other name.
    static void sortWithDotsFirst(QStringList* names);
    // Where name goes in names, sorted as sort() leaves them: after the
    // names that collate alike.
    static qsizetype insertionPoint(const QStringList& names, const QString& name);
    // From this many names on, a sort makes the table of KeyedSort first.
    static constexpr qsizetype ManyNames = 2048;
};
