#include "bench_oracle_support.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

// What noting each row's last writer costs a transaction's writes, on the demo: N events
// updated, each by a statement of its own, N events made likewise, and N events updated by
// one statement, with the writers noted by the tables' triggers against the same writes with
// those triggers off (disabled inside the transaction). Each transaction is rolled back
// outside the timing, so that the demo is left as it was.

namespace {

using namespace BenchOracle;

enum class Noted { Yes, No };

void TimeTransaction(benchmark::State& state, Noted noted, const std::function<void(TAdminConnection&)>& work)
{
    TAdminConnection admin;
    for (auto _ : state) {
        admin.Run("BEGIN");
        if (noted == Noted::No) {
            for (const char* kind : {"insert", "update"})
                admin.Run(QByteArray("ALTER TABLE nax_etno_gjenstand_o.hendelser DISABLE TRIGGER note_row_writer_") + kind);
        }
        const auto start = std::chrono::steady_clock::now();
        work(admin);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        admin.Run("ROLLBACK");
    }
}

std::vector<QByteArray> Events(benchmark::State& state)
{
    TBareConnection bare;
    std::vector<QByteArray> events = BareColumn(
        bare.connection, "select hid from nax_etno_gjenstand_o.hendelser order by hid limit $1",
        {QByteArray::number(state.range(0))});
    if (events.size() < static_cast<size_t>(state.range(0)))
        state.SkipWithError("the demo has too few events");
    return events;
}

void Updates(benchmark::State& state, Noted noted)
{
    const std::vector<QByteArray> events = Events(state);
    TimeTransaction(state, noted, [&](TAdminConnection& admin) {
        for (const QByteArray& event : events)
            admin.Run("update nax_etno_gjenstand_o.hendelser set saksnr = saksnr where hid = $1::bigint", event);
    });
}

void Inserts(benchmark::State& state, Noted noted)
{
    TimeTransaction(state, noted, [&](TAdminConnection& admin) {
        for (int64_t i = 0; i < state.range(0); ++i)
            admin.Run("insert into nax_etno_gjenstand_o.hendelser (saksnr) values ($1)", "bench/" + QByteArray::number(i));
    });
}

void OneUpdate(benchmark::State& state, Noted noted)
{
    TimeTransaction(state, noted, [&](TAdminConnection& admin) {
        admin.Run("update nax_etno_gjenstand_o.hendelser set saksnr = saksnr where hid in "
                  "(select hid from nax_etno_gjenstand_o.hendelser order by hid limit $1)",
                  QByteArray::number(state.range(0)));
    });
}

void BM_Updates_Noted(benchmark::State& state) { Updates(state, Noted::Yes); }
void BM_Updates_NotNoted(benchmark::State& state) { Updates(state, Noted::No); }
void BM_Inserts_Noted(benchmark::State& state) { Inserts(state, Noted::Yes); }
void BM_Inserts_NotNoted(benchmark::State& state) { Inserts(state, Noted::No); }
void BM_OneUpdate_Noted(benchmark::State& state) { OneUpdate(state, Noted::Yes); }
void BM_OneUpdate_NotNoted(benchmark::State& state) { OneUpdate(state, Noted::No); }

BENCHMARK(BM_Updates_Noted)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_Updates_NotNoted)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_Inserts_Noted)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_Inserts_NotNoted)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_OneUpdate_Noted)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_OneUpdate_NotNoted)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace
