#pragma once

#include "OracleError.h"
#include "OraclePgText.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

typedef struct pg_cancel PGcancel;

// A parameter or field value in PostgreSQL's text form; empty when NULL.
using TPgValue = std::optional<QByteArray>;

// Whether a prepared statement that failed with this SQLSTATE may have failed because what
// it calls changed since its parse: parsed anew, it may run.
bool PgStaleStatementState(QByteArrayView sqlState);

// A name quoted as an identifier, as the server reads it.
QByteArray PgIdentifier(const QString& name);

// One command of an exchange. Parameters are sent untyped, so that the server gives them
// the type their place in the statement asks for, as Oracle converts binds.
struct TPgCommand {
    QByteArray sql;
    std::vector<TPgValue> parameters;
    bool streamRows = false; // rows go to the row sink one by one (single-row mode)
    // With streamRows, a select fetched by a cursor in chunks instead, which costs libpq far
    // less than a result per row. The cursor needs a transaction block: the exchange must
    // open one before the command and end it after. The commands after it are sent once the
    // last chunk is in, and their answers are read by the next exchange once it has sent
    // its own commands, so that the whole costs one round trip; only commands whose answers
    // nobody reads (ending the block) may follow it.
    bool inChunks = false;
    // A statement the client sends again and again with other values (a package call): the
    // server parses and analyses it once per connection, under a name of its own, and later
    // runs only bind and execute it. Its values keep the types its first parse gave them.
    bool prepared = false;
    // Its rows come in the server's binary form: a byte column as the bytes themselves, not
    // as hex text twice their size. Only a row sink that reads that form asks for it
    // (TPgRowSink::ReadsBinary); a select fetched in chunks is always text.
    bool binaryResult = false;
    // The parameters that go in the server's binary form, a bit each (parameter i: bit i): a
    // byte value as the bytes themselves, which may hold NULs, instead of hex text twice
    // their size. The statement must give such a parameter its type (a cast, or the
    // routine's parameter), as the server reads the bytes by that type.
    quint64 binaryParameters = 0;
};

// Receives the rows of a streamed command straight from libpq, so that a result is copied
// once, into the storage of whoever reads it.
class TPgRowSink {
public:
    virtual ~TPgRowSink() = default;
    // The columns, once per streamed command, before its first row.
    virtual void Describe(const PGresult* description) = 0;
    // One row of a result: of a single-row one, or of a chunk of a cursor's rows.
    virtual void AddRow(const PGresult* rows, int row) = 0;
    // Every row of a result of several (a chunk), in order; one by one unless the sink
    // takes them at once.
    virtual void AddRows(const PGresult* rows);
    // Whether the rows are best fetched in chunks (TPgCommand::inChunks): a cursor costs a
    // few commands more, which only a large result pays back.
    virtual bool PrefersChunks() const { return false; }
    // Whether the rows are to come in binary form (TPgCommand::binaryResult).
    virtual bool ReadsBinary() const { return false; }
};

struct TPgCommandResult {
    bool executed = false; // false when an earlier failure made the server skip it
    qint64 rowsProcessed = 0; // the count in the server's command tag
    std::vector<std::vector<TPgValue>> rows; // commands that are not streamed
};

struct TPgExchange {
    std::vector<TPgCommandResult> results;
    std::optional<EOracleError> error; // the first failure; the commands after it were skipped
    bool sent = true; // false when nothing reached the server: a break came first, or a text was refused
    // The operation was broken while the exchange waited, but after the server had done the
    // commands (it answered before the break reached it): they took effect, and the caller
    // undoes them where it can and reports ORA-01013, as for a break that came in time.
    bool brokenAfterAnswer = false;
};

struct TPgLogon {
    QString service; // a libpq service name (pg_service.conf)
    QString user;
    QString password; // empty: libpq's password file
};

// One libpq connection in pipeline mode: an exchange sends all its commands at once and
// costs one round trip. Waiting goes through the GUI request queue, so a statement on the
// GUI thread still lets questions of other threads be answered.
// See https://www.postgresql.org/docs/15/libpq-pipeline-mode.html
class TOraclePgConnection {
public:
    TOraclePgConnection() = default;
    ~TOraclePgConnection();
    TOraclePgConnection(const TOraclePgConnection&) = delete;
    TOraclePgConnection& operator=(const TOraclePgConnection&) = delete;

    // Connects; a failed logon raises EOracleError in plain words: ORA-01017 when the server
    // refused the user or the password, ORA-12541 when no server answered, ORA-12154 when
    // the service is not defined.
    void Open(const TPgLogon& logon);
    void Close();
    bool IsOpen() const { return m_connection != nullptr; }
    bool IsBroken() const;
    int BackendPid() const;
    // The libpq connection, for what exchanges do not cover (waiting for notifications,
    // quoting, hashing a password); only between exchanges, on the thread that runs them.
    PGconn* Handle() const { return m_connection; }

    // Sends the commands as one pipeline and collects every answer. A server error is
    // returned, not raised; a broken connection raises ORA-03113 (ORA-03114 when it was
    // broken before). A breakable exchange is the one that Break stops: when the operation
    // was broken before it, it returns ORA-01013 at once and sends nothing. A NUL character
    // in a statement or a value returns ORA-00911 and sends nothing.
    [[nodiscard]] TPgExchange Exchange(std::span<const TPgCommand> commands, TPgRowSink* sink = nullptr, bool breakable = false);
    // The same, for commands kept in several places: an operation sends its statements
    // between its own savepoint commands without copying their values.
    [[nodiscard]] TPgExchange Exchange(std::span<const TPgCommand* const> commands, TPgRowSink* sink = nullptr,
                                       bool breakable = false);

