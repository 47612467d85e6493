#include "Fra_MediaGruppeEnhet.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PhotoUploader.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "PgStatementLog.h"
#include "bench_demo_model.h"
#include "bench_oracle_support.h"
#include "bench_statement_replay.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>
#include <string>

// The photographs page of a demo object with 50 photographs, shown by the media-group frame
// (ShowObject: the groups with their stamps, titles and computed titles, and the files,
// recording, persons, version and analog data of the first), against bare libpq sending the
// same statements, recorded as the frame sent them, with the round trips of both. The 50
// photographs are made in a transaction of each side's own, with the same ids, and rolled back.

namespace {

using namespace BenchOracle;

int g_metaToken = 0;

constexpr int kPhotographs = 50;

// The first object without photographs.
const char* const kObject
    = "select min(g.gjenstandid) from nax_etno_gjenstand_o.gjenstand g where not exists (select 1 from "
      "nax_felles.felles__mediagruppe_eobjekt e where e.tabell_id = 1 and e.rad_id = g.gjenstandid)";

// 50 photographs of the object, each a group with a recording, a version and a file, under ids
// far above the sequences' so that both sides make the same rows.
QStringList MakePhotographs(const QString& object)
{
    const QString series = QStringLiteral(" FROM generate_series(1, %1) i").arg(kPhotographs);
    const QString id = QStringLiteral("990000000 + i");
    return {QStringLiteral("INSERT INTO nax_felles.felles__mediagruppe_enhet (mediagruppe_enhets_id, tittel, filmnr_negativnr) "
                           "SELECT %1, 'Benk ' || i, 'BENK-' || i")
                    .arg(id)
                + series,
            QStringLiteral("INSERT INTO nax_felles.felles__mediagruppe_eobjekt (mediagruppe_enhets_id, tabell_id, rad_id) "
                           "SELECT %1, 1, %2")
                    .arg(id, object)
                + series,
            QStringLiteral("INSERT INTO nax_felles.felles__opptak (opptaks_id, mediagruppe_enhets_id, opptaksenhet) "
                           "SELECT %1, %1, 'Benk'")
                    .arg(id)
                + series,
            QStringLiteral("INSERT INTO nax_felles.felles__media_objekt (media_objekt_id, opptaks_id, tittel) "
                           "SELECT %1, %1, 'Benk'")
                    .arg(id)
                + series,
            QStringLiteral("INSERT INTO nax_felles.felles__media_fil (mediafil_id, media_objekt_id, filnavn) "
                           "SELECT %1, %1, 'benk.tif'")
                    .arg(id)
                + series};
}

class TNoHost final : public INaxPhotoUploading_ExternalObjectViewer {
public:
    void RefreshObject() override {}
    bool HasObject() override { return true; }
    QString GetObjectID() override { return {}; }
    void SaveObject() override {}
};

QString DemoObject()
{
    TBareConnection bare;
    const QString object = QString::fromUtf8(BareValue(bare.connection, kObject, {}));
    if (object.isEmpty())
        throw std::runtime_error("the demo database lacks an object without photographs");
    return object;
}

// The frame on a session of its own, the object's 50 photographs made in its transaction,
// which is rolled back at the end; the object shown once: the first showing translates the
// statements.
class TScene {
public:
    TScene()
    {
        const std::shared_ptr<TNAXMetaData>& model = DemoModel();
        try {
            for (const QString& statement : MakePhotographs(object))
                services->ExecSQL(statement, false);
        } catch (const Exception& error) {
            // Rows of another run under the same ids, on a database that other runs use.
            throw std::runtime_error("the benchmark's 50 photographs could not be made: " + error.message().toStdString());
        }
        TNaxMetaData_Table* groups = model->FindFirstTableByName(TfraMediaGruppeEnhet_Enkel::kMediagruppeTable, QString());
        frame = std::make_unique<TfraMediaGruppeEnhet_Enkel>(nullptr, reinterpret_cast<TNAX_MetaController*>(&g_metaToken),
                                                             groups->GetTableID());
        frame->Init(services, model->FindTableByName(QStringLiteral("GJENSTAND"), QString()), true, nullptr,
                    std::make_shared<TNoHost>());
        frame->ShowObject(object);
        if (frame->Master()->RecordCount() != kPhotographs)
            throw std::runtime_error("the object does not show the 50 photographs made for it");
    }
    ~TScene() { services->Rollback(); }

    const QString object = DemoObject();
    const std::shared_ptr<TNAXDOADBServices> services
        = std::make_shared<TNAXDOADBServices>(LayerSession().release(), true);
    std::unique_ptr<TfraMediaGruppeEnhet_Enkel> frame;
};

// The second showing of a scene of its own.
TRecordedStatements g_recorded([] {
    TScene scene;
    TPgStatementLog log;
    scene.frame->ShowObject(scene.object);
    return ReplayableStatements(log);
});

void BM_MediaGroup_ShowObject(benchmark::State& state)
{
    const std::vector<TReplayStatement>& statements = g_recorded.Get(state);
    if (statements.empty())
        return;
    TScene scene;
    const int before = TPgStatementLog::AllRoundTrips();
    for (auto _ : state)
        scene.frame->ShowObject(scene.object);
    state.counters["round_trips"] = double(TPgStatementLog::AllRoundTrips() - before) / double(state.iterations());
    state.counters["statements"] = double(statements.size());
    state.counters["photographs"] = double(scene.frame->Master()->RecordCount());
}
BENCHMARK(BM_MediaGroup_ShowObject)->Unit(benchmark::kMillisecond);

// The same photographs made in the bare side's transaction.
void BM_Bare_SameStatements(benchmark::State& state)
{
    if (g_recorded.Get(state).empty())
        return;
    ReplayBenchmark(state, g_recorded, MakePhotographs(DemoObject()).join(QStringLiteral(";\n")).toUtf8());
}
BENCHMARK(BM_Bare_SameStatements)->Unit(benchmark::kMillisecond);

} // namespace
