#pragma once

#include <platform/FolderHandle.h>

#include <QString>
#include <QStringList>

#include <memory>

// The program-wide settings every window starts from: the program folder, the
// template folder and the current projects folder. They belong to the
// user-interface thread, and a debug build asserts it: a step on a worker is
// handed what it needs as values taken there, and returns what it found, which
// the window then sets here.
class AppState
{
public:
    static QString applicationTitle();
    static QString versionText(); // "Версия " and the version

    // The folder of the executable, without a trailing separator. Tests point
    // it elsewhere with setProgramFolder.
    static QString programFolder();
    static void setProgramFolder(const QString& folder);

    // The template folder; set by start-up only.
    static QString templateFolder();
    static void setTemplateFolder(const QString& folder);

    // The current projects folder, stored exactly as chosen or typed.
    static QString projectsFolder();
    static void setProjectsFolder(const QString& folder);
    // The projects folder the main window's list was made from, held open
    // until the next listing: create, copy, removal and the existence test
    // work through it, and write nothing when its path leads elsewhere.
    // Empty until a list is made, and again after the folder is changed.
    static std::shared_ptr<FolderHandle> listedProjectsFolder();
    static void setListedProjectsFolder(std::shared_ptr<FolderHandle> folder);
    // The list the main window shows and the folder's change stamp it was
    // made at (-1: unknown): the existence test of a new name uses it while
    // the folder has not changed since.
    static QStringList listedNames();
    static qint64 listedStamp();
    static void setListedNames(const QStringList& names, qint64 stamp);

    // A folder as the user gave it, a relative path taken from the program
    // folder rather than from wherever the program was started; empty text
    // names no folder and stays empty. Nothing else of the text changes.
    static QString resolvedFromProgramFolder(const QString& path);

    // Whether the settings files and the default projects folder are in the
    // user's own folders, because the program is a system install or its
    // folder is not writable; see ProgramFiles.
    static bool usesUserFolders();

    // templateFolder and projectsFolder set to their defaults, and where the
    // settings are decided from the layout and whether the program folder is
    // writable.
    static void resetToDefaults();
};
