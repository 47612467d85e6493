#pragma once

#include "OracleSession.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TOracleEventListener;

enum class TOracleEventObjectType { otAlert, otPipe };

// Listens to database alerts or pipes, as the client's code knows the pack's event
// component. It makes its own connections with a copy of its session's logon taken at
// Start, so it goes on listening after that session is freed.
//
// Alerts are LISTEN/NOTIFY: an alert arrives when the signalling transaction commits, as
// DBMS_ALERT's do; the information holds the message as its one element. Pipes are orafce's
// DBMS_PIPE, which is not transactional: what a running job sends arrives at once; the
// information holds the message's items in order. A pipe is heard only when the logon's
// login made it (the server's nax_compat.create_pipe). Each pipe name has a connection of
// its own, all alert names share one.
//
// A synchronized listener runs its handler on the thread it lives on (the GUI thread), as a
// queued call; otherwise the handler runs on the listener's own thread, where it still runs
// while the GUI thread is blocked in a statement. The handlers of one listener never run at
// the same time. An exception of a handler is shown by the application's one handler.
class TOracleEvent : public QObject {
    Q_OBJECT
public:
    using TEventHandler = std::function<void(TOracleEvent* sender, const QString& objectName, const QVariantList& info)>;
    using TConnectionWork = std::function<void(TOraclePgConnection& connection)>;

    explicit TOracleEvent(QObject* parent = nullptr);
    ~TOracleEvent() override;

    // The properties below take effect at the next Start.
    TOracleSession* Session() const { return m_session; }
    void SetSession(TOracleSession* session) { m_session = session; }
    TOracleEventObjectType ObjectType() const { return m_objectType; }
    void SetObjectType(TOracleEventObjectType objectType) { m_objectType = objectType; }
    // Names separated by ";".
    const QString& ObjectNames() const { return m_objectNames; }
    void SetObjectNames(const QString& objectNames) { m_objectNames = objectNames; }
    bool Synchronized() const { return m_synchronized; }
    void SetSynchronized(bool synchronized) { m_synchronized = synchronized; }
    const TEventHandler& OnEvent() const { return m_onEvent; }
    void SetOnEvent(TEventHandler handler) { m_onEvent = std::move(handler); }

    // Connects and starts listening; a refused logon raises EOracleError here. Does nothing
    // when started.
    void Start();
    // Ends the listening within moments, also while a wait is in progress; nothing is
    // delivered afterwards. Not from inside a handler of this listener.
    void Stop();
    bool Started() const { return m_started; }

    // Runs the work on the listener's own thread and connection (the alerts', or the first
    // pipe's) between its waits, for what is asked of the server beside the listening;
    // from any thread, a handler among them (the work then runs once the handler has
    // returned), and returns at once. Only while started, not during Start or Stop; work
    // still waiting at a stop is dropped. A server error of the work is the listener's own
    // (a lost connection is made again); an exception of another kind is shown as a
    // handler's is.
    void PostToConnection(TConnectionWork work);

private:
    void Deliver(const QString& objectName, const QVariantList& info);

    QPointer<TOracleSession> m_session;
    TOracleEventObjectType m_objectType = TOracleEventObjectType::otAlert;
    QString m_objectNames;
    bool m_synchronized = true;
    TEventHandler m_onEvent;

    bool m_started = false;
    // The handler and mode of the running listeners, fixed at Start.
    TEventHandler m_runningHandler;
    bool m_runningSynchronized = true;
    // Counts the starts, so that a queued call from before a Stop is dropped.
    int m_run = 0;
    std::mutex m_handlerMutex;
    std::vector<std::unique_ptr<TOracleEventListener>> m_listeners;
};
