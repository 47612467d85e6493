#include "F_ObjektRedigering.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NAX_MetaData_ExpressInspector.h"
#include "NAX_QuerySystem.h"
#include "NAX_TableNodes.h"
#include "bench_oracle_support.h"
#include "bench_search_support.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

// The registrar's searches on the full demo collection, each from F5 in its search window
// with the table's default layout (what an accession or an event is known by: its kinds'
// captions, who delivered it, its dates, its title), against bare libpq fetching the same rows
// and columns with a select written by hand on the tables that hold them: "Innkomster" (every
// accession), "Hendelser" (every event), one accession by its "Saksnr." and the accessions of
// one deliverer by "Levert av". The counters are those of the search window's benchmark
// (bench_search_support.h).

namespace {

using namespace BenchOracle;

constexpr int kEvents = 5;
constexpr int kAccessions = 6;

// An event's kind's caption and its deliverer's name, joined by the ids its overview row keeps
// (the demo's events have one kind and at most one deliverer each).
const QByteArray kKindAndDeliverer =
    "LEFT JOIN (SELECT hendelsestypeid, nax_etno_gjenstand_o.hendelsestype_tekst(hendelsestype) AS tekst "
    "FROM nax_etno_gjenstand_o.hendelsestyper) t ON t.hendelsestypeid = o.hendelsestypeider[1] "
    "LEFT JOIN nax_felles.person p ON p.aktorid = o.levert_av_ider[1]";

const QByteArray kAccessionsSql =
    "SELECT i.rowid, i.saksnr, t.tekst, p.navn, coalesce(o.fra, h.start_dato), i.hid "
    "FROM nax_etno_gjenstand_o.innkomster i JOIN nax_etno_gjenstand_o.hendelser h ON h.hid = i.hid "
    "LEFT JOIN nax_etno_gjenstand_o.hendelse_oversikt o ON o.hid = i.hid " + kKindAndDeliverer;

void BM_Accessions_All(benchmark::State& state)
{
    TimeSearch(state, kAccessions, [](TfrmObjektRedigering&) {}, kAccessionsSql + " ORDER BY i.saksnr, i.hid");
}
BENCHMARK(BM_Accessions_All)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

void BM_Events_All(benchmark::State& state)
{
    TimeSearch(state, kEvents, [](TfrmObjektRedigering&) {},
               "SELECT h.rowid, t.tekst, h.saksnr, "
               "coalesce(u.utstillingsnavn, nullif(split_part(h.has_note, E'\\n', 1), '')), "
               "coalesce(o.fra, h.start_dato), o.til, h.hid FROM nax_etno_gjenstand_o.hendelser h "
               "LEFT JOIN nax_etno_gjenstand_o.hendelse_oversikt o ON o.hid = h.hid " + kKindAndDeliverer
                   + " LEFT JOIN nax_etno_gjenstand_o.utstilling u ON u.hid = h.hid ORDER BY h.saksnr, h.hid");
}
BENCHMARK(BM_Events_All)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// Times the accessions' search with a value typed into a field of the node that `node` picks
// in its tree, against the accessions' select narrowed to the value by `column`. The value is
// the first of valueSql's rows, typed as the registrar types it.
void TimeAccessionsBy(benchmark::State& state, const QByteArray& valueSql,
                      const std::function<std::shared_ptr<INaxTableNode>(INaxQueryBuilder&)>& node, const QString& field,
                      const QByteArray& column)
{
    TBareConnection bare;
    const QByteArray value = BareValue(bare.connection, valueSql, {});
    QByteArray quoted = value;
    quoted.replace('\'', "''");
    TimeSearch(
        state, kAccessions,
        [&](TfrmObjektRedigering& window) {
            INaxQueryBuilder& builder = window.QueryBuilder();
            const std::shared_ptr<INaxTableNode> searched = node(builder);
            window.QueryInspector().FindRowEx(*searched, *searched->GetTable()->MustFindFieldByName(field), true)
                ->SetSearchText(QString::fromUtf8(value));
        },
        kAccessionsSql + " WHERE " + column + " = '" + quoted + "' ORDER BY i.saksnr, i.hid");
    state.SetLabel(value.toStdString());
}

// The case number of the demo's last accession.
void BM_Accessions_OneByCaseNumber(benchmark::State& state)
{
    TimeAccessionsBy(
        state,
        "SELECT saksnr FROM nax_etno_gjenstand_o.innkomster WHERE saksnr IS NOT NULL ORDER BY hid DESC LIMIT 1",
        [](INaxQueryBuilder& builder) { return builder.GetRootTableNode(); }, QStringLiteral("SAKSNR"), "i.saksnr");
}
BENCHMARK(BM_Accessions_OneByCaseNumber)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// The name of the person who delivered the most of the demo's accessions, under "Levert av":
// the overview keeps the deliverers' ids, and the search filters on their names.
void BM_Accessions_ByDeliverer(benchmark::State& state)
{
    TimeAccessionsBy(
        state,
        "SELECT p.navn FROM nax_etno_gjenstand_o.hendelse_aktor_rolle r JOIN nax_felles.person p USING (aktorid) "
        "JOIN nax_etno_gjenstand_o.innkomster i USING (hid) "
        "WHERE r.rolleid = ANY (nax_etno_gjenstand_o.innlevert_av_roller()) GROUP BY p.navn ORDER BY count(*) DESC, 1 LIMIT 1",
        [](INaxQueryBuilder& builder) {
            const std::shared_ptr<INaxTableNode> root = builder.GetRootTableNode();
            return root->GetChildForTable(root->GetMetaData()->FindTableByID(48), true);
        },
        QStringLiteral("LEVERT_AV"), "p.navn");
}
BENCHMARK(BM_Accessions_ByDeliverer)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

} // namespace
