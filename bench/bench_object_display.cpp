#include "NAXV_EtnoObjektViewer.h"
#include "NaxViewerHost.h"
#include "NAX_DatabaseConnection.h"
#include "OracleDataSet.h"
#include "bench_demo_model.h"
#include "bench_oracle_support.h"

#include <QHash>
#include <atomic>
#include <benchmark/benchmark.h>
#include <bit>
#include <dlfcn.h>
#include <stdexcept>

// A demo object shown in the object display: the object row and its 26 detail selects, each
// run once with its master's row, against the same selects with the same parameters on bare
// libpq. Besides the time, the round trips: the layer's exchanges (each one pipeline, one
// round trip), counted where it calls libpq, and the bare side's statements. The layer's
// datasets prepare a select they run again, so the bare side runs both ways: parsed at every
// run, and prepared once (the server's work then matches, and the gap is the client's).

namespace {

std::atomic<int> g_exchanges = 0;

} // namespace

extern "C" int PQpipelineSync(PGconn* connection)
{
    static const auto real = std::bit_cast<int (*)(PGconn*)>(dlsym(RTLD_NEXT, "PQpipelineSync"));
    ++g_exchanges;
    return real(connection);
}

namespace {

using namespace BenchOracle;

// The first and the last object with a superseded classification: every page has rows. The
// display moves between the two, as a user moving through a result does, so that nothing
// is measured that a view keeps from showing the same object again.
const char* const kObjects[] = {"select min(gjenstandid) from nax_etno_gjenstand_o.gjenstandens_klassifikasjon "
                                "where skjule is not null",
                                "select max(gjenstandid) from nax_etno_gjenstand_o.gjenstandens_klassifikasjon "
                                "where skjule is not null"};

// The statements a bare client has prepared on its connection, by their text.
using TPrepared = QHash<QByteArray, QByteArray>;

// One select on bare libpq with text parameters (a null QByteArray is NULL): every value read
// as text, as the dataset has them; returns the first row's value of the column, if any.
// With prepared, the text is prepared at its first run and only executed after that.
QByteArray Select(PGconn* connection, const QByteArray& sql, std::initializer_list<QByteArray> parameters,
                  const char* column = nullptr, TPrepared* prepared = nullptr)
{
    std::vector<const char*> values;
    for (const QByteArray& parameter : parameters)
        values.push_back(parameter.isNull() ? nullptr : parameter.constData());
    PGresult* result = nullptr;
    if (prepared) {
        auto name = prepared->constFind(sql);
        if (name == prepared->cend()) {
            name = prepared->insert(sql, "bench_p" + QByteArray::number(prepared->size()));
            PGresult* parsed = PQprepare(connection, name->constData(), sql.constData(), int(values.size()), nullptr);
            const bool ok = PQresultStatus(parsed) == PGRES_COMMAND_OK;
            PQclear(parsed);
            if (!ok)
                throw std::runtime_error(PQerrorMessage(connection));
        }
        result = PQexecPrepared(connection, name->constData(), int(values.size()), values.data(), nullptr, nullptr, 0);
    } else
        result = PQexecParams(connection, sql.constData(), int(values.size()), nullptr, values.data(), nullptr,
                              nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        const std::string error = PQresultErrorMessage(result);
        PQclear(result);
        throw std::runtime_error(error);
    }
    qsizetype length = 0;
    for (int row = 0; row < PQntuples(result); ++row) {
        for (int field = 0; field < PQnfields(result); ++field)
            length += QString::fromUtf8(PQgetvalue(result, row, field), PQgetlength(result, row, field)).size();
    }
    benchmark::DoNotOptimize(length);
    const int index = column ? PQfnumber(result, column) : -1;
    const QByteArray value
        = index >= 0 && PQntuples(result) > 0 ? QByteArray(PQgetvalue(result, 0, index)) : QByteArray();
    PQclear(result);
    return value;
}

void BM_Layer_ObjectDisplay(benchmark::State& state)
{
    DemoModel();
    TBareConnection bare;
    const QString ids[] = {QString::fromUtf8(BareValue(bare.connection, kObjects[0], {})),
                           QString::fromUtf8(BareValue(bare.connection, kObjects[1], {}))};
    auto services = std::make_shared<TNAXDatabaseConnection>(LayerSession().release(), true);
    services->SetCurrentSchema(QStringLiteral("NAX_ETNO_GJENSTAND_O"));
    TNAXEtnoObjektViewer viewer(nullptr, NaxTest::ViewerMetaController(), 1);
    viewer.SetBrowser(std::make_shared<NaxTest::ServicesBrowser>(services));
    viewer.ShowObject(ids[1], nullptr); // translates the selects
    const int before = g_exchanges;
    int shown = 0;
    for (auto _ : state) {
        viewer.ShowObject(ids[shown % 2], nullptr);
        benchmark::DoNotOptimize(viewer.dset_andregjstand->RecordCount());
        ++shown;
    }
    state.counters["round_trips"] = double(g_exchanges - before) / std::max(shown, 1);
}
BENCHMARK(BM_Layer_ObjectDisplay)->Unit(benchmark::kMillisecond);

// The same selects in the same order, each with its master's value; prepared once, as the
// layer's datasets have them when they reopen, or parsed at every run.
void BareObjectDisplay(benchmark::State& state, bool prepare)
{
    TPrepared preparedTexts;
    TPrepared* const prepared = prepare ? &preparedTexts : nullptr;
    TBareConnection bare;
    bare.Exec("SET search_path = nax_etno_gjenstand_o, nax_felles, oracle, pg_catalog, public");
    const QByteArray ids[] = {BareValue(bare.connection, kObjects[0], {}), BareValue(bare.connection, kObjects[1], {})};
    const auto event = [](const char* table, const char* link, bool summaryForm) {
        return summaryForm ? QByteArray("select a.rowid,a.*,ga.gjenstandid from ") + table + " a," + link
                + " ga where ga.gjenstandid = $1 and ga.hid=a.hid and skjule is null"
                           : QByteArray("select i.rowid,i.*,gi.gjenstandid from ") + table + " i," + link
                + " gi where gi.gjenstandid = $1 and gi.hid=i.hid and gi.skjule is null";
    };
    const QByteArray klass
        = "select i.rowid,i.hid,i.has_note,gi.gjenstandid from klassifikasjon i,gjenstandens_klassifikasjon gi "
          "where gi.gjenstandid = $1 and gi.hid=i.hid and gi.skjule is null";
    const QList<QByteArray> events = {klass,
                                      event("maal", "gjenstandens_maal", true),
                                      event("annen_beskrivelse", "gjenstandens_annen_beskr", true),
                                      event("identifyassignment", "gjenstandens_identify", false),
                                      event("produksjoner", "gjenstand_hendelse_rolle", false),
                                      event("typisk_bruk", "gjenstandens_typisk_bruk", false),
                                      event("faktisk_bruk", "gjenstandens_faktisk_bruk", false),
                                      event("konservering", "gjenstandens_konservering", false),
                                      event("ukjent_tilknytning", "gjenstandens_ukjenttilkn", false),
                                      event("innkomster", "gjenstandens_innkomst", true)};
    const char* const aktor
        = "select he.rowid,he.hid,p.aktorid,p.navn,r.rolle from hendelse_aktor_rolle he,rolle r,person p "
          "where he.hid=$1 and he.aktorid=p.aktorid and he.rolleid=r.rolleid";
    const char* const sted
        = "select he.rowid,he.hid,p.stedid,p.stedtekst,r.rolle from hendelse_sted_rolle he,rolle r,sted p "
          "where he.hid=$1 and he.stedid=p.stedid and he.rolleid=r.rolleid";
    const auto ukjent = [](const char* table, const char* column) {
        return QByteArray("select gg.rowid,g.gjenstandid,gg.hid,gg.") + column + " from " + table
            + " gg,gjenstandens_ukjenttilkn g where g.gjenstandid = $1 and g.hid=$2 and g.hid=gg.hid";
    };
    // Each detail with its master: 0 klassifikasjon, 2 annen beskrivelse, 7 konservering,
    // 8 ukjent tilknytning, 9 innkomst.
    const QList<std::pair<QByteArray, int>> details = {
        {"select gg.rowid,gg.gjenstandid,gg.klasshid,g.gjenstandsterm from gjenstand_gjterm gg,gjenstandstermer g "
         "where gg.gjenstandid = $1 and gg.klasshid = $2 and gg.gjenstandstermid = g.gjenstandstermid",
         0},
        {"select gg.rowid,gg.gjenstandid,gg.hid,g.gjtype from gjenstand_gjenstandstype gg,gjenstandstyper g "
         "where gg.gjenstandid = $1 and gg.hid = $2 and gg.gjtypeid = g.gjtypeid",
         0},
        {"select gg.rowid,gg.gjenstandid,gg.hid,g.ocmkode,ocmtekst from gjenstand_ocm gg,ocm g "
         "where gg.gjenstandid = $1 and gg.hid = $2 and gg.ocmid = g.ocmid",
         0},
        {"select gg.rowid,gg.gjenstandid,gg.hid,g.variant from gjenstand_variant gg,varianter g "
         "where gg.gjenstandid = $1 and gg.hid = $2 and gg.variantid = g.variantid",
         0},
        {"select gg.rowid,gg.gjenstandid,gg.hid,g.materiale,g.materialtype,g.materialelement from gjenstand_materiale "
         "gg,"
         "materialer g where gg.gjenstandid = $1 and gg.hid = $2 and gg.matrid = g.matrid",
         2},
        {"select gm.rowid,gm.gjenstandid,gm.hid,gm.farge from gjenstand_farge gm where gm.gjenstandid = $1 and gm.hid "
         "= $2",
         2},
        {"select gg.rowid,gg.gjenstandid,gg.hid,g.behandling from gjenstand_behandling gg,behandlinger g "
         "where gg.gjenstandid = $1 and gg.hid = $2 and gg.behandlingid = g.behandlingid",
         7},
        {ukjent("ukjent_tilknytning_jnoref", "jnoref"), 8},
        {ukjent("ukjent_tilknytning_tilhorer", "tilhorer"), 8},
        {ukjent("ukjent_tilknytning_senr", "senr"), 8},
    };
    const QList<std::pair<QByteArray, int>> byHid = {
        {sted, 9},
        {aktor, 9},
        {"select he.rowid,he.hid,p.tidid,p.date_start,r.rolle from hendelse_tid_rolle he,rolle r,tid p "
         "where he.hid=$1 and he.tidid=p.tidid and he.rolleid=r.rolleid",
         0},
        {sted, 0},
        {aktor, 0},
        {"select g.gjenstandid,i.nummer,i.unr from gjenstand_hendelse_rolle g,gjenstandens_identify "
         "gi,identifyassignment i "
         "where g.hid=$1 and g.gjenstandid = gi.gjenstandid and gi.hid=i.hid and gi.skjule is null",
         9},
    };
    int statements = 0;
    int shown = 0;
    for (auto _ : state) {
        const QByteArray& id = ids[shown % 2];
        Select(bare.connection, "select rowid,gjenstandid from gjenstand where gjenstandid = $1", {id}, nullptr,
               prepared);
        ++statements;
        QList<QByteArray> hids;
        for (const QByteArray& sql : events) {
            hids << Select(bare.connection, sql, {id}, "hid", prepared);
            ++statements;
        }
        for (const auto& [sql, master] : details) {
            Select(bare.connection, sql, {id, hids[master]}, nullptr, prepared);
            ++statements;
        }
        for (const auto& [sql, master] : byHid) {
            Select(bare.connection, sql, {hids[master]}, nullptr, prepared);
            ++statements;
        }
        ++shown;
    }
    state.counters["round_trips"] = double(statements) / std::max(shown, 1);
}
void BM_Bare_ObjectDisplay(benchmark::State& state)
{
    BareObjectDisplay(state, false);
}
BENCHMARK(BM_Bare_ObjectDisplay)->Unit(benchmark::kMillisecond);

void BM_BarePrepared_ObjectDisplay(benchmark::State& state)
{
    BareObjectDisplay(state, true);
}
BENCHMARK(BM_BarePrepared_ObjectDisplay)->Unit(benchmark::kMillisecond);

} // namespace
