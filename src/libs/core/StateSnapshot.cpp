/*
 * Copies AppState's values, through its static accessors, into plain structs returned by value,
 * one for a listing and one for a creation.
 */
#include <core/StateSnapshot.h>

#include <core/AppState.h>

ProjectStore::Listing StateSnapshot::listedProjects()
{
    ProjectStore::Listing listed;
    listed.folder = AppState::projectsFolder();
    listed.names = AppState::listedNames();
    listed.stamp = AppState::listedStamp();
    listed.held = AppState::listedProjectsFolder();
    return listed;
}

ProjectRecord::Creation StateSnapshot::creationAt(const QString& projectPath, const QString& sourceFolder)
{
    ProjectRecord::Creation creation;
    creation.projectPath = projectPath;
    creation.sourceFolder = sourceFolder;
    // Filled in even when sourceFolder is not empty; which of the two folders counts is not
    // settled here.
    creation.templateFolder = AppState::templateFolder();
    creation.listedFolder = AppState::listedProjectsFolder();
    creation.listedStamp = AppState::listedStamp();
    return creation;
}
