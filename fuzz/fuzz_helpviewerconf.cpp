// Any bytes in HelpViewer.conf: a place read from it is a rectangle of
// positive size within reach of a screen, and written back it reads the
// same; nothing else is taken for one.
#include "FuzzCheck.h"
#include "SavedPlacement.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

bool within(int coordinate)
{
    return coordinate >= -SavedPlacement::MaxCoordinate && coordinate <= SavedPlacement::MaxCoordinate;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static quint64 round = 0;
    // A name of its own for each input: QSettings keeps files it read, and a
    // file rewritten within its clock's tick at the same size is taken for
    // the one it read before.
    const QString file = dir.filePath(QStringLiteral("HelpViewer-%1.conf").arg(++round));
    const QString again = dir.filePath(QStringLiteral("again-%1.conf").arg(round));
    {
        QFile out(file);
        fuzzCheck(out.open(QIODevice::WriteOnly), "cannot write the input");
        out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }

    const SavedPlacement place = SavedPlacement::read(file);
    if (place.isValid()) {
        const QRect rect = place.geometry();
        fuzzCheck(within(rect.left()) && within(rect.top()) && within(rect.right()) && within(rect.bottom()),
                  "a place beyond any screen");
        fuzzCheck(rect.width() > 0 && rect.height() > 0, "a place of no size");
        fuzzCheck(place.write(again), "a place cannot be written");
        const SavedPlacement reread = SavedPlacement::read(again);
        fuzzCheck(reread.isValid() && reread.geometry() == rect &&
                      reread.isMaximized() == place.isMaximized(),
                  "a place written back reads otherwise");
    }
    QFile::remove(file);
    QFile::remove(again);
    return 0;
}
