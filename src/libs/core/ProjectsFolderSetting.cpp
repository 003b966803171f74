#include <core/ProjectsFolderSetting.h>

#include <core/AppState.h>
#include <core/OneLineFile.h>
#include <core/ProgramFiles.h>
#include <core/ProjectAssembly.h>
#include <core/TextBlanks.h>

ProjectsFolderSetting::Places ProjectsFolderSetting::places()
{
    Places places;
    places.file = ProgramFiles::projectsFolderSetting();
    places.folder = ProgramFiles::settingsFolder();
    places.sources = QStringList{places.file};
    places.userFolders = AppState::usesUserFolders();
    // In a writable program folder the two are the same file.
    if (places.userFolders) {
        places.sources.append(ProgramFiles::installedProjectsFolderSetting());
    }
    places.defaultFolder = ProgramFiles::defaultProjectsFolder();
    places.programFolder = AppState::programFolder();
    return places;
}

ProjectsFolderSetting::Status ProjectsFolderSetting::read(const Places& places, QString* folder,
                                                          QString* readFrom)
{
    for (const QString& path : places.sources) {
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
        *folder = folderNamedBy(line, places);
        return Status::Ok;
    }
    if (readFrom) {
        readFrom->clear();
    }
    *folder = places.defaultFolder;
    return Status::Ok;
}

QString ProjectsFolderSetting::folderNamedBy(const QString& line, const Places& places)
{
    // Only blanks are trimmed, no tabs. A line of blanks names no folder at
    // all, so it counts as no setting. The rest is taken whole, a NUL
    // character included (such a path names no folder); a relative path is
    // made absolute, so the box shows where the projects really are.
    const QString trimmed = TextBlanks::trimmed(line);
    return trimmed.isEmpty() ? places.defaultFolder
                             : ProgramFiles::resolvedFrom(places.programFolder, trimmed);
}

ProjectsFolderSetting::Loaded ProjectsFolderSetting::load(const Places& places, const QString& currentFolder)
{
    QString folder;
    QString path;
    Loaded loaded;
    switch (read(places, &folder, &path)) {
    case Status::Ok:
        loaded.folder = folder;
        break;
    case Status::OpenFailed:
        loaded.outcome = Outcome::failed(QStringLiteral("Ошибка открытия файла: ") + path);
        break;
    case Status::Unreadable:
        loaded.outcome = Outcome::failed(QStringLiteral("Ошибка чтения файла: ") + path);
        break;
    }
    const QString current = loaded.folder.value_or(currentFolder);
    // A default folder that cannot be made (a read-only home) is said as
    // a creation says it: the list would show a folder that is not there.
    if (current == places.defaultFolder && !ProgramFiles::makeUserFolder(current, places.userFolders) &&
        loaded.outcome.message.isEmpty()) {
        loaded.outcome = Outcome::failed(ProjectAssembly::folderCreationMessage(current));
    }
    return loaded;
}

Outcome ProjectsFolderSetting::save(const Places& places, const QString& folder)
{
    // The folder box accepts its text whenever it is left, changed or not.
    // Where the settings give the current folder already there is nothing to
    // keep: no file made on a first run, none copied from the installed one.
    QString stored;
    if (read(places, &stored) == Status::Ok && stored == folder) {
        return Outcome::done();
    }
    const QString& path = places.file;
    ProgramFiles::makeUserFolder(places.folder, places.userFolders);
    switch (OneLineFile::write(path, folder)) {
    case OneLineFile::WriteStatus::OpenFailed:
        return Outcome::failed(QStringLiteral("Ошибка открытия файла: ") + path);
    case OneLineFile::WriteStatus::WriteFailed:
    case OneLineFile::WriteStatus::ReplaceFailed:
        return Outcome::failed(QStringLiteral("Ошибка записи в файл: ") + path);
    case OneLineFile::WriteStatus::Ok:
        break;
    }
    return Outcome::done();
}
