#pragma once

#include <core/ProjectRecord.h>
#include <core/ProjectStore.h>

#include <QString>

// The program's state a worker's step needs, taken as values on the
// user-interface thread, where AppState belongs: the step reads nothing
// shared.
class StateSnapshot
{
public:
    // The projects folder's listing the main window holds, for work
    // elsewhere (see ProjectStore).
    static ProjectStore::Listing listedProjects();
    // What a creation at projectPath from sourceFolder (empty: the template
    // folder) needs: the listed folder, its stamp and the template folder.
    static ProjectRecord::Creation creationAt(const QString& projectPath, const QString& sourceFolder);
};
