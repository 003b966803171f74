#include <platform/KeyedSort.h>

#include <platform/PoolHandOver.h>

#include <QCollator>
#include <QThread>
#include <QThreadPool>

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>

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

// work(part) for every part, on this thread and on up to helpers threads
// of pool, each taking the next part left; back once all are done.
void onThreads(QThreadPool* pool, int helpers, size_t parts, const std::function<void(size_t)>& work)
{
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
    const auto share = [&] {
        for (size_t part = next++; part < parts; part = next++) {
            work(part);
        }
    };
    for (int helper = 0; pool && helper < std::min<int>(helpers, int(parts) - 1); ++helper) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!PoolHandOver::tryStart(pool, [&] {
                share();
                const std::lock_guard<std::mutex> ended(mutex);
                --running;
                done.notify_one();
            })) {
            break;
        }
        ++running;
    }
    share();
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return running == 0; });
}

// Puts the names in the given order in place, following each cycle of the
// order: no second list of them, whose memory would be taken at the peak.
void permute(QStringList* names, std::vector<uint32_t>& order)
{
    QString* const list = names->data();
    for (size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) {
            continue;
        }
        QString held = std::move(list[start]);
        size_t at = start;
        for (;;) {
            const size_t from = order[at];
            order[at] = uint32_t(at);
            if (from == start) {
                list[at] = std::move(held);
                break;
            }
            list[at] = std::move(list[from]);
            at = from;
        }
    }
}

bool entryBefore(const KeyedSort::Entry& a, const KeyedSort::Entry& b)
{
    if (a.high != b.high) {
        return a.high < b.high;
    }
    return a.low != b.low ? a.low < b.low : a.index < b.index;
}

uint8_t byteOf(const KeyedSort::Entry& entry, int byte)
{
    return uint8_t(byte < 8 ? entry.high >> (56 - 8 * byte) : entry.low >> (24 - 8 * (byte - 8)));
}

// Counts per value of the byte; false when all entries share it.
bool countByte(const KeyedSort::Entry* begin, const KeyedSort::Entry* end, int byte, size_t* counts)
{
    std::fill(counts, counts + 256, size_t(0));
    for (const KeyedSort::Entry* entry = begin; entry != end; ++entry) {
        ++counts[byteOf(*entry, byte)];
    }
    return counts[byteOf(*begin, byte)] != size_t(end - begin);
}

// The entries spread over the buckets of the byte, in place (no second
// array of them); starts[b] where bucket b begins, starts[256] the end.
void spread(KeyedSort::Entry* begin, int byte, const size_t* counts, size_t* starts)
{
    starts[0] = 0;
    for (int bucket = 0; bucket < 256; ++bucket) {
        starts[bucket + 1] = starts[bucket] + counts[bucket];
    }
    size_t next[256];
    std::copy(starts, starts + 256, next);
    for (int bucket = 0; bucket < 256; ++bucket) {
        while (next[bucket] < starts[bucket + 1]) {
            KeyedSort::Entry entry = begin[next[bucket]];
            for (int to = byteOf(entry, byte); to != bucket; to = byteOf(entry, byte)) {
                std::swap(entry, begin[next[to]++]);
            }
            begin[next[bucket]++] = entry;
        }
    }
}

// Entries in the order of their bytes (those alike in all of them in no
// order), small ranges by comparisons, then by their places.
void radixSort(KeyedSort::Entry* begin, KeyedSort::Entry* end, int byte)
{
    constexpr ptrdiff_t Small = 64;
    size_t counts[256];
    for (;;) {
        if (end - begin < Small) {
            std::sort(begin, end, entryBefore);
            return;
        }
        if (byte == KeyedSort::Window) {
            // Alike in every byte: put in order by the caller, which keys
            // them further or, where their keys end here, by their places.
            return;
        }
        if (countByte(begin, end, byte, counts)) {
            break;
        }
        ++byte;
    }
    size_t starts[257];
    spread(begin, byte, counts, starts);
    for (int bucket = 0; bucket < 256; ++bucket) {
        if (counts[bucket] > 1) {
            radixSort(begin + starts[bucket], begin + starts[bucket + 1], byte + 1);
        }
    }
}

