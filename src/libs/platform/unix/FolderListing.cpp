#include <platform/unix/FolderListing.h>

#include <platform/PoolHandOver.h>

#include <QStringDecoder>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Large reads: on a share every read of the folder is a round trip.
constexpr size_t ReadSize = 128 * 1024;
// Besides the thread that reads: more decode no faster than the system reads.
constexpr int MostDecoders = 2;
// Reads that may wait to be decoded before the reading thread decodes one
// itself: a bound on the memory while the decoders are held up.
constexpr size_t MostWaiting = 8;
// Free reads kept for use again.
constexpr size_t KeptFree = 4;

} // namespace

struct FolderListing::Chunk
{
    std::unique_ptr<char[]> bytes{new char[ReadSize]};
    size_t length = 0;
    bool decoded = false;
    std::vector<QString> names;
    std::vector<KeyedSort::Entry> entries;

    // False at the end of the folder, or on an error, which ends the
    // listing with what was read, as readdir would.
    bool read(int fd)
    {
        decoded = false;
        for (;;) {
            const long got = ::syscall(SYS_getdents64, fd, bytes.get(), ReadSize);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            length = got > 0 ? size_t(got) : 0;
            return got > 0;
        }
    }
};

FolderListing::FolderListing(int fd, const KeyedSort* order, const QStringList* shown)
    : m_fd(fd), m_order(order), m_shown(shown)
{}

FolderListing::~FolderListing() = default;

bool FolderListing::isFolderEntry(int dfd, const char* name, unsigned char type)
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

bool FolderListing::decodeName(const char* raw, QString* name)
{
    // Most names are of letters of one or two bytes each: counted, then
    // decoded into a string of their exact size.
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw);
    qsizetype units = 0;
    size_t at = 0;
    bool plain = true;
    while (bytes[at] != 0) {
        if (bytes[at] < 0x80) {
            at += 1;
        } else if (bytes[at] >= 0xC2 && bytes[at] < 0xE0 && (bytes[at + 1] & 0xC0) == 0x80) {
            at += 2;
        } else {
            plain = false;
            break;
        }
        ++units;
    }
    if (plain) {
        QString decoded(units, Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(decoded.data());
        for (at = 0; bytes[at] != 0; ++out) {
            if (bytes[at] < 0x80) {
                *out = bytes[at++];
            } else {
                *out = char16_t(((bytes[at] & 0x1F) << 6) | (bytes[at + 1] & 0x3F));
                at += 2;
            }
        }
        *name = std::move(decoded);
        return true;
    }
    // The rest through Qt's decoder. A leading byte-order mark would be
    // dropped by the decoding.
    const QByteArrayView view(raw);
    if (view.startsWith("\xEF\xBB\xBF")) {
        return false;
    }
    // A name is at most NAME_MAX bytes, and UTF-8 never takes fewer code
    // units than UTF-16.
    QChar buffer[NAME_MAX + 1];
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar* end = decoder.appendToBuffer(buffer, view.first(std::min<qsizetype>(view.size(), NAME_MAX)));
    if (decoder.hasError() || view.size() > NAME_MAX) {
        return false;
    }
    *name = QString(buffer, end - buffer);
    return true;
}

bool FolderListing::readRawNames(int fd, const std::function<void(const char* name)>& visit)
{
    Chunk chunk;
    errno = 0;
    while (chunk.read(fd)) {
        for (size_t at = 0; at < chunk.length;) {
            const auto* d = reinterpret_cast<const dirent64*>(chunk.bytes.get() + at);
            at += d->d_reclen;
            visit(d->d_name);
        }
        errno = 0;
    }
    return errno == 0;
}

void FolderListing::indexShown()
{
    if (!m_shown || m_shown->isEmpty() || m_shown->size() >= qsizetype(UINT32_MAX / 4)) {
        return;
    }
    // Open addressing, at most half full: made in one pass, no sort.
    size_t slots = 1;
    while (slots < size_t(m_shown->size()) * 2) {
        slots *= 2;
    }
    m_shownIndex.assign(slots, 0);
    // The folder holds about as many names as were shown: the list and its
    // entries made at their size at once, not grown by doubling.
    const auto expected = size_t(m_shown->size()) + size_t(m_shown->size()) / 16 + 16;
    m_names.reserve(qsizetype(expected));
    if (m_order) {
        m_entries.reserve(expected);
    }
    const size_t mask = slots - 1;
    for (qsizetype row = 0; row < m_shown->size(); ++row) {
        size_t at = qHash(m_shown->at(row)) & mask;
        while (m_shownIndex[at] != 0) {
            at = (at + 1) & mask;
        }
        m_shownIndex[at] = uint32_t(row + 1);
    }
}

void FolderListing::shareShown(QString* name) const
{
    const size_t mask = m_shownIndex.size() - 1;
    for (size_t at = qHash(*name) & mask; m_shownIndex[at] != 0; at = (at + 1) & mask) {
        const QString& shown = m_shown->at(qsizetype(m_shownIndex[at]) - 1);
        if (shown == *name) {
            *name = shown;
            return;
        }
    }
}

