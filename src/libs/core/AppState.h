#pragma once

#include <QString>

// The program-wide settings every window starts from: the program folder, the
// template folder and the current projects folder.
class AppState
{
public:
    static QString applicationTitle();
    static QString versionText(); // "Версия 1.0.0"

    // The folder of the executable, without a trailing separator. Tests point
    // it elsewhere with setProgramFolder.
    static QString programFolder();
    static void setProgramFolder(const QString& folder);

    // The template folder; set by start-up only.
    static QString ConfigFolder();
    static void setConfigFolder(const QString& folder);

    // The current projects folder, stored exactly as chosen or typed.
    static QString ProjectsFolder();
    static void setProjectsFolder(const QString& folder);

    // A folder as the user gave it, a relative path taken from the program
    // folder rather than from wherever the program was started; empty text
    // names no folder and stays empty. Nothing else of the text changes.
    static QString resolvedFromProgramFolder(const QString& path);

    // ConfigFolder and ProjectsFolder set to their defaults under the program folder.
    static void resetToDefaults();
};
