/*
 * Turns a stored registry value into text, on top of the raw read that a subclass supplies through
 * queryValue.
 */
#include <platform/Registry.h>

#include <platform/TextCodec.h>

Registry::~Registry() = default;

Registry::Lookup Registry::valueText(quint32 root, const QString& key, const QString& valueName,
                                     QString* value)
{
    constexpr int ValueBufferSize = 1024;
    quint32 type = 0;
    QByteArray data;
    if (!queryValue(root, key, valueName, ValueBufferSize, &type, &data)) {
        value->clear();
        return Lookup::Failed;
    }
    // The last byte decides whether a terminating NUL goes; a value of no
    // bytes has none to look at.
    if (data.isEmpty()) {
        return Lookup::Broken;
    }
    // A number can lose a zero top byte here too; its value stays the same, since the loop below
    // takes absent high bytes as zero.
    if (data.endsWith('\0')) {
        data.chop(1);
    }
    if (type == TextValue) {
        *value = TextCodec::fromAnsi(data);
    } else if (type == NumberValue) {
        if (data.size() > 4) {
            return Lookup::Broken;
        }
        quint32 number = 0;
        // Goes from the last byte, the most significant, down: 10 27 00 00 in hex gives 0x2710, so
        // "10000".
        for (qsizetype i = data.size() - 1; i >= 0; --i) {
            number = (number << 8) | static_cast<quint8>(data.at(i));
        }
        *value = QString::number(number);
    }
    return Lookup::Read;
}
