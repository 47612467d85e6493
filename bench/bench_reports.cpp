#include "NAX_MetaDataTable.h"
#include "NAX_ReportAction.h"
#include "NAX_Reports_Imp.h"
#include "NAX_TableObjects.h"
#include "bench_demo_model.h"
#include "bench_oracle_support.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

// The object list of the demo over 10 000 marked objects, from the menu entry's run to the
// finished HTML (report block on a session of its own, the writer and the id list bound and
// read back, the transformation on the server), against the same report procedure and
// transformation called through bare libpq with the ids as one array. "ratio" divides by the
// bare run made right after each, so that both see the same load of the machine.
//
// The bare run, like the report, calls the procedure on one connection and transforms on
// another (the catalogue's session). Both on one connection would be several times faster
// for a reason of the server's: a server process that has made the transformation's large
// allocations builds the next report's XML far faster (the memory allocator keeps the
// memory it was given), and a session that only runs the procedure never gets there.

namespace {

using namespace BenchOracle;

constexpr int kObjects = 1;
constexpr int kMarked = 10000;

class TMarkedRows final : public INaxTableObjectIteratorProvider {
public:
    TMarkedRows(TNaxMetaData_Table* table, QStringList ids)
        : m_table(table)
        , m_ids(std::move(ids))
    {
    }
    std::shared_ptr<INaxTableObjectIterator> GetTableObjectIterator(int) override
    {
        auto iterator = std::make_shared<TNaxSimpleTableObjectIterator>();
        for (const QString& id : m_ids)
            iterator->AddObject(m_table, id);
        return iterator;
    }

private:
    TNaxMetaData_Table* m_table;
    QStringList m_ids;
};

QStringList FirstObjectIds(TBareConnection& bare)
{
    PGresult* result = PQexec(bare.connection, QByteArray("SELECT gjenstandid FROM nax_etno_gjenstand_o.gjenstand ORDER BY "
                                                           "gjenstandid LIMIT " + QByteArray::number(kMarked)).constData());
    QStringList ids;
    for (int row = 0; row < PQntuples(result); ++row)
        ids << QString::fromLatin1(PQgetvalue(result, row, 0));
    PQclear(result);
    return ids;
}

// The procedure and the transformation on bare libpq: the ids as one array, the writer's
// row read as text and its one attribute taken out of it.
qsizetype BareReport(TBareConnection& run, TBareConnection& catalogue, const QByteArray& idArray)
{
    const char* call[] = {idArray.constData()};
    PGresult* written = PQexecParams(run.connection,
                                     "CALL nax_rapport.gjenstandsliste($1::text[], ROW('')::nax_metadata.nax_writer_t)", 1,
                                     nullptr, call, nullptr, nullptr, 0);
    QByteArray row(PQgetvalue(written, 0, 0));
    PQclear(written);
    const QByteArray xml = row.mid(2, row.size() - 4).replace("\"\"", "\"").replace("\\\\", "\\");
    const char* transform[] = {xml.constData()};
    PGresult* html = PQexecParams(catalogue.connection,
                                  "CALL nax_rapport.apply_stylesheet1($1, 'rapport/gjenstandsliste.xsl', NULL)", 1, nullptr,
                                  transform, nullptr, nullptr, 0);
    const qsizetype length = QString::fromUtf8(PQgetvalue(html, 0, 0)).size();
    PQclear(html);
    return length;
}

void BM_ObjectListReport_10000MarkedObjects(benchmark::State& state)
{
    NaxInstallReports();
    TNaxMetaData_Table* table = DemoModel()->FindTableByID(kObjects);
    TBareConnection bare;
    TBareConnection bareCatalogue;
    const QStringList ids = FirstObjectIds(bare);
    const QByteArray idArray = '{' + ids.join(QLatin1Char(',')).toLatin1() + '}';
    const std::shared_ptr<INaxReportsForObjectType> reports = table->GetReports();
    std::shared_ptr<TNaxReportAction> action;
    for (int i = 0; i < reports->GetCount() && !action; ++i) {
        const std::shared_ptr<INaxReport> report = reports->GetItem(i);
        if (report->GetName() == u"GJENSTANDSLISTE")
            action = std::make_shared<TNaxReportAction>(nullptr, report, report->GetFormats()->GetItem(0), false,
                                                        table->GetDBServices(), std::make_shared<TMarkedRows>(table, ids));
    }
    if (!action) {
        state.SkipWithError("the demo has no object list");
        return;
    }
    double layerMs = 0;
    double bareMs = 0;
    qsizetype htmlLength = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        htmlLength = action->MakeHTML().size();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        layerMs += ms;
        timer.restart();
        benchmark::DoNotOptimize(BareReport(bare, bareCatalogue, idArray));
        bareMs += double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["objects"] = double(ids.size());
    state.counters["html_kb"] = double(htmlLength) / 1024;
    state.counters["bare_ms"] = benchmark::Counter(bareMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = layerMs / bareMs;
}
BENCHMARK(BM_ObjectListReport_10000MarkedObjects)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace
