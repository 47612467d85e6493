#include "Zymisc.h"

#include <benchmark/benchmark.h>

// The switch reader against a bare scan of the same list: the reader may cost no more
// than the scan it is built on.
static const QStringList kParameters{"/opt/nax/NAX", "-p", "pakke", "-a", "7", "-u", "kurator/@nax_demo"};

static void BM_GetCmdLineSwitchValue(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(GetCmdLineSwitchValue(QStringLiteral("u"), kNaxSwitchChars, true, kParameters));
}
BENCHMARK(BM_GetCmdLineSwitchValue);

static void BM_BareScan(benchmark::State& state)
{
    for (auto _ : state) {
        const auto i = kParameters.indexOf(QStringLiteral("-u"));
        benchmark::DoNotOptimize(kParameters.value(i + 1));
    }
}
BENCHMARK(BM_BareScan);
