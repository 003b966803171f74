/*
 * Shows help topics as Markdown in a window and steps through them as a web browser does. Topic
 * requests from start arguments, links and the contents button pass through navigate, which edits
 * the history, and then render, which reads the file anew and fills the text. Back and Forward
 * only move m_position within m_history and render again; a negative m_position means no topic has
 * been asked for yet. Every change of text ends in textReplaced, which resets the find bar and the
 * link announced to screen readers.
 */
#include "HelpViewerWindow.h"

#include "HelpFindBar.h"
#include "HelpLink.h"
#include "HelpTextBrowser.h"
#include "WindowPlacement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

namespace {

// The topic number the contents button asks for. A file without this topic gets a generated list
// instead, see render.
constexpr int kContents = 1;
// One zoom step in tenths of the normal size: -5 is half, +10 double.
constexpr double kZoomStep = 0.1;
const QString kTextName = QStringLiteral("Текст справки");

// A positive decimal number, nothing else.
int parseContext(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    // 0 stands for failure: " 12 " gives 12, while "12a", "-3", "0" and a number too large for int
    // give 0.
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
    // click() does nothing on a disabled button, so the key obeys the same enabled state as the
    // mouse.
    QObject::connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    return button;
}

// The link the character at position belongs to, or empty.
QString hrefAt(const QTextDocument* document, int position)
{
    // focusedLink asks for the character before a selection, which is -1 when the selection starts
    // the document.
    if (position < 0)
        return QString();
    const QTextBlock block = document->findBlock(position);
    // A fragment is a run of characters in one format, so its format answers for the whole run.
    // The separator between paragraphs lies in no fragment and gives an empty result.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position))
            return fragment.charFormat().isAnchor() ? fragment.charFormat().anchorHref() : QString();
    }
    return QString();
}

// A top-level QWidget is a "filler" to a screen reader, which then names no
// window when the help comes to the front: the help window is a frame.
QAccessibleInterface* frameInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("HelpViewerWindow") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    // Null lets Qt try its other factories, so widgets of other classes keep their usual
    // interfaces.
    return nullptr;
}

// The default for m_printDialog. True means the reader accepted, and the choices are then already
// in the printer object.
bool showPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Печать раздела справки"));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

