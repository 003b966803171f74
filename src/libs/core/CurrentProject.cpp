#include <core/CurrentProject.h>

#include <core/PlanProject.h>

namespace {
std::shared_ptr<PlanProject> s_current;
}

std::shared_ptr<PlanProject> CurrentProject::get()
{
    if (!s_current) {
        s_current = std::make_shared<PlanProject>();
    }
    return s_current;
}

void CurrentProject::replace(std::shared_ptr<PlanProject> project)
{
    s_current = std::move(project);
}

void CurrentProject::reset()
{
    s_current.reset();
}