    // As Exchange, but the pipeline stays open after the commands instead of ending with a
    // sync, so that the caller chooses from their answers how it ends: FinishExchange sends
    // that and the sync. Until then the commands are one implicit transaction, which a BEGIN
    // at the end turns into a block that keeps what they did, and which the sync commits
    // otherwise. A failure ends the exchange at once, and the server undoes the transaction.
    [[nodiscard]] TPgExchange ExchangeLeavingOpen(std::span<const TPgCommand* const> commands, TPgRowSink* sink,
                                                  bool breakable);
    // Sends the last commands (perhaps none) and the sync of an exchange left open at once,
    // so that the server ends or keeps the transaction without waiting for the client; their
    // answers are read by the next exchange once it has sent its own commands, so that even
    // a call right after this one waits for one round trip only. A lost connection in them
    // is that exchange's to report.
    void FinishExchange(std::span<const TPgCommand* const> last);

    // As Exchange, but raises the failure.
    TPgExchange Run(std::span<const TPgCommand> commands);

    // Has the server forget what the session set since its logon (DISCARD ALL: settings,
    // role, temporary tables, prepared statements, cursors, session locks, listens); a call
    // prepared before is prepared anew. Raises the server's error inside a transaction block.
    void DiscardSessionState();

    // A client operation runs from BeginOperation to EndOperation (they nest: a worker
    // thread's open is one operation from its start to its end, the session calls inside it
    // are others). A break is aimed at what runs then and is forgotten when the last ends.
    void BeginOperation();
    void EndOperation();

    // Breaks the operation that runs now, from any thread: its breakable exchanges end with
    // ORA-01013, the one on the wire is cancelled, and the later ones send nothing. Does
    // nothing when no operation runs, so a late break never reaches the next statement.
    void Break();

    // Called on the thread of a statement that has waited this long for the server's
    // answer, and again each time it has waited as long again, with the connection's
    // server process id and waiting true: the session monitor then asks the server who holds
    // the lock the statement may be waiting for. Called once more, with waiting false, when
    // the server's answer comes after such a wait, also while a question of the GUI thread
    // interrupts the wait (then on the GUI thread, with the question still up), so that a
    // question about the wait goes when it ends. The handler must return at once. One for
    // the process; an empty handler removes it. Returns the handler it replaces.
    static constexpr int kLongWaitMilliseconds = 2000;
    using TLongWaitHandler = std::function<void(int backendPid, bool waiting)>;
    static TLongWaitHandler SetLongWaitHandler(TLongWaitHandler handler);

private:
    TPgExchange ExchangeCommands(std::span<const TPgCommand* const> commands, TPgRowSink* sink, bool breakable,
                                 bool sync);
    [[noreturn]] void RaiseLost(const QByteArray& statement);
    PGresult* NextResult(const QByteArray& statement);
    // Reads one command's answers into answer; the rows of a streamed one go to the sink.
    void ReadAnswer(const TPgCommand& command, TPgCommandResult& answer, TPgRowSink* sink, TPgExchange& exchange);
    void RecordFailure(const PGresult* failure, const QByteArray& statement, TPgExchange& exchange);
    void SendCommand(const QByteArray& sql, const std::vector<TPgValue>& parameters, bool binaryResult = false,
                     quint64 binaryParameters = 0);
    // Sends a command, a prepared one by its name; true when its parse went first, whose
    // answer ReadParse reads before the command's own.
    bool Send(const TPgCommand& command);
    void ReadParse(const TPgCommand& command, TPgExchange& exchange);
    void SendFetch(int rows);
    bool BreakPending();
    // Sends the cursor of a command in chunks and the first fetches, without a sync.
    void SendChunkedFetch(const TPgCommand& command);
    // Reads the cursor's answers and sends further fetches while the chunks come full.
    // Returns false when it failed (the error is in exchange) or was broken.
    bool ReadChunks(const TPgCommand& command, TPgCommandResult& answer, TPgRowSink* sink, TPgExchange& exchange);
    void ReadUntilSync(const QByteArray& statement);
    // The answers of an earlier exchange that it left unread (see TPgCommand::inChunks).
    void ReadLeftAnswers(const QByteArray& statement);
    void Flush(const QByteArray& statement);
    void WaitForServer(bool forWriting);
    void ReportLongWait(bool waiting) const;
    // With m_breakMutex held.
    void CancelBreakableExchange();

    PGconn* m_connection = nullptr;
    PGcancel* m_cancel = nullptr;
    std::mutex m_breakMutex;
    int m_operations = 0;
    bool m_breakPending = false;
    bool m_breakable = false;
    int m_syncsLeftUnread = 0;
    // The name of a prepared statement's text (none: not prepared).
    const QByteArray* PreparedName(const QByteArray& sql);
    void ForgetPrepared(const QByteArray& sql);
    void ForgetAllPrepared();

    // The statements prepared on this connection (or on their way), by their text.
    QHash<QByteArray, QByteArray> m_preparedNames;
    quint64 m_preparedCount = 0; // names are never used twice on a connection
    // The texts found last, known again by the address of their bytes: a package call
    // sends the same few texts again and again (its own and the savepoints around it),
    // which are then found without a hash of the text. Each holds its text, so that the
    // bytes stay its own until it is replaced.
    struct TRecentPrepared {
        QByteArray sql;
        QByteArray name;
    };
    std::array<TRecentPrepared, 4> m_recentPrepared;
    size_t m_nextRecent = 0;
};
