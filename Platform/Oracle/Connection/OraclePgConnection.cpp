#include "OraclePgConnection.h"

#include "OracleGuiRequestQueue.h"
#include "OracleLinkNotice.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <libpq-fe.h>
#include <utility>

namespace {

struct TResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using TResult = std::unique_ptr<PGresult, TResultDeleter>;

// A select read in chunks goes through this cursor; an exchange holds one at most.
const QByteArray kCursor = "nax_rows";
// Fetches are asked this many ahead of the chunk being read, so that the server always has
// the next one when it has sent a chunk and streams the rows as it would a plain select,
// instead of waiting a round trip (and a wake-up of each side) for every chunk.
constexpr int kFetchesAhead = 3;
// The first fetches are small, so that a short result costs little. Later chunks are sized
// by the memory that the last one took: a chunk whose memory is given back and taken again
// stays below the size at which the allocator hands the freed top of the heap back to the
// system (128 KiB by default), which would fault every page of the next chunk in anew.
constexpr int kFirstChunk = 512;
constexpr int kLeastChunk = 64;
constexpr int kLargestChunk = 8192;
constexpr size_t kChunkBytes = 96 * 1024;

int NextChunkRows(const PGresult* chunk)
{
    const size_t rowBytes = std::max<size_t>(PQresultMemorySize(chunk) / size_t(std::max(PQntuples(chunk), 1)), 1);
    return int(std::clamp<size_t>(kChunkBytes / rowBytes, kLeastChunk, kLargestChunk));
}

std::vector<TPgValue> RowValues(const PGresult* result, int row)
{
    std::vector<TPgValue> values(PQnfields(result));
    for (int column = 0; column < int(values.size()); ++column) {
        if (!PQgetisnull(result, row, column))
            values[column] = QByteArray(PQgetvalue(result, row, column), PQgetlength(result, row, column));
    }
    return values;
}

// The count at the end of the server's command tag ("INSERT 0 1", "SELECT 100"); none in the
// tags of savepoints and the like. Read from the tag as it is: most commands of an exchange
// are savepoints, and PQcmdTuples compares every tag with the names of the commands that count.
qint64 RowsProcessed(PGresult* result)
{
    const char* count = std::strrchr(PQcmdStatus(result), ' ');
    return count ? std::strtoll(count + 1, nullptr, 10) : 0;
}

bool IsBinary(quint64 binaryParameters, size_t index)
{
    return index < 64 && (binaryParameters >> index & 1) != 0;
}

// libpq takes statements and text values as C strings: a NUL would end them there, and the
// server would run a statement cut short (a WHERE clause gone) or store a value cut short,
// without a word. PgText writes a lone surrogate as NUL, so that it is caught here too.
bool HoldsNul(const TPgCommand& command)
{
    // memchr rather than QByteArray::contains, whose general search costs more than the
    // short texts of most commands take to read.
    const auto holds = [](const QByteArray& text) { return std::memchr(text.constData(), 0, size_t(text.size())) != nullptr; };
    if (holds(command.sql))
        return true;
    // A binary value goes with its length, NULs and all.
    for (size_t i = 0; i < command.parameters.size(); ++i)
        if (command.parameters[i] && !IsBinary(command.binaryParameters, i) && holds(*command.parameters[i]))
            return true;
    return false;
}

// The parameters as libpq takes them: text values as C strings, and, when some are binary,
// every value's length and form.
class TParameterArrays {
public:
    TParameterArrays(const std::vector<TPgValue>& parameters, quint64 binaryParameters)
        : m_values(qsizetype(parameters.size()))
    {
        for (size_t i = 0; i < parameters.size(); ++i)
            m_values[qsizetype(i)] = parameters[i] ? parameters[i]->constData() : nullptr;
        if (binaryParameters == 0)
            return;
        m_lengths.resize(m_values.size());
        m_formats.resize(m_values.size());
        for (size_t i = 0; i < parameters.size(); ++i) {
            m_lengths[qsizetype(i)] = parameters[i] ? int(parameters[i]->size()) : 0;
            m_formats[qsizetype(i)] = IsBinary(binaryParameters, i) ? 1 : 0;
        }
    }
    int Count() const { return int(m_values.size()); }
    const char* const* Values() const { return m_values.data(); }
    const int* Lengths() const { return m_lengths.isEmpty() ? nullptr : m_lengths.data(); }
    const int* Formats() const { return m_formats.isEmpty() ? nullptr : m_formats.data(); }

private:
    QVarLengthArray<const char*, 16> m_values;
    QVarLengthArray<int, 16> m_lengths;
    QVarLengthArray<int, 16> m_formats;
};

TPgExchange Unsent(size_t commandCount, EOracleError error)
{
    TPgExchange unsent;
    unsent.results.resize(commandCount);
    unsent.sent = false;
    unsent.error = std::move(error);
    return unsent;
}

// PQconnectPoll leaves connect_timeout (which a service may set) to its caller; as
// PQconnectdb does, a value below two seconds means two.
int ConnectTimeoutMilliseconds(PGconn* connection)
{
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfo(connection), &PQconninfoFree);
    for (const PQconninfoOption* option = options.get(); option && option->keyword; ++option) {
        if (qstrcmp(option->keyword, "connect_timeout") == 0 && option->val && atoi(option->val) > 0)
            return std::max(atoi(option->val), 2) * 1000;
    }
    return -1;
}

