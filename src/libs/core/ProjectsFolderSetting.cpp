#include <core/ProjectsFolderSetting.h>

#include <core/AppState.h>
#include <core/OneLineFile.h>
#include <core/ProgramFiles.h>
#include <core/SharedRoutines.h>

QStringList ProjectsFolderSetting::sources()
{
    QStringList paths{ProgramFiles::projectsFolderSetting()};
    // In a writable program folder the two are the same file.
    if (AppState::usesUserFolders()) {
        paths.append(ProgramFiles::installedProjectsFolderSetting());
    }
    return paths;
}

ProjectsFolderSetting::Status ProjectsFolderSetting::read(const QStringList& sources,
                                                          const QString& defaultFolder, QString* folder,
                                                          QString* readFrom)
{
    for (const QString& path : sources) {
        QString line;
        const OneLineFile::ReadStatus status = OneLineFile::read(path, &line, OneLineFile::MaxPathLine);
        if (status == OneLineFile::ReadStatus::Absent) {
            continue;
        }
        if (readFrom) {
            *readFrom = path;
        }
        switch (status) {
        case OneLineFile::ReadStatus::Absent:
        case OneLineFile::ReadStatus::Ok:
            break;
        case OneLineFile::ReadStatus::OpenFailed:
            return Status::OpenFailed;
        case OneLineFile::ReadStatus::ReadFailed:
        case OneLineFile::ReadStatus::TooLong:
        case OneLineFile::ReadStatus::Empty:
            return Status::Unreadable;
        }
        // Only blanks are trimmed, no tabs. A line of blanks names no folder
        // at all, so it counts as no setting. The rest is taken whole, a NUL
        // character included (such a path names no folder); a relative path
        // is made absolute, so the box shows where the projects really are.
        const QString trimmed = SharedRoutines::trimBlanks(line);
        *folder = trimmed.isEmpty() ? defaultFolder : AppState::resolvedFromProgramFolder(trimmed);
        return Status::Ok;
    }
    if (readFrom) {
        readFrom->clear();
    }
    *folder = defaultFolder;
    return Status::Ok;
}

ProjectsFolderSetting::Status ProjectsFolderSetting::read(const QString& path, const QString& defaultFolder,
                                                          QString* folder)
{
    return read(QStringList{path}, defaultFolder, folder);
}

Outcome ProjectsFolderSetting::load()
{
    QString folder;
    QString path;
    Outcome outcome;
    switch (read(sources(), ProgramFiles::defaultProjectsFolder(), &folder, &path)) {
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
    // The folder box accepts its text whenever it is left, changed or not.
    // Where the settings give the current folder already there is nothing to
    // keep: no file made on a first run, none copied from the installed one.
    QString stored;
    if (read(sources(), ProgramFiles::defaultProjectsFolder(), &stored) == Status::Ok &&
        stored == AppState::projectsFolder()) {
        return Outcome::done();
    }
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