// The order of creation matters: the find bar is given the text widget, the actions connect to the
// find bar, and updateCommands touches all three navigation buttons.
HelpViewerWindow::HelpViewerWindow(QWidget* parent)
    : QWidget(parent), m_printDialog(showPrintDialog), m_notifyAccessibility(QAccessible::updateAccessibility)
{
    setObjectName(QStringLiteral("HelpViewerWindow"));
    // A static local is initialised once per process, so a second window does not install the
    // factory again.
    static const bool frameRole = [] {
        QAccessible::installFactory(frameInterface);
        return true;
    }();
    Q_UNUSED(frameRole);
    setWindowTitle(baseTitle());
    resize(WindowPlacement::fittedOnScreen(QSize(640, 480)));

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

    m_text = new HelpTextBrowser(this);
    m_text->setObjectName(QStringLiteral("HelpText"));
    m_text->setAccessibleName(kTextName);
    // Links between topics are handled here; nothing is fetched from outside.
    m_text->setOpenLinks(false);
    m_text->setOpenExternalLinks(false);
    m_text->document()->setDocumentMargin(12);
    connect(m_text, &QTextBrowser::anchorClicked, this, &HelpViewerWindow::followLink);
    // One move of the selection may arrive through more than one of these signals. That is
    // harmless, as announceFocusedLink ignores a link it has already announced.
    connect(m_text, &HelpTextBrowser::linkFocusMoved, this, &HelpViewerWindow::announceFocusedLink);
    connect(m_text, &QTextBrowser::cursorPositionChanged, this, &HelpViewerWindow::announceFocusedLink);
    connect(m_text, &QTextBrowser::selectionChanged, this, &HelpViewerWindow::announceFocusedLink);
    // Taken before any zoom: setZoom scales from this font and print uses it for paper.
    m_normalFont = m_text->font();
    // Ctrl+wheel zooms through the same bounded steps as the keys.
    m_text->viewport()->installEventFilter(this);

    m_findBar = new HelpFindBar(m_text, this);
    m_findBar->hide();

    QAction* find = addCommandAction("FindAction", QStringLiteral("Найти в разделе"), {QKeySequence::Find});
    QAction* findNext = addCommandAction("FindNextAction", QStringLiteral("Следующее совпадение"),
                                         {QKeySequence(Qt::Key_F3)});
    QAction* findPrevious = addCommandAction("FindPreviousAction", QStringLiteral("Предыдущее совпадение"),
                                             {QKeySequence(Qt::SHIFT | Qt::Key_F3)});
    QAction* print = addCommandAction("PrintAction", QStringLiteral("Печать раздела"), {QKeySequence::Print});
    // Many keyboards need Shift for plus, so Ctrl with the equals key zooms in too. The first key
    // in the list is the one the tool tip shows.
    QAction* zoomIn =
        addCommandAction("ZoomInAction", QStringLiteral("Крупнее"),
                         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QAction* zoomOut =
        addCommandAction("ZoomOutAction", QStringLiteral("Мельче"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    QAction* zoomReset = addCommandAction("ZoomResetAction", QStringLiteral("Обычный размер"),
                                          {QKeySequence(Qt::CTRL | Qt::Key_0)});
    connect(find, &QAction::triggered, m_findBar, &HelpFindBar::open);
    connect(findNext, &QAction::triggered, m_findBar, &HelpFindBar::findNext);
    connect(findPrevious, &QAction::triggered, m_findBar, &HelpFindBar::findPrevious);
    connect(print, &QAction::triggered, this, &HelpViewerWindow::printTopic);
    connect(zoomIn, &QAction::triggered, this, [this] { setZoom(m_zoom + 1); });
    connect(zoomOut, &QAction::triggered, this, [this] { setZoom(m_zoom - 1); });
    connect(zoomReset, &QAction::triggered, this, [this] { setZoom(0); });

    auto* findCommand = new QPushButton(QStringLiteral("Найти"), this);
    findCommand->setObjectName(QStringLiteral("FindCommand"));
    findCommand->setToolTip(find->toolTip());
    findCommand->setAutoDefault(false);
    // The button triggers the action rather than the find bar, so click and key share one path.
    connect(findCommand, &QPushButton::clicked, find, &QAction::trigger);
    auto* printCommand = new QPushButton(QStringLiteral("Печать"), this);
    printCommand->setObjectName(QStringLiteral("PrintCommand"));
    printCommand->setToolTip(print->toolTip());
    printCommand->setAutoDefault(false);
    connect(printCommand, &QPushButton::clicked, print, &QAction::trigger);

    auto* commands = new QHBoxLayout;
    commands->setContentsMargins(6, 6, 6, 0);
    commands->addWidget(m_backCommand);
    commands->addWidget(m_forwardCommand);
    commands->addWidget(m_contentsCommand);
    commands->addStretch();
    commands->addWidget(findCommand);
    commands->addWidget(printCommand);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(commands);
    layout->addWidget(m_text);
    layout->addWidget(m_findBar);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &HelpViewerWindow::closeFindOrWindow);

    setTabOrder(m_text, m_backCommand);
    setTabOrder(m_backCommand, m_forwardCommand);
    setTabOrder(m_forwardCommand, m_contentsCommand);
    setTabOrder(m_contentsCommand, findCommand);
    setTabOrder(findCommand, printCommand);
    // Focus given to the window itself lands on the text, so the reader can scroll and tab through
    // links at once.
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
    // With any count of arguments but two, context is 0 and the test stops before at(0), which an
    // empty list could not answer. Usage is shown without a history step, so Back and Forward keep
    // their places.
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
    // The file comes from the history step on show, since m_file is emptied when the path is not a
    // regular file.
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
        // The list itself stays as it is, so the step just left remains reachable with Forward.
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
        // A new step drops everything ahead of the current one. With A, B, C in the list and
        // m_position 0, going to D leaves A, D and m_position 1. With nothing shown yet, the size
        // becomes 0 before the append.
        m_history.resize(m_position + 1);
        m_history.append(place);
        m_position = m_history.size() - 1;
    }
    // The step is recorded before the file is read, so a place that only yields an error message
    // is still in the history and can be retried.
    render(place);
}

void HelpViewerWindow::render(const Place& place)
{
    // The file is read again on every step, so an edited file shows as it is
    // now. Only a regular file is opened: reading a FIFO or a device would
    // hang the window or never end.
    const QFileInfo info(place.path);
    // A folder or a missing file passes this test and is turned down by load below, which gives
    // the "not found" message.
    if (info.exists() && !info.isDir() && !info.isFile()) {
        // Drops the topics of the file shown before, which would otherwise still supply titles for
        // links.
        m_file = HelpFile();
        showMessage(QStringLiteral("Файл справки ") + place.path +
                    QStringLiteral(" не является обычным файлом."));
    } else if (!m_file.load(place.path)) {
        showMessage(QStringLiteral("Файл справки ") + place.path + QStringLiteral(" не найден."));
    } else if (m_file.hasTopic(place.context)) {
        m_text->setMarkdown(m_file.topic(place.context));
        const QString title = m_file.title(place.context);
        setWindowTitle(title.isEmpty() ? baseTitle() : title + QStringLiteral(" — ") + baseTitle());
        textReplaced();
    } else if (place.context == kContents && !m_file.contexts().isEmpty()) {
        // Reached only when the file has topics but none numbered 1. Its links use the "context:N"
        // form that followLink understands.
        m_text->setMarkdown(m_file.generatedContents());
        setWindowTitle(QStringLiteral("Содержание — ") + baseTitle());
        textReplaced();
    } else {
        showMessage(QStringLiteral("В файле справки ") + place.path + QStringLiteral(" нет раздела ") +
                    QString::number(place.context) + QStringLiteral("."));
    }
    // Runs after failures too, because the position in the history has changed even when no topic
    // could be shown.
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
    // Plain text, so that characters in a path are not taken for Markdown.
    m_text->setPlainText(text);
    setWindowTitle(baseTitle());
    textReplaced();
}

void HelpViewerWindow::textReplaced()
{
    // A match and a focused link went with the text before.
    m_findBar->reset();
    announceFocusedLink();
}

void HelpViewerWindow::followLink(const QUrl& url)
{
    const HelpLink link(url);
    // Web addresses and malformed links are ignored without a message.
    if (!link.isValid())
        return;
    // A link naming another file is resolved against the file it was written in, so the path of
    // the current step is needed.
    const QString from = m_position >= 0 ? m_history.at(m_position).path : m_file.path();
    navigate(Place{link.targetPath(from), link.context()});
}

void HelpViewerWindow::updateCommands()
{
    m_backCommand->setEnabled(canGoBack());
    m_forwardCommand->setEnabled(canGoForward());
    m_contentsCommand->setEnabled(m_position >= 0);
}

void HelpViewerWindow::closeFindOrWindow()
{
    // The first Escape closes the find bar and the next one the window.
    if (m_findBar->isVisible()) {
        m_findBar->dismiss();
    } else {
        close();
    }
}

QAction* HelpViewerWindow::addCommandAction(const char* name, const QString& text,
                                            const QList<QKeySequence>& keys)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    // The keys work wherever the focus is, the find field included.
    action->setShortcutContext(Qt::WindowShortcut);
    // Takes the first key for the tool tip, so keys must not be empty.
    action->setToolTip(text + QStringLiteral(" (") + keys.constFirst().toString(QKeySequence::NativeText) +
                       QStringLiteral(")"));
    // An action's shortcuts work only once the action belongs to a widget.
    addAction(action);
    return action;
}

