#pragma once

#include "HelpFile.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QPushButton;
class QTextBrowser;
class QUrl;

// The help viewer's only window. Every problem (bad arguments, no file, no
// topic) is reported in the window itself: the program that started the
// viewer does not wait for it, so nobody would answer a modal box.
//
// Every topic shown, from the command line, a later start or a link, goes
// into the window's history, which Back and Forward walk through.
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

private:
    struct Place
    {
        QString path;
        int context = 0;
    };

    void navigate(const Place& place);
    void render(const Place& place);
    void showMessage(const QString& text);
    void followLink(const QUrl& url);
    void updateCommands();

    HelpFile m_file;
    QList<Place> m_history;
    qsizetype m_position = -1;
    QTextBrowser* m_text = nullptr;
    QPushButton* m_backCommand = nullptr;
    QPushButton* m_forwardCommand = nullptr;
    QPushButton* m_contentsCommand = nullptr;
};
