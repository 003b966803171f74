#include <core/SharedRoutines.h>

#include <core/AppState.h>
#include <core/ProgramFiles.h>
#include <core/ProjectStore.h>
#include <platform/FileSystem.h>
#include <platform/HelpService.h>
#include <platform/MessageService.h>
#include <platform/Platform.h>

#include <algorithm>

void SharedRoutines::showMessage(const QString& text)
{
    Platform::messages().showMessage(AppState::applicationTitle(), text);
}

bool SharedRoutines::report(const Outcome& outcome)
{
    if (!outcome.message.isEmpty()) {
        showMessage(outcome.message);
    }
    return outcome.succeeded();
}

bool SharedRoutines::projectExists(const QString& name)
{
    // "." and ".." are not skipped: they are folders of every projects folder.
    if (name == QLatin1String(".") || name == QLatin1String("..")) {
        return ProjectStore::containsFolder(AppState::projectsFolder(), name);
    }
    // The list in memory while the folder has not changed since it was made:
    // one look at the folder's stamp instead of a pass over all its entries.
    const qint64 listed = AppState::listedStamp();
    if (listed != -1 &&
        Platform::fileSystem().changeStamp(FileSystem::folderPath(AppState::projectsFolder())) == listed) {
        const QStringList names = AppState::listedNames();
        return std::any_of(names.begin(), names.end(), [&](const QString& entry) {
            return entry.compare(name, Qt::CaseInsensitive) == 0;
        });
    }
    return ProjectStore::containsFolder(AppState::projectsFolder(), name);
}

void SharedRoutines::showHelp(int context)
{
    Platform::help().showHelp(ProgramFiles::helpFile(), context);
}

QString SharedRoutines::trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' ')) {
        ++first;
    }
    while (last > first && text.at(last - 1) == QLatin1Char(' ')) {
        --last;
    }
    return text.mid(first, last - first);
}
