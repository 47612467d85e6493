#pragma once

#include <QByteArray>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <vector>

class TPgStatementLog;

// The statements a screen sent while it was recorded, for bare libpq to send again: the
// selects and package calls it asked for (prepared ones by the text their name was prepared
// with, cursors by their select), each with its parameters. The layer's own statements
// (savepoints, cursors' ends, the transaction flag read with them) are left out.
namespace BenchOracle {

struct TRecordedStatement {
    QByteArray sql;
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
};

std::vector<TRecordedStatement> RecordedStatements(const TPgStatementLog& log);

// Sends each statement with its parameters and reads every value as a QString; returns the
// round trips, one per statement.
int RunBare(PGconn* connection, const std::vector<TRecordedStatement>& statements);

// The benchmark of the bare side: the statements sent again on a bare connection with the
// collection's search path, with the round trips; skipped when nothing was recorded.
void BareSameStatements(benchmark::State& state, const std::vector<TRecordedStatement>& statements);

} // namespace BenchOracle