EOracleError NoListener(const QString& service)
{
    return EOracleError(OracleErrorCode::kNoListener,
                        QStringLiteral("TNS:no listener: cannot reach the database server of service \"%1\"").arg(service));
}

// A failed logon in plain words. libpq's own message names the socket file and is in the
// server's language; what it tells is read from the SQLSTATE that the verbose form of the
// message carries (see Connect) and from libpq's state.
EOracleError LogonError(PGconn* connection, const char* const* keywords, const char* const* values,
                        const QString& service)
{
    const auto refused = [] {
        return EOracleError(OracleErrorCode::kLogonDenied, QStringLiteral("invalid username/password; logon denied"));
    };
    // "SEVERITY:  SQLSTATE: message" of the server's answer to the last attempt.
    static const QRegularExpression serverAnswer(QStringLiteral(":  ([0-9A-Z]{5}): ([^\n]*)"));
    QRegularExpressionMatch answer;
    for (auto answers = serverAnswer.globalMatch(QString::fromUtf8(PQerrorMessage(connection))); answers.hasNext();)
        answer = answers.next();
    if (answer.hasMatch()) {
        const QByteArray sqlState = answer.captured(1).toLatin1();
        const int code = OracleErrorCodeForSqlState(sqlState);
        if (code == OracleErrorCode::kLogonDenied)
            return refused();
        return EOracleError(code ? code : OracleErrorCode::kNotConnected, answer.captured(2), sqlState);
    }
    // The server asked for a password that was neither given nor in the password file.
    if (PQconnectionNeedsPassword(connection))
        return refused();
    if (PQpingParams(keywords, values, 0) == PQPING_NO_ATTEMPT)
        return EOracleError(OracleErrorCode::kUnknownService,
                            QStringLiteral("TNS:could not resolve the connect identifier specified (service \"%1\")").arg(service));
    return NoListener(service);
}

