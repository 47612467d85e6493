/*
 * Defines libpq's pipeline sync, flush request and query-sending functions under their own names,
 * so a program that links this file calls these first. Each one records what it sends and then
 * forwards to the next definition, found through dlsym with RTLD_NEXT. Statements go to the one
 * live TPgStatementLog, which registers itself in a global when it is built and clears that global
 * when it is destroyed. Round trips are counted both globally and in that log. The text of each
 * prepared statement is remembered by connection and name, so a later execution can be logged by
 * its text.
 */
#include "PgStatementLog.h"

#include <QHash>
#include <atomic>
#include <bit>
#include <dlfcn.h>
#include <libpq-fe.h>
#include <utility>

namespace {

// A plain pointer: building a second log replaces the first, and destroying either log clears the
// pointer.
TPgStatementLog* g_log = nullptr;
// Atomic, so the program-wide count holds up under sends from several threads; the log and
// g_prepared have no such protection.
std::atomic<int> g_roundTrips = 0;
// The texts of the statements prepared on each connection, by name.
QHash<std::pair<const PGconn*, QByteArray>, QByteArray> g_prepared;

template <typename Function>
Function Real(const char* name)
{
    // RTLD_NEXT looks the symbol up in the objects loaded after this one, which finds libpq's own
    // function rather than the wrapper here; bit_cast turns the void pointer into the function
    // pointer type.
    return std::bit_cast<Function>(dlsym(RTLD_NEXT, name));
}

void Record(const char* command, int nParams, const char* const* paramValues)
{
    if (!g_log)
        return;
    TPgStatementLog::TStatement statement{command, {}};
    // Each value is copied as a NUL-terminated string, and a null pointer, meaning SQL NULL, is
    // logged as nullopt.
    for (int i = 0; i < nParams; ++i)
        statement.values.push_back(paramValues[i] ? std::optional<QByteArray>(paramValues[i]) : std::nullopt);
    g_log->statements.push_back(std::move(statement));
}

void CountRoundTrip()
{
    ++g_roundTrips;
    if (g_log)
        ++g_log->roundTrips;
}

} // namespace

TPgStatementLog::TPgStatementLog()
{
    g_log = this;
}

TPgStatementLog::~TPgStatementLog()
{
    g_log = nullptr;
}

int TPgStatementLog::AllRoundTrips()
{
    return g_roundTrips;
}

extern "C" int PQpipelineSync(PGconn* connection)
{
    // Resolved once, on the first call, through a function-local static.
    static const auto real = Real<int (*)(PGconn*)>("PQpipelineSync");
    CountRoundTrip();
    return real(connection);
}

extern "C" int PQsendFlushRequest(PGconn* connection)
{
    static const auto real = Real<int (*)(PGconn*)>("PQsendFlushRequest");
    CountRoundTrip();
    return real(connection);
}

extern "C" int PQsendQueryParams(PGconn* connection, const char* command, int nParams, const Oid* paramTypes,
                                 const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                                 int resultFormat)
{
    static const auto real =
        Real<int (*)(PGconn*, const char*, int, const Oid*, const char* const*, const int*, const int*, int)>(
            "PQsendQueryParams");
    // The statement is recorded before the real call, so it is logged even when libpq refuses to
    // send it.
    Record(command, nParams, paramValues);
    return real(connection, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}

extern "C" int PQsendPrepare(PGconn* connection, const char* name, const char* query, int nParams, const Oid* paramTypes)
{
    static const auto real = Real<int (*)(PGconn*, const char*, const char*, int, const Oid*)>("PQsendPrepare");
    // Preparing a name again on the same connection replaces its text; entries are never removed.
    g_prepared.insert({connection, name}, query);
    return real(connection, name, query, nParams, paramTypes);
}

extern "C" int PQsendQueryPrepared(PGconn* connection, const char* name, int nParams, const char* const* paramValues,
                                   const int* paramLengths, const int* paramFormats, int resultFormat)
{
    static const auto real = Real<int (*)(PGconn*, const char*, int, const char* const*, const int*, const int*, int)>(
        "PQsendQueryPrepared");
    // A name that was never prepared through PQsendPrepare gives an empty QByteArray and is logged
    // with empty text.
    Record(g_prepared.value({connection, name}).constData(), nParams, paramValues);
    return real(connection, name, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}
