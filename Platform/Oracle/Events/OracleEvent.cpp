/*
 * Watches database alerts or pipes on background threads and hands each message to one handler.
 * Start copies the session's logon, splits the names and fixes the handler and the delivery mode
 * for this run. It then starts one alert listener for all names, or one pipe listener per name.
 * Each listener calls Deliver on its own thread, which either queues the handler to this object's
 * thread or runs it at once under a mutex. Running objects are kept in a process-wide set, so that
 * a post routine can stop the ones still running when the application object is destroyed.
 */
#include "OracleEvent.h"

#include "NaxException.h"
#include "OracleEventListeners.h"
#include "OracleSession.h"

#include <QCoreApplication>
#include <QDebug>
#include <set>

namespace {

// Listeners still running when the application object goes are stopped then, before the
// libraries their threads use are torn down: a program that never frees a listener
// still ends at once.
struct TRunningEvents {
    std::mutex mutex;
    std::set<TOracleEvent*> events;
    bool stopAtExitAdded = false;
};

TRunningEvents& Running()
{
    static TRunningEvents running;
    return running;
}

void StopRunningEvents()
{
    // The set is copied under the lock and the events are stopped outside it, because Stop calls
    // RemoveRunning, which takes the same non-recursive mutex.
    std::set<TOracleEvent*> events;
    {
        std::lock_guard lock(Running().mutex);
        events = Running().events;
    }
    for (TOracleEvent* event : events)
        event->Stop();
}

void AddRunning(TOracleEvent* event)
{
    TRunningEvents& running = Running();
    std::lock_guard lock(running.mutex);
    running.events.insert(event);
    // The routine is registered once, and only when an application object exists; without one,
    // nothing stops the listeners at exit.
    if (!running.stopAtExitAdded && QCoreApplication::instance()) {
        qAddPostRoutine(StopRunningEvents);
        running.stopAtExitAdded = true;
    }
}

void RemoveRunning(TOracleEvent* event)
{
    std::lock_guard lock(Running().mutex);
    Running().events.erase(event);
}

// Shows a handler's exception as the event loop shows every other one.
void ReportOnGuiThread(std::exception_ptr error)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        qWarning("event listener: a handler failed");
        return;
    }
    // The rethrow happens inside a queued call on the application object, so the exception
    // surfaces from the GUI thread's event loop rather than from the listener thread.
    QMetaObject::invokeMethod(application, [error] { std::rethrow_exception(error); }, Qt::QueuedConnection);
}

} // namespace

TOracleEvent::TOracleEvent(QObject* parent)
    : QObject(parent)
{
}

TOracleEvent::~TOracleEvent()
{
    Stop();
}

void TOracleEvent::Start()
{
    if (m_started)
        return;
    // Precondition: a session must be set before the first Start.
    NAX_ASSERT(m_session);
    const TPgLogon logon{m_session->LogonDatabase(), m_session->LogonUsername(), m_session->LogonPassword()};
    QStringList names;
    // Example: " Nax_Test ; Andre" gives ["Nax_Test", "Andre"]; empty pieces such as those from
    // ";;" or a trailing ";" are dropped.
    for (const QString& name : m_objectNames.split(QLatin1Char(';'))) {
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
    }
    m_runningHandler = m_onEvent;
    m_runningSynchronized = m_synchronized;
    // Bumped before any listener runs, so a queued call captured in an earlier run no longer
    // matches and is dropped.
    ++m_run;
    auto deliver = [this](const QString& objectName, const QVariantList& info) { Deliver(objectName, info); };

    std::vector<std::unique_ptr<TOracleEventListener>> listeners;
    // With no names no listener is made, yet Start still marks the object started.
    if (m_objectType == TOracleEventObjectType::otAlert && !names.isEmpty())
        listeners.push_back(NewOracleAlertListener(logon, names, deliver));
    for (const QString& name : names) {
        if (m_objectType == TOracleEventObjectType::otPipe)
            listeners.push_back(NewOraclePipeListener(logon, name, deliver));
    }
    // A listener that fails to start takes the ones started before it down with it.
    for (auto& listener : listeners)
        listener->Start();
    // If a listener's Start throws, the local vector is destroyed, and each destructor ends its
    // thread before the exception leaves Start.
    m_listeners = std::move(listeners);
    m_started = true;
    AddRunning(this);
}

void TOracleEvent::Stop()
{
    if (!m_started)
        return;
    // Stopping from a listener's own thread would make it wait for, and join, itself.
    for (const auto& listener : m_listeners)
        NAX_ASSERT(!listener->OnListenerThread());
    RemoveRunning(this);
    // All listeners are asked to stop before any is waited for, so they wind down together rather
    // than one after another.
    for (const auto& listener : m_listeners)
        listener->RequestStop();
    for (const auto& listener : m_listeners)
        listener->WaitForEnd();
    m_listeners.clear();
    m_started = false;
}

void TOracleEvent::PostToConnection(TConnectionWork work)
{
    NAX_ASSERT(m_started && !m_listeners.empty());
    // The front listener is the alert listener or the first pipe's listener.
    m_listeners.front()->Post([work = std::move(work)](TOraclePgConnection& connection) {
        try {
            work(connection);
        } catch (const EOracleError&) {
            // A server error reaches the listener's Run loop, which logs it and reconnects or
            // pauses.
            throw;
        } catch (...) {
            ReportOnGuiThread(std::current_exception());
        }
    });
}

void TOracleEvent::Deliver(const QString& objectName, const QVariantList& info)
{
    // The run number is captured now; the queued call runs the handler only if no Stop or Start
    // happened meanwhile.
    if (m_runningSynchronized) {
        QMetaObject::invokeMethod(
            this,
            [this, run = m_run, objectName, info] {
                // A copy: the handler may stop and start this listener again.
                const TEventHandler handler = m_runningHandler;
                if (m_started && run == m_run && handler)
                    handler(this, objectName, info);
            },
            Qt::QueuedConnection);
        return;
    }
    // The mutex serialises handlers from the several pipe threads of one event.
    std::lock_guard lock(m_handlerMutex);
    if (!m_runningHandler)
        return;
    try {
        m_runningHandler(this, objectName, info);
    } catch (...) {
        ReportOnGuiThread(std::current_exception());
    }
}
