#pragma once

#include <QString>

// A project's fields, as its description file stores them and as the
// windows show and take them. A field of its own goes here, in
// DescriptionFile (its bytes) and in the dialogs' ProjectFieldRows.
struct ProjectData
{
    QString name;
    QString creator;
    QString initiator;
    QString description;

    friend bool operator==(const ProjectData&, const ProjectData&) = default;
};
