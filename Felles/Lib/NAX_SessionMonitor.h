#pragma once

#include "NAX_SessionHooks.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class TOracleEvent;
class TOraclePgConnection;
class TOracleSession;

// Whether a blocking alert's message names the session: the message lists the blocked
// sessions as #id#id#, and an empty one stands for every session.
bool NaxBlockingMessageNames(const QString& message, int sessionId);

// The program's watch over its sessions, for two kinds of news that must reach the user
// while the GUI thread waits in a statement: another user's lock that a statement of ours
// waits for, and an administrator's broadcast. One monitor at a time, from construction to
// destruction; it learns of every session the database services make, clone or connect, and
// keeps one alert listener per logon database, whose connection holds the only copy of the
// logon it was started with.
//
// When a statement of the program has waited two seconds for the server, the monitor asks
// the server, on the listener's connection and at most every two seconds per database, to
// publish the sessions that wait for another session's lock. Every client's monitor hears
// the blocking alert; for the first of its own sessions that it names and that still waits,
// the user is asked, on the GUI thread (inside the waiting statement when that is where the
// GUI thread is), whether to go on waiting or to break the statement, which then fails with
// ORA-01013 and leaves the session and its transaction as they were before it; the question
// goes by itself when the statement's answer comes, the lock being gone. Any login can
// send an alert, so a blocking alert is taken only for sessions whose statements have said
// that they wait long, and a broadcast alert only names a message that the administrators'
// procedure stored; the monitor shows that message's text, once.
class TNaxDoaSessionMonitor final : public INaxSessionRegistry {
public:
    // Installs itself as the session registry and in the wait for the server.
    TNaxDoaSessionMonitor();
    ~TNaxDoaSessionMonitor() override;
    TNaxDoaSessionMonitor(const TNaxDoaSessionMonitor&) = delete;
    TNaxDoaSessionMonitor& operator=(const TNaxDoaSessionMonitor&) = delete;

    // From the GUI thread. A connected session gets a listener for its logon database
    // unless one serves it already; the errors of starting it pass to the caller. A
    // registered session leaves the monitor when it is destroyed.
    void Register(TOracleSession* session);
    void Unregister(TOracleSession* session);

    void RegisterOracleSession(TOracleSession* session) override { Register(session); }
    void ReregisterOracleSession(TOracleSession* session) override;

private:
    struct THolder {
        QPointer<TOracleSession> session; // read on the GUI thread only
        const TOracleSession* identity;
        int sessionId;
        QString database;
        bool connected;
        QMetaObject::Connection destroyedConnection;
        // When a statement of the session last said that it waits long; none once its
        // answer has come.
        std::chrono::steady_clock::time_point lastLongWait{};
    };
    // A session that a blocking alert named, as the monitor knew it then.
    struct TCandidate {
        const TOracleSession* identity;
        int sessionId;
    };
    struct TListener;
    struct TQuestion;

    static void HearOfWait(int backendPid, bool waiting);
    void RequestPublish(int backendPid);
    void WaitEnded(int backendPid);
    // The question about a candidate's wait, on the GUI thread, unless the wait has ended.
    void AskWhetherToWait(const TCandidate& candidate, const QString& user);
    void EnsureSignalListener(TOracleSession& session);
    void SignalReceived(TListener& listener, const QString& signalName, const QString& message);
    void AskAboutBlockedSession(TOraclePgConnection& connection, const QString& database, const QString& message);
    std::vector<TCandidate> BlockedCandidates(const QString& database, const QString& message) const;
    void BreakStatementOf(const TCandidate& candidate);
    TListener* FindListener(const QString& database) const;
    std::vector<THolder>::iterator FindHolder(const TOracleSession* session);

    INaxSessionRegistry* m_previousRegistry;
    std::function<void(int, bool)> m_previousLongWaitHandler;
    // Under the monitor lock.
    std::vector<THolder> m_holders;
    std::vector<std::unique_ptr<TListener>> m_listeners;
    std::vector<std::shared_ptr<TQuestion>> m_questions;
};
