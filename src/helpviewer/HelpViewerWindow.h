#pragma once

#include "HelpFile.h"

#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class HelpFindBar;
class HelpTextBrowser;
class QAccessibleEvent;
class QAction;
class QPrinter;
class QPushButton;
class QUrl;

// The help viewer's only window. Every problem (bad arguments, no file, no
// topic) is reported in the window itself: the program that started the
// viewer does not wait for it, so nobody would answer a modal box.
//
// Every topic shown, from the command line, a later start or a link, goes
// into the window's history, which Back and Forward walk through.
//
// Beyond that the window works as a small browser does: Ctrl+F finds text in
// the topic, Ctrl+P prints it, Ctrl+plus, Ctrl+minus and Ctrl+0 zoom, and a
// link reached with Tab is told to screen readers by its text and target.
class HelpViewerWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpViewerWindow(QWidget* parent = nullptr);

    // The command line without the program name: <help file> <context>.
    void start(const QStringList& arguments);
    // Loads the file and shows the topic; context 1 is the file's contents.
    void showHelp(const QString& path, int context);
    // Another topic of the file shown now.
    void showTopic(int context);
    void showUsage();

    void goBack();
    void goForward();
    // Context 1 of the file shown now.
    void showContents();
    bool canGoBack() const { return m_position > 0; }
    bool canGoForward() const { return m_position >= 0 && m_position + 1 < m_history.size(); }

    static QString usageText();
    static QString baseTitle();

    // Asks how to print; false when the reader cancels. The real one shows
    // the print dialog, tests set a printer up without one.
    using PrintDialog = std::function<bool(QPrinter& printer, QWidget* parent)>;
    void setPrintDialog(PrintDialog dialog);
    // Ctrl+P: the topic shown, through the print dialog.
    void printTopic();
    // The topic shown, at its normal size whatever the zoom.
    void print(QPrinter* printer) const;

    // Steps of zoom from the normal size, within minZoom..maxZoom.
    int zoom() const { return m_zoom; }
    void setZoom(int step);
    static constexpr int minZoom = -5;
    static constexpr int maxZoom = 10;

    // Where the window's own accessibility events go: QAccessible, which
    // passes them on only while an assistive technology listens, so tests
    // that have none set their own.
    using AccessibilityNotifier = std::function<void(QAccessibleEvent* event)>;
    void setAccessibilityNotifier(AccessibilityNotifier notifier);

    // Restores the size and place saved in settingsFile and saves them
    // there when the window closes. Without it the window keeps nothing.
    void rememberPlacement(const QString& settingsFile);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Place
    {
        QString path;
        int context = 0;
    };

    void navigate(const Place& place);
    void render(const Place& place);
    void showMessage(const QString& text);
    void textReplaced();
    void followLink(const QUrl& url);
    void updateCommands();
    void closeFindOrWindow();
    // The link the text's cursor selects, as Tab selects one, or empty.
    QString focusedLink(QString* text) const;
    void announceFocusedLink();
    QString describeLink(const QString& href) const;
    QAction* addCommandAction(const char* name, const QString& text, const QList<QKeySequence>& keys);

    HelpFile m_file;
    QList<Place> m_history;
    qsizetype m_position = -1;
    HelpTextBrowser* m_text = nullptr;
    QPushButton* m_backCommand = nullptr;
    QPushButton* m_forwardCommand = nullptr;
    QPushButton* m_contentsCommand = nullptr;
    HelpFindBar* m_findBar = nullptr;
    PrintDialog m_printDialog;
    AccessibilityNotifier m_notifyAccessibility;
    QFont m_normalFont;
    int m_zoom = 0;
    QString m_placementFile;
    QString m_announcedLink;
};