// The window of the key at offset.
void setWindow(KeyedSort::Entry* entry, const uint8_t* key, int length, uint32_t offset)
{
    entry->high = bytesAt(key, length, offset);
    entry->low = uint32_t(bytesAt(key, length, offset + 8) >> 32);
}

} // namespace

// A letter's weights as its key writes them: the code of its one primary
// weight, and the ranks of its secondary ones.
struct KeyedSort::Weights
{
    std::array<uint8_t, 3> code = {}; // its length (0: keyed by ICU), then its bytes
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

std::shared_ptr<const KeyedSort> KeyedSort::withTableShared()
{
    static std::mutex guard;
    static std::shared_ptr<const KeyedSort> kept;
    const QByteArray collation = collationOf(QCollator().locale());
    const std::lock_guard<std::mutex> lock(guard);
    if (!kept || kept->m_collation != collation) {
        kept = std::make_shared<const KeyedSort>(true);
    }
    return kept;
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
    // made of them: its last letter (mostly a mark, or the letter a prefix
    // changes) goes.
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
        if (allKept) {
            kept[slotOf(text[length - 1])] = false;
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

    // Ranks of the primary weights, and the code each is written with: one
    // byte for the letters, digits and signs most names are made of, two
    // for the others, the first shared by a run of them; in rank order
    // byte by byte, and no code the start of another. Byte 0 is left for
    // the end of the primary weights.
    std::vector<int> rankOf(letters.size());
    std::vector<bool> common;
    for (size_t at = 0; at < letters.size(); ++at) {
        if (at == 0 || primaryOrder(letters[at - 1], letters[at]) != UCOL_EQUAL) {
            common.push_back(false);
        }
        rankOf[at] = int(common.size()) - 1;
        const char16_t c = letters[at];
        const bool commonLetter = (c >= 0x20 && c < 0x7F) || (c >= 0x0410 && c < 0x0450) || c == 0x0401 ||
                                  c == 0x0451 || c == 0x00AB || c == 0x00BB || c == 0x2013 || c == 0x2014 ||
                                  c == 0x2116;
        common.back() = common.back() || commonLetter;
    }
    std::vector<std::array<uint8_t, 3>> codes(common.size()); // length, bytes
    int next = 1;
    int shared = 0;
    for (size_t rank = 0; rank < common.size() && next <= 255; ++rank) {
        if (common[rank]) {
            codes[rank] = {1, uint8_t(next++), 0};
            shared = 0;
            continue;
        }
        if (shared == 0 || shared == 255) {
            shared = 0;
            ++next;
        }
        codes[rank] = {2, uint8_t(next - 1), uint8_t(++shared)};
    }
    if (next > 256) {
        // Too many runs for one byte each: every rank in two bytes.
        for (size_t rank = 0; rank < common.size(); ++rank) {
            codes[rank] = {2, uint8_t(1 + rank / 255), uint8_t(1 + rank % 255)};
        }
    }
    m_table = std::make_unique<Weights[]>(TableSize);
    for (size_t at = 0; at < letters.size(); ++at) {
        const char16_t c = letters[at];
        const std::array<uint8_t, 3>& code = codes[size_t(rankOf[at])];
        if (c == zero) {
            m_numberCode = code;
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
        if (fits) {
            weights.code = code;
        }
    }
    if (m_numberSecondary == 0) {
        m_table.reset();
    }
    uset_close(contractions);
    ucol_close(primaryOnly);
    ucol_closeElements(iterator);
}

// Primary codes, a number as its code, its count of
// digits and the digits, two to a byte; a zero byte; the secondary ranks.
int KeyedSort::keyOf(QStringView name, uint8_t* key, int enough, bool checkRest) const
{
    constexpr qsizetype LongestName = 300;
    if (!m_table || name.size() > LongestName) {
        return -1;
    }
    uint8_t secondaries[4 * LongestName + 4];
    int primaryAt = 0;
    int secondaryAt = 0;
    const char16_t* const text = name.utf16();
    const qsizetype size = name.size();
    for (qsizetype at = 0; at < size;) {
        if (primaryAt >= enough) {
            return !checkRest || keyedToTheEnd(text + at, size - at) ? Longer : -1;
        }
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
            key[primaryAt] = m_numberCode[1];
            key[primaryAt + 1] = m_numberCode[2];
            primaryAt += m_numberCode[0];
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
        if (slot < 0 || m_table[slot].code[0] == 0) {
            return -1;
        }
        const Weights& weights = m_table[slot];
        key[primaryAt] = weights.code[1];
        key[primaryAt + 1] = weights.code[2];
        primaryAt += weights.code[0];
        std::memcpy(secondaries + secondaryAt, weights.secondaries, sizeof weights.secondaries);
        secondaryAt += weights.secondaryCount;
        ++at;
    }
    key[primaryAt++] = 0;
    std::memcpy(key + primaryAt, secondaries, size_t(secondaryAt));
    return primaryAt + secondaryAt;
}

bool KeyedSort::keyedToTheEnd(const char16_t* text, qsizetype size) const
{
    for (qsizetype at = 0; at < size;) {
        if (isAsciiDigit(text[at])) {
            qsizetype end = at;
            while (end < size && isAsciiDigit(text[end])) {
                ++end;
            }
            while (at < end - 1 && text[at] == u'0') {
                ++at;
            }
            if (end - at > 254) {
                return false;
            }
            at = end;
            continue;
        }
        const int slot = slotOf(text[at]);
        if (slot < 0 || m_table[slot].code[0] == 0) {
            return false;
        }
        ++at;
    }
    return true;
}

KeyedSort::Entry KeyedSort::entryOf(QStringView name, uint32_t index) const
{
    // The first bytes only: the rest is made for the names they do not tell apart.
    uint8_t key[MaxKey];
    const int length = keyOf(name, key, Window);
    Entry entry{0, 0, index};
    if (length < 0) {
        entry.index |= ByIcu;
    } else {
        setWindow(&entry, key, std::min(length, int(Window)), 0);
    }
    return entry;
}

void KeyedSort::sortFrom(Entry* begin, Entry* end, uint32_t offset, const QStringList& names,
                         QThreadPool* pool, int helpers) const
{
    radixSort(begin, end, 0);
    // Keys alike in these bytes are told apart further on, from the first
    // byte where they part (names alike far in share long runs); keys that
    // ended here are alike, in the order they came.
    for (Entry* run = begin; run != end;) {
        Entry* runEnd = run + 1;
        while (runEnd != end && runEnd->high == run->high && runEnd->low == run->low) {
            ++runEnd;
        }
        if (runEnd - run == 1) {
            run = runEnd;
            continue;
        }
        // How far the keys go alike, guessed from a few of them, and the
        // bytes there; where one of the others parts sooner, the bytes where
        // it does. Known to be the table's: each name is keyed only as far
        // as needed.
        uint8_t first[MaxKey];
        uint8_t key[MaxKey];
        const auto alikeTo = [&](const uint8_t* bytes, int written, int most) {
            int same = int(offset + Window);
            most = std::min(written, most);
            while (same < most && bytes[same] == first[same]) {
                ++same;
            }
            return same;
        };
        const int firstLength = keyOf(names.at(run->index), first);
        if (firstLength <= int(offset + Window)) {
            // Ended in these bytes: so did the others, alike, in the order they came.
            std::sort(run, runEnd, [](const Entry& a, const Entry& b) { return a.index < b.index; });
            run = runEnd;
            continue;
        }
        constexpr ptrdiff_t Samples = 16;
        int common = firstLength;
        for (ptrdiff_t sample = 1; sample < Samples && sample < runEnd - run; ++sample) {
            const int length = keyOf(names.at(run[sample * (runEnd - run) / Samples].index), key);
            common = alikeTo(key, length, common);
        }
        // A long run keyed on several threads, each in a part of it.
        const ptrdiff_t size = runEnd - run;
        const size_t parts = pool && helpers > 0 && size >= LongRun ? size_t(helpers + 1) * 4 : 1;
        for (int pass = 0; pass < 2; ++pass) {
            const int enough = common + int(Window);
            std::vector<int> partedIn(parts, common);
            onThreads(pool, helpers, parts, [&](size_t part) {
                uint8_t own[MaxKey];
                int parted = common;
                for (Entry* alike = run + size * ptrdiff_t(part) / ptrdiff_t(parts);
                     alike != run + size * ptrdiff_t(part + 1) / ptrdiff_t(parts); ++alike) {
                    const bool isFirst = alike == run;
                    const int length =
                        isFirst ? firstLength : keyOf(names.at(alike->index), own, enough, false);
                    const int written = isFirst ? length : std::min(length, enough);
                    setWindow(alike, isFirst ? first : own, written, uint32_t(common));
                    parted = alikeTo(isFirst ? first : own, written, parted);
                }
                partedIn[part] = parted;
            });
            const int parted = *std::min_element(partedIn.begin(), partedIn.end());
            if (parted == common) {
                break;
            }
            common = parted;
        }
        sortFrom(run, runEnd, uint32_t(common), names, pool, helpers);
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

std::vector<uint32_t> KeyedSort::orderOf(std::vector<Entry>* entries, const QStringList& names,
                                         QThreadPool* pool, int helpers) const
{
    // Spread over buckets by the first byte where the keys differ, the
    // buckets then sorted on several threads.
    const size_t count = entries->size();
    if (count == 0) {
        return {};
    }
    Entry* const data = entries->data();
    std::vector<std::pair<size_t, size_t>> buckets{{0, count}};
    size_t counts[256];
    for (int byte = 0; byte < int(Window); ++byte) {
        if (countByte(data, data + count, byte, counts)) {
            size_t starts[257];
            spread(data, byte, counts, starts);
            buckets.clear();
            for (int bucket = 0; bucket < 256; ++bucket) {
                if (counts[bucket] > 0) {
                    buckets.emplace_back(starts[bucket], starts[bucket + 1]);
                }
            }
            break;
        }
    }
    // The largest first: no thread is left with a large one at the end.
    std::sort(buckets.begin(), buckets.end(),
              [](const auto& a, const auto& b) { return a.second - a.first > b.second - b.first; });
    std::vector<uint32_t> order(count);
    onThreads(pool, helpers, buckets.size(), [&](size_t part) {
        const auto [first, last] = buckets[part];
        sortFrom(data + first, data + last, 0, names, pool, helpers);
        for (size_t at = first; at < last; ++at) {
            order[at] = data[at].index;
        }
    });
    return order;
}

void KeyedSort::sort(QStringList* names, std::vector<Entry> entries, QThreadPool* pool) const
{
    // Besides this thread: the processors this process may run on.
    const int helpers = pool ? std::clamp(QThread::idealThreadCount() - 1, 0, 7) : 0;
    std::vector<uint32_t> byIcu;
    for (const Entry& entry : entries) {
        if ((entry.index & ByIcu) != 0) {
            byIcu.push_back(entry.index & ~ByIcu);
        }
    }
    if (!byIcu.empty()) {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const Entry& entry) { return (entry.index & ByIcu) != 0; }),
                      entries.end());
    }
    std::vector<uint32_t> keyedOrder = orderOf(&entries, *names, pool, helpers);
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