// Connects step by step instead of with PQconnectdbParams, to tell why a logon failed in
// any server language. The server sends a SQLSTATE (28P01 for a wrong password or an
// unknown user), but libpq keeps the result of a failed attempt to itself (PQgetResult has
// none after a failure during authentication) and hands out only its message, and
// PQconnectionUsedPassword tells only that a password was asked for, not that it was
// wrong (the server may refuse the database after taking it). The verbose form of the
// message, asked for before the server answers, carries the SQLSTATE. The waits go
// through the GUI request queue, as those of statements do.
// See https://www.postgresql.org/docs/15/libpq-connect.html
PGconn* Connect(const char* const* keywords, const char* const* values, const QString& service)
{
    PGconn* connection = PQconnectStartParams(keywords, values, 0);
    PQsetErrorVerbosity(connection, PQERRORS_VERBOSE);
    const int timeout = ConnectTimeoutMilliseconds(connection);
    auto& queue = TOracleGuiRequestQueue::Instance();
    for (auto polling = PGRES_POLLING_WRITING; PQstatus(connection) != CONNECTION_BAD && polling != PGRES_POLLING_OK;) {
        if (!queue.WaitForSocket(PQsocket(connection), polling == PGRES_POLLING_WRITING, timeout)) {
            PQfinish(connection);
            throw NoListener(service);
        }
        polling = PQconnectPoll(connection);
    }
    if (PQstatus(connection) != CONNECTION_OK) {
        const EOracleError error = LogonError(connection, keywords, values, service);
        PQfinish(connection);
        throw error;
    }
    PQsetErrorVerbosity(connection, PQERRORS_DEFAULT);
    return connection;
}

std::mutex& LongWaitMutex()
{
    static std::mutex mutex;
    return mutex;
}

TOraclePgConnection::TLongWaitHandler& LongWaitHandler()
{
    static TOraclePgConnection::TLongWaitHandler handler;
    return handler;
}

} // namespace

void TPgRowSink::AddRows(const PGresult* rows)
{
    for (int row = 0, count = PQntuples(rows); row < count; ++row)
        AddRow(rows, row);
}

bool PgStaleStatementState(QByteArrayView sqlState)
{
    // The plan's result type changed (0A000), or the routine is not found for the types (or
    // another class 42 failure of the statement's analysis).
    return sqlState == "0A000" || sqlState.startsWith("42");
}

QByteArray PgIdentifier(const QString& name)
{
    return '"' + PgText(name).replace('"', "\"\"") + '"';
}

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
    PGconn* connection = Connect(keywords.data(), values.data(), logon.service);
    NoteLink(connection, logon.service);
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
    m_syncsLeftUnread = 0;
    ForgetAllPrepared();
}

void TOraclePgConnection::DiscardSessionState()
{
    const TPgCommand discard[] = {{"DISCARD ALL"}};
    Run(discard);
    ForgetAllPrepared();
}

const QByteArray* TOraclePgConnection::PreparedName(const QByteArray& sql)
{
    // Bytes that a text shares with one kept here are that text: they cannot change while
    // shared. A text on bytes it does not own (fromRawData, which has no capacity) is looked
    // up by its content.
    const bool ownsBytes = sql.capacity() > 0;
    if (ownsBytes) {
        for (const TRecentPrepared& recent : m_recentPrepared) {
            if (recent.sql.constData() == sql.constData() && recent.sql.size() == sql.size())
                return &recent.name;
        }
    }
    const auto found = m_preparedNames.constFind(sql);
    if (found == m_preparedNames.cend())
        return nullptr;
    if (!ownsBytes)
        return &*found;
    TRecentPrepared& recent = m_recentPrepared[m_nextRecent++ % m_recentPrepared.size()];
    recent = {sql, *found};
    return &recent.name;
}

void TOraclePgConnection::ForgetPrepared(const QByteArray& sql)
{
    m_preparedNames.remove(sql);
    m_recentPrepared = {};
}

