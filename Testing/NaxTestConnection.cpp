/*
 * Wraps one libpq connection for tests. execute sends a statement, with or without text
 * parameters, and turns the result into column names, rows of strings, an affected-row count or an
 * SQLSTATE error; query and value narrow that to the first column or the first cell. A failed
 * connection throws from the constructor, while a failed statement is reported in the result
 * instead of being thrown.
 */
#include "NaxTestConnection.h"

#include <libpq-fe.h>
#include <stdexcept>
#include <vector>

namespace NaxTest {

Connection::Connection(const ConnectionParameters& parameters)
    : m_connection(PQconnectdb(parameters.conninfo().constData()), &PQfinish)
{
    if (PQstatus(m_connection.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(m_connection.get()));
}

Connection::~Connection() = default;

Connection::Result Connection::execute(const QString& sql, const QStringList& parameters)
{
    std::vector<QByteArray> values;
    std::vector<const char*> pointers;
    for (const QString& parameter : parameters)
        values.push_back(parameter.toUtf8());
    // The pointers are taken only after values is complete, since growing the vector could move
    // the bytes that earlier pointers refer to. A null QString becomes a null pointer, which libpq
    // sends as NULL.
    for (std::size_t i = 0; i < values.size(); ++i)
        pointers.push_back(parameters.at(i).isNull() ? nullptr : values[i].constData());
    // Without parameters the text may hold several statements; the result is the last one's.
    const QByteArray text = sql.toUtf8();
    std::unique_ptr<PGresult, decltype(&PQclear)> result(
        parameters.isEmpty() ? PQexec(m_connection.get(), text.constData())
                             : PQexecParams(m_connection.get(), text.constData(), int(pointers.size()), nullptr,
                                            pointers.data(), nullptr, nullptr, 0),
        &PQclear);
    // Exactly one of rows, affectedRows and error is filled, depending on the status of the
    // result.
    Result out;
    switch (PQresultStatus(result.get())) {
    case PGRES_TUPLES_OK:
        for (int c = 0; c < PQnfields(result.get()); ++c)
            out.columns << QString::fromUtf8(PQfname(result.get(), c));
        for (int r = 0; r < PQntuples(result.get()); ++r) {
            QStringList row;
            for (int c = 0; c < PQnfields(result.get()); ++c)
                row << (PQgetisnull(result.get(), r, c) ? QString() : QString::fromUtf8(PQgetvalue(result.get(), r, c)));
            out.rows << row;
        }
        break;
    case PGRES_COMMAND_OK:
        // PQcmdTuples gives an empty string for commands without a count, which toInt turns into
        // 0.
        out.affectedRows = QByteArray(PQcmdTuples(result.get())).toInt();
        break;
    default:
        out.error = QString::fromUtf8(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE)) + QLatin1Char(' ')
            + QString::fromUtf8(PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY));
    }
    return out;
}

QStringList Connection::query(const QString& sql)
{
    const Result result = execute(sql);
    if (!result.error.isEmpty()) {
        const qsizetype blank = result.error.indexOf(QLatin1Char(' '));
        // The error is split at its first blank, for example "42P01 relation does not exist" gives
        // {"ERROR 42P01", "relation does not exist"}.
        return {QStringLiteral("ERROR ") + result.error.left(blank), result.error.mid(blank + 1)};
    }
    QStringList firstColumn;
    // A row with no columns contributes a null QString, because value(0) falls back to a default
    // string.
    for (const auto& row : result.rows)
        firstColumn << row.value(0);
    return firstColumn;
}

QString Connection::value(const QString& sql)
{
    const auto rows = query(sql);
    // On a failed statement this is "ERROR <SQLSTATE>", and an empty result gives a null string.
    return rows.isEmpty() ? QString() : rows.first();
}

} // namespace NaxTest
