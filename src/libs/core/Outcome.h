#pragma once

#include <QString>

// What an operation of the core did, and what the window that asked for it
// is to tell the user. The core shows nothing itself.
struct Outcome
{
    enum class Status
    {
        Done,
        Failed,
        Locked,                 // a spreadsheet has the project's workbook open
        ProjectsFolderReplaced, // the projects folder is no longer the one listed
        Cancelled,              // the user stopped it; nothing was left behind
    };

    Status status = Status::Done;
    QString message; // empty when there is nothing to say

    bool succeeded() const { return status == Status::Done; }
    explicit operator bool() const { return succeeded(); }
    static Outcome done() { return {}; }
    static Outcome failed(const QString& message, Status status = Status::Failed)
    {
        return {status, message};
    }
};