void TOraclePgConnection::ForgetAllPrepared()
{
    m_preparedNames.clear();
    m_recentPrepared = {};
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

TOraclePgConnection::TLongWaitHandler TOraclePgConnection::SetLongWaitHandler(TLongWaitHandler handler)
{
    std::lock_guard lock(LongWaitMutex());
    return std::exchange(LongWaitHandler(), std::move(handler));
}

void TOraclePgConnection::ReportLongWait(bool waiting) const
{
    TLongWaitHandler handler;
    {
        std::lock_guard lock(LongWaitMutex());
        handler = LongWaitHandler();
    }
    if (handler)
        handler(PQbackendPID(m_connection), waiting);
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
    constexpr auto kBreakRepeat = std::chrono::milliseconds(50);
    constexpr auto kLongWait = std::chrono::milliseconds(kLongWaitMilliseconds);
    bool breakable = false;
    {
        std::lock_guard lock(m_breakMutex);
        breakable = m_breakable;
    }
    const int socket = PQsocket(m_connection);
    auto& queue = TOracleGuiRequestQueue::Instance();
    auto longWaitAt = std::chrono::steady_clock::now() + kLongWait;
    // Told once, after a long wait: when the answer comes, or as soon as it comes while a
    // question interrupts the wait.
    bool waitingLong = false;
    const std::function<void()> answered = [&] {
        if (std::exchange(waitingLong, false))
            ReportLongWait(false);
    };
    for (;;) {
        auto timeout = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    longWaitAt - std::chrono::steady_clock::now()),
                                std::chrono::milliseconds(0));
        if (breakable)
            timeout = std::min(timeout, kBreakRepeat);
        if (queue.WaitForSocket(socket, forWriting, int(timeout.count()), answered)) {
            answered();
            return;
        }
        {
            std::lock_guard lock(m_breakMutex);
            if (m_breakPending)
                CancelBreakableExchange();
        }
        if (std::chrono::steady_clock::now() >= longWaitAt) {
            waitingLong = true;
            ReportLongWait(true);
            longWaitAt = std::chrono::steady_clock::now() + kLongWait;
        }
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
    QVarLengthArray<const TPgCommand*, 8> pointers;
    for (const TPgCommand& command : commands)
        pointers.push_back(&command);
    return Exchange(std::span<const TPgCommand* const>(pointers.constData(), size_t(pointers.size())), sink, breakable);
}

void TOraclePgConnection::ReadAnswer(const TPgCommand& command, TPgCommandResult& answer, TPgRowSink* sink,
                                     TPgExchange& exchange)
{
    const bool streamed = command.streamRows && sink;
    // A prepared statement is a call, which answers with a row or a few: its whole result
    // costs libpq less than a result for each row.
    if (streamed && !command.prepared)
        PQsetSingleRowMode(m_connection);
    bool described = false;
    while (PGresult* raw = NextResult(command.sql)) {
        TResult result(raw);
        switch (PQresultStatus(raw)) {
        case PGRES_SINGLE_TUPLE:
            if (!described)
                sink->Describe(raw);
            described = true;
            sink->AddRow(raw, 0);
            break;
        case PGRES_TUPLES_OK:
            answer.executed = true;
            answer.rowsProcessed = RowsProcessed(raw);
            if (streamed && !described)
                sink->Describe(raw);
            described = true;
            if (streamed)
                sink->AddRows(raw);
            for (int row = 0; !streamed && row < PQntuples(raw); ++row)
                answer.rows.push_back(RowValues(raw, row));
            break;
        case PGRES_COMMAND_OK:
            answer.executed = true;
            answer.rowsProcessed = RowsProcessed(raw);
            break;
        case PGRES_PIPELINE_ABORTED:
            break;
        default:
            // A routine made anew with other parameters fails its prepared call, whose
            // parameter and result types were fixed by its first parse; the next run of the
            // text parses it again.
            if (command.prepared && PgStaleStatementState(PQresultErrorField(raw, PG_DIAG_SQLSTATE)))
                ForgetPrepared(command.sql);
            RecordFailure(raw, command.sql, exchange);
            break;
        }
    }
}

void TOraclePgConnection::RecordFailure(const PGresult* failure, const QByteArray& statement, TPgExchange& exchange)
{
    // The server's last word before it closed the connection says why (a shutdown).
    if (IsBroken())
        throw OracleErrorFromServer(failure, m_connection, QString::fromUtf8(statement));
    if (!exchange.error)
        exchange.error = OracleErrorFromServer(failure, m_connection, QString::fromUtf8(statement));
}

