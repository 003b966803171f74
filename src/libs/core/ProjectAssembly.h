#pragma once

#include <core/Outcome.h>
#include <core/WorkProgress.h>
#include <platform/FolderHandle.h>

#include <QByteArray>
#include <QString>

#include <memory>

// Makes a new project appear whole or not at all. Its files are copied, and
// its description file written and flushed, in a hidden folder of the
// projects folder, which is then renamed to the project's name in one step
// that never replaces anything. Any failure, a kill or a lost connection
// leaves the name free; what a kill leaves is a hidden ".ardenta-new-…"
// folder that no list shows.
class ProjectAssembly
{
public:
    struct Request
    {
        QString projectsFolder;
        // The projects folder the list was made from, held: the project is
        // made through it, and not at all when the path leads to another
        // folder (see ProjectStore::listedFolderAtPath). Empty: the folder
        // at the path.
        std::shared_ptr<FolderHandle> listedFolder;
        // The folder's change stamp when it was listed, -1 when unknown: the
        // outcome then says whether this creation was its only change since.
        qint64 listedStamp = -1;
        QString name;
        // The folder whose regular, visible files the project starts with:
        // the template folder or another project.
        QString source;
        // The source as it was loaded, when it is a project: copied from
        // through this handle, whatever is at its path now.
        std::shared_ptr<FolderHandle> sourceFolder;
        // Whether source is a project, held in sourceFolder: its path is not
        // looked up again, and an empty sourceFolder is a project gone.
        bool sourceIsProject = false;
        // The bytes of the new description file; a description file of the
        // source is not copied, this one takes its place.
        QByteArray description;
        // Where the copy's progress goes, and whether the user asked it to stop.
        WorkProgress* progress = nullptr;
    };

    // The project's folder, held, goes to created when it is made.
    static Outcome assemble(const Request& request, std::shared_ptr<FolderHandle>* created = nullptr);

    // What is shown when file of source cannot be copied into the project.
    static QString copyMessage(const QByteArray& file, const QString& source, const QString& projectPath);
    // What is shown when the project's folder cannot be made.
    static QString folderCreationMessage(const QString& projectPath);
};
