#include "FixtureFile.h"
#include "HelpViewerWindow.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

class TestHelpViewerWindow : public QObject
{
    Q_OBJECT

private:
    QString write(const QString& name, const QByteArray& bytes)
    {
        return FixtureFile::write(m_dir, name, bytes);
    }

    static QTextBrowser* text(HelpViewerWindow& window)
    {
        auto* browser = window.findChild<QTextBrowser*>(QStringLiteral("HelpText"));
        if (!browser)
            qFatal("no HelpText in the window");
        return browser;
    }

    QTemporaryDir m_dir;
    QString m_file;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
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
        QVERIFY(!shown.contains(u'#'));
        QVERIFY(!shown.contains(QStringLiteral("Create dialog")));
        QVERIFY(!shown.contains(QStringLiteral("Preamble")));
        QCOMPARE(window.windowTitle(), QStringLiteral("Справка Ardenta"));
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
        QCOMPARE(text(window)->toPlainText(), HelpViewerWindow::usageText());
    }

    void followsTopicLinksOnly()
    {
        HelpViewerWindow window;
        window.start({m_file, QStringLiteral("1")});
        QTextBrowser* browser = text(window);

        Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
        QVERIFY(browser->toPlainText().startsWith(QStringLiteral("Contents")));

        Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("context:15")));
        QVERIFY(browser->toPlainText().contains(QStringLiteral("The list of projects.")));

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
        browser->setFocus();
        // Tab moves to the first link, Return follows it.
        QTest::keyClick(browser, Qt::Key_Tab);
        QTest::keyClick(browser, Qt::Key_Return);
        QTRY_VERIFY(browser->toPlainText().contains(QStringLiteral("The list of projects.")));
    }

    void escapeCloses()
    {
        HelpViewerWindow window;
        window.start({m_file, QStringLiteral("15")});
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(text(window), Qt::Key_Escape);
        QTRY_VERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TestHelpViewerWindow)
#include "tst_helpviewerwindow.moc"
