/*
 * Keeps one released clone session per source session for reuse. Of finds or creates the keeper as
 * a direct child of the source, which ties its life to the source. Keep stores a reset session and
 * starts a one-shot idle timer. Take hands the session back only after checking its logon and its
 * connection. Close, run when the timer fires, drops it.
 */
#include "NAX_CloneKeeper.h"

#include "OracleSession.h"

#include <QThread>
#include <exception>

TNaxCloneKeeper::TNaxCloneKeeper(TOracleSession& source)
    : QObject(&source)
    , m_source(source)
{
    // One timeout per Keep; after a minute unused, Close ends the session.
    m_idle.setSingleShot(true);
    m_idle.setInterval(kIdleTime);
    connect(&m_idle, &QTimer::timeout, this, &TNaxCloneKeeper::Close);
}

TNaxCloneKeeper::~TNaxCloneKeeper() = default;

TNaxCloneKeeper* TNaxCloneKeeper::Of(TOracleSession& source)
{
    // The keeper and its timer live on the source's thread, so nothing is kept for any other
    // thread.
    if (QThread::currentThread() != source.thread())
        return nullptr;
    // Direct children only, so a keeper that belongs to a child session is not taken for this one.
    auto* keeper = source.findChild<TNaxCloneKeeper*>(QString(), Qt::FindDirectChildrenOnly);
    return keeper ? keeper : new TNaxCloneKeeper(source);
}

bool TNaxCloneKeeper::HasSourceLogon(const TOracleSession& session) const
{
    return session.LogonUsername() == m_source.LogonUsername() && session.LogonPassword() == m_source.LogonPassword()
        && session.LogonDatabase() == m_source.LogonDatabase();
}

std::unique_ptr<TOracleSession> TNaxCloneKeeper::Take()
{
    m_idle.stop();
    // Moved out first, so every path leaves nothing kept; a rejected session is destroyed on
    // return.
    std::unique_ptr<TOracleSession> kept = std::move(m_kept);
    if (!kept || !m_source.Connected() || !HasSourceLogon(*kept))
        return nullptr;
    try {
        // An idle connection may have been ended by the server meanwhile.
        if (kept->CheckConnection(false) == TCheckConnectionResult::ccOK)
            return kept;
    } catch (...) {
    }
    return nullptr;
}

void TNaxCloneKeeper::Keep(std::unique_ptr<TOracleSession> session) noexcept
{
    // Closed (destroyed) where it is not kept: with an exception on its way the server
    // rolls the session's work back.
    if (!session || std::uncaught_exceptions() > 0 || QThread::currentThread() != thread()
        || session->thread() != thread() || !session->Connected() || !m_source.Connected()
        || !HasSourceLogon(*session))
        return;
    try {
        // A failed reset returns before storing, so the session is destroyed on return.
        session->ResetSession();
    } catch (...) {
        return;
    }
    // Replacing the pointer destroys any session kept before.
    m_kept = std::move(session);
    m_idle.start();
}

void TNaxCloneKeeper::Close()
{
    m_idle.stop();
    m_kept.reset();
}