void TOraclePgConnection::SendCommand(const QByteArray& sql, const std::vector<TPgValue>& parameters, bool binaryResult,
                                      quint64 binaryParameters)
{
    const TParameterArrays values(parameters, binaryParameters);
    if (!PQsendQueryParams(m_connection, sql.constData(), values.Count(), nullptr, values.Values(), values.Lengths(),
                           values.Formats(), binaryResult ? 1 : 0))
        RaiseLost(sql);
}

bool TOraclePgConnection::Send(const TPgCommand& command)
{
    // The prepared statements stay few (one per routine and call shape); a client that made
    // ever new texts (or a routine that kept changing) would get unnamed ones beyond this.
    constexpr quint64 kMostPrepared = 1000;
    const QByteArray* name = command.prepared ? PreparedName(command.sql) : nullptr;
    const bool parse = command.prepared && !name && m_preparedCount < kMostPrepared;
    if (parse) {
        name = &*m_preparedNames.insert(command.sql, "nax_p" + QByteArray::number(++m_preparedCount));
        if (!PQsendPrepare(m_connection, name->constData(), command.sql.constData(), int(command.parameters.size()), nullptr))
            RaiseLost(command.sql);
    }
    if (!name) {
        SendCommand(command.sql, command.parameters, command.binaryResult, command.binaryParameters);
        return false;
    }
    const TParameterArrays values(command.parameters, command.binaryParameters);
    if (!PQsendQueryPrepared(m_connection, name->constData(), values.Count(), values.Values(), values.Lengths(),
                             values.Formats(), command.binaryResult ? 1 : 0))
        RaiseLost(command.sql);
    return parse;
}

void TOraclePgConnection::ReadParse(const TPgCommand& command, TPgExchange& exchange)
{
    bool parsed = false;
    while (PGresult* raw = NextResult(command.sql)) {
        TResult result(raw);
        const ExecStatusType status = PQresultStatus(raw);
        parsed = status == PGRES_COMMAND_OK;
        if (!parsed && status != PGRES_PIPELINE_ABORTED)
            RecordFailure(raw, command.sql, exchange);
    }
    // A statement that failed to parse, or was skipped after an earlier failure, is parsed
    // again by the next run of its text.
    if (!parsed)
        ForgetPrepared(command.sql);
}

void TOraclePgConnection::SendFetch(int rows)
{
    SendCommand("FETCH FORWARD " + QByteArray::number(rows) + " FROM " + kCursor, {});
}

void TOraclePgConnection::SendChunkedFetch(const TPgCommand& command)
{
    // A cursor is planned for its first tenth of rows by default, and such a plan can take
    // many times longer for the whole result, which is what is read here. Planned for the
    // whole result, a random page read is costed as from disk by default (unless the server
    // sets it lower), so that a table read in the order of its index is sorted instead,
    // which takes about twice as long: the rows of a result read whole are mostly in the
    // server's cache.
    SendCommand("SELECT set_config('cursor_tuple_fraction', '1', true), "
                "set_config('random_page_cost', least(current_setting('random_page_cost')::float8, 1.1)::text, true)",
                {});
    SendCommand("DECLARE " + kCursor + " NO SCROLL CURSOR FOR " + command.sql, command.parameters, false,
                command.binaryParameters);
    // The rows of a fetch do not tell which table column each comes from; the cursor's own
    // description does.
    if (!PQsendDescribePortal(m_connection, kCursor.constData()))
        RaiseLost(command.sql);
    for (int fetch = 0; fetch < kFetchesAhead; ++fetch)
        SendFetch(kFirstChunk);
    if (!PQsendFlushRequest(m_connection))
        RaiseLost(command.sql);
}

bool TOraclePgConnection::BreakPending()
{
    std::lock_guard lock(m_breakMutex);
    return m_breakPending;
}

