#include "NAXF_DMain.h"
#include "NAXF_FMain.h"
#include "NAXP_StaticLinkPackages.h"
#include "NAX_DynamicModuleVersionControl.h"
#include "NAX_SessionMonitor.h"
#include "NaxApplication.h"
#include "OracleSession.h"
#include "bench_oracle_support.h"

#include <QApplication>
#include <atomic>
#include <bit>
#include <cstdio>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <memory>
#include <string>

// The program's start-up as the run command makes it, on the offscreen platform: the logon
// from "-u", the main data module's start-up steps, the viewer packages linked in, the main
// window made, its sessions named and the window shown and painted. Besides the time, the
// round trips it waits for: the exchanges sent to the server (each one pipeline, one round
// trip) and the logons (each several round trips of its own), counted where the program
// calls libpq. The bare baseline is the least any start-up needs: one logon and one select on
// bare libpq.
//
// A start-up logs on three times: the main session; its clone for the lists and the navigator,
// which works apart from the main session's transaction; and the session monitor's alert
// listener for the logon database, which must hear a blocking alert or a broadcast while the
// GUI thread waits in a statement, so it cannot share a session the GUI thread uses. Each run
// has a monitor of its own, as each start of the program has: one kept from the run before
// would serve its listener again and hide that logon and its two exchanges (the signal names
// read, the LISTENs). A run that exchanges or logs on other than kExchanges and kLogons fails.

namespace {

constexpr int kExchanges = 11;
constexpr int kLogons = 3;

std::atomic<int> g_exchanges = 0;
std::atomic<int> g_logons = 0;

template <typename Function>
Function Real(const char* name)
{
    return std::bit_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

// The program's own calls of these two reach libpq through the benchmark, which counts them.
extern "C" int PQpipelineSync(PGconn* connection)
{
    static const auto real = Real<int (*)(PGconn*)>("PQpipelineSync");
    ++g_exchanges;
    return real(connection);
}

// With NAX_BENCH_TRACE set, each statement sent is written to the error output with the
// number of its exchange and the connection's server process, to find what a start-up waits
// for.
namespace {

bool Tracing()
{
    static const bool tracing = qEnvironmentVariableIsSet("NAX_BENCH_TRACE");
    return tracing;
}

void Trace(PGconn* connection, const char* sql)
{
    if (Tracing())
        fprintf(stderr, "[%d %d] %s\n", g_exchanges.load(), PQbackendPID(connection), sql);
}

} // namespace

extern "C" int PQsendQueryParams(PGconn* connection, const char* command, int nParams, const Oid* paramTypes,
                                 const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                                 int resultFormat)
{
    static const auto real = Real<int (*)(PGconn*, const char*, int, const Oid*, const char* const*, const int*,
                                          const int*, int)>("PQsendQueryParams");
    Trace(connection, command);
    return real(connection, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}

extern "C" int PQsendPrepare(PGconn* connection, const char* name, const char* query, int nParams, const Oid* paramTypes)
{
    static const auto real = Real<int (*)(PGconn*, const char*, const char*, int, const Oid*)>("PQsendPrepare");
    Trace(connection, query);
    return real(connection, name, query, nParams, paramTypes);
}

extern "C" int PQsendQueryPrepared(PGconn* connection, const char* name, int nParams, const char* const* paramValues,
                                   const int* paramLengths, const int* paramFormats, int resultFormat)
{
    static const auto real = Real<int (*)(PGconn*, const char*, int, const char* const*, const int*, const int*, int)>(
        "PQsendQueryPrepared");
    Trace(connection, name);
    return real(connection, name, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}

extern "C" PGconn* PQconnectStartParams(const char* const* keywords, const char* const* values, int expandDbname)
{
    static const auto real = Real<PGconn* (*)(const char* const*, const char* const*, int)>("PQconnectStartParams");
    ++g_logons;
    return real(keywords, values, expandDbname);
}

namespace {

using namespace BenchOracle;

// The command line of the run command: "-u user/@service".
QStringList CommandLine()
{
    const QString service = qEnvironmentVariable("NAX_BENCH_SERVICE", QStringLiteral("nax_demo"));
    const QString user = qEnvironmentVariable("NAX_BENCH_USER", QStringLiteral("kurator"));
    return {QStringLiteral("NAX"), QStringLiteral("-u"), QStringLiteral("%1/@%2").arg(user, service)};
}

// What the program installs before its start-up, once.
void InstallProgramServices()
{
    static const bool installed = [] {
        NaxInstallFrameworkServices();
        return true;
    }();
    Q_UNUSED(installed);
}

void BM_StartUp_ToMainWindow(benchmark::State& state)
{
    InstallProgramServices();
    int exchanges = 0;
    int logons = 0;
    for (auto _ : state) {
        const int exchangesBefore = g_exchanges;
        const int logonsBefore = g_logons;
        auto sessionMonitor = std::make_unique<TNaxDoaSessionMonitor>();
        auto module = std::make_unique<TNAXFdmMain>(CommandLine(),
                                                    std::make_unique<TNaxModuleVersionControl>());
        if (!module->Initialize(-1)) {
            state.SkipWithError("the start-up did not log on");
            return;
        }
        NaxLinkViewerPackages();
        auto window = std::make_unique<TFormMain>(*module, module->MainSession()->LogonUsername() + QStringLiteral("@")
                                                               + module->MainSession()->LogonDatabase());
        NaxApplication::RunUserAction([&] { module->NameSessions(QStringLiteral("Nax")); });
        window->show();
        QApplication::processEvents();
        window->repaint();
        exchanges = g_exchanges - exchangesBefore;
        logons = g_logons - logonsBefore;
        state.PauseTiming();
        window.reset();
        module.reset();
        sessionMonitor.reset();
        QApplication::processEvents();
        state.ResumeTiming();
        if (exchanges != kExchanges || logons != kLogons) {
 const std::string error = "the start-up made " + std::to_string(exchanges) + " exchanges and " + std::to_string(logons)
                + " logons, not " + std::to_string(kExchanges) + " and " + std::to_string(kLogons);
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["exchanges"] = exchanges;
    state.counters["logons"] = logons;
}

void BM_Bare_LogonAndSelect(benchmark::State& state)
{
    for (auto _ : state) {
        TBareConnection bare;
        bare.Exec("SELECT 1");
    }
    state.counters["exchanges"] = 1;
    state.counters["logons"] = 1;
}

BENCHMARK(BM_StartUp_ToMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bare_LogonAndSelect)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
