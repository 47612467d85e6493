#include "OraclePackage.h"
#include "bench_oracle_support.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <stdexcept>

// A package call with three IN and two OUT parameters through the package client base,
// against the same routine called by a plain select on bare libpq; and a call of a function
// that only reads (STABLE), against the same select. The routines live in a schema of their
// own that the benchmark makes and drops again, as the administrator login NAX_BENCH_ADMIN
// (default nax_dba, password in the password file); its name is new for every run, so that
// runs at the same time on the same database leave each other alone.

namespace {

using namespace BenchOracle;

// %1 is the schema.
const char* const kCreate = R"SQL(
CREATE SCHEMA %1;
GRANT USAGE ON SCHEMA %1 TO PUBLIC;
CREATE PROCEDURE %1.beregn(i_tall numeric, i_tekst text, i_dato timestamp, OUT o_sum numeric, OUT o_tekst text)
LANGUAGE sql AS $$SELECT i_tall * 2, i_tekst || extract(year FROM i_dato)$$;
CREATE FUNCTION %1.beregn_f(i_tall numeric, i_tekst text, i_dato timestamp, OUT o_sum numeric, OUT o_tekst text)
LANGUAGE sql AS $$SELECT i_tall * 2, i_tekst || extract(year FROM i_dato)$$;
-- The procedure's shape, marked on the server as only reading.
CREATE FUNCTION %1.beregn_s(i_tall numeric, i_tekst text, i_dato timestamp, OUT o_sum numeric, OUT o_tekst text)
LANGUAGE sql STABLE AS $$SELECT i_tall * 2, i_tekst || extract(year FROM i_dato)$$;
CREATE FUNCTION %1.les(i_tall numeric, i_tekst text, i_dato timestamp) RETURNS text
LANGUAGE sql STABLE AS $$SELECT (i_tall * 2) || i_tekst || extract(year FROM i_dato)$$;
-- Takes a transaction id: the session is then in a transaction, as after a call that wrote.
CREATE PROCEDURE %1.skriv() LANGUAGE sql AS 'SELECT pg_current_xact_id()';
)SQL";

// The schema for the length of one benchmark, named for this run alone.
class TBenchSchema {
public:
    TBenchSchema()
        : m_name(QStringLiteral("nax_bench_pakke_%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')))
    {
        const QByteArray service = qEnvironmentVariable("NAX_BENCH_SERVICE", QStringLiteral("nax_demo")).toUtf8();
        const QByteArray user = qEnvironmentVariable("NAX_BENCH_ADMIN", QStringLiteral("nax_dba")).toUtf8();
        const char* keywords[] = {"service", "user", nullptr};
        const char* values[] = {service.constData(), user.constData(), nullptr};
        m_admin = PQconnectdbParams(keywords, values, 0);
        if (PQstatus(m_admin) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(m_admin));
        Exec(QString::fromLatin1(kCreate).arg(m_name));
    }
    ~TBenchSchema()
    {
        Exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_name));
        PQfinish(m_admin);
    }
    TBenchSchema(const TBenchSchema&) = delete;
    TBenchSchema& operator=(const TBenchSchema&) = delete;

    const QString& Name() const { return m_name; }

private:
    void Exec(const QString& sql)
    {
        PGresult* result = PQexec(m_admin, sql.toUtf8().constData());
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (!ok)
            throw std::runtime_error(PQerrorMessage(m_admin));
    }

    const QString m_name;
    PGconn* m_admin;
};

#define NAX_BENCH_PAKKE_ROUTINES(FUNCTION, PROCEDURE) \
    PROCEDURE(BEREGN, (I_TALL, In, Number), (I_TEKST, In, String), (I_DATO, In, Date), (O_SUM, Out, Number), (O_TEKST, Out, String)) \
    /* The same routine marked as only reading. */ \
    PROCEDURE(BEREGN_S, (I_TALL, In, Number), (I_TEKST, In, String), (I_DATO, In, Date), (O_SUM, Out, Number), (O_TEKST, Out, String)) \
    FUNCTION(LES, String, (I_TALL, In, Number), (I_TEKST, In, String), (I_DATO, In, Date)) \
    PROCEDURE(SKRIV)

class TBenchPakke : public TOracleCustomPackage {
public:
    explicit TBenchPakke(const TBenchSchema& schema)
        : TOracleCustomPackage(QStringLiteral("NAX_BENCH"), schema.Name().toUpper(), Table())
    {
    }
    NAX_PACKAGE_METHODS(NAX_BENCH_PAKKE_ROUTINES)
};
NAX_PACKAGE_TABLE(TBenchPakke, NAX_BENCH_PAKKE_ROUTINES)

const QDateTime kDate(QDate(2024, 5, 17), QTime(12, 0));

void LayerCalls(benchmark::State& state, bool inTransaction, bool marked = false)
{
    TBenchSchema schema;
    auto session = LayerSession();
    TBenchPakke package(schema);
    package.SetSession(session.get());
    if (inTransaction)
        package.SKRIV();
    QVariant sum;
    QVariant text;
    // The first call translates the block; the loop measures the calls after it.
    const auto beregn = marked ? &TBenchPakke::BEREGN_S : &TBenchPakke::BEREGN;
    (package.*beregn)(21, "år ", kDate, sum, text);
    for (auto _ : state) {
        (package.*beregn)(21, "år ", kDate, sum, text);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(text);
    }
    session->Rollback();
}

