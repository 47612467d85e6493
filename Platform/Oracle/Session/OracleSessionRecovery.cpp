#include "OracleSession.h"

#include "OracleRecoveryOver.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

// How the program's sessions come back after a lost connection: after each loss that one of
// them finds, the sessions of a thread are asked once, and those that lost theirs are
// recovered by their handlers in one sweep, so that one reconnect serves them all.

namespace {

// The program's sessions, and how many lost connections they have found: after each, the
// sessions of a thread are asked once whether theirs is lost too.
struct TSessionRegistry {
    std::mutex mutex;
    std::vector<TOracleSession*> sessions; // by mutex
    std::atomic<quint64> losses = 0;
};

TSessionRegistry& Sessions()
{
    static TSessionRegistry registry;
    return registry;
}

std::function<void()>& RecoveryOver()
{
    static std::function<void()> handler;
    return handler;
}

} // namespace

void TOracleSession::JoinSessions()
{
    std::lock_guard lock(Sessions().mutex);
    Sessions().sessions.push_back(this);
}

void TOracleSession::LeaveSessions()
{
    std::lock_guard lock(Sessions().mutex);
    std::erase(Sessions().sessions, this);
}

void TOracleSession::CountLoss()
{
    if (m_connection.IsOpen() && m_connection.IsBroken() && !std::exchange(m_lossCounted, true))
        ++Sessions().losses;
}

void TOracleSession::RecoverConnection()
{
    if (QThread::currentThread() != thread())
        return;
    // A handler may recover another session (a clone its source): the end is the outermost's.
    thread_local int depth = 0;
    ++depth;
    {
        const auto outermost = qScopeGuard([] { --depth; });
        RecoverEverySession();
        if (KnownLost() && m_onConnectionLost)
            m_onConnectionLost(this);
    }
    if (depth == 0 && RecoveryOver())
        RecoveryOver()();
}

void SetOnOracleRecoveryOver(std::function<void()> handler)
{
    RecoveryOver() = std::move(handler);
}

void TOracleSession::RecoverEverySession()
{
    TSessionRegistry& registry = Sessions();
    thread_local quint64 swept = 0;
    // A handler that recovers another session (a clone its source) is inside this sweep.
    thread_local bool sweeping = false;
    if (sweeping)
        return;
    QThread* const thread = QThread::currentThread();
    const auto ours = [thread](const TOracleSession* session) {
        return session->thread() == thread && session->m_onConnectionLost;
    };
    {
        // Sessions whose reconnect failed while the server was away are tried again with the
        // first that is, so that they all come back in the one reconnect the user is told of.
        // Mostly there is nothing to do, which every operation asks: it is found without
        // making the list below.
        std::lock_guard lock(registry.mutex);
        if (registry.losses == swept && std::ranges::none_of(registry.sessions, [&](const TOracleSession* session) {
                return ours(session) && session->m_awaitingReconnect;
            }))
            return;
    }
    std::vector<QPointer<TOracleSession>> sessions;
    {
        std::lock_guard lock(registry.mutex);
        for (TOracleSession* session : registry.sessions)
            if (ours(session))
                sessions.emplace_back(session);
    }
    const QScopedValueRollback inSweep(sweeping, true);
    swept = registry.losses;
    // Asked first, recovered after: a handler that copies from another session (a clone's
    // from its source) finds that one recovered or knowingly lost.
    for (const QPointer<TOracleSession>& session : sessions) {
        if (!session || !session->Connected() || session->KnownLost())
            continue;
        session->AskWhetherLost();
    }
    swept = registry.losses;
    for (const QPointer<TOracleSession>& session : sessions)
        if (session && session->KnownLost() && session->m_onConnectionLost)
            session->m_onConnectionLost(session);
    swept = registry.losses;
}

bool TOracleSession::RunsAgainAfterLoss(const EOracleError& error, bool heldWork) const
{
    return !heldWork && m_onConnectionLost && QThread::currentThread() == thread()
        && error.ErrorCode() == OracleErrorCode::kLostContact && !error.CommitInDoubt() && KnownLost();
}

bool TOracleSession::RecoveredForRead(const EOracleError& error)
{
    if (error.ErrorCode() != OracleErrorCode::kLostContact)
        return false;
    const bool runsAgain = RunsAgainAfterLoss(error, m_lostUncommittedWork);
    RecoverAfterFailure();
    return runsAgain && Connected() && !KnownLost();
}

void TOracleSession::RecoverAfterFailure()
{
    // The error that found the loss is the one to report; a recovery that fails as well is
    // tried again by the next operation.
    try {
        RecoverConnection();
    } catch (const std::exception&) {
    }
}
