/*
 * Turns a project's four text fields into the bytes of its description file and back. The records
 * carry no tags, so encode and decode must go through the fields in the same order. encode reports
 * no problem itself: unstorableField is the step that finds text the code page or the 16-bit count
 * cannot hold, and it stops at the first such field.
 */
#include <core/DescriptionFile.h>

#include <platform/TextCodec.h>

#include <QtEndian>

namespace {

QString fieldProblem(const QString& text, const QString& label)
{
    bool ok = true;
    const QByteArray bytes = TextCodec::toAnsi(text, &ok);
    if (!ok) {
        return label + QStringLiteral(" содержит символы, которые нельзя сохранить");
    }
    // The limit applies to the encoded bytes, since they are what the stored count counts.
    if (bytes.size() > DescriptionFile::MaxFieldLength) {
        return label + QStringLiteral(" длиннее %1 символов").arg(DescriptionFile::MaxFieldLength);
    }
    return {};
}

void appendField(QByteArray* out, const QByteArray& text)
{
    // The caller keeps the size within MaxFieldLength: 32768 would become -32768 here, and decode
    // would stop at that field.
    const qint16 count = static_cast<qint16>(text.size());
    char le[2];
    qToLittleEndian(count, le);
    out->append(le, 2);
    out->append(text);
}

} // namespace

QString DescriptionFile::unstorableField(const ProjectData& data)
{
    for (const auto& [text, label] : {std::pair{&data.creator, QStringLiteral("Имя разработчика проекта")},
                                      std::pair{&data.initiator, QStringLiteral("Имя инициатора проекта")},
                                      std::pair{&data.description, QStringLiteral("Описание проекта")}}) {
        const QString problem = fieldProblem(*text, label);
        if (!problem.isEmpty()) {
            return problem;
        }
    }
    return {};
}

QByteArray DescriptionFile::encode(const ProjectData& fields)
{
    // A load takes the name from the folder, so an unstorable character of the
    // name costs nothing; cut it to the count's range all the same.
    const QByteArray name = TextCodec::toAnsi(fields.name).left(MaxFieldLength);
    const QByteArray creator = TextCodec::toAnsi(fields.creator);
    const QByteArray initiator = TextCodec::toAnsi(fields.initiator);
    const QByteArray description = TextCodec::toAnsi(fields.description);
    QByteArray out;
    // The 8 is the four 2-byte counts.
    out.reserve(8 + name.size() + creator.size() + initiator.size() + description.size());
    appendField(&out, name);
    appendField(&out, creator);
    appendField(&out, initiator);
    appendField(&out, description);
    return out;
}

ProjectData DescriptionFile::decode(const QByteArray& bytes)
{
    ProjectData fields;
    QString* const targets[] = {&fields.name, &fields.creator, &fields.initiator, &fields.description};
    qsizetype pos = 0;
    for (QString* target : targets) {
        if (bytes.size() - pos < 2) {
            break;
        }
        const qint16 count = qFromLittleEndian<qint16>(bytes.constData() + pos);
        pos += 2;
        // A count of 5 with 3 bytes left ends the reading: without a whole field there is no
        // telling where the next one starts. A count of 0 is valid and gives empty text.
        if (count < 0 || bytes.size() - pos < count) {
            break;
        }
        *target = TextCodec::fromAnsi(bytes.mid(pos, count));
        pos += count;
    }
    return fields;
}
