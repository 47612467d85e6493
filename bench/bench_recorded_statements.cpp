/*
 * Turns a recorded statement log into statements that a bare libpq connection can send again, and
 * times sending them. ScreenStatement keeps only selects and calls, unwrapping a cursor
 * declaration to its select. RecordedStatements pairs each kept statement with its parameters, and
 * RunBare sends them in order and reads every value.
 */
#include "bench_recorded_statements.h"

#include "PgStatementLog.h"
#include "bench_oracle_support.h"

#include <QRegularExpression>
#include <QString>
#include <benchmark/benchmark.h>

namespace BenchOracle {

namespace {

QByteArray ScreenStatement(const QByteArray& command)
{
    // DotMatchesEverything lets the captured select span lines, so "DECLARE c1 NO SCROLL CURSOR
    // FOR SELECT 1" yields "SELECT 1".
    static const QRegularExpression cursor(QStringLiteral("^DECLARE \\S+ NO SCROLL CURSOR FOR (.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QString sql = QString::fromUtf8(command);
    const auto match = cursor.match(sql);
    const QString statement = match.hasMatch() ? match.captured(1) : sql;
    const QString head = statement.trimmed().left(6).toLower();
    // Only statements beginning with "select" or "call " pass, in any letter case; anything else,
    // such as a savepoint, gives an empty result, which RecordedStatements drops.
    return head == QLatin1String("select") || head.startsWith(QLatin1String("call ")) ? statement.toUtf8() : QByteArray();
}

} // namespace

std::vector<TRecordedStatement> RecordedStatements(const TPgStatementLog& log)
{
    std::vector<TRecordedStatement> statements;
    for (const TPgStatementLog::TStatement& sent : log.statements) {
        if (const QByteArray sql = ScreenStatement(sent.sql); !sql.isEmpty()) {
            TRecordedStatement statement{sql, {}, {}};
            for (const std::optional<QByteArray>& value : sent.values) {
                // A null parameter is kept as an empty value with its flag set, so values and
                // nulls stay the same length and line up index by index.
                statement.values.push_back(value.value_or(QByteArray()));
                statement.nulls.push_back(!value);
            }
            statements.push_back(std::move(statement));
        }
    }
    return statements;
}

int RunBare(PGconn* connection, const std::vector<TRecordedStatement>& statements)
{
    int roundTrips = 0;
    for (const TRecordedStatement& statement : statements) {
        std::vector<const char*> values;
        for (size_t i = 0; i < statement.values.size(); ++i)
            values.push_back(statement.nulls[i] ? nullptr : statement.values[i].constData());
        PGresult* result = PQexecParams(connection, statement.sql.constData(), int(values.size()), nullptr, values.data(),
                                        nullptr, nullptr, 0);
        for (int row = 0; row < PQntuples(result); ++row)
            for (int column = 0; column < PQnfields(result); ++column)
                benchmark::DoNotOptimize(QString::fromUtf8(PQgetvalue(result, row, column)));
        PQclear(result);
        // Counted once per statement, whatever the result.
        ++roundTrips;
    }
    return roundTrips;
}

void BareSameStatements(benchmark::State& state, const std::vector<TRecordedStatement>& statements)
{
    if (statements.empty())
        state.SkipWithError("the screen's benchmark records the statements; run it first");
    TBareConnection bare;
    // Unqualified names in the recorded text resolve through this path.
    bare.Exec("SET search_path = nax_etno_gjenstand_o, nax_felles, oracle, pg_catalog, public");
    int roundTrips = 0;
    for (auto _ : state)
        roundTrips += RunBare(bare.connection, statements);
    state.counters["round_trips"] = double(roundTrips) / double(state.iterations());
}

} // namespace BenchOracle