// In an open transaction (after a call that wrote): one round trip, the call under its
// own savepoint.
void BM_Layer_PackageCall_InTransaction(benchmark::State& state)
{
    LayerCalls(state, true);
}
BENCHMARK(BM_Layer_PackageCall_InTransaction);

// Outside a transaction: a procedure may write, so the call runs in the pipeline's implicit
// transaction, which its own answer tells the connection to end or keep; that follow-up is
// sent at once and its answer read with the next call's, so each call waits once.
void BM_Layer_PackageCall_ReadOnly(benchmark::State& state)
{
    LayerCalls(state, false);
}
BENCHMARK(BM_Layer_PackageCall_ReadOnly);

// The same call, of a routine that the server marks as only reading (a STABLE function
// with OUT values): one round trip, without a block or a follow-up.
void BM_Layer_PackageCall_MarkedReading(benchmark::State& state)
{
    LayerCalls(state, false, true);
}
BENCHMARK(BM_Layer_PackageCall_MarkedReading);

// A function that only reads, outside a transaction: one round trip, without a block.
void BM_Layer_PackageCall_StableFunction(benchmark::State& state)
{
    TBenchSchema schema;
    auto session = LayerSession();
    TBenchPakke package(schema);
    package.SetSession(session.get());
    package.LES(21, "år ", kDate); // translates the block
    for (auto _ : state)
        benchmark::DoNotOptimize(package.LES(21, "år ", kDate));
}
BENCHMARK(BM_Layer_PackageCall_StableFunction);

void BareSelect(benchmark::State& state, const char* select)
{
    TBenchSchema schema;
    TBareConnection bare;
    const QByteArray sql = QString::fromLatin1(select).arg(schema.Name()).toUtf8();
    const QByteArray date = kDate.toString(Qt::ISODate).toUtf8();
    const char* values[] = {"21", "år ", date.constData()};
    for (auto _ : state) {
        PGresult* result = PQexecParams(bare.connection, sql.constData(), 3, nullptr, values, nullptr, nullptr, 0);
        for (int column = 0; column < PQnfields(result); ++column)
            benchmark::DoNotOptimize(QVariant(QString::fromUtf8(PQgetvalue(result, 0, column))));
        PQclear(result);
    }
}

void BM_Bare_SelectFunction(benchmark::State& state)
{
    BareSelect(state, "SELECT * FROM %1.beregn_f($1, $2, $3)");
}
BENCHMARK(BM_Bare_SelectFunction);

// What a call in an open transaction must do at the least to keep the user's earlier
// uncommitted work when it fails: the same select under a savepoint of its own, released
// after it, the three sent as one pipeline of prepared statements, as the layer sends them.
void BM_Bare_SelectFunctionUnderSavepoint(benchmark::State& state)
{
    TBenchSchema schema;
    TBareConnection bare;
    const QByteArray sql = QStringLiteral("SELECT * FROM %1.beregn_f($1, $2, $3)").arg(schema.Name()).toUtf8();
    const QByteArray date = kDate.toString(Qt::ISODate).toUtf8();
    const char* values[] = {"21", "år ", date.constData()};
    bare.Exec("BEGIN");
    for (const auto& [name, statement] : {std::pair{"s", QByteArray("SAVEPOINT nax_bench")}, std::pair{"c", sql},
                                          std::pair{"r", QByteArray("RELEASE SAVEPOINT nax_bench")}})
        PQclear(PQprepare(bare.connection, name, statement.constData(), 0, nullptr));
    PQenterPipelineMode(bare.connection);
    for (auto _ : state) {
        PQsendQueryPrepared(bare.connection, "s", 0, nullptr, nullptr, nullptr, 0);
        PQsendQueryPrepared(bare.connection, "c", 3, values, nullptr, nullptr, 0);
        PQsendQueryPrepared(bare.connection, "r", 0, nullptr, nullptr, nullptr, 0);
        PQpipelineSync(bare.connection);
        for (int command = 0; command < 3; ++command) {
            while (PGresult* result = PQgetResult(bare.connection)) {
                const ExecStatusType status = PQresultStatus(result);
                if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
                    state.SkipWithError(PQresultErrorMessage(result));
                for (int column = 0; PQntuples(result) && column < PQnfields(result); ++column)
                    benchmark::DoNotOptimize(QVariant(QString::fromUtf8(PQgetvalue(result, 0, column))));
                PQclear(result);
            }
        }
        PQclear(PQgetResult(bare.connection)); // the sync
    }
    PQexitPipelineMode(bare.connection);
    bare.Exec("ROLLBACK");
}
BENCHMARK(BM_Bare_SelectFunctionUnderSavepoint);

void BM_Bare_SelectStableFunction(benchmark::State& state)
{
    BareSelect(state, "SELECT %1.les($1, $2, $3)");
}
BENCHMARK(BM_Bare_SelectStableFunction);

} // namespace
