#include <platform/unix/UnixFileSystem.h>

#include <platform/KeyBuckets.h>
#include <platform/NameOrder.h>
#include <platform/ProcessorPause.h>
#include <platform/SharedNameText.h>
#include <platform/unix/UnixFileHandle.h>
#include <platform/unix/UnixFolderHandle.h>

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <system_error>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

// The path as the system calls take it. A path that holds a NUL character
// names no file: cut at the NUL it would name another one. It becomes the
// empty path, which every call refuses.
QByteArray native(const QString& path)
{
    if (path.contains(QChar(u'\0'))) {
        return {};
    }
    return QFile::encodeName(path);
}

bool isHiddenName(const QString& name)
{
    return name.startsWith(QLatin1Char('.')) && name != QLatin1String(".") && name != QLatin1String("..");
}

QString lastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

qint64 UnixFileSystem::folderStamp(const struct stat& st)
{
    // The time of the last change of an entry, and the number of links: a
    // folder made in the same clock tick as another change still moves it.
    const quint64 time = quint64(st.st_mtim.tv_sec) * 1000000000 + quint64(st.st_mtim.tv_nsec);
    return qint64((time ^ (quint64(st.st_nlink) << 48)) & ~(quint64(1) << 63));
}

namespace {

bool isSystemMode(mode_t mode)
{
    return S_ISSOCK(mode) || S_ISFIFO(mode) || S_ISCHR(mode) || S_ISBLK(mode);
}

// Names of a folder as readdir returns them, with their lstat modes; false
// when the folder cannot be opened.
struct RawEntry
{
    QString name;
    bool statOk;
    struct stat st;
};

bool readFolder(const QString& folder, std::vector<RawEntry>* out)
{
    DIR* dir = ::opendir(native(folder).constData());
    if (!dir) {
        return false;
    }
    const int dfd = ::dirfd(dir);
    while (dirent* d = ::readdir(dir)) {
        RawEntry e;
        e.name = QFile::decodeName(d->d_name);
        e.statOk = ::fstatat(dfd, d->d_name, &e.st, AT_SYMLINK_NOFOLLOW) == 0;
        if (e.statOk && S_ISLNK(e.st.st_mode)) {
            // A link is listed as what it points to, as the desktop shows it.
            struct stat target;
            if (::fstatat(dfd, d->d_name, &target, 0) == 0) {
                e.st = target;
            }
        }
        out->push_back(std::move(e));
    }
    ::closedir(dir);
    return true;
}

bool isHiddenName(const char* name)
{
    return name[0] == '.' && name[1] != '\0' && !(name[1] == '.' && name[2] == '\0');
}

// A name the program can show and use again as a path: one that is valid in
// the file names' encoding. Any other would come back as another path.
class NameDecoder
{
public:
    // The name as a view into the decoder's buffer, valid until the next call.
    bool decode(const char* raw, QStringView* name) { return decode(raw, m_buffer, name); }

    // The name decoded into room for as many code units as raw has bytes.
    bool decode(const char* raw, QChar* into, QStringView* name)
    {
        const QByteArrayView bytes(raw);
        // A leading byte-order mark would be dropped by the decoding.
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            return false;
        }
        const QChar* end = m_decoder.appendToBuffer(into, bytes);
        if (m_decoder.hasError()) {
            m_decoder.resetState();
            return false;
        }
        *name = QStringView(into, end - into);
        return true;
    }

private:
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    // A name is at most NAME_MAX bytes, and UTF-8 never takes fewer code
    // units than UTF-16.
    QChar m_buffer[NAME_MAX + 1];
};

