#include "NAXE_RedigerMnr.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_MetaDataTable.h"
#include "NAX_MetaData_Operations_Imp.h"
#include "NAX_TableObjects.h"
#include "OracleQuery.h"
#include "PgStatementLog.h"
#include "bench_oracle_support.h"
#include "bench_statement_replay.h"

#include <QApplication>
#include <QHash>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

// "Rediger museumsnummer" made ready for 200 objects: each object's old number event hidden
// and a new one made, and the form "Rediger Museumsnr" up with the first object's rows, which
// is then cancelled (the operation rolls back). Against bare libpq sending the same statements,
// recorded where the layer calls libpq, in one transaction that it rolls back. The new events
// get other ids there: the ids the layer's statements name are those the layer's calls made,
// and the bare side puts its own in their place. One run each (the work leaves nothing behind
// but takes the events' ids); besides the time, the round trips: the exchanges the layer waits
// for, and one per statement on the bare side.

namespace {

using namespace BenchOracle;

constexpr int kObjects = 200;

const char* const kWithNumbers = "select gjenstandid from nax_etno_gjenstand_o.gjenstand where museumsnr_hid is not null "
                                 "order by gjenstandid limit 200";

// The operation on a session of its own with the editing role, over the 200 objects.
class TScene {
public:
    TScene()
    {
        TBareConnection bare;
        const std::vector<QByteArray> ids = BareColumn(bare.connection, kWithNumbers, {});
        if (ids.size() < size_t(kObjects))
            throw std::runtime_error("the demo has fewer than 200 objects with a museum number");
        auto session = LayerSession();
        TOracleQuery role;
        role.SetSession(session.get());
        role.SetSQL(QStringLiteral("set role naxr_etnografisk_rediger"));
        role.Execute();
        m_services = std::make_shared<TNAXDOADBServices>(session.release(), true);
        m_operation = std::make_unique<TRedigerMnrOperasjon>(&m_viewer, m_services);
        for (const QByteArray& id : ids)
            m_objects->AddObject(&m_table, QString::fromUtf8(id));
    }

    // The operation carried out, its form cancelled as soon as it is up; false when it did not
    // come up.
    bool Run()
    {
        bool shown = false;
        QTimer::singleShot(0, &m_viewer, [&] {
            if (auto* form = qobject_cast<TFrm_redigerMnr*>(QApplication::activeModalWidget())) {
                shown = true;
                form->reject();
            }
        });
        TNaxOperationArguments arguments(TNaxOperationType(0), nullptr, m_objects);
        m_operation->Execute(arguments);
        return shown;
    }

private:
    std::shared_ptr<TNAXDOADBServices> m_services;
    QWidget m_viewer;
    TNaxMetaData_Table m_table{nullptr, "VIEW_ETNO_MAGASINREVISJON"};
    std::unique_ptr<TRedigerMnrOperasjon> m_operation;
    std::shared_ptr<TNaxSimpleTableObjectIterator> m_objects = std::make_shared<TNaxSimpleTableObjectIterator>();
};

// A run of a scene of its own.
TRecordedStatements g_recorded([] {
    TScene scene;
    TPgStatementLog log;
    if (!scene.Run())
        throw std::runtime_error("the form did not come up");
    return ReplayableStatements(log);
});

void BM_Layer_RedigerMnr200(benchmark::State& state)
{
    const std::vector<TReplayStatement>& statements = g_recorded.Get(state);
    if (statements.empty())
        return;
    TScene scene;
    int roundTrips = 0;
    for (auto _ : state) {
        TPgStatementLog log;
        if (!scene.Run())
            state.SkipWithError("the form did not come up");
        roundTrips = log.roundTrips;
    }
    state.counters["round_trips"] = roundTrips;
    state.counters["statements"] = double(statements.size());
}
BENCHMARK(BM_Layer_RedigerMnr200)->Unit(benchmark::kMillisecond)->Iterations(1);

// The ids of the events the layer made, in the order of the objects, as its select of the
// form names them.
QList<QByteArray> LayerEventIds(const std::vector<TReplayStatement>& statements)
{
    static const QRegularExpression list(QStringLiteral("t1\\.hid in\\(([0-9, ]+)\\)"));
    for (const TReplayStatement& statement : statements) {
        const auto match = list.match(QString::fromUtf8(statement.sql));
        if (match.hasMatch()) {
            QList<QByteArray> found;
            for (const QString& id : match.captured(1).split(QLatin1Char(',')))
                found << id.trimmed().toUtf8();
            return found;
        }
    }
    return {};
}

void BM_Bare_RedigerMnr200(benchmark::State& state)
{
    const std::vector<TReplayStatement>& statements = g_recorded.Get(state);
    if (statements.empty())
        return;
    const QList<QByteArray> layerIds = LayerEventIds(statements);
    if (layerIds.size() != kObjects) {
        state.SkipWithError("the layer's form select names no 200 new events");
        return;
    }
    TBareConnection bare;
    // The role the layer's session has enabled, as the program enables it at logon.
    bare.Exec("SET ROLE naxr_etnografisk_rediger");
    int roundTrips = 0;
    for (auto _ : state) {
        // The database's own search path, as the layer's session has it.
        bare.Exec("BEGIN");
        QHash<QByteArray, QByteArray> ownIds;
        roundTrips = ReplayOnBare(bare.connection, statements, [&](const TReplayStatement& statement,
                                                                   const QByteArray& firstValue) {
            if (statement.sql.toLower().contains("lagidentifierassigmhendelse") && ownIds.size() < layerIds.size())
                ownIds.insert(layerIds[ownIds.size()], firstValue);
        }, &ownIds);
        bare.Exec("ROLLBACK");
    }
    state.counters["round_trips"] = roundTrips;
    state.counters["statements"] = double(statements.size());
}
BENCHMARK(BM_Bare_RedigerMnr200)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
