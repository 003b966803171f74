/*
 * Small helpers over the platform services and the program's state: messages under the program's
 * title, the help file's place, a lookup among the project folders and the trimming of spaces.
 */
#include "SharedRoutines.h"

#include "AppState.h"
#include "FileSystem.h"
#include "HelpService.h"
#include "MessageService.h"
#include "Platform.h"

void SharedRoutines::ShowMessage(const QString& text)
{
    Platform::messages().showMessage(AppState::applicationTitle(), text);
}

bool SharedRoutines::ProjectExists(const QString& name)
{
    FileSystem& fs = Platform::fileSystem();
    const QString folder = AppState::ProjectsFolder();
    // "." and ".." are not skipped: they are folders of every projects folder.
    const QStringList names = fs.entries(folder + FileSystem::separator());
    for (const QString& entry : names) {
        // Case is ignored, so "alpha" finds a folder "ALPHA" even where the file system tells them
        // apart. A plain file of that name does not count, and the search goes on.
        if (entry.compare(name, Qt::CaseInsensitive) == 0 &&
            fs.isDirectory(FileSystem::join(folder, entry))) {
            return true;
        }
    }
    return false;
}

QString SharedRoutines::helpFilePath()
{
    return FileSystem::join(AppState::programFolder(), QStringLiteral("orla.hlp"));
}

void SharedRoutines::ShowHelp(int context)
{
    Platform::help().showHelp(helpFilePath(), context);
}

QString SharedRoutines::trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Strips U+0020 alone, so tabs and line breaks stay, unlike with QString::trimmed. For "  ab "
    // first stops at 2 and last at 4, giving "ab"; for nothing but spaces they meet and the result
    // is empty.
    while (first < last && text.at(first) == QLatin1Char(' ')) {
        ++first;
    }
    while (last > first && text.at(last - 1) == QLatin1Char(' ')) {
        --last;
    }
    return text.mid(first, last - first);
}
