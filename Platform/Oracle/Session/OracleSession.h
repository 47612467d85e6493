#pragma once

#include "OraclePgConnection.h"
#include "OracleTransaction.h"
#include "OracleVariables.h"
#include "OracleSqlTranslator.h"

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

enum class TConnectAs { caNormal, caSYSDBA, caSYSOPER };
enum class TCheckConnectionResult { ccOK, ccError, ccReconnected };

// One Oracle session: its logon, its connection and its transaction, as the client's code
// knows the pack's session. The database is a libpq service name; an empty password means
// libpq's password file. The session belongs to one thread at a time: a call while it runs
// an operation is refused with ORA-03127, unless the session is thread-safe and the call
// comes from another thread, which then waits its turn. BreakExecution may come from any
// thread.
class TOracleSession : public QObject {
    Q_OBJECT
public:
    using TSessionEvent = std::function<void(TOracleSession*)>;

    explicit TOracleSession(QObject* parent = nullptr);
    // A clean destruction logs off, which commits; one during an exception, or after the
    // connection broke, ends the connection and the server rolls back.
    ~TOracleSession() override;

    const QString& LogonUsername() const { return m_logon.user; }
    void SetLogonUsername(const QString& user) { m_logon.user = user; }
    const QString& LogonPassword() const { return m_logon.password; }
    void SetLogonPassword(const QString& password) { m_logon.password = password; }
    const QString& LogonDatabase() const { return m_logon.service; }
    void SetLogonDatabase(const QString& database) { m_logon.service = database; }

    // Kept for the clone step; they change nothing on this server.
    TConnectAs ConnectAs() const { return m_connectAs; }
    void SetConnectAs(TConnectAs connectAs) { m_connectAs = connectAs; }
    int BytesPerCharacter() const { return m_bytesPerCharacter; }
    void SetBytesPerCharacter(int bytes) { m_bytesPerCharacter = bytes; }

    // Commit after every operation that wrote.
    bool AutoCommit() const { return m_autoCommit; }
    void SetAutoCommit(bool autoCommit) { m_autoCommit = autoCommit; }
    bool ThreadSafe() const { return m_threadSafe; }
    void SetThreadSafe(bool threadSafe) { m_threadSafe = threadSafe; }

    const TSessionEvent& BeforeLogOn() const { return m_beforeLogOn; }
    void SetBeforeLogOn(TSessionEvent handler) { m_beforeLogOn = std::move(handler); }
    const TSessionEvent& AfterLogOn() const { return m_afterLogOn; }
    void SetAfterLogOn(TSessionEvent handler) { m_afterLogOn = std::move(handler); }
    // Called when Connected or InTransaction changes, also by a call that fails (a lost
    // connection ends the transaction), on the session's own thread.
    const TSessionEvent& OnChange() const { return m_onChange; }
    void SetOnChange(TSessionEvent handler) { m_onChange = std::move(handler); }

    bool Connected() const { return m_connection.IsOpen(); }
    void SetConnected(bool connected);
    void LogOn();
    // Commits and ends the connection.
    void LogOff();
    // What LogOff and LogOn do, on the connection the session has: commits, has the server
    // forget what the session set (settings, role, temporary tables, package state,
    // prepared statements, cursors, session locks), forgets the settings added to the
    // journal, takes the catalogue anew and runs the after-logon handler again. Much
    // cheaper than a new logon, whose server process starts with cold caches.
    void ResetSession();

    // A connection lost with the COMMIT on its way raises ORA-03113 marked CommitInDoubt():
    // whether the work was saved is unknown. A commit on a connection known lost fails;
    // a rollback and a new savepoint first recover it, as a statement does.
    void Commit();
    void Rollback();
    void Savepoint(const QString& name);
    void RollbackToSavepoint(const QString& name);
    void ReleaseSavepoint(const QString& name);
    // Something was written since the last commit or rollback.
    bool InTransaction() const { return m_transaction.InTransaction(); }
    // Where the transaction stands, and whether what it did after a mark is still in it;
    // see TOracleTransaction::Mark.
    TOracleTransaction::TMark TransactionMark() const { return m_transaction.Mark(); }
    bool TransactionHolds(const TOracleTransaction::TMark& mark) const { return m_transaction.Holds(mark); }

