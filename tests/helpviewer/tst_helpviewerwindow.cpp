/*
 * Drives the help window through its public calls, its buttons, its links and its keys, and judges
 * it by the text, title and button states that result. The tests share one temporary folder and a
 * main help file written there before the first of them, but each builds its own window, so no
 * history carries over. Tests that send keys first show the window and wait until it is active,
 * because shortcuts and focus depend on that. Expected messages are compared with the Russian text
 * as the user sees it.
 */
#include "FixtureFile.h"
#include "HelpViewerWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QLocalServer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <sys/stat.h>

class TestHelpViewerWindow : public QObject
{
    Q_OBJECT

private:
    // Writing a name a second time has to replace the file: steppingReadsTheFileAgain edits its
    // file this way, and the rows of reportsMissingTopic reuse one name.
    QString write(const QString& name, const QByteArray& bytes)
    {
        return FixtureFile::write(m_dir, name, bytes);
    }

    // The view is found by its object name, so renaming it breaks the tests at run time and not at
    // compile time. A missing view ends the whole run through qFatal, as QVERIFY cannot be used in
    // a function that returns a value.
    static QTextBrowser* text(HelpViewerWindow& window)
    {
        auto* browser = window.findChild<QTextBrowser*>(QStringLiteral("HelpText"));
        if (!browser)
            qFatal("no HelpText in the window");
        return browser;
    }

    static QPushButton* command(HelpViewerWindow& window, const char* name)
    {
        auto* button = window.findChild<QPushButton*>(QLatin1String(name));
        if (!button)
            qFatal("no %s in the window", name);
        return button;
    }

    // Shown topics are told apart by their first line.
    static QString shownHeading(HelpViewerWindow& window)
    {
        // Takes everything up to the first line break, or the whole text if there is none, so a
        // topic without a heading mark, such as 17, is known by its plain first line.
        return text(window)->toPlainText().section(u'\n', 0, 0);
    }

    // One step through the history, by button or by key as the row says.
    static void step(HelpViewerWindow& window, const QString& how, const char* button, Qt::Key key)
    {
        // Any word other than "button" is taken as the key, so the data rows must spell it
        // exactly.
        if (how == QLatin1String("button")) {
            // A disabled button ignores the click, which the steps past either end of the history
            // count on.
            QTest::mouseClick(command(window, button), Qt::LeftButton);
        } else {
            // The key goes to whatever has the focus, as it would for a user, which shows that the
            // shortcut works while the text view holds it. There is a focus widget only in an
            // active window, so callers wait for that first.
            QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        }
    }

