#pragma once

#include "NaxException.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

class TOracleCatalogSnapshot;

// What kind of statement a text is, as the session's transaction handling needs to know.
enum class TOracleStatementKind {
    Query,          // a plain SELECT (or WITH ... SELECT): needs no transaction block
    QueryForUpdate, // SELECT ... FOR UPDATE: opens the transaction block
    Dml,            // INSERT, UPDATE, DELETE, MERGE, LOCK TABLE
    Block,          // an anonymous PL/SQL block or CALL
    // a block that only calls a package function that reads (see
    // TOracleCatalogSnapshot::AddReadingFunction): needs no transaction block
    ReadingCall,
    Ddl,            // CREATE, ALTER (but ALTER SESSION), DROP, GRANT, TRUNCATE ...
    // ALTER SESSION, SET ROLE, a block that only sets dbms_application_info's module:
    // changes session state, which the session journals (search path, nax.* settings,
    // enabled roles, application_name) to apply it again after a rollback
    SessionControl,
    Transaction,    // COMMIT, ROLLBACK, SAVEPOINT
};

// One Oracle text as PostgreSQL runs it.
struct TTranslatedStatement {
    QString sql;            // PostgreSQL text; bind variables are $1 .. $n
    // sql as the server reads it (PgText): TOracleSqlTranslator encodes it once, with the
    // translation it caches, rather than the session on every execution.
    QByteArray pgSql;
    QStringList bindNames;  // upper-case names of $1 .. $n, without the colon
    TOracleStatementKind kind = TOracleStatementKind::Query;
    // SELECT ... INTO :a, :b and DML ... RETURNING x INTO :a outside a block: the server
    // gets the plain statement (RETURNING kept), and the caller writes the columns of its
    // one row into these variables, in this order. A name may also be one of bindNames.
    QStringList intoBindNames;
    // A block that runs as DO: its body, BEGIN ... END, is doBodyPieces with the values of
    // the binds doBodyBinds (indexes into bindNames, from 1) written in between them as
    // literals; sql shows them as $n. The binds the block assigns (outBindIndexes, from 1)
    // are its variables nax_b<i>, which the caller declares in front of the body with their
    // IN values, and after the DO reads back from the settings nax.out_<i>: empty when
    // NULL, else "v" followed by the value.
    bool runsAsDo = false;
    QStringList doBodyPieces;
    QList<int> doBodyBinds;
    QList<int> outBindIndexes;
    // The server's type of a bind where the block passes it for a parameter of known type
    // (an OUT argument must be a variable of the parameter's type); empty elsewhere.
    QStringList bindTypes;
};

// A text that cannot be translated: names the construct and where it stands (an offset
// into the Oracle text, from 0).
class ESqlTranslationError : public Exception {
public:
    ESqlTranslationError(const QString& construct, int position, const QString& sql);
    const QString& construct() const { return m_construct; }
    int position() const { return m_position; }
    const QString& sql() const { return m_sql; }

private:
    QString m_construct;
    int m_position;
    QString m_sql;
};

// Turns the Oracle SQL the client sends into PostgreSQL. Pure apart from the catalogue
// snapshot it is given; thread-safe; results are cached by text.
// Without a snapshot, the rewrites that need the catalogue (calls of parameterless
// functions without brackets, methods of object columns) are not made.
class TOracleSqlTranslator {
public:
    explicit TOracleSqlTranslator(std::shared_ptr<const TOracleCatalogSnapshot> catalog = {});
    ~TOracleSqlTranslator();
    TOracleSqlTranslator(const TOracleSqlTranslator&) = delete;
    TOracleSqlTranslator& operator=(const TOracleSqlTranslator&) = delete;

    std::shared_ptr<const TTranslatedStatement> Translate(const QString& oracleSql) const;

    // The translation of one text, kept by a caller that runs the text again and again (a
    // query executed in a loop). Empty at first; a caller that changes its text empties it.
    struct TKept {
        std::shared_ptr<const TTranslatedStatement> statement;
        quint64 catalogVersion = 0;
    };
    // As Translate, but the kept translation is used again as long as the catalogue is the
    // same, without a look-up in the cache (which hashes the whole text and takes a lock).
    std::shared_ptr<const TTranslatedStatement> Translate(const QString& oracleSql, TKept& kept) const;

    // A refreshed snapshot: later translations use it, and the cache is emptied.
    void SetCatalog(std::shared_ptr<const TOracleCatalogSnapshot> catalog);

private:
    class TCache;
    std::unique_ptr<TCache> m_cache;
    // Counts the snapshots set, so that a kept translation knows its own is gone.
    std::atomic<quint64> m_catalogVersion = 1;
};
