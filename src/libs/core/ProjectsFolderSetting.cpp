#include <core/ProjectsFolderSetting.h>

#include <core/AppState.h>
#include <core/OneLineFile.h>
#include <core/SharedRoutines.h>

ProjectsFolderSetting::Status ProjectsFolderSetting::read(const QString& path, const QString& defaultFolder,
                                                          QString* folder)
{
    QString line;
    switch (OneLineFile::read(path, &line)) {
    case OneLineFile::ReadStatus::Absent:
        *folder = defaultFolder;
        return Status::Ok;
    case OneLineFile::ReadStatus::OpenFailed:
        return Status::OpenFailed;
    case OneLineFile::ReadStatus::ReadFailed:
    case OneLineFile::ReadStatus::Empty:
        return Status::Unreadable;
    case OneLineFile::ReadStatus::Ok:
        break;
    }
    // Only blanks are trimmed, no tabs. A line of blanks names no folder at
    // all, so it counts as no setting. The rest is taken whole, a NUL
    // character included (such a path names no folder); a relative path is
    // made absolute, so the box shows where the projects really are.
    const QString trimmed = SharedRoutines::trimBlanks(line);
    *folder = trimmed.isEmpty() ? defaultFolder : AppState::resolvedFromProgramFolder(trimmed);
    return Status::Ok;
}
