/*
 * Feeds TextBlanks::trimmed a table of texts and compares what it returns with the expected text,
 * once per row; no window or GUI application is involved.
 */
#include <core/TextBlanks.h>

#include <QTest>

// Only blanks are trimmed: a tab or a no-break space typed at an end stays.
class TestTextBlanks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void trimmed_data();
    void trimmed();
};

void TestTextBlanks::trimmed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks only") << QStringLiteral("   ") << QString();
    QTest::newRow("both ends") << QStringLiteral("  Склад  ") << QStringLiteral("Склад");
    QTest::newRow("inner blanks stay") << QStringLiteral(" Новый  склад ") << QStringLiteral("Новый  склад");
    // The blanks beside the word stay as well, since the tab outside them stops the trimming at
    // either end.
    QTest::newRow("tabs stay") << QStringLiteral("\t Склад \t") << QStringLiteral("\t Склад \t");
    // The leading blank goes; at the other end the line feed stops the trimming at once.
    QTest::newRow("line ends stay") << QStringLiteral(" Склад\r\n") << QStringLiteral("Склад\r\n");
    QTest::newRow("no-break space stays") << QStringLiteral(" \u00a0Склад") << QStringLiteral("\u00a0Склад");
    QTest::newRow("one letter") << QStringLiteral(" a ") << QStringLiteral("a");
}

void TestTextBlanks::trimmed()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(TextBlanks::trimmed(text), trimmed);
}

QTEST_GUILESS_MAIN(TestTextBlanks)
#include "tst_textblanks.moc"
