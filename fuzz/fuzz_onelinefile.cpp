// Any bytes in ProjectsFolder.cfg or LastCreator: the line read back holds no
// line break, ignores what follows the first one, and a write of it reads
// back unchanged.
#include "FuzzCheck.h"
#include <core/OneLineFile.h>
#include <platform/TextCodec.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString line = OneLineFile::parse(bytes);

    fuzzCheck(!line.contains(u'\r') && !line.contains(u'\n'), "the line holds a line break");

    const qsizetype lf = bytes.indexOf('\n');
    const qsizetype cr = bytes.indexOf('\r');
    const qsizetype end = lf < 0 ? cr : (cr < 0 ? lf : qMin(cr, lf));
    if (end >= 0)
        fuzzCheck(OneLineFile::parse(bytes.left(end)) == line, "text after the line break changed the line");

    // What write would store for this line.
    const QByteArray written = TextCodec::toLocal(line) + "\r\n";
    fuzzCheck(OneLineFile::parse(written) == line, "a written line does not read back");
    fuzzCheck(OneLineFile::parse(written + bytes) == line, "a second line leaked into the first");
    return 0;
}
