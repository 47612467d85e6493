#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>

class TOracleSession;

// Keeps the session of a released clone for the next clone of the same source session. A
// new logon costs the server a new process, and that process's first statements pay for
// cold caches; a report run or a new window pays both when its clone is a new logon. The
// session is reset when it is kept (committed and put back as a new logon leaves it), and
// handed out again only while it still has its source's logon. One session is kept per
// source; it is closed after a minute unused, when the source logs off or is destroyed,
// and when another takes its place.
class TNaxCloneKeeper final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kIdleTime = std::chrono::seconds(60);
    ~TNaxCloneKeeper() override;

    // The keeper of the source (made on first use, a child of it); none off the source's
    // thread, where nothing is kept.
    static TNaxCloneKeeper* Of(TOracleSession& source);

    // The kept session when it still serves the source: connected and answering, with the
    // source's user, password and database, while the source is connected. Otherwise none,
    // and the kept session is closed.
    std::unique_ptr<TOracleSession> Take();
    // Keeps the released session, reset, in place of the one kept before. A session that is
    // released while an exception unwinds is closed as its destruction would close it (the
    // server rolls back), and so is one that is broken, not the source's logon, or fails to
    // reset. Never raises.
    void Keep(std::unique_ptr<TOracleSession> session) noexcept;
    // Closes the kept session.
    void Close();

    bool HasKept() const { return m_kept != nullptr; }

private:
    explicit TNaxCloneKeeper(TOracleSession& source);
    bool HasSourceLogon(const TOracleSession& session) const;

    TOracleSession& m_source;
    QTimer m_idle;
    std::unique_ptr<TOracleSession> m_kept;
};
