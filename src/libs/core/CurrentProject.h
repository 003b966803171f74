#pragma once

#include <memory>

class ProjectRecord;

// The one shared project record: the project selected in the main window.
// It is made on first use, so no caller ever finds it empty.
class CurrentProject
{
public:
    static std::shared_ptr<ProjectRecord> get();
    // Puts another record in its place; the old one is released.
    static void replace(std::shared_ptr<ProjectRecord> project);
    // Drops the record, so the next get() makes a fresh one.
    static void reset();
};
