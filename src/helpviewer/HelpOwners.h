#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class ProcessWatch;

// The programs the help window was opened for. The program passes its
// process with each start (--owner=PID before the file); once every one of
// them has ended, so does the window: no window of the program outlives its
// main window, however the program ended. A start by hand, or for a process
// that cannot be watched, keeps the window until the reader closes it.
class HelpOwners : public QObject
{
    Q_OBJECT

public:
    explicit HelpOwners(QObject* parent = nullptr);
    ~HelpOwners() override;

    // The option the program puts first, and its process taken off a
    // start's arguments: 0 when there is none.
    static QString option(qint64 pid);
    static qint64 take(QStringList* arguments);

    // Another start, for the program with this process (0: by hand).
    void add(qint64 pid);

Q_SIGNALS:
    // The last of the programs has ended, and nothing keeps the window.
    void allEnded();

private:
    void ownerEnded();

    bool m_kept = false;
    QHash<qint64, std::shared_ptr<ProcessWatch>> m_watches;
};
