/*
 * Lays out the project fields at fixed places in a dialog and moves their texts to and from
 * ProjectData. build creates the boxes as children of the dialog or of a frame in it and returns
 * plain pointers to them, so Controls owns nothing and must not be used once the dialog is gone.
 * show and data are the two directions of the same transfer.
 */
#include <dialogs/ProjectFieldRows.h>

#include <designkit/DescriptionBox.h>
#include <designkit/DesignControls.h>
#include <designkit/DesignFonts.h>
#include <designkit/ObjectNames.h>
#include <designkit/SelectionKeepingLineEdit.h>
#include <designkit/Twips.h>

#include <QGroupBox>
#include <QLineEdit>

ProjectFieldRows::Controls ProjectFieldRows::build(QWidget* dialog, const QString& descriptionToolTip,
                                                   const QString& picture)
{
    using Twips::rect;
    Controls controls{};
    // The name and initiator boxes keep their selection visible without the focus.
    controls.name =
        DesignControls::fieldBox(new SelectionKeepingLineEdit(dialog), ObjectNames::nameBox,
                                 QStringLiteral("Имя нового бизнес плана"), rect(3360, 120, 3255, 375));
    DesignControls::fieldLabel(dialog, ObjectNames::nameLabel, QStringLiteral("Название проекта"),
                               rect(120, 240, 3015, 375), controls.name);
    // Rows are 480 apart (box tops 120, 600, 1080) and each label starts 120 below its box's top.
    // A fourth row at 1560 would end at 1935 and run into the frame, which starts at 1680.
    controls.creator = DesignControls::fieldBox(new QLineEdit(dialog), ObjectNames::creatorBox,
                                                QStringLiteral("Введите имя разработчика проекта"),
                                                rect(3360, 600, 3255, 375));
    DesignControls::fieldLabel(dialog, ObjectNames::creatorLabel, QStringLiteral("Имя разработчика проекта"),
                               rect(120, 720, 3015, 375), controls.creator);
    controls.initiator =
        DesignControls::fieldBox(new SelectionKeepingLineEdit(dialog), ObjectNames::initiatorBox,
                                 QStringLiteral("Имя заказчика проекта"), rect(3360, 1080, 3255, 375));
    DesignControls::fieldLabel(dialog, ObjectNames::initiatorLabel, QStringLiteral("Имя инициатора проекта"),
                               rect(120, 1200, 3015, 375), controls.initiator);

    QGroupBox* frame1 =
        DesignControls::frame(dialog, ObjectNames::descriptionFrame, QStringLiteral("ОПИСАНИЕ ПРОЕКТА"),
                              rect(120, 1680, 4215, 2895), DesignFonts::msSansSerif(9.6, true));
    // The box is a child of the frame, so its geometry counts from the frame's corner: 120, 240
    // here is 240, 1920 in the dialog.
    controls.description = new DescriptionBox(frame1);
    controls.description->setToolTip(descriptionToolTip);
    controls.description->setAccessibleName(QStringLiteral("Описание проекта"));
    controls.description->setFont(DesignFonts::msSansSerif(7.8, false));
    controls.description->setGeometry(rect(120, 240, 3975, 2535));
    DesignControls::setCaptionColour(frame1, DesignColour(QColor(128, 64, 64), QColor(230, 160, 160)));

    // Starts 105 to the right of the frame's edge at 4335 and shares its bottom, 1800 + 2775 =
    // 1680 + 2895 = 4575.
    DesignControls::picture(dialog, ObjectNames::sidePicture, picture, rect(4440, 1800, 2175, 2775), true);
    return controls;
}

ProjectData ProjectFieldRows::Controls::data() const
{
    // The values are matched by position, so a swap of two line edits' texts would still compile.
    return {name->text(), creator->text(), initiator->text(), description->description()};
}

// Can be const because only the boxes pointed to change, not the pointers; whatever they held is
// replaced.
void ProjectFieldRows::Controls::show(const ProjectData& data) const
{
    name->setText(data.name);
    creator->setText(data.creator);
    initiator->setText(data.initiator);
    description->setDescription(data.description);
}
