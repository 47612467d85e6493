#pragma once

#include "OraclePgConnection.h"
#include "OracleSqlTranslator.h"

#include <QStringList>
#include <concepts>
#include <vector>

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
    qint64 RunOperation(const TPgCommand& statement, TOracleStatementKind kind, TPgRowSink* sink);
    // One operation of several commands in one round trip (a DO block and the read of what
    // it hands back): the rows of the streamed ones go to the sink; returns the count of
    // the first.
    qint64 RunOperation(std::span<const TPgCommand> statements, TOracleStatementKind kind, TPgRowSink* sink);

    // A select whose every effect is undone once its rows are in: it runs behind a savepoint
    // that is rolled back and released, or in a block of its own that is rolled back when
    // none is open, in the same round trip. What the transaction held before stays; what
    // the select wrote, locked or set (settings included: the journal is not applied
    // again) goes, whether it succeeds or fails. Returns the count of rows read.
    qint64 RunUndone(const TPgCommand& select, TPgRowSink* sink);

    // COMMIT, ROLLBACK, SAVEPOINT x and ROLLBACK TO [SAVEPOINT] x sent as SQL text.
    void RunTransactionControl(const QString& sql);

    void Commit();
    void Rollback();
    void Savepoint(const QString& name);
    void RollbackToSavepoint(const QString& name);
    // Ends the savepoint, keeping what was done since; a later savepoint of the same name
    // then does not nest inside it (Oracle replaces a savepoint of the same name). A block
    // that the savepoint opened and that has written nothing ends with it.
    void ReleaseSavepoint(const QString& name);

    // Something was written since the last commit or rollback.
    bool InTransaction() const { return m_inTransaction; }
    // A block is open: something was written, or a savepoint set, that a lost connection
    // would take with it.
    bool BlockOpen() const { return m_blockOpen; }

    // Where the transaction stands now. Holds(mark) tells whether what the transaction did
    // after the mark is still in it: the transaction has not ended since (commit, rollback,
    // a lost connection), and no rollback has gone back to a savepoint set before the mark.
    // A row locked right after the mark stays locked as long.
    struct TMark {
        quint64 transaction = 0; // none: a mark that never holds
        quint64 step = 0;
    };
    TMark Mark() const { return {m_transactionNumber, m_step}; }
    bool Holds(const TMark& mark) const;

    // The connection is gone or new: the server has ended any block.
    void Forget();

    // Settings kept across rollbacks besides the search path, the module name, the
    // enabled roles and the session's language; server packages keep their state in such
    // nax. settings.
    void AddJournalSetting(const QString& name);
    // Back to the settings a new connection keeps.
    void ForgetJournalSettings();

private:
    // A read in chunks outside a transaction: its cursor needs a block of its own.
    qint64 RunReadInBlock(std::span<const TPgCommand> statements, TPgRowSink* sink);
    // An exchange of one operation, which a break stops; a connection lost in it has ended
    // any block. Left open, the caller finishes it (TOraclePgConnection::ExchangeLeavingOpen).
    TPgExchange ExchangeOfOperation(std::span<const TPgCommand* const> commands, TPgRowSink* sink,
                                    bool leavingOpen = false);
    // A block that may write, outside a transaction.
    qint64 RunOpeningBlock(std::span<const TPgCommand> statements, TPgRowSink* sink);
    QByteArray ReadJournalSql() const;
    // The quoted name of a savepoint that the open block may hold.
    QByteArray EstablishedSavepoint(const QString& name) const;
    void RollBackKeepingSessionState(const QByteArray& rollbackSql);
    struct TSavepoint {
        QByteArray quotedName;
        quint64 step = 0; // the step it was set at
        // Something was written before it: a rollback to it leaves a transaction that
        // holds nothing else when nothing was.
        bool writtenBefore = false;
    };
    // As the server finds a savepoint by name: a name set again nests, and rolling back to
    // or releasing it finds the latest.
    std::vector<TSavepoint>::iterator LatestSavepoint(const QByteArray& quotedName);

    TOraclePgConnection& m_connection;
    QStringList m_journal;
    bool m_blockOpen = false;
    bool m_inTransaction = false;

    // Each transaction has its own number; within it, the step grows with each savepoint
    // set and each rollback to one, so that a mark knows which savepoints came after it.
    quint64 m_transactionNumber = 1;
    quint64 m_step = 0;
    // The savepoints the block holds, oldest first.
    std::vector<TSavepoint> m_savepoints;
    // The steps, first to last, whose marks a rollback to a savepoint has undone.
    struct TSteps {
        quint64 first = 0;
        quint64 last = 0;
    };
    std::vector<TSteps> m_undoneSteps;
};

// What a savepoint scope needs of the session that owns the savepoint (a concept rather
// than the session's class, so that the transaction code needs no session header).
template <class T>
concept OracleSavepointOwner = requires(T& owner, const QString& name) {
    owner.Savepoint(name);
    owner.RollbackToSavepoint(name);
    owner.ReleaseSavepoint(name);
    { owner.TransactionMark() } -> std::same_as<TOracleTransaction::TMark>;
};

// A unit of work that fails as a whole: the scope sets a savepoint, and when it ends
// without Release (an exception left it), rolls back to the savepoint and releases it. A
// rollback that fails as well raises nothing, so that the error that left the scope is the
// one reported. A transaction that ended inside the scope (auto-commit, a lost connection)
// took the savepoint with it, and there is nothing left to release or roll back.
template <OracleSavepointOwner TOwner>
class TOracleSavepointScope {
public:
    TOracleSavepointScope(TOwner& owner, QString name)
        : m_owner(owner)
        , m_name(std::move(name))
    {
        m_owner.Savepoint(m_name);
        m_setAt = m_owner.TransactionMark();
    }
    ~TOracleSavepointScope()
    {
        if (m_released || !TransactionGoesOn())
            return;
        try {
            m_owner.RollbackToSavepoint(m_name);
            m_owner.ReleaseSavepoint(m_name);
        } catch (...) {
            // A destructor that raised while an exception unwinds would end the program.
        }
    }
    TOracleSavepointScope(const TOracleSavepointScope&) = delete;
    TOracleSavepointScope& operator=(const TOracleSavepointScope&) = delete;

    // Keeps what was done since the savepoint.
    void Release()
    {
        if (TransactionGoesOn())
            m_owner.ReleaseSavepoint(m_name);
        m_released = true;
    }
    // Where the transaction stood when the savepoint was set.
    const TOracleTransaction::TMark& SetAt() const { return m_setAt; }

private:
    bool TransactionGoesOn() const { return m_owner.TransactionMark().transaction == m_setAt.transaction; }

    TOwner& m_owner;
    const QString m_name;
    TOracleTransaction::TMark m_setAt;
    bool m_released = false;
};
