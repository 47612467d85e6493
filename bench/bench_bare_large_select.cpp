#include "bench_oracle_support.h"

#include <benchmark/benchmark.h>

// The baseline that the query's and the dataset's large selects are measured against, one
// piece for both programs: the rows fetched in single-row mode, and by a cursor in chunks, every
// value read as a QString.

namespace {

void BM_Bare_LargeSelect(benchmark::State& state)
{
    BenchOracle::TBareConnection bare;
    for (auto _ : state)
        benchmark::DoNotOptimize(BenchOracle::BareFetchSingleRow(bare.connection, BenchOracle::kLargeSelect, 3));
}
BENCHMARK(BM_Bare_LargeSelect)->Unit(benchmark::kMillisecond);

void BM_Bare_LargeSelectChunked(benchmark::State& state)
{
    BenchOracle::TBareConnection bare;
    for (auto _ : state)
        benchmark::DoNotOptimize(BenchOracle::BareFetchChunkedCursor(bare.connection, BenchOracle::kLargeSelect, 3));
}
BENCHMARK(BM_Bare_LargeSelectChunked)->Unit(benchmark::kMillisecond);

} // namespace
