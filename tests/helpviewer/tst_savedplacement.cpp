/*
 * Checks that a saved window place comes back from its file unchanged, and that unusable content
 * is read as no place. One table goes through the class's own write and read, the other puts raw
 * bytes on disk and only reads them. Each row works on a file name not used before in the run.
 */
#include "SavedPlacement.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// HelpViewer.conf is the user's to edit: a place is read back as written,
// and what is no rectangle of positive size within reach of a screen is no
// place at all.
class TestSavedPlacement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void readsWhatItWrote_data();
    void readsWhatItWrote();
    void files_data();
    void files();

private:
    // A name of its own per file: QSettings keeps the files it read.
    QString freshFile() { return m_dir.filePath(QStringLiteral("HelpViewer-%1.conf").arg(++m_files)); }

    QTemporaryDir m_dir;
    // Raised before use, so the first file is HelpViewer-1.conf.
    int m_files = 0;
};

void TestSavedPlacement::readsWhatItWrote_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("maximized");
    QTest::newRow("normal") << QRect(40, 60, 640, 480) << false;
    QTest::newRow("maximized") << QRect(0, 0, 800, 600) << true;
    QTest::newRow("on a monitor to the left") << QRect(-1920, 100, 900, 700) << false;
    const int far = SavedPlacement::MaxCoordinate;
    // QRect includes both corners, so this one is 2 * far + 1 wide and high. It marks the limit
    // from inside: a corner exactly at the reach is still accepted.
    QTest::newRow("corners at the reach") << QRect(QPoint(-far, -far), QPoint(far, far)) << false;
}

void TestSavedPlacement::readsWhatItWrote()
{
    QFETCH(QRect, geometry);
    QFETCH(bool, maximized);
    const QString file = freshFile();
    QVERIFY(SavedPlacement(geometry, maximized).write(file));
    const SavedPlacement read = SavedPlacement::read(file);
    QVERIFY(read.isValid());
    QCOMPARE(read.geometry(), geometry);
    QCOMPARE(read.isMaximized(), maximized);
}

// A right edge lies at left + width - 1. A width of MaxCoordinate + 2 from 0 thus ends at
// MaxCoordinate + 1, the first position out of reach.
void TestSavedPlacement::files_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QRect>("geometry"); // empty: no place
    QTest::newRow("as the viewer writes it")
        << QByteArray("[Window]\ngeometry=@Rect(10 20 300 200)\nmaximized=false\n")
        << QRect(10, 20, 300, 200);
    // This row also leaves out the maximized line, so a geometry alone must be enough for a valid
    // place.
    QTest::newRow("Windows line ends")
        << QByteArray("[Window]\r\ngeometry=@Rect(10 20 300 200)\r\n") << QRect(10, 20, 300, 200);
    QTest::newRow("empty file") << QByteArray() << QRect();
    QTest::newRow("not a rectangle") << QByteArray("[Window]\ngeometry=wide\n") << QRect();
    QTest::newRow("a size, no place") << QByteArray("[Window]\ngeometry=@Size(300 200)\n") << QRect();
    QTest::newRow("empty rectangle") << QByteArray("[Window]\ngeometry=@Rect(10 10 0 0)\n") << QRect();
    QTest::newRow("negative size") << QByteArray("[Window]\ngeometry=@Rect(10 10 -400 -300)\n") << QRect();
    QTest::newRow("in another section") << QByteArray("[Other]\ngeometry=@Rect(10 20 300 200)\n") << QRect();
    // Beyond every screen, and so wide that its width is no int.
    QTest::newRow("right edge past reach")
        << QByteArray("[Window]\ngeometry=@Rect(0 0 ") +
               QByteArray::number(SavedPlacement::MaxCoordinate + 2) + " 100)\n"
        << QRect();
    QTest::newRow("from far left to far right")
        << QByteArray("[Window]\ngeometry=@Rect(-2147483000 0 2147483000 100)\n") << QRect();
    QTest::newRow("top past reach") << QByteArray("[Window]\ngeometry=@Rect(0 -2000000000 100 100)\n")
                                    << QRect();
}

void TestSavedPlacement::files()
{
    QFETCH(QByteArray, content);
    QFETCH(QRect, geometry);
    const QString file = freshFile();
    QFile out(file);
    // Opened without the Text flag, so the bytes, including \r\n, reach the disk as the row gives
    // them.
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(content), content.size());
    // Closing flushes the buffer; the read below opens the file anew and could otherwise find it
    // empty.
    out.close();
    const SavedPlacement read = SavedPlacement::read(file);
    // An empty QRect() is itself invalid, so the expected rectangle also says whether a place is
    // expected. A refused place must return that empty rectangle, not the numbers found in the
    // file.
    QCOMPARE(read.isValid(), geometry.isValid());
    QCOMPARE(read.geometry(), geometry);
}

// Rectangles and settings files need no screen, so a core application is enough.
QTEST_GUILESS_MAIN(TestSavedPlacement)
#include "tst_savedplacement.moc"
