#include "NAX_SessionMonitor.h"

#include "NAX_Dialogs.h"
#include "NaxException.h"
#include "OracleEvent.h"
#include "OracleGuiRequestQueue.h"
#include "OraclePgConnection.h"
#include "OracleQuery.h"
#include "OracleSession.h"

#include <QCoreApplication>
#include <QDialog>
#include <QScopeGuard>
#include <QStringList>
#include <chrono>
#include <mutex>

namespace {

using TClock = std::chrono::steady_clock;
constexpr auto kPublishInterval = std::chrono::seconds(2);
// A session counts as waiting long for this long after its statement last said so (which it
// does every two seconds while it waits), so that a blocking alert published for it is
// still taken when it comes.
constexpr auto kLongWaitHeard = std::chrono::seconds(5);
constexpr int kCancelAnswer = 1;

// The monitor lock. It guards the one monitor's holders and listeners and is held only
// for moments, never across a statement or a question: a statement that waits long calls
// into the monitor from its own thread, and a question runs the GUI thread's event loop,
// from which sessions register.
std::mutex g_monitorMutex;
TNaxDoaSessionMonitor* g_monitor = nullptr;

// The two signals' names and the newest broadcast message's id, in one read.
void ReadListenerStart(TOracleSession& session, QString& blockingName, QString& broadcastName, qint64& lastBroadcastId)
{
    TOracleQuery query;
    query.SetSession(&session);
    query.SetSQL(QStringLiteral("select nax_session_info.get_blocking_signal_name() blocking, "
                                "nax_session_info.get_broadcast_msg_signal_name() broadcast, "
                                "nax_session_info.last_broadcast_message_id() id from dual"));
    query.Execute();
    blockingName = query.FieldAsString(QStringLiteral("BLOCKING"));
    broadcastName = query.FieldAsString(QStringLiteral("BROADCAST"));
    lastBroadcastId = query.Field(QStringLiteral("ID")).toLongLong();
}

// The listener's connection is a plain libpq connection, so what the monitor asks on it is
// written as the server takes it.
QString BlockingUser(TOraclePgConnection& connection, int sessionId)
{
    const TPgCommand command{"SELECT nax_session_info.username_of_blocking_session($1)", {QByteArray::number(sessionId)}};
    const TPgExchange exchange = connection.Run({&command, 1});
    const auto& rows = exchange.results.front().rows;
    return rows.empty() || !rows.front().front() ? QString() : QString::fromUtf8(*rows.front().front());
}

void PublishBlockedSessions(TOraclePgConnection& connection)
{
    const TPgCommand command{"SELECT nax_session_info.publish_blocked_sessions()"};
    connection.Run({&command, 1});
}

// The stored text of an operator's message; empty when the id names none.
QString BroadcastText(TOraclePgConnection& connection, qint64 messageId)
{
    const TPgCommand command{"SELECT nax_session_info.broadcast_message($1)", {QByteArray::number(messageId)}};
    const TPgExchange exchange = connection.Run({&command, 1});
    const auto& rows = exchange.results.front().rows;
    return rows.empty() || !rows.front().front() ? QString() : QString::fromUtf8(*rows.front().front());
}

void ShowBroadcast(const QString& message)
{
    TOracleGuiRequestQueue::Instance().Ask([&message] {
        ShowMessageDialogEx(QStringLiteral("Driftsmelding fra Ovra"), TMsgDlgType::mtInformation, QStringLiteral("%s"),
                            {message}, {QStringLiteral("OK")}, 0, 0, QString());
        return QVariant();
    });
}

} // namespace

// A lock-wait question while it is up. Its fields are read and written under the monitor
// lock, the dialog on the GUI thread only.
struct TNaxDoaSessionMonitor::TQuestion {
    TCandidate candidate;
    bool started = false;
    bool waitEnded = false;
    QPointer<QDialog> dialog;

    // Ends the question as if nobody had answered it, on the GUI thread, where the dialog
    // runs: the statement it asked about has its answer.
    static void Withdraw(const std::shared_ptr<TQuestion>& question)
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [question] {
                // A dialog that a button ended meanwhile keeps that answer.
                if (question->dialog && question->dialog->isVisible())
                    question->dialog->done(0);
            },
            Qt::QueuedConnection);
    }
};

struct TNaxDoaSessionMonitor::TListener {
    QString database;
    QString blockingName;
    QString broadcastName;
    std::unique_ptr<TOracleEvent> event;
    TClock::time_point lastPublish;
    // The last operator's message shown, or the last one sent before the listener started;
    // read and written on the listener's thread only.
    qint64 lastBroadcastId = 0;
};

