/*
 * Opens the benchmarks' two kinds of connection to the demo database, the layer's TOracleSession
 * and a bare libpq connection, both with a service and user taken from the environment or a
 * fallback. Bare helpers fetch a select either in single-row mode or through a cursor read in
 * pipelined chunks; BareFetchChunkedCursor and BareFetchMs build on these, and BareValue builds on
 * BareColumn. TPinnedCpus pins this process to one CPU and added server processes to another,
 * restoring the process's original CPUs when destroyed. TAdminConnection runs single-value
 * statements as a separate admin user.
 */
#include "bench_oracle_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <deque>
#include <stdexcept>
#include <string>
#include <utility>

namespace BenchOracle {

namespace {

QString Setting(const char* name, const char* fallback)
{
    // A variable that is set but empty counts as unset, so the fallback is used.
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

QString Service()
{
    return Setting("NAX_BENCH_SERVICE", "nax_demo");
}

QString User()
{
    return Setting("NAX_BENCH_USER", "kurator");
}

} // namespace

std::unique_ptr<TOracleSession> LayerSession()
{
    auto session = std::make_unique<TOracleSession>();
    session->SetLogonDatabase(Service());
    session->SetLogonUsername(User());
    session->LogOn();
    return session;
}

TBareConnection::TBareConnection()
{
    const QByteArray service = Service().toUtf8();
    const QByteArray user = User().toUtf8();
    const char* keywords[] = {"service", "user", nullptr};
    const char* values[] = {service.constData(), user.constData(), nullptr};
    connection = PQconnectdbParams(keywords, values, 0);
    // Throws with libpq's message, so a benchmark never runs on a connection that failed.
    if (PQstatus(connection) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(connection));
}

TBareConnection::~TBareConnection()
{
    PQfinish(connection);
}

qsizetype BareFetchSingleRow(PGconn* connection, const char* sql, int columns)
{
    PQsendQueryParams(connection, sql, 0, nullptr, nullptr, nullptr, nullptr, 0);
    // Single-row mode must be set right after sending and before the first PQgetResult; each row
    // then arrives as its own PGRES_SINGLE_TUPLE result, and the closing zero-row result is
    // skipped by the status check.
    PQsetSingleRowMode(connection);
    qsizetype length = 0;
    while (PGresult* result = PQgetResult(connection)) {
        if (PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
            for (int column = 0; column < columns; ++column)
                length += QString::fromUtf8(PQgetvalue(result, 0, column), PQgetlength(result, 0, column)).size();
        }
        PQclear(result);
    }
    // The sum of the UTF-16 lengths of the first `columns` values of every row, returned so the
    // decoding cannot be optimised away.
    return length;
}

std::vector<PGresult*> BareFetchChunks(PGconn* connection, const char* sql, const TChunkReader& read)
{
    // Three fetches are kept outstanding; the first three ask for 512 rows each, and later ones
    // are sized to hold about 96 KiB.
    constexpr int kAhead = 3;
    constexpr int kFirstChunk = 512;
    constexpr size_t kChunkBytes = 96 * 1024;
    const auto send = [connection](const QByteArray& command) {
        PQsendQueryParams(connection, command.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    };
    std::deque<int> asked;
    const auto fetch = [&](int rows) {
        send("FETCH FORWARD " + QByteArray::number(rows) + " FROM bench_rows");
        asked.push_back(rows);
    };
    PQenterPipelineMode(connection);
    send("BEGIN");
    // Planned for every row, as the layer plans its cursors: planned for the first tenth, a
    // sorted search is read in the order of an index, many times slower whole.
    send("SELECT set_config('cursor_tuple_fraction', '1', true), "
         "set_config('random_page_cost', least(current_setting('random_page_cost')::float8, 1.1)::text, true)");
    send("DECLARE bench_rows NO SCROLL CURSOR FOR " + QByteArray(sql));
    for (int ahead = 0; ahead < kAhead; ++ahead)
        fetch(kFirstChunk);
    // The flush request makes the server send results without a sync, so chunks can be read while
    // later fetches are still queued.
    PQsendFlushRequest(connection);
    PQflush(connection);
    // Drains BEGIN, the set_config select and DECLARE; each command's results end with a null from
    // PQgetResult.
    for (int command = 0; command < 3; ++command) {
        while (PGresult* result = PQgetResult(connection))
            PQclear(result);
    }
    std::vector<PGresult*> kept;
    // `asked` pairs each pending FETCH with the row count it requested. While every chunk has come
    // back full, each one received sends a new fetch, keeping three ahead; the first short chunk
    // means the cursor is exhausted, so no further fetches are sent and the ones still queued are
    // only drained.
    for (bool allFull = true; !asked.empty();) {
        const int expected = asked.front();
        asked.pop_front();
        while (PGresult* result = PQgetResult(connection)) {
            const int received = PQntuples(result);
            allFull = allFull && received == expected;
            if (allFull) {
                const size_t rowBytes = std::max<size_t>(PQresultMemorySize(result) / size_t(received), 1);
                // Example: 512 rows taking 51 200 bytes give 100 bytes a row, so the next fetch
                // asks for 98 304 / 100 = 983 rows, inside the 64 to 8192 bounds.
                fetch(int(std::clamp<size_t>(kChunkBytes / rowBytes, 64, 8192)));
                PQsendFlushRequest(connection);
                PQflush(connection);
            }
            // When `read` returns true, the caller owns the result and must PQclear it; otherwise
            // it is cleared here.
            if (read(result))
                kept.push_back(result);
            else
                PQclear(result);
        }
    }
    send("CLOSE bench_rows");
    send("COMMIT");
    PQpipelineSync(connection);
    // Drains CLOSE and COMMIT, then the sync's own result, before pipeline mode can be left.
    for (int command = 0; command < 2; ++command) {
        while (PGresult* result = PQgetResult(connection))
            PQclear(result);
    }
    PQclear(PQgetResult(connection)); // the sync
    PQexitPipelineMode(connection);
    return kept;
}

qsizetype BareFetchChunkedCursor(PGconn* connection, const char* sql, int columns)
{
    qsizetype length = 0;
    BareFetchChunks(connection, sql, [&](const PGresult* result) {
        for (int row = 0; row < PQntuples(result); ++row) {
            for (int column = 0; column < columns; ++column)
                length += QString::fromUtf8(PQgetvalue(result, row, column), PQgetlength(result, row, column)).size();
        }
        // Returning false keeps no chunk, so only one chunk's result is alive at a time.
        return false;
    });
    return length;
}

int BenchApplicationId()
{
    bool ok = false;
    const int id = qEnvironmentVariable("NAX_BENCH_APPLICATION").toInt(&ok);
    // -1 when the variable is unset or not an integer.
    return ok ? id : -1;
}

std::vector<QByteArray> BareColumn(PGconn* connection, const char* sql, std::initializer_list<QByteArray> parameters)
{
    std::vector<const char*> values;
    for (const QByteArray& p : parameters)
        values.push_back(p.isNull() ? nullptr : p.constData());
    PGresult* result = PQexecParams(connection, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const std::string error = PQerrorMessage(connection);
        PQclear(result);
        throw std::runtime_error(error);
    }
    std::vector<QByteArray> column;
    // Only the first column is read; a statement that returns no rows gives an empty vector.
    for (int row = 0; row < PQntuples(result); ++row)
        column.emplace_back(PQgetvalue(result, row, 0));
    PQclear(result);
    return column;
}

QByteArray BareValue(PGconn* connection, const char* sql, std::initializer_list<QByteArray> parameters)
{
    const std::vector<QByteArray> column = BareColumn(connection, sql, parameters);
    // An empty QByteArray stands both for no row and for an empty or NULL value, since PQgetvalue
    // gives an empty string for NULL.
    return column.empty() ? QByteArray() : column.back();
}

QByteArray DemoRow(benchmark::State& state, PGconn* connection, const char* sql, const char* lacking)
{
    const QByteArray value = BareValue(connection, sql, {});
    // SkipWithError only flags the benchmark; the value is still returned, so the caller must stop
    // on an empty one itself.
    if (value.isEmpty())
        state.SkipWithError((std::string("the demo database lacks ") + lacking).c_str());
    return value;
}

double BareFetchMs(TBareConnection& bare, const QByteArray& sql, int columns)
{
    const auto timed = [](const auto& fetch) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(fetch());
        return double(timer.nsecsElapsed()) / 1e6;
    };
    // Each way runs once, and the faster one is reported as the bare side's time.
    return std::min(timed([&] { return BareFetchSingleRow(bare.connection, sql.constData(), columns); }),
                    timed([&] { return BareFetchChunkedCursor(bare.connection, sql.constData(), columns); }));
}

namespace {

// Every thread of this process: those started later inherit their starter's CPUs.
void SetProcessCpus(const cpu_set_t& cpus)
{
    // Affinity is per thread, so each thread listed under /proc/self/task is set by its id.
    for (const QString& thread : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        sched_setaffinity(thread.toInt(), sizeof cpus, &cpus);
}

cpu_set_t OneCpu(int cpu)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return one;
}

// The first CPU after the given one that the process may use, or the same on a machine of one.
int NextCpu(const cpu_set_t& allowed, int cpu)
{
    // Wraps past the last CPU: with CPUs 0 to 3 allowed and cpu 3, the result is 0.
    for (int step = 1; step < CPU_SETSIZE; ++step) {
        const int next = (cpu + step) % CPU_SETSIZE;
        if (CPU_ISSET(next, &allowed))
            return next;
    }
    return cpu;
}

} // namespace

TPinnedCpus::TPinnedCpus()
{
    sched_getaffinity(0, sizeof m_original, &m_original);
    const int client = sched_getcpu();
    m_client = OneCpu(client);
    // The server gets the next allowed CPU, so client and server do not share one.
    m_server = OneCpu(NextCpu(m_original, client));
    SetProcessCpus(m_client);
}

TPinnedCpus::~TPinnedCpus()
{
    SetProcessCpus(m_original);
    for (int pid : m_serverProcesses)
        sched_setaffinity(pid, sizeof m_original, &m_original); // fails harmlessly for one that has ended
}

void TPinnedCpus::Add(PGconn* connection)
{
    AddServerProcess(PQbackendPID(connection));
}

void TPinnedCpus::Add(const TOracleSession& session)
{
    AddServerProcess(session.SessionId());
}

void TPinnedCpus::AddServerProcess(int pid)
{
    // The benchmarks' server runs on this machine as this user; a server elsewhere or of another
    // user keeps its processes where they are, and the ratios their noise. No connection has
    // no process: 0 would name this thread.
    if (pid <= 0)
        return;
    // Recorded so the destructor can give the process back the original CPUs.
    sched_setaffinity(pid, sizeof m_server, &m_server);
    m_serverProcesses.push_back(pid);
}

TAdminConnection::TAdminConnection()
{
    // Unlike Setting, qEnvironmentVariable with a default uses it only when the variable is unset,
    // so a variable set but empty gives an empty value.
    const QByteArray service = qEnvironmentVariable("NAX_BENCH_SERVICE", QStringLiteral("nax_demo")).toUtf8();
    const QByteArray user = qEnvironmentVariable("NAX_BENCH_ADMIN", QStringLiteral("nax_dba")).toUtf8();
    const char* keywords[] = {"service", "user", nullptr};
    const char* values[] = {service.constData(), user.constData(), nullptr};
    m_connection = PQconnectdbParams(keywords, values, 0);
    if (PQstatus(m_connection) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(m_connection));
}

QByteArray TAdminConnection::Run(const QByteArray& sql, const QByteArray& parameter)
{
    const char* values[] = {parameter.constData()};
    // A null parameter sends no parameter at all; otherwise it is sent as the single text
    // parameter $1.
    PGresult* result =
        PQexecParams(m_connection, sql.constData(), parameter.isNull() ? 0 : 1, nullptr, values, nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    QByteArray value;
    if (status == PGRES_TUPLES_OK && PQntuples(result) > 0)
        value = PQgetvalue(result, 0, 0);
    PQclear(result);
    // The result is cleared before the status is checked, so the error text comes from the
    // connection.
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throw std::runtime_error(PQerrorMessage(m_connection));
    return value;
}

} // namespace BenchOracle
