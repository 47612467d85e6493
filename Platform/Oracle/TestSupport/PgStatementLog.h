#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

// What the Oracle layer sends through libpq while a log is kept: each statement with its
// values (a prepared one by the text it was prepared with), and the exchanges it waits for
// (each pipeline sync or flush request one round trip). It is written down where the
// program calls libpq, which a test or benchmark linking this replaces by a recording step
// before the real call. One log at a time, on the thread that sends.
class TPgStatementLog {
public:
    struct TStatement {
        QByteArray sql;
        std::vector<std::optional<QByteArray>> values; // none for NULL
        bool operator==(const TStatement&) const = default;
    };

    TPgStatementLog();
    ~TPgStatementLog();
    TPgStatementLog(const TPgStatementLog&) = delete;
    TPgStatementLog& operator=(const TPgStatementLog&) = delete;

    std::vector<TStatement> statements;
    int roundTrips = 0;

    // The exchanges of every connection since the program started, kept or not.
    static int AllRoundTrips();
};
