#include "EtnoGjenstandTestBrowser.h"
#include "NAXV_EtnoMottaksviewer.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaData.h"
#include "NAX_Treeview.h"
#include "PgStatementLog.h"
#include "bench_demo_model.h"
#include "bench_oracle_support.h"
#include "bench_statement_replay.h"

#include <benchmark/benchmark.h>

// The demo accession of many objects ("DEMO-mottak-stor") shown in the accession viewer: its
// rows, its object tree and the first object's page with the storage tree, against bare
// libpq running the same statements that the viewer sent while showing it, each with its
// parameters and read whole. Besides the time, the round trips: the exchanges the viewer
// waits for, and on the bare side one per statement.

namespace {

using namespace BenchOracle;

int g_metaToken = 0;
std::vector<TReplayStatement> g_statements;

void BM_Mottaksviewer_ShowAccession(benchmark::State& state)
{
    // The symbols and tree views installed before the model is built, as the program does.
    NaxInstallGraphicSymbols();
    NaxInstallTreeViews();
    const auto& model = DemoModel();
    SetNaxGraphicSymbolProvider(model->GetGraphicSymbolProvider());
    SetNaxTreeViewSystem(model->GetTreeViewSystem());
    TBareConnection bare;
    const QString hid = QString::fromUtf8(
        BareValue(bare.connection, "select min(hid) from nax_etno_gjenstand_o.innkomster where saksnr = 'DEMO-mottak-stor'", {}));
    if (hid.isEmpty()) {
        state.SkipWithError("the demo has no accession DEMO-mottak-stor");
        return;
    }
    auto services = std::make_shared<TNAXDOADBServices>(LayerSession().release(), true);
    TEtnoMottaksviewer viewer(nullptr, reinterpret_cast<TNAX_MetaController*>(&g_metaToken), 6);
    EnableRolesForMetaTable(*services, viewer.GetTable());
    services->SetCurrentSchema(QStringLiteral("NAX_ETNO_GJENSTAND_O"));
    viewer.SetBrowser(std::make_shared<TEtnoGjenstandTestBrowser>(services));
    // The first showing translates the statements; the second is recorded for the bare side.
    viewer.ShowObject(hid, nullptr);
    {
        TPgStatementLog log;
        viewer.ShowObject(hid, nullptr);
        g_statements = ReplayableStatements(log);
    }
    const int before = TPgStatementLog::AllRoundTrips();
    for (auto _ : state)
        viewer.ShowObject(hid, nullptr);
    state.counters["round_trips"] = double(TPgStatementLog::AllRoundTrips() - before) / double(state.iterations());
    state.counters["statements"] = double(g_statements.size());
    state.counters["objects"] = double(viewer.RootNode()->GetChild(0)->GetChild(0)->GetChildCount());
}
BENCHMARK(BM_Mottaksviewer_ShowAccession)->Unit(benchmark::kMillisecond);

void BM_Bare_SameStatements(benchmark::State& state)
{
    ReplayBenchmark(state, g_statements);
}
BENCHMARK(BM_Bare_SameStatements)->Unit(benchmark::kMillisecond);

} // namespace
