#include "OracleQuery.h"
#include "bench_oracle_support.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

// The Oracle layer against bare libpq on the same statements and the same server (the
// database: bench_oracle_support.h). The bare side does what the layer must do for the same
// result: a small select with a parameter; a large one fetched whole, every value read (in
// single-row mode, as the layer fetches: bench_bare_large_select.cpp, and as one result);
// and inserts in a transaction, each under its own savepoint, sent as one pipeline.

namespace {

using namespace BenchOracle;

const char* const kSmallSelect = "select relname, relkind from pg_class where relname = :navn";
const char* const kSmallSelectBare = "select relname, relkind from pg_class where relname = $1";
const char* const kCreateTable = "create temporary table bench_t (id integer primary key, navn text)";

void BM_Layer_SmallSelect(benchmark::State& state)
{
    auto session = LayerSession();
    TOracleQuery query;
    query.SetSession(session.get());
    query.SetSQL(kSmallSelect);
    query.DeclareVariable("navn", otString);
    query.SetVariable("navn", "pg_class");
    for (auto _ : state) {
        query.Execute();
        benchmark::DoNotOptimize(query.FieldAsString(0));
    }
}
BENCHMARK(BM_Layer_SmallSelect);

void BM_Bare_SmallSelect(benchmark::State& state)
{
    TBareConnection bare;
    const char* values[] = {"pg_class"};
    for (auto _ : state) {
        PGresult* result = PQexecParams(bare.connection, kSmallSelectBare, 1, nullptr, values, nullptr, nullptr, 0);
        benchmark::DoNotOptimize(QString::fromUtf8(PQgetvalue(result, 0, 0)));
        PQclear(result);
    }
}
BENCHMARK(BM_Bare_SmallSelect);

// The same as a cursor: what fetching in chunks would add to a small result, which is why the
// layer fetches in chunks only where the last result was large.
void BM_Bare_SmallSelectChunked(benchmark::State& state)
{
    TBareConnection bare;
    PQenterPipelineMode(bare.connection);
    const char* values[] = {"pg_class"};
    for (auto _ : state) {
        PQsendQueryParams(bare.connection, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0);
        PQsendQueryParams(bare.connection, "DECLARE c NO SCROLL CURSOR FOR select relname, relkind from pg_class where relname = $1", 1, nullptr, values, nullptr, nullptr, 0);
        PQsendQueryParams(bare.connection, "FETCH FORWARD 1024 FROM c", 0, nullptr, nullptr, nullptr, nullptr, 0);
        PQsendQueryParams(bare.connection, "CLOSE c", 0, nullptr, nullptr, nullptr, nullptr, 0);
        PQsendQueryParams(bare.connection, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0);
        PQpipelineSync(bare.connection);
        for (int command = 0; command < 5; ++command) {
            while (PGresult* result = PQgetResult(bare.connection)) {
                if (PQntuples(result))
                    benchmark::DoNotOptimize(QString::fromUtf8(PQgetvalue(result, 0, 0)));
                PQclear(result);
            }
        }
        PQclear(PQgetResult(bare.connection));
    }
}
BENCHMARK(BM_Bare_SmallSelectChunked);

void BM_Layer_LargeSelect(benchmark::State& state)
{
    auto session = LayerSession();
    TOracleQuery query;
    query.SetSession(session.get());
    query.SetSQL(kLargeSelect);
    for (auto _ : state) {
        query.Execute();
        benchmark::DoNotOptimize(
            ReadRowsAsText(query, 3, [](TOracleQuery& rows, int column) { return rows.FieldAsString(column); }));
    }
}
BENCHMARK(BM_Layer_LargeSelect)->Unit(benchmark::kMillisecond);

// libpq's own way to fetch a result whole: one PGresult that holds every row.
void BM_Bare_LargeSelectWhole(benchmark::State& state)
{
    TBareConnection bare;
    for (auto _ : state) {
        PGresult* result = PQexecParams(bare.connection, kLargeSelect, 0, nullptr, nullptr, nullptr, nullptr, 0);
        qsizetype length = 0;
        for (int row = 0; row < PQntuples(result); ++row) {
            for (int column = 0; column < 3; ++column)
                length += QString::fromUtf8(PQgetvalue(result, row, column), PQgetlength(result, row, column)).size();
        }
        PQclear(result);
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_Bare_LargeSelectWhole)->Unit(benchmark::kMillisecond);

void BM_Layer_InsertsInATransaction(benchmark::State& state)
{
    auto session = LayerSession();
    TOracleQuery query;
    query.SetSession(session.get());
    query.SetSQL(kCreateTable);
    query.Execute();
    query.SetSQL("insert into bench_t (id, navn) values (:id, :navn)");
    query.DeclareVariable("id", otInteger);
    query.DeclareVariable("navn", otString);
    query.SetVariable("navn", "gjenstand");
    int id = 0;
    for (auto _ : state) {
        query.SetVariable("id", ++id);
        query.Execute();
    }
    session->Rollback();
}
BENCHMARK(BM_Layer_InsertsInATransaction);

void BM_Bare_InsertsInATransaction(benchmark::State& state)
{
    TBareConnection bare;
    bare.Exec(kCreateTable);
    bare.Exec("BEGIN");
    PQenterPipelineMode(bare.connection);
    int id = 0;
    for (auto _ : state) {
        const QByteArray idText = QByteArray::number(++id);
        const char* values[] = {idText.constData(), "gjenstand"};
        PQsendQueryParams(bare.connection, "SAVEPOINT s", 0, nullptr, nullptr, nullptr, nullptr, 0);
        PQsendQueryParams(bare.connection, "insert into bench_t (id, navn) values ($1, $2)", 2, nullptr, values,
                          nullptr, nullptr, 0);
        PQsendQueryParams(bare.connection, "RELEASE SAVEPOINT s", 0, nullptr, nullptr, nullptr, nullptr, 0);
        PQpipelineSync(bare.connection);
        for (int command = 0; command < 3; ++command) {
            while (PGresult* result = PQgetResult(bare.connection))
                PQclear(result);
        }
        PQclear(PQgetResult(bare.connection)); // the sync
    }
    PQexitPipelineMode(bare.connection);
    bare.Exec("ROLLBACK");
}
BENCHMARK(BM_Bare_InsertsInATransaction);

// Memory: the bytes that the rows of 100 000 x 3 and 100 000 x 20 columns hold once fetched
// ("held_MB", counted by malloc), through the layer's row set (the rows copied out of each
// chunk), against the chunks kept as libpq gives them and against one whole result. The
// peak of the layer's fetch is its rows and one chunk.
QByteArray WideSelect(int columns)
{
    QByteArray sql = "select g";
    for (int column = 1; column < columns; ++column)
        sql += column % 2 ? ", 'gjenstand ' || g" : ", g * 1.5";
    return sql + " from generate_series(1, 100000) g";
}

size_t MallocHeld()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void ReportHeld(benchmark::State& state, size_t before, size_t after)
{
    state.counters["held_MB"] = double(after - before) / (1 << 20);
}

void BM_Memory_LayerRows(benchmark::State& state)
{
    auto session = LayerSession();
    const QByteArray sql = WideSelect(int(state.range(0)));
    for (auto _ : state) {
        const size_t before = MallocHeld();
        TOracleQuery query;
        query.SetSession(session.get());
        query.SetSQL(QString::fromLatin1(sql));
        query.Execute(); // learns that the result is large
        query.Execute(); // in chunks
        ReportHeld(state, before, MallocHeld());
    }
}
BENCHMARK(BM_Memory_LayerRows)->Arg(3)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Memory_KeptChunks(benchmark::State& state)
{
    TBareConnection bare;
    const QByteArray sql = WideSelect(int(state.range(0)));
    for (auto _ : state) {
        const size_t before = MallocHeld();
        const std::vector<PGresult*> chunks = BareFetchChunks(bare.connection, sql.constData(), [](const PGresult*) { return true; });
        ReportHeld(state, before, MallocHeld());
        for (PGresult* chunk : chunks)
            PQclear(chunk);
    }
}
BENCHMARK(BM_Memory_KeptChunks)->Arg(3)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Memory_WholeResult(benchmark::State& state)
{
    TBareConnection bare;
    const QByteArray sql = WideSelect(int(state.range(0)));
    for (auto _ : state) {
        const size_t before = MallocHeld();
        PGresult* result = PQexec(bare.connection, sql.constData());
        ReportHeld(state, before, MallocHeld());
        PQclear(result);
    }
}
BENCHMARK(BM_Memory_WholeResult)->Arg(3)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