// Whether the entry is a folder, or a link to one; the entry's type from the
// listing where it tells, a stat only where it cannot.
bool isFolderEntry(int dfd, const char* name, unsigned char type)
{
    switch (type) {
    case DT_DIR:
        return true;
    case DT_LNK:
    case DT_UNKNOWN: {
        struct stat st;
        return ::fstatat(dfd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    default:
        return false;
    }
}

} // namespace

QStringList UnixFileSystem::entries(const QString& folder)
{
    std::vector<RawEntry> raw;
    if (!readFolder(folder, &raw)) {
        return {};
    }
    QStringList names;
    for (const RawEntry& e : raw) {
        if (isHiddenName(e.name) || (e.statOk && isSystemMode(e.st.st_mode))) {
            continue;
        }
        names.append(e.name);
    }
    NameOrder::sortWithDotsFirst(&names);
    return names;
}

namespace {

// What one read of a folder returned, and the folders among its entries
// once they are decoded, with their sort keys where the listing is sorted:
// hidden names, "." and ".." among them, are never projects, and neither is
// a file; only a link or an entry of unknown type needs a look, through the
// folder's descriptor.
//
// Each lives in memory mapped from the system for it, not taken from the
// allocator: the threads that read and decode make and reuse reads without
// it, so they never wait while the thread the list is for allocates (its
// first large allocation may first tidy up all an earlier list gave back,
// which for a million names takes a good part of a second), and they keep
// no memory of their own once the listing is done.
class ReadChunk
{
public:
    // Large reads: on a share every read of the folder is a round trip.
    static constexpr size_t Size = 128 * 1024;
    static constexpr uint32_t NoKey = UINT32_MAX;
    // Where a name is in the text, where its key is in the keys, and the
    // key's bucket where it was found.
    struct Span
    {
        uint32_t offset;
        uint16_t length;
        uint8_t bucket;
        uint32_t key;
    };

    // keyed: with room for keys. nullptr when the system has no memory to give.
    static ReadChunk* make(bool keyed)
    {
        const size_t size = mappingSize(keyed);
        void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return memory == MAP_FAILED ? nullptr
                                    : new (memory) ReadChunk(static_cast<char*>(memory), size, keyed);
    }

    static void destroy(ReadChunk* chunk)
    {
        const size_t size = chunk->m_mappingSize;
        chunk->~ReadChunk();
        ::munmap(chunk, size);
    }

    // False at the end of the folder, or on an error, which ends the
    // listing with what was read, as readdir would.
    bool read(int fd)
    {
        decoded = false;
        for (;;) {
            const long got = ::syscall(SYS_getdents64, fd, m_bytes, Size);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            m_length = got > 0 ? size_t(got) : 0;
            split();
            return got > 0;
        }
    }

    size_t parts() const { return m_partCount; }

    // The names of a part, and with an order their keys, and with buckets
    // the keys' buckets. Parts are decoded by any thread, each into room of
    // its own.
    void decode(size_t part, int dfd, const NameOrder* order, const KeyBuckets* buckets)
    {
        NameDecoder decoder;
        QStringView name;
        const size_t begin = m_partBegin[part];
        const size_t end = m_partBegin[part + 1];
        char16_t* const text = m_text + begin;
        Span* const spans = m_spans + begin / SmallestEntry;
        size_t spanCount = 0;
        uint32_t used = 0;
        uint32_t keysUsed = 0;
        for (size_t at = begin; at < end;) {
            // The layout getdents64 fills, as the C library declares it.
            const auto* d = reinterpret_cast<const dirent64*>(m_bytes + at);
            at += d->d_reclen;
            if (d->d_name[0] == '.' || !isFolderEntry(dfd, d->d_name, d->d_type)) {
                continue;
            }
            // Straight into the text: a name's bytes are fewer than its entry's.
            if (decoder.decode(d->d_name, reinterpret_cast<QChar*>(text + used), &name)) {
                const uint32_t key = order ? addKey(*order, name, begin, end - begin, &keysUsed) : NoKey;
                const uint8_t bucket =
                    buckets && key != NoKey ? buckets->bucketOf(m_keys + key) : KeyBuckets::Undecided;
                spans[spanCount++] = {uint32_t(begin) + used, uint16_t(name.size()), bucket, key};
                used += uint32_t(name.size());
            }
        }
        m_partSpans[part] = spanCount;
        m_partKeysUsed[part] = keysUsed;
    }

    // The bytes read, given back to the system while the names wait to be
    // put in the list: they are not looked at again.
    void releaseBytes() { ::madvise(m_bytes, Size, MADV_DONTNEED); }

    const Span* begin(size_t part) const { return m_spans + m_partBegin[part] / SmallestEntry; }
    const Span* end(size_t part) const { return begin(part) + m_partSpans[part]; }
    QStringView name(const Span& span) const { return QStringView(m_text + span.offset, span.length); }
    // The keys of a part, and where the keys of its spans count from.
    const char* keys(size_t part) const { return m_keys + m_partBegin[part]; }
    uint32_t keysStart(size_t part) const { return uint32_t(m_partBegin[part]); }
    uint32_t keysUsed(size_t part) const { return m_partKeysUsed[part]; }

    // Whether the names of every part are there to be put in the list: set
    // apart from partsLeft, since the last part's thread may still give
    // back the bytes read once it has decoded them.
    bool decoded = false;
    // How many parts threads have taken to decode, and how many are not
    // decoded yet.
    size_t partsTaken = 0;
    size_t partsLeft = 0;
    // The next in the list of reads the chunk is in: those not yet placed,
    // or the free ones.
    ReadChunk* next = nullptr;
    // The next read waiting to be decoded.
    ReadChunk* nextToDecode = nullptr;

private:
    // A read is decoded in parts by several threads: the last read of a
    // folder, which everything after it waits for, is decoded in a fraction
    // of the time one thread would take.
    static constexpr size_t MostParts = 4;
    static constexpr size_t SmallestEntry = 24; // an entry of one letter, as getdents64 aligns it
    static constexpr size_t MaxSpans = Size / SmallestEntry;
    // The chunk itself takes the first page: the bytes read start on a page
    // of their own, so they can be given back.
    static constexpr size_t HeaderSize = 4096;
    // The decoded names one after the other: UTF-8 never takes fewer code
    // units than UTF-16, so they fit in as many units as the read has bytes.
    static constexpr size_t TextSize = Size * sizeof(char16_t);
    static constexpr size_t SpansSize = MaxSpans * sizeof(Span);
    // Most keys take fewer bytes than their names' entries; one that does
    // not fit in its part's share is made when the names are put in the list.
    static constexpr size_t KeysSize = Size;

    static size_t mappingSize(bool keyed)
    {
        return HeaderSize + Size + TextSize + SpansSize + (keyed ? KeysSize : 0);
    }

    ReadChunk(char* memory, size_t mappingSize, bool keyed)
        : m_mappingSize(mappingSize), m_bytes(memory + HeaderSize),
          m_text(reinterpret_cast<char16_t*>(m_bytes + Size)),
          m_spans(reinterpret_cast<Span*>(m_bytes + Size + TextSize)),
          m_keys(keyed ? m_bytes + Size + TextSize + SpansSize : nullptr)
    {
        static_assert(sizeof(ReadChunk) <= HeaderSize);
    }

    // Parts of about equal size, each a whole number of entries. Each part
    // decodes into the text, spans and keys at its own share of the read:
    // its names take no more units than its bytes, and no more spans than
    // entries of the smallest size fit in them.
    void split()
    {
        m_partBegin[0] = 0;
        m_partCount = 1;
        size_t at = 0;
        for (size_t part = 1; part < MostParts; ++part) {
            const size_t target = m_length * part / MostParts;
            while (at < target) {
                at += reinterpret_cast<const dirent64*>(m_bytes + at)->d_reclen;
            }
            if (at >= m_length) {
                break;
            }
            if (at > m_partBegin[m_partCount - 1]) {
                m_partBegin[m_partCount++] = at;
            }
        }
        m_partBegin[m_partCount] = m_length;
        partsTaken = 0;
        partsLeft = m_partCount;
    }

    // The key at the next free byte of the part's share, room bytes from
    // start; its offset among the read's keys.
    uint32_t addKey(const NameOrder& order, QStringView name, size_t start, size_t room, uint32_t* used)
    {
        if (!m_keys || !order.hasKeys()) {
            return NoKey;
        }
        const int left = int(room - *used);
        const int size = order.keyOf(name, m_keys + start + *used, left);
        if (size <= 0 || size > left) {
            return NoKey;
        }
        const uint32_t at = uint32_t(start) + *used;
        *used += uint32_t(size);
        return at;
    }

    const size_t m_mappingSize;
    char* const m_bytes;
    char16_t* const m_text;
    Span* const m_spans;
    char* const m_keys;
    size_t m_length = 0;
    size_t m_partCount = 0;
    size_t m_partBegin[MostParts + 1] = {};
    size_t m_partSpans[MostParts] = {};
    uint32_t m_partKeysUsed[MostParts] = {};
};

// The keys of a listing, in memory mapped for them: given back whole to
// the system once the sort is done with them, where keys taken from the
// allocator among the names would leave holes it keeps.
class KeyMemory
{
public:
    KeyMemory() = default;
    KeyMemory(const KeyMemory&) = delete;
    KeyMemory& operator=(const KeyMemory&) = delete;
    ~KeyMemory() { release(); }

    // Room for size bytes.
    char* take(size_t size)
    {
        if (m_used + size > m_size) {
            grow(size);
        }
        char* const room = m_block + m_used;
        m_used += size;
        return room;
    }

    void release()
    {
        for (const Block& block : m_blocks) {
            ::munmap(block.memory, block.size);
        }
        m_blocks.clear();
        m_block = nullptr;
        m_size = 0;
        m_used = 0;
    }

private:
    // A few megabytes at a time; what is never written takes no memory.
    static constexpr size_t BlockSize = 4 * 1024 * 1024;
    struct Block
    {
        void* memory;
        size_t size;
    };

    void grow(size_t atLeast)
    {
        const size_t size = std::max(atLeast, BlockSize);
        void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            throw std::bad_alloc();
        }
        m_blocks.push_back({memory, size});
        m_block = static_cast<char*>(memory);
        m_size = size;
        m_used = 0;
    }

    std::vector<Block> m_blocks;
    char* m_block = nullptr;
    size_t m_size = 0;
    size_t m_used = 0;
};

// Reads a large folder on a thread of its own and decodes each read on
// others, while the thread the list is for puts the names of every read in
// the list, in the order read, as soon as that read is decoded: the folder
// is listed in little more than the time the system takes to read it.
// Where the names are to be sorted, their keys are made as they are
// decoded, so the sort does not wait for them after the last read. A folder
// of a single read is read and decoded where it is listed, without a thread.
//
// Every name of the list, and every key kept, is allocated by the thread
// the list is for: memory that threads of their own would each keep is
// never taken.
class FolderListing
{
public:
    // order: the names keyed by it as they are decoded, their keys kept in
    // keyMemory; nullptr for none.
    FolderListing(int fd, const NameOrder* order, KeyMemory* keyMemory)
        : m_fd(fd), m_order(order), m_keyMemory(keyMemory)
    {}

    ~FolderListing()
    {
        stop();
        for (ReadChunk* list : {m_firstInFlight, m_firstFree}) {
            while (ReadChunk* chunk = list) {
                list = chunk->next;
                ReadChunk::destroy(chunk);
            }
        }
    }

    // The names, in the order read.
    QStringList read()
    {
        QStringList names;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            ReadChunk* const next = m_firstInFlight;
            if (next && next->decoded) {
                // The list's end is this thread's alone: no lock while the names go in.
                lock.unlock();
                place(*next, &names);
                const bool bucketsMade = makeBuckets(names);
                lock.lock();
                if (bucketsMade) {
                    m_sharedBuckets = m_buckets.get();
                }
                popInFlight();
                recycle(next);
            } else if (!m_readerRunning && !m_readsEnded) {
                readHere(lock);
            } else if (next && next == m_firstToDecode) {
                // Needed next, and parts of it no other thread has taken.
                decodeHere(lock);
            } else if (m_readsEnded && !m_firstInFlight) {
                break;
            } else {
                if (!watchForChange(lock)) {
                    m_forMain.wait(lock);
                }
            }
            startDecoderIfBehind();
        }
        lock.unlock();
        stop();
        return names;
    }

    // The names' keys, in the order of the names.
    std::vector<const char*> takeKeys() { return std::move(m_keys); }
    // The buckets of the keys, for a large folder listed with an order;
    // nullptr otherwise.
    std::unique_ptr<KeyBuckets> takeBuckets() { return std::move(m_buckets); }

private:
    static constexpr size_t MaxDecoders = 6;
    // Free reads kept for use again; any more go back to the system.
    static constexpr size_t KeptFree = MaxDecoders + 4;
    // Reads not yet in the list past which the reader waits: a bound on the
    // memory while this thread is held up.
    static constexpr size_t MostInFlight = 1024;
    // How long a thread with nothing to do watches for work before it sleeps.
    static constexpr std::chrono::microseconds WatchTime{1000};
    // The names whose keys choose the buckets' splitters: a read's worth,
    // and in the order the folder lists them.
    static constexpr qsizetype BucketSample = 2048;

    // Besides the thread that reads and the one the list is for: more
    // decode no faster than the system reads.
    static size_t decoderCount()
    {
        const unsigned cores = std::max(3u, std::thread::hardware_concurrency());
        return std::min<size_t>(cores - 2, MaxDecoders);
    }

    // A read on this thread, while no thread reads: once two reads have
    // returned names the folder is a large one, and a thread goes on
    // reading, from the first read after it is running: a thread can take a
    // while to start.
    void readHere(std::unique_lock<std::mutex>& lock)
    {
        ReadChunk* chunk = takeFree();
        m_readingHere = true;
        lock.unlock();
        if (!chunk) {
            chunk = ReadChunk::make(m_order != nullptr);
        }
        const bool got = chunk && chunk->read(m_fd);
        lock.lock();
        // The reader goes on once this thread lets go of the lock.
        m_readingHere = false;
        wake(m_forReader);
        if (!got) {
            // The end, or no memory for another read: the names read so far.
            m_readsEnded = true;
            wakeAll(m_forDecoders);
            if (chunk) {
                recycle(chunk);
            }
            return;
        }
        pushRead(chunk);
        if (++m_readsHere == 2) {
            startReader();
        }
    }

    // Once a large folder's first names are in the list, the buckets of
    // its sort; true when they are made.
    bool makeBuckets(const QStringList& names)
    {
        if (m_buckets || !m_readerStarted || !m_order || !m_order->hasKeys() || names.size() < BucketSample) {
            return false;
        }
        m_buckets = std::make_unique<KeyBuckets>(m_keys);
        return true;
    }

    void decodeHere(std::unique_lock<std::mutex>& lock)
    {
        ReadChunk* chunk = m_firstToDecode;
        const size_t part = takePartToDecode();
        lock.unlock();
        chunk->decode(part, m_fd, m_order, m_buckets.get());
        lock.lock();
        if (--chunk->partsLeft == 0) {
            chunk->decoded = true;
        }
    }

    ReadChunk* takeFree()
    {
        ReadChunk* chunk = m_firstFree;
        if (chunk) {
            m_firstFree = chunk->next;
            chunk->next = nullptr;
            --m_freeCount;
        }
        return chunk;
    }

    void recycle(ReadChunk* chunk)
    {
        if (m_freeCount >= KeptFree) {
            ReadChunk::destroy(chunk);
        } else {
            chunk->next = m_firstFree;
            m_firstFree = chunk;
            ++m_freeCount;
        }
        wake(m_forReader);
    }

    // A read at the end of those not yet placed, and of those to decode.
    void pushRead(ReadChunk* chunk)
    {
        chunk->next = nullptr;
        (m_firstInFlight ? m_lastInFlight->next : m_firstInFlight) = chunk;
        m_lastInFlight = chunk;
        ++m_inFlightCount;
        chunk->nextToDecode = nullptr;
        (m_firstToDecode ? m_lastToDecode->nextToDecode : m_firstToDecode) = chunk;
        m_lastToDecode = chunk;
        ++m_toDecodeCount;
    }

    void popInFlight()
    {
        m_firstInFlight = m_firstInFlight->next;
        --m_inFlightCount;
    }

    // A part of the oldest read waiting to be decoded, now being decoded;
    // the read waits no more once every part is taken.
    size_t takePartToDecode()
    {
        ReadChunk* chunk = m_firstToDecode;
        const size_t part = chunk->partsTaken++;
        if (chunk->partsTaken == chunk->parts()) {
            m_firstToDecode = chunk->nextToDecode;
            --m_toDecodeCount;
        }
        return part;
    }

    void startReader()
    {
        try {
            m_reader = std::thread([this] { readAll(); });
            m_readerStarted = true;
        } catch (const std::system_error&) {
            // No thread to be had: this one reads.
            return;
        }
        startDecoder();
    }

    // One more decoder while reads wait for one.
    void startDecoderIfBehind()
    {
        if (m_readerStarted && m_decoders.size() < decoderCount() && m_toDecodeCount >= 2) {
            startDecoder();
        }
    }

    void startDecoder()
    {
        if (m_noMoreThreads) {
            return;
        }
        // The collator of each decoder is made here, with the rest of the memory.
        m_decoderOrders.push_back(m_order ? std::make_unique<NameOrder>(*m_order) : nullptr);
        const NameOrder* order = m_decoderOrders.back().get();
        try {
            m_decoders.emplace_back([this, order] { decodeAll(order); });
        } catch (const std::system_error&) {
            // No more threads to be had: those there are do the work.
            m_decoderOrders.pop_back();
            m_noMoreThreads = true;
        }
    }

    void readAll()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_readerRunning = true;
        for (;;) {
            // Not while the list's thread is still at a read of its own.
            m_forReader.wait(lock, [this] {
                return m_closing || m_readsEnded || (!m_readingHere && m_inFlightCount < MostInFlight);
            });
            if (m_closing || m_readsEnded) {
                wake(m_forMain);
                return;
            }
            ReadChunk* chunk = takeFree();
            lock.unlock();
            if (!chunk) {
                chunk = ReadChunk::make(m_order != nullptr);
            }
            const bool got = chunk && chunk->read(m_fd);
            lock.lock();
            if (!got) {
                if (chunk) {
                    recycle(chunk);
                }
                m_readsEnded = true;
                wake(m_forMain);
                // Decoders with nothing left to do end now, not when this
                // thread's list is done: a thread asleep can take a while to
                // wake and end.
                wakeAll(m_forDecoders);
                return;
            }
            pushRead(chunk);
            wake(m_forDecoders);
            wake(m_forMain);
        }
    }

    void decodeAll(const NameOrder* order)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            const auto workOrEnd = [this] {
                return m_closing || m_readsEnded || m_firstToDecode;
            };
            if (!workOrEnd()) {
                watchForChange(lock);
            }
            m_forDecoders.wait(lock, workOrEnd);
            if (!m_firstToDecode) {
                return;
            }
            ReadChunk* chunk = m_firstToDecode;
            const size_t part = takePartToDecode();
            const KeyBuckets* buckets = m_sharedBuckets;
            // Many reads wait for this thread's list: the bytes of this one
            // are not kept while its names wait too.
            const bool behind = m_inFlightCount > KeptFree;
            lock.unlock();
            chunk->decode(part, m_fd, order, buckets);
            lock.lock();
            if (--chunk->partsLeft > 0) {
                continue;
            }
            if (behind) {
                // Before the read is decoded: once it is, it may be read into again.
                lock.unlock();
                chunk->releaseBytes();
                lock.lock();
            }
            chunk->decoded = true;
            wake(m_forMain);
        }
    }

    // A decoded read's names at the end of the list, each made at its
    // exact size, and their keys kept: the read is used again.
    void place(const ReadChunk& chunk, QStringList* names)
    {
        for (size_t part = 0; part < chunk.parts(); ++part) {
            const char* keys = nullptr;
            if (m_order && chunk.keysUsed(part) > 0) {
                char* const kept = m_keyMemory->take(chunk.keysUsed(part));
                std::memcpy(kept, chunk.keys(part), chunk.keysUsed(part));
                keys = kept;
            }
            for (const ReadChunk::Span* span = chunk.begin(part); span != chunk.end(part); ++span) {
                const QStringView name = chunk.name(*span);
                names->append(m_nameText.copy(name));
                if (m_order) {
                    m_keys.push_back(span->key != ReadChunk::NoKey
                                         ? keys + (span->key - chunk.keysStart(part))
                                         : keyMadeHere(name));
                    if (m_buckets) {
                        m_buckets->add(m_keys.back(), span->bucket);
                    }
                }
            }
        }
    }

    // The key of a name its decoder could not key, in memory of its own.
    const char* keyMadeHere(QStringView name)
    {
        const int size = m_order->keyOf(name, nullptr, 0);
        char* const key = m_keyMemory->take(size_t(std::max(size, 1)));
        if (size <= 0 || m_order->keyOf(name, key, size) != size) {
            key[0] = '\0';
        }
        return key;
    }

    // What another thread waits for has changed: it is woken, or, while
    // it watches, sees the change.
    void wake(std::condition_variable& waiting)
    {
        m_changes.fetch_add(1, std::memory_order_release);
        waiting.notify_one();
    }

    void wakeAll(std::condition_variable& waiting)
    {
        m_changes.fetch_add(1, std::memory_order_release);
        waiting.notify_all();
    }

    // Before a thread sleeps it watches a while for a change, the lock let
    // go meanwhile: one woken from sleep for every read takes longer to run
    // again than a read takes, on a virtual machine most of all. True when
    // something changed, by the time the lock is held again.
    bool watchForChange(std::unique_lock<std::mutex>& lock)
    {
        const unsigned seen = m_changes.load(std::memory_order_acquire);
        lock.unlock();
        const auto until = std::chrono::steady_clock::now() + WatchTime;
        for (unsigned turn = 1; m_changes.load(std::memory_order_acquire) == seen; ++turn) {
            pauseProcessor();
            if (turn % 64 == 0 && std::chrono::steady_clock::now() >= until) {
                break;
            }
        }
        lock.lock();
        return m_changes.load(std::memory_order_relaxed) != seen;
    }

    void stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
        }
        wakeAll(m_forReader);
        wakeAll(m_forDecoders);
        if (m_reader.joinable()) {
            m_reader.join();
        }
        for (std::thread& thread : m_decoders) {
            thread.join();
        }
        m_decoders.clear();
    }

    const int m_fd;
    const NameOrder* const m_order;
    std::mutex m_mutex;
    std::condition_variable m_forMain;
    std::condition_variable m_forReader;
    std::condition_variable m_forDecoders;
    // Counts every change another thread may wait for.
    std::atomic<unsigned> m_changes{0};
    // The reads not yet in the list, in the order read; among them those
    // still to be decoded; and the free ones. Lists through the reads
    // themselves: the reader and the decoders allocate nothing.
    ReadChunk* m_firstInFlight = nullptr;
    ReadChunk* m_lastInFlight = nullptr;
    size_t m_inFlightCount = 0;
    ReadChunk* m_firstToDecode = nullptr;
    ReadChunk* m_lastToDecode = nullptr;
    size_t m_toDecodeCount = 0;
    ReadChunk* m_firstFree = nullptr;
    size_t m_freeCount = 0;
    int m_readsHere = 0;
    bool m_readerStarted = false;
    bool m_readerRunning = false;
    bool m_readingHere = false;
    bool m_readsEnded = false;
    bool m_closing = false;
    bool m_noMoreThreads = false;
    std::thread m_reader;
    std::vector<std::thread> m_decoders;
    std::vector<std::unique_ptr<NameOrder>> m_decoderOrders;
    KeyMemory* const m_keyMemory;
    // The list's names, in blocks they share.
    SharedNameText m_nameText;
    std::vector<const char*> m_keys;
    // Made by this thread, and once made read by the decoders too.
    std::unique_ptr<KeyBuckets> m_buckets;
    const KeyBuckets* m_sharedBuckets = nullptr;
};

