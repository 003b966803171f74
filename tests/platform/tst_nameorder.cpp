#include <platform/KeyBuckets.h>
#include <platform/NameOrder.h>

#include <QCollator>
#include <QTest>

#include <algorithm>
#include <memory>
#include <random>

// The order of listed names: the locale's collation (the root collation
// under the C locale), letter case aside, numbers by value, and names that
// collate alike in the order they came.
class TestNameOrder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { QLocale::setDefault(QLocale::system()); }
    void sortsAsTheCollatorCompares_data();
    void sortsAsTheCollatorCompares();
    void dotsComeFirst();
    void largeListsSortAsOneSortDoes_data();
    void largeListsSortAsOneSortDoes();
    void keyedListsSortAsOneSortDoes_data();
    void keyedListsSortAsOneSortDoes();
};

namespace {

// Every comparison through the collator of locale, as the listing once
// sorted.
QStringList sortedByComparisons(QStringList names, const QLocale& locale = QLocale())
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}

} // namespace

// The C locale's names sort as English does: English has no collation of
// its own beyond the root one, and QCollator compares code units under C.
void TestNameOrder::sortsAsTheCollatorCompares_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("collation"); // the locale whose QCollator compares alike
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");
    const QStringList mixed{"Проект 10", "проект 9", "Ёлка", "елка", "Zeta", "alpha", "ALPHA",
                            "Alpha",     "Бета",     "_x",   "10",   "9",    "Ель",   "ёж"};
    const QList<std::pair<const char*, const char*>> locales{
        {"ru_RU", "ru_RU"}, {"C", "en_US"}, {"C.UTF-8", "en_US"}, {"POSIX", "en_US"}};
    for (const auto& [locale, collation] : locales) {
        QTest::addRow("%s: mixed", locale) << locale << collation << mixed << QStringList();
        QTest::addRow("%s: case only, kept in order", locale)
            << locale << collation << QStringList{"abc", "ABC", "Abc", "aBC"}
            << QStringList{"abc", "ABC", "Abc", "aBC"};
        QTest::addRow("%s: one", locale) << locale << collation << QStringList{"Один"} << QStringList{"Один"};
        QTest::addRow("%s: none", locale) << locale << collation << QStringList() << QStringList();
        QTest::addRow("%s: numbers by value", locale)
            << locale << collation << QStringList{"Проект 10", "Проект 9", "Проект 100"}
            << QStringList{"Проект 9", "Проект 10", "Проект 100"};
    }
    QTest::newRow("ru_RU: Cyrillic before Latin")
        << "ru_RU"
        << "ru_RU" << QStringList{"Яблоко", "apple", "ёлка", "Арбуз"}
        << QStringList{"Арбуз", "ёлка", "Яблоко", "apple"};
    for (const char* locale : {"C", "C.UTF-8", "POSIX"}) {
        // By code units ё (U+0451) would follow every other Cyrillic
        // letter, Ё (U+0401) precede them all, and É follow z.
        QTest::addRow("%s: ё beside е, Latin first", locale)
            << locale << "en_US" << QStringList{"Яблоко", "Ёж", "apple", "ёлка", "Ель", "Арбуз"}
            << QStringList{"apple", "Арбуз", "Ёж", "ёлка", "Ель", "Яблоко"};
        QTest::addRow("%s: accents beside their letters", locale)
            << locale << "en_US" << QStringList{"zebra", "Éclair", "eclair", "Apple"}
            << QStringList{"Apple", "eclair", "Éclair", "zebra"};
    }
}

void TestNameOrder::sortsAsTheCollatorCompares()
{
    QFETCH(QString, locale);
    QFETCH(QString, collation);
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    QLocale::setDefault(QLocale(locale));
    QStringList sorted = names;
    NameOrder::sort(&sorted);
    QCOMPARE(sorted, sortedByComparisons(names, QLocale(collation)));
    if (!expected.isEmpty()) {
        QCOMPARE(sorted, expected);
    }
}

void TestNameOrder::dotsComeFirst()
{
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    QStringList names{"b", "..", "A", ".", "_"};
    NameOrder::sortWithDotsFirst(&names);
    QCOMPARE(names.mid(0, 2), (QStringList{".", ".."}));
    QCOMPARE(names.mid(2), sortedByComparisons({"b", "A", "_"}));
}

namespace {

// Names of many scripts, many alike but for their letter case or accents,
// each repeated a few times far apart: what splits a large list among
// threads must keep every name that collates alike in the order it came.
QStringList mixedNames(int count)
{
    const QStringList stems{
        "Проект", "проект", "ПРОЕКТ", "Ёлка",   "елка",   "Ель",     "ёж",
        "Plan",   "plan",   "Éclair", "eclair", "Ωμέγα",  "ωμέγα",   "東京",
        "Zeta",   "_x",     "10",     "9",      "Straße", "strasse", "Бизнес-план ООО «Ромашка»",
        "Склад"};
    std::mt19937 random(2026);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString stem = stems.at(int(random() % stems.size()));
        const int number = int(random() % 700);
        switch (random() % 3) {
        case 0:
            names.append(stem + QLatin1Char(' ') + QString::number(number));
            break;
        case 1:
            names.append(QString::number(number) + QLatin1Char(' ') + stem);
            break;
        default:
            names.append(stem);
            break;
        }
    }
    return names;
}

} // namespace

