/*
 * Sorts the first keys, picks splitters from them, then counts each added name into a bucket. Keys
 * are held by pointer, so their memory must outlive this object.
 */
#include <platform/KeyBuckets.h>

#include <algorithm>
#include <cstring>

namespace {

bool comesBefore(const KeyBuckets::Splitter& a, const KeyBuckets::Splitter& b)
{
    const int byKey = std::strcmp(a.first, b.first);
    return byKey < 0 || (byKey == 0 && a.second < b.second);
}

} // namespace

KeyBuckets::KeyBuckets(const std::vector<const char*>& keys)
{
    std::vector<Splitter> sample(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        sample[i] = {keys[i], uint32_t(i)};
    }
    std::sort(sample.begin(), sample.end(), comesBefore);
    if (!sample.empty()) {
        m_splitters.reserve(Count - 1);
        for (unsigned bucket = 1; bucket < Count; ++bucket) {
            // Fewer than 255 keys repeat splitters: with 100, buckets 1 and 2 both take sample[0].
            m_splitters.push_back(sample[bucket * sample.size() / Count]);
        }
    }
    m_bucketOf.reserve(keys.size());
    for (const char* key : keys) {
        add(key);
    }
}

uint8_t KeyBuckets::bucketOf(const char* key) const
{
    const auto first =
        std::lower_bound(m_splitters.begin(), m_splitters.end(), key,
                         [](const Splitter& s, const char* k) { return std::strcmp(s.first, k) < 0; });
    // Equal keys may straddle a splitter, which only the name's index can settle.
    if (first != m_splitters.end() && std::strcmp(first->first, key) == 0) {
        return Undecided;
    }
    return uint8_t(first - m_splitters.begin());
}

void KeyBuckets::add(const char* key, uint8_t bucket)
{
    const auto index = uint32_t(m_bucketOf.size());
    if (bucket == Undecided) {
        // Counts the splitters not after this name, so a splitter's own name opens the bucket
        // following it; at most 254, never Undecided.
        bucket = uint8_t(
            std::upper_bound(m_splitters.begin(), m_splitters.end(), Splitter{key, index}, comesBefore) -
            m_splitters.begin());
    }
    m_bucketOf.push_back(bucket);
    const size_t block = index / BlockSize;
    // Name 16384 opens block 1: 255 counts are too few, so they grow to 510.
    if (m_blockCounts.size() <= block * Count) {
        m_blockCounts.resize((block + 1) * Count);
    }
    ++m_blockCounts[block * Count + bucket];
    if (bucket == 0 || bucket == Count - 1) {
        const int end = bucket == 0 ? 0 : 1;
        if (!m_lowest[end] || std::strcmp(key, m_lowest[end]) < 0) {
            m_lowest[end] = key;
        }
        if (!m_highest[end] || std::strcmp(key, m_highest[end]) > 0) {
            m_highest[end] = key;
        }
    }
}
