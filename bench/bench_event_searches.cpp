#include "F_ObjektRedigering.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NAX_MetaData_ExpressInspector.h"
#include "NAX_QuerySystem.h"
#include "NAX_TableNodes.h"
#include "bench_oracle_support.h"
#include "bench_search_support.h"

#include <benchmark/benchmark.h>

// The registrar's searches on the full demo collection, each from F5 in its search window
// with the table's default layout (what an accession or an event is known by: its kinds'
// captions, who delivered it, its dates, its title), against bare libpq fetching the same rows
// and columns with a select written by hand on the tables that hold them: "Innkomster" (every
// accession), "Hendelser" (every event) and one accession by its "Saksnr.". The counters are
// those of the search window's benchmark (bench_search_support.h).

namespace {

using namespace BenchOracle;

constexpr int kEvents = 5;
constexpr int kAccessions = 6;

const QByteArray kAccessionsSql =
    "SELECT i.rowid, i.saksnr, o.hendelsestype, o.levert_av, coalesce(o.fra, h.start_dato), i.hid "
    "FROM nax_etno_gjenstand_o.innkomster i JOIN nax_etno_gjenstand_o.hendelser h ON h.hid = i.hid "
    "LEFT JOIN nax_etno_gjenstand_o.hendelse_oversikt o ON o.hid = i.hid";

void BM_Accessions_All(benchmark::State& state)
{
    TimeSearch(state, kAccessions, [](TfrmObjektRedigering&) {}, kAccessionsSql + " ORDER BY i.saksnr, i.hid");
}
BENCHMARK(BM_Accessions_All)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

void BM_Events_All(benchmark::State& state)
{
    TimeSearch(state, kEvents, [](TfrmObjektRedigering&) {},
               "SELECT h.rowid, o.hendelsestype, h.saksnr, "
               "coalesce(u.utstillingsnavn, nullif(split_part(h.has_note, E'\\n', 1), '')), "
               "coalesce(o.fra, h.start_dato), o.til, h.hid FROM nax_etno_gjenstand_o.hendelser h "
               "LEFT JOIN nax_etno_gjenstand_o.hendelse_oversikt o ON o.hid = h.hid "
               "LEFT JOIN nax_etno_gjenstand_o.utstilling u ON u.hid = h.hid ORDER BY h.saksnr, h.hid");
}
BENCHMARK(BM_Events_All)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// The case number of the demo's last accession, typed as the registrar types it.
void BM_Accessions_OneByCaseNumber(benchmark::State& state)
{
    TBareConnection bare;
    const QByteArray saksnr = BareValue(bare.connection,
                                        "SELECT saksnr FROM nax_etno_gjenstand_o.innkomster WHERE saksnr IS NOT NULL "
                                        "ORDER BY hid DESC LIMIT 1",
                                        {});
    QByteArray quoted = saksnr;
    quoted.replace('\'', "''");
    TimeSearch(
        state, kAccessions,
        [&](TfrmObjektRedigering& window) {
            INaxQueryBuilder& builder = window.QueryBuilder();
            TNaxMetaData_Field* field = builder.GetRootTable()->MustFindFieldByName(QStringLiteral("SAKSNR"));
            window.QueryInspector().FindRowEx(*builder.GetRootTableNode(), *field, true)
                ->SetSearchText(QString::fromUtf8(saksnr));
        },
        kAccessionsSql + " WHERE i.saksnr = '" + quoted + "' ORDER BY i.saksnr, i.hid");
    state.SetLabel(saksnr.toStdString());
}
BENCHMARK(BM_Accessions_OneByCaseNumber)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

} // namespace
