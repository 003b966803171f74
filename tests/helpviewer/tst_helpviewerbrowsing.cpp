/*
 * Drives a real help window with keys, clicks and link signals, and checks what it shows, finds,
 * prints, remembers and tells to screen readers. Two fixture files that link to each other are
 * written once, and the expected values in the tables depend on their exact wording, digits and
 * link order. Most tests build a window of their own, bring it to the front with the focus in its
 * text, and then send keys to whichever widget holds the focus. Tests of the saved placement first
 * set up separate user folders, or name a settings file in the temporary one.
 */
#include "ActiveWindow.h"
#include "FixtureFile.h"
#include "HelpLink.h"
#include "HelpViewerWindow.h"
#include "Keyboard.h"
#include "UserFolders.h"
#include "WindowPlacement.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>
#include <QWheelEvent>

namespace {

// What a screen reader heard: the event and the object's name and
// description at the time it came.
struct Heard
{
    // Serves for comparing identity only; the object is not used through it.
    QObject* object = nullptr;
    QAccessible::Event type = QAccessible::InvalidEvent;
    // Copied when the event comes, because the window's text changes its name and description as
    // the focus moves between links.
    QString name;
    QString description;
};

} // namespace

// The viewer as a small browser: links between topics and files, finding,
// printing, zooming, its place on the screen, and links told to screen
// readers.
class TestHelpViewerBrowsing : public QObject
{
    Q_OBJECT

private:
    // Finds the text by its object name. Ending the run here spares each caller a null check.
    static QTextBrowser* text(HelpViewerWindow& window)
    {
        auto* browser = window.findChild<QTextBrowser*>(QStringLiteral("HelpText"));
        if (!browser)
            qFatal("no HelpText in the window");
        return browser;
    }

    // Matches both the type and the object name, so asking for QWidget also finds a widget of a
    // derived class, while a wrong type ends the run like a wrong name.
    template <typename T> static T* part(HelpViewerWindow& window, const char* name)
    {
        auto* found = window.findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no %s in the window", name);
        return found;
    }

    // The first line of the rendered text: "# Contents" in the file is read here as "Contents".
    static QString shownHeading(HelpViewerWindow& window)
    {
        return text(window)->toPlainText().section(u'\n', 0, 0);
    }

