/*
 * Times "Ny" on a property group two ways, each in a transaction that it rolls back so the demo is
 * left as it was. The layer side puts three package clients on one session. It opens the object's
 * row and, as its detail, the object's measurement rows. Then it lets the measurement controller
 * copy and link the group; the controller's first call runs outside the timing. The bare side
 * sends the copy, the link, the rereads and the ended check itself, and each iteration copies the
 * group that the previous one made.
 */
#include "NAXE_GjenstandKontrollere.h"
#include "NAXE_GjenstandPackage.h"
#include "NAXE_Laghendelser.h"
#include "OracleDataSet.h"
#include "bench_oracle_support.h"

#include <QAction>
#include <QCheckBox>
#include <benchmark/benchmark.h>
#include <stdexcept>

// "Ny" of a property group (the measurement group of the first object that has one): the
// copy, the link, the object dataset read again with its group rows, and the new state
// shown, through the event controller on the layer, against the same statements on bare
// libpq. Each side works in one transaction that it rolls back.

namespace {

using namespace BenchOracle;

const char* const kObject = "select min(gjenstandid) from gjenstand where maal_hid is not null";
const char* const kObjectRow = "select rowid, gjenstandid from gjenstand where gjenstandid = :gjenstandid";
const char* const kGroupRows = "select a.rowid, a.hid from maal a, gjenstand ga "
                               "where ga.gjenstandid = :gjenstandid and ga.maal_hid = a.hid";

QByteArray ObjectId()
{
    TBareConnection bare;
    // kObject names its tables without a schema, and this is a connection of its own, so it needs
    // its own search path.
    bare.Exec("SET search_path = nax_etno_gjenstand_o, nax_felles, public");
    return BareValue(bare.connection, kObject, {});
}

void BM_Layer_Ny(benchmark::State& state)
{
    const QByteArray gjenstand = ObjectId();
    auto session = LayerSession();
    TLaghendelser laghendelser;
    TGjenstandPackage pakke;
    TGjenstand_Package_Auto auto_;
    // All three clients share the one session, so every call they make falls in the transaction
    // that the rollback after the loop undoes.
    for (TOracleCustomPackage* client : std::initializer_list<TOracleCustomPackage*>{&laghendelser, &pakke, &auto_})
        client->SetSession(session.get());
    TNaxEtnoHendelser_DBKobling kobling(&laghendelser, &pakke, &auto_);
    TOracleDataSet objekt;
    objekt.SetSession(session.get());
    objekt.SetSQL(kObjectRow);
    objekt.DeclareVariable("gjenstandid", otInteger);
    objekt.SetVariable("gjenstandid", gjenstand.toLongLong());
    objekt.Open();
    TOracleDataSet maal;
    maal.SetSession(session.get());
    maal.SetSQL(kGroupRows);
    maal.SetMaster(&objekt);
    // The master link reads the group rows again for the GJENSTANDID of the object row.
    maal.SetMasterFields("GJENSTANDID");
    maal.Open();
    QAction ny;
    QCheckBox avslutt;
    TNaxEtnoHendelsesKontrollere kontrollere(true);
    auto* kontroller = new TNaxEtnoHendelsesKontroller_Maal(&kobling, {&maal}, &ny, &avslutt);
    kontrollere.Add(kontroller);
    kontroller->SetEditable(true);
    kontroller->NyExecute(); // translates the blocks
    for (auto _ : state) {
        kontroller->NyExecute();
        benchmark::DoNotOptimize(kontroller->GetCurrentHID());
    }
    // Undoes every group the loop copied and linked, including the untimed first one.
    session->Rollback();
}
BENCHMARK(BM_Layer_Ny)->Unit(benchmark::kMillisecond);

void BM_Bare_Ny(benchmark::State& state)
{
    TBareConnection bare;
    bare.Exec("BEGIN");
    // SET LOCAL holds only until the ROLLBACK below.
    bare.Exec("SET LOCAL search_path = nax_etno_gjenstand_o, nax_felles, public");
    const QByteArray gjenstand = ObjectId();
    const char* const objectRow = "select rowid, gjenstandid from gjenstand where gjenstandid = $1";
    const char* const groupRows = "select a.rowid, a.hid from maal a, gjenstand ga where ga.gjenstandid = $1 and ga.maal_hid = a.hid";
    // The first copy is made from the object's current measurement group.
    QByteArray hid = BareValue(bare.connection, "select maal_hid from gjenstand where gjenstandid = $1", {gjenstand});
    for (auto _ : state) {
        const QByteArray ny = BareValue(bare.connection, "select gjenstand_package_auto.maal_nykopiergammel($1, true)", {hid});
        BareValue(bare.connection, "call gjenstand_package_auto.maal_knytttilgjenstand($1, $2, $3, null)", {gjenstand, hid, ny});
        BareValue(bare.connection, objectRow, {gjenstand});
        BareValue(bare.connection, groupRows, {gjenstand});
        benchmark::DoNotOptimize(BareValue(bare.connection, "select laghendelser.eravsluttet($1)", {ny}));
        // Read a second time, for the new state shown after the ended check.
        BareValue(bare.connection, groupRows, {gjenstand});
        // Chains the copies: the third iteration copies the group the second one made.
        hid = ny;
    }
    bare.Exec("ROLLBACK");
}
BENCHMARK(BM_Bare_Ny)->Unit(benchmark::kMillisecond);

} // namespace
