#pragma once

#include "PgStatementLog.h"

#include <QByteArray>
#include <libpq-fe.h>
#include <string>
#include <vector>

// What the benchmarks that replay a screen's statements on bare libpq share: the statements
// a screen sent while a log was kept, and their run on a bare connection.
namespace BenchOracle {

struct TRecordedStatement {
    QByteArray sql;
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
};

// The selects and package calls of the log (a cursor's by its select) with their values:
// what the screen itself asked for. The layer's own statements (savepoints, transaction
// ends, cursors' ends) are left out.
std::vector<TRecordedStatement> ScreenStatements(const TPgStatementLog& log);

// Each statement sent with its values and read whole, every value as text. Returns the
// first failure's message, empty when none failed.
std::string RunBare(PGconn* connection, const std::vector<TRecordedStatement>& statements);

} // namespace BenchOracle