bool TOraclePgConnection::ReadChunks(const TPgCommand& command, TPgCommandResult& answer, TPgRowSink* sink,
                                     TPgExchange& exchange)
{
    bool failed = false;
    const auto readAnswer = [&](const auto& take) {
        while (PGresult* raw = NextResult(command.sql)) {
            TResult result(raw);
            const ExecStatusType status = PQresultStatus(raw);
            if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
                take(raw);
            else if (status != PGRES_PIPELINE_ABORTED) {
                failed = true;
                RecordFailure(raw, command.sql, exchange);
            }
        }
    };
    readAnswer([](const PGresult*) {}); // the cursor planned for every row
    readAnswer([](const PGresult*) {}); // the cursor declared
    readAnswer([sink](const PGresult* description) { sink->Describe(description); });

    // A full chunk asks for the next at once, before it is stored, so that kFetchesAhead
    // stay asked; the fetches already asked after a short chunk come empty. After a failure
    // the server skips the fetches left, which the exchange's sync reads.
    std::deque<int> asked(kFetchesAhead, kFirstChunk);
    bool allFull = true;
    while (!asked.empty() && !failed) {
        const int expected = asked.front();
        asked.pop_front();
        int received = 0;
        readAnswer([&](const PGresult* chunk) {
            received = PQntuples(chunk);
            allFull = allFull && received == expected;
            if (allFull && !BreakPending()) {
                asked.push_back(NextChunkRows(chunk));
                SendFetch(asked.back());
                if (!PQsendFlushRequest(m_connection))
                    RaiseLost(command.sql);
                Flush(command.sql);
            }
            sink->AddRows(chunk);
        });
        answer.rowsProcessed += received;
    }
    // Every chunk came full, but a break stopped the fetches before the rows ended.
    if (allFull && !failed) {
        failed = true;
        if (!exchange.error)
            exchange.error = EOracleError(OracleErrorCode::kBroken, QStringLiteral("canceling statement due to user request"),
                                          "57014", QString::fromUtf8(command.sql));
    }
    failed = failed || exchange.error;
    answer.executed = !failed;
    return !failed;
}

void TOraclePgConnection::ReadUntilSync(const QByteArray& statement)
{
    for (;;) {
        PGresult* raw = NextResult(statement);
        // A connection lost before the sync's answer came has nothing more to give.
        if (!raw && IsBroken())
            RaiseLost(statement);
        if (!raw)
            continue;
        const bool synced = PQresultStatus(raw) == PGRES_PIPELINE_SYNC;
        PQclear(raw);
        if (synced)
            return;
    }
}

void TOraclePgConnection::ReadLeftAnswers(const QByteArray& statement)
{
    if (m_syncsLeftUnread == 0)
        return;
    // They have mostly come by now: read them without waiting first, which costs a call of
    // the system less.
    if (!PQconsumeInput(m_connection))
        RaiseLost(statement);
    // They end a cursor, a block that only read, or the implicit transaction of a call:
    // nothing in them can fail that the client could still mend, and a lost connection is
    // this exchange's to report.
    for (; m_syncsLeftUnread > 0; --m_syncsLeftUnread)
        ReadUntilSync(statement);
}

TPgExchange TOraclePgConnection::Exchange(std::span<const TPgCommand* const> commands, TPgRowSink* sink, bool breakable)
{
    return ExchangeCommands(commands, sink, breakable, true);
}

TPgExchange TOraclePgConnection::ExchangeLeavingOpen(std::span<const TPgCommand* const> commands, TPgRowSink* sink,
                                                     bool breakable)
{
    NAX_ASSERT(std::ranges::none_of(commands, &TPgCommand::inChunks));
    return ExchangeCommands(commands, sink, breakable, false);
}

void TOraclePgConnection::FinishExchange(std::span<const TPgCommand* const> last)
{
    const QByteArray statement = last.empty() ? QByteArray("SYNC") : last.back()->sql;
    for (const TPgCommand* command : last)
        SendCommand(command->sql, command->parameters, false, command->binaryParameters);
    if (!PQpipelineSync(m_connection))
        RaiseLost(statement);
    Flush(statement);
    ++m_syncsLeftUnread;
}

