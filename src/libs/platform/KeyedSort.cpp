#include <platform/KeyedSort.h>

#include <QCollator>

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

#include <algorithm>
#include <cstring>

namespace {

// The collation QCollator sets up for the listings (case aside, numbers by
// value): the same locale and attributes, so ICU orders names exactly as
// QCollator compares them. The C locale has no collation of its own, and
// code units would put "ёлка" after "Яблоко": it gets the root collation.
QByteArray collationOf(const QLocale& locale)
{
    return locale.language() == QLocale::C
               ? QByteArray("root")
               : locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
}

UCollator* openCollator(const QByteArray& id, UColAttributeValue strength)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(id.constData(), &status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, strength, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

const UChar* textOf(const QString& name)
{
    return reinterpret_cast<const UChar*>(name.constData());
}

// The letters the table covers: Latin, Greek and Cyrillic with their
// accents, and the punctuation, signs and number forms names are made of.
constexpr char16_t FirstBlockEnd = 0x0530;
constexpr char16_t SignsStart = 0x2000;
constexpr char16_t SignsEnd = 0x2200;
constexpr int TableSize = FirstBlockEnd + (SignsEnd - SignsStart);

int slotOf(char16_t c)
{
    if (c < FirstBlockEnd) {
        return c;
    }
    if (c >= SignsStart && c < SignsEnd) {
        return FirstBlockEnd + (c - SignsStart);
    }
    return -1;
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

uint64_t bytesAt(const uint8_t* key, int length, uint32_t offset)
{
    uint64_t bytes = 0;
    for (uint32_t at = offset; at < offset + 8; ++at) {
        bytes = (bytes << 8) | (int(at) < length ? key[at] : 0);
    }
    return bytes;
}

// One collation element: a primary weight (ICU's, not reordered) and a
// secondary one.
struct Element
{
    uint32_t primary;
    uint16_t secondary;
};

// The collation elements of text, as ICU's iterator gives them in halves
// of 32 bits: the second half of a long one marked as its continuation.
bool elementsOf(UCollationElements* iterator, const UChar* text, int length, std::vector<Element>* out)
{
    UErrorCode status = U_ZERO_ERROR;
    out->clear();
    ucol_setText(iterator, text, length, &status);
    for (;;) {
        const int32_t half = ucol_next(iterator, &status);
        if (half == UCOL_NULLORDER || U_FAILURE(status)) {
            break;
        }
        const auto bits = uint32_t(half);
        if ((bits & 0xC0) == 0xC0 && !out->empty()) {
            out->back().primary |= bits >> 16;
            out->back().secondary |= (bits >> 8) & 0xFF;
        } else {
            out->push_back({bits & 0xFFFF0000, uint16_t(((bits >> 8) & 0xFF) << 8)});
        }
    }
    return U_SUCCESS(status);
}

// Puts the names in the given order in place: no second list of them.
void permute(QStringList* names, std::vector<uint32_t>& order)
{
    for (size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) {
            continue;
        }
        QString held = std::move((*names)[qsizetype(start)]);
        size_t at = start;
        for (;;) {
            const size_t from = order[at];
            order[at] = uint32_t(at);
            if (from == start) {
                (*names)[qsizetype(at)] = std::move(held);
                break;
            }
            (*names)[qsizetype(at)] = std::move((*names)[qsizetype(from)]);
            at = from;
        }
    }
}

} // namespace

// A letter's weights as its key writes them: the rank of its one primary
// weight among the table's (0: the letter is keyed by ICU), and the ranks
// of its secondary ones.
struct KeyedSort::Weights
{
    uint16_t primary = 0;
    uint8_t secondaryCount = 0;
    uint8_t secondaries[3] = {};
};

KeyedSort::KeyedSort(bool withTable)
{
    QCollator collator;
    m_collation = collationOf(collator.locale());
    m_collator = openCollator(m_collation, UCOL_SECONDARY);
    if (m_collator && withTable) {
        makeTable();
    }
}

KeyedSort::~KeyedSort()
{
    if (m_collator) {
        ucol_close(m_collator);
    }
}

// A letter goes in the table when every name made of such letters has the
// elements of its letters one after the other: it takes part in no
// contraction and needs no reordering of marks (no mark leads its
// decomposition), and it has one primary weight, whose place among the
// others ICU's own comparison tells. Digits make numbers, written by value.
void KeyedSort::makeTable()
{
    UErrorCode status = U_ZERO_ERROR;
    UCollationElements* iterator = ucol_openElements(m_collator, nullptr, 0, &status);
    UCollator* primaryOnly = openCollator(m_collation, UCOL_PRIMARY);
    USet* contractions = uset_openEmpty();
    ucol_getContractionsAndExpansions(m_collator, contractions, nullptr, true, &status);
    std::vector<Element> elements;
    const UChar zero = u'0';
    if (U_FAILURE(status) || !primaryOnly || !elementsOf(iterator, &zero, 1, &elements) || elements.empty()) {
        uset_close(contractions);
        ucol_close(primaryOnly);
        ucol_closeElements(iterator);
        return;
    }
    const uint32_t numberLead = elements.front().primary >> 24;
    const uint16_t numberSecondary = elements.front().secondary;

    std::vector<std::vector<uint16_t>> secondariesOf(TableSize);
    std::vector<bool> kept(TableSize, false);
    std::vector<char16_t> letters;
    for (char16_t c = 0x20; c < SignsEnd; ++c) {
        const int slot = slotOf(c);
        if (slot < 0 || u_isdigit(c) || u_getIntPropertyValue(c, UCHAR_LEAD_CANONICAL_COMBINING_CLASS) != 0 ||
            !elementsOf(iterator, reinterpret_cast<const UChar*>(&c), 1, &elements)) {
            continue;
        }
        int primaries = 0;
        bool numberLike = false;
        for (const Element& element : elements) {
            if (element.primary != 0) {
                ++primaries;
                numberLike = numberLike || element.primary >> 24 == numberLead;
            }
            if (element.secondary != 0) {
                secondariesOf[slot].push_back(element.secondary);
            }
        }
        if (primaries == 1 && !numberLike && secondariesOf[slot].size() <= 3) {
            kept[slot] = true;
            letters.push_back(c);
        }
    }
    // A contraction all of whose letters are kept could be met in a name
    // made of them: its letters go.
    for (int32_t item = 0; item < uset_getItemCount(contractions); ++item) {
        UChar32 start;
        UChar32 end;
        UChar text[64];
        UErrorCode itemStatus = U_ZERO_ERROR;
        const int32_t length = uset_getItem(contractions, item, &start, &end, text, 64, &itemStatus);
        if (U_FAILURE(itemStatus) || length < 2) {
            continue;
        }
        const bool allKept = std::all_of(text, text + length, [&](UChar c) {
            const int slot = slotOf(c);
            return slot >= 0 && kept[slot];
        });
        for (int32_t at = 0; allKept && at < length; ++at) {
            kept[slotOf(text[at])] = false;
        }
    }
    letters.erase(
        std::remove_if(letters.begin(), letters.end(), [&](char16_t c) { return !kept[slotOf(c)]; }),
        letters.end());

    // Ranks of the primary weights in ICU's order, reordered scripts and
    // all, with numbers among them as "0" is.
    letters.push_back(zero);
    const auto primaryOrder = [&](char16_t a, char16_t b) {
        return ucol_strcoll(primaryOnly, reinterpret_cast<const UChar*>(&a), 1,
                            reinterpret_cast<const UChar*>(&b), 1);
    };
    std::sort(letters.begin(), letters.end(),
              [&](char16_t a, char16_t b) { return primaryOrder(a, b) == UCOL_LESS; });
    std::vector<uint16_t> secondaries{numberSecondary};
    for (const char16_t c : letters) {
        if (c != zero) {
            const std::vector<uint16_t>& of = secondariesOf[slotOf(c)];
            secondaries.insert(secondaries.end(), of.begin(), of.end());
        }
    }
    std::sort(secondaries.begin(), secondaries.end());
    secondaries.erase(std::unique(secondaries.begin(), secondaries.end()), secondaries.end());
    const auto secondaryRank = [&](uint16_t secondary) {
        return int(std::lower_bound(secondaries.begin(), secondaries.end(), secondary) -
                   secondaries.begin()) +
               1;
    };

    m_table = std::make_unique<Weights[]>(TableSize);
    // Ranks from 256: a key's bytes are never zero but where its primary
    // weights end.
    uint16_t rank = 256;
    for (size_t at = 0; at < letters.size(); ++at) {
        if (at > 0 && primaryOrder(letters[at - 1], letters[at]) != UCOL_EQUAL) {
            ++rank;
        }
        const char16_t c = letters[at];
        if (c == zero) {
            m_numberRank = rank;
            m_numberSecondary = uint8_t(secondaryRank(numberSecondary));
            continue;
        }
        Weights& weights = m_table[slotOf(c)];
        bool fits = true;
        for (const uint16_t secondary : secondariesOf[slotOf(c)]) {
            const int secondaryAt = secondaryRank(secondary);
            fits = fits && secondaryAt <= 255;
            weights.secondaries[weights.secondaryCount++] = uint8_t(secondaryAt);
        }
        weights.primary = fits ? rank : 0;
    }
    if (m_numberSecondary == 0) {
        m_table.reset();
    }
    uset_close(contractions);
    ucol_close(primaryOnly);
    ucol_closeElements(iterator);
}

// Primary ranks of two bytes each, a number as its rank, its count of
// digits and the digits, two to a byte; a zero byte; the secondary ranks.
int KeyedSort::keyOf(QStringView name, uint8_t* key) const
{
    constexpr qsizetype LongestName = 300;
    if (!m_table || name.size() > LongestName) {
        return -1;
    }
    uint8_t secondaries[4 * LongestName];
    int primaryAt = 0;
    int secondaryAt = 0;
    const char16_t* const text = name.utf16();
    const qsizetype size = name.size();
    for (qsizetype at = 0; at < size;) {
        const char16_t c = text[at];
        if (isAsciiDigit(c)) {
            qsizetype end = at;
            while (end < size && isAsciiDigit(text[end])) {
                ++end;
            }
            // Leading zeros count for nothing, as in ICU.
            while (at < end - 1 && text[at] == u'0') {
                ++at;
            }
            const qsizetype digits = end - at;
            if (digits > 254) {
                return -1;
            }
            key[primaryAt++] = uint8_t(m_numberRank >> 8);
            key[primaryAt++] = uint8_t(m_numberRank);
            key[primaryAt++] = uint8_t(digits);
            for (; at < end; at += 2) {
                const int low = at + 1 < end ? text[at + 1] - u'0' : 0;
                key[primaryAt++] = uint8_t((text[at] - u'0') * 10 + low + 1);
            }
            at = end;
            secondaries[secondaryAt++] = m_numberSecondary;
            continue;
        }
        const int slot = slotOf(c);
        if (slot < 0 || m_table[slot].primary == 0) {
            return -1;
        }
        const Weights& weights = m_table[slot];
        key[primaryAt++] = uint8_t(weights.primary >> 8);
        key[primaryAt++] = uint8_t(weights.primary);
        for (int s = 0; s < weights.secondaryCount; ++s) {
            secondaries[secondaryAt++] = weights.secondaries[s];
        }
        ++at;
    }
    key[primaryAt++] = 0;
    std::memcpy(key + primaryAt, secondaries, size_t(secondaryAt));
    return primaryAt + secondaryAt;
}

KeyedSort::Entry KeyedSort::entryOf(QStringView name, uint32_t index) const
{
    uint8_t key[MaxKey];
    const int length = keyOf(name, key);
    if (length < 0) {
        return {0, 0, index, ByIcu};
    }
    return {bytesAt(key, length, 0), bytesAt(key, length, 8), index, uint32_t(length)};
}

void KeyedSort::sortFrom(Entry* begin, Entry* end, uint32_t offset, const QStringList& names) const
{
    std::sort(begin, end, [](const Entry& a, const Entry& b) {
        if (a.high != b.high) {
            return a.high < b.high;
        }
        return a.low != b.low ? a.low < b.low : a.index < b.index;
    });
    // Keys alike in these bytes that go on are told apart by the next
    // ones; those that ended here are alike, in the order they came.
    for (Entry* run = begin; run != end;) {
        Entry* runEnd = run + 1;
        while (runEnd != end && runEnd->high == run->high && runEnd->low == run->low) {
            ++runEnd;
        }
        if (runEnd - run > 1 && run->length > offset + 16) {
            uint8_t key[MaxKey];
            for (Entry* alike = run; alike != runEnd; ++alike) {
                const int length = keyOf(names.at(alike->index), key);
                alike->high = bytesAt(key, length, offset + 16);
                alike->low = bytesAt(key, length, offset + 24);
            }
            sortFrom(run, runEnd, offset + 16, names);
        }
        run = runEnd;
    }
}

std::vector<uint32_t> KeyedSort::sortedByIcu(const QStringList& names, std::vector<uint32_t> indexes) const
{
    std::vector<uint8_t> keys;
    std::vector<size_t> keyAt;
    keyAt.reserve(indexes.size());
    for (const uint32_t index : indexes) {
        const QString& name = names.at(index);
        const size_t at = keys.size();
        keyAt.push_back(at);
        const int32_t size = ucol_getSortKey(m_collator, textOf(name), int32_t(name.size()), nullptr, 0);
        keys.resize(at + size_t(std::max(size, 1)));
        keys[at] = 0;
        ucol_getSortKey(m_collator, textOf(name), int32_t(name.size()), keys.data() + at, size);
    }
    std::vector<uint32_t> order(indexes.size());
    for (uint32_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int byKey = std::strcmp(reinterpret_cast<const char*>(keys.data() + keyAt[a]),
                                      reinterpret_cast<const char*>(keys.data() + keyAt[b]));
        return byKey < 0 || (byKey == 0 && indexes[a] < indexes[b]);
    });
    for (uint32_t& at : order) {
        at = indexes[at];
    }
    return order;
}

