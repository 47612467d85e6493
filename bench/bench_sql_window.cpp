#include "NAXF_FSQL.h"
#include "OracleDataSet.h"
#include "bench_oracle_support.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

// The SQL window on the largest table of the demo database: from Run until the grid shows
// the rows, against bare libpq fetching the same rows in single-row mode. The window fetches
// on a worker thread; "gui_pause_ms" is the longest time in which the GUI thread did not
// serve a 5 ms timer, from Run to the grid, which is what the user feels as a frozen window.

namespace {

using namespace BenchOracle;

const char* const kLargestTable = "select * from nax_etno_gjenstand_o.gjenstand_hendelse_rolle";
constexpr int kLargestTableColumns = 5;

void BM_SqlWindow_SelectLargestTable(benchmark::State& state)
{
    // The window's logon history goes to settings of the benchmark's own.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    const auto logon = LayerSession();
    TNAXFormSQL window;
    window.Session()->SetLogonUsername(logon->LogonUsername());
    window.Session()->SetLogonDatabase(logon->LogonDatabase());
    if (!window.LogOn()) {
        state.SkipWithError("no logon");
        return;
    }
    window.show();
    window.MemoSQL()->setPlainText(QString::fromLatin1(kLargestTable));
    QElapsedTimer sinceTick;
    qint64 longestPause = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestPause = std::max(longestPause, sinceTick.restart());
    });
    qint64 rows = 0;
    for (auto _ : state) {
        sinceTick.start();
        tick.start();
        window.ActionRun()->trigger();
        if (!QTest::qWaitFor([&] { return !window.DataSet()->Opening(); }, 600000)) {
            state.SkipWithError("the query did not end");
            return;
        }
        QCoreApplication::processEvents(); // the grid paints its first rows
        longestPause = std::max(longestPause, sinceTick.elapsed());
        tick.stop();
        rows = window.DataSet()->RecordCount();
    }
    state.counters["rows"] = double(rows);
    state.counters["gui_pause_ms"] = double(longestPause);
}
BENCHMARK(BM_SqlWindow_SelectLargestTable)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Bare_SelectLargestTable(benchmark::State& state)
{
    TBareConnection bare;
    for (auto _ : state)
        benchmark::DoNotOptimize(BareFetchSingleRow(bare.connection, kLargestTable, kLargestTableColumns));
}
BENCHMARK(BM_Bare_SelectLargestTable)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
