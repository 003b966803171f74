#include <platform/SharedNameText.h>

#include <QTest>

#include <algorithm>
#include <memory>
#include <random>

// The names of a large listing share blocks of text. Each must behave as a
// QString of its own: equal to what was copied, zero-terminated, unchanged
// by a change to another name of its block, alive after the blocks' maker
// and the other names are gone.
class TestSharedNameText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void copiesAreEqualAndTerminated_data();
    void copiesAreEqualAndTerminated();
    void aChangeToOneNameLeavesTheOthers();
    void theLastNameOfABlockCanGrow();
    void manyNamesOutliveTheirMaker();
};

void TestSharedNameText::copiesAreEqualAndTerminated_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("one letter") << QStringList{QStringLiteral("a")};
    QTest::newRow("empty between others")
        << QStringList{QStringLiteral("Проект 1"), QString(), QStringLiteral("Проект 2")};
    QTest::newRow("outside the basic plane") << QStringList{QStringLiteral("план \U0001F4C8 2027")};
    // Longer than a block: a block of its own, and the names after it in another.
    QTest::newRow("longer than a block")
        << QStringList{QStringLiteral("x"), QString(40000, u'я'), QStringLiteral("y")};
    QStringList filling;
    for (int i = 0; i < 5000; ++i) {
        filling << QStringLiteral("Бизнес-план %1").arg(i);
    }
    QTest::newRow("several blocks") << filling;
}

void TestSharedNameText::copiesAreEqualAndTerminated()
{
    QFETCH(QStringList, names);
    QStringList copies;
    {
        SharedNameText text;
        for (const QString& name : names) {
            copies << text.copy(name);
        }
    }
    QCOMPARE(copies, names);
    for (const QString& copy : std::as_const(copies)) {
        QVERIFY(!copy.isNull());
        QCOMPARE(copy.constData()[copy.size()], QChar(u'\0'));
        QCOMPARE(
            qsizetype(std::char_traits<char16_t>::length(reinterpret_cast<const char16_t*>(copy.utf16()))),
            copy.size());
    }
}

void TestSharedNameText::aChangeToOneNameLeavesTheOthers()
{
    SharedNameText text;
    QString first = text.copy(u"Проект 1");
    const QString second = text.copy(u"Проект 2");
    QString third = text.copy(u"Проект 3");
    // Names of one block, each with room after it as far as its block knows.
    QVERIFY(first.data_ptr().d_ptr() == const_cast<QString&>(second).data_ptr().d_ptr());
    first.append(QStringLiteral(" и ещё"));
    first[0] = u'п';
    third.chop(2);
    third.prepend(u'«');
    QCOMPARE(first, QStringLiteral("проект 1 и ещё"));
    QCOMPARE(second, QStringLiteral("Проект 2"));
    QCOMPARE(third, QStringLiteral("«Проект"));
    QCOMPARE(text.copy(u"Проект 4"), QStringLiteral("Проект 4"));
    QCOMPARE(second, QStringLiteral("Проект 2"));
}

void TestSharedNameText::theLastNameOfABlockCanGrow()
{
    QString kept;
    {
        auto text = std::make_unique<SharedNameText>();
        const QString before = text->copy(u"раньше");
        kept = text->copy(u"план");
        const QString after = text->copy(u"позже");
        text.reset();
    }
    // The only one left of its block: it may grow over its old neighbours' text.
    kept.append(QString(100, u'!'));
    kept.insert(0, QStringLiteral("новый "));
    QCOMPARE(kept, QStringLiteral("новый план") + QString(100, u'!'));
    QCOMPARE(kept.constData()[kept.size()], QChar(u'\0'));
}

void TestSharedNameText::manyNamesOutliveTheirMaker()
{
    // Names of about twenty blocks, sorted and thinned as a list of projects is:
    // the sanitizers' run finds a block freed while a name holds it, or one
    // never freed.
    std::mt19937 random(7);
    QStringList expected;
    QStringList copies;
    {
        SharedNameText text;
        for (int i = 0; i < 20000; ++i) {
            const QString name =
                QStringLiteral("Проект ") + QString(int(random() % 40), u'ж') + QString::number(i);
            expected << name;
            copies << text.copy(name);
        }
    }
    std::sort(copies.begin(), copies.end());
    std::sort(expected.begin(), expected.end());
    for (qsizetype i = copies.size() - 1; i >= 0; i -= 3) {
        copies.removeAt(i);
        expected.removeAt(i);
    }
    QCOMPARE(copies, expected);
}

QTEST_GUILESS_MAIN(TestSharedNameText)
#include "tst_sharednametext.moc"
