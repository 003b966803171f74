#include <platform/NameOrder.h>

#include <QCollator>

#include <unicode/ucol.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <latch>
#include <memory>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>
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

QByteArray collationOf(const QLocale& locale)
{
    return locale.language() == QLocale::C
               ? QByteArray("root")
               : locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
}

// By the ICU name of the locale: a thread of a sort opens its own from it.
Collator openCollator(const QByteArray& id)
{
    UErrorCode status = U_ZERO_ERROR;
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

// Memory for the keys of a sort by several threads, taken at once by the
// thread that sorts: threads that took their own would each keep it after.
class SharedBlocks
{
public:
    explicit SharedBlocks(size_t size) : m_memory(new uint8_t[size]), m_size(size) {}
    // A block of its own to each thread that asks; nullptr once all is given out.
    uint8_t* take(size_t size)
    {
        const size_t at = m_used.fetch_add(size, std::memory_order_relaxed);
        return at + size <= m_size ? m_memory.get() + at : nullptr;
    }
    void release() { m_memory.reset(); }

private:
    std::unique_ptr<uint8_t[]> m_memory;
    const size_t m_size;
    std::atomic<size_t> m_used{0};
};

// Sort keys packed into large blocks: a folder of many projects costs a few
// dozen bytes per name while it is sorted, not an allocation per key.
class KeyStore
{
public:
    KeyStore() = default;
    // Blocks from shared first, then of its own.
    explicit KeyStore(SharedBlocks* shared) : m_shared(shared) {}

    const char* add(const UCollator* collator, const QString& name)
    {
        // constData, not utf16: it never reallocates, so threads keying
        // names of one list touch nothing but their own names.
        const auto* text = reinterpret_cast<const UChar*>(name.constData());
        const int32_t length = int32_t(name.size());
        int32_t size = ucol_getSortKey(collator, text, length, m_scratch.data(), int32_t(m_scratch.size()));
        if (size > int32_t(m_scratch.size())) {
            m_scratch.resize(size_t(size));
            size = ucol_getSortKey(collator, text, length, m_scratch.data(), size);
        }
        if (!m_block || m_used + size_t(size) > m_blockSize) {
            newBlock(size_t(size));
        }
        uint8_t* key = m_block + m_used;
        std::memcpy(key, m_scratch.data(), size_t(size)); // ends with its terminating zero
        m_used += size_t(size);
        return reinterpret_cast<const char*>(key);
    }

private:
    void newBlock(size_t atLeast)
    {
        m_used = 0;
        if (m_shared && atLeast <= SharedBlockSize) {
            if (uint8_t* block = m_shared->take(SharedBlockSize)) {
                m_block = block;
                m_blockSize = SharedBlockSize;
                return;
            }
        }
        // Growing blocks: a few names take a little, a million names ask
        // for memory a few dozen times, not thousands.
        m_blockSize = std::max(std::min(m_blockSize * 2, MaxBlockSize), atLeast);
        m_blocks.emplace_back(new uint8_t[m_blockSize]);
        m_block = m_blocks.back().get();
    }

    static constexpr size_t SharedBlockSize = 16 * 1024;
    static constexpr size_t MaxBlockSize = 1024 * 1024;
    SharedBlocks* m_shared = nullptr;
    std::vector<std::unique_ptr<uint8_t[]>> m_blocks;
    uint8_t* m_block = nullptr;
    size_t m_blockSize = 2048;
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

// Whether the name at a goes before the one at b: by their keys, and names
// that collate alike in the order they came. A total order, so however the
// work is split the result is that of one stable sort.
struct KeyOrder
{
    const char* const* keys;
    bool operator()(uint32_t a, uint32_t b) const
    {
        const int byKey = std::strcmp(keys[a], keys[b]);
        return byKey < 0 || (byKey == 0 && a < b);
    }
};

// Below this many names per thread, a thread costs more than it saves.
constexpr qsizetype NamesPerThread = 1024;
constexpr unsigned MaxThreads = 16;

unsigned threadsFor(qsizetype count)
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return unsigned(std::clamp<qsizetype>(count / NamesPerThread, 1, std::min(cores, MaxThreads)));
}

// A large list sorted by several threads, each keying names with a
// collator of its own: a folder of a million projects is listed in little
// more than the time the system takes to read it. The names are spread over
// one bucket per thread by splitters taken from a sample; once every name
// is keyed, each thread sorts its bucket and moves its names into their
// places, the buckets following each other. The names are keyed in small
// blocks taken in turn, so a thread the system starts late does less.
class ParallelSort
{
public:
    ParallelSort(QStringList* names, qsizetype first, const UCollator* collator, const QByteArray& collation,
                 unsigned buckets)
        : m_names(names), m_first(first), m_count(size_t(names->size() - first)), m_collator(collator),
          m_collation(collation), m_buckets(buckets), m_keys(new const char*[m_count]),
          m_bucketOf(new uint8_t[m_count]), m_entries(new Entry[m_count]), m_order(new uint32_t[m_count]),
          m_shared(keyRoom(*names, first, buckets)), m_keyed(std::ptrdiff_t(buckets)),
          m_sorted(std::ptrdiff_t(buckets))
    {
        m_stores.reserve(buckets);
        for (unsigned bucket = 0; bucket < buckets; ++bucket) {
            m_stores.emplace_back(&m_shared);
        }
        // Detached once here: from now on the threads only read and move names.
        m_from = m_names->data();
        chooseSplitters();
    }

    void run()
    {
        std::vector<std::thread> threads;
        threads.reserve(m_buckets - 1);
        unsigned started = 1;
        for (; started < m_buckets; ++started) {
            try {
                threads.emplace_back([this, bucket = started] {
                    keyShare(bucket);
                    m_keyed.arrive_and_wait();
                    sortBucket(bucket);
                    m_sorted.count_down();
                    m_placesReady.wait();
                    place(bucket);
                });
            } catch (const std::system_error&) {
                break;
            }
        }
        // This thread also does the buckets of threads that could not be had.
        keyShare(0);
        m_keyed.arrive_and_wait(std::ptrdiff_t(1 + m_buckets - started));
        sortBucket(0);
        for (unsigned bucket = started; bucket < m_buckets; ++bucket) {
            sortBucket(bucket);
        }
        m_sorted.arrive_and_wait(std::ptrdiff_t(1 + m_buckets - started));
        // The keys are done with before the list the names go to is made:
        // the two never take memory at once.
        m_stores = std::vector<KeyStore>();
        m_sampleKeys = KeyStore();
        m_keys.reset();
        m_entries.reset();
        m_shared.release();
        m_list.resize(m_names->size());
        m_to = m_list.data();
        for (qsizetype i = 0; i < m_first; ++i) {
            m_to[i] = std::move(m_from[i]);
        }
        m_placesReady.count_down();
        place(0);
        for (unsigned bucket = started; bucket < m_buckets; ++bucket) {
            place(bucket);
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        *m_names = std::move(m_list);
    }

private:
    // Room for every key, which takes a few bytes per letter, and for a
    // block more per thread.
    static size_t keyRoom(const QStringList& names, qsizetype first, unsigned threads)
    {
        size_t room = size_t(threads) * 16 * 1024;
        for (qsizetype i = first; i < names.size(); ++i) {
            room += 3 * size_t(names.at(i).size()) + 16;
        }
        return room;
    }

    // Every so many names of the listing, keyed and sorted here; each
    // bucket ends at one of them.
    void chooseSplitters()
    {
        constexpr size_t PerBucket = 32;
        const size_t size = std::min(m_count, size_t(m_buckets) * PerBucket);
        std::vector<std::pair<const char*, uint32_t>> sample(size);
        for (size_t s = 0; s < size; ++s) {
            const auto index = uint32_t(s * m_count / size);
            sample[s] = {m_sampleKeys.add(m_collator, m_from[m_first + qsizetype(index)]), index};
        }
        std::sort(sample.begin(), sample.end(), [](const auto& a, const auto& b) {
            const int byKey = std::strcmp(a.first, b.first);
            return byKey < 0 || (byKey == 0 && a.second < b.second);
        });
        for (unsigned bucket = 1; bucket < m_buckets; ++bucket) {
            m_splitters.push_back(sample[bucket * size / m_buckets]);
        }
    }

    // Blocks of names keyed, and each name's bucket found, until none is left.
    void keyShare(unsigned thread)
    {
        constexpr size_t Block = 256;
        const Collator own = openCollator(m_collation);
        const UCollator* collator = own.get();
        std::unique_lock<std::mutex> shared;
        if (!collator) {
            // No collator of its own to be had: the one of the sort, one thread at a time.
            shared = std::unique_lock<std::mutex>(m_sharedCollator);
            collator = m_collator;
        }
        KeyStore& store = m_stores[thread];
        const auto before = [this](uint32_t index, const std::pair<const char*, uint32_t>& splitter) {
            const int byKey = std::strcmp(m_keys[index], splitter.first);
            return byKey < 0 || (byKey == 0 && index < splitter.second);
        };
        for (;;) {
            const size_t begin = m_next.fetch_add(Block, std::memory_order_relaxed);
            if (begin >= m_count) {
                return;
            }
            const size_t end = std::min(begin + Block, m_count);
            for (size_t i = begin; i < end; ++i) {
                m_keys[i] = store.add(collator, m_from[m_first + qsizetype(i)]);
                m_bucketOf[i] =
                    uint8_t(std::upper_bound(m_splitters.begin(), m_splitters.end(), uint32_t(i), before) -
                            m_splitters.begin());
            }
        }
    }

    // The names of one bucket in their order. Keys are compared eight bytes at a time, as numbers held in a
    // small array the processor keeps at hand: all of them first, then
    // again, a further eight bytes on, only those that were alike. The keys
    // between two splitters share what the splitters share, which is skipped.
    void sortBucket(unsigned bucket)
    {
        size_t before = 0;
        size_t count = 0;
        for (size_t i = 0; i < m_count; ++i) {
            before += m_bucketOf[i] < bucket;
            count += m_bucketOf[i] == bucket;
        }
        // The buckets follow each other in the arrays as in the list.
        Entry* const entries = m_entries.get() + before;
        Entry* entry = entries;
        for (size_t i = 0; i < m_count; ++i) {
            if (m_bucketOf[i] == bucket) {
                *entry++ = {0, 0, uint32_t(i)};
            }
        }
        size_t common = 0;
        if (bucket > 0 && bucket < m_buckets - 1) {
            const char* low = m_splitters[bucket - 1].first;
            const char* high = m_splitters[bucket].first;
            while (low[common] != '\0' && low[common] == high[common]) {
                ++common;
            }
        }
        sortFrom(entries, entries + count, common);
        for (size_t k = 0; k < count; ++k) {
            m_order[before + k] = entries[k].index;
        }
        m_before[bucket] = before;
        m_size[bucket] = count;
    }

    // The names of a sorted bucket moved to where the buckets before it end.
    void place(unsigned bucket)
    {
        QString* to = m_to + m_first + qsizetype(m_before[bucket]);
        const uint32_t* order = m_order.get() + m_before[bucket];
        for (size_t k = 0; k < m_size[bucket]; ++k) {
            *to++ = std::move(m_from[m_first + qsizetype(order[k])]);
        }
    }

    // Twelve bytes: a sort of a million names takes a few megabytes less.
    struct Entry
    {
        // Eight bytes of the key, the first the highest, zeros past its end.
        uint32_t high;
        uint32_t low;
        uint32_t index;
        uint64_t bytes() const { return (uint64_t(high) << 32) | low; }
    };

    // Sorts entries whose keys agree up to offset.
    void sortFrom(Entry* begin, Entry* end, size_t offset) const
    {
        for (Entry* entry = begin; entry != end; ++entry) {
            const char* key = m_keys[entry->index] + offset;
            uint64_t bytes = 0;
            bool ended = false;
            for (int byte = 0; byte < 8; ++byte) {
                ended = ended || key[byte] == '\0';
                bytes = (bytes << 8) | (ended ? 0 : uint8_t(key[byte]));
            }
            entry->high = uint32_t(bytes >> 32);
            entry->low = uint32_t(bytes);
        }
        std::sort(begin, end, [](const Entry& a, const Entry& b) {
            return a.bytes() != b.bytes() ? a.bytes() < b.bytes() : a.index < b.index;
        });
        // Keys alike in these bytes that go on are told apart by the next
        // ones; those that ended here are alike, in the order they came.
        for (Entry* run = begin; run != end;) {
            Entry* runEnd = run + 1;
            while (runEnd != end && runEnd->bytes() == run->bytes()) {
                ++runEnd;
            }
            if (runEnd - run > 1 && (run->low & 0xFF) != 0) {
                sortFrom(run, runEnd, offset + 8);
            }
            run = runEnd;
        }
    }

    QStringList* const m_names;
    const qsizetype m_first;
    const size_t m_count;
    const UCollator* const m_collator;
    const QByteArray m_collation;
    const unsigned m_buckets;
    QString* m_from = nullptr;
    QStringList m_list;
    QString* m_to = nullptr;
    std::unique_ptr<const char*[]> m_keys;
    const std::unique_ptr<uint8_t[]> m_bucketOf;
    std::unique_ptr<Entry[]> m_entries;
    // The names' indexes in order, bucket after bucket.
    const std::unique_ptr<uint32_t[]> m_order;
    // All that is allocated for the sort is allocated here, by the thread
    // that sorts: memory taken by threads of their own stays with them.
    SharedBlocks m_shared;
    std::vector<KeyStore> m_stores; // one per thread
    KeyStore m_sampleKeys;
    std::vector<std::pair<const char*, uint32_t>> m_splitters;
    // Per bucket: how many names go before it, and how many it has.
    size_t m_before[MaxThreads] = {};
    size_t m_size[MaxThreads] = {};
    std::atomic<size_t> m_next{0};
    std::mutex m_sharedCollator;
    std::latch m_keyed;
    std::latch m_sorted;
    std::latch m_placesReady{1};
};

void sortRange(QStringList* names, qsizetype first)
{
    const qsizetype count = names->size() - first;
    if (count < 2) {
        return;
    }
    const QCollator collator = listingCollator();
    const QByteArray collation = collationOf(collator.locale());
    const Collator icu = openCollator(collation);
    if (!icu) {
        // No collation data: the comparisons of QCollator, whatever they are.
        std::stable_sort(names->begin() + first, names->end(),
                         [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        return;
    }
    const unsigned parts = threadsFor(count);
    if (parts > 1) {
        ParallelSort(names, first, icu.get(), collation, parts).run();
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
    std::sort(order.begin(), order.end(), KeyOrder{keys.data()});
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
    const QByteArray collation = collationOf(collator.locale());
    const Collator icu = openCollator(collation);
    const auto before = [&](const QString& a, const QString& b) {
        if (!icu) {
            return collator.compare(a, b) < 0;
        }
        return ucol_strcoll(icu.get(), reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                            reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size())) == UCOL_LESS;
    };
    return std::upper_bound(names.begin(), names.end(), name, before) - names.begin();
}
