#include <core/ProjectsFolderSetting.h>

#include <core/AppState.h>
#include <core/OneLineFile.h>
#include <core/ProgramFiles.h>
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

Outcome ProjectsFolderSetting::load()
{
    const QString path = ProgramFiles::projectsFolderSetting();
    QString folder;
    Outcome outcome;
    switch (read(path, ProgramFiles::defaultProjectsFolder(), &folder)) {
    case Status::Ok:
        AppState::setProjectsFolder(folder);
        break;
    case Status::OpenFailed:
        outcome = Outcome::failed(QStringLiteral("Ошибка открытия файла: ") + path);
        break;
    case Status::Unreadable:
        outcome = Outcome::failed(QStringLiteral("Ошибка чтения файла: ") + path);
        break;
    }
    if (AppState::projectsFolder() == ProgramFiles::defaultProjectsFolder()) {
        AppState::makeUserFolder(AppState::projectsFolder());
    }
    return outcome;
}

Outcome ProjectsFolderSetting::save()
{
    const QString path = ProgramFiles::projectsFolderSetting();
    AppState::makeUserFolder(ProgramFiles::settingsFolder());
    switch (OneLineFile::write(path, AppState::projectsFolder())) {
    case OneLineFile::WriteStatus::OpenFailed:
        return Outcome::failed(QStringLiteral("Ошибка открытия файла: ") + path);
    case OneLineFile::WriteStatus::WriteFailed:
        return Outcome::failed(QStringLiteral("Ошибка записи в файл: ") + path);
    case OneLineFile::WriteStatus::Ok:
        break;
    }
    return Outcome::done();
}