    // A key as a user presses it, to whatever has the focus.
    static void press(const QString& key)
    {
        // Looked up anew for each key, so a key that moves the focus, such as Ctrl+F, decides
        // where the next one goes.
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        if (key == QLatin1String("Return")) {
            QTest::keyClick(target, Qt::Key_Return);
        } else if (key == QLatin1String("F3")) {
            QTest::keyClick(target, Qt::Key_F3);
        } else if (key == QLatin1String("Shift+F3")) {
            QTest::keyClick(target, Qt::Key_F3, Qt::ShiftModifier);
        } else if (key == QLatin1String("Tab")) {
            QTest::keyClick(target, Qt::Key_Tab);
        } else if (key == QLatin1String("Shift+Tab")) {
            // Qt reports Shift+Tab as a key of its own, Backtab, with Shift still held.
            QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
        } else if (key == QLatin1String("Ctrl+plus")) {
            QTest::keyClick(target, Qt::Key_Plus, Qt::ControlModifier);
        } else if (key == QLatin1String("Ctrl+keypad plus")) {
            // The keypad's plus carries an extra modifier, so a shortcut compared with plain Ctrl
            // would not match it.
            QTest::keyClick(target, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
        } else if (key == QLatin1String("Ctrl+=")) {
            QTest::keyClick(target, Qt::Key_Equal, Qt::ControlModifier);
        } else if (key == QLatin1String("Ctrl+minus")) {
            QTest::keyClick(target, Qt::Key_Minus, Qt::ControlModifier);
        } else if (key == QLatin1String("Ctrl+0")) {
            QTest::keyClick(target, Qt::Key_0, Qt::ControlModifier);
        } else if (key == QLatin1String("Ctrl+F")) {
            QTest::keyClick(target, Qt::Key_F, Qt::ControlModifier);
        } else if (key == QLatin1String("Ctrl+P")) {
            QTest::keyClick(target, Qt::Key_P, Qt::ControlModifier);
        } else if (key == QLatin1String("Escape")) {
            QTest::keyClick(target, Qt::Key_Escape);
        } else {
            // Catches a misspelt key name in a table, which would otherwise press nothing and
            // could let a row pass.
            QFAIL(qPrintable(QStringLiteral("no key ") + key));
        }
    }

    // The window shown, active, with the topic and the focus in its text.
    void open(HelpViewerWindow& window, const QString& path, int context)
    {
        // The window takes its arguments as a later start of the program would give them: path,
        // then topic number as text.
        window.start({path, QString::number(context)});
        // Must come before setFocus(): QApplication::focusWidget() names a widget only in the
        // active window, and press() depends on it.
        showActive(&window);
        text(window)->setFocus();
    }

    // Topic 15 numbers its matches: the match is told by the digit after it.
    static int shownMatch(HelpViewerWindow& window)
    {
        // Scans from the start of the selection, not its end, so a search that includes the digit
        // works too. With "ёж" selected in "ёж-2" the scan passes the hyphen and gives 2; with
        // "ёж-3" selected it meets the 3 inside the selection. No selection gives 0, which no
        // match has for its digit.
        const QTextCursor cursor = text(window)->textCursor();
        if (!cursor.hasSelection())
            return 0;
        const QString plain = text(window)->toPlainText();
        for (qsizetype i = cursor.selectionStart(); i < plain.size(); ++i) {
            if (plain.at(i).isDigit())
                return plain.at(i).digitValue();
        }
        return 0;
    }

    QTemporaryDir m_dir;
    // Full path of the file with topics 1 and 15; most tests start from it, so none may overwrite
    // it.
    QString m_main;
    QString m_other;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Topic 1 holds three links in the order same file, other file, web, and the Tab rows
        // count on that order. Topic 15 has "ёж" three times in mixed case, numbered 1 to 3, and
        // "word" twice, numbered 4 and 5. Any other digit between a match and its number would
        // mislead shownMatch().
        m_main = FixtureFile::write(m_dir, QStringLiteral("main.hlp"),
                                    "#context 1\n# Contents\n\n"
                                    "[Main window](context:15), [Folder](context:other.hlp#3) and "
                                    "[Web](https://example.org/).\n\n"
                                    "#context 15\n# Main window\n\n"
                                    "Первое слово Ёж-1, второе ёж-2, третье ЁЖ-3. Latin Word-4, word-5.\n\n"
                                    "[Back to the contents](context:1)\n");
        // Has a topic 3 but no topic 1, and its link leads back into main.hlp, so the two files
        // can be walked in a circle.
        m_other = FixtureFile::write(m_dir, QStringLiteral("other.hlp"),
                                     "#context 3\n# Folder question\n\n[Main](context:main.hlp#15)\n");
    }

    void linkForms_data()
    {
        // A refused address is written as an empty file name and topic 0, since topic numbers
        // start at 1.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("context");
        QTest::newRow("topic of the same file") << "context:15"
                                                << "" << 15;
        QTest::newRow("topic of a file beside it") << "context:kesta.hlp#1"
                                                   << "kesta.hlp" << 1;
        QTest::newRow("web address") << "https://example.org/"
                                     << "" << 0;
        // Without the "context:" scheme a number after # is no topic.
        QTest::newRow("fragment only") << "#17"
                                       << "" << 0;
        QTest::newRow("topic zero") << "context:0"
                                    << "" << 0;
        QTest::newRow("signed number") << "context:+5"
                                       << "" << 0;
        QTest::newRow("number with junk") << "context:15x"
                                          << "" << 0;
        // A number may stand before the # or after it, but not in both places.
        QTest::newRow("number with a fragment") << "context:15#2"
                                                << "" << 0;
        QTest::newRow("file without a topic") << "context:kesta.hlp#"
                                              << "" << 0;
        QTest::newRow("file with a bad topic") << "context:kesta.hlp#one"
                                               << "" << 0;
        QTest::newRow("folder above") << "context:../kesta.hlp#1"
                                      << "" << 0;
        // The encoded form of "../kesta.hlp". Checking the address for slashes before decoding it
        // would let this one through.
        QTest::newRow("folder above, encoded") << "context:%2E%2E%2Fkesta.hlp#1"
                                               << "" << 0;
        QTest::newRow("absolute path") << "context:/etc/kesta.hlp#1"
                                       << "" << 0;
        QTest::newRow("subfolder") << "context:sub/kesta.hlp#1"
                                   << "" << 0;
        QTest::newRow("hidden file") << "context:.kesta.hlp#1"
                                     << "" << 0;
        QTest::newRow("no help file") << "context:notes.txt#1"
                                      << "" << 0;
        // After two slashes "server" is the host and "/15" the path, so the number is not the
        // whole address.
        QTest::newRow("host") << "context://server/15"
                              << "" << 0;
        // A query is no part of a topic's address: what follows "?" is not
        // dropped to reach the topic before it.
        QTest::newRow("query") << "context:15?print=1"
                               << "" << 0;
        // QUrl tells an empty query from none, so a bare "?" is enough to refuse the link.
        QTest::newRow("empty query") << "context:15?"
                                     << "" << 0;
        QTest::newRow("file with a query") << "context:kesta.hlp?x=1#1"
                                           << "" << 0;
    }

