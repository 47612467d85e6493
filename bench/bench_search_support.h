#pragma once

#include "bench_meta_controller.h"

#include <QByteArray>
#include <QString>
#include <functional>

class TfrmObjektRedigering;

namespace benchmark {
class State;
}

// What the search windows' benchmarks share: a window of a table of the demo, and the time
// of its search against bare libpq fetching the same rows.
namespace BenchOracle {

// Runs the event loop until the condition holds (false after ten minutes); it sleeps only until
// the next event, so that the time measured is the window's, not the wait's.
bool WaitFor(const std::function<bool()>& condition);

// The client's Oracle SQL as the server gets it.
QByteArray ServerSql(const QString& oracleSql);

// The search window of a table, opened as the navigator opens it.
struct TSearchWindow {
    TBenchMetaController controller;
    TfrmObjektRedigering* window = nullptr;

    explicit TSearchWindow(int tableId);
    ~TSearchWindow();
    TSearchWindow(const TSearchWindow&) = delete;
    TSearchWindow& operator=(const TSearchWindow&) = delete;
    bool Search();
};

// Times a table's search window with what typeValues has typed into its inspector: from F5 to
// the first rows in the grid ("first_rows_ms") and to the search done (the time of the case),
// against bare libpq fetching bareSql (the window's own SQL, as the server gets it, when
// empty) with the window's columns, every value read as text, run right after each search so
// that both see the same load of the machine. "ratio_first_rows" and "ratio_done" divide by the
// bare fetch; "gui_pause_ms" is the longest time in which the GUI thread did not serve a 5 ms
// timer. The first search and fetch, before the timed ones, warm the translator's cache and
// the server's plan and pages; the timed ones run on pinned CPUs (TPinnedCpus).
void TimeSearch(benchmark::State& state, int tableId, const std::function<void(TfrmObjektRedigering&)>& typeValues,
                const QByteArray& bareSql = {});

} // namespace BenchOracle
