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
#include <stdexcept>

// The demo accession of many objects ("DEMO-mottak-stor") shown in the accession viewer: its
// rows, its object tree and the first object's page with the storage tree, against bare
// libpq running the same statements that the viewer sent while showing it, each with its
// parameters and read whole. Besides the time, the round trips: the exchanges the viewer
// waits for, and on the bare side one per statement.

namespace {

using namespace BenchOracle;

int g_metaToken = 0;

// The demo accession, with the symbols and tree views installed before the model is built, as
// the program does.
QString DemoAccession()
{
    NaxInstallGraphicSymbols();
    NaxInstallTreeViews();
    const auto& model = DemoModel();
    SetNaxGraphicSymbolProvider(model->GetGraphicSymbolProvider());
    SetNaxTreeViewSystem(model->GetTreeViewSystem());
    TBareConnection bare;
    const QString hid = QString::fromUtf8(
        BareValue(bare.connection, "select min(hid) from nax_etno_gjenstand_o.innkomster where saksnr = 'DEMO-mottak-stor'", {}));
    if (hid.isEmpty())
        throw std::runtime_error("the demo has no accession DEMO-mottak-stor");
    return hid;
}

// A viewer on a session of its own that has shown the accession once: the first showing
// translates the statements.
struct TViewer {
    QString hid = DemoAccession();
    std::shared_ptr<TNAXDOADBServices> services = std::make_shared<TNAXDOADBServices>(LayerSession().release(), true);
    TEtnoMottaksviewer viewer{nullptr, reinterpret_cast<TNAX_MetaController*>(&g_metaToken), 6};
    TViewer()
    {
        EnableRolesForMetaTable(*services, viewer.GetTable());
        services->SetCurrentSchema(QStringLiteral("NAX_ETNO_GJENSTAND_O"));
        viewer.SetBrowser(std::make_shared<TEtnoGjenstandTestBrowser>(services));
        viewer.ShowObject(hid, nullptr);
    }
};

// The second showing of a viewer of its own.
TRecordedStatements g_recorded([] {
    TViewer shown;
    TPgStatementLog log;
    shown.viewer.ShowObject(shown.hid, nullptr);
    return ReplayableStatements(log);
});

void BM_Mottaksviewer_ShowAccession(benchmark::State& state)
{
    const std::vector<TReplayStatement>& statements = g_recorded.Get(state);
    if (statements.empty())
        return;
    TViewer shown;
    const int before = TPgStatementLog::AllRoundTrips();
    for (auto _ : state)
        shown.viewer.ShowObject(shown.hid, nullptr);
    state.counters["round_trips"] = double(TPgStatementLog::AllRoundTrips() - before) / double(state.iterations());
    state.counters["statements"] = double(statements.size());
    state.counters["objects"] = double(shown.viewer.RootNode()->GetChild(0)->GetChild(0)->GetChildCount());
}
BENCHMARK(BM_Mottaksviewer_ShowAccession)->Unit(benchmark::kMillisecond);

void BM_Bare_SameStatements(benchmark::State& state)
{
    ReplayBenchmark(state, g_recorded);
}
BENCHMARK(BM_Bare_SameStatements)->Unit(benchmark::kMillisecond);

} // namespace
