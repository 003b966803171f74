#include <platform/TextCodec.h>

#include <QTest>

#include <iconv.h>

// The description file's code page must agree with the C library's own
// Windows-1251 table, byte for byte, or files made elsewhere would read wrong.
class TestTextCodec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void agreesWithIconvForEveryByte();
    void unstorableCharactersAreReported_data();
    void unstorableCharactersAreReported();
    void localEncodingKeepsAnyPath_data();
    void localEncodingKeepsAnyPath();
};

namespace {
// iconv's reading of one Windows-1251 byte; empty when it has none.
QString iconvDecode(unsigned char byte)
{
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1251");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return QStringLiteral("<no iconv>");
    }
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) {
        return QString();
    }
    return QString::fromUtf8(out, static_cast<qsizetype>(sizeof out - outLeft));
}
} // namespace

void TestTextCodec::agreesWithIconvForEveryByte()
{
    for (int value = 0; value < 256; ++value) {
        const unsigned char byte = static_cast<unsigned char>(value);
        const QString expected = iconvDecode(byte);
        if (expected.isEmpty()) {
            continue; // 0x98 has no character in Windows-1251
        }
        const QString decoded = TextCodec::fromAnsi(QByteArray(1, static_cast<char>(byte)));
        QCOMPARE(decoded, expected);
        bool ok = false;
        QCOMPARE(TextCodec::toAnsi(decoded, &ok), QByteArray(1, static_cast<char>(byte)));
        QVERIFY2(ok, qPrintable(QStringLiteral("byte %1 not storable").arg(value)));
    }
}

void TestTextCodec::unstorableCharactersAreReported_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("storable");
    QTest::newRow("cyrillic") << QStringLiteral("Бизнес-план № 5 «Ёлка»") << true;
    QTest::newRow("crlf") << QStringLiteral("a\r\nb") << true;
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("latin accent") << QStringLiteral("Café") << false;
    QTest::newRow("greek") << QStringLiteral("Ωμέγα") << false;
    QTest::newRow("emoji") << QStringLiteral("план 📈") << false;
    QTest::newRow("cjk") << QStringLiteral("計画") << false;
}

void TestTextCodec::unstorableCharactersAreReported()
{
    QFETCH(QString, text);
    QFETCH(bool, storable);
    bool ok = !storable;
    const QByteArray bytes = TextCodec::toAnsi(text, &ok);
    QCOMPARE(ok, storable);
    if (storable) {
        QCOMPARE(bytes.size(), text.size()); // one byte per character
        QCOMPARE(TextCodec::fromAnsi(bytes), text);
    }
}

void TestTextCodec::localEncodingKeepsAnyPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("any script") << QStringLiteral("/home/пользователь/Café/計画 📈");
    // U+FEFF is an ordinary character of a name here, not a byte order mark.
    QTest::newRow("leading U+FEFF") << QStringLiteral("\uFEFFПроекты");
}

void TestTextCodec::localEncodingKeepsAnyPath()
{
    QFETCH(QString, path);
    QCOMPARE(TextCodec::fromLocal(TextCodec::toLocal(path)), path);
}

QTEST_GUILESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