void TestNameOrder::largeListsSortAsOneSortDoes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("collation");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("dots"); // with "." and ".." among the names, sorted to the front
    for (const auto& [locale, collation] :
         QList<std::pair<const char*, const char*>>{{"ru_RU", "ru_RU"}, {"C.UTF-8", "en_US"}}) {
        for (const int count : {3000, 20000}) {
            QTest::addRow("%s: %d names", locale, count) << locale << collation << count << false;
        }
        QTest::addRow("%s: 5000 names and the dots", locale) << locale << collation << 5000 << true;
    }
}

// Lists long enough to be sorted by several threads come out exactly as one
// stable sort by the collator's comparisons leaves them.
void TestNameOrder::largeListsSortAsOneSortDoes()
{
    QFETCH(QString, locale);
    QFETCH(QString, collation);
    QFETCH(int, count);
    QFETCH(bool, dots);
    QLocale::setDefault(QLocale(locale));
    const QStringList names = mixedNames(count);
    QStringList sorted = names;
    if (dots) {
        sorted.insert(count / 3, QStringLiteral(".."));
        sorted.insert(count / 2, QStringLiteral("."));
        NameOrder::sortWithDotsFirst(&sorted);
        QCOMPARE(sorted.mid(0, 2), (QStringList{".", ".."}));
        sorted.remove(0, 2);
    } else {
        NameOrder::sort(&sorted);
    }
    QCOMPARE(sorted, sortedByComparisons(names, QLocale(collation)));
}

void TestNameOrder::keyedListsSortAsOneSortDoes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("collation");
    QTest::addColumn<int>("count");
    // "none"; "first names": the buckets' splitters from the first names,
    // as a listing of a folder that lists its names in no order finds them;
    // "made in order": from first names that are the lowest of all, as a
    // folder listed in the order its names were made gives them.
    QTest::addColumn<QString>("buckets");
    QTest::newRow("ru_RU: one thread") << "ru_RU"
                                       << "ru_RU" << 3000 << "none";
    QTest::newRow("ru_RU: several threads") << "ru_RU"
                                            << "ru_RU" << 70000 << "none";
    QTest::newRow("C.UTF-8: several threads") << "C.UTF-8"
                                              << "en_US" << 70000 << "none";
    QTest::newRow("ru_RU: buckets of the first names") << "ru_RU"
                                                       << "ru_RU" << 70000 << "first names";
    QTest::newRow("C.UTF-8: buckets of the first names") << "C.UTF-8"
                                                         << "en_US" << 70000 << "first names";
    QTest::newRow("ru_RU: buckets of names listed as made") << "ru_RU"
                                                            << "ru_RU" << 70000 << "made in order";
    QTest::newRow("ru_RU: buckets, one thread") << "ru_RU"
                                                << "ru_RU" << 3000 << "first names";
}

// The sort a listing uses, by keys made as the names were read, and by the
// buckets it found for them as it read: long enough for several threads, it
// orders as one stable sort by the collator does, and lets go of the keys
// once. The names repeat, so many keys equal a splitter's.
void TestNameOrder::keyedListsSortAsOneSortDoes()
{
    QFETCH(QString, locale);
    QFETCH(QString, collation);
    QFETCH(int, count);
    QFETCH(QString, buckets);
    QLocale::setDefault(QLocale(locale));
    QStringList names = mixedNames(count);
    if (buckets == QLatin1String("made in order")) {
        const QStringList lowest = sortedByComparisons(names, QLocale(collation)).mid(0, 5000);
        names = lowest + names.mid(5000);
    }
    const NameOrder order;
    QVERIFY(order.hasKeys());
    std::vector<QByteArray> keyBytes;
    std::vector<const char*> keys;
    keyBytes.reserve(size_t(count));
    for (const QString& name : names) {
        QByteArray key(1024, '\0');
        const int size = order.keyOf(name, key.data(), int(key.size()));
        QVERIFY(size > 0 && size <= key.size());
        key.truncate(size);
        keyBytes.push_back(key);
        keys.push_back(keyBytes.back().constData());
    }
    std::unique_ptr<KeyBuckets> found;
    if (buckets != QLatin1String("none")) {
        constexpr size_t Sample = 2048;
        found = std::make_unique<KeyBuckets>(std::vector<const char*>(keys.begin(), keys.begin() + Sample));
        for (size_t i = Sample; i < keys.size(); ++i) {
            // Some as the reading threads find them, some left to the list's.
            found->add(keys[i], i % 5 == 0 ? KeyBuckets::Undecided : found->bucketOf(keys[i]));
        }
        QCOMPARE(found->size(), keys.size());
    }
    QStringList sorted = names;
    int released = 0;
    NameOrder::sortByKeys(
        &sorted, keys, [&] { ++released; }, found.get());
    QCOMPARE(released, 1);
    QCOMPARE(sorted, sortedByComparisons(names, QLocale(collation)));
}

QTEST_MAIN(TestNameOrder)
#include "tst_nameorder.moc"