    QTemporaryDir m_dir;
    // Set in initTestCase, which Qt Test runs before the data functions, so their rows can already
    // use it.
    QString m_file;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The topics differ on purpose: 1 holds a link to a topic and one to the web, 15 has a
        // heading and bold text, and 17 is plain text. The numbers leave gaps, and the first line
        // stands before any topic and belongs to none.
        m_file = write(QStringLiteral("orla.hlp"), "Preamble line\n"
                                                   "#context 1\n# Contents\n\n[Main](context:15)\n"
                                                   "[Web](https://example.org/)\n"
                                                   "#context 15\n# Main window\n\nThe **list** of projects.\n"
                                                   "#context 17\nCreate dialog\n");
    }

    void showsTopicAsMarkdown()
    {
        HelpViewerWindow window;
        window.start({m_file, QStringLiteral("15")});
        const QString shown = text(window)->toPlainText();
        QVERIFY2(shown.contains(QStringLiteral("Main window")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("The list of projects.")), qPrintable(shown));
        // A leftover # would mean that the heading was shown as raw Markdown or that the #context
        // line came through. The bold stars are covered by the check above, where "The **list**
        // of" must read "The list of".
        QVERIFY(!shown.contains(u'#'));
        QVERIFY(!shown.contains(QStringLiteral("Create dialog")));
        QVERIFY(!shown.contains(QStringLiteral("Preamble")));
    }

    void titleShowsTheTopic_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("title");
        // This file has no topic 1, so asking for it brings up the generated contents. Its topic 2
        // has no lines at all, which leaves nothing to take a title from.
        const QString bare = write(QStringLiteral("bare.hlp"), "#context 2\n#context 3\n\n## Third\n");
        QTest::newRow("topic heading") << QStringList{m_file, "15"} << "Main window — Справка Ardenta";
        QTest::newRow("topic of plain text")
            << QStringList{m_file, "17"} << "Create dialog — Справка Ardenta";
        QTest::newRow("contents of the file") << QStringList{m_file, "1"} << "Contents — Справка Ardenta";
        QTest::newRow("generated contents") << QStringList{bare, "1"} << "Содержание — Справка Ardenta";
        QTest::newRow("empty topic") << QStringList{bare, "2"} << "Справка Ardenta";
        QTest::newRow("missing topic") << QStringList{m_file, "40"} << "Справка Ardenta";
        QTest::newRow("missing file") << QStringList{m_dir.filePath("absent.hlp"), "15"} << "Справка Ardenta";
        QTest::newRow("usage") << QStringList{m_file} << "Справка Ardenta";
    }

    void titleShowsTheTopic()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, title);
        HelpViewerWindow window;
        // A title left from the topic before must not stay.
        window.start({m_file, QStringLiteral("15")});
        window.start(arguments);
        QCOMPARE(window.windowTitle(), title);
    }

    void contextOneIsTheContents()
    {
        HelpViewerWindow window;
        window.start({m_file, QStringLiteral("1")});
        QVERIFY(text(window)->toPlainText().startsWith(QStringLiteral("Contents")));
    }

    void contentsAreGeneratedWithoutTopicOne()
    {
        const QString path =
            write(QStringLiteral("kesta.hlp"), "#context 3\n# Folder\n#context 9\n# Other\n");
        HelpViewerWindow window;
        window.start({path, QStringLiteral("1")});
        const QString shown = text(window)->toPlainText();
        // Only the presence of both headings is checked, so the layout of the generated list may
        // change freely.
        QVERIFY2(shown.contains(QStringLiteral("Folder")) && shown.contains(QStringLiteral("Other")),
                 qPrintable(shown));
    }

    void reportsMissingFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("absent.hlp"));
        HelpViewerWindow window;
        window.start({path, QStringLiteral("15")});
        QCOMPARE(text(window)->toPlainText(),
                 QStringLiteral("Файл справки ") + path + QStringLiteral(" не найден."));
    }

    void reportsMissingTopic_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("context");
        QTest::newRow("other topic") << QByteArray("#context 1\nOne\n") << 18;
        // Contents are generated only from topics that exist: with none in the file, context 1 is
        // reported as missing like any other number.
        QTest::newRow("contents of a file without topics") << QByteArray("no markers\n") << 1;
    }

    void reportsMissingTopic()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, context);
        const QString path = write(QStringLiteral("few.hlp"), bytes);
        HelpViewerWindow window;
        window.start({path, QString::number(context)});
        QCOMPARE(text(window)->toPlainText(), QStringLiteral("В файле справки ") + path +
                                                  QStringLiteral(" нет раздела ") + QString::number(context) +
                                                  QStringLiteral("."));
    }

    void badArgumentsShowUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("file only") << QStringList{m_file};
        QTest::newRow("context not a number") << QStringList{m_file, "main"};
        // Zero and -15 are proper numbers, so these two rows test the range, while "main" and
        // "15x" test the parsing. The last of them would pass for 15 if reading stopped at the
        // first letter.
        QTest::newRow("context zero") << QStringList{m_file, "0"};
        QTest::newRow("context negative") << QStringList{m_file, "-15"};
        QTest::newRow("context with junk") << QStringList{m_file, "15x"};
        QTest::newRow("empty file name") << QStringList{"", "15"};
        QTest::newRow("too many") << QStringList{m_file, "15", "17"};
    }

    void badArgumentsShowUsage()
    {
        QFETCH(QStringList, arguments);
        HelpViewerWindow window;
        window.start(arguments);
        // The whole text is compared, so the usage has to come through the text view unchanged.
        QCOMPARE(text(window)->toPlainText(), HelpViewerWindow::usageText());
    }

    void followsTopicLinksOnly()
    {
        HelpViewerWindow window;
        window.start({m_file, QStringLiteral("1")});
        QTextBrowser* browser = text(window);

        // The signal is raised directly, which spares finding the link's place on the page. A web
        // address must leave the topic on screen as it was.
        Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
        QVERIFY(browser->toPlainText().startsWith(QStringLiteral("Contents")));

        Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("context:15")));
        QVERIFY(browser->toPlainText().contains(QStringLiteral("The list of projects.")));

        // A link to a topic that is not in the file is still followed: the message takes the place
        // of the page. Only its end is compared, because the file's path comes before it.
        Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("context:40")));
        QVERIFY(browser->toPlainText().endsWith(QStringLiteral(" нет раздела 40.")));
    }

    void linkWorksFromTheKeyboard()
    {
        HelpViewerWindow window;
        window.start({m_file, QStringLiteral("1")});
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTextBrowser* browser = text(window);
        // Tab moves between links only while the text view has the focus; elsewhere it would move
        // between widgets.
        browser->setFocus();
        // Tab moves to the first link, Return follows it.
        QTest::keyClick(browser, Qt::Key_Tab);
        QTest::keyClick(browser, Qt::Key_Return);
        QTRY_VERIFY(browser->toPlainText().contains(QStringLiteral("The list of projects.")));
    }

    void historyWalksBackAndForward_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("buttons") << "button";
        QTest::newRow("Alt+Left and Alt+Right") << "key";
    }

    void historyWalksBackAndForward()
    {
        QFETCH(QString, how);
        HelpViewerWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        text(window)->setFocus();

        // The history is built as 1, 15, 17, by a start, a link and another start, so both ways of
        // opening a topic must feed the same history.
        window.start({m_file, QStringLiteral("1")});
        // With a single topic opened there is nothing on either side of it.
        QVERIFY(!command(window, "BackCommand")->isEnabled());
        QVERIFY(!command(window, "ForwardCommand")->isEnabled());
        Q_EMIT text(window)->anchorClicked(QUrl(QStringLiteral("context:15")));
        window.start({m_file, QStringLiteral("17")});
        QCOMPARE(shownHeading(window), QStringLiteral("Create dialog"));

        step(window, how, "BackCommand", Qt::Key_Left);
        QCOMPARE(shownHeading(window), QStringLiteral("Main window"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Main window — Справка Ardenta"));
        step(window, how, "BackCommand", Qt::Key_Left);
        QCOMPARE(shownHeading(window), QStringLiteral("Contents"));
        QVERIFY(!command(window, "BackCommand")->isEnabled());
        // At the start of the history Back stays where it is.
        step(window, how, "BackCommand", Qt::Key_Left);
        QCOMPARE(shownHeading(window), QStringLiteral("Contents"));

        // From the start of the history two steps lead through 15 to 17, the last topic opened.
        step(window, how, "ForwardCommand", Qt::Key_Right);
        step(window, how, "ForwardCommand", Qt::Key_Right);
        QCOMPARE(shownHeading(window), QStringLiteral("Create dialog"));
        QVERIFY(!command(window, "ForwardCommand")->isEnabled());
        step(window, how, "ForwardCommand", Qt::Key_Right);
        QCOMPARE(shownHeading(window), QStringLiteral("Create dialog"));
        QVERIFY(command(window, "BackCommand")->isEnabled());
    }

    void newTopicDropsTheForwardSteps()
    {
        HelpViewerWindow window;
        window.start({m_file, QStringLiteral("15")});
        window.start({m_file, QStringLiteral("17")});
        window.goBack();
        QVERIFY(window.canGoForward());
        // The history is 15, 17 with 15 shown. Opening 1 here cuts off 17 and leaves 15, 1, so the
        // next goBack has to land on 15.
        window.showTopic(1);
        QVERIFY(!window.canGoForward());
        QVERIFY(!command(window, "ForwardCommand")->isEnabled());
        window.goBack();
        QCOMPARE(shownHeading(window), QStringLiteral("Main window"));
    }

    void sameTopicAgainAddsNoStep()
    {
        HelpViewerWindow window;
        window.start({m_file, QStringLiteral("15")});
        // The second start names the same file and topic, so the history keeps its single entry
        // and there is nothing to go back to.
        window.start({m_file, QStringLiteral("15")});
        QVERIFY(!window.canGoBack());
    }

    void contentsOfTheFileShownNow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("button") << "button";
        QTest::newRow("Alt+Home") << "key";
    }

    void contentsOfTheFileShownNow()
    {
        QFETCH(QString, how);
        const QString other = write(QStringLiteral("other.hlp"), "#context 1\n# Other contents\n"
                                                                 "#context 5\n# Five\n");
        HelpViewerWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // No file has been opened yet, so there are no contents to go to.
        QVERIFY(!command(window, "ContentsCommand")->isEnabled());
        window.start({m_file, QStringLiteral("15")});
        window.start({other, QStringLiteral("5")});
        text(window)->setFocus();
        // The history becomes topic 15 of the main file, then 5 and 1 of the other one. Contents
        // is therefore a step like any other, and it takes two steps back to reach the main file.
        step(window, how, "ContentsCommand", Qt::Key_Home);
        QCOMPARE(shownHeading(window), QStringLiteral("Other contents"));

        // Back crosses into the other file again.
        window.goBack();
        window.goBack();
        QCOMPARE(shownHeading(window), QStringLiteral("Main window"));
        // Contents must follow the file of the topic on screen, not the file opened last, which is
        // still the other one.
        step(window, how, "ContentsCommand", Qt::Key_Home);
        QCOMPARE(shownHeading(window), QStringLiteral("Contents"));
    }

    // The history has to remember which topic was shown, not its text: a step back shows what the
    // file says at that moment.
    void steppingReadsTheFileAgain()
    {
        const QString path = write(QStringLiteral("edited.hlp"), "#context 1\n# Old\n#context 2\n# Two\n");
        HelpViewerWindow window;
        window.start({path, QStringLiteral("1")});
        window.showTopic(2);
        // The file changes while topic 2 is on screen. A text kept from the first reading would
        // still say "Old" after the step back.
        write(QStringLiteral("edited.hlp"), "#context 1\n# New\n#context 2\n# Two\n");
        window.goBack();
        QCOMPARE(shownHeading(window), QStringLiteral("New"));
    }

    void readsOnlyRegularFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("socket") << "socket";
    }

    void readsOnlyRegularFiles()
    {
        QFETCH(QString, kind);
        const QString path = m_dir.filePath(kind + QStringLiteral(".hlp"));
        // Declared outside the branch so that it goes on listening until the test ends; in the
        // FIFO row it stays unused.
        QLocalServer server;
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            // On Unix, listening on a full path creates the socket as a file there, which gives
            // the window something that exists but cannot be read as a file.
            QVERIFY(server.listen(path));
        }
        // Opening the FIFO would block here for good, with nobody writing.
        HelpViewerWindow window;
        window.start({path, QStringLiteral("1")});
        QCOMPARE(text(window)->toPlainText(),
                 QStringLiteral("Файл справки ") + path + QStringLiteral(" не является обычным файлом."));
        QFile::remove(path);
    }

    void escapeCloses()
    {
        HelpViewerWindow window;
        window.start({m_file, QStringLiteral("15")});
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The key is sent to the text view and not to the window, as the view is what usually has
        // the focus; Escape must close the window from there too.
        QTest::keyClick(text(window), Qt::Key_Escape);
        QTRY_VERIFY(!window.isVisible());
    }

    // A frame named by its topic, as a browser's window, not a "filler" of
    // no window; its controls still within it.
    void isAFrameToScreenReaders()
    {
        HelpViewerWindow window;
        window.start({m_file, QStringLiteral("15")});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&window);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Window);
        QCOMPARE(accessible->text(QAccessible::Name), window.windowTitle());
        QAccessibleInterface* shownText = QAccessible::queryAccessibleInterface(text(window));
        QVERIFY(shownText);
        // Pointers can be compared because Qt keeps one accessible interface per object. The text
        // must be a direct child of the frame, with no other element between them.
        QCOMPARE(shownText->parent(), accessible);
    }
};

QTEST_MAIN(TestHelpViewerWindow)
#include "tst_helpviewerwindow.moc"
