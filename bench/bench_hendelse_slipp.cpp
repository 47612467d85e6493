#include "MessageDlg.h"
#include "NAXV_HeleEtnografisk.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_Dialogs.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaData.h"
#include "NAX_TableObjectsDrag.h"
#include "NAX_Treeview.h"
#include "NaxViewerHost.h"
#include "PgStatementLog.h"
#include "bench_demo_model.h"
#include "bench_oracle_support.h"
#include "bench_recorded_statements.h"

#include <QPushButton>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <iterator>
#include <stdexcept>
#include <vector>

// 200 demo objects dropped on the open demo loan without objects in the event viewer: the
// question answered Yes, the loan's one link role, a link call per object, the objects'
// loan and status, their place, and the event shown again with its links discarded at the
// save question, so that every drop starts from the same loan. Against bare libpq running
// the same statements: the selects and package calls the viewer sent during one drop,
// recorded where it calls libpq (prepared ones by the text they were prepared with), each
// sent with its parameters and read whole, in a transaction rolled back as the viewer's is.
// Besides the time, the round trips: the viewer's exchanges (each pipeline sync or flush
// one), and on the bare side one per statement.

namespace {

using namespace BenchOracle;

constexpr int kObjects = 200;
constexpr int kEventTable = 5;
constexpr int kObjectTable = 1;

std::vector<TRecordedStatement> g_statements;

const char* const kObjectsSql = "select gjenstandid from nax_etno_gjenstand_o.gjenstand order by gjenstandid limit 200";

QStringList DemoObjects()
{
    TBareConnection bare;
    const std::vector<QByteArray> ids = BareColumn(bare.connection, kObjectsSql, {});
    if (ids.size() < size_t(kObjects))
        throw std::runtime_error("the demo has fewer than 200 objects");
    QStringList texts;
    std::transform(ids.begin(), ids.end(), std::back_inserter(texts), [](const QByteArray& id) { return QString::fromUtf8(id); });
    return texts;
}

QString DemoLoan()
{
    TBareConnection bare;
    return QString::fromUtf8(
        BareValue(bare.connection, "select min(hid) from nax_etno_gjenstand_o.hendelser where saksnr = 'DEMO-utlaan-tom'", {}));
}

void BM_Viewer_Drop200OnLoan(benchmark::State& state)
{
    // The model makes its symbols and tree views by what is installed when it is built.
    NaxInstallGraphicSymbols();
    NaxInstallTreeViews();
    const std::shared_ptr<TNAXMetaData>& model = DemoModel();
    SetNaxGraphicSymbolProvider(model->GetGraphicSymbolProvider());
    SetNaxTreeViewSystem(model->GetTreeViewSystem());
    const QString loan = DemoLoan();
    if (loan.isEmpty()) {
        state.SkipWithError("the demo has no loan without objects");
        return;
    }
    TNaxTableObjectsDragObject drag(nullptr, model->FindTableByID(kObjectTable));
    drag.GetObjectIDs() = DemoObjects();

    auto services = std::make_shared<TNAXDatabaseConnection>(LayerSession().release(), true);
    EnableRolesForMetaTable(*services, *model->FindTableByID(kEventTable));
    services->SetCurrentSchema(QStringLiteral("NAX_ETNO_GJENSTAND_O"));
    TNAXV_HeleEtnografisk viewer(nullptr, NaxTest::ViewerMetaController(), kEventTable);
    viewer.SetBrowser(std::make_shared<NaxTest::ServicesBrowser>(services));
    viewer.ShowObject(loan, nullptr);
    if (!viewer.AcceptsDrag(&drag)) {
        state.SkipWithError("the viewer refuses the drag: the user may not edit events");
        return;
    }
    // Yes to linking them; the save question after the drop discards the links.
    const TMessageDlgHook previousMessage = SetMessageDlgHook([](const TMessageDlgRequest&) { return mrYes; });
    const TNaxDialogHook previousDialog = SetNaxDialogHook([](QDialog& dialog) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == QLatin1String("&Forkast")) {
                button->click();
                return;
            }
        dialog.reject();
    });
    // The first drop translates the statements; the second is recorded for the bare side.
    viewer.DropObjects(&drag);
    {
        TPgStatementLog log;
        viewer.DropObjects(&drag);
        g_statements = ScreenStatements(log);
    }
    const int before = TPgStatementLog::AllRoundTrips();
    for (auto _ : state)
        viewer.DropObjects(&drag);
    state.counters["round_trips"] = double(TPgStatementLog::AllRoundTrips() - before) / double(state.iterations());
    state.counters["statements"] = double(g_statements.size());
    SetNaxDialogHook(previousDialog);
    SetMessageDlgHook(previousMessage);
}
BENCHMARK(BM_Viewer_Drop200OnLoan)->Unit(benchmark::kMillisecond);

void BM_Bare_SameStatements(benchmark::State& state)
{
    if (g_statements.empty()) {
        state.SkipWithError("the viewer's benchmark records the statements; run it first");
        return;
    }
    TBareConnection bare;
    bare.Exec("SET search_path = nax_etno_gjenstand_o, nax_felles, oracle, pg_catalog, public");
    int roundTrips = 0;
    for (auto _ : state) {
        bare.Exec("BEGIN");
        const std::string failure = RunBare(bare.connection, g_statements);
        bare.Exec("ROLLBACK");
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
        roundTrips += int(g_statements.size()) + 2;
    }
    state.counters["round_trips"] = double(roundTrips) / double(state.iterations());
}
BENCHMARK(BM_Bare_SameStatements)->Unit(benchmark::kMillisecond);

} // namespace
