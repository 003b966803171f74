#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The buckets of a keyed sort (NameOrder::sortByKeys), filled while a large
// listing is read: splitters come from the keys of its first names, the
// threads that decode each read find the bucket of every name they key, and
// the thread the list is for adds the names in the order of the list. The
// sort after the last read then only sorts within the buckets.
class KeyBuckets
{
public:
    static constexpr unsigned Count = 255;
    // The bucket of a name whose key equals a splitter's: its place in the
    // list decides, and only add() knows it.
    static constexpr uint8_t Undecided = 255;
    // The sort counts its names in blocks of this many.
    static constexpr size_t BlockSize = 16 * 1024;

    // A key, ending with a zero byte, and the name's place in the list.
    using Splitter = std::pair<const char*, uint32_t>;

    // Splitters chosen among keys, the keys of the list's names from the
    // first, which are added.
    explicit KeyBuckets(const std::vector<const char*>& keys);

    // The bucket of key, or Undecided. Safe on any thread: it reads only
    // the splitters.
    uint8_t bucketOf(const char* key) const;
    // The next name of the list, its key, and bucketOf(key) or Undecided.
    void add(const char* key, uint8_t bucket = Undecided);

    size_t size() const { return m_bucketOf.size(); }
    const std::vector<Splitter>& splitters() const { return m_splitters; }
    // Per block of names and bucket, the names of the block in the bucket.
    const std::vector<size_t>& blockCounts() const { return m_blockCounts; }
    // Per name, its bucket, and the counts above, for the sort to keep: no
    // name can be added after.
    std::vector<uint8_t> takeBucketOfNames() { return std::move(m_bucketOf); }
    std::vector<size_t> takeBlockCounts() { return std::move(m_blockCounts); }
    // The lowest and highest key in the first and last bucket, which no
    // splitter bounds on one side; nullptr while they are empty.
    const char* lowest(unsigned bucket) const { return m_lowest[bucket == 0 ? 0 : 1]; }
    const char* highest(unsigned bucket) const { return m_highest[bucket == 0 ? 0 : 1]; }

private:
    std::vector<Splitter> m_splitters;
    std::vector<uint8_t> m_bucketOf;
    std::vector<size_t> m_blockCounts;
    const char* m_lowest[2] = {};
    const char* m_highest[2] = {};
};
