/*
 * Compares the strings returned by RussianQuantities with literal expected texts, one data row at
 * a time. Each test pairs with a _data function whose rows Qt Test feeds to it. The size rows run
 * under several default locales, while the counting rows run once under whichever default is set.
 */
#include <platform/RussianQuantities.h>

#include <QLocale>
#include <QTest>

// Numbers and amounts of data in the program's Russian texts: nouns in the
// form Russian grammar gives each number, the Russian locale's units and
// decimal comma whatever locale the program runs under.
class TestRussianQuantities : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after each data row. The default locale is process-wide and a failed QCOMPARE leaves
    // dataSizes() early, so resetting it at the end of the loop there would not be enough.
    void cleanup() { QLocale::setDefault(QLocale::system()); }
    void dataSizes_data();
    void dataSizes();
    void nounsTakeTheFormOfTheirNumber_data();
    void nounsTakeTheFormOfTheirNumber();
};

void TestRussianQuantities::dataSizes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    constexpr qint64 KiB = 1024;
    constexpr qint64 MiB = 1024 * KiB;
    constexpr qint64 GiB = 1024 * MiB;
    // Values are cast because a row's types must match its columns exactly; a plain 0 would be an
    // int.
    QTest::newRow("none") << qint64(0) << QStringLiteral("0 байт");
    QTest::newRow("one") << qint64(1) << QStringLiteral("1 байт");
    QTest::newRow("two") << qint64(2) << QStringLiteral("2 байта");
    QTest::newRow("four") << qint64(4) << QStringLiteral("4 байта");
    QTest::newRow("five") << qint64(5) << QStringLiteral("5 байт");
    QTest::newRow("eleven") << qint64(11) << QStringLiteral("11 байт");
    QTest::newRow("twelve") << qint64(12) << QStringLiteral("12 байт");
    QTest::newRow("twenty-one") << qint64(21) << QStringLiteral("21 байт");
    // Forms for one and for many are both "байт", so only the 2 to 4 form shows: 22 takes it, 12
    // does not.
    QTest::newRow("twenty-two") << qint64(22) << QStringLiteral("22 байта");
    QTest::newRow("a hundred and eleven") << qint64(111) << QStringLiteral("111 байт");
    QTest::newRow("a hundred and two") << qint64(102) << QStringLiteral("102 байта");
    // The locale groups digits by a no-break space.
    QTest::newRow("largest in bytes") << qint64(1023) << QStringLiteral("1\u00a0023 байта");
    // The unit changes at exactly 1024, and one decimal is kept even when it is zero.
    QTest::newRow("a kilobyte") << KiB << QStringLiteral("1,0 кБ");
    QTest::newRow("kilobytes") << qint64(1536) << QStringLiteral("1,5 кБ");
    QTest::newRow("three megabytes") << 3 * MiB << QStringLiteral("3,0 МБ");
    QTest::newRow("twenty-four megabytes") << 24 * MiB << QStringLiteral("24,0 МБ");
    // 970 / 1024 is about 0.947, so 24.947 rounds to 24,9.
    QTest::newRow("rounded") << 24 * MiB + 970 * KiB << QStringLiteral("24,9 МБ");
    QTest::newRow("a gigabyte") << GiB << QStringLiteral("1,0 ГБ");
    QTest::newRow("gigabytes") << 11 * GiB + GiB / 2 << QStringLiteral("11,5 ГБ");
}

void TestRussianQuantities::dataSizes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    // Under the locales the tests and users run with: the text is the same.
    for (const QLocale& locale :
         {QLocale::c(), QLocale(QLocale::English), QLocale(QLocale::German), QLocale(QLocale::Russian)}) {
        // German shares the decimal comma but groups digits with a dot, so the 1023 row tells it
        // from Russian.
        QLocale::setDefault(locale);
        QCOMPARE(RussianQuantities::dataSize(bytes), text);
    }
}

void TestRussianQuantities::nounsTakeTheFormOfTheirNumber_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << qint64(1) << QStringLiteral("1 файл");
    QTest::newRow("3") << qint64(3) << QStringLiteral("3 файла");
    QTest::newRow("0") << qint64(0) << QStringLiteral("0 файлов");
    QTest::newRow("13") << qint64(13) << QStringLiteral("13 файлов");
    QTest::newRow("101") << qint64(101) << QStringLiteral("101 файл");
    // The last two digits, 34, decide: they end in 4 and are outside 11 to 14, hence "файла"; 13
    // falls inside and takes "файлов".
    QTest::newRow("1 034") << qint64(1034) << QStringLiteral("1\u00a0034 файла");
    QTest::newRow("10^6") << qint64(1000000) << QStringLiteral("1\u00a0000\u00a0000 файлов");
}

void TestRussianQuantities::nounsTakeTheFormOfTheirNumber()
{
    QFETCH(qint64, count);
    QFETCH(QString, text);
    // The forms go in the order for 1, for 2 to 4, then for 0 and 5 onwards.
    QCOMPARE(RussianQuantities::counted(count, QStringLiteral("файл"), QStringLiteral("файла"),
                                        QStringLiteral("файлов")),
             text);
}

QTEST_GUILESS_MAIN(TestRussianQuantities)
#include "tst_russianquantities.moc"
