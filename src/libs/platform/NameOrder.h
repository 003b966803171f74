#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <vector>

class KeyBuckets;
struct UCollator;

// The order in which listings show names: by the system locale's collation
// (the root collation under the C locale), letter case aside, digits by
// their value. Names that collate alike keep the
// order they came in.
//
// An object of the class makes the order's sort keys, for a listing that
// keys its names on threads of its own while it reads them: each thread
// keys with a copy, which has a collator of its own.
class NameOrder
{
public:
    static void sort(QStringList* names);
    // As sort, with "." and ".." ahead of every other name.
    static void sortWithDotsFirst(QStringList* names);
    // Where name goes in names, sorted as sort() leaves them: after the
    // names that collate alike.
    static qsizetype insertionPoint(const QStringList& names, const QString& name);

    // The order of the default locale at the time it is made.
    NameOrder();
    NameOrder(const NameOrder& other);
    NameOrder& operator=(const NameOrder&) = delete;
    ~NameOrder();

    // False without collation data: sort() then orders names without keys.
    bool hasKeys() const { return m_collator != nullptr; }
    // Writes the key of name, ending with a zero byte, at key and returns
    // its size, the zero counted; a size above room means it did not fit,
    // and what is at key is no key.
    int keyOf(QStringView name, char* key, int room) const;
    // names as sort() orders them, keys[i] the key of (*names)[i]. Once the
    // order is known the keys are read no more: releaseKeys is called, and
    // frees them before the sorted list is made, so the two never take
    // memory at once. buckets, where given, hold every name, and the sort
    // takes what of them it can use.
    static void sortByKeys(QStringList* names, std::vector<const char*> keys,
                           const std::function<void()>& releaseKeys, KeyBuckets* buckets = nullptr);

private:
    QByteArray m_collation;
    UCollator* m_collator = nullptr;
};
