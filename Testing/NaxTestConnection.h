#pragma once

#include "NaxTestDatabase.h"

#include <QList>
#include <QStringList>
#include <memory>

struct pg_conn;

namespace NaxTest {

// A plain libpq connection, for tests that check the server side on its own.
class Connection {
public:
    explicit Connection(const ConnectionParameters& parameters);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    struct Result {
        QStringList columns;
        QList<QStringList> rows; // NULL is a null QString
        QString error;           // "SQLSTATE message" when the statement failed
        int affectedRows = 0;    // of INSERT, UPDATE, DELETE
    };

    // Runs one statement, or several without parameters; the parameters $1 .. $n are sent
    // untyped, as text (a null QString is NULL), so that the server infers their types.
    Result execute(const QString& sql, const QStringList& parameters = {});

    // The first column of every row, or the error's SQLSTATE prefixed with "ERROR " and
    // its message.
    QStringList query(const QString& sql);
    QString value(const QString& sql);

private:
    std::unique_ptr<pg_conn, void (*)(pg_conn*)> m_connection;
};

} // namespace NaxTest