    void linkForms()
    {
        QFETCH(QString, url);
        QFETCH(QString, fileName);
        QFETCH(int, context);
        // The braces matter: with parentheses this line would declare a function named link that
        // takes a QUrl.
        const HelpLink link{QUrl(url)};
        // Validity and number go together: a link is valid exactly when its topic is above 0.
        QCOMPARE(link.isValid(), context > 0);
        QCOMPARE(link.context(), context);
        QCOMPARE(link.fileName(), fileName);
    }

    void linkTargetLiesBesideTheFile()
    {
        const QString from = QStringLiteral("/opt/ardenta/orla.hlp");
        // Only the last part of the current file's path is replaced, so the target stays in the
        // same folder.
        QCOMPARE(HelpLink(QUrl(QStringLiteral("context:kesta.hlp#1"))).targetPath(from),
                 QStringLiteral("/opt/ardenta/kesta.hlp"));
        // A link without a file name leads to the very file it stands in.
        QCOMPARE(HelpLink(QUrl(QStringLiteral("context:15"))).targetPath(from), from);
    }

    void followsLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("title");
        QTest::newRow("same file") << "context:15"
                                   << "Main window"
                                   << "Main window — Справка Ardenta";
        QTest::newRow("file beside it") << "context:other.hlp#3"
                                        << "Folder question"
                                        << "Folder question — Справка Ardenta";
        // For an address the viewer does not follow, the expected heading and title are those of
        // topic 1, where the test starts.
        QTest::newRow("web address stays") << "https://example.org/"
                                           << "Contents"
                                           << "Contents — Справка Ardenta";
        QTest::newRow("file elsewhere stays") << "context:../main.hlp#15"
                                              << "Contents"
                                              << "Contents — Справка Ardenta";
        // The address is well formed, so the viewer does go there and shows a message with the
        // full path. With no topic to name, the title is the program's alone.
        QTest::newRow("missing file of the folder")
            << "context:absent.hlp#1"
            << "Файл справки " + m_dir.filePath("absent.hlp") + " не найден."
            << "Справка Ardenta";
    }

    void followsLinks()
    {
        QFETCH(QString, url);
        QFETCH(QString, heading);
        QFETCH(QString, title);
        HelpViewerWindow window;
        window.start({m_main, QStringLiteral("1")});
        // Emits the browser's own signal instead of clicking, so no link has to be located on the
        // screen, and addresses that topic 1 does not contain can be tried as well.
        Q_EMIT text(window)->anchorClicked(QUrl(url));
        QCOMPARE(shownHeading(window), heading);
        QCOMPARE(window.windowTitle(), title);
    }

    void linksAcrossFilesAreInTheHistory()
    {
        HelpViewerWindow window;
        // The history grows to main 1, other 3, main 15. One step back is other 3; the contents
        // opened there become the entry after it, so two more steps back reach main 1, and one
        // forward is other 3 again.
        window.start({m_main, QStringLiteral("1")});
        Q_EMIT text(window)->anchorClicked(QUrl(QStringLiteral("context:other.hlp#3")));
        Q_EMIT text(window)->anchorClicked(QUrl(QStringLiteral("context:main.hlp#15")));
        QCOMPARE(shownHeading(window), QStringLiteral("Main window"));
        window.goBack();
        QCOMPARE(shownHeading(window), QStringLiteral("Folder question"));
        // The contents are those of the file shown now.
        window.showContents();
        // The contents of main.hlp are headed "Contents", so this heading shows that the list is
        // made for other.hlp.
        QCOMPARE(shownHeading(window), QStringLiteral("Содержание"));
        window.goBack();
        window.goBack();
        QCOMPARE(shownHeading(window), QStringLiteral("Contents"));
        window.goForward();
        QCOMPARE(shownHeading(window), QStringLiteral("Folder question"));
    }

    void findsInTheTopic_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("match");
        // Typing alone selects match 1, and the keys step from there: Enter gives 2, F3 twice
        // gives 3, a third F3 wraps to 1, and Shift+F3 from 1 wraps back to 3.
        QTest::newRow("typing finds the first") << "ёж" << QStringList{} << 1;
        QTest::newRow("Enter finds the next") << "ёж" << QStringList{"Return"} << 2;
        QTest::newRow("F3 finds the next") << "ёж" << QStringList{"F3", "F3"} << 3;
        QTest::newRow("wraps past the end") << "ёж" << QStringList{"F3", "F3", "F3"} << 1;
        QTest::newRow("Shift+F3 wraps past the start") << "ёж" << QStringList{"Shift+F3"} << 3;
        QTest::newRow("back and forth") << "ёж" << QStringList{"F3", "F3", "Shift+F3"} << 2;
        QTest::newRow("capitals find small letters") << "ЁЖ" << QStringList{"Return"} << 2;
        QTest::newRow("Latin without case") << "WORD" << QStringList{"F3"} << 5;
        // "ёж" fits all three places but "ёж-3" only the last, so the selection has to move on as
        // the text grows.
        QTest::newRow("grows while typed") << "ёж-3" << QStringList{} << 3;
    }

    void findsInTheTopic()
    {
        QFETCH(QString, wanted);
        QFETCH(QStringList, keys);
        QFETCH(int, match);
        HelpViewerWindow window;
        open(window, m_main, 15);
        auto* field = part<QLineEdit>(window, "FindField");
        QVERIFY(!field->isVisible());
        press(QStringLiteral("Ctrl+F"));
        QVERIFY(field->isVisible());
        // The field must have the focus before the keys are sent, because Enter is meant to reach
        // it and not the text.
        QCOMPARE(QApplication::focusWidget(), field);
        QVERIFY(!field->placeholderText().isEmpty());
        typeText(field, wanted);
        for (const QString& key : keys)
            press(key);
        QCOMPARE(shownMatch(window), match);
        // Compared in lower case, since the selection keeps the topic's own spelling: "ёж" may
        // select "Ёж".
        QCOMPARE(text(window)->textCursor().selectedText().toLower(), wanted.toLower());
        // Wrapping round is not reported: the status stays empty for every row.
        QCOMPARE(part<QLabel>(window, "FindStatus")->text(), QString());
    }

    void findButtonsStepAsTheKeys()
    {
        HelpViewerWindow window;
        open(window, m_main, 15);
        QTest::mouseClick(part<QPushButton>(window, "FindCommand"), Qt::LeftButton);
        typeText(part<QLineEdit>(window, "FindField"), QStringLiteral("ёж"));
        // From the first match the previous one is the last, 3; the next after that wraps to 1
        // again.
        QTest::mouseClick(part<QPushButton>(window, "FindPreviousCommand"), Qt::LeftButton);
        QCOMPARE(shownMatch(window), 3);
        QTest::mouseClick(part<QPushButton>(window, "FindNextCommand"), Qt::LeftButton);
        QCOMPARE(shownMatch(window), 1);
    }

    void saysWhenNothingIsFound()
    {
        HelpViewerWindow window;
        open(window, m_main, 15);
        press(QStringLiteral("Ctrl+F"));
        auto* field = part<QLineEdit>(window, "FindField");
        auto* status = part<QLabel>(window, "FindStatus");
        typeText(field, QStringLiteral("ёж"));
        // Moves on to match 2, so that later checks can tell staying in place from starting again
        // at match 1.
        press(QStringLiteral("Return"));
        QCOMPARE(shownMatch(window), 2);
        // Added to what the field holds, this makes "ёжик", which the topic does not contain.
        typeText(field, QStringLiteral("ик"));
        QCOMPARE(status->text(), QStringLiteral("Не найдено"));
        press(QStringLiteral("F3"));
        QCOMPARE(status->text(), QStringLiteral("Не найдено"));
        // The reader is left where the last match was.
        QCOMPARE(text(window)->textCursor().selectionStart(), text(window)->toPlainText().indexOf("ёж-2"));

        // Two deletions restore "ёж". The search must resume where the reader is and find match 2
        // again, not jump to the top.
        field->backspace();
        field->backspace();
        QCOMPARE(status->text(), QString());
        QCOMPARE(shownMatch(window), 2);

        // Brings the message back, to show that changing the topic clears it even while the field
        // still holds the unfound text.
        typeText(field, QStringLiteral("ик"));
        window.showTopic(1);
        QCOMPARE(status->text(), QString());
    }

    void f3WithNothingToFindAsksForIt()
    {
        HelpViewerWindow window;
        open(window, m_main, 15);
        // The find bar has not been opened and no text is set, so F3 opens it and waits in the
        // field instead of searching for nothing.
        press(QStringLiteral("F3"));
        QCOMPARE(QApplication::focusWidget(), part<QLineEdit>(window, "FindField"));
        QVERIFY(!text(window)->textCursor().hasSelection());
    }

    void escapeClosesTheFindBarFirst()
    {
        HelpViewerWindow window;
        open(window, m_main, 15);
        press(QStringLiteral("Ctrl+F"));
        typeText(part<QLineEdit>(window, "FindField"), QStringLiteral("ёж"));
        // The first Escape hides only the bar. The focus has to return to the text, with the match
        // still selected, or the second Escape would not reach the window.
        press(QStringLiteral("Escape"));
        QVERIFY(!part<QWidget>(window, "FindBar")->isVisible());
        QVERIFY(window.isVisible());
        QCOMPARE(QApplication::focusWidget(), text(window));
        QCOMPARE(shownMatch(window), 1);
        press(QStringLiteral("Escape"));
        // Retried for a while, because the window may close only after further events are handled.
        QTRY_VERIFY(!window.isVisible());
    }

    void printActionHasItsKey()
    {
        HelpViewerWindow window;
        QCOMPARE(part<QAction>(window, "PrintAction")->shortcut(), QKeySequence(QKeySequence::Print));
        // Pins the platform's standard print key to Ctrl+P, which is what press() sends in the
        // printing test.
        QCOMPARE(QKeySequence(QKeySequence::Print), QKeySequence(Qt::CTRL | Qt::Key_P));
    }

    void printsTheTopic_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Ctrl+P, printed") << "key" << true;
        QTest::newRow("button, printed") << "button" << true;
        QTest::newRow("Ctrl+P, cancelled") << "key" << false;
    }

    void printsTheTopic()
    {
        QFETCH(QString, how);
        QFETCH(bool, accepted);
        const QString pdf = m_dir.filePath(QStringLiteral("topic.pdf"));
        // All rows share one name; a PDF left by an accepted row would make the cancelled one look
        // printed.
        QFile::remove(pdf);
        HelpViewerWindow window;
        QString docName;
        // Takes the place of the system's print dialog, which would wait for a user. It notes the
        // document name, sends the output to a PDF file and answers as the row says.
        window.setPrintDialog([&](QPrinter& printer, QWidget*) {
            docName = printer.docName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return accepted;
        });
        open(window, m_main, 15);
        // Zoomed on screen; the paper gets the normal size.
        window.setZoom(HelpViewerWindow::maxZoom);
        if (how == QLatin1String("key")) {
            press(QStringLiteral("Ctrl+P"));
        } else {
            QTest::mouseClick(part<QPushButton>(window, "PrintCommand"), Qt::LeftButton);
        }
        // Holds for the cancelled row too, so the name must be set before the dialog is asked.
        QCOMPARE(docName, QStringLiteral("Main window — Справка Ardenta"));
        QFile file(pdf);
        QCOMPARE(file.exists(), accepted);
        if (accepted) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.size() > 0);
            // Every PDF begins with these five characters, so the file is more than just not
            // empty.
            QVERIFY(file.read(5) == "%PDF-");
        }
        // Printing at normal size must not reset the zoom on the screen.
        QCOMPARE(window.zoom(), HelpViewerWindow::maxZoom);
    }

    void zooms_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("zoom");
        QTest::newRow("Ctrl+plus") << QStringList{"Ctrl+plus"} << 1;
        QTest::newRow("Ctrl+= without Shift") << QStringList{"Ctrl+="} << 1;
        QTest::newRow("Ctrl+plus of the keypad") << QStringList{"Ctrl+keypad plus"} << 1;
        QTest::newRow("Ctrl+minus") << QStringList{"Ctrl+minus", "Ctrl+minus"} << -2;
        QTest::newRow("Ctrl+0 goes back") << QStringList{"Ctrl+plus", "Ctrl+plus", "Ctrl+0"} << 0;
        // Repeats the key three times more than it takes to reach the limit. The lower limit is
        // negative, hence the minus sign in the next row's count.
        QTest::newRow("bounded above")
            << QStringList(HelpViewerWindow::maxZoom + 3, "Ctrl+plus") << HelpViewerWindow::maxZoom;
        QTest::newRow("bounded below")
            << QStringList(-HelpViewerWindow::minZoom + 3, "Ctrl+minus") << HelpViewerWindow::minZoom;
        // Presses beyond the limit must not be stored up: one Ctrl+minus takes effect at once. The
        // parentheses append that key to the list; without them it would be passed as the next
        // column.
        QTest::newRow("back from the bound")
            << (QStringList(HelpViewerWindow::maxZoom + 3, "Ctrl+plus") << "Ctrl+minus")
            << HelpViewerWindow::maxZoom - 1;
    }

    void zooms()
    {
        QFETCH(QStringList, keys);
        QFETCH(int, zoom);
        HelpViewerWindow window;
        open(window, m_main, 15);
        // Measured before any key, as the size for zoom 0. No fixed number is expected, since the
        // default font differs between systems.
        const qreal normal = text(window)->document()->defaultFont().pointSizeF();
        for (const QString& key : keys)
            press(key);
        QCOMPARE(window.zoom(), zoom);
        const qreal shown = text(window)->document()->defaultFont().pointSizeF();
        // Together the two comparisons cover zoom 0 as well: neither larger nor smaller means the
        // same size.
        QCOMPARE(shown > normal, zoom > 0);
        QCOMPARE(shown < normal, zoom < 0);
        // A new topic keeps the zoom.
        window.showTopic(1);
        QCOMPARE(text(window)->document()->defaultFont().pointSizeF(), shown);
    }

    void zoomKeysWorkInTheFindField()
    {
        HelpViewerWindow window;
        open(window, m_main, 15);
        press(QStringLiteral("Ctrl+F"));
        // The field has the focus now. The key must still zoom the text and must leave no plus
        // sign in the field.
        press(QStringLiteral("Ctrl+plus"));
        QCOMPARE(window.zoom(), 1);
        QCOMPARE(part<QLineEdit>(window, "FindField")->text(), QString());
    }

    void ctrlWheelZoomsWithinTheBounds()
    {
        HelpViewerWindow window;
        open(window, m_main, 15);
        // The viewport, not the browser, is the widget under the pointer in a scroll area, so it
        // gets the wheel events.
        QWidget* viewport = text(window)->viewport();
        const auto wheel = [viewport](int delta) {
            const QPointF at(10, 10);
            // One notch of a common wheel is 120 in angle units; the pixel distance is left empty,
            // as for a plain mouse. QTextEdit has a Ctrl+wheel zoom of its own for read-only text,
            // so the window has to handle the event itself to count and limit it.
            QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &event);
        };
        wheel(120);
        QCOMPARE(window.zoom(), 1);
        // Unbounded, twenty notches from 1 would end at -19; the window must stop at its lower
        // limit.
        for (int i = 0; i < 20; ++i)
            wheel(-120);
        QCOMPARE(window.zoom(), HelpViewerWindow::minZoom);
    }

    void placementIsRemembered_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("restored");
        // All rows are worked out from the real screen, so they hold for any that has room for the
        // 500 by 380 window.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("on the screen") << QRect(screen.topLeft() + QPoint(30, 40), QSize(500, 380)) << true;
        QTest::newRow("filling the screen") << screen << true;
        QTest::newRow("off to the right")
            << QRect(screen.topRight() + QPoint(200, 40), QSize(500, 380)) << false;
        // Most of this window would be visible, but its top edge lies above the screen, where its
        // title bar could not be reached.
        QTest::newRow("partly above the top")
            << QRect(screen.topLeft() + QPoint(30, -100), QSize(500, 380)) << false;
        // Starts at the screen's corner but is 300 wider and 200 taller, so it cannot fit
        // anywhere.
        QTest::newRow("larger than the screen") << screen.adjusted(0, 0, 300, 200) << false;
    }

    void placementIsRemembered()
    {
        QFETCH(QRect, rect);
        QFETCH(bool, restored);
        // Created before the default file is asked for, as that path is expected inside its config
        // folder.
        UserFolders folders;
        const QString settings = WindowPlacement::defaultFile();
        QCOMPARE(settings, folders.config() + QStringLiteral("/ardenta/HelpViewer.conf"));
        // The program's own settings share the folder and stay as they are.
        QVERIFY(QDir().mkpath(folders.config() + QStringLiteral("/ardenta")));
        const QDir config(folders.config() + QStringLiteral("/ardenta"));
        QFile projects(config.filePath(QStringLiteral("ProjectsFolder.cfg")));
        QFile creator(config.filePath(QStringLiteral("LastCreator")));
        QVERIFY(projects.open(QIODevice::WriteOnly) && projects.write("/home/u/Проекты\n") > 0);
        QVERIFY(creator.open(QIODevice::WriteOnly) && creator.write("Иванов\n") > 0);
        // Closing writes the buffered bytes to disk, so the later comparison sees what was really
        // stored. The same objects are opened again for that.
        projects.close();
        creator.close();

        {
            // The block ends this window's life before the next one is built, so the placement can
            // only pass through the file.
            HelpViewerWindow window;
            window.rememberPlacement(settings);
            window.start({m_main, QStringLiteral("15")});
            showActive(&window);
            window.setGeometry(rect);
            // Makes sure the platform took the geometry as asked; otherwise the row would test
            // some other rectangle.
            QCOMPARE(window.geometry(), rect);
            QVERIFY(window.close());
        }
        QVERIFY(QFileInfo(settings).size() > 0);

        // The geometry of a window never placed is the yardstick: a refused placement must leave
        // exactly this, not a corrected rectangle.
        const QRect unplaced = HelpViewerWindow().geometry();
        HelpViewerWindow window;
        window.rememberPlacement(settings);
        QCOMPARE(window.geometry(), restored ? rect : unplaced);

        // One new file beside the two others and nothing more, so saving leaves no temporary or
        // lock file behind.
        QCOMPARE(config.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"HelpViewer.conf", "LastCreator", "ProjectsFolder.cfg"}));
        QVERIFY(projects.open(QIODevice::ReadOnly));
        QCOMPARE(projects.readAll(), QByteArray("/home/u/Проекты\n"));
        QVERIFY(creator.open(QIODevice::ReadOnly));
        QCOMPARE(creator.readAll(), QByteArray("Иванов\n"));
    }

    void unusableSettingsAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("not a rectangle") << QByteArray("[Window]\ngeometry=wide\n");
        // "@Rect(x y width height)" is how QSettings writes a QRect. This one is read without
        // error but has no area, so reading alone does not make it usable.
        QTest::newRow("empty rectangle") << QByteArray("[Window]\ngeometry=@Rect(10 10 0 0)\n");
        QTest::newRow("negative size") << QByteArray("[Window]\ngeometry=@Rect(10 10 -400 -300)\n");
        // The length is given because the third byte is zero and would otherwise end the text
        // there. The 28 bytes include the literal's own closing zero.
        QTest::newRow("binary junk") << QByteArray("\xff\xfe\x00[Window]\ngeometry=@Rect(", 28);
    }

    void unusableSettingsAreIgnored()
    {
        QFETCH(QByteArray, content);
        const QString settings = FixtureFile::write(m_dir, QStringLiteral("junk.conf"), content);
        const QRect unplaced = HelpViewerWindow().geometry();
        HelpViewerWindow window;
        // Called on a window not yet shown: whatever the file holds, its geometry must stay as it
        // was.
        window.rememberPlacement(settings);
        QCOMPARE(window.geometry(), unplaced);
    }

    void maximizedComesBackMaximized()
    {
        UserFolders folders;
        const QString settings = WindowPlacement::defaultFile();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect normal(screen.topLeft() + QPoint(20, 30), QSize(600, 400));
        {
            HelpViewerWindow window;
            window.rememberPlacement(settings);
            showActive(&window);
            // Set before maximizing, so the window has a normal rectangle to save beside the
            // maximized state.
            window.setGeometry(normal);
            window.showMaximized();
            QTRY_VERIFY(window.isMaximized());
            window.close();
        }
        HelpViewerWindow window;
        window.rememberPlacement(settings);
        // The state is there before the window is shown, so it will open maximized at once.
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        // Leaving the maximized state must give back the rectangle of the first window, not the
        // size of the screen.
        window.showNormal();
        QTRY_COMPARE(window.geometry(), normal);
    }

    void keepsNothingUnlessAsked()
    {
        UserFolders folders;
        {
            HelpViewerWindow window;
            // Without a call to rememberPlacement(), opening and closing must not even create the
            // settings folder.
            showActive(&window);
            window.close();
        }
        QVERIFY(!QFileInfo::exists(folders.config() + QStringLiteral("/ardenta")));
    }

    void focusedLinkIsTold_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("first link") << QStringList{"Tab"} << "Ссылка: Main window"
                                    << "Переход к разделу «Main window»";
        // The name carries the link's own text, "Folder", while the description carries the
        // heading of the topic it leads to, "Folder question", which has to be looked up in
        // other.hlp.
        QTest::newRow("link to another file") << QStringList{"Tab", "Tab"} << "Ссылка: Folder"
                                              << "Переход к разделу «Folder question»";
        // The target is no help topic, so the description gives the address itself.
        QTest::newRow("link out of the help") << QStringList{"Tab", "Tab", "Tab"} << "Ссылка: Web"
                                              << "Ссылка вне справки: https://example.org/";
        QTest::newRow("Shift+Tab goes back")
            << QStringList{"Tab", "Tab", "Shift+Tab"} << "Ссылка: Main window"
            << "Переход к разделу «Main window»";
    }

    void focusedLinkIsTold()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, name);
        QFETCH(QString, description);
        HelpViewerWindow window;
        // QAccessible drops every event while no assistive technology
        // listens, as on the offscreen platform; the window's are heard here.
        QList<Heard> heard;
        // The name and description are read inside the callback, as a screen reader would at that
        // moment; read later, they might belong to another link.
        window.setAccessibilityNotifier([&heard](QAccessibleEvent* event) {
            QAccessibleInterface* iface = event->accessibleInterface();
            heard.append(Heard{event->object(), event->type(),
                               iface ? iface->text(QAccessible::Name) : QString(),
                               iface ? iface->text(QAccessible::Description) : QString()});
        });
        open(window, m_main, 1);
        QTextBrowser* browser = text(window);
        // Without this flag QTextBrowser does not stop at links on Tab.
        QVERIFY(browser->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
        // The last key is held back and the list cleared before it, so that only what this key
        // caused is checked.
        for (const QString& key : keys.first(keys.size() - 1))
            press(key);
        heard.clear();
        press(keys.constLast());
        QCOMPARE(QApplication::focusWidget(), browser);

        // Asked again from outside, as assistive technology may do at any time: the answer must
        // agree with the event.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(browser);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->text(QAccessible::Description), description);
        // Told as the focus reaches the link, with its text and target.
        QVERIFY(!heard.isEmpty());
        QCOMPARE(heard.constLast().object, browser);
        // The focus stays in the browser while it moves between links, so the window has to send a
        // focus event of its own for the new link.
        QCOMPARE(heard.constLast().type, QAccessible::Focus);
        QCOMPARE(heard.constLast().name, name);
        QCOMPARE(heard.constLast().description, description);
    }

    void textIsNamedAgainWithoutALink()
    {
        HelpViewerWindow window;
        open(window, m_main, 1);
        QTextBrowser* browser = text(window);
        press(QStringLiteral("Tab"));
        QCOMPARE(QAccessible::queryAccessibleInterface(browser)->text(QAccessible::Name),
                 QStringLiteral("Ссылка: Main window"));
        // Enter follows the link that Tab has just reached, which changes the topic and leaves no
        // link focused.
        press(QStringLiteral("Return"));
        QCOMPARE(shownHeading(window), QStringLiteral("Main window"));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(browser);
        // The general name returns and the description is cleared; otherwise a reader would still
        // hear of a link from the topic before.
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Текст справки"));
        QCOMPARE(iface->text(QAccessible::Description), QString());
    }

    void findMatchInALinkIsNoFocusedLink()
    {
        HelpViewerWindow window;
        open(window, m_main, 1);
        press(QStringLiteral("Ctrl+F"));
        // These letters lie inside the link "Folder" and nowhere else in topic 1. QTextBrowser
        // marks a focused link by selecting it, so a selection within a link alone must not be
        // taken for one that Tab has reached.
        typeText(part<QLineEdit>(window, "FindField"), QStringLiteral("olde"));
        QCOMPARE(text(window)->textCursor().selectedText(), QStringLiteral("olde"));
        QCOMPARE(QAccessible::queryAccessibleInterface(text(window))->text(QAccessible::Name),
                 QStringLiteral("Текст справки"));
    }
};

// Widgets need a full QApplication, so the variant without a GUI will not do here.
QTEST_MAIN(TestHelpViewerBrowsing)
#include "tst_helpviewerbrowsing.moc"
