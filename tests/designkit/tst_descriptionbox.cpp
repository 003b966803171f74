#include <designkit/DescriptionBox.h>

#include <QTest>

// Description files keep line breaks as CR LF; the box must neither lose
// them nor rewrite a text the user did not touch.
class TestDescriptionBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void untouchedTextComesBackExactly_data();
    void untouchedTextComesBackExactly();
    void typedLineBreaksBecomeCrLf();
};

void TestDescriptionBox::untouchedTextComesBackExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("crlf") << QStringLiteral("Первая\r\nвторая\r\n");
    QTest::newRow("lone lf") << QStringLiteral("a\nb");
    QTest::newRow("lone cr") << QStringLiteral("a\rb");
    QTest::newRow("no-break space") << QStringLiteral("10\u00a0000 руб.");
    QTest::newRow("empty") << QString();
}

void TestDescriptionBox::untouchedTextComesBackExactly()
{
    QFETCH(QString, text);
    DescriptionBox box;
    box.setDescription(text);
    QCOMPARE(box.description(), text);
}

void TestDescriptionBox::typedLineBreaksBecomeCrLf()
{
    DescriptionBox box;
    box.setDescription(QStringLiteral("Первая\r\nвторая"));
    box.show();
    box.moveCursor(QTextCursor::End);
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClicks(&box, "3");
    QCOMPARE(box.description(), QStringLiteral("Первая\r\nвторая\r\n3"));
}

QTEST_MAIN(TestDescriptionBox)
#include "tst_descriptionbox.moc"
