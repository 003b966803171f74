/*
 * Passes messages and help requests from the windows to the platform services, and copies values
 * out of AppState into plain structs, so that work done elsewhere need not read that state itself.
 */
#include <core/SharedRoutines.h>

#include <core/AppState.h>
#include <core/ProgramFiles.h>
#include <platform/HelpService.h>
#include <platform/MessageService.h>
#include <platform/Platform.h>

void SharedRoutines::showMessage(const QString& text)
{
    Platform::messages().showMessage(AppState::applicationTitle(), text);
}

// The message and the result are independent: a success with a message still shows it, and a
// failure without one returns false silently.
bool SharedRoutines::report(const Outcome& outcome)
{
    if (!outcome.message.isEmpty()) {
        showMessage(outcome.message);
    }
    return outcome.succeeded();
}

// Reads nothing from disk, so the names may be out of date; ProjectStore::isCurrent tells by
// comparing the stamp with that of the held folder.
ProjectStore::Listing SharedRoutines::listedProjects()
{
    ProjectStore::Listing listed;
    listed.folder = AppState::projectsFolder();
    listed.names = AppState::listedNames();
    listed.stamp = AppState::listedStamp();
    listed.held = AppState::listedProjectsFolder();
    return listed;
}

ProjectRecord::Creation SharedRoutines::creationAt(const QString& projectPath, const QString& sourceFolder)
{
    ProjectRecord::Creation creation;
    creation.projectPath = projectPath;
    creation.sourceFolder = sourceFolder;
    creation.templateFolder = AppState::templateFolder();
    creation.listedFolder = AppState::listedProjectsFolder();
    creation.listedStamp = AppState::listedStamp();
    return creation;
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
    // For "  ab " first stops at 2 and last at 4, giving "ab"; for blanks alone both meet at the
    // end and the result is empty.
    return text.mid(first, last - first);
}
