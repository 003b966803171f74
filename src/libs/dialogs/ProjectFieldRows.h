#pragma once

#include <core/ProjectData.h>

#include <QString>

class DescriptionBox;
class QLineEdit;
class QWidget;

// The upper part the create and edit dialogs share: the name, creator and
// initiator rows, the framed description and the picture beside it. A new
// field of ProjectData gets its row here.
class ProjectFieldRows
{
public:
    struct Controls
    {
        QLineEdit* name;
        QLineEdit* creator;
        QLineEdit* initiator;
        DescriptionBox* description;

        // The four texts as they stand in the boxes, untrimmed.
        ProjectData data() const;
        void show(const ProjectData& data) const;
    };

    static Controls build(QWidget* dialog, const QString& descriptionToolTip, const QString& picture);
};
