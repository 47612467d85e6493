#include "NAX_DBList.h"
#include "NAX_MetaController.h"
#include "bench_oracle_support.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <stdexcept>

// The members of a saved list: 60 000 object ids added to a new list and removed again
// through the list model (the server package's checks included), against the same rows
// written with one INSERT … unnest and one DELETE … = ANY on bare libpq, as the
// administrator login NAX_BENCH_ADMIN (default nax_dba), since nobody else writes the tables
// directly. Only the adding and the removing are timed; every list is deleted afterwards.

namespace {

using namespace BenchOracle;

constexpr int kMembers = 60000;
// The curator's own root directory in the demo data.
constexpr int kDirectory = 2;
constexpr int kTable = 1;

QStringList Ids()
{
    QStringList ids;
    ids.reserve(kMembers);
    for (int id = 1; id <= kMembers; ++id)
        ids << QString::number(id);
    return ids;
}

QByteArray IdArray()
{
    QByteArray text = "{";
    for (int id = 1; id <= kMembers; ++id)
        text += (id > 1 ? "," : "") + QByteArray::number(id);
    return text + "}";
}

void BareAddAndRemove(benchmark::State& state, bool timeRemoval)
{
    TAdminConnection admin;
    const QByteArray ids = IdArray();
    for (auto _ : state) {
        const QByteArray list = admin.Run("INSERT INTO nax_felles.lister__liste (katalog_id, namn, usr, tabell_id) "
                                          "VALUES (2, 'Benchmark', 'KURATOR', 1) RETURNING liste_id");
        const QByteArray insert = "INSERT INTO nax_felles.lister__listedata (liste_id, tabell_id, objekt_id) SELECT " + list
            + ", 1, unnest($1::bigint[]) ON CONFLICT DO NOTHING RETURNING objekt_id";
        const QByteArray remove = "DELETE FROM nax_felles.lister__listedata WHERE liste_id = " + list
            + " AND tabell_id = 1 AND objekt_id = ANY ($1::bigint[])";
        QElapsedTimer timer;
        timer.start();
        admin.Run(insert.constData(), ids);
        const qint64 added = timer.nsecsElapsed();
        timer.restart();
        admin.Run(remove.constData(), ids);
        const qint64 removed = timer.nsecsElapsed();
        state.SetIterationTime(double(timeRemoval ? removed : added) / 1e9);
        admin.Run(("DELETE FROM nax_felles.lister__liste WHERE liste_id = " + list).constData());
    }
}

void LayerAddAndRemove(benchmark::State& state, bool timeRemoval)
{
    const auto session = LayerSession();
    TAdminConnection admin;
    TNAX_DOAMetaController metaController;
    const QStringList ids = Ids();
    for (auto _ : state) {
        auto list = std::make_shared<TNaxDBList>(session.get(), &metaController);
        list->CreateNew(kDirectory, kTable);
        QElapsedTimer timer;
        timer.start();
        QStringList added;
        list->AddObjects(kTable, ids, added);
        const qint64 adding = timer.nsecsElapsed();
        if (added.size() != kMembers)
            throw std::runtime_error("not every member was added");
        timer.restart();
        list->RemoveObjects(kTable, ids);
        const qint64 removing = timer.nsecsElapsed();
        state.SetIterationTime(double(timeRemoval ? removing : adding) / 1e9);
        admin.Run(("DELETE FROM nax_felles.lister__liste WHERE liste_id = " + QByteArray::number(list->GetListId())).constData());
    }
}

void BM_BareAdd(benchmark::State& state) { BareAddAndRemove(state, false); }
void BM_LayerAdd(benchmark::State& state) { LayerAddAndRemove(state, false); }
void BM_BareRemove(benchmark::State& state) { BareAddAndRemove(state, true); }
void BM_LayerRemove(benchmark::State& state) { LayerAddAndRemove(state, true); }

} // namespace

BENCHMARK(BM_BareAdd)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LayerAdd)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareRemove)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LayerRemove)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
