#include <platform/KeyedSort.h>
#include <platform/NameOrder.h>

#include <QCollator>
#include <QTest>
#include <QThreadPool>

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
    void namesAlikeFarIntoTheirKeys_data();
    void namesAlikeFarIntoTheirKeys();
    void sharedOrderFollowsTheLocale();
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
    // "no order": the names as a folder that lists them in no order gives
    // them; "made in order": the first ones the lowest of all, as a folder
    // listed in the order its names were made gives them.
    QTest::addColumn<QString>("listed");
    // Before every name, so that all tie far into their keys: a run long
    // enough to be keyed further on several threads.
    QTest::addColumn<QString>("stem");
    QTest::newRow("ru_RU: a few names") << "ru_RU"
                                        << "ru_RU" << 300 << "no order" << QString();
    QTest::newRow("ru_RU: many names") << "ru_RU"
                                       << "ru_RU" << 70000 << "no order" << QString();
    QTest::newRow("C.UTF-8: many names") << "C.UTF-8"
                                         << "en_US" << 70000 << "no order" << QString();
    QTest::newRow("ru_RU: names listed as made") << "ru_RU"
                                                 << "ru_RU" << 70000 << "made in order" << QString();
    QTest::newRow("ru_RU: many names alike far in")
        << "ru_RU"
        << "ru_RU" << 70000 << "no order" << QStringLiteral("Бизнес-план ООО «Ромашка» ");
}

// The sort a listing uses, by entries made as the names were read, each
// with the name's place in the list, on threads of a pool: it orders as one
// stable sort by the collator does. The names repeat, so many keys tie whole.
void TestNameOrder::keyedListsSortAsOneSortDoes()
{
    QFETCH(QString, locale);
    QFETCH(QString, collation);
    QFETCH(int, count);
    QFETCH(QString, listed);
    QFETCH(QString, stem);
    QLocale::setDefault(QLocale(locale));
    QStringList names = mixedNames(count);
    for (QString& name : names) {
        name.prepend(stem);
    }
    if (listed == QLatin1String("made in order")) {
        const QStringList lowest = sortedByComparisons(names, QLocale(collation)).mid(0, 5000);
        names = lowest + names.mid(5000);
    }
    const KeyedSort order(true);
    QVERIFY(order.hasCollator());
    std::vector<KeyedSort::Entry> entries;
    for (qsizetype i = 0; i < names.size(); ++i) {
        entries.push_back(order.entryOf(names.at(i), uint32_t(i)));
    }
    QStringList sorted = names;
    order.sort(&sorted, std::move(entries), QThreadPool::globalInstance());
    QCOMPARE(sorted, sortedByComparisons(names, QLocale(collation)));
}

