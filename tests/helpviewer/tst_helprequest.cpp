#include "HelpRequest.h"

#include <QBuffer>
#include <QDataStream>
#include <QTest>

#include <functional>

// What a later start of the viewer sends and the running one takes: a whole
// request of a viewer's shape, or nothing; a request cut short is left for
// the rest to come, anything else refused before it is made into a list.
class TestHelpRequest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsAsSent_data();
    void readsAsSent();
    void requests_data();
    void requests();
};

namespace {

const QString kGreeting = QStringLiteral("ardenta-help 1");

// The greeting, then what follows it as raw QDataStream fields.
QByteArray greeted(const std::function<void(QDataStream&)>& rest)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kGreeting;
    rest(out);
    return bytes;
}

} // namespace

void TestHelpRequest::readsAsSent_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("file and topic") << QStringList{"/usr/share/ardenta/orla.hlp", "15"};
    QTest::newRow("none") << QStringList{};
    QTest::newRow("Cyrillic path") << QStringList{"/home/user/Справка/kesta.hlp", "3"};
    QTest::newRow("empty and null") << QStringList{QString(), QStringLiteral("")};
    QStringList most;
    for (quint32 i = 0; i < HelpRequest::MaxArguments; ++i) {
        most.append(QString::number(i));
    }
    QTest::newRow("as many as a viewer may send") << most;
}

void TestHelpRequest::readsAsSent()
{
    QFETCH(QStringList, arguments);
    QByteArray bytes = HelpRequest::encode(arguments);
    // As QDataStream writes a greeting and a list, which earlier viewers sent.
    QByteArray streamed;
    {
        QDataStream out(&streamed, QIODevice::WriteOnly);
        out << kGreeting << arguments;
    }
    QCOMPARE(bytes, streamed);
    bytes += "next";
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QStringList read;
    QCOMPARE(HelpRequest::read(buffer, &read), HelpRequest::Status::Accepted);
    QCOMPARE(read, arguments);
    // What follows the request is left for the next.
    QCOMPARE(buffer.readAll(), QByteArray("next"));
}

void TestHelpRequest::requests_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    const int incomplete = int(HelpRequest::Status::Incomplete);
    const int refused = int(HelpRequest::Status::Refused);
    const QByteArray whole =
        HelpRequest::encode({QStringLiteral("/usr/share/ardenta/orla.hlp"), QStringLiteral("15")});
    QTest::newRow("nothing yet") << QByteArray() << incomplete;
    QTest::newRow("half the greeting") << whole.left(10) << incomplete;
    QTest::newRow("all but the last byte") << whole.chopped(1) << incomplete;
    QTest::newRow("a string said to be 1 GB, still coming")
        << greeted([](QDataStream& out) { out << quint32(1) << quint32(1u << 30); }) << incomplete;
    QByteArray otherGreeting;
    {
        QDataStream out(&otherGreeting, QIODevice::WriteOnly);
        out << QStringLiteral("ardenta-help 2") << QStringList{QStringLiteral("/x.hlp"), QStringLiteral("1")};
    }
    QTest::newRow("another greeting") << otherGreeting << refused;
    QTest::newRow("a count past a viewer's") << greeted([](QDataStream& out) {
        out << QStringList(int(HelpRequest::MaxArguments) + 1, QStringLiteral("x"));
    }) << refused;
    QTest::newRow("a count of 2^32-1, still coming")
        << greeted([](QDataStream& out) { out << quint32(0xFFFFFFFFu); }) << refused;
    QTest::newRow("a string of an odd byte count") << greeted([](QDataStream& out) {
        out << quint32(1) << quint32(3);
        out.writeRawData("abc", 3);
    }) << refused;
    QByteArray oversized = whole;
    oversized.append(QByteArray(HelpRequest::MaxBytes, 'x'));
    QTest::newRow("whole, but more than a viewer sends in all") << oversized << refused;
}

void TestHelpRequest::requests()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QStringList read{QStringLiteral("untouched")};
    QCOMPARE(int(HelpRequest::read(buffer, &read)), status);
    QCOMPARE(read, QStringList{QStringLiteral("untouched")});
    if (status == int(HelpRequest::Status::Incomplete)) {
        // Nothing is taken, so the rest completes it.
        QCOMPARE(buffer.pos(), 0);
    }
}

QTEST_GUILESS_MAIN(TestHelpRequest)
#include "tst_helprequest.moc"
