// Any bytes in ProjectsFolder.cfg: the folder its line names is absolute,
// the default one only for a line of blanks, the line itself with only its
// blanks trimmed, and a save of that folder reads back as the same folder.
#include "FuzzCheck.h"
#include <core/OneLineFile.h>
#include <core/ProjectsFolderSetting.h>
#include <core/TextBlanks.h>
#include <platform/TextCodec.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ProjectsFolderSetting::Places places;
    places.programFolder = QStringLiteral("/opt/ardenta");
    places.defaultFolder = QStringLiteral("/home/user/Документы/Проекты Ardenta");

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString line = OneLineFile::parse(bytes);
    const QString folder = ProjectsFolderSetting::folderNamedBy(line, places);
    const QString trimmed = TextBlanks::trimmed(line);

    fuzzCheck(folder.startsWith(u'/'), "the folder is not absolute");
    if (trimmed.isEmpty()) {
        fuzzCheck(folder == places.defaultFolder, "a line of blanks names a folder");
    } else {
        fuzzCheck(folder == trimmed || folder == places.programFolder + u'/' + trimmed,
                  "the folder is not the line's, blanks trimmed");
        fuzzCheck(trimmed.front() != u' ' && trimmed.back() != u' ', "blanks kept at an end");
        fuzzCheck(folder.count(u'\t') >= line.count(u'\t'), "a tab was trimmed");
    }

    // What a save writes for the folder.
    const QByteArray written = TextCodec::toLocal(folder) + "\r\n";
    fuzzCheck(ProjectsFolderSetting::folderNamedBy(OneLineFile::parse(written), places) == folder,
              "a saved folder reads back as another");
    return 0;
}
