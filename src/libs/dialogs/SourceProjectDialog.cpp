#include <dialogs/SourceProjectDialog.h>

#include <core/AppState.h>
#include <core/ProjectRecord.h>
#include <core/ProjectStore.h>
#include <core/StateSnapshot.h>
#include <designkit/DesignControls.h>
#include <designkit/DesignFonts.h>
#include <designkit/EnterPressesFocusedButton.h>
#include <designkit/ObjectNames.h>
#include <designkit/ProjectListView.h>
#include <designkit/SingleSelectionView.h>
#include <designkit/Twips.h>
#include <platform/FileSystem.h>
#include <platformgui/HelpKey.h>
#include <platformgui/UserMessages.h>

#include <platformgui/BackgroundWork.h>

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

SourceProjectDialog::SourceProjectDialog(QWidget* parent) : QDialog(parent, DesignControls::dialogFlags())
{
    setObjectName(QLatin1String(ObjectNames::sourceProjectDialog));
    buildWindow();
    EnterPressesFocusedButton::install(this);
}

void SourceProjectDialog::buildWindow()
{
    using Twips::rect;
    setWindowTitle(QStringLiteral("Выбор исходного проекта"));
    setWindowIcon(DesignControls::windowIcon());
    setFixedSize(Twips::px(5256), Twips::px(3720));

    QLabel* heading = DesignControls::label(
        this, ObjectNames::promptLabel,
        QStringLiteral("Выбор исходного проекта, из которого происходит копирование данных"),
        rect(36, 0, 5184, 612), DesignFonts::msSansSerif(9.6, true));
    heading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    heading->setWordWrap(true);
    DesignControls::setFixedColours(heading, DesignControls::fixedBackground(),
                                    DesignColour(QColor(64, 0, 0), QColor(255, 190, 190)));
    DesignControls::picture(this, ObjectNames::sidePicture, QStringLiteral(":/images/copy.png"),
                            rect(120, 600, 396, 372), false);

    const QFont buttonFont = DesignFonts::msSansSerif(7.8, true);
    QGroupBox* frame1 = DesignControls::frame(this, ObjectNames::buttonFrame, QString(),
                                              rect(840, 480, 4335, 696), buttonFont);

    m_copyButton = new QPushButton(QStringLiteral("Копировать"), frame1);
    m_copyButton->setObjectName(QLatin1String(ObjectNames::copyButton));
    m_copyButton->setToolTip(QStringLiteral("Подтверждение выбора"));
    m_copyButton->setFont(buttonFont);
    m_copyButton->setGeometry(rect(120, 216, 1815, 372));
    m_copyButton->setDefault(true);

    m_cancelButton = new QPushButton(QStringLiteral("Отмена"), frame1);
    m_cancelButton->setObjectName(QLatin1String(ObjectNames::cancelButton));
    m_cancelButton->setToolTip(QStringLiteral("Отмена выбора"));
    m_cancelButton->setFont(buttonFont);
    m_cancelButton->setGeometry(rect(2400, 216, 1815, 372));

    QGroupBox* frame2 = DesignControls::frame(this, ObjectNames::projectListFrame, QString(),
                                              rect(120, 1200, 5055, 2412), font());

    m_projectList = new SingleSelectionView<ProjectListView>(frame2);
    m_projectList->setObjectName(QLatin1String(ObjectNames::projectList));
    m_projectList->setToolTip(QStringLiteral("Список проектов"));
    m_projectList->setAccessibleName(QStringLiteral("Список проектов"));
    m_projectList->setFont(DesignFonts::arial(10.8, false));
    m_projectList->setGeometry(rect(120, 240, 4815, 2055));

    setTabOrder(m_projectList, m_copyButton);
    setTabOrder(m_copyButton, m_cancelButton);
    m_projectList->setFocus();

    connect(m_copyButton, &QPushButton::clicked, this, [this] { chooseSelectedProject(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_projectList, &ProjectListView::entryDoubleClicked, this, [this] { chooseActivatedProject(); });
    // No Help button here; F1 shows this dialog's own topic.
    HelpKey::install(this, [] { UserMessages::showHelp(19); });
}

void SourceProjectDialog::showEvent(QShowEvent* event)
{
    // Every showing lists the projects folder as it is at that moment (the
    // main window's list while the folder has not changed since).
    if (!event->spontaneous()) {
        fillOnShow();
    }
    QDialog::showEvent(event);
}

void SourceProjectDialog::fillOnShow()
{
    fillProjectList();
}

void SourceProjectDialog::fillProjectList()
{
    // A folder that cannot be listed gives the same empty list as one
    // without sub-folders: only "Отмена" leaves then.
    // Laid out in batches: the first entry, selected, is in sight as soon as
    // the first rows are placed, the rest following between events.
    m_projectList->setLayoutMode(QListView::Batched);
    m_projectList->setNames(BackgroundWork::run(
        this, QStringLiteral("Чтение списка проектов…"),
        [listed = StateSnapshot::listedProjects()] { return ProjectStore::currentNames(listed); }));
    if (m_projectList->count() > 0) {
        m_projectList->setCurrentRow(0);
        m_copyButton->setEnabled(true);
    } else {
        m_copyButton->setEnabled(false);
    }
}

void SourceProjectDialog::chooseSelectedProject()
{
    const int row = m_projectList->selectedRow();
    // Without a selected entry there is nothing to choose; a bare projects
    // folder must never be handed back as a project.
    if (row < 0) {
        return;
    }
    const QString path = FileSystem::join(AppState::projectsFolder(), m_projectList->names().at(row));
    if (BackgroundWork::run(this, QStringLiteral("Проверка, не открыт ли проект…"),
                            [path] { return ProjectRecord::isWorkbookOpen(path); })) {
        UserMessages::showMessage(
            QStringLiteral("Проект не может быть скопирован, т.к. открыт другим пользователем !"));
        return;
    }
    m_chosenProject = path;
    done(QDialog::Accepted);
}

void SourceProjectDialog::chooseActivatedProject()
{
    chooseSelectedProject();
}

void SourceProjectDialog::cancel()
{
    m_chosenProject.clear();
    done(QDialog::Rejected);
}

void SourceProjectDialog::reject()
{
    // A close by the window system is an "Отмена": a value left from an
    // earlier showing must not pass for a choice.
    cancel();
}

void SourceProjectDialog::keyPressEvent(QKeyEvent* event)
{
    // No button is the cancel button: Escape presses nothing.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
