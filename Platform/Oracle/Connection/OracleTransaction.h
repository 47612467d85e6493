#pragma once

#include "OraclePgConnection.h"
#include "OracleSqlTranslator.h"

#include <QStringList>

// Oracle's transaction rules on a PostgreSQL connection. A transaction block opens before
// the first operation that may write and stays open only while something is written, so a
// session that only reads is never idle in a transaction. Each operation runs under its own
// savepoint, so a failure undoes that operation alone. Session state that PostgreSQL
// undoes on rollback and Oracle keeps (the search path, the module name, the enabled roles
// and other settings in the journal) is put back after every rollback.
class TOracleTransaction {
public:
    explicit TOracleTransaction(TOraclePgConnection& connection);

    // Runs one client operation; the statement's rows go to the sink. Returns the server's
    // count of rows processed.
    QByteArray RunOperation(const TPgCommand& statement, TOracleStatementKind kind, TPgRowSink* sink);
    // One operation of several commands in one round trip (a DO block and the read of what
    // it hands back): the rows of the streamed ones go to the sink; returns the count of
    // the first.
    QByteArray RunOperation(std::span<const TPgCommand> statements, TOracleStatementKind kind, TPgRowSink* sink);

    // COMMIT, ROLLBACK, SAVEPOINT x and ROLLBACK TO [SAVEPOINT] x sent as SQL text.
    void RunTransactionControl(const QString& sql);

    void Commit();
    void Rollback();
    void Savepoint(const QString& name);
    void RollbackToSavepoint(const QString& name);
    // Ends the savepoint, keeping what was done since; a later savepoint of the same name
    // then does not nest inside it (Oracle replaces a savepoint of the same name).
    void ReleaseSavepoint(const QString& name);

    // Something was written since the last commit or rollback.
    bool InTransaction() const { return m_inTransaction; }

    // The connection is gone or new: the server has ended any block.
    void Forget();

    // Settings kept across rollbacks besides the search path, the module name, the
    // enabled roles and the session's language; server packages keep their state in such
    // nax. settings.
    void AddJournalSetting(const QString& name);

private:
    QByteArray ReadJournalSql() const;
    // The quoted name of a savepoint that the open block may hold.
    QByteArray EstablishedSavepoint(const QString& name) const;
    void RollBackKeepingSessionState(const QByteArray& rollbackSql);

    TOraclePgConnection& m_connection;
    QStringList m_journal;
    bool m_blockOpen = false;
    bool m_inTransaction = false;
};
