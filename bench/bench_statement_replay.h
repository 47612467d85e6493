#pragma once

#include "PgStatementLog.h"

#include <QByteArray>
#include <QHash>
#include <functional>
#include <libpq-fe.h>
#include <optional>
#include <string>
#include <vector>

namespace benchmark {
class State;
}

// Statements the program sent through the layer, recorded where it calls libpq, sent again on
// bare libpq: the benchmarks' bare side of "the same statements".
namespace BenchOracle {

struct TReplayStatement {
    QByteArray sql;
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
};

// What the program itself asked for in the log: its selects (a cursor's by itself) and calls.
// The layer's own statements (savepoints, cursors' ends, the transaction flag read with them)
// are left out.
std::vector<TReplayStatement> ReplayableStatements(const TPgStatementLog& log);

// Sends each statement with its values and reads every value as text; a failure throws.
// sent, when given, hears of each statement with its first value. A number of the statements'
// texts or a value that replacements holds (as it is by then) is sent as its replacement.
// Returns the statements sent, one round trip each.
using TReplaySent = std::function<void(const TReplayStatement& statement, const QByteArray& firstValue)>;
int ReplayOnBare(PGconn* connection, const std::vector<TReplayStatement>& statements, const TReplaySent& sent = {},
                 const QHash<QByteArray, QByteArray>* replacements = nullptr);

// The statements of the program's side that a bare side replays, recorded once by record on a
// set-up of its own, at the first repetition of either side: random interleaving may put either
// side first. A recording that throws (a missing demo row, a step that failed) skips every
// repetition of both sides with its reason, so that all of a side's repetitions agree.
class TRecordedStatements {
public:
    using TRecord = std::function<std::vector<TReplayStatement>()>;
    explicit TRecordedStatements(TRecord record) : m_record(std::move(record)) {}
    // The statements; none, with the state skipped, when they could not be recorded.
    const std::vector<TReplayStatement>& Get(benchmark::State& state);

private:
    TRecord m_record;
    std::optional<std::vector<TReplayStatement>> m_statements;
    std::string m_failure;
};

// A benchmark's bare side: every iteration sends the statements on a connection of its own with
// the collection's search path. With a fixture (which may be empty) every iteration runs in a
// transaction that begins with it and is rolled back after the iteration, both outside the
// timing: for statements that write, or that read rows the program's side made in a
// transaction of its own.
void ReplayBenchmark(benchmark::State& state, TRecordedStatements& recorded,
                     const std::optional<QByteArray>& rolledBackFixture = std::nullopt);

} // namespace BenchOracle
