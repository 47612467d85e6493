/*
 * Turns failures reported by the PostgreSQL client library into EOracleError exceptions that carry
 * Oracle-style error numbers. OracleErrorFromServer reads the SQLSTATE and message from a failed
 * result, or from the connection when there is no result. OracleErrorCodeForSqlState maps the
 * SQLSTATE to a number, and the EOracleError constructor formats the message from it.
 * WithStatement and AsCommitInDoubt derive new errors from an existing one.
 */
#include "OracleError.h"

#include <libpq-fe.h>

#include <QHash>

namespace {

QString OracleMessage(int errorCode, const QString& text)
{
    // The code is zero-padded to five digits, so code 1 with text "x" gives "ORA-00001: x".
    return QStringLiteral("ORA-%1: %2").arg(errorCode, 5, 10, QLatin1Char('0')).arg(text);
}

QString WithoutTrailingNewline(const char* text)
{
    // trimmed() also strips leading whitespace.
    return QString::fromUtf8(text).trimmed();
}

} // namespace

// With code 0 the text is kept as it is, and the SQLSTATE is appended only when there is one.
EOracleError::EOracleError(int errorCode, const QString& text, QByteArray sqlState, QString statement)
    : Exception(errorCode ? OracleMessage(errorCode, text)
                          : text + (sqlState.isEmpty() ? QString() : QStringLiteral(" (SQLSTATE %1)").arg(QString::fromLatin1(sqlState))))
    , m_errorCode(errorCode)
    , m_sqlState(std::move(sqlState))
    , m_statement(std::move(statement))
{
}

EOracleError EOracleError::WithStatement(QString statement) const
{
    EOracleError copy(*this);
    copy.m_statement = std::move(statement);
    return copy;
}

EOracleError EOracleError::AsCommitInDoubt() const
{
    // The original text is replaced, but the SQLSTATE and statement carry over, so the error still
    // shows what failed.
    EOracleError doubt(OracleErrorCode::kLostContact,
                       QStringLiteral("connection lost during COMMIT: whether the transaction was committed is unknown"),
                       m_sqlState, m_statement);
    doubt.m_commitInDoubt = true;
    return doubt;
}

int OracleErrorCodeForSqlState(const QByteArray& sqlState)
{
    static const QHash<QByteArray, int> codes{
        {"23505", 1},     // unique constraint violated
        {"57014", 1013},  // user requested cancel of current operation
        {"55P03", 54},    // resource busy and acquire with NOWAIT specified
        {"42703", 904},   // invalid identifier
        {"42883", 904},   // an unknown function is an invalid identifier to Oracle too
        {"40P01", 60},    // deadlock detected while waiting for resource
        {"P0002", 1403},  // no data found (SELECT INTO without a row)
        {"P0003", 1422},  // exact fetch returns more than requested number of rows
        {"3B001", OracleErrorCode::kUnknownSavepoint},
        {"57P01", OracleErrorCode::kLostContact}, // the server ended the session
        {"57P02", OracleErrorCode::kLostContact},
        {"57P03", OracleErrorCode::kLostContact},
    };
    // Checked first, so "NX001" gives 20000 + 1 = 20001 and never reaches the table.
    if (sqlState.size() == 5 && sqlState.startsWith("NX"))
        return 20000 + sqlState.mid(2).toInt();
    // Every SQLSTATE of class 08 counts as lost contact, whatever its last three characters.
    if (sqlState.startsWith("08"))
        return OracleErrorCode::kLostContact;
    // Any SQLSTATE not in the table, including an empty one, maps to 0.
    return codes.value(sqlState, 0);
}

EOracleError OracleErrorFromServer(const PGresult* result, const PGconn* connection, const QString& statement)
{
    const QByteArray sqlState = result ? QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QByteArray();
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    // The primary message is preferred. Without a result, the connection's last message is used
    // instead.
    QString text = primary ? WithoutTrailingNewline(primary)
                           : WithoutTrailingNewline(result ? PQresultErrorMessage(result) : PQerrorMessage(connection));
    // A broken connection overrides the SQLSTATE mapping.
    if (connection && PQstatus(connection) == CONNECTION_BAD)
        return EOracleError(OracleErrorCode::kLostContact,
                            text.isEmpty() ? QStringLiteral("end-of-file on communication channel") : text, sqlState,
                            statement);
    return EOracleError(OracleErrorCodeForSqlState(sqlState), text, sqlState, statement);
}
