/*
 * Shows what is being waited for and, when given a WorkProgress, how far the work has come. The
 * constructor builds the bar and the button only for such work, so both pointers stay null exactly
 * when m_progress is null. update() reads the counters and rewrites bar and text, while reject()
 * sends the one signal back, by setting cancelRequested. The window neither starts nor ends the
 * work and does not close itself on a cancel, and the WorkProgress must outlive it.
 */
#include <platformgui/WaitWindow.h>

#include <core/AppState.h>
#include <core/WorkProgress.h>
#include <platform/RussianQuantities.h>
#include <platformgui/BackgroundWork.h>

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// The close box only, as the dialogs have (DesignControls::dialogFlags): it
// ends the program; minimise and maximise have no place on a wait.
WaitWindow::WaitWindow(QWidget* over, const QString& what, WorkProgress* progress)
    : QDialog(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_what(what), m_progress(progress)
{
    setObjectName(QStringLiteral("waitWindow"));
    setWindowTitle(AppState::applicationTitle());
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(what, this);
    m_text->setObjectName(QStringLiteral("waitText"));
    m_text->setWordWrap(true);
    // Room for a line of text in whatever size the desktop's font has.
    m_text->setMinimumWidth(m_text->fontMetrics().averageCharWidth() * 48);
    layout->addWidget(m_text);
    if (m_progress) {
        m_bar = new QProgressBar(this);
        m_bar->setObjectName(QStringLiteral("waitProgress"));
        m_bar->setRange(0, 1000);
        m_bar->setAccessibleName(QStringLiteral("Ход выполнения"));
        layout->addWidget(m_bar);
        m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
        m_cancel->setObjectName(QStringLiteral("waitCancel"));
        // The button takes the same path as Escape and the close box, which QDialog also leads to
        // reject().
        connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
        layout->addWidget(m_cancel, 0, Qt::AlignRight);
    }
    adjustSize();
    if (over) {
        // Needs the final size from adjustSize(): rect().center() is half of it, so subtracting it
        // puts the two centres together.
        move(over->window()->geometry().center() - rect().center());
    }
}

void WaitWindow::update(bool silent)
{
    QString text = m_what;
    if (m_progress) {
        // In Russian, as every text of the program, whatever the locale.
        const QLocale russian(QLocale::Russian);
        const qint64 total = m_progress->totalBytes;
        const qint64 done = m_progress->bytesDone;
        // Thousandths, matching the bar's range: 512 of 2048 bytes gives 250. A total of 0, before
        // anything is counted, leaves the bar empty instead of dividing by zero.
        m_bar->setValue(total > 0 ? int(done * 1000 / total) : 0);
        text += QStringLiteral("\n") + QStringLiteral("Файлов: %1 из %2, %3 из %4")
                                           .arg(russian.toString(m_progress->filesDone.load()),
                                                russian.toString(m_progress->totalFiles.load()),
                                                RussianQuantities::dataSize(done),
                                                RussianQuantities::dataSize(total));
        if (m_progress->cancelRequested) {
            text += QStringLiteral("\n") + QStringLiteral("Отмена…");
        }
    }
    if (silent) {
        text += QStringLiteral("\n") + BackgroundWork::notAnsweringText();
    }
    // update() runs repeatedly, so the label is touched only when the wording has changed.
    if (m_text->text() != text) {
        m_text->setText(text);
    }
}

void WaitWindow::reject()
{
    // QDialog::reject() is deliberately not called, as it would hide the window while the work
    // still runs. The disabled button shows that the request was taken.
    if (m_progress) {
        m_progress->cancelRequested = true;
        if (m_cancel) {
            m_cancel->setEnabled(false);
        }
    }
}
