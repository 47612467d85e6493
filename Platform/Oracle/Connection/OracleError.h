#pragma once

#include "NaxException.h"

#include <QByteArray>
#include <QString>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

class QLocale;

// A database error as the client knows it from Oracle: the Oracle error code it tests and
// the message the user reads (see OracleUserMessage). The server's SQLSTATE and the
// statement stay with it for the trace.
class EOracleError : public Exception {
public:
    // text: the server's message, or this layer's own English one.
    EOracleError(int errorCode, const QString& text, QByteArray sqlState = {}, QString statement = {});

    int ErrorCode() const { return m_errorCode; }
    const QString& Message() const { return message(); }
    const QByteArray& SqlState() const { return m_sqlState; }
    const QString& Statement() const { return m_statement; }

    // The same error, naming the statement as the caller wrote it.
    [[nodiscard]] EOracleError WithStatement(QString statement) const;

    // The connection broke with a COMMIT on its way, so the server may have committed
    // before it went: the outcome is unknown, and no one may tell the user that nothing was
    // saved. Still ORA-03113, for code that reacts to a lost connection.
    bool CommitInDoubt() const { return m_commitInDoubt; }
    // This lost connection, met by a COMMIT.
    EOracleError AsCommitInDoubt() const;

private:
    EOracleError(const QString& message, int errorCode, QByteArray sqlState, QString statement);

    int m_errorCode;
    QByteArray m_sqlState;
    QString m_statement;
    bool m_commitInDoubt = false;
};

// Oracle codes this layer raises itself.
namespace OracleErrorCode {
constexpr int kLostContact = 3113;  // the connection broke during a call
constexpr int kNotConnected = 3114; // a call on a session that is not connected
constexpr int kBusy = 3127;         // a new operation while the session runs one
constexpr int kBroken = 1013;       // a break stopped the operation
constexpr int kNotAllBound = 1008;  // a bind variable that was never declared
constexpr int kUnknownSavepoint = 1086;
constexpr int kInvalidCharacter = 911; // a text the server would not get whole (see TOraclePgConnection::Exchange)
constexpr int kLogonDenied = 1017;
constexpr int kUnknownService = 12154; // the logon's service is not defined
constexpr int kNoListener = 12541;     // the logon's server cannot be reached
constexpr int kNonStandardStrings = 2248; // standard_conforming_strings is off in the session
} // namespace OracleErrorCode

// The message of an error in the locale's language, nynorsk for nynorsk and bokmål for any
// other: the Norwegian text of the code, then the code for support, with the original text
// where it names what failed ("Tabellen eller visningen finnes ikke (ORA-00942: relation
// ...)"). An error raised by the project's own packages (ORA-20000 to ORA-20999) is their
// Norwegian text alone. An error without an Oracle code keeps the server's text and its
// SQLSTATE unless it has a text of its own.
QString OracleUserMessage(int errorCode, const QString& text, const QByteArray& sqlState, const QLocale& locale);

// The Oracle code for a PostgreSQL SQLSTATE; 0 when Oracle has no counterpart that the
// client tests. Application errors raised by nax_raise(code, text) arrive as SQLSTATE
// 'NXnnn' and give 20nnn. A foreign key violation is Oracle's "child record found" when
// the statement that failed (the innermost one, when server code ran it) deletes or writes
// another table than the constraint's (the referencing table, which the server names), and
// "parent key not found" otherwise.
int OracleErrorCodeForSqlState(const QByteArray& sqlState, const QString& failedStatement = {},
                               const QString& constraintTable = {});

// The one mapping point from a failed libpq result (or a failed connection when result is
// null) to the error the client sees. A broken connection is ORA-03113 whatever the
// server said last.
// See https://www.postgresql.org/docs/15/errcodes-appendix.html
[[nodiscard]] EOracleError OracleErrorFromServer(const PGresult* result, const PGconn* connection, const QString& statement);
