#include "NameOrder.h"

#include <QCollator>

#include <algorithm>
#include <numeric>
#include <vector>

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
    const QCollator collator = listingCollator();
    if (collator.locale().language() == QLocale::C) {
        // The C locale compares code units, letter case folded; its sort keys
        // would not fold case, so compare directly (cheap without a collator).
        std::stable_sort(names->begin() + first, names->end(),
                         [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        return;
    }
    // One key per name: comparing keys is a byte comparison, where every
    // collator comparison would walk both names through the collation tables.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(count));
    for (qsizetype i = first; i < names->size(); ++i) {
        keys.push_back(collator.sortKey(names->at(i)));
    }
    std::vector<qsizetype> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    keys.clear();
    keys.shrink_to_fit();
    QStringList sorted;
    sorted.reserve(names->size());
    for (qsizetype i = 0; i < first; ++i) {
        sorted.append(std::move((*names)[i]));
    }
    for (const qsizetype i : order) {
        sorted.append(std::move((*names)[first + i]));
    }
    *names = std::move(sorted);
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
            if (names->at(i) == dots) {
                names->move(i, front);
                ++front;
                break;
            }
        }
    }
    sortRange(names, front);
}