// The sub-folders' names of the folder open at fd, which stays open; with
// an order, sorted by it.
QStringList listSubFoldersOf(int fd, const NameOrder* order)
{
    QStringList names;
    KeyMemory keyMemory;
    std::vector<const char*> keys;
    std::unique_ptr<KeyBuckets> buckets;
    {
        FolderListing listing(fd, order, &keyMemory);
        names = listing.read();
        keys = listing.takeKeys();
        buckets = listing.takeBuckets();
    }
    if (order) {
        NameOrder::sortByKeys(
            &names, std::move(keys), [&keyMemory] { keyMemory.release(); }, buckets.get());
    }
    return names;
}

// The sub-folders' names; with an order, sorted by it.
QStringList listSubFolders(const QString& folder, const NameOrder* order)
{
    const QByteArray path = native(folder);
    if (path.isEmpty()) {
        return {};
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return {};
    }
    QStringList names = listSubFoldersOf(fd, order);
    ::close(fd);
    return names;
}

bool readsSubFolder(DIR* dir, const QString& name)
{
    const int dfd = ::dirfd(dir);
    NameDecoder decoder;
    QStringView entry;
    while (const dirent* d = ::readdir(dir)) {
        // The name first: only the one entry that matches needs its type.
        if (!isHiddenName(d->d_name) && decoder.decode(d->d_name, &entry) &&
            entry.compare(name, Qt::CaseInsensitive) == 0 && isFolderEntry(dfd, d->d_name, d->d_type)) {
            return true;
        }
    }
    return false;
}

