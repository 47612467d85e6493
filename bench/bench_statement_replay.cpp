/*
 * Turns a logged set of program statements into a bare libpq benchmark that sends the same
 * statements. ReplayableStatements keeps only selects and calls, unwrapping a no-scroll cursor's
 * query, and splits each value into text plus a null flag. ReplayOnBare sends each statement once
 * with PQexecParams, optionally rewriting numbers and values through replacements.
 * TRecordedStatements records once and keeps any failure, so every later Get skips with the same
 * reason. ReplayBenchmark takes those statements and replays them each iteration, optionally
 * inside a transaction that is rolled back outside the timing.
 */
#include "bench_statement_replay.h"

#include "bench_oracle_support.h"

#include <QRegularExpression>
#include <QString>
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <string>

namespace BenchOracle {

namespace {

QByteArray ProgramStatement(const QByteArray& command)
{
    // Dots match newlines, so a cursor's query that spans lines is captured whole; a text that
    // declares no cursor is judged as it stands.
    static const QRegularExpression cursor(QStringLiteral("^DECLARE \\S+ NO SCROLL CURSOR FOR (.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QString sql = QString::fromUtf8(command);
    const auto match = cursor.match(sql);
    const QString statement = match.hasMatch() ? match.captured(1) : sql;
    // Only the trimmed, lowercased first six characters are compared: "SELECT x" gives "select"
    // and is kept, and "call p(1)" gives "call p", which starts with "call ". Anything else
    // returns empty, which callers take as skip.
    const QString head = statement.trimmed().left(6).toLower();
    return head == QLatin1String("select") || head.startsWith(QLatin1String("call ")) ? statement.toUtf8() : QByteArray();
}

QByteArray Replaced(const QByteArray& sql, const QHash<QByteArray, QByteArray>& replacements)
{
    // The word boundaries keep digits inside identifiers from matching: in "k12" there is no
    // boundary between k and 1, so nothing is replaced.
    static const QRegularExpression number(QStringLiteral("\\b[0-9]+\\b"));
    const QString text = QString::fromUtf8(sql);
    QString result;
    qsizetype from = 0;
    for (auto it = number.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const auto replacement = replacements.constFind(match.captured().toUtf8());
        // An unmatched number is not skipped over by from, so the next copied slice still carries
        // it. For example, "id = 42 and n = 7" with {"42": "99"} gives "id = 99 and n = 7".
        if (replacement == replacements.cend())
            continue;
        result += QStringView(text).mid(from, match.capturedStart() - from);
        result += QString::fromUtf8(*replacement);
        from = match.capturedEnd();
    }
    result += QStringView(text).mid(from);
    return result.toUtf8();
}

} // namespace

std::vector<TReplayStatement> ReplayableStatements(const TPgStatementLog& log)
{
    std::vector<TReplayStatement> statements;
    for (const TPgStatementLog::TStatement& sent : log.statements) {
        if (const QByteArray sql = ProgramStatement(sent.sql); !sql.isEmpty()) {
            TReplayStatement statement{sql, {}, {}};
            for (const std::optional<QByteArray>& value : sent.values) {
                // A null is stored as an empty array with its flag set, so values and nulls keep
                // equal lengths and are indexed by the same i below.
                statement.values.push_back(value.value_or(QByteArray()));
                statement.nulls.push_back(!value);
            }
            statements.push_back(std::move(statement));
        }
    }
    return statements;
}

int ReplayOnBare(PGconn* connection, const std::vector<TReplayStatement>& statements, const TReplaySent& sent,
                 const QHash<QByteArray, QByteArray>* replacements)
{
    int roundTrips = 0;
    for (const TReplayStatement& statement : statements) {
        // An empty map counts as no map, so the regex rewrite is skipped.
        const bool replacing = replacements && !replacements->isEmpty();
        const QByteArray sql = replacing ? Replaced(statement.sql, *replacements) : statement.sql;
        std::vector<QByteArray> values = statement.values;
        std::vector<const char*> pointers;
        for (size_t i = 0; i < values.size(); ++i) {
            if (replacing)
                values[i] = replacements->value(values[i], values[i]);
            // The pointers point into values, which is not resized after this, so they stay valid
            // through PQexecParams; a null pointer sends SQL NULL.
            pointers.push_back(statement.nulls[i] ? nullptr : values[i].constData());
        }
        // No types, lengths or formats are given, so every parameter goes as text and the result
        // comes back as text.
        PGresult* result = PQexecParams(connection, sql.constData(), int(pointers.size()), nullptr, pointers.data(),
                                        nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const std::string error = PQresultErrorMessage(result);
            PQclear(result);
            throw std::runtime_error(error + " in: " + sql.toStdString());
        }
        // Every value is converted to a QString, so the bare side pays a reading cost as well.
        for (int row = 0; row < PQntuples(result); ++row)
            for (int column = 0; column < PQnfields(result); ++column)
                benchmark::DoNotOptimize(QString::fromUtf8(PQgetvalue(result, row, column)));
        if (sent)
            sent(statement, PQntuples(result) > 0 && PQnfields(result) > 0 ? QByteArray(PQgetvalue(result, 0, 0)) : QByteArray());
        PQclear(result);
        ++roundTrips;
    }
    return roundTrips;
}

const std::vector<TReplayStatement>& TRecordedStatements::Get(benchmark::State& state)
{
    // Recording runs only on the first call; a failed one still engages m_statements (empty), so
    // record never runs twice.
    if (!m_statements) {
        try {
            m_statements = m_record();
            if (m_statements->empty())
                m_failure = "the program sent no statements to record";
        } catch (const std::exception& error) {
            m_statements.emplace();
            m_failure = std::string("the program's statements could not be recorded: ") + error.what();
        }
    }
    if (!m_failure.empty())
        state.SkipWithError(m_failure.c_str());
    return *m_statements;
}

void ReplayBenchmark(benchmark::State& state, TRecordedStatements& recorded,
                     const std::optional<QByteArray>& rolledBackFixture)
{
    const std::vector<TReplayStatement>& statements = recorded.Get(state);
    // Empty only happens when Get has already skipped the state.
    if (statements.empty())
        return;
    TBareConnection bare;
    bare.Exec("SET search_path = nax_etno_gjenstand_o, nax_felles, oracle, pg_catalog, public");
    const auto run = [&](const char* sql) {
        PGresult* result = PQexec(bare.connection, sql);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
        const std::string error = PQresultErrorMessage(result);
        PQclear(result);
        if (!ok)
            throw std::runtime_error(error + " in: " + sql);
    };
    int roundTrips = 0;
    // A statement that fails on this database (rows that other runs changed) ends the benchmark
    // with the server's reason, not the program.
    try {
        for (auto _ : state) {
            // BEGIN and the fixture run outside the timing; an empty fixture gives a bare
            // transaction.
            if (rolledBackFixture) {
                state.PauseTiming();
                run("BEGIN");
                if (!rolledBackFixture->isEmpty())
                    run(rolledBackFixture->constData());
                state.ResumeTiming();
            }
            roundTrips += ReplayOnBare(bare.connection, statements);
            if (rolledBackFixture) {
                state.PauseTiming();
                run("ROLLBACK");
                state.ResumeTiming();
            }
        }
    } catch (const std::exception& error) {
        // Ends a transaction the failure may have left open before skipping.
        PQclear(PQexec(bare.connection, "ROLLBACK"));
        state.SkipWithError((std::string("the bare side failed: ") + error.what()).c_str());
        return;
    }
    // Average per iteration: with three statements recorded, this is 3.
    state.counters["round_trips"] = double(roundTrips) / double(state.iterations());
}

} // namespace BenchOracle
