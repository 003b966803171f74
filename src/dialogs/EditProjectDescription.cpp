#include "EditProjectDescription.h"

#include "DescriptionBox.h"
#include "DescriptionFile.h"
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

#include <limits>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTextDocument>

namespace {

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                  QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(DesignFonts::msSansSerif(7.8, true));
    label->setGeometry(geometry);
    label->setBuddy(buddy);
    return label;
}

QLineEdit* makeBox(QLineEdit* box, const char* name, const QString& toolTip, const QRect& geometry)
{
    box->setObjectName(QLatin1String(name));
    box->setToolTip(toolTip);
    box->setGeometry(geometry);
    // Qt would cut a pasted text at 32767 characters without a word; the
    // storage check names a field that is too long instead.
    box->setMaxLength(std::numeric_limits<int>::max());
    return box;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& toolTip,
                        const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(toolTip);
    button->setFont(DesignFonts::msSansSerif(9.6, true));
    button->setGeometry(geometry);
    // No button answers Enter: neither a default one nor the focused one.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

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

    m_projectName = makeBox(new SelectionKeepingLineEdit(this), "ProjectName",
                            QStringLiteral("Имя нового бизнес плана"), rect(3360, 120, 3255, 375));
    m_projectName->setEnabled(false);
    QPalette namePalette = m_projectName->palette();
    // The light grey of inactive window captions' text, under the darker
    // grey of disabled text, so the name stays readable.
    namePalette.setColor(QPalette::Disabled, QPalette::Base, QColor(212, 208, 200));
    namePalette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    m_projectName->setPalette(namePalette);
    makeLabel(this, "NamePlanLabel", QStringLiteral("Название проекта"), rect(120, 240, 3015, 375),
              m_projectName);

    m_creator = makeBox(new QLineEdit(this), "Creator", QStringLiteral("Введите имя разработчика проекта"),
                        rect(3360, 600, 3255, 375));
    makeLabel(this, "Label2", QStringLiteral("Имя разработчика проекта"), rect(120, 720, 3015, 375),
              m_creator);

    m_initiator = makeBox(new SelectionKeepingLineEdit(this), "Initiator",
                          QStringLiteral("Имя заказчика проекта"), rect(3360, 1080, 3255, 375));
    makeLabel(this, "Label1", QStringLiteral("Имя инициатора проекта"), rect(120, 1200, 3015, 375),
              m_initiator);

    auto* frame1 = new QGroupBox(QStringLiteral("ОПИСАНИЕ ПРОЕКТА"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setFont(DesignFonts::msSansSerif(9.6, true));
    frame1->setGeometry(rect(120, 1680, 4215, 2895));
    // The caption's colour must not reach the box inside the frame.
    const QPalette plain = palette();
    QPalette framePalette = frame1->palette();
    framePalette.setColor(QPalette::WindowText, QColor(128, 64, 64));
    frame1->setPalette(framePalette);

    m_description = new DescriptionBox(frame1);
    m_description->setToolTip(QStringLiteral("Каткое описание проекта"));
    m_description->setPalette(plain);
    m_description->setFont(font());
    m_description->setGeometry(rect(120, 240, 3975, 2535));

    auto* image1 = new QLabel(this);
    image1->setObjectName(QStringLiteral("Image1"));
    const QRect imageRect = rect(4440, 1800, 2175, 2775);
    // Through QIcon, so a high-DPI screen gets the @2x picture.
    image1->setPixmap(QIcon(QStringLiteral(":/images/edit.png")).pixmap(imageRect.size()));
    image1->setScaledContents(true);
    image1->setFrameShape(QFrame::Box);
    image1->setGeometry(imageRect);

    m_createCommand =
        makeButton(this, "CreateCommand", QStringLiteral("Изменить"),
                   QStringLiteral("Сохранить изменения в описании проекта"), rect(240, 4680, 1815, 375));
    m_cancCommand = makeButton(this, "CancCommand", QStringLiteral("Отмена"),
                               QStringLiteral("Отменить выполненные изменения"), rect(2400, 4680, 1935, 375));
    m_help = makeButton(this, "Help", QStringLiteral("Справка"),
                        QStringLiteral("Получение справочной информации"), rect(4680, 4680, 1815, 375));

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

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void EditProjectDescription::SetCurrentproject(std::shared_ptr<PlanProject> plan)
{
    m_editedProject = std::move(plan);
}

void EditProjectDescription::showEvent(QShowEvent* event)
{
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
        const QString description = m_description->description();
        // Checked here rather than at the save, so nothing typed is lost.
        const QString problem =
            DescriptionFile::unstorableField(m_creator->text(), m_initiator->text(), description);
        if (!problem.isEmpty()) {
            SharedRoutines::ShowMessage(problem);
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
