#include "Fra_MetaTreeview.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MemoryTree.h"
#include "NAX_MetaData.h"
#include "NAX_TreeNodeTypes_Imp.h"
#include "OracleDataSet.h"
#include "NaxCountingConnection.h"
#include "OracleSession.h"
#include "bench_oracle_support.h"

#include <QApplication>
#include <QEvent>
#include <benchmark/benchmark.h>

// Expanding a node of the demo's object trees (867_demo_tree_nodes.sql): from the start of
// the load to the last child node made. Each case is a node with many children in the full
// demo collection:
// - the objects anywhere in store room 301 (about 10 000, object nodes have no child types);
// - the boxes of the whole building (648, each of a type that may hold places or objects: a
//   new child is not asked whether it has children, so the queries stay one per child type);
// - the objects of the most used classification term, and those made at one place.
// Counters: "children" made, "queries" sent (each one round trip). For the room, the same
// child query is also opened as a plain dataset of the Oracle layer, and run as the server
// gets it on bare libpq with every value read as text: the three figures part the time of
// the server, of the layer's fetch and of the tree's own work.
// The room's objects are also loaded into the tree list of a tree frame, shown on the
// offscreen platform and painted: against the tree kept in memory, the goal is a ratio of at
// most 1.5. Its counter "paints" is how often the list's rows were painted per load (one).

namespace {

using namespace BenchOracle;

struct TDemoTrees {
    std::shared_ptr<NaxTest::CountingConnection> connection;
    std::shared_ptr<TNAXMetaData> model;
};

const TDemoTrees& DemoTrees()
{
    static const TDemoTrees trees = [] {
        NaxInstallGraphicSymbols();
        NaxInstallTreeViews();
        auto target = std::make_shared<TNAXDatabaseConnection>(LayerSession().release(), true);
        auto connection = std::make_shared<NaxTest::CountingConnection>(target);
        auto model = TNAXMetaData::Create();
        model->BuildFromDatabaseConnection(connection, BenchApplicationId());
        return TDemoTrees{connection, model};
    }();
    return trees;
}

// Loads the children of a root of the type with the id into the tree view, each time anew.
// Between the loads, and after each, the GUI catches up, so that a tree list that shows the
// nodes is painted within the measured load.
void ExpandNode(benchmark::State& state, INaxTreeview& treeview, const QString& nodeTypeName, const QString& id)
{
    const TDemoTrees& trees = DemoTrees();
    const INaxTreeNodePtr node =
        treeview.CreateRootNode(trees.model->GetTreeViewSystem()->FindNodeTypeByName(nodeTypeName, true));
    node->SetID(id);
    node->LoadChildren(); // the first statement of a text fills the translator's cache
    qsizetype queries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        node->DeleteChildren();
        QApplication::processEvents();
        trees.connection->statements.clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(node->LoadChildren());
        QApplication::processEvents();
        queries = trees.connection->statements.size();
    }
    state.counters["children"] = node->GetChildCount();
    state.counters["queries"] = double(queries);
}

void ExpandNode(benchmark::State& state, const QString& nodeTypeName, const QString& id)
{
    TNaxMemoryTreeview treeview(DemoTrees().connection);
    ExpandNode(state, treeview, nodeTypeName, id);
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
    int paints = 0;
};

void BM_Tree_AllObjectsOfAStoreRoom(benchmark::State& state)
{
    ExpandNode(state, "nax_etno_gjenstand#AlleGjenstander", "10000301");
}
BENCHMARK(BM_Tree_AllObjectsOfAStoreRoom)->Unit(benchmark::kMillisecond);

void BM_TreeList_AllObjectsOfAStoreRoom(benchmark::State& state)
{
    TfraMetaTreeview frame;
    frame.show();
    const std::shared_ptr<INaxTreeview> treeview = frame.CreateTreeview(DemoTrees().connection, "nax_etno_gjenstand");
    PaintCounter counter(frame.dxTreeList1->viewport());
    ExpandNode(state, *treeview, "nax_etno_gjenstand#AlleGjenstander", "10000301");
    // The loads and the deletions between them paint once each.
    state.counters["paints"] = double(counter.paints) / double(2 * state.iterations() + 1);
}
BENCHMARK(BM_TreeList_AllObjectsOfAStoreRoom)->Unit(benchmark::kMillisecond);

void BM_Layer_AllObjectsOfAStoreRoom(benchmark::State& state)
{
    const TDemoTrees& trees = DemoTrees();
    INaxTreeViewSystem& system = *trees.model->GetTreeViewSystem();
    TNaxMemoryTreeview treeview(trees.connection);
    const INaxTreeNodePtr room = treeview.CreateRootNode(system.FindNodeTypeByName("nax_etno_gjenstand#Sted", true));
    room->SetID("10000301");
    const QString objectsQuery = system.FindNodeTypeByName("nax_etno_gjenstand#AlleGjenstander", true)
                                     ->FindRelationToChildType(system.FindNodeTypeByName("nax_etno_gjenstand#Gjenstand", true))
                                     ->GetChildQuery();
    const TNaxNodeQuery query = SubstituteNodePlaceholders(*room, nullptr, objectsQuery);
    for (auto _ : state)
        benchmark::DoNotOptimize(trees.connection->OpenDataSet(query.sql, query.binds)->RecordCount());
}
BENCHMARK(BM_Layer_AllObjectsOfAStoreRoom)->Unit(benchmark::kMillisecond);

void BM_Bare_AllObjectsOfAStoreRoom(benchmark::State& state)
{
    TBareConnection bare;
    const char* sql =
        "SELECT d.objectid node_id, d.museumsnr || CASE WHEN d.unr IS NOT NULL THEN '/' || d.unr END node_caption, "
        "d.gjenstandsterm, d.mag_plassering FROM nax_etno_gjenstand_o.dwh_klassifikasjon_etno d, "
        "nax_etno_gjenstand_o.sted s WHERE s.stedid = 10000301 AND d.mag_plassering LIKE '%/' || s.stedtekst || ',' || "
        "s.stedstype || '/%' ORDER BY d.museumsnr, d.unr";
    for (auto _ : state)
        benchmark::DoNotOptimize(BareFetchSingleRow(bare.connection, sql, 4));
}
BENCHMARK(BM_Bare_AllObjectsOfAStoreRoom)->Unit(benchmark::kMillisecond);

void BM_Tree_AllBoxesOfTheBuilding(benchmark::State& state)
{
    ExpandNode(state, "nax_etno_gjenstand#AlleBokser", "10000100");
}
BENCHMARK(BM_Tree_AllBoxesOfTheBuilding)->Unit(benchmark::kMillisecond);

void BM_Tree_ObjectsOfAClassificationTerm(benchmark::State& state)
{
    ExpandNode(state, "nax_etno_gjenstand#Gjenstandsterm", "5");
}
BENCHMARK(BM_Tree_ObjectsOfAClassificationTerm)->Unit(benchmark::kMillisecond);

void BM_Tree_ObjectsMadeAtAPlace(benchmark::State& state)
{
    ExpandNode(state, "nax_etno_gjenstand#Opphavssted", "10000006");
}
BENCHMARK(BM_Tree_ObjectsMadeAtAPlace)->Unit(benchmark::kMillisecond);

} // namespace
