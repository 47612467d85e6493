#pragma once

#include "OracleSession.h"

#include <QString>
#include <libpq-fe.h>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sched.h>
#include <vector>

namespace benchmark {
class State;
}

// What the Oracle layer's benchmarks share: the database they measure on is a libpq service
// (NAX_BENCH_SERVICE, default nax_demo, the local demo database), the login NAX_BENCH_USER
// (default kurator) with its password in the password file.
namespace BenchOracle {

std::unique_ptr<TOracleSession> LayerSession();

// The application whose metadata the metadata benchmarks read: NAX_BENCH_APPLICATION,
// default -1 (the demo's standard application).
int BenchApplicationId();

// A bare libpq connection to the same database.
struct TBareConnection {
    TBareConnection();
    ~TBareConnection();
    TBareConnection(const TBareConnection&) = delete;
    TBareConnection& operator=(const TBareConnection&) = delete;
    void Exec(const char* sql) { PQclear(PQexec(connection, sql)); }
    PGconn* connection;
};

// A statement with $n parameters (a null QByteArray is NULL) on bare libpq: the first
// column of its rows as text, and its last value; a failure throws.
std::vector<QByteArray> BareColumn(PGconn* connection, const char* sql, std::initializer_list<QByteArray> parameters);
QByteArray BareValue(PGconn* connection, const char* sql, std::initializer_list<QByteArray> parameters);
// The demo row a benchmark needs (the last value of the select, which takes no parameters), or,
// when the demo database lacks it, empty with the benchmark skipped saying which row it lacks:
// a database that other runs have used may lack it, and the benchmark must not stop half way.
QByteArray DemoRow(benchmark::State& state, PGconn* connection, const char* sql, const char* lacking);

// The large select of both benchmarks: 100 000 rows of an integer, a text and a number.
inline const char* const kLargeSelect = "select g, 'gjenstand ' || g, g * 1.5 from generate_series(1, 100000) g";

// What the layer must do at the least for a select fetched whole: the rows in single-row
// mode, every value read as a QString. Returns the length of all the texts.
qsizetype BareFetchSingleRow(PGconn* connection, const char* sql, int columns);

// The same rows fetched by a cursor in chunks, written with bare libpq as the layer does it:
// one pipeline opens a block, plans the cursor for all its rows, declares it and asks for
// three small chunks; each full chunk asks for one more at once, of as many rows as fit in
// 96 KiB by the last chunk's memory, and the cursor and the block end after the last chunk.
// Every value is read in place.
qsizetype BareFetchChunkedCursor(PGconn* connection, const char* sql, int columns);

// The faster of the two bare fetches, in milliseconds: in single-row mode and by a cursor in
// chunks.
double BareFetchMs(TBareConnection& bare, const QByteArray& sql, int columns);

// The same fetch, handing each chunk to read, which returns true to keep it; returns the
// chunks kept, for the caller to clear.
using TChunkReader = std::function<bool(const PGresult*)>;
std::vector<PGresult*> BareFetchChunks(PGconn* connection, const char* sql, const TChunkReader& read);

// The same reading through the layer: every value of a query's or a dataset's rows from the
// current one on, each read as text by text(rows, column). Returns the length of all the texts.
template <typename Rows, typename ColumnText>
qsizetype ReadRowsAsText(Rows& rows, int columns, ColumnText text)
{
    qsizetype length = 0;
    for (; !rows.Eof(); rows.Next()) {
        for (int column = 0; column < columns; ++column)
            length += text(rows, column).size();
    }
    return length;
}

// Keeps every thread of this process on the CPU it runs on, and the server processes added on
// one other CPU, for as long as it lives. On a machine whose CPUs pass data far slower between
// some pairs than between others (virtual CPUs on different dies), a client and its server
// process on a slow pair take about 1.6 times as long for the same rows, for the life of the
// connection: the two sides of a ratio, each on a connection of its own, would differ by where
// the scheduler happened to put them. Pinned, both sides run on the same pair. The server's
// CPU is another than the process's, as the server of a client is another machine: the GUI
// thread does not wait for the server's work.
class TPinnedCpus {
public:
    TPinnedCpus();
    ~TPinnedCpus();
    TPinnedCpus(const TPinnedCpus&) = delete;
    TPinnedCpus& operator=(const TPinnedCpus&) = delete;

    // The server process of a libpq connection, or of a session.
    void Add(PGconn* connection);
    void Add(const TOracleSession& session);

private:
    void AddServerProcess(int pid);

    cpu_set_t m_original;
    cpu_set_t m_client;
    cpu_set_t m_server;
    std::vector<int> m_serverProcesses;
};

// A bare libpq connection as the administrator login NAX_BENCH_ADMIN (default nax_dba), for
// the tables that nobody else writes directly.
class TAdminConnection {
public:
    TAdminConnection();
    ~TAdminConnection() { PQfinish(m_connection); }
    TAdminConnection(const TAdminConnection&) = delete;
    TAdminConnection& operator=(const TAdminConnection&) = delete;

    // The first value of the statement's result, with at most one parameter; the statement
    // must succeed.
    QByteArray Run(const QByteArray& sql, const QByteArray& parameter = {});

private:
    PGconn* m_connection;
};

} // namespace BenchOracle