TPgExchange TOraclePgConnection::ExchangeCommands(std::span<const TPgCommand* const> commands, TPgRowSink* sink,
                                                  bool breakable, bool sync)
{
    const QByteArray& statement = commands.empty() ? QByteArray() : commands.back()->sql;
    if (IsBroken())
        throw EOracleError(OracleErrorCode::kNotConnected, QStringLiteral("not connected to the database"), {},
                           QString::fromUtf8(statement));
    if (std::ranges::any_of(commands, [](const TPgCommand* command) { return HoldsNul(*command); }))
        return Unsent(commands.size(),
                      EOracleError(OracleErrorCode::kInvalidCharacter,
                                   QStringLiteral("invalid character: the statement or a bind value holds a NUL "
                                                  "character or a lone surrogate, which the database cannot take"),
                                   {}, QString::fromUtf8(statement)));
    {
        std::lock_guard lock(m_breakMutex);
        if (breakable && m_breakPending)
            return Unsent(commands.size(), EOracleError(OracleErrorCode::kBroken,
                                                        QStringLiteral("canceling statement due to user request"),
                                                        "57014", QString::fromUtf8(statement)));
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

    // The commands up to a select fetched in chunks go at once; those after it follow its
    // last chunk.
    const size_t chunked = size_t(std::ranges::find_if(commands, [sink](const TPgCommand* command) {
                                      return sink && command->streamRows && command->inChunks;
                                  }) - commands.begin());
    QVarLengthArray<bool, 8> parsing(static_cast<qsizetype>(chunked));
    for (size_t i = 0; i < chunked; ++i)
        parsing[qsizetype(i)] = Send(*commands[i]);
    if (chunked < commands.size())
        SendChunkedFetch(*commands[chunked]);
    else if (!(sync ? PQpipelineSync(m_connection) : PQsendFlushRequest(m_connection)))
        RaiseLost(statement);
    Flush(statement);
    TPgExchange exchange;
    try {
        // An earlier exchange's last answers come before these in the pipeline. They are read
        // only now, so that the wait for them and for these is one: a call that follows a call
        // at once still costs one round trip.
        ReadLeftAnswers(statement);

        exchange.results.resize(commands.size());
        for (size_t i = 0; i < chunked; ++i) {
            if (parsing[qsizetype(i)])
                ReadParse(*commands[i], exchange);
            ReadAnswer(*commands[i], exchange.results[i], sink, exchange);
        }
        if (chunked < commands.size() && ReadChunks(*commands[chunked], exchange.results[chunked], sink, exchange)) {
            SendCommand("CLOSE " + kCursor, {});
            for (size_t i = chunked + 1; i < commands.size(); ++i) {
                SendCommand(commands[i]->sql, commands[i]->parameters, false, commands[i]->binaryParameters);
                exchange.results[i].executed = true;
            }
            if (!PQpipelineSync(m_connection))
                RaiseLost(statement);
            Flush(statement);
            ++m_syncsLeftUnread;
            return exchange;
        }
        // A break that the server took too late to stop anything is still the user's: the
        // caller hears of it. (A read in chunks, which ended above, gave all its rows.)
        exchange.brokenAfterAnswer = breakable && !exchange.error && BreakPending();
        if (!sync && !exchange.error)
            return exchange;
        // After a failed chunk the commands that would end the block are not sent: the caller
        // undoes the block, which closes the cursor with it.
        if ((chunked < commands.size() || !sync) && !PQpipelineSync(m_connection))
            RaiseLost(statement);
        Flush(statement);
        ReadUntilSync(statement);
        return exchange;
    } catch (const EOracleError& error) {
        // A server that ended the session said why before it closed the connection, which
        // the reads after that answer find only closed.
        if (error.ErrorCode() == OracleErrorCode::kLostContact && exchange.error
            && exchange.error->ErrorCode() == OracleErrorCode::kLostContact)
            throw *exchange.error;
        throw;
    }
}

TPgExchange TOraclePgConnection::Run(std::span<const TPgCommand> commands)
{
    TPgExchange exchange = Exchange(commands);
    if (exchange.error)
        throw *exchange.error;
    return exchange;
}
