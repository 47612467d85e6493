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
#include <memory>
#include <stdexcept>
#include <string>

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

// The event viewer showing the demo loan without objects, on a session of its own, with the
// drag of 200 objects of a search result, dropped once and rolled back: the first drop
// translates the statements.
class TDropScene {
public:
    TDropScene()
    {
        // The symbols and tree views installed before the model is built, as the program does.
        NaxInstallGraphicSymbols();
        NaxInstallTreeViews();
        const std::shared_ptr<TNAXMetaData>& model = DemoModel();
        SetNaxGraphicSymbolProvider(model->GetGraphicSymbolProvider());
        SetNaxTreeViewSystem(model->GetTreeViewSystem());
        TBareConnection bare;
        const QString loan = QString::fromUtf8(BareValue(bare.connection, kLoan, {}));
        for (const QByteArray& id : BareColumn(bare.connection, kObjectIds, {}))
            m_ids.prepend(QString::fromUtf8(id));
        if (loan.isEmpty() || m_ids.size() < kObjects)
            throw std::runtime_error("the demo has no loan DEMO-utlaan-tom or fewer than 200 objects");
        // As a search result's selection: in no order, some rows twice.
        m_ids += m_ids.mid(0, 20);

        m_services->SetCurrentSchema(QStringLiteral("NAX_ETNO_GJENSTAND_O"));
        m_viewer = std::make_unique<TNAXV_HeleEtnografisk>(nullptr, NaxTest::ViewerMetaController(), kEventTable);
        EnableRolesForMetaTable(*m_services, m_viewer->GetTable());
        m_viewer->SetBrowser(std::make_shared<NaxTest::ServicesBrowser>(m_services));
        m_viewer->resize(1100, 760);
        m_viewer->ShowObject(loan, nullptr);
        m_objectTable = model->FindTableByID(kObjectTable);
        m_links = QStringLiteral("select count(distinct gjenstandid) from nax_etno_gjenstand_o.gjenstand_hendelse_rolle "
                                 "where hid = %1")
                      .arg(loan);
        m_linksBefore = m_services->SelectString(m_links, QString()).toInt();
        Drop();
        if (!Linked())
            Fail("the first drop did not link the 200 objects");
        Rollback();
    }

    // A drop, answered Yes.
    void Drop()
    {
        m_messages.texts.clear();
        m_messages.answers = {mrYes};
        m_entered = DragAndDrop(*m_viewer, m_objectTable, m_ids);
    }
    // Whether the last drop linked every object and said nothing else.
    bool Linked()
    {
        return m_entered && m_messages.texts.size() == 1
            && m_services->SelectString(m_links, QString()).toInt() == m_linksBefore + kObjects;
    }
    void Rollback() { m_services->Rollback(); }
    // Rolls back and throws what was said.
    [[noreturn]] void Fail(const char* what)
    {
        Rollback();
        throw std::runtime_error(std::string(what) + ": " + m_messages.texts.join(QStringLiteral(" | ")).toStdString());
    }

private:
    QStringList m_ids;
    std::shared_ptr<TNAXDatabaseConnection> m_services
        = std::make_shared<TNAXDatabaseConnection>(LayerSession().release(), true);
    std::unique_ptr<TNAXV_HeleEtnografisk> m_viewer;
    TNaxMetaData_Table* m_objectTable = nullptr;
    NaxTest::MessageRecorder m_messages;
    QString m_links;
    int m_linksBefore = 0;
    bool m_entered = false;
};

// The second drop of a scene of its own.
TRecordedStatements g_recorded([] {
    TDropScene scene;
    std::vector<TReplayStatement> statements;
    {
        TPgStatementLog log;
        scene.Drop();
        statements = ReplayableStatements(log);
    }
    if (!scene.Linked())
        scene.Fail("the recorded drop did not link the 200 objects");
    scene.Rollback();
    return statements;
});

void BM_EventViewer_Drop200OnALoan(benchmark::State& state)
{
    const std::vector<TReplayStatement>& statements = g_recorded.Get(state);
    if (statements.empty())
        return;
    TDropScene scene;
    int trips = 0;
    bool allLinked = true;
    for (auto _ : state) {
        const int before = TPgStatementLog::AllRoundTrips();
        scene.Drop();
        trips += TPgStatementLog::AllRoundTrips() - before;
        state.PauseTiming();
        allLinked = allLinked && scene.Linked();
        scene.Rollback();
        state.ResumeTiming();
    }
    if (!allLinked)
        state.SkipWithError("a timed drop did not link the 200 objects");
    state.counters["objects"] = kObjects;
    state.counters["round_trips"] = double(trips) / double(state.iterations());
    state.counters["statements"] = double(statements.size());
}
BENCHMARK(BM_EventViewer_Drop200OnALoan)->Unit(benchmark::kMillisecond);

void BM_Bare_SameStatements(benchmark::State& state)
{
    ReplayBenchmark(state, g_recorded, QByteArray());
}
BENCHMARK(BM_Bare_SameStatements)->Unit(benchmark::kMillisecond);

} // namespace
