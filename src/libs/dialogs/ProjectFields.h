#pragma once

#include <QString>

class DescriptionBox;
class QLineEdit;
class QWidget;

// The upper part the create and edit dialogs share: the name, creator and
// initiator rows, the framed description and the picture beside it.
class ProjectFields
{
public:
    struct Controls
    {
        QLineEdit* name;
        QLineEdit* creator;
        QLineEdit* initiator;
        DescriptionBox* description;
    };

    static Controls build(QWidget* dialog, const QString& descriptionToolTip, const QString& picture);
};
