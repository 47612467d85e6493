#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "bench_oracle_support.h"

#include <benchmark/benchmark.h>

// The dataset against bare libpq: opening a large select into a new dataset, or refreshing
// it, and reading every value, against fetching the same rows in single-row mode
// (bench_bare_large_select.cpp); and applying 1 000 cached updates by row id, against the
// same updates sent one by one in a transaction.

namespace {

using namespace BenchOracle;

const char* const kCreateTable =
    "create temporary table bench_ds (rowid bigint default nextval('nax_compat.rowid_seq'), id integer primary key, "
    "navn varchar(40))";
const char* const kFillTable = "insert into bench_ds (id, navn) select g, 'gjenstand ' || g from generate_series(1, 1000) g";

qsizetype ReadEveryValue(TOracleDataSet& dataSet)
{
    return ReadRowsAsText(dataSet, 3, [](TOracleDataSet& rows, int column) { return rows.Fields(column)->AsString(); });
}

void BM_DataSet_OpenLargeSelect(benchmark::State& state)
{
    auto session = LayerSession();
    TOracleDataSet dataSet;
    dataSet.SetSession(session.get());
    dataSet.SetSQL(kLargeSelect);
    for (auto _ : state) {
        dataSet.Open();
        benchmark::DoNotOptimize(ReadEveryValue(dataSet));
        dataSet.Close();
    }
}
BENCHMARK(BM_DataSet_OpenLargeSelect)->Unit(benchmark::kMillisecond);

// Refresh fetches into the storage of the rows it replaces, as a detail does when its
// master moves.
void BM_DataSet_RefreshLargeSelect(benchmark::State& state)
{
    auto session = LayerSession();
    TOracleDataSet dataSet;
    dataSet.SetSession(session.get());
    dataSet.SetSQL(kLargeSelect);
    dataSet.Open();
    for (auto _ : state) {
        dataSet.Refresh();
        dataSet.First();
        benchmark::DoNotOptimize(ReadEveryValue(dataSet));
    }
}
BENCHMARK(BM_DataSet_RefreshLargeSelect)->Unit(benchmark::kMillisecond);

// Only ApplyUpdates is timed; the edits before it and the rollback after it are not.
void BM_DataSet_ApplyCachedUpdates(benchmark::State& state)
{
    auto session = LayerSession();
    for (const char* sql : {kCreateTable, kFillTable}) {
        TOracleQuery query;
        query.SetSession(session.get());
        query.SetSQL(sql);
        query.Execute();
    }
    session->Commit();
    TOracleDataSet dataSet;
    dataSet.SetSession(session.get());
    dataSet.SetSQL("select rowid, id, navn from bench_ds order by id");
    dataSet.SetCachedUpdates(true);
    dataSet.SetLockingMode(lmNone);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dataSet.Open();
        ++round;
        for (; !dataSet.Eof(); dataSet.Next()) {
            dataSet.Edit();
            dataSet.FieldByName("navn")->SetAsString(QStringLiteral("runde %1").arg(round));
            dataSet.Post();
        }
        state.ResumeTiming();
        dataSet.ApplyUpdates();
        state.PauseTiming();
        dataSet.CommitUpdates();
        dataSet.Close();
        session->Rollback();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DataSet_ApplyCachedUpdates)->Unit(benchmark::kMillisecond);

void BM_Bare_ApplyCachedUpdates(benchmark::State& state)
{
    TBareConnection bare;
    bare.Exec(kCreateTable);
    bare.Exec(kFillTable);
    std::vector<QByteArray> rowIds;
    PGresult* rows = PQexec(bare.connection, "select rowid from bench_ds order by id");
    for (int row = 0; row < PQntuples(rows); ++row)
        rowIds.emplace_back(PQgetvalue(rows, row, 0));
    PQclear(rows);
    int round = 0;
    for (auto _ : state) {
        const QByteArray name = "runde " + QByteArray::number(++round);
        bare.Exec("BEGIN");
        bare.Exec("SAVEPOINT apply");
        for (const QByteArray& rowId : rowIds) {
            const char* values[] = {name.constData(), rowId.constData()};
            PQclear(PQexecParams(bare.connection, "update bench_ds set navn = $1 where rowid = $2", 2, nullptr, values,
                                 nullptr, nullptr, 0));
        }
        state.PauseTiming();
        bare.Exec("ROLLBACK");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Bare_ApplyCachedUpdates)->Unit(benchmark::kMillisecond);

} // namespace
