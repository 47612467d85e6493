#pragma once

#include "OraclePgConnection.h"

#include <QStringList>
#include <QVariantList>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// One connection of its own and one thread that waits on it for news from the server
// (alerts or pipe messages) and hands each to the delivery function, on that thread. A lost
// connection is made again with the same logon, as often as it takes, until a stop.
class TOracleEventListener {
public:
    using TDeliver = std::function<void(const QString& objectName, const QVariantList& info)>;
    using TConnectionWork = std::function<void(TOraclePgConnection& connection)>;

    virtual ~TOracleEventListener();
    TOracleEventListener(const TOracleEventListener&) = delete;
    TOracleEventListener& operator=(const TOracleEventListener&) = delete;

    // Connects on the caller's thread, so that a refused logon raises there, then waits on
    // a thread of its own.
    void Start();
    // From any thread; the thread ends at once, even while the server is still waiting in
    // a call of it.
    void RequestStop();
    // Returns when the thread has ended. On the GUI thread, questions that other threads
    // put to it are answered meanwhile, so a handler that asks one cannot hold the stop up.
    void WaitForEnd();
    bool OnListenerThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

    // Runs the work on the listener's thread and connection, between its waits and in the
    // order posted; from any thread, the listener's own among them, and returns at once.
    // Work still waiting at a stop is dropped. An EOracleError of the work is the
    // listener's own: a lost connection is made again, and the work that met it is gone.
    void Post(TConnectionWork work);

protected:
    TOracleEventListener(TPgLogon logon, TDeliver deliver);

    // After every connect: what the server must know before the waiting starts.
    virtual void Prepare() {}
    // Waits for news once and delivers what came; returns early at a stop. A lost
    // connection or a server error raises EOracleError.
    virtual void WaitOnce() = 0;

    // Every derived destructor calls it first: the thread runs the derived class's wait.
    void EndThread();
    TOraclePgConnection& Connection() { return m_connection; }
    bool StopRequested() const { return m_stop; }
    // Waits until the socket can be read (true), or a stop is requested or work is posted
    // (false).
    [[nodiscard]] bool WaitForReading(int socket);
    void Deliver(const QString& objectName, const QVariantList& info) { m_deliver(objectName, info); }

private:
    void Run();
    void Connect();
    void Reconnect();
    void Pause(int milliseconds);
    void SetSocket(int socket);
    void RunPosted();

    const TPgLogon m_logon;
    const TDeliver m_deliver;
    TOraclePgConnection m_connection;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    int m_wakeUp = -1; // an eventfd written at a stop
    int m_ended = -1;  // an eventfd written when the thread ends
    int m_postedSignal = -1; // an eventfd written when work is posted
    std::mutex m_postedMutex;
    std::deque<TConnectionWork> m_posted;
    std::mutex m_socketMutex;
    int m_socket = -1; // the connection's socket while it is open
};

// Alerts: LISTEN on the names in lower case, as the server signals them; each comes with
// the name as given here, and its message as the one element of the information.
std::unique_ptr<TOracleEventListener> NewOracleAlertListener(const TPgLogon& logon, const QStringList& names,
                                                             TOracleEventListener::TDeliver deliver);

// A pipe of orafce's DBMS_PIPE that the logon's login made: each message comes with all its
// items, in order.
std::unique_ptr<TOracleEventListener> NewOraclePipeListener(const TPgLogon& logon, const QString& pipeName,
                                                            TOracleEventListener::TDeliver deliver);