void TestNameOrder::namesAlikeFarIntoTheirKeys_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("collation");
    QTest::addColumn<QStringList>("names");
    const QString longStem = QStringLiteral("Бизнес-план ООО «Ромашка» на пять лет вперёд, с планом продаж ");
    QList<std::pair<QString, QStringList>> cases{
        {"alike in their first key bytes, apart later",
         {"Бизнес-план ООО «Ромашка» 2", "Бизнес-план ООО «Ромашка» 10", "Бизнес-план ООО «Ромашка» 1",
          "Бизнес-план ООО «Ромашка» а", "Бизнес-план ООО «Ромашка»", "Бизнес-план ООО «Ромашка» Б",
          "Бизнес-план ООО «Ромашка»-2", "Бизнес-план ООО  «Ромашка» 2"}},
        {"letter case and ё beside е",
         {"Ёлка", "ёлка", "Елка", "елка", "ЁЛКА", "ЕЛКА", "Ель", "ёж", "Ёж", "еж", "ежевика", "Ёлки 2",
          "елки 2"}},
        {"equal keys in the order they came",
         {"abc", "ABC", "Abc", "aBC", "Проект 01", "проект 1", "ПРОЕКТ 001"}},
        {"very long names",
         {longStem + QString(180, QChar(u'я')), longStem + QString(179, QChar(u'я')) + QChar(u'а'),
          longStem + QString(179, QChar(u'я')) + QChar(u'Я'), longStem + QString(240, QChar(u'я')),
          longStem + QString(239, QChar(u'я')) + QChar(u'ё'),
          longStem + QString(239, QChar(u'я')) + QChar(u'е'), longStem + QString(120, QChar(u'9')),
          longStem + QString(121, QChar(u'1')), longStem + QString(260, QChar(u'7')),
          longStem + QString(259, QChar(u'7')) + QChar(u'8')}},
        {"numbers",
         {"a0", "a00", "a01", "a1", "a007b", "a7a", "a10", "a9", "a123456789012345678901234567890",
          "a123456789012345678901234567891", "a 1", "a1 ", "1a", "10", "9", "0", "000"}},
        {"ICU's names among the table's",
         {"ёлка", "ёлка",  "елка",  "йод",   "йод", "иод", "東京 1", "東京 2", "Straße", "strasse", "STRASSE",
          "æble", "aeble", "ﬁnal",  "final", "a²",  "a2",  "a10",    "Ωμέγα",  "ωμεγα",  "Ω",       "Ω",
          "١٢",   "12",    "x​y", "xy",    "№ 5", "N 5", "— тире", "- тире", "_x",     " x"}},
    };
    // Letters of the table beside marks, digits and signs that only ICU keys.
    const QString letters = QStringLiteral("аАеЕёЁжзийЙк яЯ-—_.,«»0123456789aAbBßæé\u0301\u0308東Ω²");
    std::mt19937 random(11);
    QStringList strings;
    for (int i = 0; i < 400; ++i) {
        QString name;
        for (int length = 1 + int(random() % 12); length > 0; --length) {
            name += letters.at(qsizetype(random() % quint32(letters.size())));
        }
        strings.append(name);
    }
    cases.append({"random strings", strings});
    for (const char* locale : {"ru_RU", "C.UTF-8"}) {
        for (const auto& [name, names] : cases) {
            QTest::addRow("%s: %s", locale, qPrintable(name))
                << locale << (QLatin1String(locale) == QLatin1String("ru_RU") ? "ru_RU" : "en_US") << names;
        }
    }
}

// Names whose keys agree far in, or that only ICU keys, among enough others
// for the sort to key by its table: each name several times over, far
// apart, and all of them in the order one stable sort by the collator
// leaves them.
void TestNameOrder::namesAlikeFarIntoTheirKeys()
{
    QFETCH(QString, locale);
    QFETCH(QString, collation);
    QFETCH(QStringList, names);
    QLocale::setDefault(QLocale(locale));
    QStringList many = mixedNames(int(NameOrder::ManyNames));
    std::mt19937 random(7);
    for (int round = 0; round < 5; ++round) {
        for (const QString& name : names) {
            many.insert(qsizetype(random() % quint32(many.size() + 1)), name);
        }
    }
    QStringList sorted = many;
    NameOrder::sort(&sorted);
    QCOMPARE(sorted, sortedByComparisons(many, QLocale(collation)));
}

// The order with its table is made once for each collation: listings share
// it, and a change of the default locale makes the other locale's.
void TestNameOrder::sharedOrderFollowsTheLocale()
{
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    const std::shared_ptr<const KeyedSort> russian = KeyedSort::withTableShared();
    QCOMPARE(KeyedSort::withTableShared(), russian);
    QLocale::setDefault(QLocale(QStringLiteral("sv_SE")));
    const std::shared_ptr<const KeyedSort> swedish = KeyedSort::withTableShared();
    QVERIFY(swedish != russian);
    if (swedish->hasCollator()) {
        // Swedish puts "ö" after "z", Russian beside "o".
        QVERIFY(swedish->before(QStringLiteral("z"), QStringLiteral("ö")));
        QVERIFY(russian->before(QStringLiteral("ö"), QStringLiteral("z")));
    }
}

QTEST_MAIN(TestNameOrder)
#include "tst_nameorder.moc"
