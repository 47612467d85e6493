#include "F_ObjektRedigering.h"
#include "NAX_DBList.h"
#include "F_ReferanseTabellRedigering.h"
#include "NAX_DBServices.h"
#include "NAX_GUIController.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NAX_MetaData_ExpressInspector.h"
#include "NAX_QuerySystem.h"
#include "NAX_TableNodes.h"
#include "NaxGridView.h"
#include "NaxInspector.h"
#include "NAX_MetaDataOperations.h"
#include "NaxResultGrid.h"
#include "OracleCatalogSnapshot.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OraclePackage.h"
#include "OracleStatementTranslation.h"
#include "bench_meta_controller.h"
#include "bench_oracle_support.h"
#include "bench_search_support.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <benchmark/benchmark.h>
#include <functional>
#include <stdexcept>

// The search window of the objects on the full demo collection (60 000 objects), searched
// with nothing typed and the table's default layout: from F5 to the first rows in the grid
// ("first_rows_ms") and to the search done (the time of the case), against bare libpq
// fetching the same generated SQL, as the server gets it, with every value read as text (the
// faster of single-row mode and a cursor in chunks). "ratio_first_rows" and "ratio_done" divide by the bare fetch, run right
// after each search so that both see the same load of the machine; "gui_pause_ms" is the longest time in which the GUI thread did
// not serve a 5 ms timer, which is what the user feels as a frozen window.

