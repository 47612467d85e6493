/*
 * Runs one thread per listener, each with its own libpq connection, waiting for news from the
 * server. Start connects on the caller's thread and then starts the thread in Run. Run loops over
 * the posted work and one WaitOnce of the subclass, and reconnects or pauses after an
 * EOracleError. Three eventfds link the threads: one wakes a wait at a stop, one wakes it for
 * posted work, and one tells WaitForEnd that the thread is done. RequestStop also shuts down the
 * socket to break a wait inside a server call. The alert subclass uses LISTEN and libpq
 * notifications; the pipe subclass polls a server receive with a timeout and unpacks the message's
 * items.
 */
#include "OracleEventListeners.h"

#include "OracleGuiRequestQueue.h"
#include "OracleRowSet.h"

#include <QDebug>
#include <cerrno>
#include <libpq-fe.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The pause between failed connects, and after a server error on a live connection; a stop cuts it
// short through m_wakeUp.
constexpr int kReconnectPauseMs = 1000;

void Signal(int eventFd)
{
    const uint64_t one = 1;
    // Adds 1 to the eventfd counter; the descriptors are non-blocking, so the write never blocks,
    // and its result is ignored.
    [[maybe_unused]] const auto written = write(eventFd, &one, sizeof one);
}

} // namespace

