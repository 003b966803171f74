#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Every file and folder name of the program, and where each one lies.
//
// What the program brings (the template folder, the help files and the help
// viewer) is found from the executable's folder, in one of two layouts. A
// program folder keeps everything beside the executable; Config/ there says
// it is one. A system install (the package's /usr, or `cmake --install` into
// any prefix) keeps the executable in PREFIX/bin, the files in
// PREFIX/share/ardenta and the help viewer in PREFIX/libexec/ardenta.
//
// The settings files and the default projects folder are in the program
// folder when its user may write there, as a portable copy of the program
// keeps them. A system install, and a program folder the user cannot write
// to, keep them in the user's own folders instead: the settings in
// $XDG_CONFIG_HOME/ardenta, the projects in "Проекты Ardenta" in the
// documents folder. Which of the two is decided by AppState::resetToDefaults.
// A user without a projects-folder setting of their own then starts from the
// one installed with the program, where there is one.
//
// Most names follow from AppState and are taken on the user-interface thread
// only; a worker is handed them as values. Those that take every input as an
// argument run anywhere.
class ProgramFiles
{
public:
    enum class Layout
    {
        ProgramFolder,
        System,
    };

    // The program's version, from the build's project version.
    static QString version();

    // Decided anew on every call from what lies around the executable: a
    // program folder where Config/ is beside it, a system install where
    // PREFIX/share/ardenta/Config is there instead, and a program folder
    // (whose missing Config/ is then reported) where neither is.
    static Layout layout();

    // What the program brings, where the layout keeps it.
    static QString templateFolder();
    static QString helpFile();
    static QString folderHelpFile();
    static QString helpViewer();

    // The folder holding the settings files.
    static QString settingsFolder();
    static QString projectsFolderSetting();
    // The projects-folder setting an administrator leaves for every user
    // beside what the program brings: in the program folder, or in
    // PREFIX/share/ardenta beside Config/. Read where the settings are in the
    // user's folders and the user has none of their own; never written.
    static QString installedProjectsFolderSetting();
    static QString lastCreatorSetting();
    static QString defaultProjectsFolder();
    // Where the program folder is not writable: the user's folders above.
    static QString userSettingsFolder();
    static QString userProjectsFolder();

    // A folder as the user gave it, a relative path taken from programFolder;
    // empty text names no folder and stays empty. Any thread.
    static QString resolvedFrom(const QString& programFolder, const QString& path);
    // Creates the folder and its missing parents where the program keeps its
    // files in the user's folders (userFolders, AppState::usesUserFolders):
    // they are made when first needed. False when the folder is to be made
    // and is not there afterwards (a read-only home). Any thread.
    static bool makeUserFolder(const QString& folder, bool userFolders);

    // In a project folder.
    static QString descriptionFile(const QString& projectFolder);
    static QString descriptionTempFile(const QString& projectFolder);
    static QString workbook(const QString& projectFolder);
    // The lock files spreadsheet applications leave beside the workbook they
    // have open: LibreOffice's, then Excel's and WPS's.
    static QStringList workbookLockFiles(const QString& projectFolder);

    // The same names as entries of a held project folder.
    static QByteArray descriptionFileName();
    static QByteArray descriptionTempFileName();
    static QByteArray workbookFileName();
    static QList<QByteArray> workbookLockFileNames();
    // A hidden folder of the projects folder where a project is assembled
    // (purpose "new") or taken apart ("deleting"): ".ardenta-PURPOSE-PID-RANDOM",
    // unique per attempt, never listed.
    static QByteArray workFolderName(const char* purpose);

    // The temporary a file is written to before it replaces path whole.
    static QString temporaryFor(const QString& path);
};