void HelpViewerWindow::setAccessibilityNotifier(AccessibilityNotifier notifier)
{
    // An empty notifier is allowed: announceFocusedLink then updates the names but sends no event.
    m_notifyAccessibility = std::move(notifier);
}

void HelpViewerWindow::setPrintDialog(PrintDialog dialog)
{
    // With an empty function printTopic prints nothing.
    m_printDialog = std::move(dialog);
}

void HelpViewerWindow::printTopic()
{
    QPrinter printer(QPrinter::HighResolution);
    // The print queue and a PDF printed to a file are named after the topic.
    printer.setDocName(windowTitle());
    if (m_printDialog && m_printDialog(printer, this))
        print(&printer);
}

void HelpViewerWindow::print(QPrinter* printer) const
{
    // A copy, so the zoom set for the screen does not reach the paper and
    // paging does not reflow the text on screen.
    const std::unique_ptr<QTextDocument> copy(m_text->document()->clone());
    copy->setDefaultFont(m_normalFont);
    copy->print(printer);
}

void HelpViewerWindow::setZoom(int step)
{
    // Clamping the stored step means that presses beyond a limit do not pile up: one press the
    // other way takes effect at once.
    m_zoom = std::clamp(step, minZoom, maxZoom);
    // Each size is computed from the normal font, not the current one, so rounding never adds up
    // and step 0 restores it exactly. At 10 points, step 3 gives a factor of 1.3 and 13 points.
    QFont font = m_normalFont;
    const double factor = 1.0 + kZoomStep * m_zoom;
    // A font set in pixels reports a point size of -1 and has to be scaled in pixels.
    if (m_normalFont.pointSizeF() > 0) {
        font.setPointSizeF(m_normalFont.pointSizeF() * factor);
    } else {
        // Pixel sizes are whole and must be above zero: 14 pixels at a factor of 0.8 is 11.2,
        // rounded to 11.
        font.setPixelSize(std::max(1, qRound(m_normalFont.pixelSize() * factor)));
    }
    m_text->setFont(font);
}

