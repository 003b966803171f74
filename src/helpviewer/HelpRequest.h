#pragma once

#include <QByteArray>
#include <QStringList>

class QIODevice;

// What a later start of the help viewer hands the running one over the local
// socket: a greeting naming the exchange, then the start's arguments, in
// QDataStream's form. Anyone of the user's may write to the socket, so a
// reader takes only what a viewer sends: a request longer than MaxBytes, or
// with more than MaxArguments arguments, is refused before it is buffered.
class HelpRequest
{
public:
    enum class Status
    {
        // The bytes so far begin a request; they stay unread until more come.
        Incomplete,
        // Not a viewer's request: the connection is to be dropped.
        Refused,
        // A whole request, read from the device.
        Accepted,
    };

    // A help file and a topic, a few paths at most.
    static constexpr qint64 MaxBytes = 64 * 1024;
    static constexpr quint32 MaxArguments = 16;

    static QByteArray encode(const QStringList& arguments);
    // Reads one request from the start of device, in a transaction.
    static Status read(QIODevice& device, QStringList* arguments);
};
