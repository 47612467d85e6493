/*
 * Shared work of the search-window benchmarks: opening a table's search window through the bench
 * meta controller, running its search on the event loop, and timing it against a bare libpq fetch
 * of the same SQL. TimeSearch types the values and runs one untimed search and bare fetch first.
 * Each timed iteration then triggers the search action, waits for the model reset and the first
 * rows, then waits for the search to end, and fetches bare right after. A 5 ms timer records the
 * longest gap the GUI thread left unserved.
 */
#include "bench_search_support.h"

#include "F_ObjektRedigering.h"
#include "NAX_DBServices.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleStatementTranslation.h"
#include "NaxResultGrid.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace BenchOracle {

bool WaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timeout;
    timeout.start();
    while (!condition()) {
        // 600000 ms is the ten minutes the header promises; the condition is checked before the
        // clock, so a condition that already holds returns true at once.
        if (timeout.elapsed() > 600000)
            return false;
        // WaitForMoreEvents blocks until an event arrives, so the loop checks the condition after
        // each event instead of spinning.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QByteArray ServerSql(const QString& oracleSql)
{
    return TranslateOracleStatement(oracleSql, nullptr).sql.toUtf8();
}

TSearchWindow::TSearchWindow(int tableId)
{
    window = TfrmObjektRedigering::BrowseTable(*controller.metaController,
                                               std::make_shared<TNaxBrowseTableArguments>(controller.Table(tableId), nullptr));
    window->resize(1000, 700);
}

TSearchWindow::~TSearchWindow()
{
    // The window is owned here; copying is deleted so that it is deleted only once.
    delete window;
}

bool TSearchWindow::Search()
{
    window->acExecuteSearch->trigger();
    return WaitFor([&] { return !window->IsSearching(); });
}

void TimeSearch(benchmark::State& state, int tableId, const std::function<void(TfrmObjektRedigering&)>& typeValues,
                const QByteArray& bareSql)
{
    TSearchWindow search(tableId);
    TfrmObjektRedigering& window = *search.window;
    typeValues(window);
    if (!search.Search()) {
        state.SkipWithError("the search did not end");
        return;
    }
    const QByteArray sql = bareSql.isEmpty() ? ServerSql(window.ResultDataSet()->SQL()) : bareSql;
    const int columns = window.ResultDataSet()->FieldCount() + 1;
    TBareConnection bare;
    // The warming fetch: its time is discarded.
    BareFetchMs(bare, sql, columns);
    TPinnedCpus pinned;
    pinned.Add(*window.ResultDataSet()->Session());
    pinned.Add(bare.connection);
    QElapsedTimer sinceTick;
    qint64 longestPause = 0;
    QTimer tick;
    tick.setInterval(5);
    // Each tick restarts sinceTick, so the longest interval between two ticks is the longest pause
    // of the GUI thread.
    QObject::connect(&tick, &QTimer::timeout, [&] { longestPause = std::max(longestPause, sinceTick.restart()); });
    double firstRowsMs = 0;
    double doneMs = 0;
    double bareMs = 0;
    // The grid keeps the last search's rows until the new ones come: the first rows are those
    // after the model's next reset.
    bool rowsCame = false;
    QObject::connect(window.grid1->DataSetModel(), &QAbstractItemModel::modelReset, &tick, [&] { rowsCame = true; });
    for (auto _ : state) {
        QElapsedTimer f5;
        sinceTick.start();
        tick.start();
        rowsCame = false;
        f5.start();
        window.acExecuteSearch->trigger();
        if (!WaitFor([&] { return rowsCame && window.grid1->DataSetModel()->rowCount() > 0; })) {
            state.SkipWithError("no rows came");
            return;
        }
        QCoreApplication::processEvents(); // the grid paints its first rows
        firstRowsMs += double(f5.nsecsElapsed()) / 1e6;
        if (!WaitFor([&] { return !window.IsSearching(); })) {
            state.SkipWithError("the search did not end");
            return;
        }
        QCoreApplication::processEvents(); // and the rows that came last
        const double searchMs = double(f5.nsecsElapsed()) / 1e6;
        doneMs += searchMs;
        // The gap from the last tick to the search's end counts too, since the timer stops before
        // it could fire again.
        longestPause = std::max(longestPause, sinceTick.elapsed());
        tick.stop();
        bareMs += BareFetchMs(bare, sql, columns);
        // Manual time makes the case's time the search alone, leaving out the bare fetch that
        // follows it.
        state.SetIterationTime(searchMs / 1000);
    }
    state.counters["rows"] = window.ResultDataSet()->RecordCount();
    state.counters["columns"] = window.grid1->ColumnCount();
    state.counters["first_rows_ms"] = benchmark::Counter(firstRowsMs, benchmark::Counter::kAvgIterations);
    state.counters["bare_ms"] = benchmark::Counter(bareMs, benchmark::Counter::kAvgIterations);
    // Both ratios divide sums over the same iterations, so they equal the ratio of the averages.
    state.counters["ratio_first_rows"] = firstRowsMs / bareMs;
    state.counters["ratio_done"] = doneMs / bareMs;
    state.counters["gui_pause_ms"] = double(longestPause);
}

} // namespace BenchOracle
