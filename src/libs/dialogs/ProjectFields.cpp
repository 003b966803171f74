/*
 * Lays out the labelled text boxes, the framed description and the picture on a given dialog, and
 * hands back pointers to the four boxes. It neither fills nor reads them; that is left to the
 * caller. No state is kept between calls, so each call puts a new set of widgets on the dialog.
 */
#include <dialogs/ProjectFields.h>

#include <designkit/DescriptionBox.h>
#include <designkit/DesignControls.h>
#include <designkit/DesignFonts.h>
#include <designkit/SelectionKeepingLineEdit.h>
#include <designkit/Twips.h>

#include <QGroupBox>

ProjectFields::Controls ProjectFields::build(QWidget* dialog, const QString& descriptionToolTip,
                                             const QString& picture)
{
    using Twips::rect;
    Controls controls{};
    // The name and initiator boxes keep their selection visible without the focus.
    controls.name =
        DesignControls::fieldBox(new SelectionKeepingLineEdit(dialog), "ProjectName",
                                 QStringLiteral("Имя нового бизнес плана"), rect(3360, 120, 3255, 375));
    DesignControls::fieldLabel(dialog, "NamePlanLabel", QStringLiteral("Название проекта"),
                               rect(120, 240, 3015, 375), controls.name);
    controls.creator = DesignControls::fieldBox(new QLineEdit(dialog), "Creator",
                                                QStringLiteral("Введите имя разработчика проекта"),
                                                rect(3360, 600, 3255, 375));
    // The label names do not follow the rows from top to bottom: Label2 belongs to the creator,
    // Label1 to the initiator below it.
    DesignControls::fieldLabel(dialog, "Label2", QStringLiteral("Имя разработчика проекта"),
                               rect(120, 720, 3015, 375), controls.creator);
    controls.initiator =
        DesignControls::fieldBox(new SelectionKeepingLineEdit(dialog), "Initiator",
                                 QStringLiteral("Имя заказчика проекта"), rect(3360, 1080, 3255, 375));
    DesignControls::fieldLabel(dialog, "Label1", QStringLiteral("Имя инициатора проекта"),
                               rect(120, 1200, 3015, 375), controls.initiator);

    QGroupBox* frame1 =
        DesignControls::frame(dialog, "Frame1", QStringLiteral("ОПИСАНИЕ ПРОЕКТА"),
                              rect(120, 1680, 4215, 2895), DesignFonts::msSansSerif(9.6, true));
    controls.description = new DescriptionBox(frame1);
    controls.description->setToolTip(descriptionToolTip);
    controls.description->setAccessibleName(QStringLiteral("Описание проекта"));
    // Qt passes a parent's font down to children without one of their own, so the box gets its
    // plain font explicitly inside the bold frame.
    controls.description->setFont(DesignFonts::msSansSerif(7.8, false));
    // Measured from the frame, not the dialog: 120 + 3975 = 4095 of 4215 across and 240 + 2535 =
    // 2775 of 2895 down leave 120 twips free at the right and bottom.
    controls.description->setGeometry(rect(120, 240, 3975, 2535));
    DesignControls::setCaptionColour(frame1, QColor(128, 64, 64));

    DesignControls::picture(dialog, "Image1", picture, rect(4440, 1800, 2175, 2775), true);
    return controls;
}
