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

// The verb and the table of the statement's first write, the table as PostgreSQL names it.
struct TWrite {
    QString verb;
    QString table;
};

TWrite FirstWrite(const QString& statement)
{
    static const QString name = QStringLiteral(R"((?:"(?:[^"]|"")+"|[\w$#]+))");
    static const QRegularExpression write(
        QStringLiteral(R"(\b(insert|update|delete|merge)\b(?:\s+(?:into|from))?(?:\s+only)?\s+(?:%1\s*\.\s*)*(%1))").arg(name),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = write.match(statement);
    QString table = match.captured(2);
    if (table.startsWith(QLatin1Char('"')))
        table = table.mid(1, table.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    else
        table = table.toLower();
    return {match.captured(1).toLower(), table};
}

// Oracle's codes of the two sides of a foreign key.
constexpr int kChildRecordFound = 2292;
constexpr int kParentKeyNotFound = 2291;

// PostgreSQL has one SQLSTATE for both sides of a foreign key and tells them apart only in
// its message, which is in the server's language. It names the referencing table on both
// sides: a statement that deletes, or that writes another table than that, changed a
// referenced key (Oracle's "child record found"); otherwise the row written lacks its parent.
int ForeignKeyErrorCode(const QString& statement, const QString& referencingTable)
{
    const TWrite write = FirstWrite(statement);
    if (write.verb == QLatin1String("delete"))
        return kChildRecordFound;
    if (!write.table.isEmpty() && !referencingTable.isEmpty() && write.table != referencingTable)
        return kChildRecordFound;
    return kParentKeyNotFound;
}

// A table that refers to itself is on both sides of its foreign key, and an update of it
// may break either. The message about a referenced key names the referenced table and the
// referencing one, in every translation of it, and the other message the referencing one
// only: so the message names such a table twice (outside the constraint's name, which may
// contain the table's) when a key still referenced was changed.
bool ChangedAKeyOfItsOwnRows(const QString& message, const QString& table, const QString& constraint)
{
    if (table.isEmpty())
        return false;
    const auto word = [](const QString& name) {
        return QRegularExpression(QStringLiteral(R"((?<![\w$])%1(?![\w$]))").arg(QRegularExpression::escape(name)),
                                  QRegularExpression::UseUnicodePropertiesOption);
    };
    QString rest = message;
    if (!constraint.isEmpty())
        rest.remove(word(constraint));
    int named = 0;
    for (auto names = word(table).globalMatch(rest); names.hasNext(); names.next())
        ++named;
    return named > 1;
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

int OracleErrorCodeForSqlState(const QByteArray& sqlState, const QString& failedStatement,
                               const QString& constraintTable)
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
        return ForeignKeyErrorCode(failedStatement, constraintTable);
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
    const QString table = QString::fromUtf8(result ? PQresultErrorField(result, PG_DIAG_TABLE_NAME) : nullptr);
    const QString constraint = QString::fromUtf8(result ? PQresultErrorField(result, PG_DIAG_CONSTRAINT_NAME) : nullptr);
    const int code = sqlState == "23503" && ChangedAKeyOfItsOwnRows(text, table, constraint)
                         ? kChildRecordFound
                         : OracleErrorCodeForSqlState(sqlState, failedStatement, table);
    return EOracleError(code, text, sqlState, statement);
}