bool NaxBlockingMessageNames(const QString& message, int sessionId)
{
    return message.isEmpty() || message.contains(QLatin1Char('#') + QString::number(sessionId) + QLatin1Char('#'));
}

TNaxDoaSessionMonitor::TNaxDoaSessionMonitor()
{
    {
        std::lock_guard lock(g_monitorMutex);
        NAX_ASSERT(!g_monitor);
        g_monitor = this;
    }
    m_previousRegistry = SetNaxSessionRegistry(this);
    m_previousLongWaitHandler = TOraclePgConnection::SetLongWaitHandler(&HearOfWait);
}

TNaxDoaSessionMonitor::~TNaxDoaSessionMonitor()
{
    TOraclePgConnection::SetLongWaitHandler(m_previousLongWaitHandler);
    SetNaxSessionRegistry(m_previousRegistry);
    std::vector<std::unique_ptr<TListener>> listeners;
    {
        std::lock_guard lock(g_monitorMutex);
        g_monitor = nullptr;
        for (const THolder& holder : m_holders)
            QObject::disconnect(holder.destroyedConnection);
        m_holders.clear();
        listeners = std::move(m_listeners);
    }
    // Stopped outside the lock: a handler that runs meanwhile takes it.
    listeners.clear();
}

void TNaxDoaSessionMonitor::Register(TOracleSession* session)
{
    NAX_ASSERT(session);
    {
        std::lock_guard lock(g_monitorMutex);
        auto holder = FindHolder(session);
        if (holder == m_holders.end()) {
            m_holders.push_back({session, session, 0, QString(), false,
                                 QObject::connect(session, &QObject::destroyed, [this, session] { Unregister(session); })});
            holder = std::prev(m_holders.end());
        }
        holder->sessionId = session->SessionId();
        holder->database = session->LogonDatabase();
        holder->connected = session->Connected();
    }
    if (session->Connected())
        EnsureSignalListener(*session);
}

void TNaxDoaSessionMonitor::Unregister(TOracleSession* session)
{
    std::lock_guard lock(g_monitorMutex);
    const auto holder = FindHolder(session);
    if (holder == m_holders.end())
        return;
    QObject::disconnect(holder->destroyedConnection);
    m_holders.erase(holder);
}

void TNaxDoaSessionMonitor::ReregisterOracleSession(TOracleSession* session)
{
    Unregister(session);
    Register(session);
}

std::vector<TNaxDoaSessionMonitor::THolder>::iterator TNaxDoaSessionMonitor::FindHolder(const TOracleSession* session)
{
    return std::ranges::find(m_holders, session, &THolder::identity);
}

TNaxDoaSessionMonitor::TListener* TNaxDoaSessionMonitor::FindListener(const QString& database) const
{
    const auto listener = std::ranges::find(m_listeners, database, &TListener::database);
    return listener == m_listeners.end() ? nullptr : listener->get();
}

void TNaxDoaSessionMonitor::EnsureSignalListener(TOracleSession& session)
{
    const QString database = session.LogonDatabase();
    {
        std::lock_guard lock(g_monitorMutex);
        if (FindListener(database))
            return;
    }
    auto listener = std::make_unique<TListener>();
    listener->database = database;
    ReadListenerStart(session, listener->blockingName, listener->broadcastName, listener->lastBroadcastId);
    listener->event = std::make_unique<TOracleEvent>();
    TOracleEvent& event = *listener->event;
    event.SetSession(&session);
    event.SetObjectType(TOracleEventObjectType::otAlert);
    event.SetObjectNames(listener->blockingName + QLatin1Char(';') + listener->broadcastName);
    event.SetSynchronized(false);
    event.SetOnEvent([this, &heard = *listener](TOracleEvent*, const QString& name, const QVariantList& info) {
        SignalReceived(heard, name, info.value(0).toString());
    });
    event.Start();
    std::lock_guard lock(g_monitorMutex);
    m_listeners.push_back(std::move(listener));
}

void TNaxDoaSessionMonitor::HearOfWait(int backendPid, bool waiting)
{
    std::lock_guard lock(g_monitorMutex);
    if (!g_monitor)
        return;
    if (waiting)
        g_monitor->RequestPublish(backendPid);
    else
        g_monitor->WaitEnded(backendPid);
}

void TNaxDoaSessionMonitor::WaitEnded(int backendPid)
{
    for (THolder& holder : m_holders) {
        if (!holder.connected || holder.sessionId != backendPid)
            continue;
        holder.lastLongWait = {};
        for (const auto& question : m_questions) {
            if (question->candidate.identity != holder.identity || question->waitEnded)
                continue;
            question->waitEnded = true;
            if (question->started)
                TQuestion::Withdraw(question);
        }
    }
}

