#include <platform/NameOrder.h>

#include <platform/KeyBuckets.h>
#include <platform/ProcessorPause.h>

#include <QCollator>

#include <unicode/ucol.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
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
// Several buckets per thread: smaller ones, whose keys the processor keeps
// at hand, and taken in turn, so no thread waits long for the last.
constexpr unsigned BucketsPerThread = 4;
constexpr unsigned MaxBuckets = KeyBuckets::Count;

// Names already keyed sort quickly: below this many per thread, the time a
// thread takes to start is more than it saves.
constexpr qsizetype KeyedNamesPerThread = 16 * 1024;

unsigned threadsFor(qsizetype count, qsizetype perThread = NamesPerThread)
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return unsigned(std::clamp<qsizetype>(count / perThread, 1, std::min(cores, MaxThreads)));
}

// work(0) to work(count - 1), each on a thread of its own; this thread does
// work(0), and the share of any thread the system would not give.
void onThreads(unsigned count, const std::function<void(unsigned)>& work)
{
    std::vector<std::thread> threads;
    threads.reserve(count);
    unsigned started = 1;
    for (; started < count; ++started) {
        try {
            threads.emplace_back(work, started);
        } catch (const std::system_error&) {
            break;
        }
    }
    work(0);
    for (unsigned part = started; part < count; ++part) {
        work(part);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

// The keys of a large list made by several threads, each with a collator
// of its own, in small blocks taken in turn, so a thread the system starts
// late does less.
class ParallelKeys
{
public:
    ParallelKeys(const QStringList& names, qsizetype first, const UCollator* collator,
                 const QByteArray& collation, unsigned threads)
        : m_names(names.constData() + first), m_count(size_t(names.size() - first)), m_collator(collator),
          m_collation(collation), m_keys(new const char*[m_count]), m_shared(keyRoom(names, first, threads))
    {
        m_stores.reserve(threads);
        for (unsigned thread = 0; thread < threads; ++thread) {
            m_stores.emplace_back(&m_shared);
        }
        onThreads(threads, [this](unsigned thread) { keyShare(thread); });
    }

    const char* const* keys() const { return m_keys.get(); }

    void release()
    {
        m_stores = std::vector<KeyStore>();
        m_keys.reset();
        m_shared.release();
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
        for (;;) {
            const size_t begin = m_next.fetch_add(Block, std::memory_order_relaxed);
            if (begin >= m_count) {
                return;
            }
            const size_t end = std::min(begin + Block, m_count);
            for (size_t i = begin; i < end; ++i) {
                m_keys[i] = store.add(collator, m_names[i]);
            }
        }
    }

    const QString* const m_names;
    const size_t m_count;
    const UCollator* const m_collator;
    const QByteArray m_collation;
    std::unique_ptr<const char*[]> m_keys;
    // All that is allocated for the keys is allocated here, by the thread
    // that sorts: memory taken by threads of their own stays with them.
    SharedBlocks m_shared;
    std::vector<KeyStore> m_stores; // one per thread
    std::atomic<size_t> m_next{0};
    std::mutex m_sharedCollator;
};

// Where the threads of a sort wait for each other between its steps. They
// watch for up to a millisecond before they sleep: a thread asleep can take
// that long to wake. They pause the processor meanwhile rather than yield
// it: on a virtual machine whose host is short of processors, yields were
// a tenth of a listing's time, taken from the threads doing the work.
class StepBarrier
{
public:
    explicit StepBarrier(unsigned threads) : m_threads(threads) {}

    // arrivals: for how many threads this one arrives.
    void arriveAndWait(unsigned arrivals)
    {
        const unsigned step = m_step.load(std::memory_order_acquire);
        if (m_arrived.fetch_add(arrivals, std::memory_order_acq_rel) + arrivals == m_threads) {
            m_arrived.store(0, std::memory_order_relaxed);
            m_step.fetch_add(1, std::memory_order_release);
            m_step.notify_all();
            return;
        }
        const auto spinUntil = std::chrono::steady_clock::now() + SpinTime;
        for (unsigned turn = 1; m_step.load(std::memory_order_acquire) == step; ++turn) {
            if (turn % 64 != 0 || std::chrono::steady_clock::now() < spinUntil) {
                pauseProcessor();
            } else {
                m_step.wait(step, std::memory_order_acquire);
            }
        }
    }

private:
    static constexpr std::chrono::milliseconds SpinTime{1};
    const unsigned m_threads;
    std::atomic<unsigned> m_arrived{0};
    std::atomic<unsigned> m_step{0};
};

// A large list sorted by its keys on several threads: a folder of a
// million projects is sorted in a few dozen milliseconds. The names are
// spread over buckets by splitters taken from a sample, several buckets per
// thread, each small enough that the processor keeps its keys at hand. The
// keys are read in the order they are in memory, block after block, twice:
// once for each name's bucket, once to put it there. A listing that found
// the buckets as it read the names (KeyBuckets) spares the first. Then each
// bucket is sorted, and its names moved to their places in a new list, the
// buckets following each other.
class KeyedSort
{
public:
    KeyedSort(QStringList* names, qsizetype first, const char* const* keys, unsigned threads)
        : KeyedSort(names, first, keys, threads, std::min(threads * BucketsPerThread, MaxBuckets))
    {
        m_bucketOf.resize(m_count);
        m_blockStarts.resize(m_blocks * m_buckets);
        chooseSplitters();
    }

    // With the buckets a listing filled as it read the names.
    KeyedSort(QStringList* names, const char* const* keys, unsigned threads, KeyBuckets* buckets)
        : KeyedSort(names, 0, keys, threads, KeyBuckets::Count)
    {
        m_splitters = buckets->splitters();
        m_bucketOf = buckets->takeBucketOfNames();
        m_blockStarts = buckets->takeBlockCounts();
        m_blockStarts.resize(m_blocks * m_buckets);
        for (const unsigned bucket : {0u, m_buckets - 1}) {
            if (buckets->lowest(bucket)) {
                m_bounds[bucket].widen(buckets->lowest(bucket));
                m_bounds[bucket].widen(buckets->highest(bucket));
            }
        }
        m_bucketsFound = true;
        planBuckets();
    }

    // Whether the names of buckets spread over them evenly enough for a sort
    // by threads: none takes more than a thread's share.
    static bool spreadEvenly(const KeyBuckets& buckets, unsigned threads)
    {
        const std::vector<size_t>& counts = buckets.blockCounts();
        std::vector<size_t> totals(KeyBuckets::Count);
        for (size_t at = 0; at < counts.size(); ++at) {
            totals[at % KeyBuckets::Count] += counts[at];
        }
        return *std::max_element(totals.begin(), totals.end()) <= buckets.size() / threads;
    }

    // Sorts the names, on threads started once for all the steps: a thread
    // takes long to start. releaseKeys frees the keys once the order is
    // known, before the names are moved to the sorted list.
    void run(const std::function<void()>& releaseKeys)
    {
        StepBarrier stepDone(m_threads);
        std::vector<std::thread> threads;
        threads.reserve(m_threads - 1);
        unsigned missing = 0;
        for (unsigned thread = 1; thread < m_threads; ++thread) {
            try {
                threads.emplace_back([this, &stepDone] { steps(stepDone, nullptr); });
            } catch (const std::system_error&) {
                // The others take its share; this thread arrives for it.
                ++missing;
            }
        }
        steps(stepDone, &releaseKeys, 1 + missing);
        for (std::thread& thread : threads) {
            thread.join();
        }
        // The names kept ahead of the sorted ones, last: nothing is moved
        // before the sort can no longer fail.
        for (qsizetype i = 0; i < m_first; ++i) {
            new (m_to + i) QString(std::move(m_from[i]));
        }
        m_sorted.size = m_names->size();
        *m_names = QStringList(std::move(m_sorted));
    }

private:
    KeyedSort(QStringList* names, qsizetype first, const char* const* keys, unsigned threads,
              unsigned buckets)
        : m_names(names), m_first(first), m_count(size_t(names->size() - first)), m_keys(keys),
          m_threads(threads), m_buckets(buckets), m_blocks((m_count + Block - 1) / Block),
          m_entries(new Entry[m_count]), m_bounds(m_buckets), m_common(m_buckets), m_before(m_buckets + 1),
          m_sorted(QTypedArrayData<QString>::allocate(names->size()))
    {
        if (!m_sorted.d) {
            throw std::bad_alloc();
        }
        // Detached once here: from now on the threads only read and move names.
        m_from = m_names->data();
        m_to = m_sorted.data();
    }

    static constexpr size_t Block = KeyBuckets::BlockSize;
    enum Step
    {
        Find,
        Fill,
        Sort,
        Place,
        Steps
    };

    // What every thread does, each step's parts taken in turn; between the
    // steps, this thread (the one with releaseKeys) does what only it does
    // while the others wait.
    void steps(StepBarrier& stepDone, const std::function<void()>* releaseKeys, unsigned arrivals = 1)
    {
        const bool main = releaseKeys != nullptr;
        // Buckets found as the names were read are planned before the threads start.
        if (!m_bucketsFound) {
            forEach(Find, m_blocks, &KeyedSort::findBuckets);
            stepDone.arriveAndWait(arrivals);
            if (main) {
                planBuckets();
            }
            stepDone.arriveAndWait(arrivals);
        }
        forEach(Fill, m_blocks, &KeyedSort::fillBuckets);
        stepDone.arriveAndWait(arrivals);
        forEach(Sort, m_buckets, &KeyedSort::sortBucket);
        stepDone.arriveAndWait(arrivals);
        if (main) {
            // The keys are done with before the names go to their new list:
            // its memory is the system's to give until the names are put in
            // it, so the two never take memory at once.
            m_bucketOf = std::vector<uint8_t>();
            (*releaseKeys)();
        }
        stepDone.arriveAndWait(arrivals);
        forEach(Place, m_buckets, &KeyedSort::placeBucket);
    }

    // Twelve bytes: a sort of a million names takes a few megabytes less.
    struct Entry
    {
        // Eight bytes of the key, the first the highest, zeros past its end.
        uint32_t high;
        uint32_t low;
        uint32_t index;
        uint64_t bytes() const { return (uint64_t(high) << 32) | low; }
        static Entry of(const char* key, uint32_t index)
        {
            uint64_t bytes = 0;
            bool ended = false;
            for (int byte = 0; byte < 8; ++byte) {
                ended = ended || key[byte] == '\0';
                bytes = (bytes << 8) | (ended ? 0 : uint8_t(key[byte]));
            }
            return {uint32_t(bytes >> 32), uint32_t(bytes), index};
        }
    };

    // A name's key and its place in the list, which orders names alike: a
    // total order, so however the work is split the result is that of one
    // stable sort.
    using Splitter = std::pair<const char*, uint32_t>;
    static bool comesBefore(const Splitter& a, const Splitter& b)
    {
        const int byKey = std::strcmp(a.first, b.first);
        return byKey < 0 || (byKey == 0 && a.second < b.second);
    }

    static size_t sharedLength(const char* a, const char* b, size_t most)
    {
        size_t same = 0;
        while (same < most && a[same] == b[same]) {
            ++same;
        }
        return same;
    }

    // The lowest and highest key of a bucket: every key between the two
    // starts as both do, and what they share is skipped when it is sorted.
    // Noted for the first and last bucket only: the splitters bound the others.
    struct Bounds
    {
        const char* lowest = nullptr;
        const char* highest = nullptr;
        void widen(const char* key)
        {
            if (!lowest || std::strcmp(key, lowest) < 0) {
                lowest = key;
            }
            if (!highest || std::strcmp(key, highest) > 0) {
                highest = key;
            }
        }
        void widen(const Bounds& other)
        {
            if (other.lowest) {
                widen(other.lowest);
                widen(other.highest);
            }
        }
        size_t commonPrefix() const
        {
            return lowest ? sharedLength(lowest, highest, std::strlen(lowest)) : 0;
        }
    };

    // Every so many names of the list; each bucket ends at one of them.
    void chooseSplitters()
    {
        constexpr size_t PerBucket = 32;
        const size_t size = std::min(m_count, size_t(m_buckets) * PerBucket);
        std::vector<Splitter> sample(size);
        for (size_t s = 0; s < size; ++s) {
            const auto index = uint32_t(s * m_count / size);
            sample[s] = {m_keys[index], index};
        }
        std::sort(sample.begin(), sample.end(), comesBefore);
        for (unsigned bucket = 1; bucket < m_buckets; ++bucket) {
            m_splitters.push_back(sample[bucket * size / m_buckets]);
        }
    }

    // Parts, blocks or buckets, taken in turn until none is left: a thread
    // the system starts late, or whose parts go quickly, takes fewer.
    void forEach(Step step, size_t parts, void (KeyedSort::*work)(size_t))
    {
        for (;;) {
            const size_t part = m_next[step].fetch_add(1, std::memory_order_relaxed);
            if (part >= parts) {
                return;
            }
            (this->*work)(part);
        }
    }

    size_t blockEnd(size_t block) const { return std::min((block + 1) * Block, m_count); }

    // The bucket of each name of a block, and how many of the block go to
    // each bucket.
    void findBuckets(size_t block)
    {
        Bounds bounds[MaxBuckets];
        size_t* const counts = m_blockStarts.data() + block * m_buckets;
        for (size_t i = block * Block; i < blockEnd(block); ++i) {
            const Splitter name{m_keys[i], uint32_t(i)};
            const auto bucket =
                uint8_t(std::upper_bound(m_splitters.begin(), m_splitters.end(), name, comesBefore) -
                        m_splitters.begin());
            m_bucketOf[i] = bucket;
            if (bucket == 0 || bucket == m_buckets - 1) {
                bounds[bucket].widen(name.first);
            }
            ++counts[bucket];
        }
        const std::lock_guard<std::mutex> lock(m_boundsMutex);
        for (unsigned bucket = 0; bucket < m_buckets; ++bucket) {
            m_bounds[bucket].widen(bounds[bucket]);
        }
    }

    // What the keys of a bucket share: what the splitters around it share,
    // or for the first and the last, what its lowest and highest share.
    size_t commonPrefix(unsigned bucket) const
    {
        if (bucket == 0 || bucket == m_buckets - 1) {
            return m_bounds[bucket].commonPrefix();
        }
        const char* low = m_splitters[bucket - 1].first;
        return sharedLength(low, m_splitters[bucket].first, std::strlen(low));
    }

    // Where each bucket starts, and where each block's names in it go: the
    // blocks' in the order of the blocks, so each bucket holds its names in
    // the order they came.
    void planBuckets()
    {
        size_t at = 0;
        for (unsigned bucket = 0; bucket < m_buckets; ++bucket) {
            m_before[bucket] = at;
            m_common[bucket] = commonPrefix(bucket);
            for (size_t block = 0; block < m_blocks; ++block) {
                size_t& start = m_blockStarts[block * m_buckets + bucket];
                const size_t count = start;
                start = at;
                at += count;
            }
        }
        m_before[m_buckets] = at;
    }

    // The names of a block put in their buckets, each with the first eight
    // bytes of its key past what its bucket shares.
    void fillBuckets(size_t block)
    {
        size_t* const starts = m_blockStarts.data() + block * m_buckets;
        for (size_t i = block * Block; i < blockEnd(block); ++i) {
            const uint8_t bucket = m_bucketOf[i];
            m_entries[starts[bucket]++] = Entry::of(m_keys[i] + m_common[bucket], uint32_t(i));
        }
    }

    void sortBucket(size_t bucket)
    {
        sortFrom(m_entries.get() + m_before[bucket], m_entries.get() + m_before[bucket + 1],
                 m_common[bucket]);
    }

    // Sorts entries whose keys agree up to offset and which hold the eight
    // bytes there. Keys are compared eight bytes at a time, as numbers held
    // in a small array the processor keeps at hand: all of them first, then
    // those that were alike, from where they stop being alike.
    void sortFrom(Entry* begin, Entry* end, size_t offset) const
    {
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
                const size_t next = offset + 8 + commonPrefix(run, runEnd, offset + 8);
                for (Entry* alike = run; alike != runEnd; ++alike) {
                    *alike = Entry::of(m_keys[alike->index] + next, alike->index);
                }
                sortFrom(run, runEnd, next);
            }
            run = runEnd;
        }
    }

    // How many bytes past offset the keys of entries all share.
    size_t commonPrefix(const Entry* begin, const Entry* end, size_t offset) const
    {
        const char* first = m_keys[begin->index] + offset;
        size_t common = std::strlen(first);
        for (const Entry* entry = begin + 1; entry != end && common > 0; ++entry) {
            common = sharedLength(first, m_keys[entry->index] + offset, common);
        }
        return common;
    }

    // The names of a sorted bucket moved to where the buckets before it
    // end; each name asked for a few ahead, as they are all over the list.
    void placeBucket(size_t bucket)
    {
        constexpr size_t Ahead = 16;
        QString* to = m_to + m_first + qsizetype(m_before[bucket]);
        const Entry* const begin = m_entries.get() + m_before[bucket];
        const Entry* const end = m_entries.get() + m_before[bucket + 1];
        for (const Entry* entry = begin; entry != end; ++entry) {
            if (end - entry > qsizetype(Ahead)) {
                __builtin_prefetch(m_from + m_first + qsizetype(entry[Ahead].index));
            }
            new (to++) QString(std::move(m_from[m_first + qsizetype(entry->index)]));
        }
    }

    QStringList* const m_names;
    const qsizetype m_first;
    const size_t m_count;
    const char* const* const m_keys;
    const unsigned m_threads;
    const unsigned m_buckets;
    const size_t m_blocks;
    QString* m_from = nullptr;
    QString* m_to = nullptr;
    std::vector<uint8_t> m_bucketOf;
    bool m_bucketsFound = false;
    // The names' indexes in order, bucket after bucket, once sorted.
    std::unique_ptr<Entry[]> m_entries;
    std::vector<Splitter> m_splitters;
    std::vector<Bounds> m_bounds;
    std::mutex m_boundsMutex;
    // Per bucket: what its keys share, and where it starts in the entries.
    std::vector<size_t> m_common;
    std::vector<size_t> m_before;
    // Per block and bucket: how many names, then where the next one goes.
    std::vector<size_t> m_blockStarts;
    // Per step, the next part to take.
    std::atomic<size_t> m_next[Steps] = {};
    // The sorted list, its names moved in by every thread at once: a list
    // made whole first would have one thread fill it with empty names.
    QArrayDataPointer<QString> m_sorted;
};

