/*
 * Holds the help texts orla.hlp and kesta.hlp against the program they describe: the topic
 * numbers, the links and the captions they quote. HelpFile supplies the text of each topic, the
 * regular expressions here pull links and names out of it, and HelpLink or a live HelpViewerWindow
 * says where a link leads. The rows of topics_data serve the other data-driven tests too, so a
 * file added there runs through all of them. contentsListEveryTopic has its own list of files.
 */
#include "HelpFile.h"
#include "HelpLink.h"
#include "HelpViewerWindow.h"
#include "TestEnvironment.h"
#include <dialogs/AboutDialog.h>
#include <dialogs/CreateProjectDialog.h>
#include <dialogs/EditProjectDialog.h>
#include <dialogs/SourceProjectDialog.h>
#include <mainwindow/MainWindow.h>

#include <QAbstractButton>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <memory>

// The help texts name the program's windows, frames, fields and buttons by
// their captions; a caption that no window has sends the user looking for a
// control that is not there.
class TestHelpTexts : public QObject
{
    Q_OBJECT

private:
    // findChildren searches the whole tree below the window, hidden children included, so captions
    // on closed pages or bars count too.
    static void collect(const QWidget* window, QSet<QString>* captions)
    {
        captions->insert(window->windowTitle());
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            // Button texts carry the mnemonic mark: "&Open" goes in as "Open", as a help text
            // writes it. Frame titles and labels go in unchanged.
            captions->insert(button->text().remove(u'&'));
        }
        for (const QGroupBox* frame : window->findChildren<QGroupBox*>()) {
            captions->insert(frame->title());
        }
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            captions->insert(label->text());
        }
    }

    // Every caption a help text may name.
    static QSet<QString> programCaptions()
    {
        // Declared first, so it is there before the first window is built and goes after the last
        // one.
        TestEnvironment env;
        QSet<QString> captions;
        {
            MainWindow form;
            collect(&form, &captions);
        }
        std::unique_ptr<QWidget> windows[] = {
            std::make_unique<CreateProjectDialog>(), std::make_unique<SourceProjectDialog>(),
            std::make_unique<EditProjectDialog>(), std::make_unique<AboutDialog>(),
            std::make_unique<HelpViewerWindow>()};
        for (const auto& window : windows) {
            collect(window.get(), &captions);
        }
        // The main window's frame before a project is selected, and the
        // buttons of the question about a missing projects folder.
        captions.insert(QStringLiteral("Текущий проект"));
        captions.insert(QStringLiteral("Да"));
        captions.insert(QStringLiteral("Нет"));
        captions.insert(QStringLiteral("Справка"));
        captions.remove(QString());
        return captions;
    }

    static QString helpPath(const QString& name) { return QStringLiteral(ARDENTA_HELP_DIR "/") + name; }

    // [text](target): captured 1 is the text, 2 the target.
    static const QRegularExpression& markdownLink()
    {
        // Compiled once, on first use. For "[Folder](context:kesta.hlp#1)" the captures are
        // "Folder" and "context:kesta.hlp#1". A target with a blank in it does not match.
        static const QRegularExpression link(QStringLiteral("\\[([^\\]]*)\\]\\(([^)\\s]*)\\)"));
        return link;
    }

    static QSet<QString> writtenLinks(const QString& markdown)
    {
        QSet<QString> targets;
        for (const auto& match : markdownLink().globalMatch(markdown)) {
            targets.insert(match.captured(2));
        }
        return targets;
    }

    // Reads the links out of the laid-out document, fragment by fragment. A link whose text
    // changes format, say half of it bold, is several fragments with one address, which the set
    // folds together.
    static QSet<QString> shownLinks(HelpViewerWindow& window)
    {
        QSet<QString> targets;
        const auto* text = window.findChild<QTextBrowser*>(QStringLiteral("HelpText"));
        for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().isAnchor()) {
                    targets.insert(it.fragment().charFormat().anchorHref());
                }
            }
        }
        return targets;
    }