    // Called on the session's thread when an operation there finds the connection lost,
    // before the operation runs: the handler may reconnect (CheckConnection) and put back
    // what the session had set. When the connection is still lost after it, the operation
    // fails with ORA-03114 as it would without a handler.
    const TSessionEvent& OnConnectionLost() const { return m_onConnectionLost; }
    void SetOnConnectionLost(TSessionEvent handler) { m_onConnectionLost = std::move(handler); }
    // Runs that handler when the connection is known to be lost; for an operation that
    // will run on a worker thread, called on the session's thread before it starts. When a
    // session of the program has found its connection lost since (a server that restarted
    // ended them all), every session of this thread with a handler is asked first, and
    // those that are lost too are recovered at once, each by its handler: one reconnect
    // serves them all, and none fails its next operation for it.
    void RecoverConnection();
    // A read (a select, with nothing written or set behind a savepoint before it and no row
    // handed on yet) that fails because the connection was lost runs once more on the
    // recovered connection, on the session's own thread; so does a savepoint that begins
    // new work. A read whose rows a worker thread fetched is its caller's to run again: it
    // may when this answers true, after the recovery it did.
    bool RecoveredForRead(const EOracleError& error);
    // Something written and not committed went with a connection that was lost; false
    // again once the session has connected anew.
    bool LostUncommittedWork() const { return m_lostUncommittedWork; }

Q_SIGNALS:
    // The session has connected anew after its connection was lost; lostUncommittedWork:
    // something written and not committed went with the old one.
    void Reconnected(bool lostUncommittedWork);

public:

    // Asks the server whether the connection works; with reconnect, a broken one is made
    // again (a fresh logon: session state is not carried over). A reconnect that fails
    // leaves the session not connected, and the next check with reconnect tries again.
    [[nodiscard]] TCheckConnectionResult CheckConnection(bool reconnect);

    // Stops the operation that runs now with ORA-01013; from any thread. A break that comes
    // before the operation's statement reaches the server stays with the operation and
    // stops it there. A break that comes after the operation has ended does nothing.
    void BreakExecution();

    // A worker thread that is to run operations on the session (a dataset opened there) is
    // attached on the session's thread before it starts, and detaches itself after its last
    // use; the time between is one operation, which a break stops. Destroying the session
    // breaks it and waits for it: the connection ends with the session.
    void AttachWorker();
    void DetachWorker();

    // The server's id of this session (its backend process id); 0 when not connected.
    int SessionId() const { return m_connection.BackendPid(); }

    // A session setting (under nax.) that server packages use for state Oracle keeps across
    // rollbacks; the search path, the module name, the enabled roles and the language are
    // always kept.
    void AddJournalSetting(const QString& name) { m_transaction.AddJournalSetting(name); }

    // Gives a session setting its value with the session's next statement, in that
    // statement's round trip, for a setting that nothing waits for (the module name the
    // server shows); from any thread. Set again before then, the later value goes. A
    // statement that fails, and one read in chunks, leave it for the next. The setting joins
    // the journal, so a rollback keeps it.
    void SetWithNextStatement(const QString& name, const QString& value);

    // Reads the translator's catalogue snapshot again, after the schema has changed. The
    // first statement of a connection reads it, or takes the one that another session of
    // the same user on the same database holds.
    void RefreshCatalog();

    // One client operation: the text is translated, prepare() gives the parameters for its
    // bind names, and the statement runs with Oracle's transaction rules; its rows go to the
    // sink. Returns the translation and the server's count of rows processed.
    struct TExecution {
        std::shared_ptr<const TTranslatedStatement> statement;
        qint64 rowsProcessed = 0;
    };
    using TPrepare = std::function<std::vector<TPgValue>(const TTranslatedStatement&)>;
    // The PostgreSQL type of a bind, for a block that runs as DO: its IN value is written
    // into the block as a literal of this type, and its OUT value read back as one. Without
    // it binds are text.
    using TBindType = std::function<QByteArray(const QString& bindName)>;
    // A caller that runs the same text again and again hands in the translation it keeps
    // (see TOracleSqlTranslator::TKept).
    TExecution Execute(const QString& oracleSql, const TPrepare& prepare, TPgRowSink* sink, const TBindType& bindType = {},
                       TOracleSqlTranslator::TKept* kept = nullptr);
    // The same, with the parameters and bind types taken from declared variables.
    TExecution Execute(const QString& oracleSql, const TOracleVariables& variables, TPgRowSink* sink,
                       TOracleSqlTranslator::TKept* kept = nullptr);

    // A select whose text the caller did not write (one stored by another user: a shared
    // list, a saved search, a pick list of the metadata) runs with this session's rights,
    // and a select may call functions that write. Here it runs as one operation whose every
    // effect is undone once its rows are read (see TOracleTransaction::RunUndone): what the
    // session did before stays, nothing the text wrote or set does. A text that is no plain
    // select is refused with ORA-00900 before it reaches the server. Settings waiting for
    // the next statement wait for the one after it.
    TExecution ExecuteUndone(const QString& oracleSql, const TOracleVariables& variables, TPgRowSink* sink,
                             TOracleSqlTranslator::TKept* kept = nullptr);

