#include "HelpViewerWindow.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kLinkScheme = QStringLiteral("context");

// A positive decimal number, nothing else.
int parseContext(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok && value > 0 ? value : 0;
}

} // namespace

HelpViewerWindow::HelpViewerWindow(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Справка Ardenta"));
    resize(640, 480);

    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("HelpText"));
    m_text->setAccessibleName(QStringLiteral("Текст справки"));
    // Links between topics are handled here; nothing is fetched from outside.
    m_text->setOpenLinks(false);
    m_text->setOpenExternalLinks(false);
    m_text->document()->setDocumentMargin(12);
    connect(m_text, &QTextBrowser::anchorClicked, this, &HelpViewerWindow::followLink);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    setFocusProxy(m_text);
}

void HelpViewerWindow::start(const QStringList& arguments)
{
    const int context = arguments.size() == 2 ? parseContext(arguments.at(1)) : 0;
    if (context == 0 || arguments.at(0).trimmed().isEmpty()) {
        showUsage();
        return;
    }
    showHelp(arguments.at(0), context);
}

void HelpViewerWindow::showHelp(const QString& path, int context)
{
    if (!m_file.load(path)) {
        showMessage(QStringLiteral("Файл справки ") + path + QStringLiteral(" не найден."));
        return;
    }
    showTopic(context);
}

void HelpViewerWindow::showTopic(int context)
{
    if (m_file.hasTopic(context)) {
        m_text->setMarkdown(m_file.topic(context));
    } else if (context == 1 && !m_file.contexts().isEmpty()) {
        m_text->setMarkdown(m_file.generatedContents());
    } else {
        showMessage(QStringLiteral("В файле справки ") + m_file.path() + QStringLiteral(" нет раздела ") +
                    QString::number(context) + QStringLiteral("."));
    }
}

void HelpViewerWindow::showUsage()
{
    showMessage(usageText());
}

QString HelpViewerWindow::usageText()
{
    return QStringLiteral("Использование: ardenta-help <файл справки> <номер раздела>\n\n"
                          "Показывает раздел справки с указанным номером; "
                          "раздел 1 — содержание файла справки.");
}

void HelpViewerWindow::showMessage(const QString& text)
{
    m_text->setPlainText(text);
}

void HelpViewerWindow::followLink(const QUrl& url)
{
    if (url.scheme() != kLinkScheme)
        return;
    const int context = parseContext(url.path());
    if (context > 0)
        showTopic(context);
}
