#include "HelpRequest.h"

#include <QDataStream>
#include <QIODevice>

namespace {

const QString kGreeting = QStringLiteral("ardenta-help 1");
// Fixed, so that a viewer of another Qt version reads the same bytes.
constexpr QDataStream::Version kVersion = QDataStream::Qt_6_0;

} // namespace

QByteArray HelpRequest::encode(const QStringList& arguments)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kVersion);
    out << kGreeting << arguments;
    return bytes;
}

HelpRequest::Status HelpRequest::read(QIODevice& device, QStringList* arguments)
{
    if (device.bytesAvailable() > MaxBytes) {
        return Status::Refused;
    }
    QDataStream in(&device);
    in.setVersion(kVersion);
    in.startTransaction();
    // Read as QDataStream writes a QStringList, with its count checked
    // before anything is made of it.
    QString greeting;
    in >> greeting;
    if (in.status() == QDataStream::Ok && greeting != kGreeting) {
        in.abortTransaction();
        return Status::Refused;
    }
    quint32 count = 0;
    in >> count;
    if (in.status() == QDataStream::Ok && count > MaxArguments) {
        in.abortTransaction();
        return Status::Refused;
    }
    QStringList read;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString argument;
        in >> argument;
        read.append(argument);
    }
    if (in.commitTransaction()) {
        *arguments = read;
        return Status::Accepted;
    }
    // Only a request cut short may still become whole.
    return in.status() == QDataStream::ReadPastEnd ? Status::Incomplete : Status::Refused;
}
