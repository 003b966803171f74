// Any bytes in a project's descr: decoding never reads past the end, and what
// it gives back survives a save and a load unchanged.
#include "FuzzCheck.h"
#include <core/DescriptionFile.h>
#include <platform/TextCodec.h>

#include <cstddef>
#include <cstdint>

namespace {

bool sameFields(const ProjectData& a, const ProjectData& b)
{
    return a.name == b.name && a.creator == b.creator && a.initiator == b.initiator &&
           a.description == b.description;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ProjectData fields = DescriptionFile::decode(bytes);

    // One byte per character: the four texts together cannot outgrow the
    // file less its first count.
    const qsizetype total =
        fields.name.size() + fields.creator.size() + fields.initiator.size() + fields.description.size();
    fuzzCheck(total <= qMax<qsizetype>(0, bytes.size() - 2), "decoded text longer than the file");
    for (const QString* field : {&fields.name, &fields.creator, &fields.initiator, &fields.description})
        fuzzCheck(field->size() <= DescriptionFile::MaxFieldLength, "field longer than a count can say");

    // A save refuses what the code page cannot hold; everything it accepts
    // must come back from the file exactly.
    bool nameOk = false;
    TextCodec::toAnsi(fields.name, &nameOk);
    if (!nameOk || !DescriptionFile::unstorableField(fields).isEmpty())
        return 0;
    const QByteArray encoded = DescriptionFile::encode(fields);
    fuzzCheck(encoded.size() == total + 8, "encoded size is not 8 plus the texts");
    const ProjectData again = DescriptionFile::decode(encoded);
    fuzzCheck(sameFields(fields, again), "decode-encode-decode changed a field");
    fuzzCheck(DescriptionFile::encode(again) == encoded, "encoding is not stable");
    return 0;
}
