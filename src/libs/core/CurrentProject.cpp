/*
 * Holds one shared record; get() fills an empty pointer, so replace() with null has the same
 * effect as reset().
 */
#include <core/CurrentProject.h>

#include <core/ProjectRecord.h>

namespace {
std::shared_ptr<ProjectRecord> s_current;
}

std::shared_ptr<ProjectRecord> CurrentProject::get()
{
    if (!s_current) {
        s_current = std::make_shared<ProjectRecord>();
    }
    return s_current;
}

void CurrentProject::replace(std::shared_ptr<ProjectRecord> project)
{
    s_current = std::move(project);
}

void CurrentProject::reset()
{
    s_current.reset();
}
