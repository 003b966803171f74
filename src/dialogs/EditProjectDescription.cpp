/*
 * Lets the user change a project record's creator, initiator and description while its name is
 * shown read-only. The constructor builds the window with empty boxes; the caller then hands over
 * the record through SetCurrentproject, and the first show copies its values into the boxes. The
 * accepting button checks the texts and writes them into that same shared record, while cancelling
 * or closing drops the reference and leaves the record as it was.
 */
#include "EditProjectDescription.h"

#include "DescriptionBox.h"
#include "DescriptionFile.h"
#include "DesignControls.h"
#include "DesignFonts.h"
#include "PlanProject.h"
#include "SelectionKeepingLineEdit.h"
#include "SharedRoutines.h"
#include "Twips.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTextDocument>
#include <limits>

EditProjectDescription::EditProjectDescription(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("EditProjectDescription"));
    buildWindow();
}

EditProjectDescription::~EditProjectDescription() = default;

void EditProjectDescription::buildWindow()
{
    using Twips::rect;
    setWindowTitle(QStringLiteral("Коррекция данных проекта"));
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.png")));
    setFont(DesignFonts::msSansSerif(7.8, false));
    setFixedSize(Twips::px(6720), Twips::px(5112));

    const QFont buttonFont = DesignFonts::msSansSerif(9.6, true);
    m_projectName =
        DesignControls::fieldBox(new SelectionKeepingLineEdit(this), "ProjectName",
                                 QStringLiteral("Имя нового бизнес плана"), rect(3360, 120, 3255, 375));
    // The name is only shown: a disabled box takes neither focus nor typing, so
    // CreateCommand_Click reads back the name that Form_Load put in.
    m_projectName->setEnabled(false);
    QPalette namePalette = m_projectName->palette();
    // The light grey of inactive window captions' text, under the darker
    // grey of disabled text, so the name stays readable.
    namePalette.setColor(QPalette::Disabled, QPalette::Base, QColor(212, 208, 200));
    namePalette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    m_projectName->setPalette(namePalette);
    DesignControls::fieldLabel(this, "NamePlanLabel", QStringLiteral("Название проекта"),
                               rect(120, 240, 3015, 375), m_projectName);
    m_creator = DesignControls::fieldBox(new QLineEdit(this), "Creator",
                                         QStringLiteral("Введите имя разработчика проекта"),
                                         rect(3360, 600, 3255, 375));
    DesignControls::fieldLabel(this, "Label2", QStringLiteral("Имя разработчика проекта"),
                               rect(120, 720, 3015, 375), m_creator);
    m_initiator =
        DesignControls::fieldBox(new SelectionKeepingLineEdit(this), "Initiator",
                                 QStringLiteral("Имя заказчика проекта"), rect(3360, 1080, 3255, 375));
    DesignControls::fieldLabel(this, "Label1", QStringLiteral("Имя инициатора проекта"),
                               rect(120, 1200, 3015, 375), m_initiator);

    QGroupBox* frame1 = DesignControls::frame(this, "Frame1", QStringLiteral("ОПИСАНИЕ ПРОЕКТА"),
                                              rect(120, 1680, 4215, 2895), buttonFont);
    m_description = new DescriptionBox(frame1);
    m_description->setToolTip(QStringLiteral("Каткое описание проекта"));
    m_description->setAccessibleName(QStringLiteral("Описание проекта"));
    m_description->setFont(DesignFonts::msSansSerif(7.8, false));
    // Measured from the frame, not the window: 120, 240 inside a frame at 120, 1680 is 240, 1920
    // from the window's corner.
    m_description->setGeometry(rect(120, 240, 3975, 2535));
    DesignControls::setCaptionColour(frame1, QColor(128, 64, 64));

    DesignControls::picture(this, "Image1", QStringLiteral(":/images/edit.png"), rect(4440, 1800, 2175, 2775),
                            true);

    m_createCommand = DesignControls::button(this, "CreateCommand", QStringLiteral("Изменить"),
                                             QStringLiteral("Сохранить изменения в описании проекта"),
                                             rect(240, 4680, 1815, 375), buttonFont);
    m_cancCommand = DesignControls::button(this, "CancCommand", QStringLiteral("Отмена"),
                                           QStringLiteral("Отменить выполненные изменения"),
                                           rect(2400, 4680, 1935, 375), buttonFont);
    m_help = DesignControls::button(this, "Help", QStringLiteral("Справка"),
                                    QStringLiteral("Получение справочной информации"),
                                    rect(4680, 4680, 1815, 375), buttonFont);

    setTabOrder(m_creator, m_initiator);
    setTabOrder(m_initiator, m_description);
    setTabOrder(m_description, m_createCommand);
    setTabOrder(m_createCommand, m_cancCommand);
    setTabOrder(m_cancCommand, m_help);
    setTabOrder(m_help, m_projectName);
    m_creator->setFocus();

    connect(m_createCommand, &QPushButton::clicked, this, [this] { CreateCommand_Click(); });
    connect(m_cancCommand, &QPushButton::clicked, this, [this] { CancCommand_Click(); });
    connect(m_help, &QPushButton::clicked, this, [this] { Help_Click(); });

    // Centres the window on the area free of task bars, using the fixed size set earlier. With a
    // free area of 1920 by 1040 at the origin, center() is 959, 519, so a 400 by 300 window would
    // go to 759, 369. Without a screen the position is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

// Takes a share in the caller's record, not a copy, so accepted changes appear in the caller's
// object. Call it before the first show: a record set later is not copied into the boxes, yet
// CreateCommand_Click would still write the boxes' text into it.
void EditProjectDescription::SetCurrentproject(std::shared_ptr<PlanProject> plan)
{
    m_editedProject = std::move(plan);
}

void EditProjectDescription::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns. Skipping them, and filling just once, keeps a later show from overwriting what the
    // user has typed.
    if (!m_loaded && !event->spontaneous()) {
        m_loaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void EditProjectDescription::Form_Load()
{
    // Without a record the boxes stay empty, and both buttons still close the dialog.
    if (!m_editedProject) {
        return;
    }
    m_projectName->setText(m_editedProject->Name());
    m_creator->setText(m_editedProject->Creator());
    m_initiator->setText(m_editedProject->Initiator());
    m_description->setDescription(m_editedProject->Description());
}

// Checks first and writes afterwards, so a refused text leaves the whole record untouched. The
// texts go in as typed, with no blanks trimmed.
void EditProjectDescription::CreateCommand_Click()
{
    if (m_editedProject) {
        const QString description = m_description->description();
        // Checked here rather than at the save, so nothing typed is lost.
        const QString problem =
            DescriptionFile::unstorableField(m_creator->text(), m_initiator->text(), description);
        if (!problem.isEmpty()) {
            SharedRoutines::ShowMessage(problem);
            // The dialog stays open and keeps its record, so the user can correct the text and
            // press the button again.
            return;
        }
        m_editedProject->setName(m_projectName->text());
        m_editedProject->setCreator(m_creator->text());
        m_editedProject->setInitiator(m_initiator->text());
        m_editedProject->setDescription(description);
    }
    m_editedProject.reset();
    accept();
}

void EditProjectDescription::CancCommand_Click()
{
    m_editedProject.reset();
    QDialog::reject();
}

// QDialog calls this when the window system closes the dialog, so that way out releases the record
// just as the cancel button does.
void EditProjectDescription::reject()
{
    m_editedProject.reset();
    QDialog::reject();
}

void EditProjectDescription::Help_Click()
{
    SharedRoutines::ShowHelp(18);
}

void EditProjectDescription::keyPressEvent(QKeyEvent* event)
{
    // There is no cancel button: Escape closes nothing.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
