#include "HelpViewerInstance.h"

#include "HelpOwners.h"
#include "HelpRequest.h"
#include "HelpViewerWindow.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>

namespace {

constexpr char kAccepted = 'y';
// A running viewer answers within its event loop; one that does not answer
// in this time is taken for hung, and this start shows its own window.
constexpr int kAnswerMs = 3000;
constexpr int kLockMs = 5000;

} // namespace

HelpViewerInstance::HelpViewerInstance(const QString& runtimeDir, QObject* parent)
    : QObject(parent), m_runtimeDir(runtimeDir),
      m_serverName(QDir(runtimeDir).filePath(QStringLiteral("ardenta-help")))
{}

HelpViewerInstance::~HelpViewerInstance() = default;

QString HelpViewerInstance::defaultRuntimeDir()
{
    // Qt makes a private /tmp/runtime-<user> when XDG_RUNTIME_DIR is unset.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

HelpViewerInstance::Role HelpViewerInstance::claim(const QStringList& arguments, HelpViewerWindow* window,
                                                   qint64 owner)
{
    if (m_runtimeDir.isEmpty()) {
        return Role::Alone;
    }
    QLockFile lock(QDir(m_runtimeDir).filePath(QStringLiteral("ardenta-help.lock")));
    // A lock left by a crashed viewer is stale and taken over by QLockFile;
    // one held too long is ignored rather than leaving the user without help.
    lock.tryLock(kLockMs);
    if (handOver(arguments, owner)) {
        return Role::HandedOver;
    }
    return listen(window) ? Role::Serving : Role::Alone;
}

bool HelpViewerInstance::handOver(const QStringList& arguments, qint64 owner)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kAnswerMs)) {
        return false;
    }
    // The program rides first, as on the command line.
    socket.write(
        HelpRequest::encode(owner > 0 ? QStringList{HelpOwners::option(owner)} + arguments : arguments));
    if (!socket.waitForBytesWritten(kAnswerMs)) {
        return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(kAnswerMs)) {
            return false;
        }
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kAccepted;
}

bool HelpViewerInstance::listen(HelpViewerWindow* window)
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody answered on the socket while this start held the lock, so a
    // socket file there is left from a viewer that crashed.
    QLocalServer::removeServer(m_serverName);
    if (!m_server->listen(m_serverName)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    const QPointer<HelpViewerWindow> target(window);
    connect(m_server, &QLocalServer::newConnection, this, [this, target] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket, target] {
                if (target) {
                    receive(socket, target);
                }
            });
            if (socket->bytesAvailable() > 0 && target) {
                receive(socket, target);
            }
        }
    });
    return true;
}

void HelpViewerInstance::receive(QLocalSocket* socket, HelpViewerWindow* window)
{
    QStringList arguments;
    switch (HelpRequest::read(*socket, &arguments)) {
    case HelpRequest::Status::Incomplete:
        return;
    case HelpRequest::Status::Refused:
        socket->abort();
        return;
    case HelpRequest::Status::Accepted:
        break;
    }
    socket->putChar(kAccepted);
    socket->flush();
    const qint64 owner = HelpOwners::take(&arguments);
    if (m_owners)
        m_owners->add(owner);
    window->start(arguments);
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
