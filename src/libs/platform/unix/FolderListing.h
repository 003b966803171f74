#pragma once

#include <platform/KeyedSort.h>

#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThreadPool;

// The sub-folders of a folder open at a descriptor, in the order the system
// lists them, read in large reads: on a share each read is a round trip.
// Hidden names, "." and ".." among them, are never projects, and neither is
// a file; only a link or an entry of unknown type needs a look, through the
// folder's descriptor. A name is kept only when it is valid in the file
// names' encoding: any other would come back as another path.
//
// Each name is decoded straight into its string and, for a sort, given its
// entry in the same pass. A folder of more than one read is decoded on a
// thread or two of the pool while this one reads, as many as the
// processors this process may run on allow; with one, it decodes each read
// itself before the next.
class FolderListing
{
public:
    // order: the names' entries made for its sort; nullptr for none. shown:
    // names whose strings are given for the same names read, their text
    // shared (a listing made while an earlier one stays on screen); it is
    // read by the decoding threads and must not change meanwhile.
    FolderListing(int fd, const KeyedSort* order, const QStringList* shown = nullptr);
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // The names, in the order read; the descriptor stays open.
    QStringList read(QThreadPool* pool);
    // Their entries, entries[i] for names[i].
    std::vector<KeyedSort::Entry> takeEntries() { return std::move(m_entries); }

    // Whether the entry is a folder, or a link to one; the entry's type from
    // the listing where it tells, a stat only where it cannot.
    static bool isFolderEntry(int dfd, const char* name, unsigned char type);
    // The name decoded from the file names' encoding; false where it is not valid there.
    static bool decodeName(const char* raw, QString* name);
    // Calls visit with each entry's name in the folder fd, "." and ".."
    // included, as the system reads them: no look at the folder itself,
    // which readdir's fdopendir makes (a round trip on a share). False when
    // a read failed.
    static bool readRawNames(int fd, const std::function<void(const char* name)>& visit);

private:
    struct Chunk;

    std::unique_ptr<Chunk> takeFree();
    void decode(Chunk* chunk) const;
    // The shown names' rows + 1 by their hashes (0: a free slot).
    void indexShown();
    void shareShown(QString* name) const;
    void place(Chunk* chunk, QStringList* names);
    // Decodes the next read not decoded yet, the lock let go meanwhile;
    // called with the lock held and such a read there.
    void decodeNext(std::unique_lock<std::mutex>& lock);
    void decodeAll();
    // The decoded reads at the front in the list, by one thread at a time.
    void placeDecoded(std::unique_lock<std::mutex>& lock);

    const int m_fd;
    const KeyedSort* const m_order;
    const QStringList* const m_shown;
    std::vector<uint32_t> m_shownIndex;
    // Filled by whichever thread holds m_placing.
    QStringList m_names;
    std::vector<KeyedSort::Entry> m_entries;
    bool m_placing = false;
    std::mutex m_mutex;
    std::condition_variable m_forMain;
    std::condition_variable m_forDecoders;
    // The reads not yet in the list, in the order read; those from
    // m_toDecode on wait for a thread to decode them.
    std::deque<std::unique_ptr<Chunk>> m_chunks;
    size_t m_toDecode = 0;
    std::vector<std::unique_ptr<Chunk>> m_free;
    int m_decoders = 0;
    bool m_readsEnded = false;
};
