#include "NAXV_Etnografisk.h"
#include "NaxViewerHost.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataOperations.h"
#include "NAX_Treeview.h"
#include "OracleDataSet.h"
#include "PgStatementLog.h"
#include "bench_demo_model.h"
#include "bench_oracle_support.h"
#include "bench_statement_replay.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QTabWidget>
#include <QWidget>
#include <array>
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <string>
#include <vector>

// The storage-revision viewer on the local demo database, each against bare libpq:
// - "Alle gjenstander" of the largest store room expanded on the page "Magasin", the tree
//   offscreen and painted, against the node's child query with the room's id; besides the
//   time, the queries (round trips) and the paints of the expansion;
// - the next object shown (two objects taken in turn, as "Neste" through a result does),
//   against the same statements the viewer sent, recorded where it calls libpq, each sent
//   with its parameters and read whole; the round trips of both.

namespace {

using namespace BenchOracle;

// The room whose "Alle gjenstander" lists most objects.
const char* const kLargestRoom
    = "select s.stedid from nax_etno_gjenstand_o.sted s, nax_etno_gjenstand_o.dwh_klassifikasjon_etno d "
      "where s.stedstype = 'MAGASIN' and nax_etno_gjenstand_o.magasin_del(d.mag_plassering, 'MAGASIN') = s.stedtekst "
      "group by s.stedid order by count(*) desc, s.stedid limit 1";
const char* const kRoomLacking = "a store room (a place of type MAGASIN) that any object's classification names";
// Its place path from the building down, as "Vis plassering" walks it.
const char* const kPath = "select gyldigrevitapakke.finnstedsti($1::numeric)";
// The child query of "Alle gjenstander", as the tree's metadata holds it.
const char* const kChildQuery
    = "select barn_query from nax_metadata.tre__barn_for_nodetype where forelder_nodetype_id = 4 and barn_nodetype_id = 3";
// An open and a closed revision: the viewer shows both kinds of object in turn.
const char* const kObjects[] = {
    "select min(g.gjenstandid) from nax_etno_gjenstand_o.gjenstand g, nax_etno_gjenstand_o.hendelser h "
    "where h.hid = g.klassifikasjon_hid and h.avsluttet = '0' and g.maal_hid is not null",
    "select min(g.gjenstandid) from nax_etno_gjenstand_o.gjenstand g, nax_etno_gjenstand_o.hendelser h "
    "where h.hid = g.klassifikasjon_hid and h.avsluttet = '1' and g.maal_hid is not null"};
const char* const kObjectsLacking[] = {"an object with measures whose revision is open",
                                       "an object with measures whose revision is closed"};

constexpr int kRevisionTable = 3;

// The symbols, tree views and operations, as the program installs them at start.
void InstallAsAtStart()
{
    NaxInstallGraphicSymbols();
    NaxInstallTreeViews();
    NaxInstallOperations();
}

std::unique_ptr<TNAXEtnografisk> Viewer()
{
    DemoModel();
    auto services = std::make_shared<TNAXDatabaseConnection>(LayerSession().release(), true);
    services->SetCurrentSchema(QStringLiteral("NAX_ETNO_GJENSTAND_O"));
    auto viewer = std::make_unique<TNAXEtnografisk>(nullptr, NaxTest::ViewerMetaController(), kRevisionTable);
    EnableRolesForMetaTable(*services, viewer->GetTable());
    viewer->SetBrowser(std::make_shared<NaxTest::ServicesBrowser>(services));
    return viewer;
}

// Counts the paints of a widget.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void BM_Viewer_AllObjectsOfTheLargestRoom(benchmark::State& state)
{
    InstallAsAtStart();
    TBareConnection bare;
    const QByteArray room = DemoRow(state, bare.connection, kLargestRoom, kRoomLacking);
    if (room.isEmpty())
        return;
    bare.Exec("SET search_path = nax_etno_gjenstand_o, nax_felles, oracle, pg_catalog, public");
    const QString path = QString::fromUtf8(BareValue(bare.connection, kPath, {room}));
    auto viewer = Viewer();
    viewer->resize(1100, 760);
    viewer->show();
    viewer->pcSider->setCurrentWidget(viewer->pcSider->findChild<QWidget*>(QStringLiteral("tsMagasin")));
    QCoreApplication::processEvents();
    INaxTreeViewSystem& system = *GetNaxTreeViewSystem();
    INaxTreeNodeType* place = system.FindNodeTypeByName(QStringLiteral("nax_etno_gjenstand#Sted"), true);
    QStringList ids = path.split(QLatin1Char('#'), Qt::SkipEmptyParts);
    ids << QString::fromUtf8(room);
    INaxTreeNodePtr node = viewer->StorageTree()->GetRootNode();
    for (const QString& id : std::as_const(ids))
        node = node->FindChild(id, place, 1, true);
    node->SetExpanded(true);
    const INaxTreeNodePtr all = node->FindChild(
        QString::fromUtf8(room), system.FindNodeTypeByName(QStringLiteral("nax_etno_gjenstand#AlleGjenstander"), true), 1,
        true);
    auto* tree = qobject_cast<QAbstractItemView*>(viewer->StorageTree()->GetTreeListControl());
    if (!tree) {
        state.SkipWithError("the storage tree has no item view");
        return;
    }
    TPaintCounter counter(tree->viewport());
    int trips = 0;
    int paints = 0;
    int objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        all->SetExpanded(false);
        all->DeleteChildren();
        all->SetHasChildren(true);
        QCoreApplication::processEvents();
        const int tripsBefore = TPgStatementLog::AllRoundTrips();
        const int paintsBefore = counter.paints;
        state.ResumeTiming();
        all->SetExpanded(true);
        tree->viewport()->repaint();
        state.PauseTiming();
        trips += TPgStatementLog::AllRoundTrips() - tripsBefore;
        paints += counter.paints - paintsBefore;
        objects = all->GetChildCount();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
    state.counters["round_trips"] = double(trips) / double(state.iterations());
    state.counters["paints"] = double(paints) / double(state.iterations());
}
BENCHMARK(BM_Viewer_AllObjectsOfTheLargestRoom)->Unit(benchmark::kMillisecond);

// The child query with the room's id bound, every value read as text.
void BM_Bare_AllObjectsOfTheLargestRoom(benchmark::State& state)
{
    TBareConnection bare;
    const QByteArray room = DemoRow(state, bare.connection, kLargestRoom, kRoomLacking);
    if (room.isEmpty())
        return;
    QString query = QString::fromUtf8(BareValue(bare.connection, kChildQuery, {}));
    query.replace(QStringLiteral("[%ParentID%]"), QStringLiteral("$1::numeric"));
    query.replace(QStringLiteral("NVL2(D.UNR, '/' || D.UNR, '')"), QStringLiteral("coalesce('/' || D.UNR, '')"));
    const QByteArray sql = query.toUtf8();
    int objects = 0;
    for (auto _ : state) {
        const char* values[] = {room.constData()};
        PGresult* result = PQexecParams(bare.connection, sql.constData(), 1, nullptr, values, nullptr, nullptr, 0);
        if (PQresultStatus(result) != PGRES_TUPLES_OK) {
            state.SkipWithError(PQresultErrorMessage(result));
            PQclear(result);
            return;
        }
        objects = PQntuples(result);
        for (int row = 0; row < objects; ++row)
            for (int column = 0; column < PQnfields(result); ++column)
                benchmark::DoNotOptimize(QString::fromUtf8(PQgetvalue(result, row, column)));
        PQclear(result);
    }
    state.counters["objects"] = objects;
    state.counters["round_trips"] = 1;
}
BENCHMARK(BM_Bare_AllObjectsOfTheLargestRoom)->Unit(benchmark::kMillisecond);

// The open and the closed revision's objects.
std::array<QString, 2> DemoObjects()
{
    TBareConnection bare;
    std::array<QString, 2> ids;
    for (size_t i = 0; i < ids.size(); ++i) {
        ids[i] = QString::fromUtf8(BareValue(bare.connection, kObjects[i], {}));
        if (ids[i].isEmpty())
            throw std::runtime_error(std::string("the demo database lacks ") + kObjectsLacking[i]);
    }
    return ids;
}

// A viewer that has shown both objects: the first showings translate the statements and make
// the user a person.
std::unique_ptr<TNAXEtnografisk> ViewerOfBoth(const std::array<QString, 2>& ids)
{
    InstallAsAtStart();
    auto viewer = Viewer();
    viewer->ShowObject(ids[1], nullptr);
    viewer->ShowObject(ids[0], nullptr);
    return viewer;
}

// The next showing of a viewer of its own.
TRecordedStatements g_recorded([] {
    const std::array<QString, 2> ids = DemoObjects();
    auto viewer = ViewerOfBoth(ids);
    TPgStatementLog log;
    viewer->ShowObject(ids[1], nullptr);
    return ReplayableStatements(log);
});

void BM_Viewer_NextObject(benchmark::State& state)
{
    const std::vector<TReplayStatement>& statements = g_recorded.Get(state);
    if (statements.empty())
        return;
    const std::array<QString, 2> ids = DemoObjects();
    auto viewer = ViewerOfBoth(ids);
    const int before = TPgStatementLog::AllRoundTrips();
    int shown = 0;
    for (auto _ : state) {
        viewer->ShowObject(ids[size_t(shown % 2)], nullptr);
        benchmark::DoNotOptimize(viewer->OracleDataSet->RecordCount());
        ++shown;
    }
    state.counters["round_trips"] = double(TPgStatementLog::AllRoundTrips() - before) / std::max(shown, 1);
    state.counters["statements"] = double(statements.size());
}
BENCHMARK(BM_Viewer_NextObject)->Unit(benchmark::kMillisecond);

void BM_Bare_NextObjectStatements(benchmark::State& state)
{
    ReplayBenchmark(state, g_recorded);
}
BENCHMARK(BM_Bare_NextObjectStatements)->Unit(benchmark::kMillisecond);

} // namespace
