#include "Fra_MediaGruppeEnhet.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PhotoUploader.h"
#include "OracleDataSet.h"
#include "PgStatementLog.h"
#include "bench_demo_model.h"
#include "bench_oracle_support.h"
#include "bench_statement_replay.h"

#include <benchmark/benchmark.h>

// The photographs page of a demo object with 50 photographs, shown by the media-group frame
// (ShowObject: the groups with their stamps, titles and computed titles, and the files,
// recording, persons, version and analog data of the first), against bare libpq sending the
// same statements, recorded as the frame sent them, with the round trips of both. The 50
// photographs are made for the run and removed after it.

namespace {

using namespace BenchOracle;

std::vector<TReplayStatement> g_statements;
int g_metaToken = 0;

const char* const kMakePhotographs = R"sql(
WITH o AS (SELECT min(g.gjenstandid) AS id FROM nax_etno_gjenstand_o.gjenstand g
            WHERE NOT EXISTS (SELECT 1 FROM nax_felles.felles__mediagruppe_eobjekt e
                               WHERE e.tabell_id = 1 AND e.rad_id = g.gjenstandid)),
     g AS (INSERT INTO nax_felles.felles__mediagruppe_enhet (tittel, filmnr_negativnr)
           SELECT 'Benk ' || i, 'BENK-' || i FROM generate_series(1, 50) i RETURNING mediagruppe_enhets_id),
     l AS (INSERT INTO nax_felles.felles__mediagruppe_eobjekt (mediagruppe_enhets_id, tabell_id, rad_id)
           SELECT mediagruppe_enhets_id, 1, o.id FROM g, o),
     r AS (INSERT INTO nax_felles.felles__opptak (mediagruppe_enhets_id, opptaksenhet)
           SELECT mediagruppe_enhets_id, 'Benk' FROM g RETURNING opptaks_id),
     m AS (INSERT INTO nax_felles.felles__media_objekt (opptaks_id, tittel) SELECT opptaks_id, 'Benk' FROM r
           RETURNING media_objekt_id),
     f AS (INSERT INTO nax_felles.felles__media_fil (media_objekt_id, filnavn) SELECT media_objekt_id, 'benk.tif' FROM m)
SELECT id FROM o
)sql";
const char* const kRemovePhotographs = "DELETE FROM nax_felles.felles__mediagruppe_enhet WHERE tittel LIKE 'Benk %'";

class TNoHost final : public INaxPhotoUploading_ExternalObjectViewer {
public:
    void RefreshObject() override {}
    bool HasObject() override { return true; }
    QString GetObjectID() override { return {}; }
    void SaveObject() override {}
};

void BM_MediaGroup_ShowObject(benchmark::State& state)
{
    const std::shared_ptr<TNAXMetaData>& model = DemoModel();
    TBareConnection bare;
    bare.Exec(kRemovePhotographs);
    const QString object = QString::fromUtf8(BareValue(bare.connection, kMakePhotographs, {}));
    auto services = std::make_shared<TNAXDOADBServices>(LayerSession().release(), true);
    TNaxMetaData_Table* groups = model->FindFirstTableByName(TfraMediaGruppeEnhet_Enkel::kMediagruppeTable, QString());
    TfraMediaGruppeEnhet_Enkel frame(nullptr, reinterpret_cast<TNAX_MetaController*>(&g_metaToken), groups->GetTableID());
    frame.Init(services, model->FindTableByName(QStringLiteral("GJENSTAND"), QString()), true, nullptr,
               std::make_shared<TNoHost>());
    // The first showing translates the statements; the second is recorded for the bare side.
    frame.ShowMediaGroup(object);
    {
        TPgStatementLog log;
        frame.ShowMediaGroup(object);
        g_statements = ReplayableStatements(log);
    }
    const int before = TPgStatementLog::AllRoundTrips();
    for (auto _ : state)
        frame.ShowMediaGroup(object);
    state.counters["round_trips"] = double(TPgStatementLog::AllRoundTrips() - before) / double(state.iterations());
    state.counters["statements"] = double(g_statements.size());
    state.counters["photographs"] = double(frame.Master()->RecordCount());
    bare.Exec(kRemovePhotographs);
}
BENCHMARK(BM_MediaGroup_ShowObject)->Unit(benchmark::kMillisecond);

void BM_Bare_SameStatements(benchmark::State& state)
{
    ReplayBenchmark(state, g_statements);
}
BENCHMARK(BM_Bare_SameStatements)->Unit(benchmark::kMillisecond);

} // namespace
