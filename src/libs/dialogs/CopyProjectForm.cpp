/*
 * Runs a modal choice of one project folder out of those in the projects folder. Each showing that
 * the program itself starts refills the list, so one instance can be shown again. The button and a
 * double click meet in Copy_Click, which turns the selected row into a path, refuses a locked
 * project and stores the path before ending the dialog. Cancel_Click, also reached through
 * reject(), empties the path, so an empty result means that nothing was chosen.
 */
#include <dialogs/CopyProjectForm.h>

#include <core/AppState.h>
#include <core/PlanProject.h>
#include <core/ProjectStore.h>
#include <core/SharedRoutines.h>
#include <designkit/DesignControls.h>
#include <designkit/DesignFonts.h>
#include <designkit/EnterPressesFocusedButton.h>
#include <designkit/ProjectListView.h>
#include <designkit/SingleSelectionView.h>
#include <designkit/Twips.h>
#include <platform/FileSystem.h>
#include <platformgui/HelpKey.h>

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

// CustomizeWindowHint with the title hint alone asks for a title bar without a close button; the
// two push buttons are the regular ways out.
CopyProjectForm::CopyProjectForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CopyProjectForm"));
    buildWindow();
    EnterPressesFocusedButton::install(this);
}

void CopyProjectForm::buildWindow()
{
    using Twips::rect;
    setWindowTitle(QStringLiteral("Выбор исходного проекта"));
    setWindowIcon(DesignControls::windowIcon());
    setFixedSize(Twips::px(5256), Twips::px(3720));

    QLabel* heading = DesignControls::label(
        this, "Label1", QStringLiteral("Выбор исходного проекта, из которого происходит копирование данных"),
        rect(36, 0, 5184, 612), DesignFonts::msSansSerif(9.6, true));
    heading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    heading->setWordWrap(true);
    DesignControls::setFixedColours(heading, DesignControls::fixedBackground(), QColor(64, 0, 0));
    DesignControls::picture(this, "Image1", QStringLiteral(":/images/copy.png"), rect(120, 600, 396, 372),
                            false);

    const QFont buttonFont = DesignFonts::msSansSerif(7.8, true);
    QGroupBox* frame1 =
        DesignControls::frame(this, "Frame1", QString(), rect(840, 480, 4335, 696), buttonFont);

    // The frame is the parent, so positions count from its corner: 120 here plus the frame's 840
    // puts the button 960 twips from the dialog's left edge. The frame also deletes the button.
    m_copy = new QPushButton(QStringLiteral("Копировать"), frame1);
    m_copy->setObjectName(QStringLiteral("Copy"));
    m_copy->setToolTip(QStringLiteral("Подтверждение выбора"));
    m_copy->setFont(buttonFont);
    m_copy->setGeometry(rect(120, 216, 1815, 372));
    m_copy->setDefault(true);

    m_cancel = new QPushButton(QStringLiteral("Отмена"), frame1);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    m_cancel->setToolTip(QStringLiteral("Отмена выбора"));
    m_cancel->setFont(buttonFont);
    m_cancel->setGeometry(rect(2400, 216, 1815, 372));

    QGroupBox* frame2 = DesignControls::frame(this, "Frame2", QString(), rect(120, 1200, 5055, 2412), font());

    m_projectList = new SingleSelectionView<ProjectListView>(frame2);
    m_projectList->setObjectName(QStringLiteral("ProjectList"));
    m_projectList->setToolTip(QStringLiteral("Список проектов"));
    m_projectList->setAccessibleName(QStringLiteral("Список проектов"));
    m_projectList->setFont(DesignFonts::arial(10.8, false));
    m_projectList->setGeometry(rect(120, 240, 4815, 2055));

    // The buttons are created before the list, so without this chain Tab would not start at the
    // list.
    setTabOrder(m_projectList, m_copy);
    setTabOrder(m_copy, m_cancel);
    m_projectList->setFocus();

    connect(m_copy, &QPushButton::clicked, this, [this] { Copy_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { Cancel_Click(); });
    connect(m_projectList, &ProjectListView::entryDoubleClicked, this, [this] { ProjectList_DblClick(); });
    // No Help button here; F1 shows this dialog's own topic.
    HelpKey::install(this, [] { SharedRoutines::ShowHelp(19); });
}

void CopyProjectForm::showEvent(QShowEvent* event)
{
    // Every showing lists the projects folder as it is at that moment.
    if (!event->spontaneous()) {
        // Restoring a minimised window is a spontaneous show and skips this, which keeps the
        // user's selection.
        Form_Load();
    }
    QDialog::showEvent(event);
}

void CopyProjectForm::Form_Load()
{
    FillProjectList();
}

void CopyProjectForm::FillProjectList()
{
    // A folder that cannot be listed gives the same empty list as one
    // without sub-folders: only "Отмена" leaves then.
    m_projectList->setNames(ProjectStore::projectNames(AppState::ProjectsFolder()));
    // With three projects row 0 is preselected and the copy button works at once; with none the
    // button is greyed. Setting it in both branches matters, as a later showing can find a
    // different number of projects.
    if (m_projectList->count() > 0) {
        m_projectList->setCurrentRow(0);
        m_copy->setEnabled(true);
    } else {
        m_copy->setEnabled(false);
    }
}

void CopyProjectForm::Copy_Click()
{
    const int row = m_projectList->selectedRow();
    // Without a selected entry there is nothing to choose; a bare projects
    // folder must never be handed back as a project.
    if (row < 0) {
        return;
    }
    const QString path = FileSystem::join(AppState::ProjectsFolder(), m_projectList->names().at(row));
    // A throwaway record, needed only to ask about the lock; CurrentProject is not touched.
    const PlanProject probe;
    if (probe.IsProjectLocked(path)) {
        SharedRoutines::ShowMessage(
            QStringLiteral("Проект не может быть скопирован, т.к. открыт другим пользователем !"));
        // The dialog stays open, so another project can be picked.
        return;
    }
    // Stored before done() ends exec(), since the caller reads it right afterwards.
    m_projectToCopy = path;
    done(QDialog::Accepted);
}

void CopyProjectForm::ProjectList_DblClick()
{
    // Going through the button's handler gives a double click the same selection and lock checks.
    Copy_Click();
}

void CopyProjectForm::Cancel_Click()
{
    m_projectToCopy.clear();
    // Calls done() and not reject(): the override below calls this method, so the two would call
    // each other without end.
    done(QDialog::Rejected);
}

void CopyProjectForm::reject()
{
    // A close by the window system is an "Отмена": a value left from an
    // earlier showing must not pass for a choice.
    Cancel_Click();
}

void CopyProjectForm::keyPressEvent(QKeyEvent* event)
{
    // No button is the cancel button: Escape presses nothing.
    if (event->matches(QKeySequence::Cancel)) {
        // QDialog's own handler would answer Escape with reject(), which here cancels the choice.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
