#include "HelpViewerWindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kLinkScheme = QStringLiteral("context");
constexpr int kContents = 1;

// A positive decimal number, nothing else.
int parseContext(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok && value > 0 ? value : 0;
}

QPushButton* makeCommand(QWidget* parent, const char* name, const QString& caption, const QString& toolTip,
                         const QKeySequence& key)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(toolTip + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
                       QStringLiteral(")"));
    button->setAutoDefault(false);
    // The keys work wherever the focus is, the text included.
    auto* shortcut = new QShortcut(key, parent);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    return button;
}

} // namespace

HelpViewerWindow::HelpViewerWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HelpViewerWindow"));
    setWindowTitle(baseTitle());
    resize(640, 480);

    m_backCommand =
        makeCommand(this, "BackCommand", QStringLiteral("Назад"),
                    QStringLiteral("Предыдущий просмотренный раздел"), QKeySequence(Qt::ALT | Qt::Key_Left));
    m_forwardCommand =
        makeCommand(this, "ForwardCommand", QStringLiteral("Вперёд"),
                    QStringLiteral("Следующий просмотренный раздел"), QKeySequence(Qt::ALT | Qt::Key_Right));
    m_contentsCommand =
        makeCommand(this, "ContentsCommand", QStringLiteral("Содержание"),
                    QStringLiteral("Содержание справки"), QKeySequence(Qt::ALT | Qt::Key_Home));
    connect(m_backCommand, &QPushButton::clicked, this, &HelpViewerWindow::goBack);
    connect(m_forwardCommand, &QPushButton::clicked, this, &HelpViewerWindow::goForward);
    connect(m_contentsCommand, &QPushButton::clicked, this, &HelpViewerWindow::showContents);

    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("HelpText"));
    m_text->setAccessibleName(QStringLiteral("Текст справки"));
    // Links between topics are handled here; nothing is fetched from outside.
    m_text->setOpenLinks(false);
    m_text->setOpenExternalLinks(false);
    m_text->document()->setDocumentMargin(12);
    connect(m_text, &QTextBrowser::anchorClicked, this, &HelpViewerWindow::followLink);

    auto* commands = new QHBoxLayout;
    commands->setContentsMargins(6, 6, 6, 0);
    commands->addWidget(m_backCommand);
    commands->addWidget(m_forwardCommand);
    commands->addWidget(m_contentsCommand);
    commands->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(commands);
    layout->addWidget(m_text);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    setTabOrder(m_text, m_backCommand);
    setTabOrder(m_backCommand, m_forwardCommand);
    setTabOrder(m_forwardCommand, m_contentsCommand);
    setFocusProxy(m_text);
    updateCommands();
}

QString HelpViewerWindow::baseTitle()
{
    return QStringLiteral("Справка Ardenta");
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
    navigate(Place{path, context});
}

void HelpViewerWindow::showTopic(int context)
{
    navigate(Place{m_position >= 0 ? m_history.at(m_position).path : m_file.path(), context});
}

void HelpViewerWindow::showContents()
{
    if (m_position >= 0) {
        navigate(Place{m_history.at(m_position).path, kContents});
    }
}

void HelpViewerWindow::goBack()
{
    if (canGoBack()) {
        --m_position;
        render(m_history.at(m_position));
    }
}

void HelpViewerWindow::goForward()
{
    if (canGoForward()) {
        ++m_position;
        render(m_history.at(m_position));
    }
}

void HelpViewerWindow::navigate(const Place& place)
{
    // Asking again for the topic on show refreshes it and adds no step.
    const bool same = m_position >= 0 && m_history.at(m_position).path == place.path &&
                      m_history.at(m_position).context == place.context;
    if (!same) {
        m_history.resize(m_position + 1);
        m_history.append(place);
        m_position = m_history.size() - 1;
    }
    render(place);
}

void HelpViewerWindow::render(const Place& place)
{
    // The file is read again on every step, so an edited file shows as it is
    // now. Only a regular file is opened: reading a FIFO or a device would
    // hang the window or never end.
    const QFileInfo info(place.path);
    if (info.exists() && !info.isDir() && !info.isFile()) {
        m_file = HelpFile();
        showMessage(QStringLiteral("Файл справки ") + place.path +
                    QStringLiteral(" не является обычным файлом."));
    } else if (!m_file.load(place.path)) {
        showMessage(QStringLiteral("Файл справки ") + place.path + QStringLiteral(" не найден."));
    } else if (m_file.hasTopic(place.context)) {
        m_text->setMarkdown(m_file.topic(place.context));
        const QString title = m_file.title(place.context);
        setWindowTitle(title.isEmpty() ? baseTitle() : title + QStringLiteral(" — ") + baseTitle());
    } else if (place.context == kContents && !m_file.contexts().isEmpty()) {
        m_text->setMarkdown(m_file.generatedContents());
        setWindowTitle(QStringLiteral("Содержание — ") + baseTitle());
    } else {
        showMessage(QStringLiteral("В файле справки ") + place.path + QStringLiteral(" нет раздела ") +
                    QString::number(place.context) + QStringLiteral("."));
    }
    updateCommands();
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
    setWindowTitle(baseTitle());
}

void HelpViewerWindow::followLink(const QUrl& url)
{
    if (url.scheme() != kLinkScheme)
        return;
    const int context = parseContext(url.path());
    if (context > 0)
        showTopic(context);
}

void HelpViewerWindow::updateCommands()
{
    m_backCommand->setEnabled(canGoBack());
    m_forwardCommand->setEnabled(canGoForward());
    m_contentsCommand->setEnabled(m_position >= 0);
}
