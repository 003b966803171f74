#pragma once

#include "HelpFile.h"

#include <QStringList>
#include <QWidget>

class QTextBrowser;
class QUrl;

// The help viewer's only window. Every problem (bad arguments, no file, no
// topic) is reported in the window itself: the program that started the
// viewer does not wait for it, so nobody would answer a modal box.
class HelpViewerWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpViewerWindow(QWidget* parent = nullptr);

    // The command line without the program name: <help file> <context>.
    void start(const QStringList& arguments);
    // Loads the file and shows the topic; context 1 is the file's contents.
    void showHelp(const QString& path, int context);
    // Another topic of the file already loaded.
    void showTopic(int context);
    void showUsage();

    static QString usageText();

private:
    void showMessage(const QString& text);
    void followLink(const QUrl& url);

    HelpFile m_file;
    QTextBrowser* m_text = nullptr;
};