void TNaxDoaSessionMonitor::RequestPublish(int backendPid)
{
    const auto holder = std::ranges::find_if(
        m_holders, [backendPid](const THolder& h) { return h.connected && h.sessionId == backendPid; });
    if (holder == m_holders.end())
        return;
    const auto now = TClock::now();
    holder->lastLongWait = now;
    TListener* listener = FindListener(holder->database);
    if (!listener)
        return;
    if (listener->lastPublish != TClock::time_point() && now - listener->lastPublish < kPublishInterval)
        return;
    listener->lastPublish = now;
    listener->event->PostToConnection(PublishBlockedSessions);
}

void TNaxDoaSessionMonitor::SignalReceived(TListener& listener, const QString& signalName, const QString& message)
{
    if (signalName == listener.blockingName) {
        // The handler is given no connection; the work posted runs on the listener's, on
        // this same thread, as soon as the handler returns.
        listener.event->PostToConnection([this, database = listener.database, message](TOraclePgConnection& connection) {
            AskAboutBlockedSession(connection, database, message);
        });
    } else if (signalName == listener.broadcastName) {
        bool isId = false;
        const qint64 messageId = message.toLongLong(&isId);
        if (!isId || messageId <= listener.lastBroadcastId)
            return;
        listener.event->PostToConnection([&listener, messageId](TOraclePgConnection& connection) {
            // Another alert may have shown this message meanwhile.
            if (messageId <= listener.lastBroadcastId)
                return;
            const QString text = BroadcastText(connection, messageId);
            if (text.isEmpty())
                return;
            listener.lastBroadcastId = messageId;
            ShowBroadcast(text);
        });
    }
}

std::vector<TNaxDoaSessionMonitor::TCandidate> TNaxDoaSessionMonitor::BlockedCandidates(const QString& database,
                                                                                        const QString& message) const
{
    std::lock_guard lock(g_monitorMutex);
    std::vector<TCandidate> candidates;
    const auto now = TClock::now();
    for (const THolder& holder : m_holders) {
        const bool waitsLong = holder.lastLongWait != TClock::time_point() && now - holder.lastLongWait < kLongWaitHeard;
        if (holder.connected && waitsLong && holder.database == database
            && NaxBlockingMessageNames(message, holder.sessionId))
            candidates.push_back({holder.identity, holder.sessionId});
    }
    return candidates;
}

void TNaxDoaSessionMonitor::AskAboutBlockedSession(TOraclePgConnection& connection, const QString& database,
                                                   const QString& message)
{
    for (const TCandidate& candidate : BlockedCandidates(database, message)) {
        const QString user = BlockingUser(connection, candidate.sessionId);
        if (user.isEmpty())
            continue;
        TOracleGuiRequestQueue::Instance().Ask([&] {
            AskWhetherToWait(candidate, user);
            return QVariant();
        });
        return;
    }
}

void TNaxDoaSessionMonitor::AskWhetherToWait(const TCandidate& candidate, const QString& user)
{
    const auto question = std::make_shared<TQuestion>(TQuestion{candidate});
    {
        std::lock_guard lock(g_monitorMutex);
        const auto holder = FindHolder(candidate.identity);
        if (holder == m_holders.end() || holder->lastLongWait == TClock::time_point())
            return;
        m_questions.push_back(question);
    }
    const auto forget = qScopeGuard([&] {
        std::lock_guard lock(g_monitorMutex);
        std::erase(m_questions, question);
    });
    const int answer = ShowMessageDialogEx(
        QStringLiteral("Blokkert av ") + user, TMsgDlgType::mtWarning,
        QStringLiteral("Operasjonen din er blokkert av [%s]. \nVil du prøve på nytt, eller avbryte?"), {user},
        {QStringLiteral("&Prøv på nytt"), QStringLiteral("&Avbryt")}, 0, kCancelAnswer, QString(), [&](QDialog& dialog) {
            question->dialog = &dialog;
            std::lock_guard lock(g_monitorMutex);
            question->started = true;
            if (question->waitEnded)
                TQuestion::Withdraw(question);
        });
    // Also when the answer has come meanwhile: the user chose to stop, and the statement's
    // work is undone or the operation stopped before its next one.
    if (answer == kCancelAnswer)
        BreakStatementOf(candidate);
}

void TNaxDoaSessionMonitor::BreakStatementOf(const TCandidate& candidate)
{
    QPointer<TOracleSession> session;
    {
        std::lock_guard lock(g_monitorMutex);
        const auto holder = FindHolder(candidate.identity);
        if (holder != m_holders.end() && holder->sessionId == candidate.sessionId)
            session = holder->session;
    }
    // On the GUI thread, where sessions are destroyed: what is alive here stays alive.
    if (session)
        session->BreakExecution();
}
