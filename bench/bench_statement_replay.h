#pragma once

#include <QByteArray>
#include <vector>

namespace benchmark {
class State;
}

class TPgStatementLog;

// The statements a client sent to the server, for a bare libpq client to send again: what the
// client itself asks for (selects and package calls, a cursor's select without the cursor);
// the layer's own statements (savepoints, cursors' ends, the transaction flag read with them)
// are left out.
namespace BenchReplay {

struct TStatement {
    QByteArray sql;
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
};

std::vector<TStatement> ClientStatements(const TPgStatementLog& log);

// The bare side of a benchmark: on a connection of its own with the collection's search path,
// each statement sent with its parameters and every value of its rows read as text, one round
// trip a statement. Without statements (the client's benchmark records them) it is skipped.
void ReplayBenchmark(benchmark::State& state, const std::vector<TStatement>& statements);

} // namespace BenchReplay
