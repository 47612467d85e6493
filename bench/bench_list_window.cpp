#include "NAX_DBList.h"
#include "NAX_DBListView.h"
#include "OracleStatementTranslation.h"
#include "ZyDBMisc.h"
#include "bench_meta_controller.h"
#include "bench_oracle_support.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <stdexcept>

// The list window loading a pick list of the 60 000 objects of the full demo collection,
// from Load to every item in its view, against bare libpq fetching the window's content
// statement as the server gets it, every value read as text (the faster of single-row mode
// and a cursor in chunks). Both run in each iteration, so that they see the same load of the
// machine; "ratio" divides the window's time by the bare fetch's. The list is made through
// the list model before the first iteration and deleted at the end.

namespace {

using namespace BenchOracle;

constexpr int kObjects = 1;
constexpr int kMembers = 60000;
// The curator's own root directory in the demo data.
constexpr int kDirectory = 2;

struct TBenchLists : TBenchMetaController {
    std::shared_ptr<TNaxDBList> list;

    TBenchLists()
    {
        list = std::make_shared<TNaxDBList>(session, metaController);
        list->CreateNew(kDirectory, 0);
        QStringList ids;
        for (const auto query = ZyExecuteNewQuery(session, QStringLiteral("select gjenstandid from nax_etno_gjenstand_o.gjenstand "
                                                                          "order by gjenstandid"));
             !query->Eof() && ids.size() < kMembers; query->Next())
            ids << query->FieldAsString(0);
        if (ids.size() < kMembers)
            throw std::runtime_error("the full demo collection is needed: NAX_DEMO_SIZE unset at reset");
        QStringList added;
        list->AddObjects(kObjects, ids, added);
    }
    ~TBenchLists()
    {
        ZyExecuteNewQuery(session, QStringLiteral("begin lister__pakke.liste_slett(:id); end;"),
                          {{QStringLiteral("id"), list->GetListId()}});
        session->Commit();
    }
};

void BM_ListWindowLoad(benchmark::State& state)
{
    TBenchLists lists;
    TBareConnection bare;
    TNaxMetaData_Table* table = lists.Table(kObjects);
    const QString content = NaxDBListContentSQL(*table, 0, lists.list->GetListId(), QString());
    const QByteArray serverSql = TranslateOracleStatement(content, nullptr).sql.toUtf8();
    double windowMs = 0;
    double bareMs = 0;
    int items = 0;
    for (auto _ : state) {
        TNaxDBListViewForm form(lists.metaController, lists.session);
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        QElapsedTimer timer;
        timer.start();
        form.Load(lists.metaController, lists.session, lists.list);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        items = form.ItemCount();
        const auto probe = ZyExecuteNewQuery(lists.session, content);
        const double bareOne = BareFetchMs(bare, serverSql, probe->FieldCount());
        state.SetIterationTime(ms / 1e3);
        windowMs += ms;
        bareMs += bareOne;
    }
    if (items != kMembers)
        state.SkipWithError("the window did not show every member");
    state.counters["items"] = items;
    state.counters["bare_ms"] = bareMs / double(state.iterations());
    state.counters["ratio"] = windowMs / bareMs;
}

} // namespace

BENCHMARK(BM_ListWindowLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
