#include <platform/NameOrder.h>

#include <QCollator>

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <memory>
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

// The collator QCollator sets up for listingCollator(): the same locale and
// attributes, so its sort keys order names exactly as its comparisons do.
// The C locale (LC_ALL=C, C.UTF-8, POSIX) has no collation of its own, and
// code units would put "ёлка" after "Яблоко": it gets the root collation,
// where every letter sorts with its base letter.
struct CollatorDeleter
{
    void operator()(UCollator* collator) const { ucol_close(collator); }
};
using Collator = std::unique_ptr<UCollator, CollatorDeleter>;

Collator openCollator(const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray id = locale.language() == QLocale::C
                              ? QByteArray("root")
                              : locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
    Collator collator(ucol_open(id.constData(), &status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    ucol_setAttribute(collator.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator.get(), UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    ucol_setAttribute(collator.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    return U_FAILURE(status) ? nullptr : std::move(collator);
}

// Sort keys packed into large blocks: a folder of many projects costs a few
// dozen bytes per name while it is sorted, not an allocation per key.
class KeyStore
{
public:
    const char* add(const UCollator* collator, const QString& name)
    {
        const auto* text = reinterpret_cast<const UChar*>(name.utf16());
        const int32_t length = int32_t(name.size());
        int32_t size = ucol_getSortKey(collator, text, length, m_scratch.data(), int32_t(m_scratch.size()));
        if (size > int32_t(m_scratch.size())) {
            m_scratch.resize(size_t(size));
            size = ucol_getSortKey(collator, text, length, m_scratch.data(), size);
        }
        if (m_blocks.empty() || m_used + size_t(size) > BlockSize) {
            m_blocks.push_back(std::make_unique<uint8_t[]>(std::max(BlockSize, size_t(size))));
            m_used = 0;
        }
        uint8_t* key = m_blocks.back().get() + m_used;
        std::memcpy(key, m_scratch.data(), size_t(size)); // ends with its terminating zero
        m_used += size_t(size);
        return reinterpret_cast<const char*>(key);
    }

private:
    static constexpr size_t BlockSize = 64 * 1024;
    std::vector<std::unique_ptr<uint8_t[]>> m_blocks;
    size_t m_used = 0;
    std::vector<uint8_t> m_scratch = std::vector<uint8_t>(512);
};

// Puts the names in the given order in place: no second list of them.
void permute(QStringList* names, qsizetype first, std::vector<uint32_t>& order)
{
    for (size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) {
            continue;
        }
        // Follow the cycle through start, moving each name into its place.
        QString held = std::move((*names)[first + qsizetype(start)]);
        size_t at = start;
        for (;;) {
            const size_t from = order[at];
            order[at] = uint32_t(at);
            if (from == start) {
                (*names)[first + qsizetype(at)] = std::move(held);
                break;
            }
            (*names)[first + qsizetype(at)] = std::move((*names)[first + qsizetype(from)]);
            at = from;
        }
    }
}

void sortRange(QStringList* names, qsizetype first)
{
    const qsizetype count = names->size() - first;
    if (count < 2) {
        return;
    }
    const QCollator collator = listingCollator();
    const Collator icu = openCollator(collator.locale());
    if (!icu) {
        // No collation data: the comparisons of QCollator, whatever they are.
        std::stable_sort(names->begin() + first, names->end(),
                         [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        return;
    }
    // One key per name: comparing keys compares bytes, where every collator
    // comparison would walk both names through the collation tables.
    KeyStore store;
    std::vector<const char*> keys;
    keys.reserve(size_t(count));
    for (qsizetype i = first; i < names->size(); ++i) {
        keys.push_back(store.add(icu.get(), names->at(i)));
    }
    std::vector<uint32_t> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), uint32_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return std::strcmp(keys[a], keys[b]) < 0; });
    permute(names, first, order);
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

qsizetype NameOrder::insertionPoint(const QStringList& names, const QString& name)
{
    const QCollator collator = listingCollator();
    const Collator icu = openCollator(collator.locale());
    const auto before = [&](const QString& a, const QString& b) {
        if (!icu) {
            return collator.compare(a, b) < 0;
        }
        return ucol_strcoll(icu.get(), reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                            reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size())) == UCOL_LESS;
    };
    return std::upper_bound(names.begin(), names.end(), name, before) - names.begin();
}
