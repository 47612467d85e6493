#include "EtnoGjenstandTestBrowser.h"
#include "EtnoGjenstandViewer.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_MetaData.h"
#include "NAX_ObjectViewer.h"
#include "bench_demo_model.h"
#include "bench_oracle_support.h"

#include <QRegularExpression>
#include <atomic>
#include <benchmark/benchmark.h>
#include <bit>
#include <dlfcn.h>
#include <vector>

// A demo object shown in the object editor (the object on loan with the longest note, with its
// condition, history, loan and property groups), against bare libpq running the same
// statements: the selects and package calls that the editor sent while showing it, recorded
// where it calls libpq, each sent with its parameters and read whole. Besides the time, the
// round trips: the exchanges the editor waits for (each pipeline sync or flush one round
// trip), and on the bare side one per statement.

namespace {

struct TStatement {
    QByteArray sql;
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
};

std::atomic<int> g_exchanges = 0;
bool g_recording = false;
std::vector<TStatement> g_statements;

template <typename Function>
Function Real(const char* name)
{
    return std::bit_cast<Function>(dlsym(RTLD_NEXT, name));
}

// What the editor itself asks for; the layer's own statements (savepoints, cursors' ends,
// the transaction flag read with them) are left out of the bare side.
QByteArray EditorStatement(const char* command)
{
    static const QRegularExpression cursor(QStringLiteral("^DECLARE \\S+ NO SCROLL CURSOR FOR (.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QString sql = QString::fromUtf8(command);
    const auto match = cursor.match(sql);
    const QString statement = match.hasMatch() ? match.captured(1) : sql;
    const QString head = statement.trimmed().left(6).toLower();
    return head == QLatin1String("select") || head.startsWith(QLatin1String("call ")) ? statement.toUtf8() : QByteArray();
}

} // namespace

extern "C" int PQpipelineSync(PGconn* connection)
{
    static const auto real = Real<int (*)(PGconn*)>("PQpipelineSync");
    ++g_exchanges;
    return real(connection);
}

extern "C" int PQsendFlushRequest(PGconn* connection)
{
    static const auto real = Real<int (*)(PGconn*)>("PQsendFlushRequest");
    ++g_exchanges;
    return real(connection);
}

extern "C" int PQsendQueryParams(PGconn* connection, const char* command, int nParams, const Oid* paramTypes,
                                 const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                                 int resultFormat)
{
    static const auto real =
        Real<int (*)(PGconn*, const char*, int, const Oid*, const char* const*, const int*, const int*, int)>(
            "PQsendQueryParams");
    if (g_recording) {
        if (const QByteArray sql = EditorStatement(command); !sql.isEmpty()) {
            TStatement statement{sql, {}, {}};
            for (int i = 0; i < nParams; ++i) {
                statement.values.emplace_back(paramValues[i] ? QByteArray(paramValues[i]) : QByteArray());
                statement.nulls.push_back(paramValues[i] == nullptr);
            }
            g_statements.push_back(std::move(statement));
        }
    }
    return real(connection, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}

namespace {

using namespace BenchOracle;

const char* const kObject = "select g.gjenstandid from nax_etno_gjenstand_o.gjenstand g "
                            "join nax_etno_gjenstand_o.hendelser h on h.hid = g.utlaan_hid "
                            "order by length(h.has_note) desc nulls last, g.gjenstandid limit 1";

QString DemoObject()
{
    TBareConnection bare;
    return QString::fromUtf8(BareValue(bare.connection, kObject, {}));
}

int g_metaToken = 0;

void BM_Editor_ShowObject(benchmark::State& state)
{
    DemoModel();
    const QString object = DemoObject();
    auto services = std::make_shared<TNAXDOADBServices>(LayerSession().release(), true);
    TEtnoGjenstand editor(nullptr, reinterpret_cast<TNAX_MetaController*>(&g_metaToken), 1);
    EnableRolesForMetaTable(*services, editor.GetTable());
    editor.SetBrowser(std::make_shared<TEtnoGjenstandTestBrowser>(services));
    // The first showing translates the statements; it is recorded for the bare side.
    g_statements.clear();
    g_recording = true;
    editor.ShowObject(object, nullptr);
    g_recording = false;
    const int before = g_exchanges;
    for (auto _ : state)
        editor.ShowObject(object, nullptr);
    state.counters["round_trips"] = double(g_exchanges - before) / double(state.iterations());
    state.counters["statements"] = double(g_statements.size());
}
BENCHMARK(BM_Editor_ShowObject)->Unit(benchmark::kMillisecond);

void BM_Bare_SameStatements(benchmark::State& state)
{
    if (g_statements.empty())
        state.SkipWithError("the editor's benchmark records the statements; run it first");
    TBareConnection bare;
    bare.Exec("SET search_path = nax_etno_gjenstand_o, nax_felles, oracle, pg_catalog, public");
    int roundTrips = 0;
    for (auto _ : state) {
        for (const TStatement& statement : g_statements) {
            std::vector<const char*> values;
            for (size_t i = 0; i < statement.values.size(); ++i)
                values.push_back(statement.nulls[i] ? nullptr : statement.values[i].constData());
            PGresult* result = PQexecParams(bare.connection, statement.sql.constData(), int(values.size()), nullptr,
                                            values.data(), nullptr, nullptr, 0);
            for (int row = 0; row < PQntuples(result); ++row)
                for (int column = 0; column < PQnfields(result); ++column)
                    benchmark::DoNotOptimize(QString::fromUtf8(PQgetvalue(result, row, column)));
            PQclear(result);
            ++roundTrips;
        }
    }
    state.counters["round_trips"] = double(roundTrips) / double(state.iterations());
}
BENCHMARK(BM_Bare_SameStatements)->Unit(benchmark::kMillisecond);

} // namespace