void FolderListing::decode(Chunk* chunk) const
{
    chunk->names.reserve(chunk->length / 32);
    if (m_order) {
        chunk->entries.reserve(chunk->length / 32);
    }
    for (size_t at = 0; at < chunk->length;) {
        // The layout getdents64 fills, as the C library declares it.
        const auto* d = reinterpret_cast<const dirent64*>(chunk->bytes.get() + at);
        at += d->d_reclen;
        QString name;
        if (d->d_name[0] == '.' || !isFolderEntry(m_fd, d->d_name, d->d_type) ||
            !decodeName(d->d_name, &name)) {
            continue;
        }
        if (!m_shownIndex.empty()) {
            shareShown(&name);
        }
        if (m_order) {
            chunk->entries.push_back(m_order->entryOf(name, uint32_t(chunk->names.size())));
        }
        chunk->names.push_back(std::move(name));
    }
}

// A decoded read's names at the end of the list, their entries counted
// from where they land; the read is kept for use again.
void FolderListing::place(Chunk* chunk, QStringList* names)
{
    const auto first = uint32_t(names->size());
    for (QString& name : chunk->names) {
        names->append(std::move(name));
    }
    for (KeyedSort::Entry& entry : chunk->entries) {
        entry.index += first;
        m_entries.push_back(entry);
    }
    chunk->names.clear();
    chunk->entries.clear();
}

std::unique_ptr<FolderListing::Chunk> FolderListing::takeFree()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_free.empty()) {
        return std::make_unique<Chunk>();
    }
    std::unique_ptr<Chunk> chunk = std::move(m_free.back());
    m_free.pop_back();
    return chunk;
}

void FolderListing::placeDecoded(std::unique_lock<std::mutex>& lock)
{
    while (!m_placing && !m_chunks.empty() && m_toDecode > 0 && m_chunks.front()->decoded) {
        std::unique_ptr<Chunk> done = std::move(m_chunks.front());
        m_chunks.pop_front();
        --m_toDecode;
        m_placing = true;
        lock.unlock();
        place(done.get(), &m_names);
        lock.lock();
        m_placing = false;
        if (m_free.size() < KeptFree) {
            m_free.push_back(std::move(done));
        }
    }
}

void FolderListing::decodeNext(std::unique_lock<std::mutex>& lock)
{
    Chunk* chunk = m_chunks[m_toDecode++].get();
    lock.unlock();
    decode(chunk);
    lock.lock();
    chunk->decoded = true;
}

void FolderListing::decodeAll()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_forDecoders.wait(lock, [this] { return m_toDecode < m_chunks.size() || m_readsEnded; });
        if (m_toDecode >= m_chunks.size()) {
            break;
        }
        decodeNext(lock);
        // The thread that reads only reads: the names go in the list here.
        placeDecoded(lock);
        m_forMain.notify_one();
    }
    --m_decoders;
    m_forMain.notify_one();
}

QStringList FolderListing::read(QThreadPool* pool)
{
    std::unique_ptr<Chunk> chunk = takeFree();
    if (!chunk->read(m_fd)) {
        return {};
    }
    indexShown();
    std::unique_ptr<Chunk> next = std::make_unique<Chunk>();
    const int decoders = std::clamp(QThread::idealThreadCount() - 1, 0, MostDecoders);
    bool more = next->read(m_fd);
    if (!more || decoders == 0 || !pool) {
        // One read, or one processor: each read decoded before the next.
        for (;;) {
            decode(chunk.get());
            place(chunk.get(), &m_names);
            if (!more) {
                return std::move(m_names);
            }
            std::swap(chunk, next);
            more = next->read(m_fd);
        }
    }
    for (int started = 0; started < decoders; ++started) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!PoolHandOver::tryStart(pool, [this] { decodeAll(); })) {
            break;
        }
        ++m_decoders;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_chunks.push_back(std::move(chunk));
    for (;;) {
        m_chunks.push_back(std::move(next));
        m_forDecoders.notify_one();
        if (m_toDecode < m_chunks.size() && (m_chunks.size() - m_toDecode > MostWaiting || m_decoders == 0)) {
            decodeNext(lock);
            placeDecoded(lock);
        }
        lock.unlock();
        next = takeFree();
        more = next->read(m_fd);
        lock.lock();
        if (!more) {
            break;
        }
    }
    m_readsEnded = true;
    m_forDecoders.notify_all();
    // The reads left are decoded by whichever thread takes them first.
    for (;;) {
        if (m_toDecode < m_chunks.size()) {
            decodeNext(lock);
        }
        placeDecoded(lock);
        if (m_chunks.empty() && m_decoders == 0) {
            break;
        }
        if (m_toDecode >= m_chunks.size()) {
            m_forMain.wait(lock, [this] {
                return m_decoders == 0 || (!m_placing && !m_chunks.empty() && m_chunks.front()->decoded);
            });
        }
    }
    return std::move(m_names);
}
