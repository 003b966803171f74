/*
 * Edits the creator, initiator and description of a project record that the caller shares with the
 * dialog. The caller hands the record over with SetCurrentproject before the first showing, which
 * copies its values into the boxes. Typed text stays in the boxes until CreateCommand_Click has
 * checked it and writes it to the record in memory; saving to disk is not done here. Both ways of
 * closing release the dialog's hold on the record.
 */
#include <dialogs/EditProjectDescription.h>

#include <core/DescriptionFile.h>
#include <core/PlanProject.h>
#include <core/SharedRoutines.h>
#include <designkit/DescriptionBox.h>
#include <designkit/DesignControls.h>
#include <designkit/DesignFonts.h>
#include <designkit/EnterPressesFocusedButton.h>
#include <designkit/SelectionKeepingLineEdit.h>
#include <designkit/Twips.h>
#include <dialogs/ProjectFields.h>
#include <platformgui/HelpKey.h>

#include <QKeyEvent>

#include <QPushButton>
#include <QShowEvent>

// The boxes stay empty here, because the project arrives only after construction.
EditProjectDescription::EditProjectDescription(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("EditProjectDescription"));
    buildWindow();
    EnterPressesFocusedButton::install(this);
}

EditProjectDescription::~EditProjectDescription() = default;

void EditProjectDescription::buildWindow()
{
    using Twips::rect;
    setWindowTitle(QStringLiteral("Коррекция данных проекта"));
    setWindowIcon(DesignControls::windowIcon());
    setFont(DesignFonts::msSansSerif(7.8, false));
    setFixedSize(Twips::px(6720), Twips::px(5112));

    const QFont buttonFont = DesignFonts::msSansSerif(9.6, true);
    const ProjectFields::Controls fields = ProjectFields::build(
        this, QStringLiteral("Каткое описание проекта"), QStringLiteral(":/images/edit.png"));
    m_projectName = fields.name;
    m_creator = fields.creator;
    m_initiator = fields.initiator;
    m_description = fields.description;
    // The name is shown but cannot be edited; Tab passes over a disabled box, although it stands
    // last in the tab chain.
    m_projectName->setEnabled(false);
    // The light grey of inactive window captions' text, under a grey dark
    // enough to read the name at 4.5:1 while it still looks unavailable.
    DesignControls::setFixedColours(m_projectName, DesignControls::fixedBoxGrey(),
                                    DesignControls::fixedGreyedText());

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
    HelpKey::install(this, [this] { Help_Click(); });

    DesignControls::centreOnScreen(this);
}

void EditProjectDescription::SetCurrentproject(std::shared_ptr<PlanProject> plan)
{
    // Ownership is shared, so the caller sees the changes through its own pointer. A null pointer
    // is accepted: the boxes then stay blank and the change button merely closes the dialog.
    m_editedProject = std::move(plan);
}

void EditProjectDescription::showEvent(QShowEvent* event)
{
    // Only the first showing fills the boxes; hiding and showing the dialog again must not
    // overwrite what the user has typed. A project set after that showing does not reach the
    // boxes.
    if (!m_loaded && !event->spontaneous()) {
        m_loaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void EditProjectDescription::Form_Load()
{
    if (!m_editedProject) {
        return;
    }
    m_projectName->setText(m_editedProject->Name());
    m_creator->setText(m_editedProject->Creator());
    m_initiator->setText(m_editedProject->Initiator());
    m_description->setDescription(m_editedProject->Description());
}

void EditProjectDescription::CreateCommand_Click()
{
    if (m_editedProject) {
        // Read once, so the text that is checked is the very text that is stored.
        const QString description = m_description->description();
        // Checked here rather than at the save, so nothing typed is lost.
        const QString problem =
            DescriptionFile::unstorableField(m_creator->text(), m_initiator->text(), description);
        if (!problem.isEmpty()) {
            SharedRoutines::ShowMessage(problem);
            // Leaves before the first setter: a refused text changes no field of the record, and
            // the dialog stays open for correction.
            return;
        }
        // Writes back the text that Form_Load put in the disabled box. The creator and initiator
        // go in as typed, without the trimming that CreateProjectForm does.
        m_editedProject->setName(m_projectName->text());
        m_editedProject->setCreator(m_creator->text());
        m_editedProject->setInitiator(m_initiator->text());
        m_editedProject->setDescription(description);
    }
    // Drops only this dialog's share; the record lives on with its other owners.
    m_editedProject.reset();
    accept();
}

void EditProjectDescription::CancCommand_Click()
{
    // Nothing has to be undone, as the record is not written before the change button's checks
    // have passed.
    m_editedProject.reset();
    // The base class is named on purpose: a plain reject() would reach the override below, which
    // calls this method again, without end.
    QDialog::reject();
}

void EditProjectDescription::reject()
{
    // A close by the window system is an "Отмена".
    CancCommand_Click();
}

void EditProjectDescription::Help_Click()
{
    // The button and F1 both come here, so they open the same topic.
    SharedRoutines::ShowHelp(18);
}

void EditProjectDescription::keyPressEvent(QKeyEvent* event)
{
    // There is no cancel button: Escape closes nothing.
    if (event->matches(QKeySequence::Cancel)) {
        // Passed on to QDialog, Escape would call reject() and the typed text would be given up.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
