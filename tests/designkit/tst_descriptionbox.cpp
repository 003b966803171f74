#include "PaintLog.h"
#include <designkit/DescriptionBox.h>

#include <QScrollBar>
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
    void theShownTextIsKeptAsItIs();
    void anEditedTextIsReplaced();
};

namespace {

QString manyLines()
{
    QStringList lines;
    for (int i = 0; i < 60; ++i) {
        lines << QStringLiteral("Строка %1").arg(i);
    }
    return lines.join(QLatin1String("\r\n"));
}

} // namespace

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

// The main window sets the selected project's description at every
// selection; the same text again leaves the box scrolled where the user
// left it, and repaints nothing.
void TestDescriptionBox::theShownTextIsKeptAsItIs()
{
    DescriptionBox box;
    box.resize(200, 100);
    box.setDescription(manyLines());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.verticalScrollBar()->setValue(20);
    QCoreApplication::processEvents();
    PaintLog paints(box.viewport());
    box.setDescription(manyLines());
    QCoreApplication::processEvents();
    QVERIFY(paints.rects.isEmpty());
    QCOMPARE(box.verticalScrollBar()->value(), 20);
    QCOMPARE(box.description(), manyLines());
}

void TestDescriptionBox::anEditedTextIsReplaced()
{
    DescriptionBox box;
    box.setDescription(QStringLiteral("Первая"));
    box.show();
    box.moveCursor(QTextCursor::End);
    QTest::keyClicks(&box, "!");
    box.setDescription(QStringLiteral("Первая"));
    QCOMPARE(box.toPlainText(), QStringLiteral("Первая"));
    QCOMPARE(box.description(), QStringLiteral("Первая"));
    // And a cleared box shows the text again.
    box.clear();
    box.setDescription(QStringLiteral("Первая"));
    QCOMPARE(box.toPlainText(), QStringLiteral("Первая"));
}

QTEST_MAIN(TestDescriptionBox)
#include "tst_descriptionbox.moc"
