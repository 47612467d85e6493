#include "F_StedVelger.h"
#include "NAX_DOADBServices_Imp.h"
#include "OracleDataSet.h"
#include "OracleStatementTranslation.h"
#include "bench_oracle_support.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <benchmark/benchmark.h>

// The place picker's search over 10 000 places (made for the run, committed, and removed
// after it), its window shown as the user has it: from "Utfør søk" to every row read as text
// as the grid shows it (by row, not by moving the current row, which the grid follows one
// row at a time as a user's "Neste" wants it), against bare libpq fetching the same
// SQL as the server gets it, every value read as text (the faster of single-row mode and a
// cursor in chunks). "ratio" divides by the bare fetch, run right after each search so that
// both see the same load of the machine.

namespace {

using namespace BenchOracle;

const char* const kBenchPlaces =
    "insert into nax_etno_gjenstand_o.sted (sted_id, nasjon, fylke, kommune, gaardsnavn, gnr, bnr, lokalitet) "
    "select nextval('nax_etno_gjenstand_o.sted_id_seq'), 'Benchland', 'Fylke ' || g % 11, 'Kommune ' || g % 97, "
    "'Gård ' || g, (g % 200)::text, (g % 13)::text, 'Lokalitet ' || g from generate_series(1, 10000) g";
const char* const kRemovePlaces = "delete from nax_etno_gjenstand_o.sted where nasjon = 'Benchland'";

void BM_PlacePicker_Search10000(benchmark::State& state)
{
    TBareConnection bare;
    bare.Exec(kRemovePlaces);
    bare.Exec(kBenchPlaces);
    auto services = std::make_shared<TNAXDOADBServices>(LayerSession().release(), true);
    TfrmStedVelger picker(nullptr, services, [](qint64) {});
    services->AssignConnectionToAll(&picker);
    picker.show();
    picker.txtNasjon->setText(QStringLiteral("Benchland"));
    const QByteArray sql = TranslateOracleStatement(picker.SokSQL(), nullptr).sql.toUtf8();
    picker.Sok(); // the translator's cache and the server's pages warm
    BareFetchMs(bare, sql, 11);
    double searchMs = 0;
    double bareMs = 0;
    qsizetype length = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        picker.Sok();
        const TOracleDataSet& rows = *picker.dsetSted;
        length = 0;
        for (int row = 0; row < rows.RecordCount(); ++row)
            for (int column = 0; column < rows.FieldCount(); ++column)
                length += rows.RowText(row, *rows.Fields(column)).size();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        searchMs += ms;
        bareMs += BareFetchMs(bare, sql, 11);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["rows"] = picker.dsetSted->RecordCount();
    state.counters["text_length"] = double(length);
    state.counters["bare_ms"] = benchmark::Counter(bareMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = searchMs / bareMs;
    bare.Exec(kRemovePlaces);
}
BENCHMARK(BM_PlacePicker_Search10000)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

} // namespace
