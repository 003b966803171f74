#include <platform/NameOrder.h>

#include <QCollator>
#include <QTest>

#include <algorithm>

// The order of listed names: the locale's collation, letter case aside,
// numbers by value, and names that collate alike in the order they came.
class TestNameOrder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { QLocale::setDefault(QLocale::system()); }
    void sortsAsTheCollatorCompares_data();
    void sortsAsTheCollatorCompares();
    void dotsComeFirst();
};

namespace {

// Every comparison through the collator, as the listing once sorted.
QStringList sortedByComparisons(QStringList names)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}

} // namespace

void TestNameOrder::sortsAsTheCollatorCompares_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");
    const QStringList mixed{"Проект 10", "проект 9", "Ёлка", "елка", "Zeta", "alpha", "ALPHA",
                            "Alpha",     "Бета",     "_x",   "10",   "9",    "Ель",   "ёж"};
    for (const char* locale : {"ru_RU", "C"}) {
        QTest::addRow("%s: mixed", locale) << locale << mixed << QStringList();
        QTest::addRow("%s: case only, kept in order", locale)
            << locale << QStringList{"abc", "ABC", "Abc", "aBC"} << QStringList{"abc", "ABC", "Abc", "aBC"};
        QTest::addRow("%s: one", locale) << locale << QStringList{"Один"} << QStringList{"Один"};
        QTest::addRow("%s: none", locale) << locale << QStringList() << QStringList();
    }
    QTest::newRow("ru_RU: numbers by value") << "ru_RU" << QStringList{"Проект 10", "Проект 9", "Проект 100"}
                                             << QStringList{"Проект 9", "Проект 10", "Проект 100"};
    QTest::newRow("ru_RU: Cyrillic before Latin")
        << "ru_RU" << QStringList{"Яблоко", "apple", "Арбуз"} << QStringList{"Арбуз", "Яблоко", "apple"};
}

void TestNameOrder::sortsAsTheCollatorCompares()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    QLocale::setDefault(QLocale(locale));
    QStringList sorted = names;
    NameOrder::sort(&sorted);
    QCOMPARE(sorted, sortedByComparisons(names));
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

QTEST_MAIN(TestNameOrder)
#include "tst_nameorder.moc"
