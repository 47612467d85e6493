/*
 * Both benchmarks read the same first 200 person ids before timing. The layer side appends one
 * grid row per id, posts it, then applies them all at once. The apply goes row by row through the
 * receiver handler's event, with a new accession made at the start of each iteration. The bare
 * side makes the accession, then for each id calls the link function and selects the row id back.
 * The final rollback undoes every iteration's rows.
 */
#include "NAXE_HendInfo.h"
#include "NAXE_Laghendelser.h"
#include "NAXE_ViewerHandler.h"
#include "NAX_DOADBServices_Imp.h"
#include "OracleDataSet.h"
#include "bench_oracle_support.h"

#include <benchmark/benchmark.h>
#include <stdexcept>
#include <vector>

// 200 receivers added to a new accession: through the save layer (a cached actor grid whose
// apply goes to the receiver handler: the link call and the row-id look-up of each row)
// against the same calls and selects on bare libpq. Each side works in one transaction that
// it rolls back.

namespace {

using namespace BenchOracle;

// Must equal the limit in kActors; Actors rejects a result with fewer rows.
constexpr int kRows = 200;

const char* const kActors = "select aktorid from person order by aktorid limit 200";

std::vector<QByteArray> Actors()
{
    TBareConnection bare;
    // Sets the search path so that the unqualified person table in kActors resolves.
    bare.Exec("SET search_path = nax_etno_gjenstand_o, nax_felles, public");
    std::vector<QByteArray> actors = BareColumn(bare.connection, kActors, {});
    if (actors.size() < size_t(kRows))
        throw std::runtime_error("the demo has fewer than 200 persons");
    return actors;
}

void BM_Layer_AktorRader(benchmark::State& state)
{
    // Fetched before the session opens, on a bare connection of its own.
    const std::vector<QByteArray> actors = Actors();
    auto session = LayerSession();
    auto services = std::make_shared<TNAXDOADBServices>(session.get(), false);
    auto hids = std::make_shared<THendInfo>();
    const auto mottaker = TViewerHandler::GetMottakerHandler(services, hids);
    TLaghendelser laghendelser;
    laghendelser.SetSession(session.get());
    TOracleDataSet grid;
    grid.SetSession(session.get());
    // The false condition opens the grid empty with the select's columns, so it holds only
    // appended rows.
    grid.SetSQL("select r.rowid, r.aktorid, p.navn from hendelse_aktor_rolle r join person p on p.aktorid = r.aktorid "
                "where 1 = 0");
    // With cached updates, Post keeps each row in the grid until ApplyUpdates hands it to the
    // apply event.
    grid.SetCachedUpdates(true);
    grid.SetOnApplyRecord(TViewerHandler::ApplyRecordEvent(mottaker));
    for (auto _ : state) {
        state.PauseTiming();
        // Reopening outside the timing drops the previous iteration's rows.
        grid.Close();
        grid.Open();
        state.ResumeTiming();
        // hids is the object the receiver handler was given, so the new accession's id reaches
        // each row's apply.
        hids->SetInnkomstHID(laghendelser.NYINNKOMST(QString(), "innkomst.aksesjon").toString());
        for (const QByteArray& actor : actors) {
            grid.Append();
            grid.FieldByName("aktorid")->SetValue(actor.toLongLong());
            grid.Post();
        }
        grid.ApplyUpdates();
        grid.CommitUpdates();
        benchmark::DoNotOptimize(grid.RowId());
    }
    // Rolls back every accession and link the loop made, since nothing in it commits the session.
    session->Rollback();
}
BENCHMARK(BM_Layer_AktorRader)->Unit(benchmark::kMillisecond);

void BM_Bare_AktorRader(benchmark::State& state)
{
    const std::vector<QByteArray> actors = Actors();
    TBareConnection bare;
    bare.Exec("BEGIN");
    // SET LOCAL lasts only to the end of the transaction, so it must follow BEGIN.
    bare.Exec("SET LOCAL search_path = nax_etno_gjenstand_o, nax_felles, public");
    for (auto _ : state) {
        const QByteArray hid = BareValue(bare.connection, "select laghendelser.nyinnkomst(null, 'innkomst.aksesjon')", {});
        QByteArray rowId;
        for (const QByteArray& actor : actors) {
            const QByteArray linked = BareValue(bare.connection, "select laghendelser.nyperson(null, null, null, $1, 127, $2)",
                                            {actor, hid});
            // Looks up by the id the link function returned, not the input actor; rowId keeps only
            // the last row's value.
            rowId = BareValue(bare.connection,
                          "select rowid from hendelse_aktor_rolle where aktorid = $1 and hid = $2 and rolleid = 127",
                          {linked, hid});
        }
        benchmark::DoNotOptimize(rowId);
    }
    bare.Exec("ROLLBACK");
}
BENCHMARK(BM_Bare_AktorRader)->Unit(benchmark::kMillisecond);

} // namespace
