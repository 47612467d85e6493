#include "NAXV_HeleEtnografisk.h"
#include "NaxMessageRecorder.h"
#include "NaxViewerHost.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaData.h"
#include "NAX_TableObjectsDrag.h"
#include "NAX_Treeview.h"
#include "PgStatementLog.h"
#include "bench_demo_model.h"
#include "bench_oracle_support.h"
#include "bench_statement_replay.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <benchmark/benchmark.h>

// 200 objects of a search result dropped on the demo loan without objects in the event viewer,
// as the user drops them: the drag taken at drag-enter, the drop asked about and answered Yes,
// the loan's one role taken without asking, each object linked, the objects' loan and status
// set, their last place set to the loan's place, and the event shown again with its objects
// (the links pending, with no second question). Against bare
// libpq sending the statements the viewer sent, recorded where it calls libpq. Both sides work
// in a transaction that is rolled back after each drop, outside the timing.

namespace {

using namespace BenchOracle;

constexpr int kObjects = 200;
constexpr int kEventTable = 5;
constexpr int kObjectTable = 1;

const char* const kLoan = "select min(hid) from nax_etno_gjenstand_o.hendelser where saksnr = 'DEMO-utlaan-tom'";
const char* const kObjectIds = "select gjenstandid from nax_etno_gjenstand_o.gjenstand order by gjenstandid limit 200";

std::vector<TReplayStatement> g_statements;

// The drag of the search result's objects, entered and dropped on the event panel; false when
// the panel refused it at drag-enter.
bool DragAndDrop(TNAXV_HeleEtnografisk& viewer, TNaxMetaData_Table* objectTable, const QStringList& ids)
{
    TNaxTableObjectsDragObject drag(nullptr, objectTable);
    drag.GetObjectIDs() = ids;
    const QMimeData* data = drag.CreateDrag()->mimeData();
    const QPoint centre = viewer.pnlHendelse->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewer.pnlHendelse, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(centre), enter.dropAction(), data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewer.pnlHendelse, &drop);
    return true;
}

void BM_EventViewer_Drop200OnALoan(benchmark::State& state)
{
    // The symbols and tree views installed before the model is built, as the program does.
    NaxInstallGraphicSymbols();
    NaxInstallTreeViews();
    const std::shared_ptr<TNAXMetaData>& model = DemoModel();
    SetNaxGraphicSymbolProvider(model->GetGraphicSymbolProvider());
    SetNaxTreeViewSystem(model->GetTreeViewSystem());
    TBareConnection bare;
    const QString loan = QString::fromUtf8(BareValue(bare.connection, kLoan, {}));
    QStringList ids;
    for (const QByteArray& id : BareColumn(bare.connection, kObjectIds, {}))
        ids.prepend(QString::fromUtf8(id));
    if (loan.isEmpty() || ids.size() < kObjects) {
        state.SkipWithError("the demo has no loan DEMO-utlaan-tom or fewer than 200 objects");
        return;
    }
    // As a search result's selection: in no order, some rows twice.
    ids += ids.mid(0, 20);

    auto services = std::make_shared<TNAXDatabaseConnection>(LayerSession().release(), true);
    services->SetCurrentSchema(QStringLiteral("NAX_ETNO_GJENSTAND_O"));
    TNAXV_HeleEtnografisk viewer(nullptr, NaxTest::ViewerMetaController(), kEventTable);
    EnableRolesForMetaTable(*services, viewer.GetTable());
    viewer.SetBrowser(std::make_shared<NaxTest::ServicesBrowser>(services));
    viewer.resize(1100, 760);
    viewer.ShowObject(loan, nullptr);
    TNaxMetaData_Table* objectTable = model->FindTableByID(kObjectTable);

    NaxTest::MessageRecorder messages;
    const QString links = QStringLiteral("select count(distinct gjenstandid) from nax_etno_gjenstand_o.gjenstand_hendelse_rolle "
                                         "where hid = %1")
                              .arg(loan);
    const QString linksBefore = services->SelectString(links, QString());
    // A drop, answered Yes; false unless every object was linked and nothing else was said.
    const auto dropped = [&] {
        messages.texts.clear();
        messages.answers = {mrYes};
        return DragAndDrop(viewer, objectTable, ids) && messages.texts.size() == 1
            && services->SelectString(links, QString()).toInt() == linksBefore.toInt() + kObjects;
    };
    const auto failed = [&](const char* what) {
        const std::string said = messages.texts.join(QStringLiteral(" | ")).toStdString();
        services->Rollback();
        state.SkipWithError((std::string(what) + ": " + said).c_str());
    };

    // The first drop translates the statements; the second is recorded for the bare side.
    if (!dropped())
        return failed("the first drop did not link the 200 objects");
    services->Rollback();
    {
        TPgStatementLog log;
        const bool linked = dropped();
        g_statements = ReplayableStatements(log);
        if (!linked || g_statements.empty())
            return failed("the recorded drop did not link the 200 objects");
    }
    services->Rollback();

    int trips = 0;
    bool allLinked = true;
    for (auto _ : state) {
        const int before = TPgStatementLog::AllRoundTrips();
        messages.texts.clear();
        messages.answers = {mrYes};
        DragAndDrop(viewer, objectTable, ids);
        trips += TPgStatementLog::AllRoundTrips() - before;
        state.PauseTiming();
        allLinked = allLinked && messages.texts.size() == 1
            && services->SelectString(links, QString()).toInt() == linksBefore.toInt() + kObjects;
        services->Rollback();
        state.ResumeTiming();
    }
    if (!allLinked)
        state.SkipWithError("a timed drop did not link the 200 objects");
    state.counters["objects"] = kObjects;
    state.counters["round_trips"] = double(trips) / double(state.iterations());
    state.counters["statements"] = double(g_statements.size());
}
BENCHMARK(BM_EventViewer_Drop200OnALoan)->Unit(benchmark::kMillisecond);

void BM_Bare_SameStatements(benchmark::State& state)
{
    ReplayBenchmark(state, g_statements, QByteArray());
}
BENCHMARK(BM_Bare_SameStatements)->Unit(benchmark::kMillisecond);

} // namespace
