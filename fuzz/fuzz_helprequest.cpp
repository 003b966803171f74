// Any bytes on the help viewer's socket: a request is taken whole or not at
// all, nothing past the bounds is taken, a request cut short waits for the
// rest, and what a viewer sends reads back as it was sent.
#include "FuzzCheck.h"
#include "HelpRequest.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace {

HelpRequest::Status readAll(QByteArray bytes, QStringList* arguments, qint64* consumed)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const HelpRequest::Status status = HelpRequest::read(buffer, arguments);
    *consumed = buffer.pos();
    return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringList arguments;
    qint64 consumed = 0;
    const HelpRequest::Status status = readAll(bytes, &arguments, &consumed);

    if (bytes.size() > HelpRequest::MaxBytes)
        fuzzCheck(status == HelpRequest::Status::Refused, "a request past the bound was taken");
    if (status == HelpRequest::Status::Incomplete)
        fuzzCheck(consumed == 0, "a request cut short was taken in part");
    if (status == HelpRequest::Status::Accepted) {
        fuzzCheck(arguments.size() <= qsizetype(HelpRequest::MaxArguments),
                  "more arguments than a viewer sends");
        const QByteArray request = bytes.left(consumed);
        fuzzCheck(HelpRequest::encode(arguments) == request, "a request taken is not what a viewer sends");
        QStringList again;
        qint64 shorter = 0;
        for (const qsizetype cut : {consumed - 1, consumed / 2}) {
            fuzzCheck(readAll(request.left(cut), &again, &shorter) == HelpRequest::Status::Incomplete,
                      "a request cut short is not waited for");
        }
    }

    // The input's lines as a viewer's arguments: they read back as sent.
    QStringList sent = QString::fromUtf8(bytes).split(u'\n');
    if (sent.size() <= qsizetype(HelpRequest::MaxArguments)) {
        const QByteArray request = HelpRequest::encode(sent);
        if (request.size() <= HelpRequest::MaxBytes) {
            QStringList received;
            fuzzCheck(readAll(request + bytes, &received, &consumed) == HelpRequest::Status::Accepted ||
                          request.size() + bytes.size() > HelpRequest::MaxBytes,
                      "a viewer's request is not taken");
            if (request.size() + bytes.size() <= HelpRequest::MaxBytes) {
                fuzzCheck(received == sent && consumed == request.size(),
                          "a viewer's request reads back otherwise");
            }
        }
    }
    return 0;
}
