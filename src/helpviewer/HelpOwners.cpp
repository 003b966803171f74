#include "HelpOwners.h"

#include <platform/ProcessWatch.h>

namespace {

const QString kOption = QStringLiteral("--owner=");

} // namespace

HelpOwners::HelpOwners(QObject* parent) : QObject(parent) {}

HelpOwners::~HelpOwners() = default;

QString HelpOwners::option(qint64 pid)
{
    return kOption + QString::number(pid);
}

qint64 HelpOwners::take(QStringList* arguments)
{
    if (arguments->isEmpty() || !arguments->constFirst().startsWith(kOption))
        return 0;
    bool ok = false;
    const qint64 pid = arguments->takeFirst().mid(kOption.size()).toLongLong(&ok, 10);
    return ok && pid > 0 ? pid : 0;
}

void HelpOwners::add(qint64 pid)
{
    if (pid <= 0) {
        m_kept = true;
        return;
    }
    const auto known = m_watches.constFind(pid);
    if (known != m_watches.constEnd() && (*known)->state() == ProcessWatch::State::Watching)
        return;
    auto watch = std::make_shared<ProcessWatch>(pid, [this] { ownerEnded(); });
    // Whose end cannot be seen keeps the window, as a start by hand does:
    // a window the reader still uses is never closed on a guess.
    if (watch->state() == ProcessWatch::State::Unknown)
        m_kept = true;
    m_watches.insert(pid, std::move(watch));
}

void HelpOwners::ownerEnded()
{
    if (m_kept)
        return;
    for (const auto& watch : std::as_const(m_watches)) {
        if (watch->state() == ProcessWatch::State::Watching)
            return;
    }
    Q_EMIT allEnded();
}