bool HelpViewerWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // One event is one step whatever its size; only the sign counts. A purely sideways
            // turn has 0 here and changes nothing.
            const int delta = wheel->angleDelta().y();
            if (delta != 0)
                setZoom(m_zoom + (delta > 0 ? 1 : -1));
            // The event is consumed, or the text widget would also apply its own Ctrl+wheel zoom,
            // which has no such limits.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HelpViewerWindow::rememberPlacement(const QString& settingsFile)
{
    // Kept for closeEvent, which saves the placement to the same file. Without this call nothing
    // is saved.
    m_placementFile = settingsFile;
    WindowPlacement(m_placementFile).restore(this);
}

void HelpViewerWindow::closeEvent(QCloseEvent* event)
{
    if (!m_placementFile.isEmpty())
        WindowPlacement(m_placementFile).save(this);
    QWidget::closeEvent(event);
}

QString HelpViewerWindow::focusedLink(QString* text) const
{
    const QTextCursor cursor = m_text->textCursor();
    if (!cursor.hasSelection())
        return QString();
    const QTextDocument* document = m_text->document();
    const int start = cursor.selectionStart();
    // The end is one past the last selected character. For a link at positions 10 to 13, start is
    // 10 and end is 14: characters 10 and 13 must carry the link, 9 and 14 must not.
    const int end = cursor.selectionEnd();
    const QString href = hrefAt(document, start);
    // Tab selects a link whole; a find match inside a link's text is no
    // focused link.
    if (href.isEmpty() || hrefAt(document, end - 1) != href || hrefAt(document, start - 1) == href ||
        hrefAt(document, end) == href)
        return QString();
    *text = cursor.selectedText();
    return href;
}

void HelpViewerWindow::announceFocusedLink()
{
    QString text;
    const QString href = focusedLink(&text);
    // The text is part of the key because two links may lead to the same target; moving between
    // them must still be announced when their words differ.
    const QString key = href.isEmpty() ? QString() : href + u'\n' + text;
    if (key == m_announcedLink)
        return;
    m_announcedLink = key;
    // The text area is one object to a screen reader, which reads the name
    // and description of the object with the focus: while a link is
    // focused, they are the link's.
    if (href.isEmpty()) {
        // No link has the focus now, so the text area gets its own name back and loses the link's
        // description.
        m_text->setAccessibleName(kTextName);
        m_text->setAccessibleDescription(QString());
        return;
    }
    m_text->setAccessibleName(QStringLiteral("Ссылка: ") + text);
    m_text->setAccessibleDescription(describeLink(href));
    // The focus stays on the text, so it is told again: a screen reader
    // reads the focused object's name and description anew.
    if (m_text->hasFocus() && m_notifyAccessibility) {
        QAccessibleEvent focus(m_text, QAccessible::Focus);
        // The event lives on the stack, so a notifier must use it during the call and not keep the
        // pointer.
        m_notifyAccessibility(&focus);
    }
}

QString HelpViewerWindow::describeLink(const QString& href) const
{
    const HelpLink link{QUrl(href)};
    if (!link.isValid())
        return QStringLiteral("Ссылка вне справки: ") + href;
    QString title;
    const QString from = m_position >= 0 ? m_history.at(m_position).path : m_file.path();
    if (link.fileName().isEmpty()) {
        // The last render has already parsed this file, so no reading is needed.
        title = m_file.title(link.context());
    } else {
        // Another file is read from disk just for the title. If it cannot be read, it has no
        // topics and the title stays empty.
        title = HelpFile(link.targetPath(from)).title(link.context());
    }
    // A file may lack topic 1 and still show a generated contents list, so the link is named after
    // that.
    if (title.isEmpty() && link.context() == kContents)
        title = QStringLiteral("Содержание");
    if (title.isEmpty())
        return QStringLiteral("Переход к разделу ") + QString::number(link.context());
    return QStringLiteral("Переход к разделу «") + title + QStringLiteral("»");
}
