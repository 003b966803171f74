#pragma once

#include <QByteArray>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QThreadPool;
struct UCollator;

// The listings' order (NameOrder's) for many names at once. ICU's sort key
// of a name costs a walk through its collation tables for every letter; a
// large folder's names are mostly made of a few hundred letters, digits and
// marks, so their weights are taken from ICU once, into a table, and a
// name made of them only is keyed from it. The key orders such names as
// ICU does: its primary weights in ICU's order (as ranks), then its
// secondary ones, digits by their value. Other names are keyed by ICU and
// merged in by ICU's comparisons.
//
// A name's entry holds the first bytes of its key: names are sorted by
// these, and only those whose first bytes tie are keyed further.
class KeyedSort
{
public:
    // Twelve bytes of a key, at the start and then further in.
    static constexpr uint32_t Window = 12;
    // Sixteen bytes: a folder of a million names takes little more than
    // its names while it is sorted.
    struct Entry
    {
        // The key's first bytes, the first the highest, zeros past its end.
        uint64_t high;
        uint32_t low;
        // The name's place in the list, which orders names that collate
        // alike; with ByIcu, a name the table does not key.
        uint32_t index;
    };
    static constexpr uint32_t ByIcu = 0x80000000;

    // The order of the default locale at the time it is made. withTable:
    // the table is made (a few milliseconds), for a sort of many names.
    explicit KeyedSort(bool withTable);
    ~KeyedSort();
    // The order of the default locale with its table, made once for each
    // collation and kept: a listing, however short, does not make the table
    // again. Shared between threads, which only read it.
    static std::shared_ptr<const KeyedSort> withTableShared();
    KeyedSort(const KeyedSort&) = delete;
    KeyedSort& operator=(const KeyedSort&) = delete;

    // False without collation data: names are then compared by QCollator.
    bool hasCollator() const { return m_collator != nullptr; }
    // Safe on any thread: it reads only the table.
    Entry entryOf(QStringView name, uint32_t index) const;
    // names sorted, entries[i] being entryOf(names[i], i); a large list
    // on threads of pool too, where given.
    void sort(QStringList* names, std::vector<Entry> entries, QThreadPool* pool = nullptr) const;
    // Whether a goes before b: ICU's comparison, for a few names.
    bool before(const QString& a, const QString& b) const;

private:
    struct Weights;
    static constexpr int MaxKey = 2048;
    static constexpr int Longer = MaxKey;

    void makeTable();
    // The key of name at key, its length; -1 where the table does not key
    // it. Once enough bytes are written the rest is only checked (checkRest)
    // or left, and the length is Longer.
    int keyOf(QStringView name, uint8_t* key, int enough = MaxKey, bool checkRest = true) const;
    bool keyedToTheEnd(const char16_t* text, qsizetype size) const;
    // Sorts entries whose keys agree up to offset and hold the bytes there.
    // A long run of ties is keyed further on threads of pool too.
    void sortFrom(Entry* begin, Entry* end, uint32_t offset, const QStringList& names,
                  QThreadPool* pool = nullptr, int helpers = 0) const;
    static constexpr ptrdiff_t LongRun = 64 * 1024;
    // The places of entries' names in their order.
    std::vector<uint32_t> orderOf(std::vector<Entry>* entries, const QStringList& names, QThreadPool* pool,
                                  int helpers) const;
    std::vector<uint32_t> sortedByIcu(const QStringList& names, std::vector<uint32_t> indexes) const;

    QByteArray m_collation;
    UCollator* m_collator = nullptr;
    std::unique_ptr<Weights[]> m_table;
    std::array<uint8_t, 3> m_numberCode = {};
    uint8_t m_numberSecondary = 0;
};
