#include "OracleError.h"

#include <libpq-fe.h>

#include <QHash>
#include <QRegularExpression>

namespace {

QString OracleMessage(int errorCode, const QString& text)
{
    return QStringLiteral("ORA-%1: %2").arg(errorCode, 5, 10, QLatin1Char('0')).arg(text);
}

QString WithoutTrailingNewline(const char* text)
{
    return QString::fromUtf8(text).trimmed();
}

// Whether the statement's first write is a DELETE. PostgreSQL has one SQLSTATE for both
// sides of a foreign key and tells them apart only in its message, which is in the server's
// language; the verb tells them apart in any language. An UPDATE of a referenced key
// counts as the referencing side.
bool Deletes(const QString& statement)
{
    static const QRegularExpression write(QStringLiteral("\\b(insert|update|delete|merge)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return write.match(statement).captured(1).compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0;
}

} // namespace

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
    EOracleError doubt(OracleErrorCode::kLostContact,
                       QStringLiteral("connection lost during COMMIT: whether the transaction was committed is unknown"),
                       m_sqlState, m_statement);
    doubt.m_commitInDoubt = true;
    return doubt;
}

int OracleErrorCodeForSqlState(const QByteArray& sqlState, const QString& failedStatement)
{
    static const QHash<QByteArray, int> codes{
        {"23505", 1},     // unique constraint violated
        {"23502", 1400},  // cannot insert NULL
        {"42501", 1031},  // insufficient privileges
        {"42P01", 942},   // table or view does not exist
        {"22001", 12899}, // value too large for column
        {"22012", 1476},  // divisor is equal to zero
        {"40001", 8177},  // can't serialize access for this transaction
        {"28P01", OracleErrorCode::kLogonDenied}, // a wrong password or an unknown user
        {"28000", OracleErrorCode::kLogonDenied}, // a role that may not log in, or no entry in pg_hba.conf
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
    if (sqlState.size() == 5 && sqlState.startsWith("NX"))
        return 20000 + sqlState.mid(2).toInt();
    if (sqlState.startsWith("08"))
        return OracleErrorCode::kLostContact;
    if (sqlState == "23503")
        return Deletes(failedStatement) ? 2292 : 2291; // child record found : parent key not found
    return codes.value(sqlState, 0);
}

EOracleError OracleErrorFromServer(const PGresult* result, const PGconn* connection, const QString& statement)
{
    const QByteArray sqlState = result ? QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QByteArray();
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString text = primary ? WithoutTrailingNewline(primary)
                           : WithoutTrailingNewline(result ? PQresultErrorMessage(result) : PQerrorMessage(connection));
    if (connection && PQstatus(connection) == CONNECTION_BAD)
        return EOracleError(OracleErrorCode::kLostContact,
                            text.isEmpty() ? QStringLiteral("end-of-file on communication channel") : text, sqlState,
                            statement);
    // When server code ran the statement that failed, the context names it in its first line.
    const char* context = result ? PQresultErrorField(result, PG_DIAG_CONTEXT) : nullptr;
    const QString failedStatement = context ? QString::fromUtf8(context).section(QLatin1Char('\n'), 0, 0) : statement;
    return EOracleError(OracleErrorCodeForSqlState(sqlState, failedStatement), text, sqlState, statement);
}
