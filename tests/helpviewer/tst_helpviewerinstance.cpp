#include "FixtureFile.h"
#include "HelpViewerInstance.h"
#include "HelpViewerWindow.h"

#include <QDataStream>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <memory>
#include <vector>

// The real viewer program is started as a second (third...) viewer, on the
// offscreen platform, with a private runtime folder for its socket.
class TestHelpViewerInstance : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QProcess> startViewer(const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(ARDENTA_HELP_VIEWER), arguments);
        return process;
    }

    static QString shown(HelpViewerWindow& window)
    {
        auto* browser = window.findChild<QTextBrowser*>(QStringLiteral("HelpText"));
        if (!browser)
            qFatal("no HelpText in the window");
        return browser->toPlainText();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QTemporaryDir> m_runtime;
    QString m_file;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = FixtureFile::write(m_dir, QStringLiteral("orla.hlp"),
                                    "#context 1\n# Contents\n#context 15\n# Main window\n"
                                    "#context 17\n# Create dialog\n");
    }

    void init()
    {
        // A fresh folder per test: no socket of an earlier test is found.
        m_runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(m_runtime->isValid());
    }

    void secondStartShowsItsTopicInTheFirstWindow()
    {
        HelpViewerWindow window;
        HelpViewerInstance first(m_runtime->path());
        QCOMPARE(first.claim({m_file, QStringLiteral("15")}, &window), HelpViewerInstance::Role::Serving);
        window.start({m_file, QStringLiteral("15")});
        window.hide();

        std::unique_ptr<QProcess> second = startViewer({m_file, QStringLiteral("17")});
        // The event loop runs while waiting, so the first viewer can answer.
        QTRY_VERIFY_WITH_TIMEOUT(second->state() == QProcess::NotRunning, 10000);
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(shown(window).startsWith(QStringLiteral("Create dialog")));
        QCOMPARE(window.windowTitle(), QStringLiteral("Create dialog — Справка Ardenta"));
        QVERIFY(window.isVisible());
        // The window's history holds both starts.
        window.goBack();
        QVERIFY(shown(window).startsWith(QStringLiteral("Main window")));
    }

    void relativeNameReachesTheFirstViewerAsFullPath()
    {
        HelpViewerWindow window;
        HelpViewerInstance first(m_runtime->path());
        QCOMPARE(first.claim({}, &window), HelpViewerInstance::Role::Serving);

        std::unique_ptr<QProcess> second = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second->setProcessEnvironment(environment);
        second->setWorkingDirectory(m_dir.path());
        second->start(QStringLiteral(ARDENTA_HELP_VIEWER),
                      {QStringLiteral("orla.hlp"), QStringLiteral("15")});
        QTRY_VERIFY_WITH_TIMEOUT(second->state() == QProcess::NotRunning, 10000);
        QCOMPARE(second->exitCode(), 0);
        QVERIFY2(shown(window).startsWith(QStringLiteral("Main window")), qPrintable(shown(window)));
    }

    void socketLeftByACrashedViewerIsTakenOver()
    {
        const QString stale = HelpViewerInstance(m_runtime->path()).serverName();
        FixtureFile::write(*m_runtime, QFileInfo(stale).fileName(), QByteArray());

        HelpViewerWindow window;
        HelpViewerInstance first(m_runtime->path());
        QCOMPARE(first.claim({m_file, QStringLiteral("15")}, &window), HelpViewerInstance::Role::Serving);
        std::unique_ptr<QProcess> second = startViewer({m_file, QStringLiteral("17")});
        QTRY_VERIFY_WITH_TIMEOUT(second->state() == QProcess::NotRunning, 10000);
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(shown(window).startsWith(QStringLiteral("Create dialog")));
    }

    void foreignDataOnTheSocketIsIgnored()
    {
        HelpViewerWindow window;
        HelpViewerInstance first(m_runtime->path());
        QCOMPARE(first.claim({m_file, QStringLiteral("15")}, &window), HelpViewerInstance::Role::Serving);
        window.start({m_file, QStringLiteral("15")});

        QLocalSocket stranger;
        stranger.connectToServer(first.serverName());
        QVERIFY(stranger.waitForConnected(2000));
        QDataStream out(&stranger);
        out << QStringLiteral("something else") << QStringList{m_file, QStringLiteral("17")};
        stranger.flush();
        QTRY_VERIFY_WITH_TIMEOUT(stranger.state() == QLocalSocket::UnconnectedState, 5000);
        QVERIFY(shown(window).startsWith(QStringLiteral("Main window")));
    }

    void simultaneousStartsAgreeOnOneViewer()
    {
        constexpr int starts = 4;
        std::vector<std::unique_ptr<QProcess>> viewers;
        for (int i = 0; i < starts; ++i) {
            viewers.push_back(startViewer({m_file, QString::number(i % 2 == 0 ? 15 : 17)}));
        }
        const auto finished = [&] {
            int count = 0;
            for (const auto& viewer : viewers) {
                count += viewer->state() == QProcess::NotRunning ? 1 : 0;
            }
            return count;
        };
        // Every start but one hands over and ends; the one left is the viewer.
        QTRY_COMPARE_WITH_TIMEOUT(finished(), starts - 1, 20000);
        for (const auto& viewer : viewers) {
            if (viewer->state() == QProcess::NotRunning) {
                QCOMPARE(viewer->exitCode(), 0);
            }
        }
        // Still one, and it still takes later starts.
        std::unique_ptr<QProcess> later = startViewer({m_file, QStringLiteral("1")});
        QVERIFY(later->waitForFinished(10000));
        QCOMPARE(later->exitCode(), 0);
        QCOMPARE(finished(), starts - 1);

        for (const auto& viewer : viewers) {
            if (viewer->state() != QProcess::NotRunning) {
                viewer->kill();
                QVERIFY(viewer->waitForFinished(5000));
            }
        }
    }
};

QTEST_MAIN(TestHelpViewerInstance)
#include "tst_helpviewerinstance.moc"
