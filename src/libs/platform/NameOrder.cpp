/*
 * Sorts lists of names and finds insertion places in them, comparing through KeyedSort, or through
 * QCollator where there is no collation data. Both sorts end in sortRange, which orders a list
 * from a given index on and leaves what stands before it alone.
 */
#include <platform/NameOrder.h>

#include <platform/KeyedSort.h>

#include <QCollator>

#include <algorithm>

namespace {

QCollator listingCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

void sortRange(QStringList* names, qsizetype first)
{
    const qsizetype count = names->size() - first;
    if (count < 2) {
        return;
    }
    const KeyedSort order(count >= NameOrder::ManyNames);
    if (!order.hasCollator()) {
        // No collation data: the comparisons of QCollator, whatever they are.
        const QCollator collator = listingCollator();
        // Stable, so names that compare equal keep their order; on the keyed path the entry's
        // index does this.
        std::stable_sort(names->begin() + first, names->end(),
                         [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        return;
    }
    QStringList rest = first == 0 ? std::move(*names) : names->mid(first);
    std::vector<KeyedSort::Entry> entries;
    entries.reserve(size_t(rest.size()));
    for (qsizetype i = 0; i < rest.size(); ++i) {
        // i counts within rest, not names: with first at 2, names[2] gets index 0, since sort()
        // takes entries[i] as the key of rest[i].
        entries.push_back(order.entryOf(rest.at(i), uint32_t(i)));
    }
    order.sort(&rest, std::move(entries));
    if (first == 0) {
        *names = std::move(rest);
    } else {
        std::move(rest.begin(), rest.end(), names->begin() + first);
    }
}

} // namespace

void NameOrder::sort(QStringList* names)
{
    sortRange(names, 0);
}

void NameOrder::sortWithDotsFirst(QStringList* names)
{
    // "." and ".." to the front, in that order; the rest keeps its order for the sort.
    qsizetype front = 0;
    for (const QLatin1String dots : {QLatin1String("."), QLatin1String("..")}) {
        for (qsizetype i = front; i < names->size(); ++i) {
            // Only the first match moves; a repeated "." is sorted with the rest. From "b", "..",
            // "." the passes give ".", "b", ".." and then ".", "..", "b", with front at 2.
            if (names->at(i) == dots) {
                names->move(i, front);
                ++front;
                break;
            }
        }
    }
    sortRange(names, front);
}

qsizetype NameOrder::insertionPoint(const QStringList& names, const QString& name)
{
    const KeyedSort order(false);
    const QCollator collator = listingCollator();
    const auto before = [&](const QString& a, const QString& b) {
        return order.hasCollator() ? order.before(a, b) : collator.compare(a, b) < 0;
    };
    return std::upper_bound(names.begin(), names.end(), name, before) - names.begin();
}