namespace {

using namespace BenchOracle;

constexpr int kObjects = 1;

// The window's last search: its SQL as the server gets it, and its columns with the row id.
struct TGeneratedSearch {
    QByteArray sql;
    int columns;
    explicit TGeneratedSearch(const TfrmObjektRedigering& window)
        : sql(ServerSql(window.ResultDataSet()->SQL()))
        , columns(window.ResultDataSet()->FieldCount() + 1)
    {
    }
};

void BM_SearchWindow_AllObjects(benchmark::State& state)
{
    TimeSearch(state, kObjects, [](TfrmObjektRedigering&) {});
}
BENCHMARK(BM_SearchWindow_AllObjects)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// A free-text term in the objects' descriptions ("Beskrivelse"), which the text index answers.
void TypeFreeText(TfrmObjektRedigering& window)
{
    INaxQueryBuilder& builder = window.QueryBuilder();
    TNaxMetaData_Field* description = builder.GetRootTable()->MustFindFieldByName(QStringLiteral("GJENSTANDSBESKRIVELSE"));
    window.QueryInspector().FindRowEx(*builder.GetRootTableNode(), *description, true)->SetSearchText(QStringLiteral("perle"));
}

void BM_SearchWindow_FreeText(benchmark::State& state)
{
    TimeSearch(state, kObjects, TypeFreeText);
}
BENCHMARK(BM_SearchWindow_FreeText)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// The free-text search's SQL opened as the window opens it (a dataset on the window's session,
// its rows fetched on a worker thread), without the window: the part of the window's time that
// the dataset and the layer below it take. "ratio" divides by the bare fetch, run right after.
void BM_DataSet_FreeTextSearchSql(benchmark::State& state)
{
    TSearchWindow objects(kObjects);
    TfrmObjektRedigering& window = *objects.window;
    TypeFreeText(window);
    if (!objects.Search()) {
        state.SkipWithError("the search did not end");
        return;
    }
    const TGeneratedSearch search(window);
    TOracleDataSet dataSet;
    dataSet.SetSession(window.ResultDataSet()->Session());
    dataSet.SetSQL(window.ResultDataSet()->SQL());
    dataSet.Open(); // as the window's dataset: its last result large, the server's plan warm
    TBareConnection bare;
    TPinnedCpus pinned;
    pinned.Add(*window.ResultDataSet()->Session());
    pinned.Add(bare.connection);
    double openMs = 0;
    double bareMs = 0;
    for (auto _ : state) {
        bool opened = false;
        QElapsedTimer timer;
        timer.start();
        dataSet.OpenInThread([&](std::exception_ptr) { opened = true; });
        if (!WaitFor([&] { return opened; })) {
            state.SkipWithError("the open did not end");
            return;
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        openMs += ms;
        bareMs += BareFetchMs(bare, search.sql, search.columns);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["rows"] = dataSet.RecordCount();
    state.counters["bare_ms"] = benchmark::Counter(bareMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = openMs / bareMs;
}
BENCHMARK(BM_DataSet_FreeTextSearchSql)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// The same generated SQL on bare libpq, as its own case.
void BM_Bare_GeneratedSearchSql(benchmark::State& state)
{
    TSearchWindow objects(kObjects);
    if (!objects.Search()) {
        state.SkipWithError("the search did not end");
        return;
    }
    const TGeneratedSearch search(*objects.window);
    TBareConnection bare;
    for (auto _ : state)
        state.SetIterationTime(BareFetchMs(bare, search.sql, search.columns) / 1000);
}
BENCHMARK(BM_Bare_GeneratedSearchSql)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// The reference-table editor opened on the demo's largest reference table (browse request to
// every row in the grid, on a session of its own that is logged on beforehand, as the meta
// controller's clone is), against bare libpq fetching the editor's select. "ratio" divides
// by the bare fetch, run right after each opening.
void BM_ReferenceTableEditor_OpenLargest(benchmark::State& state)
{
    TBenchMetaController controller;
    const std::shared_ptr<INaxDBServices> main = controller.metaController->GetDBServices();
    TNaxMetaData_Table* largest = nullptr;
    qint64 largestRows = -1;
    for (int index = 0; index < controller.metaController->GetMetaData()->GetTableCount(); ++index) {
        TNaxMetaData_Table* table = controller.metaController->GetMetaData()->GetTable(index);
        if (table->GetTableType() != kNaxReferenceTableType)
            continue;
        const qint64 rows = main->SelectInteger(QStringLiteral("SELECT COUNT(*) FROM ") + table->GetQualifiedName(), 0);
        if (rows > largestRows) {
            largest = table;
            largestRows = rows;
        }
    }
    if (!largest) {
        state.SkipWithError("no reference table");
        return;
    }
    const QString select =
        QStringLiteral("Select ROWID, ") + largest->GetQualifiedName() + QStringLiteral(".* FROM ") + largest->GetQualifiedName();
    TBareConnection bare;
    int columns = 0;
    double openMs = 0;
    double bareMs = 0;
    for (auto _ : state) {
        const std::shared_ptr<INaxDBServices> services = main->Clone();
        QElapsedTimer open;
        open.start();
        TfrmReferanseTabellRedigering* window = TfrmReferanseTabellRedigering::BrowseTable(
            *controller.metaController, std::make_shared<TNaxBrowseTableArguments>(largest, services));
        QCoreApplication::processEvents(); // the grid paints its first rows
        const double windowMs = double(open.nsecsElapsed()) / 1e6;
        columns = window->DataSet()->FieldCount() + 1;
        delete window;
        openMs += windowMs;
        bareMs += BareFetchMs(bare, ServerSql(select), columns);
        state.SetIterationTime(windowMs / 1000);
    }
    state.SetLabel(largest->GetDisplayName().toStdString());
    state.counters["rows"] = double(largestRows);
    state.counters["bare_ms"] = benchmark::Counter(bareMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = openMs / bareMs;
}
BENCHMARK(BM_ReferenceTableEditor_OpenLargest)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// A pick list of the 60 000 objects in the search window: "PickList_Open" times the list's
// window from the request to its search done, against the bare fetch of the window's
// generated SQL. "PickList_SaveAndCut" times the window's rows (all of them) saved into a new
// pick list and cut out of it again in a window of that list, against the same rows written
// with one INSERT … unnest and one DELETE … = ANY on bare libpq as the administrator. Each
// ratio divides by the bare work done right after, under the same load.

constexpr int kDirectory = 2;

// A new pick list of the curator holding every object.
std::shared_ptr<TNaxDBList> EveryObjectList(TBenchMetaController& controller, TAdminConnection& admin)
{
    auto list = std::make_shared<TNaxDBList>(controller.session, controller.metaController);
    list->CreateNew(kDirectory, 1);
    admin.Run("INSERT INTO nax_felles.lister__listedata (liste_id, tabell_id, objekt_id, usr) SELECT "
              + QByteArray::number(list->GetListId()) + ", 1, gjenstandid, 'KURATOR' FROM nax_etno_gjenstand_o.gjenstand");
    return list;
}

void DeleteList(TAdminConnection& admin, int listId)
{
    admin.Run("DELETE FROM nax_felles.lister__liste WHERE liste_id = " + QByteArray::number(listId));
}

TfrmObjektRedigering* OpenListWindow(TBenchMetaController& controller, const std::shared_ptr<INaxDBList>& list)
{
    TfrmObjektRedigering* window = TfrmObjektRedigering::BrowseList(*controller.metaController, list);
    window->resize(1000, 700);
    if (!WaitFor([&] { return !window->IsSearching(); }))
        throw std::runtime_error("the list's search did not end");
    return window;
}

void BM_PickList_Open(benchmark::State& state)
{
    TBenchMetaController controller;
    TAdminConnection admin;
    const auto list = EveryObjectList(controller, admin);
    delete OpenListWindow(controller, list); // the translator's cache and the server's pages warm
    TBareConnection bare;
    double windowMs = 0;
    double bareMs = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TfrmObjektRedigering* window = OpenListWindow(controller, list);
        const double openMs = double(timer.nsecsElapsed()) / 1e6;
        windowMs += openMs;
        rows = window->ResultDataSet()->RecordCount();
        const QByteArray sql = ServerSql(window->ResultDataSet()->SQL());
        const int columns = window->ResultDataSet()->FieldCount() + 1;
        delete window;
        bareMs += BareFetchMs(bare, sql, columns);
        state.SetIterationTime(openMs / 1000);
    }
    DeleteList(admin, list->GetListId());
    state.counters["rows"] = rows;
    state.counters["bare_ms"] = benchmark::Counter(bareMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = windowMs / bareMs;
}
BENCHMARK(BM_PickList_Open)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

QByteArray IdArray(TOracleDataSet& result, const TOracleField& key)
{
    QByteArray text = "{";
    for (int row = 0; row < result.RecordCount(); ++row)
        text += (row > 0 ? "," : "") + result.RowText(row, key).toUtf8();
    return text + "}";
}

void BM_PickList_SaveAndCut(benchmark::State& state)
{
    TBenchMetaController controller;
    TAdminConnection admin;
    const auto source = EveryObjectList(controller, admin);
    TfrmObjektRedigering* window = OpenListWindow(controller, source);
    window->grid1->View()->selectAll();
    const QByteArray ids = IdArray(*window->ResultDataSet(), *window->GetKeyField());
    double windowMs = 0;
    double bareMs = 0;
    for (auto _ : state) {
        auto target = std::make_shared<TNaxDBList>(controller.session, controller.metaController);
        target->CreateNew(kDirectory, 1);
        QElapsedTimer timer;
        timer.start();
        window->SaveSelectedInPickList(*target);
        double ms = double(timer.nsecsElapsed()) / 1e6;
        TfrmObjektRedigering* cut = OpenListWindow(controller, target);
        cut->grid1->View()->selectAll();
        timer.restart();
        cut->DeleteSelection();
        if (!WaitFor([&] { return !cut->IsSearching(); }) || cut->ResultDataSet()->RecordCount() != 0) {
            state.SkipWithError("the cut left rows");
            return;
        }
        ms += double(timer.nsecsElapsed()) / 1e6;
        windowMs += ms;
        delete cut;
        DeleteList(admin, target->GetListId());

        const QByteArray bareList = admin.Run("INSERT INTO nax_felles.lister__liste (katalog_id, namn, usr, tabell_id) "
                                              "VALUES (2, 'Benchmark', 'KURATOR', 1) RETURNING liste_id");
        timer.restart();
        admin.Run("INSERT INTO nax_felles.lister__listedata (liste_id, tabell_id, objekt_id) SELECT " + bareList
                      + ", 1, unnest($1::bigint[]) ON CONFLICT DO NOTHING RETURNING objekt_id",
                  ids);
        admin.Run("DELETE FROM nax_felles.lister__listedata WHERE liste_id = " + bareList
                      + " AND tabell_id = 1 AND objekt_id = ANY ($1::bigint[])",
                  ids);
        bareMs += double(timer.nsecsElapsed()) / 1e6;
        DeleteList(admin, bareList.toInt());
        state.SetIterationTime(ms / 1000);
    }
    delete window;
    DeleteList(admin, source->GetListId());
    state.counters["rows"] = double(ids.count(',') + 1);
    state.counters["bare_ms"] = benchmark::Counter(bareMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = windowMs / bareMs;
}
BENCHMARK(BM_PickList_SaveAndCut)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