TOracleEventListener::TOracleEventListener(TPgLogon logon, TDeliver deliver)
    : m_logon(std::move(logon))
    , m_deliver(std::move(deliver))
    , m_wakeUp(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , m_ended(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , m_postedSignal(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

TOracleEventListener::~TOracleEventListener()
{
    EndThread();
    close(m_wakeUp);
    close(m_ended);
    close(m_postedSignal);
}

void TOracleEventListener::Start()
{
    // A refused logon throws here before m_thread exists, so there is no thread to join.
    Connect();
    m_thread = std::thread([this] { Run(); });
}

void TOracleEventListener::RequestStop()
{
    // The flag is set before the signal, so the woken thread finds it set.
    m_stop = true;
    Signal(m_wakeUp);
    // A wait inside a server call ends only when the socket does; the server notices the
    // closed connection when the call returns.
    std::lock_guard lock(m_socketMutex);
    // The lock keeps SetSocket from swapping the descriptor while it is shut down.
    if (m_socket >= 0)
        shutdown(m_socket, SHUT_RDWR);
}

void TOracleEventListener::Post(TConnectionWork work)
{
    {
        std::lock_guard lock(m_postedMutex);
        m_posted.push_back(std::move(work));
    }
    Signal(m_postedSignal);
}

void TOracleEventListener::RunPosted()
{
    while (!m_stop) {
        TConnectionWork work;
        {
            std::lock_guard lock(m_postedMutex);
            if (m_posted.empty())
                return;
            // Work is taken under the lock but run outside it, so work that posts more work on
            // this thread does not deadlock.
            work = std::move(m_posted.front());
            m_posted.pop_front();
        }
        work(m_connection);
    }
}

void TOracleEventListener::WaitForEnd()
{
    if (!m_thread.joinable())
        return;
    // m_ended is written as Run's last step, so the join that follows returns at once.
    TOracleGuiRequestQueue::Instance().WaitForSocket(m_ended, false);
    m_thread.join();
}

void TOracleEventListener::EndThread()
{
    RequestStop();
    WaitForEnd();
}

void TOracleEventListener::SetSocket(int socket)
{
    std::lock_guard lock(m_socketMutex);
    m_socket = socket;
    // This covers a stop requested while Connect was still opening, when RequestStop found no
    // socket to shut down.
    if (m_stop && m_socket >= 0)
        shutdown(m_socket, SHUT_RDWR);
}

void TOracleEventListener::Connect()
{
    // The socket is cleared while the connection is reopened, so RequestStop never shuts down a
    // descriptor that is being replaced.
    SetSocket(-1);
    m_connection.Open(m_logon);
    SetSocket(PQsocket(m_connection.Handle()));
    // This runs after every connect, so a reconnected alert listener issues its LISTENs again.
    Prepare();
}

void TOracleEventListener::Pause(int milliseconds)
{
    pollfd wakeUp{m_wakeUp, POLLIN, 0};
    // poll returns at the wake-up or at the timeout; only EINTR retries, with the full timeout
    // again.
    while (!m_stop && poll(&wakeUp, 1, milliseconds) < 0 && errno == EINTR) {
    }
}

void TOracleEventListener::Reconnect()
{
    // Each failed connect is logged and followed by a pause, until one succeeds or a stop is
    // requested.
    while (!m_stop) {
        try {
            Connect();
            return;
        } catch (const EOracleError& error) {
            qWarning().noquote() << "event listener:" << error.Message();
        }
        Pause(kReconnectPauseMs);
    }
}

bool TOracleEventListener::WaitForReading(int socket)
{
    pollfd watched[3] = {{socket, POLLIN, 0}, {m_wakeUp, POLLIN, 0}, {m_postedSignal, POLLIN, 0}};
    while (!m_stop) {
        const int ready = poll(watched, 3, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // A poll error or any socket event returns true unless stopping; the caller's read then
        // lets libpq report what happened.
        if (ready < 0 || watched[0].revents)
            return !m_stop; // libpq tells what went wrong when it reads
        // m_wakeUp is not drained: it stays readable and m_stop stays set, so later waits end at
        // once.
        if (watched[1].revents)
            break;
        if (watched[2].revents) {
            // Reading the eventfd resets its counter, so several posts cost one wake-up; the false
            // return sends Run back to RunPosted.
            uint64_t count = 0;
            [[maybe_unused]] const auto consumed = read(m_postedSignal, &count, sizeof count);
            break;
        }
    }
    return false;
}

void TOracleEventListener::Run()
{
    while (!m_stop) {
        try {
            RunPosted();
            WaitOnce();
        } catch (const EOracleError& error) {
            // An error caused by the socket shutdown at a stop ends the loop without a warning.
            if (m_stop)
                break;
            qWarning().noquote() << "event listener:" << error.Message();
            if (m_connection.IsBroken())
                Reconnect();
            else
                Pause(kReconnectPauseMs);
        }
    }
    // The socket is cleared before Close, so a late RequestStop finds no descriptor.
    SetSocket(-1);
    m_connection.Close();
    Signal(m_ended);
}

namespace {

struct TFreeNotify {
    void operator()(PGnotify* notify) const { PQfreemem(notify); }
};

class TOracleAlertListener final : public TOracleEventListener {
public:
    TOracleAlertListener(const TPgLogon& logon, const QStringList& names, TDeliver deliver)
        : TOracleEventListener(logon, std::move(deliver))
        , m_names(names)
    {
    }
    // The thread calls into this class: it must end before the class goes.
    ~TOracleAlertListener() override { EndThread(); }

protected:
    void Prepare() override
    {
        std::vector<TPgCommand> listens;
        for (const QString& name : m_names)
            listens.push_back({"LISTEN " + PgIdentifier(name.toLower())});
        Connection().Run(listens);
    }

    void WaitOnce() override
    {
        PGconn* connection = Connection().Handle();
        // Alerts that came with the answer of an exchange wait in libpq already.
        DeliverReceived(connection);
        // A false result (stop or posted work) returns to Run without reading.
        if (!WaitForReading(PQsocket(connection)))
            return;
        if (!PQconsumeInput(connection))
            throw OracleErrorFromServer(nullptr, connection, QStringLiteral("LISTEN"));
        DeliverReceived(connection);
    }

private:
    void DeliverReceived(PGconn* connection)
    {
        // Each notification is freed with PQfreemem; the loop ends when PQnotifies returns null.
        while (std::unique_ptr<PGnotify, TFreeNotify> notify{PQnotifies(connection)}) {
            const QString channel = QString::fromUtf8(notify->relname);
            Deliver(NameOf(channel), {QString::fromUtf8(notify->extra)});
        }
    }

    // Alert names are case-insensitive; the handler gets the name as it was asked for.
    QString NameOf(const QString& channel) const
    {
        for (const QString& name : m_names) {
            // Example: the channel "andre" with names ["Nax_Test", "Andre"] gives "Andre".
            if (name.toLower() == channel)
                return name;
        }
        return channel;
    }

    const QStringList m_names;
};

// orafce's item types (dbms_pipe.next_item_type) and the type oid of the text each unpack
// gives back.
struct TPipeItemType {
    int itemType;
    const char* unpackSql;
    unsigned typeOid;
};
constexpr TPipeItemType kPipeItemTypes[] = {
    {9, "SELECT dbms_pipe.unpack_message_number()", 1700},
    {11, "SELECT dbms_pipe.unpack_message_text()", 25},
    {12, "SELECT dbms_pipe.unpack_message_date()", 1082},
    {13, "SELECT dbms_pipe.unpack_message_timestamp()::pg_catalog.timestamp", 1114},
    {23, "SELECT dbms_pipe.unpack_message_bytea()", 17},
};

// A receive waits at most this long on the server, which does not take a cancel before
// its wait ends; a stop therefore closes the socket instead of cancelling.
constexpr int kReceiveTimeoutSeconds = 1;
constexpr int kReceivedMessage = 0;

class TOraclePipeListener final : public TOracleEventListener {
public:
    TOraclePipeListener(const TPgLogon& logon, const QString& pipeName, TDeliver deliver)
        : TOracleEventListener(logon, std::move(deliver))
        , m_pipeName(pipeName)
    {
    }
    ~TOraclePipeListener() override { EndThread(); }

protected:
    void WaitOnce() override
    {
        // The server's guarded receive: DBMS_PIPE's own is closed to the client's logins, and
        // takes only a pipe of the listener's login that exists.
        const TPgValue status = Value({"SELECT nax_compat.receive_pipe_message($1, $2)",
                                       {PgText(m_pipeName), QByteArray::number(kReceiveTimeoutSeconds)}});
        // A missing or non-zero status means nothing was received, for example at the timeout, and
        // Run simply loops.
        if (!status || status->toInt() != kReceivedMessage)
            return;
        QVariantList items;
        for (;;) {
            // A missing value reads as "0", which matches no entry and so ends the message.
            const int itemType = Value({"SELECT dbms_pipe.next_item_type()"}).value_or("0").toInt();
            const TPipeItemType* known = nullptr;
            for (const TPipeItemType& type : kPipeItemTypes) {
                if (type.itemType == itemType)
                    known = &type;
            }
            // The end of the message, or an item no unpack of ours can read.
            if (!known)
                break;
            const TPgValue text = Value({known->unpackSql});
            // A NULL item becomes an invalid QVariant, which keeps the positions of later items.
            items << (text ? OracleValueFromText(known->typeOid, *text) : QVariant());
        }
        Deliver(m_pipeName, items);
    }

private:
    TPgValue Value(const TPgCommand& command)
    {
        const TPgExchange exchange = Connection().Run({&command, 1});
        const auto& rows = exchange.results.front().rows;
        // Returns the first column of the first row, or an empty value when the result has no
        // rows.
        return rows.empty() || rows.front().empty() ? TPgValue() : rows.front().front();
    }

    const QString m_pipeName;
};

} // namespace

std::unique_ptr<TOracleEventListener> NewOracleAlertListener(const TPgLogon& logon, const QStringList& names,
                                                             TOracleEventListener::TDeliver deliver)
{
    return std::make_unique<TOracleAlertListener>(logon, names, std::move(deliver));
}

std::unique_ptr<TOracleEventListener> NewOraclePipeListener(const TPgLogon& logon, const QString& pipeName,
                                                            TOracleEventListener::TDeliver deliver)
{
    return std::make_unique<TOraclePipeListener>(logon, pipeName, std::move(deliver));
}
