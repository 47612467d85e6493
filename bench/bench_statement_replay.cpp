#include "bench_statement_replay.h"

#include "PgStatementLog.h"
#include "bench_oracle_support.h"

#include <QRegularExpression>
#include <QString>
#include <benchmark/benchmark.h>

namespace BenchReplay {

std::vector<TStatement> ClientStatements(const TPgStatementLog& log)
{
    static const QRegularExpression cursor(QStringLiteral("^DECLARE \\S+ NO SCROLL CURSOR FOR (.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    std::vector<TStatement> statements;
    for (const TPgStatementLog::TStatement& sent : log.statements) {
        const QString sql = QString::fromUtf8(sent.sql);
        const auto match = cursor.match(sql);
        const QString statement = match.hasMatch() ? match.captured(1) : sql;
        const QString head = statement.trimmed().left(6).toLower();
        if (head != QLatin1String("select") && !head.startsWith(QLatin1String("call ")))
            continue;
        TStatement kept{statement.toUtf8(), {}, {}};
        for (const std::optional<QByteArray>& value : sent.values) {
            kept.values.push_back(value.value_or(QByteArray()));
            kept.nulls.push_back(!value);
        }
        statements.push_back(std::move(kept));
    }
    return statements;
}

void ReplayBenchmark(benchmark::State& state, const std::vector<TStatement>& statements)
{
    if (statements.empty()) {
        state.SkipWithError("the client's benchmark records the statements; run it first");
        return;
    }
    BenchOracle::TBareConnection bare;
    bare.Exec("SET search_path = nax_etno_gjenstand_o, nax_felles, oracle, pg_catalog, public");
    int roundTrips = 0;
    for (auto _ : state) {
        for (const TStatement& statement : statements) {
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

} // namespace BenchReplay
