#include "EtnoGjenstandTestBrowser.h"
#include "EtnoGjenstandViewer.h"
#include "F_ObjektRedigering.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_MetaData.h"
#include "NAX_ObjectViewer.h"
#include "OracleDataSet.h"
#include "PgStatementLog.h"
#include "bench_demo_model.h"
#include "bench_meta_controller.h"
#include "bench_oracle_support.h"
#include "bench_statement_replay.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <vector>

// A demo object shown in the object editor (the object on loan with the longest note, with its
// condition, history, loan and property groups), against bare libpq running the same
// statements: the selects and package calls that the editor sent while showing it, recorded
// where it calls libpq (prepared ones too, by the text their name was prepared with), each
// sent with its parameters and read whole. Besides the time, the round trips: the exchanges
// the editor waits for (each pipeline sync or flush one round trip), and on the bare side one
// per statement. Then "Neste" in the editor through a search window's result of ten objects,
// from the click to the next object shown.

namespace {

using namespace BenchOracle;

const char* const kObject = "select g.gjenstandid from nax_etno_gjenstand_o.gjenstand g "
                            "join nax_etno_gjenstand_o.hendelser h on h.hid = g.utlaan_hid "
                            "order by length(h.has_note) desc nulls last, g.gjenstandid limit 1";

QString DemoObject()
{
    TBareConnection bare;
    const QString object = QString::fromUtf8(BareValue(bare.connection, kObject, {}));
    if (object.isEmpty())
        throw std::runtime_error("the demo database lacks an object on loan");
    return object;
}

int g_metaToken = 0;

// An editor on a session of its own that has shown the object once: the first showing
// translates the statements.
struct TEditor {
    std::shared_ptr<TNAXDOADBServices> services = std::make_shared<TNAXDOADBServices>(LayerSession().release(), true);
    TEtnoGjenstand editor{nullptr, reinterpret_cast<TNAX_MetaController*>(&g_metaToken), 1};
    explicit TEditor(const QString& object)
    {
        EnableRolesForMetaTable(*services, editor.GetTable());
        editor.SetBrowser(std::make_shared<TEtnoGjenstandTestBrowser>(services));
        editor.ShowObject(object, nullptr);
    }
};

// The second showing of an editor of its own.
TRecordedStatements g_recorded([] {
    DemoModel();
    const QString object = DemoObject();
    TEditor shown(object);
    TPgStatementLog log;
    shown.editor.ShowObject(object, nullptr);
    return ReplayableStatements(log);
});

void BM_Editor_ShowObject(benchmark::State& state)
{
    const std::vector<TReplayStatement>& statements = g_recorded.Get(state);
    if (statements.empty())
        return;
    DemoModel();
    const QString object = DemoObject();
    TEditor shown(object);
    const int before = TPgStatementLog::AllRoundTrips();
    for (auto _ : state)
        shown.editor.ShowObject(object, nullptr);
    state.counters["round_trips"] = double(TPgStatementLog::AllRoundTrips() - before) / double(state.iterations());
    state.counters["statements"] = double(statements.size());
}
BENCHMARK(BM_Editor_ShowObject)->Unit(benchmark::kMillisecond);

void BM_Bare_SameStatements(benchmark::State& state)
{
    ReplayBenchmark(state, g_recorded);
}
BENCHMARK(BM_Bare_SameStatements)->Unit(benchmark::kMillisecond);

// "Neste" in the editor of a search window through a result of ten objects (the first ten
// with a condition event), from the click to the next object shown: the time of each step,
// with the event loop run until the editor shows the object. Between the runs through the
// ten, the first is shown again without being timed.
void BM_Editor_NextThroughTen(benchmark::State& state)
{
    DemoModel();
    TBenchMetaController controller;
    controller.guiController->SetOnCreateViewer([&](TNaxMetaData_Table& table) -> INAXObjectViewer* {
        return new TEtnoGjenstand(nullptr, controller.metaController, table.GetTableID());
    });
    TfrmObjektRedigering* window = TfrmObjektRedigering::BrowseTable(
        *controller.metaController, std::make_shared<TNaxBrowseTableArguments>(controller.Table(1), nullptr));
    const auto closeWindow = qScopeGuard([window] { delete window; });
    QStringList ids;
    {
        TBareConnection bare;
        for (const QByteArray& id : BareColumn(bare.connection,
                                               "select gjenstandid from nax_etno_gjenstand_o.gjenstand "
                                               "where tilstandskommentar_hid is not null order by gjenstandid limit 10",
                                               {}))
            ids << QString::fromUtf8(id);
    }
    window->SearchForIDs(ids, false);
    QElapsedTimer waited;
    waited.start();
    while (window->IsSearching() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    auto* editor = dynamic_cast<TEtnoGjenstand*>(window->GetViewer());
    TOracleDataSet* result = window->ResultDataSet();
    if (!editor || !result->Active() || result->RecordCount() != 10) {
        state.SkipWithError("the demo database lacks ten objects with a condition event, or the window found them not");
        return;
    }
    // The ten in the result's order, as "Neste" goes through them.
    ids.clear();
    for (int row = 0; row < 10; ++row) {
        result->MoveToRow(row);
        ids << window->GetCurrentID();
    }
    const auto shows = [&](const QString& id) {
        QElapsedTimer timeout;
        timeout.start();
        while (editor->GetCurrentID() != id && timeout.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return editor->GetCurrentID() == id;
    };
    int steps = 0;
    int exchanges = 0;
    double totalSeconds = 0;
    for (auto _ : state) {
        result->First();
        window->ShowFocusedObject();
        double seconds = 0;
        for (int row = 1; row < 10; ++row) {
            const int before = TPgStatementLog::AllRoundTrips();
            QElapsedTimer click;
            click.start();
            editor->ActionNext->trigger();
            if (!shows(ids[row])) {
                state.SkipWithError("Neste did not show the next object");
                return;
            }
            seconds += double(click.nsecsElapsed()) / 1e9;
            exchanges += TPgStatementLog::AllRoundTrips() - before;
            ++steps;
        }
        state.SetIterationTime(seconds);
        totalSeconds += seconds;
    }
    state.counters["per_object_ms"] = totalSeconds * 1000 / std::max(steps, 1);
    state.counters["round_trips"] = double(exchanges) / std::max(steps, 1);
}
BENCHMARK(BM_Editor_NextThroughTen)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