// A descriptor of the folder at dirfd for a listing of its own: a listing
// moves the offset of the descriptor it reads.
int openForListing(int dirfd)
{
    return ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
}

} // namespace

QStringList UnixFileSystem::subFolderNames(const QString& folder)
{
    return listSubFolders(folder, nullptr);
}

QStringList UnixFileSystem::sortedSubFolderNames(const QString& folder)
{
    const NameOrder order;
    if (!order.hasKeys()) {
        return FileSystem::sortedSubFolderNames(folder);
    }
    return listSubFolders(folder, &order);
}

bool UnixFileSystem::hasSubFolder(const QString& folder, const QString& name)
{
    DIR* dir = ::opendir(native(folder).constData());
    if (!dir) {
        return false;
    }
    const bool found = readsSubFolder(dir, name);
    ::closedir(dir);
    return found;
}

QStringList UnixFileSystem::sortedSubFolderNamesAt(int dirfd)
{
    const int fd = openForListing(dirfd);
    if (fd < 0) {
        return {};
    }
    const NameOrder order;
    QStringList names = listSubFoldersOf(fd, order.hasKeys() ? &order : nullptr);
    ::close(fd);
    if (!order.hasKeys()) {
        NameOrder::sort(&names);
    }
    return names;
}

bool UnixFileSystem::hasSubFolderAt(int dirfd, const QString& name)
{
    const int fd = openForListing(dirfd);
    if (fd < 0) {
        return false;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    const bool found = readsSubFolder(dir, name);
    ::closedir(dir);
    return found;
}

qint64 UnixFileSystem::changeStamp(const QString& folder)
{
    struct stat st;
    if (::stat(native(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return -1;
    }
    return folderStamp(st);
}

bool UnixFileSystem::isDirectory(const QString& path)
{
    struct stat st;
    return ::stat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool UnixFileSystem::isFile(const QString& path)
{
    struct stat st;
    return !isHiddenName(lastComponent(path)) && ::stat(native(path).constData(), &st) == 0 &&
           S_ISREG(st.st_mode);
}

bool UnixFileSystem::pathExists(const QString& path)
{
    struct stat st;
    return !isHiddenName(lastComponent(path)) && ::stat(native(path).constData(), &st) == 0 &&
           (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode));
}

bool UnixFileSystem::isReplaceable(const QString& path)
{
    struct stat st;
    if (::lstat(native(path).constData(), &st) == 0) {
        return S_ISREG(st.st_mode);
    }
    return errno == ENOENT;
}

bool UnixFileSystem::entryExists(const QString& path)
{
    struct stat st;
    return ::lstat(native(path).constData(), &st) == 0;
}

bool UnixFileSystem::isWritableFolder(const QString& path)
{
    const QByteArray name = native(path);
    struct stat st;
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::access(name.constData(), W_OK | X_OK) == 0;
}

bool UnixFileSystem::makeDirectory(const QString& path)
{
    return !path.isEmpty() && ::mkdir(native(path).constData(), 0777) == 0;
}

bool UnixFileSystem::removeFile(const QString& path)
{
    return unlinkFile(AT_FDCWD, native(path).constData(), path) == 0;
}

bool UnixFileSystem::replaceFile(const QString& from, const QString& to)
{
    if (renameFile(AT_FDCWD, native(from).constData(), native(to).constData(), from) != 0) {
        return false;
    }
    // Make the rename itself durable: sync the folder that holds the entry.
    const int slash = to.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash > 0    ? to.left(slash)
                           : slash == 0 ? QStringLiteral("/")
                                        : QStringLiteral(".");
    const int dfd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

namespace {

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void pauseBeforeRetry()
{
    const timespec pause{0, 5 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
}

} // namespace

std::unique_ptr<FileHandle> UnixFileSystem::open(const QString& path, OpenMode mode)
{
    return openAt(AT_FDCWD, native(path), mode, path);
}

std::unique_ptr<FileHandle> UnixFileSystem::openAt(int dirfd, const QByteArray& name, OpenMode mode,
                                                   const QString& path)
{
    const bool writing = mode == OpenMode::Write || mode == OpenMode::WriteExclusive;
    const bool locking = mode != OpenMode::Read && mode != OpenMode::Write;
    const bool exclusive = mode == OpenMode::ReadExclusive || mode == OpenMode::WriteExclusive;
    // O_NONBLOCK: a FIFO or device at the path must never hang the program.
    // A writer makes a file of its own (O_EXCL), so it never follows a link,
    // never opens what is already there and never has to cut a file to
    // length: some FUSE mounts of Windows shares fail ftruncate on an open
    // file. Readers inside a held folder follow no link either.
    int flags = O_CLOEXEC | O_NONBLOCK;
    flags |= writing ? (O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW) : O_RDONLY;
    if (dirfd != AT_FDCWD) {
        flags |= O_NOFOLLOW;
    }
    if (name.isEmpty()) {
        return nullptr;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_lockWaitMs);
    const auto timeLeft = [&] {
        return std::chrono::steady_clock::now() < deadline;
    };

    for (;;) {
        const int fd = ::openat(dirfd, name.constData(), flags, 0666);
        if (fd < 0) {
            // Something is at the temporary's name: the file of a writer at
            // work, which is waited for, or a leftover of one that crashed
            // (perhaps another user's, perhaps one we may not write), which
            // goes once nobody holds it. Anything else stays, and so fails.
            if (mode != OpenMode::WriteExclusive || errno != EEXIST) {
                return nullptr;
            }
            switch (removeLeftover(dirfd, name, path)) {
            case Leftover::Kept:
                return nullptr;
            case Leftover::Held:
                if (!timeLeft()) {
                    return nullptr;
                }
                pauseBeforeRetry();
                break;
            case Leftover::Removed:
            case Leftover::Gone:
                // Others may keep putting files there: bounded all the same.
                if (!timeLeft()) {
                    return nullptr;
                }
                break;
            }
            continue;
        }
        auto handle = std::make_unique<UnixFileHandle>(fd);
        // What Write made with O_EXCL is a new regular file, nothing to
        // look at; a reader looks at what it opened, and a temporary's
        // identity is read for its check below.
        struct stat st = {};
        if (mode != OpenMode::Write && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            return nullptr;
        }
        if (locking) {
            LockResult lock = tryLock(fd, exclusive, path);
            while (lock == LockResult::Busy && timeLeft()) {
                pauseBeforeRetry();
                lock = tryLock(fd, exclusive, path);
            }
            // Where locks are not kept at all, the file is used unlocked.
            if (lock == LockResult::Busy || lock == LockResult::Failed) {
                if (writing) {
                    // The file made here goes again, unless whoever holds
                    // it keeps holding it.
                    handle.reset();
                    removeLeftover(dirfd, name, path);
                }
                return nullptr;
            }
        }
        if (mode == OpenMode::WriteExclusive) {
            // Before the lock was held, another writer may have taken the
            // fresh file for a leftover and removed it, and made its own in
            // its place: only the file still at the name is the temporary.
            struct stat current;
            if (::fstatat(dirfd, name.constData(), &current, AT_SYMLINK_NOFOLLOW) != 0 ||
                !sameFile(st, current)) {
                if (!timeLeft()) {
                    return nullptr;
                }
                continue;
            }
        }
        return handle;
    }
}

UnixFileSystem::Leftover UnixFileSystem::removeIfUnchanged(int dirfd, const QByteArray& name,
                                                           const struct stat& checked, const QString& path)
{
    struct stat current;
    if (::fstatat(dirfd, name.constData(), &current, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? Leftover::Gone : Leftover::Kept;
    }
    if (!sameFile(checked, current)) {
        return Leftover::Gone;
    }
    if (unlinkFile(dirfd, name.constData(), path) != 0) {
        return errno == ENOENT ? Leftover::Gone : Leftover::Kept;
    }
    return Leftover::Removed;
}

UnixFileSystem::Leftover UnixFileSystem::removeLeftover(int dirfd, const QByteArray& name,
                                                        const QString& path)
{
    // Only a regular file is opened at all: opening a device can have
    // effects of its own.
    struct stat found;
    if (::fstatat(dirfd, name.constData(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? Leftover::Gone : Leftover::Kept;
    }
    if (!S_ISREG(found.st_mode)) {
        return Leftover::Kept;
    }
    // Read-only: a file we may not write can still be held and removed.
    const int fd = ::openat(dirfd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? Leftover::Gone : Leftover::Kept;
    }
    UnixFileHandle held(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return Leftover::Kept;
    }
    // Held by a writer at work: not a leftover. Where the file system keeps
    // no locks, nobody can tell, and the file goes as a leftover would.
    switch (tryLock(fd, true, path)) {
    case LockResult::Busy:
        return Leftover::Held;
    case LockResult::Failed:
        return Leftover::Kept;
    case LockResult::Locked:
    case LockResult::Unsupported:
        break;
    }
    // Removed while still held, and only while the name is still the file
    // found unheld: no writer can take it between the test and the removal.
    struct stat current;
    if (::fstatat(dirfd, name.constData(), &current, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? Leftover::Gone : Leftover::Kept;
    }
    if (!sameFile(st, current)) {
        return Leftover::Gone;
    }
    if (unlinkFile(dirfd, name.constData(), path) == 0) {
        return Leftover::Removed;
    }
    if (errno != EBUSY) {
        return errno == ENOENT ? Leftover::Gone : Leftover::Kept;
    }
    // Some FUSE mounts of Windows shares refuse to remove a file that is
    // open. There it is closed first, and then removed only while the name
    // is still the file checked; such a mount refuses as well to remove the
    // file of a writer who took the name meanwhile and holds it open.
    held.close();
    return removeIfUnchanged(dirfd, name, st, path);
}

bool UnixFileSystem::removeUnheldAt(int dirfd, const QByteArray& name, const QString& path)
{
    return !name.isEmpty() && removeLeftover(dirfd, name, path) == Leftover::Removed;
}

bool UnixFileSystem::removeUnheldFile(const QString& path)
{
    return removeUnheldAt(AT_FDCWD, native(path), path);
}

std::unique_ptr<FolderHandle> UnixFileSystem::openFolder(const QString& path)
{
    const QByteArray name = native(path);
    if (name.isEmpty()) {
        return nullptr;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return nullptr;
    }
    return UnixFolderHandle::adopt(this, fd, path, false);
}

namespace {

FileSystem::OpenFailure failureOf(int error)
{
    return error == ENOENT || error == ENOTDIR ? FileSystem::OpenFailure::Missing
                                               : FileSystem::OpenFailure::Error;
}

} // namespace

std::unique_ptr<FolderHandle> UnixFileSystem::openProjectFolder(const QString& path, OpenFailure* why)
{
    *why = OpenFailure::Missing;
    QByteArray full = native(path);
    // "P/" names the folder P, as "P" does.
    while (full.size() > 1 && full.endsWith('/')) {
        full.chop(1);
    }
    if (full.isEmpty()) {
        return nullptr;
    }
    const qsizetype slash = full.lastIndexOf('/');
    const QByteArray name = full.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..") {
        // The root, or a folder named by its place: no link of anyone's.
        const int fd = ::open(full.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            *why = failureOf(errno);
            return nullptr;
        }
        std::unique_ptr<FolderHandle> folder = UnixFolderHandle::adopt(this, fd, path, true);
        *why = folder ? OpenFailure::None : OpenFailure::Missing;
        return folder;
    }
    const QByteArray parentPath = slash < 0    ? QByteArray(".")
                                  : slash == 0 ? QByteArray("/")
                                               : full.left(slash);
    // O_PATH: looked up as opening would, not opened for reading, which on a
    // share is a request of its own and a handle the server keeps.
    const int parent = ::open(parentPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) {
        *why = failureOf(errno);
        return nullptr;
    }
    int fd = ::openat(parent, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        *why = failureOf(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        ::close(parent);
        return nullptr;
    }
    if (S_ISLNK(st.st_mode)) {
        // The link's owner and its text are read through one descriptor of
        // the link itself: a link put at the name in between is never read
        // as the one whose owner was checked.
        char target[PATH_MAX + 1];
        // The user's own, or the administrator's, who could change anything anyway.
        const bool trusted = st.st_uid == ::geteuid() || st.st_uid == 0;
        const ssize_t length = trusted ? ::readlinkat(fd, "", target, sizeof target - 1) : ssize_t(-1);
        ::close(fd);
        fd = -1;
        if (!trusted) {
            *why = OpenFailure::ForeignLink;
        } else if (length < 0) {
            *why = failureOf(errno);
        } else {
            target[length] = '\0';
            // Where the user's own link leads, as they made it; a relative
            // one from the folder that holds it.
            fd = ::openat(parent, target, O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) {
                *why = failureOf(errno);
            }
        }
    } else if (!S_ISDIR(st.st_mode)) {
        ::close(fd);
        fd = -1;
    }
    ::close(parent);
    if (fd < 0) {
        return nullptr;
    }
    std::unique_ptr<FolderHandle> folder = UnixFolderHandle::adopt(this, fd, path, true);
    *why = folder ? OpenFailure::None : OpenFailure::Missing;
    return folder;
}

bool UnixFileSystem::folderIdentity(const QString& path, FileIdentity* identity)
{
    *identity = {};
    struct stat st;
    if (::stat(native(path).constData(), &st) != 0) {
        return failureOf(errno) == OpenFailure::Missing;
    }
    if (S_ISDIR(st.st_mode)) {
        *identity = {quint64(st.st_dev), quint64(st.st_ino)};
    }
    return true;
}

UnixFileSystem::LockResult UnixFileSystem::tryLock(int fd, bool exclusive, const QString& path)
{
    Q_UNUSED(path);
    for (;;) {
        if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
            return LockResult::Locked;
        }
        switch (errno) {
        case EINTR:
            continue;
        case EWOULDBLOCK:
            return LockResult::Busy;
        case ENOLCK:
        case EOPNOTSUPP:
        case ENOSYS:
            return LockResult::Unsupported;
        default:
            return LockResult::Failed;
        }
    }
}

int UnixFileSystem::truncateFile(int fd, qint64 length, const QString& path)
{
    Q_UNUSED(path);
    return ::ftruncate(fd, off_t(length));
}

int UnixFileSystem::unlinkFile(int dirfd, const char* name, const QString& path)
{
    Q_UNUSED(path);
    return ::unlinkat(dirfd, name, 0);
}

int UnixFileSystem::fileSystemStatus(int fd, struct statvfs* status, const QString& path)
{
    Q_UNUSED(path);
    return ::fstatvfs(fd, status);
}

int UnixFileSystem::renameFile(int dirfd, const char* from, const char* to, const QString& path)
{
    Q_UNUSED(path);
    return ::renameat(dirfd, from, dirfd, to);
}

int UnixFileSystem::renameNoReplace(int fromDir, const char* from, int toDir, const char* to,
                                    const QString& path)
{
    Q_UNUSED(path);
    return ::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE);
}

bool UnixFileSystem::refusedNoReplace(quint64 device)
{
    const std::lock_guard<std::mutex> lock(m_refusalsMutex);
    return std::find(m_noReplaceRefusals.begin(), m_noReplaceRefusals.end(), device) !=
           m_noReplaceRefusals.end();
}

void UnixFileSystem::rememberNoReplace(quint64 device, bool refused)
{
    const std::lock_guard<std::mutex> lock(m_refusalsMutex);
    const auto known = std::find(m_noReplaceRefusals.begin(), m_noReplaceRefusals.end(), device);
    if (refused && known == m_noReplaceRefusals.end()) {
        m_noReplaceRefusals.push_back(device);
    } else if (!refused && known != m_noReplaceRefusals.end()) {
        m_noReplaceRefusals.erase(known);
    }
}

bool UnixFileSystem::renamesOpenFiles(int fd, const QString& path)
{
    Q_UNUSED(path);
    // FUSE's magic number, as <linux/magic.h> gives it.
    constexpr decltype(statfs::f_type) fuseMagic = 0x65735546;
    struct statfs status;
    return ::fstatfs(fd, &status) != 0 || status.f_type != fuseMagic;
}

bool UnixFileSystem::renamesOpenFiles(const QString& folder)
{
    const int fd = ::open(native(folderPath(folder)).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return true;
    }
    const bool renames = renamesOpenFiles(fd, folder);
    ::close(fd);
    return renames;
}
