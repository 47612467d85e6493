#pragma once

#include <QByteArray>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <vector>

class TPgStatementLog;

// A viewer's statements recorded where it calls libpq, to be run again on bare libpq: the
// selects and package calls it sent (a cursor's select by its text), each with its
// parameters; the layer's own statements (savepoints, cursors' ends, the transaction flag
// read with them) are left out.
struct TRecordedStatement {
    QByteArray sql;
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
};

std::vector<TRecordedStatement> RecordedStatements(const TPgStatementLog& log);

// Sends each statement with its parameters and reads its rows whole, each value as a text;
// gives the round trips, one per statement.
int ReplayStatements(PGconn* connection, const std::vector<TRecordedStatement>& statements);

// The benchmark of the bare side: the recorded statements on a bare connection of the
// viewer's search path, with their round trips counted.
void BareSameStatements(benchmark::State& state, const std::vector<TRecordedStatement>& statements);
