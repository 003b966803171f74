#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class HelpOwners;
class HelpViewerWindow;
class QLocalServer;
class QLocalSocket;

// One help viewer per user: the first start listens on a local socket in the
// user's runtime folder; a later start hands its arguments to it and ends, so
// every Help press shows its topic in the one open window.
class HelpViewerInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role
    {
        // A running viewer took the arguments; this start has nothing to do.
        HandedOver,
        // This start is the viewer; later starts reach its window.
        Serving,
        // No socket could be had: this start shows its own window.
        Alone
    };

    // runtimeDir: a folder only this user can enter (XDG_RUNTIME_DIR).
    explicit HelpViewerInstance(const QString& runtimeDir, QObject* parent = nullptr);
    ~HelpViewerInstance() override;

    static QString defaultRuntimeDir();
    QString serverName() const { return m_serverName; }

    // Hands the arguments, and the program this start is for (0: none), to
    // the running viewer or, when none answers, becomes the viewer for the
    // window. Two starts at once agree on one viewer: the decision is taken
    // under a lock file.
    Role claim(const QStringList& arguments, HelpViewerWindow* window, qint64 owner = 0);
    // Where the programs of later starts go, so that the window ends with
    // the last of them.
    void setOwners(HelpOwners* owners) { m_owners = owners; }

private:
    bool handOver(const QStringList& arguments, qint64 owner);
    bool listen(HelpViewerWindow* window);
    void receive(QLocalSocket* socket, HelpViewerWindow* window);

    QString m_runtimeDir;
    QString m_serverName;
    QLocalServer* m_server = nullptr;
    HelpOwners* m_owners = nullptr;
};
