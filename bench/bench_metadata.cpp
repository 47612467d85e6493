/*
 * Each layer measurement is paired with a bare libpq one sending the same statements. A counting
 * connection wraps a layer session and records every statement, so the queries counter can be read
 * after each build. The model is always built once before timing starts. The field-row benchmark
 * builds a new model outside the timing each iteration and times only touching every field.
 */
#include "NAX_DatabaseConnection.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NaxCountingConnection.h"
#include "OracleSession.h"
#include "bench_oracle_support.h"

#include <benchmark/benchmark.h>

// The metadata model's build for the demo application (NAX_BENCH_APPLICATION, default -1)
// against the same selects on bare libpq with every value read as text; and the full field
// rows of every table, read as the model reads them on first use, one query per table,
// against the same queries on bare libpq. The counter "queries" is the number of client
// operations, each one round trip.

namespace {

using namespace BenchOracle;

// Statements sent through the returned connection are appended to its statements list, which the
// benchmarks clear and count.
std::shared_ptr<NaxTest::CountingConnection> CountingConnection()
{
    std::unique_ptr<TOracleSession> session = LayerSession();
    auto connection = std::make_shared<TNAXDatabaseConnection>(session.release(), true);
    return std::make_shared<NaxTest::CountingConnection>(connection);
}

// A new model on each call, so nothing read by an earlier build is reused.
std::shared_ptr<TNAXMetaData> Build(const std::shared_ptr<INAXDatabaseConnection>& connection)
{
    auto metaData = TNAXMetaData::Create();
    metaData->BuildFromDatabaseConnection(connection, BenchApplicationId());
    return metaData;
}

// Touches every field of every table. The summed caption lengths give the result a use for
// DoNotOptimize.
qsizetype ReadEveryFieldRow(TNAXMetaData& metaData)
{
    qsizetype length = 0;
    for (int i = 0; i < metaData.GetTableCount(); ++i) {
        TNaxMetaData_Table* table = metaData.GetTable(i);
        for (int f = 0; f < table->GetFieldCount(); ++f)
            length += table->GetField(f)->GetCaption().size();
    }
    return length;
}

// What the model sends, written as the server runs it after translation.
QList<std::pair<QByteArray, int>> BareBuildSelects()
{
    // Spliced into the SQL as text; tables is the subquery shared by the three selects limited to
    // the application.
    const QByteArray id = QByteArray::number(BenchApplicationId());
    const QByteArray tables = "(select tabell_id from nax_metadata.ma_skjema__tabell_for_appl where applikasjon_id=" + id + ")";
    // The number with each select is its column count for BareFetchSingleRow and must match its
    // select list, e.g. 16 for the table select's 16 columns.
    return {
        {"SELECT tabell_id, navn, display_navn, tabell_type, primaer_nokkel_felt, normalisering, default_felt_oppsett_id, "
         "kategori_id, liste_query, skjema, sekvens, default_soeke_oppsett_id, sorteringsnr, objektviser_flapp_tittel, "
         "beskrivelse_kort, primaer_soeke_felt FROM nax_metadata.ma_skjema__tabell WHERE tabell_id IN " + tables
             + " ORDER BY tabell_id",
         16},
        {"SELECT f.felt_id, f.tabell_id, f.navn FROM nax_metadata.skjema__felt f WHERE f.tabell_id IN " + tables
             + " ORDER BY f.tabell_id, f.sorteringsnr, f.display_navn",
         3},
        {"SELECT nokkel_id, navn, display_navn, fra_tabell_id, til_tabell_id, bruk_invers, felt_par, ignorer FROM "
         "nax_metadata.skjema__fremmed_nokkel WHERE ((ignorer<>'1' or ignorer is null) and fra_tabell_id in " + tables
             + " AND til_tabell_id IN " + tables + ")",
         8},
        {"SELECT kategori_id, navn, super_kategori_id FROM nax_metadata.ma_skjema__tabell_kategori", 3},
        {"SELECT b.felt_id, b.format, b.maks_bredde, b.maks_hoyde FROM nax_metadata.skjema__bilde_felt b, "
         "nax_metadata.skjema__felt f, nax_metadata.ma_skjema__tabell_for_appl a WHERE a.applikasjon_id=" + id
             + " AND a.tabell_id=f.tabell_id AND f.felt_id = b.felt_id",
         4},
    };
}

void BM_MetaData_Build(benchmark::State& state)
{
    const auto connection = CountingConnection();
    Build(connection); // the first statement of a session reads the translator's catalogue
    qsizetype queries = 0;
    for (auto _ : state) {
        // Cleared before each build, so queries holds the statements of the last iteration's build
        // alone.
        connection->statements.clear();
        benchmark::DoNotOptimize(Build(connection));
        queries = connection->statements.size();
    }
    state.counters["queries"] = double(queries);
}
BENCHMARK(BM_MetaData_Build)->Unit(benchmark::kMillisecond);

void BM_Bare_MetaDataBuildSelects(benchmark::State& state)
{
    TBareConnection bare;
    const auto selects = BareBuildSelects();
    for (auto _ : state) {
        qsizetype length = 0;
        for (const auto& [sql, columns] : selects)
            length += BareFetchSingleRow(bare.connection, sql.constData(), columns);
        benchmark::DoNotOptimize(length);
    }
    // One round trip per select, so the count is the number of selects.
    state.counters["queries"] = double(selects.size());
}
BENCHMARK(BM_Bare_MetaDataBuildSelects)->Unit(benchmark::kMillisecond);

// Only the first use of every field is timed, not the build before it.
void BM_MetaData_EveryFieldRow(benchmark::State& state)
{
    const auto connection = CountingConnection();
    Build(connection);
    qsizetype queries = 0;
    for (auto _ : state) {
        // The build runs untimed; the statements are cleared after it so the count holds only the
        // field reads.
        state.PauseTiming();
        const auto metaData = Build(connection);
        connection->statements.clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadEveryFieldRow(*metaData));
        queries = connection->statements.size();
    }
    state.counters["queries"] = double(queries);
}
BENCHMARK(BM_MetaData_EveryFieldRow)->Unit(benchmark::kMillisecond);

void BM_Bare_EveryFieldRow(benchmark::State& state)
{
    TBareConnection bare;
    QList<QByteArray> selects;
    // The application's table ids are fetched once, before timing.
    PGresult* ids = PQexec(bare.connection,
                           ("select tabell_id from nax_metadata.ma_skjema__tabell_for_appl where applikasjon_id="
                            + QByteArray::number(BenchApplicationId()))
                               .constData());
    // One field select per table id, the id appended as text, as the model sends one query per
    // table.
    for (int row = 0; row < PQntuples(ids); ++row)
        selects.append(QByteArray("SELECT felt_id, tabell_id, navn, display_navn, default_bredde, data_type, data_lengde, "
                                  "ignorer, er_kontekst_felt, inkluder_i_kopiering, er_obligatorisk, bokstav_type, "
                                  "default_soeke_type, mime_type, popup_query, popup_type, beskrivelse_kort, sorteringsnr "
                                  "FROM nax_metadata.skjema__felt WHERE tabell_id=")
                       + PQgetvalue(ids, row, 0));
    PQclear(ids);
    for (auto _ : state) {
        qsizetype length = 0;
        for (const QByteArray& sql : selects)
            length += BareFetchSingleRow(bare.connection, sql.constData(), 18);
        benchmark::DoNotOptimize(length);
    }
    // Equals the number of tables, one query each.
    state.counters["queries"] = double(selects.size());
}
BENCHMARK(BM_Bare_EveryFieldRow)->Unit(benchmark::kMillisecond);

} // namespace