    // Several selects as one operation, sent together and answered in one round trip; a
    // break stops them as it stops one. Each runs as Execute runs it, its rows going to its
    // own sink, and they run in order: the first that fails raises its error, naming its
    // own text, and those after it do not run. A statement is marked done (its translation
    // set) once its rows are all in. When one of them is not a plain select (or cannot be
    // translated or bound), they run one by one through Execute, with the same outcome.
    struct TTogether {
        QString oracleSql;
        const TOracleVariables* variables = nullptr;
        TPgRowSink* sink = nullptr;
        TOracleSqlTranslator::TKept* kept = nullptr;
        std::shared_ptr<const TTranslatedStatement> statement; // set when done
        qint64 rowsProcessed = 0;                              // as Execute returns it
        // Runs as ExecuteUndone runs it; such a statement makes them all run one by one.
        bool undone = false;
    };
    void ExecuteTogether(std::span<TTogether> statements);

    // Writes the bytes into the large object (a BLOB's) at the position, as one operation
    // that writes. They go to the server as they are, in binary form: a BLOB written in
    // blocks costs neither hex text twice its size nor a copy of each block.
    void WriteLargeObject(unsigned oid, qint64 position, QByteArrayView bytes);

private:
    class TChangeNotice;
    class TUse;
    class TPendingSettings;
    // Runs body() as one operation on the connection: recovered, in use, connected, the
    // catalogue read, and the change told when it is over.
    // A read that fails on a lost connection runs once more when mayRunAgain() says so.
    template <typename TBody>
    void RunOperation(const QString& oracleSql, TBody&& body, const std::function<bool()>& mayRunAgain = {});
    // Runs the attempt, and once more after the recovery when it failed on a lost connection
    // that took nothing with it and mayRunAgain (none: always) says so.
    template <typename TAttempt>
    void WithOneRunAfterLoss(TAttempt&& attempt, const std::function<bool()>& mayRunAgain = {});
    // Whether the failed operation may run again on the recovered connection: the error is
    // the connection lost, no work (heldWork: written, or behind a savepoint) went with it,
    // and the session's thread has the handler that recovers it.
    bool RunsAgainAfterLoss(const EOracleError& error, bool heldWork) const;
    // The session joins and leaves the program's sessions that a recovery sweeps.
    void JoinSessions();
    void LeaveSessions();
    // Counts the connection's loss among the program's, once.
    void CountLoss();
    // Asks the server whether the connection works, unless the session is in use: its own
    // operation then finds a loss.
    void AskWhetherLost();
    // RecoverConnection after an operation failed on a lost connection; raises nothing.
    void RecoverAfterFailure();
    // The program's sessions of this thread, asked and recovered after a loss was found.
    static void RecoverEverySession();
    bool KnownLost() const;
    std::shared_ptr<const TTranslatedStatement> Translate(const QString& oracleSql, TOracleSqlTranslator::TKept* kept);
    // Runs a statement's commands as an operation of the transaction, with the settings that
    // wait for the next statement; a prepared call that failed because its routine changed
    // runs once more. Commits after it under auto-commit. Returns the rows processed.
    qint64 RunStatement(const QString& oracleSql, std::span<const TPgCommand> commands, TOracleStatementKind kind,
                        TPgRowSink* sink);
    void Open();
    bool Responds();
    bool Reconnect();
    void NotifyChange(bool wasConnected, bool wasInTransaction);
    void LoadCatalog();
    QString CatalogKey() const;
    std::shared_ptr<const TOracleCatalogSnapshot> ReadCatalog();

    TPgLogon m_logon;
    TConnectAs m_connectAs = TConnectAs::caNormal;
    int m_bytesPerCharacter = 1;
    bool m_autoCommit = false;
    bool m_threadSafe = false;
    TSessionEvent m_beforeLogOn;
    TSessionEvent m_afterLogOn;
    TSessionEvent m_onChange;
    TSessionEvent m_onConnectionLost;
    bool m_lostUncommittedWork = false;
    // This connection's loss has been counted among the program's.
    bool m_lossCounted = false;

    TOraclePgConnection m_connection;
    // A reconnect failed: not connected, but logged on until LogOff.
    bool m_awaitingReconnect = false;
    TOracleTransaction m_transaction{m_connection};
    TOracleSqlTranslator m_translator;
    bool m_catalogLoaded = false;
    std::mutex m_pendingMutex;
    std::vector<std::pair<QString, QString>> m_pendingSettings; // by m_pendingMutex

    std::mutex m_use;
    std::atomic<std::thread::id> m_user;
    std::mutex m_workersMutex;
    std::condition_variable m_workersDetached;
    int m_workers = 0;
};
