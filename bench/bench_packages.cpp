#include "OraclePackage.h"
#include "bench_oracle_support.h"

#include <benchmark/benchmark.h>
#include <stdexcept>

// A package call with three IN and two OUT parameters through the package client base,
// against the same routine called by a plain select on bare libpq. The routine lives in a
// schema of its own that the benchmark makes and drops again, as the administrator login
// NAX_BENCH_ADMIN (default nax_dba, password in the password file).

namespace {

using namespace BenchOracle;

const char* const kCreate = R"SQL(
CREATE SCHEMA nax_bench_pakke;
GRANT USAGE ON SCHEMA nax_bench_pakke TO PUBLIC;
CREATE PROCEDURE nax_bench_pakke.beregn(i_tall numeric, i_tekst text, i_dato timestamp, OUT o_sum numeric,
                                        OUT o_tekst text)
LANGUAGE sql AS $$SELECT i_tall * 2, i_tekst || extract(year FROM i_dato)$$;
CREATE FUNCTION nax_bench_pakke.beregn_f(i_tall numeric, i_tekst text, i_dato timestamp, OUT o_sum numeric,
                                         OUT o_tekst text)
LANGUAGE sql AS $$SELECT i_tall * 2, i_tekst || extract(year FROM i_dato)$$;
-- Takes a transaction id: the session is then in a transaction, as after a call that wrote.
CREATE PROCEDURE nax_bench_pakke.skriv() LANGUAGE sql AS 'SELECT pg_current_xact_id()';
)SQL";

// The schema for the length of one benchmark.
class TBenchSchema {
public:
    TBenchSchema()
    {
        const QByteArray service = qEnvironmentVariable("NAX_BENCH_SERVICE", QStringLiteral("nax_demo")).toUtf8();
        const QByteArray user = qEnvironmentVariable("NAX_BENCH_ADMIN", QStringLiteral("nax_dba")).toUtf8();
        const char* keywords[] = {"service", "user", nullptr};
        const char* values[] = {service.constData(), user.constData(), nullptr};
        m_admin = PQconnectdbParams(keywords, values, 0);
        if (PQstatus(m_admin) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(m_admin));
        Exec("DROP SCHEMA IF EXISTS nax_bench_pakke CASCADE");
        Exec(kCreate);
    }
    ~TBenchSchema()
    {
        Exec("DROP SCHEMA IF EXISTS nax_bench_pakke CASCADE");
        PQfinish(m_admin);
    }
    TBenchSchema(const TBenchSchema&) = delete;
    TBenchSchema& operator=(const TBenchSchema&) = delete;

private:
    void Exec(const char* sql)
    {
        PGresult* result = PQexec(m_admin, sql);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (!ok)
            throw std::runtime_error(PQerrorMessage(m_admin));
    }

    PGconn* m_admin;
};

class TBenchPakke : public TOracleCustomPackage {
public:
    TBenchPakke()
        : TOracleCustomPackage(QStringLiteral("NAX_BENCH"), QStringLiteral("NAX_BENCH_PAKKE"))
    {
    }
    void BEREGN(const QVariant& I_TALL, const QVariant& I_TEKST, const QVariant& I_DATO, QVariant& O_SUM, QVariant& O_TEKST)
    {
        std::vector<TPackageParameter> p{In("I_TALL", TPlsqlType::Number, I_TALL), In("I_TEKST", TPlsqlType::String, I_TEKST),
                                         In("I_DATO", TPlsqlType::Date, I_DATO), Out("O_SUM", TPlsqlType::Number),
                                         Out("O_TEKST", TPlsqlType::String)};
        CallProcedure("BEREGN", p);
        O_SUM = p[3].value;
        O_TEKST = p[4].value;
    }
    void SKRIV()
    {
        std::vector<TPackageParameter> p;
        CallProcedure("SKRIV", p);
    }
};

const QDateTime kDate(QDate(2024, 5, 17), QTime(12, 0));

void LayerCalls(benchmark::State& state, bool inTransaction)
{
    TBenchSchema schema;
    auto session = LayerSession();
    TBenchPakke package;
    package.SetSession(session.get());
    if (inTransaction)
        package.SKRIV();
    QVariant sum;
    QVariant text;
    // The first call translates the block; the loop measures the calls after it.
    package.BEREGN(21, "år ", kDate, sum, text);
    for (auto _ : state) {
        package.BEREGN(21, "år ", kDate, sum, text);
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

// Outside a transaction: the call runs in a block that is committed at once because it
// wrote nothing, which costs a second round trip.
void BM_Layer_PackageCall_ReadOnly(benchmark::State& state)
{
    LayerCalls(state, false);
}
BENCHMARK(BM_Layer_PackageCall_ReadOnly);

void BM_Bare_SelectFunction(benchmark::State& state)
{
    TBenchSchema schema;
    TBareConnection bare;
    const QByteArray date = kDate.toString(Qt::ISODate).toUtf8();
    const char* values[] = {"21", "år ", date.constData()};
    for (auto _ : state) {
        PGresult* result = PQexecParams(bare.connection, "SELECT * FROM nax_bench_pakke.beregn_f($1, $2, $3)", 3, nullptr,
                                        values, nullptr, nullptr, 0);
        QVariant sum = QString::fromUtf8(PQgetvalue(result, 0, 0)).toDouble();
        QVariant text = QString::fromUtf8(PQgetvalue(result, 0, 1));
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(text);
        PQclear(result);
    }
}
BENCHMARK(BM_Bare_SelectFunction);

} // namespace
