#include "OraclePgConnection.h"

#include "OracleGuiRequestQueue.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <libpq-fe.h>

namespace {

struct TResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using TResult = std::unique_ptr<PGresult, TResultDeleter>;

std::vector<TPgValue> RowValues(const PGresult* result, int row)
{
    std::vector<TPgValue> values(PQnfields(result));
    for (int column = 0; column < int(values.size()); ++column) {
        if (!PQgetisnull(result, row, column))
            values[column] = QByteArray(PQgetvalue(result, row, column), PQgetlength(result, row, column));
    }
    return values;
}

} // namespace

TOraclePgConnection::~TOraclePgConnection()
{
    Close();
}

void TOraclePgConnection::Open(const TPgLogon& logon)
{
    Close();
    const QByteArray service = logon.service.toUtf8();
    const QByteArray user = logon.user.toUtf8();
    const QByteArray password = logon.password.toUtf8();
    const QByteArray program = QCoreApplication::instance()
        ? QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8()
        : QByteArray("nax");
    std::vector<const char*> keywords{"service", "user", "client_encoding", "fallback_application_name"};
    std::vector<const char*> values{service.constData(), user.constData(), "UTF8", program.constData()};
    if (!password.isEmpty()) {
        keywords.push_back("password");
        values.push_back(password.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* connection = PQconnectdbParams(keywords.data(), values.data(), 0);
    if (PQstatus(connection) != CONNECTION_OK) {
        const QString text = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
        PQfinish(connection);
        const bool refused = text.contains(QLatin1String("password authentication failed"))
            || text.contains(QLatin1String("no password supplied"));
        // ORA-01017: invalid username/password; logon denied
        throw EOracleError(refused ? 1017 : OracleErrorCode::kNotConnected, text);
    }
    PQsetNoticeReceiver(connection, [](void*, const PGresult*) {}, nullptr);
    if (PQsetnonblocking(connection, 1) != 0 || !PQenterPipelineMode(connection)) {
        const QString text = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
        PQfinish(connection);
        throw EOracleError(OracleErrorCode::kNotConnected, text);
    }
    std::lock_guard lock(m_breakMutex);
    m_connection = connection;
    m_cancel = PQgetCancel(connection);
}

void TOraclePgConnection::Close()
{
    std::lock_guard lock(m_breakMutex);
    if (m_cancel)
        PQfreeCancel(m_cancel);
    m_cancel = nullptr;
    if (m_connection)
        PQfinish(m_connection);
    m_connection = nullptr;
    m_breakable = false;
}

bool TOraclePgConnection::IsBroken() const
{
    return !m_connection || PQstatus(m_connection) != CONNECTION_OK;
}

int TOraclePgConnection::BackendPid() const
{
    return m_connection ? PQbackendPID(m_connection) : 0;
}

void TOraclePgConnection::BeginOperation()
{
    std::lock_guard lock(m_breakMutex);
    ++m_operations;
}

void TOraclePgConnection::EndOperation()
{
    std::lock_guard lock(m_breakMutex);
    if (--m_operations == 0)
        m_breakPending = false;
}

void TOraclePgConnection::Break()
{
    std::lock_guard lock(m_breakMutex);
    if (m_operations == 0)
        return;
    m_breakPending = true;
    CancelBreakableExchange();
}

void TOraclePgConnection::CancelBreakableExchange()
{
    if (!m_breakable || !m_cancel)
        return;
    // PQcancel returns once the server has signalled the backend. The exchange cannot
    // finish before the lock is free, so the next statement is not sent before the
    // backend has taken the signal, and a backend that is already idle ignores it.
    char error[256];
    PQcancel(m_cancel, error, sizeof error);
}

void TOraclePgConnection::RaiseLost(const QByteArray& statement)
{
    throw OracleErrorFromServer(nullptr, m_connection, QString::fromUtf8(statement));
}

void TOraclePgConnection::Flush(const QByteArray& statement)
{
    for (;;) {
        const int pending = PQflush(m_connection);
        if (pending == 0)
            return;
        if (pending < 0)
            RaiseLost(statement);
        WaitForServer(true);
        if (!PQconsumeInput(m_connection))
            RaiseLost(statement);
    }
}

void TOraclePgConnection::WaitForServer(bool forWriting)
{
    // The server forgets a cancel that comes while it still reads the command, so a broken
    // exchange cancels again at this interval until its answer comes.
    constexpr int kBreakRepeatMilliseconds = 50;
    bool breakable = false;
    {
        std::lock_guard lock(m_breakMutex);
        breakable = m_breakable;
    }
    const int socket = PQsocket(m_connection);
    auto& queue = TOracleGuiRequestQueue::Instance();
    while (!queue.WaitForSocket(socket, forWriting, breakable ? kBreakRepeatMilliseconds : -1)) {
        std::lock_guard lock(m_breakMutex);
        if (m_breakPending)
            CancelBreakableExchange();
    }
}

PGresult* TOraclePgConnection::NextResult(const QByteArray& statement)
{
    while (PQisBusy(m_connection)) {
        WaitForServer(false);
        if (!PQconsumeInput(m_connection))
            RaiseLost(statement);
    }
    return PQgetResult(m_connection);
}

TPgExchange TOraclePgConnection::Exchange(std::span<const TPgCommand> commands, TPgRowSink* sink, bool breakable)
{
    const QByteArray& statement = commands.empty() ? QByteArray() : commands.back().sql;
    if (IsBroken())
        throw EOracleError(OracleErrorCode::kNotConnected, QStringLiteral("not connected to the database"), {},
                           QString::fromUtf8(statement));
    {
        std::lock_guard lock(m_breakMutex);
        if (breakable && m_breakPending) {
            TPgExchange broken;
            broken.results.resize(commands.size());
            broken.sent = false;
            broken.error = EOracleError(OracleErrorCode::kBroken, QStringLiteral("canceling statement due to user request"),
                                        "57014", QString::fromUtf8(statement));
            return broken;
        }
        m_breakable = breakable;
    }
    // From here a break cancels what is sent.
    struct TBreakableEnd {
        TOraclePgConnection& connection;
        ~TBreakableEnd()
        {
            std::lock_guard lock(connection.m_breakMutex);
            connection.m_breakable = false;
        }
    } breakableEnd{*this};

    for (const TPgCommand& command : commands) {
        std::vector<const char*> values(command.parameters.size());
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = command.parameters[i] ? command.parameters[i]->constData() : nullptr;
        if (!PQsendQueryParams(m_connection, command.sql.constData(), int(values.size()), nullptr, values.data(),
                               nullptr, nullptr, 0))
            RaiseLost(command.sql);
    }
    if (!PQpipelineSync(m_connection))
        RaiseLost(statement);
    Flush(statement);

    TPgExchange exchange;
    exchange.results.resize(commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        const TPgCommand& command = commands[i];
        TPgCommandResult& answer = exchange.results[i];
        const bool streamed = command.streamRows && sink;
        if (streamed)
            PQsetSingleRowMode(m_connection);
        bool described = false;
        while (PGresult* raw = NextResult(command.sql)) {
            TResult result(raw);
            switch (PQresultStatus(raw)) {
            case PGRES_SINGLE_TUPLE:
                if (!described)
                    sink->Describe(raw);
                described = true;
                sink->AddRow(raw);
                break;
            case PGRES_TUPLES_OK:
                answer.executed = true;
                answer.commandTuples = PQcmdTuples(raw);
                if (streamed && !described)
                    sink->Describe(raw);
                described = true;
                for (int row = 0; !streamed && row < PQntuples(raw); ++row)
                    answer.rows.push_back(RowValues(raw, row));
                break;
            case PGRES_COMMAND_OK:
                answer.executed = true;
                answer.commandTuples = PQcmdTuples(raw);
                break;
            case PGRES_PIPELINE_ABORTED:
                break;
            default:
                if (IsBroken())
                    RaiseLost(command.sql);
                if (!exchange.error)
                    exchange.error = OracleErrorFromServer(raw, m_connection, QString::fromUtf8(command.sql));
                break;
            }
        }
    }
    for (;;) {
        PGresult* raw = NextResult(statement);
        if (!raw)
            continue;
        const bool synced = PQresultStatus(raw) == PGRES_PIPELINE_SYNC;
        PQclear(raw);
        if (synced)
            break;
    }
    return exchange;
}

TPgExchange TOraclePgConnection::Run(std::span<const TPgCommand> commands)
{
    TPgExchange exchange = Exchange(commands);
    if (exchange.error)
        throw *exchange.error;
    return exchange;
}