// Comparing keys compares bytes, where every collator comparison would walk
// both names through the collation tables.
void sortInOneThread(QStringList* names, qsizetype first, const char* const* keys)
{
    std::vector<uint32_t> order(size_t(names->size() - first));
    std::iota(order.begin(), order.end(), uint32_t(0));
    std::sort(order.begin(), order.end(), KeyOrder{keys});
    permute(names, first, order);
}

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
    if (parts == 1) {
        KeyStore store;
        std::vector<const char*> keys;
        keys.reserve(size_t(count));
        for (qsizetype i = first; i < names->size(); ++i) {
            keys.push_back(store.add(icu.get(), names->at(i)));
        }
        sortInOneThread(names, first, keys.data());
        return;
    }
    ParallelKeys keys(*names, first, icu.get(), collation, parts);
    KeyedSort(names, first, keys.keys(), parts).run([&keys] { keys.release(); });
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

NameOrder::NameOrder()
    : m_collation(collationOf(listingCollator().locale())), m_collator(openCollator(m_collation).release())
{}

NameOrder::NameOrder(const NameOrder& other)
    : m_collation(other.m_collation),
      m_collator(other.m_collator ? openCollator(m_collation).release() : nullptr)
{}

NameOrder::~NameOrder()
{
    CollatorDeleter()(m_collator);
}

int NameOrder::keyOf(QStringView name, char* key, int room) const
{
    return ucol_getSortKey(m_collator, reinterpret_cast<const UChar*>(name.utf16()), int32_t(name.size()),
                           reinterpret_cast<uint8_t*>(key), room);
}

void NameOrder::sortByKeys(QStringList* names, std::vector<const char*> keys,
                           const std::function<void()>& releaseKeys, KeyBuckets* buckets)
{
    const auto keysDone = [&] {
        keys = std::vector<const char*>();
        releaseKeys();
    };
    const unsigned parts = threadsFor(names->size(), KeyedNamesPerThread);
    if (parts > 1) {
        // Buckets from a sample that was no fair one (a folder listed in the
        // order its names were made) are left for a sample of the whole list.
        if (buckets && buckets->size() == size_t(names->size()) && KeyedSort::spreadEvenly(*buckets, parts)) {
            KeyedSort(names, keys.data(), parts, buckets).run(keysDone);
        } else {
            KeyedSort(names, 0, keys.data(), parts).run(keysDone);
        }
        return;
    }
    if (names->size() > 1) {
        sortInOneThread(names, 0, keys.data());
    }
    keysDone();
}
