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
    // After an operation that adds or removes one project: the projects
    // folder's change stamp after that change, when the folder had not
    // changed since it was listed but for this operation; -1 when it had,
    // or when that cannot be told. The list may then be mended by the one
    // name instead of read again.
    qint64 stampAfterOwnChange = -1;

    bool succeeded() const { return status == Status::Done; }
    explicit operator bool() const { return succeeded(); }
    static Outcome done() { return {}; }
    static Outcome failed(const QString& message, Status status = Status::Failed)
    {
        return {status, message};
    }
};