private Q_SLOTS:
    void topics_data()
    {
        QTest::addColumn<QString>("file");
        // Listed in ascending order, because topics() compares the list with contexts() as a
        // whole.
        QTest::addColumn<QList<int>>("contexts");
        // Asked for by the Help buttons (15, 17, 18) and the folder question
        // (kesta.hlp 1); 19 and 20 are the source-project and About windows.
        QTest::newRow("orla.hlp") << "orla.hlp" << QList<int>{1, 15, 17, 18, 19, 20};
        QTest::newRow("kesta.hlp") << "kesta.hlp" << QList<int>{1};
    }

    void topics()
    {
        QFETCH(QString, file);
        QFETCH(QList<int>, contexts);
        HelpFile help;
        QVERIFY(help.load(helpPath(file)));
        QCOMPARE(help.contexts(), contexts);
        for (const int context : contexts) {
            QVERIFY2(!help.title(context).isEmpty(), qPrintable(QString::number(context)));
        }
    }

    void linksReachTopics_data() { topics_data(); }

    // Checks each link twice: HelpLink must resolve it to a topic that HelpFile finds, and a click
    // in the viewer must end at that same topic.
    void linksReachTopics()
    {
        QFETCH(QString, file);
        const QString path = helpPath(file);
        HelpFile help;
        QVERIFY(help.load(path));
        for (const int context : help.contexts()) {
            const QString topic = help.topic(context);
            // What the reader sees as links is what the text writes as links.
            HelpViewerWindow shown;
            shown.start({path, QString::number(context)});
            // The sets differ when Markdown does not render a written link, or when it makes one
            // out of text not written in the bracket form, such as a bare address.
            QCOMPARE(shownLinks(shown), writtenLinks(topic));
            for (const auto& match : markdownLink().globalMatch(topic)) {
                const QString where = QStringLiteral("topic %1: %2").arg(context).arg(match.captured(0));
                // Every link is one the viewer follows, to a topic that is there.
                const HelpLink link{QUrl(match.captured(2))};
                QVERIFY2(link.isValid(), qPrintable(where));
                const HelpFile target(link.targetPath(path));
                QVERIFY2(target.hasTopic(link.context()), qPrintable(where));

                // A new window for each link, so the click starts from the topic that holds the
                // link and not from where the last one led.
                HelpViewerWindow window;
                window.start({path, QString::number(context)});
                auto* text = window.findChild<QTextBrowser*>(QStringLiteral("HelpText"));
                QVERIFY(text);
                Q_EMIT text->anchorClicked(QUrl(match.captured(2)));
                QVERIFY2(window.windowTitle() == target.title(link.context()) + QStringLiteral(" — ") +
                                                     HelpViewerWindow::baseTitle(),
                         qPrintable(where));
            }
        }
    }

    // Each topic leads on to the topics next to it, not only back to the
    // contents.
    void everyTopicLinksOn_data() { topics_data(); }

    void everyTopicLinksOn()
    {
        QFETCH(QString, file);
        HelpFile help;
        QVERIFY(help.load(helpPath(file)));
        for (const int context : help.contexts()) {
            bool linksOn = false;
            for (const auto& match : markdownLink().globalMatch(help.topic(context))) {
                const HelpLink link{QUrl(match.captured(2))};
                // A link counts if it leads neither to a topic 1, in whichever file, nor to the
                // topic itself. In topic 15, context:1 and context:15 do not count, while
                // context:17 does. The same number with a file name counts as another topic.
                linksOn |= link.isValid() && link.context() != 1 &&
                           (link.context() != context || !link.fileName().isEmpty());
            }
            QVERIFY2(linksOn, qPrintable(QStringLiteral("topic %1").arg(context)));
        }
    }

    // The contents of orla.hlp lead to every topic of both files, the
    // folder question's included.
    void contentsListEveryTopic()
    {
        const QString contentsPath = helpPath(QStringLiteral("orla.hlp"));
        HelpFile contents;
        QVERIFY(contents.load(contentsPath));
        QSet<QString> listed;
        for (const auto& match : markdownLink().globalMatch(contents.topic(1))) {
            const HelpLink link{QUrl(match.captured(2))};
            // Links are keyed by file and number. targetPath gives the contents' own path for a
            // link without a file, so context:15 becomes "orla.hlp#15" and context:kesta.hlp#1
            // becomes "kesta.hlp#1".
            listed.insert(QFileInfo(link.targetPath(contentsPath)).fileName() + u'#' +
                          QString::number(link.context()));
        }
        for (const QString& file : {QStringLiteral("orla.hlp"), QStringLiteral("kesta.hlp")}) {
            HelpFile help;
            QVERIFY(help.load(helpPath(file)));
            for (const int context : help.contexts()) {
                const QString topic = file + u'#' + QString::number(context);
                QVERIFY2(topic == QLatin1String("orla.hlp#1") || listed.contains(topic), qPrintable(topic));
            }
        }
    }

    void namedControlsExist_data() { topics_data(); }

    void namedControlsExist()
    {
        QFETCH(QString, file);
        // Static, so the windows are built once for both rows.
        static const QSet<QString> captions = programCaptions();
        HelpFile help;
        QVERIFY(help.load(helpPath(file)));
        // «Caption» and **Caption** name a control; a whole bold list item
        // line ("**Ok** — ...") names its button.
        const QRegularExpression named(QStringLiteral("«([^»]+)»|\\*\\*([^*]+)\\*\\*"));
        for (const int context : help.contexts()) {
            QString text = help.topic(context);
            // Joins the wrapped lines of list items, which go on after two spaces, so a caption
            // broken at the end of a line is whole again. Otherwise the line break would be part
            // of the name, and no caption would match.
            text.replace(QStringLiteral("\n  "), QStringLiteral(" "));
            for (const auto& match : named.globalMatch(text)) {
                // A match fills one of the two groups, and neither can be empty when filled, so an
                // empty first group means the bold form.
                const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
                QVERIFY2(captions.contains(name),
                         qPrintable(QStringLiteral("topic %1 names «%2»").arg(context).arg(name)));
            }
        }
    }
};

QTEST_MAIN(TestHelpTexts)
#include "tst_helptexts.moc"