void KeyedSort::sort(QStringList* names, std::vector<Entry> entries) const
{
    std::vector<uint32_t> byIcu;
    const auto keyed = std::stable_partition(entries.begin(), entries.end(),
                                             [&](const Entry& entry) { return entry.length != ByIcu; });
    for (auto entry = keyed; entry != entries.end(); ++entry) {
        byIcu.push_back(entry->index);
    }
    entries.erase(keyed, entries.end());
    sortFrom(entries.data(), entries.data() + entries.size(), 0, *names);
    std::vector<uint32_t> keyedOrder(entries.size());
    std::transform(entries.begin(), entries.end(), keyedOrder.begin(),
                   [](const Entry& e) { return e.index; });
    entries = std::vector<Entry>();
    std::vector<uint32_t> order;
    if (byIcu.empty()) {
        order = std::move(keyedOrder);
    } else {
        // The names ICU keyed merged in by its comparisons: for each, the
        // keyed names before it, found by steps that double, then halve.
        byIcu = sortedByIcu(*names, std::move(byIcu));
        const auto goesBefore = [&](uint32_t a, uint32_t b) {
            const UCollationResult result =
                ucol_strcoll(m_collator, textOf(names->at(a)), int32_t(names->at(a).size()),
                             textOf(names->at(b)), int32_t(names->at(b).size()));
            return result == UCOL_LESS || (result == UCOL_EQUAL && a < b);
        };
        order.reserve(keyedOrder.size() + byIcu.size());
        size_t next = 0;
        for (const uint32_t name : byIcu) {
            size_t low = next;
            size_t probe = next;
            for (size_t step = 1; probe < keyedOrder.size() && goesBefore(keyedOrder[probe], name);
                 step *= 2) {
                low = probe + 1;
                probe = next + step;
            }
            const auto first = keyedOrder.begin() + qsizetype(low);
            const auto last = keyedOrder.begin() + qsizetype(std::min(probe, keyedOrder.size()));
            const size_t at =
                size_t(std::partition_point(first, last,
                                            [&](uint32_t keyedName) { return goesBefore(keyedName, name); }) -
                       keyedOrder.begin());
            order.insert(order.end(), keyedOrder.begin() + qsizetype(next),
                         keyedOrder.begin() + qsizetype(at));
            order.push_back(name);
            next = at;
        }
        order.insert(order.end(), keyedOrder.begin() + qsizetype(next), keyedOrder.end());
    }
    permute(names, order);
}

bool KeyedSort::before(const QString& a, const QString& b) const
{
    return ucol_strcoll(m_collator, textOf(a), int32_t(a.size()), textOf(b), int32_t(b.size())) == UCOL_LESS;
}
