/*
 * Lets the user change a project's creator, initiator and description, with the name shown but
 * disabled. setProject supplies the record, the first showing copies its texts into the boxes, and
 * saving writes them back once the check for unstorable text passes. Saving and cancelling both
 * drop the dialog's hold on the record, so one dialog serves one edit.
 */
#include <dialogs/EditProjectDialog.h>

#include <core/DescriptionFile.h>
#include <core/ProjectRecord.h>
#include <designkit/DescriptionBox.h>
#include <designkit/DesignControls.h>
#include <designkit/DesignFonts.h>
#include <designkit/EnterPressesFocusedButton.h>
#include <designkit/ObjectNames.h>
#include <designkit/SelectionKeepingLineEdit.h>
#include <designkit/Twips.h>
#include <dialogs/ProjectFieldRows.h>
#include <platformgui/HelpKey.h>
#include <platformgui/UserMessages.h>

#include <QKeyEvent>

#include <QPushButton>
#include <QShowEvent>

EditProjectDialog::EditProjectDialog(QWidget* parent) : QDialog(parent, DesignControls::dialogFlags())
{
    setObjectName(QLatin1String(ObjectNames::editProjectDialog));
    buildWindow();
    EnterPressesFocusedButton::install(this);
}

EditProjectDialog::~EditProjectDialog() = default;

void EditProjectDialog::buildWindow()
{
    using Twips::rect;
    setWindowTitle(QStringLiteral("Коррекция данных проекта"));
    setWindowIcon(DesignControls::windowIcon());
    setFont(DesignFonts::msSansSerif(7.8, false));
    setFixedSize(Twips::px(6720), Twips::px(5112));

    const QFont buttonFont = DesignFonts::msSansSerif(9.6, true);
    m_fields = ProjectFieldRows::build(this, QStringLiteral("Каткое описание проекта"),
                                       QStringLiteral(":/images/edit.png"));
    // The name is for reading only, yet data() still takes it from this box, so it travels back to
    // the record with the other texts.
    m_fields.name->setEnabled(false);
    // The light grey of inactive window captions' text, under a grey dark
    // enough to read the name at 4.5:1 while it still looks unavailable.
    DesignControls::setFixedColours(m_fields.name, DesignControls::fixedBoxGrey(),
                                    DesignControls::fixedGreyedText());

    // All three end at 4680 + 375 = 5055, inside the height of 5112, and the last reaches 4680 +
    // 1815 = 6495 of the width 6720.
    DesignControls::buttons(
        this, buttonFont,
        {{&m_saveButton, ObjectNames::saveButton, QStringLiteral("Изменить"),
          QStringLiteral("Сохранить изменения в описании проекта"), rect(240, 4680, 1815, 375)},
         {&m_cancelButton, ObjectNames::cancelButton, QStringLiteral("Отмена"),
          QStringLiteral("Отменить выполненные изменения"), rect(2400, 4680, 1935, 375)},
         {&m_helpButton, ObjectNames::helpButton, QStringLiteral("Справка"),
          QStringLiteral("Получение справочной информации"), rect(4680, 4680, 1815, 375)}});

    // Each call links just one pair, so the chain is built from front to back; the disabled name
    // comes last and Tab passes over it.
    setTabOrder(m_fields.creator, m_fields.initiator);
    setTabOrder(m_fields.initiator, m_fields.description);
    setTabOrder(m_fields.description, m_saveButton);
    setTabOrder(m_saveButton, m_cancelButton);
    setTabOrder(m_cancelButton, m_helpButton);
    setTabOrder(m_helpButton, m_fields.name);
    m_fields.creator->setFocus();

    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveChanges(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_helpButton, &QPushButton::clicked, this, [this] { showHelp(); });
    HelpKey::install(this, [this] { showHelp(); });

    DesignControls::centreOnScreen(this);
}

void EditProjectDialog::setProject(std::shared_ptr<ProjectRecord> project)
{
    m_editedProject = std::move(project);
}

void EditProjectDialog::showEvent(QShowEvent* event)
{
    // Restoring a minimised window also brings a show event, a spontaneous one; refilling then
    // would overwrite what the user has typed.
    if (!m_loaded && !event->spontaneous()) {
        m_loaded = true;
        fillFromProject();
    }
    QDialog::showEvent(event);
}

void EditProjectDialog::fillFromProject()
{
    // Without a record the boxes stay empty, and saveChanges still closes as accepted.
    if (!m_editedProject) {
        return;
    }
    m_fields.show(m_editedProject->data());
}

void EditProjectDialog::saveChanges()
{
    if (m_editedProject) {
        // Stored as typed, untrimmed; checked here rather than at the save,
        // so nothing typed is lost.
        const ProjectData typed = m_fields.data();
        const QString problem = DescriptionFile::unstorableField(typed);
        // The dialog stays open with the record untouched, so the user can correct the field and
        // save again.
        if (!problem.isEmpty()) {
            UserMessages::showMessage(problem);
            return;
        }
        m_editedProject->setData(typed);
    }
    m_editedProject.reset();
    accept();
}

void EditProjectDialog::cancel()
{
    m_editedProject.reset();
    // The qualified call matters: a plain reject() would reach the override below, which calls
    // cancel() again without end.
    QDialog::reject();
}

void EditProjectDialog::reject()
{
    // A close by the window system is an "Отмена".
    cancel();
}

void EditProjectDialog::showHelp()
{
    UserMessages::showHelp(18);
}

void EditProjectDialog::keyPressEvent(QKeyEvent* event)
{
    // There is no cancel button: Escape closes nothing.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        // Returning here skips QDialog's own handler, which would turn Escape into reject() and so
        // drop what was typed.
        return;
    }
    QDialog::keyPressEvent(event);
}
