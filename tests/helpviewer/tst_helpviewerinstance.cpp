#include "BoundedChild.h"
#include "FixtureFile.h"
#include "HelpOwners.h"
#include "HelpViewerInstance.h"
#include "HelpViewerWindow.h"
#include "OwnedProcess.h"
#include "RunUntil.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

// The real viewer program is started as a second (third...) viewer, on the
// offscreen platform, with a private runtime folder for its socket.
class TestHelpViewerInstance : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<OwnedProcess> startViewer(const QStringList& arguments)
    {
        auto process = std::make_unique<OwnedProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
        // Where a window closed by itself keeps its place.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(ARDENTA_HELP_VIEWER), arguments);
        return process;
    }

    QString configHome() const { return QDir(m_runtime->path()).filePath(QStringLiteral("config")); }

    // A stand-in for the program: a process that runs until its standard
    // input is closed.
    static std::unique_ptr<OwnedProcess> startProgram()
    {
        auto process = std::make_unique<OwnedProcess>();
        process->start(QStringLiteral("/bin/cat"), {});
        return process->waitForStarted() ? std::move(process) : nullptr;
    }

    static bool endProgram(OwnedProcess& program)
    {
        program.closeWriteChannel();
        return program.waitForFinished(10000) && program.exitCode() == 0;
    }

    // Whether the viewer still serves: a start for a program it has already
    // been told of, taken from its event loop and answered.
    static bool serves(const QString& serverName, qint64 program)
    {
        QLocalSocket socket;
        socket.connectToServer(serverName);
        if (!socket.waitForConnected(5000)) {
            return false;
        }
        socket.write(
            viewerMessage({HelpOwners::option(program), QStringLiteral("orla.hlp"), QStringLiteral("1")}));
        if (!socket.waitForBytesWritten(5000)) {
            return false;
        }
        for (int round = 0; round < RunUntilRounds / 10 && socket.bytesAvailable() < 1; ++round) {
            if (!socket.waitForReadyRead(100) && socket.state() != QLocalSocket::ConnectedState) {
                return false;
            }
        }
        return socket.readAll() == "y";
    }

    // The stranger, once it has written, loses its connection with nothing
    // shown; a viewer's request after it is taken.
    void droppedWhileViewerServed(QLocalSocket& stranger, const QString& serverName, HelpViewerWindow& window)
    {
        QTRY_VERIFY_WITH_TIMEOUT(stranger.state() == QLocalSocket::UnconnectedState, 5000);
        QCOMPARE(stranger.readAll(), QByteArray());
        QVERIFY(shown(window).startsWith(QStringLiteral("Main window")));

        QLocalSocket viewer;
        viewer.connectToServer(serverName);
        QVERIFY(viewer.waitForConnected(2000));
        viewer.write(viewerMessage({m_file, QStringLiteral("17")}));
        QTRY_VERIFY_WITH_TIMEOUT(viewer.bytesAvailable() > 0, 5000);
        QCOMPARE(viewer.readAll(), QByteArray("y"));
        QVERIFY(shown(window).startsWith(QStringLiteral("Create dialog")));
    }

    static QString shown(HelpViewerWindow& window)
    {
        auto* browser = window.findChild<QTextBrowser*>(QStringLiteral("HelpText"));
        if (!browser)
            qFatal("no HelpText in the window");
        return browser->toPlainText();
    }

    // What a later viewer sends, as it sends it.
    static QByteArray viewerMessage(const QStringList& arguments)
    {
        QByteArray message;
        QDataStream out(&message, QIODevice::WriteOnly);
        out << QStringLiteral("ardenta-help 1") << arguments;
        return message;
    }

    static bool isSocketFile(const QString& path)
    {
        struct stat status = {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode);
    }

    static bool answers(const QString& serverName)
    {
        QLocalSocket socket;
        socket.connectToServer(serverName);
        return socket.waitForConnected(1000);
    }

    // Connects to the socket as the user nobody: 0 when it could, else the
    // errno of connect (or 255 when the child could not become nobody).
    static int connectsAsNobody(const QString& serverName)
    {
        const QByteArray path = QFile::encodeName(serverName);
        return runInBoundedChild([&path] {
            constexpr gid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
                return 255;
            }
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0) {
                return 254;
            }
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
                return errno;
            }
            return 0;
        });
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

        std::unique_ptr<OwnedProcess> second = startViewer({m_file, QStringLiteral("17")});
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

        std::unique_ptr<OwnedProcess> second = std::make_unique<OwnedProcess>();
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
        const QString socketFile = HelpViewerInstance(m_runtime->path()).serverName();
        {
            std::unique_ptr<OwnedProcess> crashed = startViewer({m_file, QStringLiteral("15")});
            QTRY_VERIFY_WITH_TIMEOUT(answers(socketFile), 10000);
            // SIGKILL: no chance to remove its socket file.
            crashed->kill();
            QVERIFY(crashed->waitForFinished(5000));
            QCOMPARE(crashed->exitStatus(), QProcess::CrashExit);
        }
        QVERIFY2(isSocketFile(socketFile), "the killed viewer left no socket file");
        QVERIFY(!answers(socketFile));

        HelpViewerWindow window;
        HelpViewerInstance next(m_runtime->path());
        QCOMPARE(next.claim({m_file, QStringLiteral("15")}, &window), HelpViewerInstance::Role::Serving);
        std::unique_ptr<OwnedProcess> later = startViewer({m_file, QStringLiteral("17")});
        QTRY_VERIFY_WITH_TIMEOUT(later->state() == QProcess::NotRunning, 10000);
        QCOMPARE(later->exitCode(), 0);
        QVERIFY(shown(window).startsWith(QStringLiteral("Create dialog")));
    }

    void oversizedMessageIsRefused_data()
    {
        QTest::addColumn<bool>("complete");
        QTest::newRow("whole message, its topic padded") << true;
        QTest::newRow("string said to be 1 GB, still coming") << false;
    }

    // Anyone of the user's may write to the socket: a message past anything a
    // viewer sends is dropped with its connection, before the viewer buffers
    // it or shows it, and the viewer goes on serving.
    void oversizedMessageIsRefused()
    {
        QFETCH(bool, complete);
        HelpViewerWindow window;
        HelpViewerInstance first(m_runtime->path());
        QCOMPARE(first.claim({m_file, QStringLiteral("15")}, &window), HelpViewerInstance::Role::Serving);
        window.start({m_file, QStringLiteral("15")});

        QByteArray message;
        if (complete) {
            message = viewerMessage({m_file, QStringLiteral("17") + QString(40 * 1024, u' ')});
        } else {
            message = viewerMessage({}).chopped(4);
            QDataStream out(&message, QIODevice::Append);
            out << quint32(1) << quint32(1u << 30);
            message.append(QByteArray(128 * 1024, 'x'));
        }
        QVERIFY(message.size() > 64 * 1024);
        QLocalSocket stranger;
        stranger.connectToServer(first.serverName());
        QVERIFY(stranger.waitForConnected(2000));
        stranger.write(message);
        // The same greeting in a message of a viewer's size is taken.
        droppedWhileViewerServed(stranger, first.serverName(), window);
    }

    // Whatever the session's umask, the socket is the user's: another user on
    // the machine must not show pages in the window, or flood it.
    void socketIsTheUsersAlone()
    {
        const mode_t sessionMask = ::umask(0);
        const auto restoreMask = qScopeGuard([sessionMask] { ::umask(sessionMask); });
        // The runtime folder is closed to others as well; opened here, the
        // socket file is the only guard left.
        QVERIFY(QFile::setPermissions(m_runtime->path(), QFile::ReadOwner | QFile::WriteOwner |
                                                             QFile::ExeOwner | QFile::ExeGroup |
                                                             QFile::ExeOther));
        HelpViewerWindow window;
        HelpViewerInstance first(m_runtime->path());
        QCOMPARE(first.claim({m_file, QStringLiteral("15")}, &window), HelpViewerInstance::Role::Serving);

        struct stat status = {};
        QCOMPARE(::stat(QFile::encodeName(first.serverName()).constData(), &status), 0);
        QVERIFY(S_ISSOCK(status.st_mode));
        QCOMPARE(status.st_uid, ::getuid());
        QCOMPARE(status.st_mode & (S_IRWXG | S_IRWXO), mode_t(0));

        // Another user reaches a socket open to all beside it, but not this one.
        QLocalServer open;
        open.setSocketOptions(QLocalServer::WorldAccessOption);
        QVERIFY(open.listen(QDir(m_runtime->path()).filePath(QStringLiteral("open"))));
        QCOMPARE(connectsAsNobody(open.fullServerName()), 0);
        QCOMPARE(connectsAsNobody(first.serverName()), EACCES);
    }

    void foreignDataOnTheSocketIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("message");
        QByteArray otherGreeting;
        {
            QDataStream out(&otherGreeting, QIODevice::WriteOnly);
            out << QStringLiteral("something else") << QStringList{m_file, QStringLiteral("17")};
        }
        QTest::newRow("another greeting") << otherGreeting;
        // Small, but a list no viewer sends: neither waited for nor made.
        QByteArray endless = viewerMessage({}).chopped(4);
        {
            QDataStream out(&endless, QIODevice::Append);
            out << quint32(0xFFFFFFFFu);
        }
        QTest::newRow("a list of 2^32-1 arguments, still coming") << endless;
        QByteArray many = viewerMessage({}).chopped(4);
        {
            QDataStream out(&many, QIODevice::Append);
            out << quint32(17);
            for (int i = 0; i < 17; ++i) {
                out << (i == 0 ? m_file : QStringLiteral("17"));
            }
        }
        QTest::newRow("17 arguments") << many;
        QByteArray odd = viewerMessage({}).chopped(4);
        {
            QDataStream out(&odd, QIODevice::Append);
            out << quint32(2) << quint32(3);
            out.writeRawData("abc", 3);
            out << QStringLiteral("17");
        }
        QTest::newRow("a string of an odd byte count") << odd;
    }

    // Whatever comes on the socket that is no viewer's request loses its
    // connection at once, shows nothing, and the viewer goes on serving.
    void foreignDataOnTheSocketIsIgnored()
    {
        QFETCH(QByteArray, message);
        HelpViewerWindow window;
        HelpViewerInstance first(m_runtime->path());
        QCOMPARE(first.claim({m_file, QStringLiteral("15")}, &window), HelpViewerInstance::Role::Serving);
        window.start({m_file, QStringLiteral("15")});

        QLocalSocket stranger;
        stranger.connectToServer(first.serverName());
        QVERIFY(stranger.waitForConnected(2000));
        stranger.write(message);
        stranger.flush();
        droppedWhileViewerServed(stranger, first.serverName(), window);
    }

    void viewerEndsWithItsPrograms_data()
    {
        QTest::addColumn<int>("programs");
        QTest::addColumn<bool>("byHand"); // the viewer started for the reader, too
        QTest::newRow("one program") << 1 << false;
        QTest::newRow("two programs, ended in turn") << 2 << false;
        QTest::newRow("one program, and a start by hand") << 1 << true;
    }

    // After Выход, or a crash, no help window stays: the viewer ends once
    // every program it was opened for has, and not before; a start the
    // reader made keeps it.
    void viewerEndsWithItsPrograms()
    {
        QFETCH(int, programs);
        QFETCH(bool, byHand);
        std::vector<std::unique_ptr<OwnedProcess>> started;
        for (int i = 0; i < programs; ++i) {
            started.push_back(startProgram());
            QVERIFY(started.back());
        }
        const QString socketFile = HelpViewerInstance(m_runtime->path()).serverName();
        std::unique_ptr<OwnedProcess> viewer =
            startViewer({HelpOwners::option(started.at(0)->processId()), m_file, QStringLiteral("15")});
        QVERIFY(runUntil([&] { return answers(socketFile); }));
        for (int i = 1; i < programs; ++i) {
            std::unique_ptr<OwnedProcess> later =
                startViewer({HelpOwners::option(started.at(i)->processId()), m_file, QStringLiteral("17")});
            QVERIFY(later->waitForFinished(10000));
            QCOMPARE(later->exitCode(), 0);
        }
        if (byHand) {
            std::unique_ptr<OwnedProcess> later = startViewer({m_file, QStringLiteral("17")});
            QVERIFY(later->waitForFinished(10000));
            QCOMPARE(later->exitCode(), 0);
        }

        for (int i = 0; i + 1 < programs; ++i) {
            QVERIFY(endProgram(*started.at(i)));
            // Twice: an end taken for the last one would have ended the
            // viewer by the second.
            QVERIFY(serves(socketFile, started.at(i + 1)->processId()));
            QVERIFY(serves(socketFile, started.at(i + 1)->processId()));
            QCOMPARE(viewer->state(), QProcess::Running);
        }
        QVERIFY(endProgram(*started.back()));
        if (byHand) {
            QVERIFY(serves(socketFile, started.back()->processId()));
            QVERIFY(serves(socketFile, started.back()->processId()));
            QCOMPARE(viewer->state(), QProcess::Running);
            return;
        }
        QVERIFY(runUntil([&] { return viewer->state() == QProcess::NotRunning; }));
        QCOMPARE(viewer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(viewer->exitCode(), 0);
        // Closed as the reader closes it: its place kept for the next time.
        QVERIFY(QFileInfo::exists(QDir(configHome()).filePath(QStringLiteral("ardenta/HelpViewer.conf"))));
        QVERIFY(!answers(socketFile));
    }

    // The program ended between asking and the viewer's start.
    void viewerForAProgramGoneEndsAtOnce()
    {
        qint64 gone = 0;
        {
            const std::unique_ptr<OwnedProcess> program = startProgram();
            QVERIFY(program);
            gone = program->processId();
            QVERIFY(endProgram(*program));
        }
        std::unique_ptr<OwnedProcess> viewer =
            startViewer({HelpOwners::option(gone), m_file, QStringLiteral("15")});
        QVERIFY(runUntil([&] { return viewer->state() == QProcess::NotRunning; }));
        QCOMPARE(viewer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(viewer->exitCode(), 0);
    }

    void ownerOptionIsTakenOffTheArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<qint64>("owner");
        QTest::addColumn<QStringList>("rest");
        const QStringList topic{QStringLiteral("/opt/orla.hlp"), QStringLiteral("15")};
        QTest::newRow("a program's start") << QStringList{"--owner=4242"} + topic << qint64(4242) << topic;
        QTest::newRow("a start by hand") << topic << qint64(0) << topic;
        QTest::newRow("no number") << QStringList{"--owner="} + topic << qint64(0) << topic;
        QTest::newRow("not a number") << QStringList{"--owner=12ab"} + topic << qint64(0) << topic;
        QTest::newRow("negative, a process group") << QStringList{"--owner=-1"} + topic << qint64(0) << topic;
        // Only in front, where the program puts it: later it is the file or the topic.
        QTest::newRow("after the file") << QStringList{topic.at(0), "--owner=4242", topic.at(1)} << qint64(0)
                                        << QStringList{topic.at(0), "--owner=4242", topic.at(1)};
        QTest::newRow("nothing") << QStringList() << qint64(0) << QStringList();
    }

    void ownerOptionIsTakenOffTheArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(qint64, owner);
        QFETCH(QStringList, rest);
        QCOMPARE(HelpOwners::take(&arguments), owner);
        QCOMPARE(arguments, rest);
        if (owner > 0) {
            QCOMPARE(HelpOwners::option(owner), QStringLiteral("--owner=4242"));
        }
    }

    void simultaneousStartsAgreeOnOneViewer()
    {
        constexpr int starts = 4;
        std::vector<std::unique_ptr<OwnedProcess>> viewers;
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
        std::unique_ptr<OwnedProcess> later = startViewer({m_file, QStringLiteral("1")});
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
