#include "bench_oracle_support.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <string>

// A transaction's writes of what the events' overview is made of, on the full demo, with the
// overview kept by its triggers against the same writes with its triggers off (disabled inside
// the transaction): N links of one person to N events as a deliverer, each a statement of its
// own, and a rename of a person who delivered N events. The overview is made at the end as at
// a commit (the constraints checked at once), and the transaction is rolled back outside the
// timing, so that the demo is left as it was.

namespace {

using namespace BenchOracle;

enum class Overview { Kept, Off };

const char* const kPerson = "select min(aktorid) from nax_felles.person";

// The links' triggers: a person's row has none, as the overview keeps no names.
void DisableTheOverviewsTriggers(TAdminConnection& admin)
{
    for (const char* operation : {"insert", "update", "delete"})
        admin.Run(QByteArray("ALTER TABLE nax_etno_gjenstand_o.hendelse_aktor_rolle DISABLE TRIGGER oversikt_") + operation);
}

// Times work from after prepare to the overview made, in a transaction rolled back after it.
void TimeTransaction(benchmark::State& state, Overview overview, const std::function<void(TAdminConnection&)>& prepare,
                     const std::function<void(TAdminConnection&)>& work)
{
    TAdminConnection admin;
    for (auto _ : state) {
        admin.Run("BEGIN");
        prepare(admin);
        if (overview == Overview::Off)
            DisableTheOverviewsTriggers(admin);
        const auto start = std::chrono::steady_clock::now();
        work(admin);
        admin.Run("SET CONSTRAINTS ALL IMMEDIATE");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        admin.Run("ROLLBACK");
    }
}

void Links(benchmark::State& state, Overview overview)
{
    TBareConnection bare;
    const QByteArray person = BareValue(bare.connection, kPerson, {});
    const std::vector<QByteArray> events = BareColumn(
        bare.connection, "select hid from nax_etno_gjenstand_o.hendelser order by hid limit $1",
        {QByteArray::number(state.range(0))});
    if (events.size() < static_cast<size_t>(state.range(0))) {
        state.SkipWithError("the demo has too few events");
        return;
    }
    const QByteArray link =
        "insert into nax_etno_gjenstand_o.hendelse_aktor_rolle (hid, aktorid, rolleid) values ($1::bigint, " + person + ", 120)";
    TimeTransaction(state, overview, [](TAdminConnection&) {}, [&](TAdminConnection& admin) {
        for (const QByteArray& event : events)
            admin.Run(link, event);
    });
}

void Rename(benchmark::State& state, Overview overview)
{
    TBareConnection bare;
    const QByteArray person = BareValue(bare.connection, kPerson, {});
    TimeTransaction(
        state, overview,
        [&](TAdminConnection& admin) {
            admin.Run("insert into nax_etno_gjenstand_o.hendelse_aktor_rolle (hid, aktorid, rolleid) select hid, " + person
                          + ", 120 from nax_etno_gjenstand_o.hendelser order by hid limit $1",
                      QByteArray::number(state.range(0)));
            admin.Run("SET CONSTRAINTS ALL IMMEDIATE");
            admin.Run("SET CONSTRAINTS ALL DEFERRED");
        },
        [&](TAdminConnection& admin) {
            admin.Run("update nax_felles.person set navn = navn || ' (ny)' where aktorid = " + person);
        });
}

void BM_Links_Overview(benchmark::State& state) { Links(state, Overview::Kept); }
void BM_Links_TriggersOff(benchmark::State& state) { Links(state, Overview::Off); }
void BM_Rename_Overview(benchmark::State& state) { Rename(state, Overview::Kept); }
void BM_Rename_TriggersOff(benchmark::State& state) { Rename(state, Overview::Off); }

BENCHMARK(BM_Links_Overview)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_Links_TriggersOff)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_Rename_Overview)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_Rename_TriggersOff)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace
