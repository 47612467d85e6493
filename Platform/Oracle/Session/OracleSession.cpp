#include "OracleSession.h"

#include "OracleCatalogSnapshot.h"
#include "OracleGuiRequestQueue.h"

#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <optional>
#include <thread>
#include <utility>
#include <libpq-fe.h>

// Tells the change handler what a call changed of Connected and InTransaction, also when
// the call ends by an exception (a lost connection ends the transaction, a failed reconnect
// the connection). Created before the call holds the session, so that the handler runs
// after it is free again.
class TOracleSession::TChangeNotice {
public:
    explicit TChangeNotice(TOracleSession& session)
        : m_session(session)
    {
    }
    ~TChangeNotice()
    {
        // The call's own error is the one to pass on; a handler that fails now gives way.
        try {
            Tell();
        } catch (...) {
        }
    }
    TChangeNotice(const TChangeNotice&) = delete;
    TChangeNotice& operator=(const TChangeNotice&) = delete;

    // The state before, read once the call holds the session: a call that waited for
    // another thread compares with what that thread left.
    void Record()
    {
        m_wasConnected = m_session.Connected();
        m_wasInTransaction = m_session.InTransaction();
        m_recorded = true;
    }
    // Once; nothing when the call never got the session.
    void Tell()
    {
        if (!std::exchange(m_recorded, false))
            return;
        m_session.NotifyChange(m_wasConnected, m_wasInTransaction);
    }

private:
    TOracleSession& m_session;
    bool m_recorded = false;
    bool m_wasConnected = false;
    bool m_wasInTransaction = false;
};

// Holds the session for one call; refuses re-entry and, unless the session is thread-safe,
// a second thread. The GUI thread never waits for a thread-safe session that another thread
// holds: it would hang without answering the stop button or the lock-wait question (which
// that very thread may be asking), so it is refused at once, as a second thread is.
class TOracleSession::TUse {
public:
    explicit TUse(TOracleSession& session, TChangeNotice* notice = nullptr)
        : m_session(session)
    {
        const auto self = std::this_thread::get_id();
        const bool waitsItsTurn = session.m_threadSafe && !TOracleGuiRequestQueue::OnGuiThread();
        if (session.m_user.load() == self || (!waitsItsTurn && !session.m_use.try_lock()))
            throw EOracleError(OracleErrorCode::kBusy, QStringLiteral("no new operations allowed until the active operation ends"));
        if (waitsItsTurn)
            session.m_use.lock();
        session.m_user = self;
        session.m_connection.BeginOperation();
        m_wasInTransaction = session.InTransaction();
        if (notice)
            notice->Record();
    }
    ~TUse()
    {
        // Work written and not committed goes with a connection lost in the call.
        if (m_session.KnownLost() && m_wasInTransaction)
            m_session.m_lostUncommittedWork = true;
        m_session.CountLoss();
        m_session.m_connection.EndOperation();
        m_session.m_user = std::thread::id();
        m_session.m_use.unlock();
    }
    TUse(const TUse&) = delete;
    TUse& operator=(const TUse&) = delete;

    // A commit that lost its connection on the way may have saved the work: it is not told
    // as lost.
    void WorkInDoubt() { m_wasInTransaction = false; }

private:
    TOracleSession& m_session;
    bool m_wasInTransaction = false;
};

namespace {

// A connection known to be broken counts as none: a commit there must not pass for one
// that saved, even when the session has nothing to send.
void RequireConnected(const TOraclePgConnection& connection, const QString& statement = {})
{
    if (connection.IsBroken())
        throw EOracleError(OracleErrorCode::kNotConnected, QStringLiteral("not connected to the database"), {}, statement);
}

// Values are written into DO blocks as standard string literals, in which a backslash is an
// ordinary character. With standard_conforming_strings off the server reads it as an
// escape, and a value could end its literal early. libpq keeps the value the server last
// reported, which it does at logon and after every change in the session.
// See https://www.postgresql.org/docs/15/runtime-config-compatible.html#GUC-STANDARD-CONFORMING-STRINGS
void RequireStandardStrings(const TOraclePgConnection& connection)
{
    if (qstrcmp(PQparameterStatus(connection.Handle(), "standard_conforming_strings"), "on") != 0)
        throw EOracleError(OracleErrorCode::kNonStandardStrings,
                           QStringLiteral("standard_conforming_strings is off in this session; the client needs it on, "
                                          "since it writes values into blocks as standard string literals"));
}

// Hands the rows on and remembers whether any came: a read that has handed on nothing may
// run again without its sink seeing rows twice.
class TWatchedSink : public TPgRowSink {
public:
    explicit TWatchedSink(TPgRowSink* sink)
        : m_sink(sink)
    {
    }
    // Itself, or none when there is no sink to watch.
    TPgRowSink* Sink() { return m_sink ? this : nullptr; }
    bool Touched() const { return m_touched; }
    void Describe(const PGresult* description) override
    {
        m_touched = true;
        m_sink->Describe(description);
    }
    void AddRow(const PGresult* rows, int row) override
    {
        m_touched = true;
        m_sink->AddRow(rows, row);
    }
    void AddRows(const PGresult* rows) override
    {
        m_touched = true;
        m_sink->AddRows(rows);
    }
    bool PrefersChunks() const override { return m_sink->PrefersChunks(); }
    bool ReadsBinary() const override { return m_sink->ReadsBinary(); }

private:
    TPgRowSink* m_sink;
    bool m_touched = false;
};

// The rows of a catalogue read, as text.
class TTextRows : public TPgRowSink {
public:
    void Describe(const PGresult*) override {}
    void AddRow(const PGresult* result, int row) override
    {
        QStringList values;
        for (int column = 0; column < PQnfields(result); ++column)
            values << QString::fromUtf8(PQgetvalue(result, row, column), PQgetlength(result, row, column));
        rows << values;
    }
    QList<QStringList> rows;
};

} // namespace

TOracleSession::TOracleSession(QObject* parent)
    : QObject(parent)
{
    JoinSessions();
}

TOracleSession::~TOracleSession()
{
    LeaveSessions();
    // A worker stops at the break (which reaches nothing when none runs) and detaches.
    BreakExecution();
    {
        std::unique_lock lock(m_workersMutex);
        m_workersDetached.wait(lock, [this] { return m_workers == 0; });
    }
    if (!Connected())
        return;
    if (std::uncaught_exceptions() == 0 && !m_connection.IsBroken()) {
        try {
            m_transaction.Commit();
        } catch (const EOracleError&) {
            // The connection ends below whatever the commit answered; nobody is left to tell.
        }
    }
    m_connection.Close();
}

void TOracleSession::NotifyChange(bool wasConnected, bool wasInTransaction)
{
    if (!m_onChange || (wasConnected == Connected() && wasInTransaction == InTransaction()))
        return;
    // The handler belongs to the session's thread (it updates windows); an operation run
    // on a worker thread, a dataset opened there, tells it there.
    if (QThread::currentThread() != thread())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_onChange)
                    m_onChange(this);
            },
            Qt::QueuedConnection);
    else
        m_onChange(this);
}

void TOracleSession::Open()
{
    // The connection before, if any, ends here whether the new one comes or not.
    m_transaction.Forget();
    m_catalogLoaded = false;
    m_connection.Open(m_logon);
    try {
        RequireStandardStrings(m_connection);
    } catch (const EOracleError&) {
        m_connection.Close();
        throw;
    }
    m_awaitingReconnect = false;
    m_lostUncommittedWork = false;
    m_lossCounted = false;
}

void TOracleSession::SetConnected(bool connected)
{
    if (connected)
        LogOn();
    else
        LogOff();
}

void TOracleSession::LogOn()
{
    if (Connected())
        return;
    if (m_beforeLogOn)
        m_beforeLogOn(this);
    TChangeNotice notice(*this);
    {
        TUse use(*this, &notice);
        Open();
    }
    if (m_afterLogOn)
        m_afterLogOn(this);
    notice.Tell();
}

void TOracleSession::LogOff()
{
    m_awaitingReconnect = false;
    if (!Connected())
        return;
    TChangeNotice notice(*this);
    {
        TUse use(*this, &notice);
        struct TCloseAnyway {
            TOracleSession& session;
            ~TCloseAnyway()
            {
                session.m_connection.Close();
                session.m_transaction.Forget();
            }
        } closeAnyway{*this};
        if (!m_connection.IsBroken())
            m_transaction.Commit();
    }
    notice.Tell();
}

void TOracleSession::ResetSession()
{
    TChangeNotice notice(*this);
    {
        TUse use(*this, &notice);
        RequireConnected(m_connection);
        m_transaction.Commit();
        m_connection.DiscardSessionState();
        RequireStandardStrings(m_connection);
        m_transaction.ForgetJournalSettings();
        m_catalogLoaded = false;
    }
    if (m_afterLogOn)
        m_afterLogOn(this);
    notice.Tell();
}

void TOracleSession::Commit()
{
    TChangeNotice notice(*this);
    try {
        TUse use(*this, &notice);
        RequireConnected(m_connection);
        try {
            m_transaction.Commit();
        } catch (const EOracleError& error) {
            if (error.CommitInDoubt())
                use.WorkInDoubt();
            throw;
        }
    } catch (const EOracleError&) {
        // As after a failed statement, every session is recovered before the user hears of
        // the failure: the windows are told what went with the connection, which is the
        // work unless the COMMIT may have reached the server.
        if (KnownLost())
            RecoverAfterFailure();
        throw;
    }
    notice.Tell();
}

void TOracleSession::Rollback()
{
    // Nothing is left to roll back on a lost connection, also one that the rollback finds
    // lost or that no server takes back yet: the server has undone the work. The session
    // goes on on a new one, once there is one.
    RecoverConnection();
    if (KnownLost())
        return;
    TChangeNotice notice(*this);
    try {
        TUse use(*this, &notice);
        RequireConnected(m_connection);
        m_transaction.Rollback();
    } catch (const EOracleError& error) {
        if (error.ErrorCode() != OracleErrorCode::kLostContact || !KnownLost())
            throw;
        RecoverAfterFailure();
    }
    notice.Tell();
}

void TOracleSession::Savepoint(const QString& name)
{
    // A savepoint begins new work (a dataset's edit sets one before it locks its row), which
    // goes to a new connection when the old one was lost, as a statement's does; one that
    // finds it lost is set again there when nothing went with the old one.
    WithOneRunAfterLoss([&] {
        TUse use(*this);
        RequireConnected(m_connection);
        m_transaction.Savepoint(name);
    });
}

void TOracleSession::RollbackToSavepoint(const QString& name)
{
    // What was done since the savepoint went with a lost connection: nothing is left to undo
    // (a dataset's cancel after a commit that lost it), and the session goes on on a new one.
    if (!KnownLost()) {
        try {
            TUse use(*this);
            RequireConnected(m_connection);
            m_transaction.RollbackToSavepoint(name);
            return;
        } catch (const EOracleError& error) {
            if (error.ErrorCode() != OracleErrorCode::kLostContact || !KnownLost())
                throw;
        }
    }
    RecoverAfterFailure();
}

void TOracleSession::ReleaseSavepoint(const QString& name)
{
    TUse use(*this);
    RequireConnected(m_connection);
    m_transaction.ReleaseSavepoint(name);
}

bool TOracleSession::Responds()
{
    try {
        const TPgCommand ping[] = {{"SELECT 1"}};
        m_connection.Run(ping);
        return true;
    } catch (const EOracleError&) {
        CountLoss();
        return false;
    }
}

void TOracleSession::AskWhetherLost()
{
    try {
        TUse use(*this);
        Responds();
    } catch (const EOracleError&) {
        // In use: its own operation finds the loss.
    }
}

bool TOracleSession::Reconnect()
{
    try {
        Open();
        return true;
    } catch (const EOracleError&) {
        m_awaitingReconnect = true;
        return false;
    }
}

TCheckConnectionResult TOracleSession::CheckConnection(bool reconnect)
{
    if (!Connected() && !m_awaitingReconnect)
        return TCheckConnectionResult::ccError;
    using enum TCheckConnectionResult;
    TCheckConnectionResult result = ccOK;
    bool lostWork = false;
    TChangeNotice notice(*this);
    {
        TUse use(*this, &notice);
        const bool wasInTransaction = InTransaction();
        if (!Responds()) {
            lostWork = m_lostUncommittedWork || wasInTransaction;
            result = !reconnect ? ccError : Reconnect() ? ccReconnected : ccError;
        }
    }
    if (result == ccReconnected) {
        if (m_afterLogOn)
            m_afterLogOn(this);
        Q_EMIT Reconnected(lostWork);
    }
    notice.Tell();
    return result;
}

bool TOracleSession::KnownLost() const
{
    return (Connected() && m_connection.IsBroken()) || m_awaitingReconnect;
}

template <typename TAttempt>
void TOracleSession::WithOneRunAfterLoss(TAttempt&& attempt, const std::function<bool()>& mayRunAgain)
{
    for (bool again = false;; again = true) {
        RecoverConnection();
        const bool heldWork = InTransaction() || m_transaction.BlockOpen();
        try {
            attempt();
            return;
        } catch (const EOracleError& error) {
            if (!again && (!mayRunAgain || mayRunAgain()) && RunsAgainAfterLoss(error, heldWork))
                continue;
            // At the first sign every session is recovered, before the user hears of the
            // failure, so that the next action in any window finds its session working and
            // a window whose work went with the connection is told so first.
            if (error.ErrorCode() == OracleErrorCode::kLostContact && KnownLost())
                RecoverAfterFailure();
            throw;
        }
    }
}

void TOracleSession::BreakExecution()
{
    m_connection.Break();
}

void TOracleSession::AttachWorker()
{
    m_connection.BeginOperation();
    std::lock_guard lock(m_workersMutex);
    ++m_workers;
}

void TOracleSession::DetachWorker()
{
    m_connection.EndOperation();
    // The worker's last touch of the session. The destructor goes on only once the lock
    // is free again, so the notification never reaches a session that is gone.
    std::lock_guard lock(m_workersMutex);
    --m_workers;
    m_workersDetached.notify_all();
}

QString TOracleSession::CatalogKey() const
{
    PGconn* handle = m_connection.Handle();
    return QStringList{m_logon.service, QString::fromUtf8(PQuser(handle)), QString::fromUtf8(PQdb(handle)),
                       QString::fromUtf8(PQhost(handle)), QString::fromUtf8(PQport(handle))}
        .join(QLatin1Char('\n'));
}

std::shared_ptr<const TOracleCatalogSnapshot> TOracleSession::ReadCatalog()
{
    return TOracleCatalogSnapshot::Load([this](const QString& sql) {
        TTextRows rows;
        m_transaction.RunOperation({sql.toUtf8(), {}, true}, TOracleStatementKind::Query, &rows);
        return rows.rows;
    });
}

void TOracleSession::LoadCatalog()
{
    // Read at the connection's first statement, before anything could change its search
    // path: what any session of the user sees then.
    m_translator.SetCatalog(TOracleCatalogSnapshot::Shared(CatalogKey(), [this] { return ReadCatalog(); }));
    m_catalogLoaded = true;
}

void TOracleSession::RefreshCatalog()
{
    TUse use(*this);
    RequireConnected(m_connection);
    // Read under this session's search path, which may be its own by now; the user's next
    // session reads its own.
    TOracleCatalogSnapshot::ForgetShared(CatalogKey());
    m_translator.SetCatalog(ReadCatalog());
    m_catalogLoaded = true;
}

namespace {

QByteArray QuotedLiteral(const QByteArray& value)
{
    return '\'' + QByteArray(value).replace('\'', "''") + '\'';
}

// A bind's value as a literal of the block: text without a type, so that its place decides
// it as for a bind sent untyped; a number as a number; anything else cast to its type.
QByteArray BindLiteral(const TPgValue& value, const QByteArray& type)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?$"));
    if (!value)
        return "NULL";
    if (type == "text")
        return QuotedLiteral(*value);
    if ((type == "bigint" || type == "numeric") && number.match(QString::fromLatin1(*value)).hasMatch())
        return '(' + *value + ')';
    return "CAST(" + QuotedLiteral(*value) + " AS " + type + ')';
}

// A block that runs as DO, and the reads of what it hands back, for one round trip: the
// values it only reads are written into its body, the variables it assigns are declared in
// front of it with their values, and the settings it leaves are read and emptied after it.
std::vector<TPgCommand> DoBlockCommands(const TOraclePgConnection& connection, const TTranslatedStatement& statement,
                                        const std::vector<TPgValue>& values, const TOracleSession::TBindType& bindType)
{
    RequireStandardStrings(connection);
    std::vector<QByteArray> types;
    for (qsizetype i = 0; i < statement.bindNames.size(); ++i) {
        const QString known = statement.bindTypes.value(i);
        types.push_back(!known.isEmpty() ? known.toUtf8() : bindType ? bindType(statement.bindNames[i]) : QByteArray("text"));
    }
    QByteArray body = "DECLARE\n";
    for (const int index : statement.outBindIndexes) {
        const TPgValue& value = values[size_t(index - 1)];
        const QByteArray& type = types[size_t(index - 1)];
        body += "  nax_b" + QByteArray::number(index) + ' ' + type + " := "
            + (value ? "CAST(" + QuotedLiteral(*value) + " AS " + type + ')' : QByteArray("NULL")) + ";\n";
    }
    body += PgText(statement.doBodyPieces.front());
    for (qsizetype i = 0; i < statement.doBodyBinds.size(); ++i) {
        const int index = statement.doBodyBinds[i];
        body += ' ' + BindLiteral(values[size_t(index - 1)], types[size_t(index - 1)]) + ' '
            + PgText(statement.doBodyPieces[i + 1]);
    }
    std::vector<TPgCommand> commands{{"DO " + QuotedLiteral(body)}};
    if (statement.outBindIndexes.isEmpty())
        return commands;
    QByteArray read = "SELECT ";
    QByteArray clear = "SELECT ";
    for (qsizetype i = 0; i < statement.outBindIndexes.size(); ++i) {
        const int index = statement.outBindIndexes[i];
        const QByteArray setting = "'nax.out_" + QByteArray::number(index) + '\'';
        read += (i ? ", " : "") + QByteArray("CAST(substr(nullif(current_setting(") + setting + ", true), ''), 2) AS "
            + types[size_t(index - 1)] + ") AS " + PgIdentifier(statement.bindNames[index - 1].toLower());
        clear += (i ? ", " : "") + QByteArray("set_config(") + setting + ", '', false)";
    }
    commands.push_back({read, {}, true});
    commands.push_back({clear});
    return commands;
}

} // namespace

void TOracleSession::SetWithNextStatement(const QString& name, const QString& value)
{
    std::lock_guard lock(m_pendingMutex);
    const auto known = std::ranges::find(m_pendingSettings, name, &std::pair<QString, QString>::first);
    if (known != m_pendingSettings.end())
        known->second = value;
    else
        m_pendingSettings.emplace_back(name, value);
}

// The settings waiting for the next statement, taken for one operation: sent after its
// statements, they go once it has succeeded, and are left waiting when it fails (the
// failure skipped them, or the rollback that followed undid them). A value set meanwhile
// is newer and stays.
class TOracleSession::TPendingSettings {
public:
    explicit TPendingSettings(TOracleSession& session)
        : m_session(session)
    {
        std::lock_guard lock(session.m_pendingMutex);
        m_settings = std::exchange(session.m_pendingSettings, {});
    }
    ~TPendingSettings()
    {
        if (m_sent || m_settings.empty())
            return;
        std::lock_guard lock(m_session.m_pendingMutex);
        for (auto& setting : m_settings) {
            const auto& pending = m_session.m_pendingSettings;
            if (std::ranges::find(pending, setting.first, &std::pair<QString, QString>::first) == pending.end())
                m_session.m_pendingSettings.push_back(std::move(setting));
        }
    }
    TPendingSettings(const TPendingSettings&) = delete;
    TPendingSettings& operator=(const TPendingSettings&) = delete;

    // The commands with one that sets the settings after them, in storage; the commands
    // themselves when none waits. The settings join the journal.
    std::span<const TPgCommand> After(std::span<const TPgCommand> commands, std::vector<TPgCommand>& storage)
    {
        if (m_settings.empty())
            return commands;
        TPgCommand set{"SELECT "};
        for (const auto& [name, value] : m_settings) {
            const auto number = [&set] { return QByteArray::number(qsizetype(set.parameters.size()) + 1); };
            set.sql += (set.parameters.empty() ? "" : ", ") + QByteArray("set_config($") + number();
            set.parameters.emplace_back(name.toUtf8());
            set.sql += ", $" + number() + ", false)";
            set.parameters.emplace_back(value.toUtf8());
            m_session.m_transaction.AddJournalSetting(name);
        }
        storage.assign(commands.begin(), commands.end());
        storage.push_back(std::move(set));
        return storage;
    }
    void Sent() { m_sent = true; }

private:
    TOracleSession& m_session;
    std::vector<std::pair<QString, QString>> m_settings;
    bool m_sent = false;
};

TOracleSession::TExecution TOracleSession::Execute(const QString& oracleSql, const TOracleVariables& variables,
                                                   TPgRowSink* sink, TOracleSqlTranslator::TKept* kept)
{
    return Execute(
        oracleSql, [&](const TTranslatedStatement& statement) { return variables.Parameters(statement.bindNames, oracleSql); },
        sink, [&](const QString& name) { return variables.SqlType(name); }, kept);
}

template <typename TBody>
void TOracleSession::RunOperation(const QString& oracleSql, TBody&& body, const std::function<bool()>& mayRunAgain)
{
    const bool onOwnThread = QThread::currentThread() == thread();
    WithOneRunAfterLoss(
        [&] {
            TChangeNotice notice(*this);
            {
                TUse use(*this, &notice);
                RequireConnected(m_connection, oracleSql);
                if (!m_catalogLoaded)
                    LoadCatalog();
                body();
                // A worker thread tells (queued) while it still holds the session, so that it
                // reads the state its own operation left and not that of the next caller.
                if (!onOwnThread)
                    notice.Tell();
            }
            if (onOwnThread)
                notice.Tell();
        },
        mayRunAgain ? mayRunAgain : [] { return false; });
}

std::shared_ptr<const TTranslatedStatement> TOracleSession::Translate(const QString& oracleSql,
                                                                      TOracleSqlTranslator::TKept* kept)
{
    return kept ? m_translator.Translate(oracleSql, *kept) : m_translator.Translate(oracleSql);
}

TOracleSession::TExecution TOracleSession::ExecuteUndone(const QString& oracleSql, const TOracleVariables& variables,
                                                         TPgRowSink* sink, TOracleSqlTranslator::TKept* kept)
{
    TExecution execution;
    TWatchedSink watched(sink);
    RunOperation(
        oracleSql,
        [&] {
            execution.statement = Translate(oracleSql, kept);
            const TTranslatedStatement& statement = *execution.statement;
            // DDL and transaction control would end the transaction around the savepoint.
            if (statement.kind != TOracleStatementKind::Query || statement.runsAsDo)
                throw EOracleError(900, QStringLiteral("invalid SQL statement: only a select runs with its effects undone"),
                                   {}, oracleSql);
            const TPgCommand select{statement.pgSql, variables.Parameters(statement.bindNames, oracleSql), true,
                                    sink && sink->PrefersChunks(), false, sink && sink->ReadsBinary()};
            try {
                execution.rowsProcessed = m_transaction.RunUndone(select, watched.Sink());
            } catch (const EOracleError& error) {
                throw error.WithStatement(oracleSql);
            }
        },
        [&] { return !watched.Touched(); });
    return execution;
}

TOracleSession::TExecution TOracleSession::Execute(const QString& oracleSql, const TPrepare& prepare, TPgRowSink* sink,
                                                   const TBindType& bindType, TOracleSqlTranslator::TKept* kept)
{
    TExecution execution;
    TWatchedSink watched(sink);
    // Failed before its text was translated (the connection's first statement reads the
    // catalogue), or as a select that handed on no row.
    const auto readFailed = [&] {
        return !execution.statement
            || (execution.statement->kind == TOracleStatementKind::Query && !execution.statement->runsAsDo
                && !watched.Touched());
    };
    sink = watched.Sink();
    RunOperation(oracleSql, [&] {
        // A caller that runs its text once more: a select, too, is then prepared.
        const bool again = kept && kept->statement;
        execution.statement = Translate(oracleSql, kept);
        const TTranslatedStatement& statement = *execution.statement;
        if (statement.kind == TOracleStatementKind::Transaction) {
            m_transaction.RunTransactionControl(statement.sql);
        } else {
            // A plain statement is one command, made without a list around it. A call (what
            // a package client sends, again and again with other values) is prepared once on
            // the connection, and so is a select that its caller runs again (a dataset that
            // reopens for another master row), unless a cursor fetches it.
            const bool inChunks = statement.kind == TOracleStatementKind::Query && sink && sink->PrefersChunks();
            const TPgCommand plain = statement.runsAsDo
                ? TPgCommand()
                : TPgCommand{statement.pgSql, prepare(statement), true, inChunks,
                             statement.kind == TOracleStatementKind::Block || statement.kind == TOracleStatementKind::ReadingCall
                                 || (again && statement.kind == TOracleStatementKind::Query && !inChunks),
                             sink && sink->ReadsBinary()};
            const std::vector<TPgCommand> block =
                statement.runsAsDo ? DoBlockCommands(m_connection, statement, prepare(statement), bindType) : std::vector<TPgCommand>();
            execution.rowsProcessed = RunStatement(oracleSql, statement.runsAsDo ? std::span(block) : std::span(&plain, 1),
                                                   statement.kind, sink);
        }
    }, readFailed);
    return execution;
}

qint64 TOracleSession::RunStatement(const QString& oracleSql, std::span<const TPgCommand> commands, TOracleStatementKind kind,
                                    TPgRowSink* sink)
{
    // A read in chunks is followed only by the end of its block, and some DDL must be alone
    // in its exchange.
    std::optional<TPendingSettings> settings;
    if (std::ranges::none_of(commands, &TPgCommand::inChunks) && kind != TOracleStatementKind::Ddl)
        settings.emplace(*this);
    std::vector<TPgCommand> withSettings;
    const std::span<const TPgCommand> sent = settings ? settings->After(commands, withSettings) : commands;
    qint64 rowsProcessed = 0;
    try {
        try {
            rowsProcessed = m_transaction.RunOperation(sent, kind, sink);
        } catch (const EOracleError& error) {
            // A prepared call whose routine was made anew with other parameters fails, and
            // the failure undid the statement alone: it runs once more, parsed anew.
            if (commands.size() != 1 || !commands.front().prepared || !PgStaleStatementState(error.SqlState())
                || m_connection.IsBroken())
                throw;
            rowsProcessed = m_transaction.RunOperation(sent, kind, sink);
        }
    } catch (const EOracleError& error) {
        throw error.WithStatement(oracleSql);
    }
    if (settings)
        settings->Sent();
    if (m_autoCommit)
        m_transaction.Commit();
    return rowsProcessed;
}

void TOracleSession::WriteLargeObject(unsigned oid, qint64 position, QByteArrayView bytes)
{
    static const QString oracleSql = QStringLiteral("call nax_compat.lob_write(:loid, :pos, :data)");
    RunOperation(oracleSql, [&] {
        TPgCommand write{"CALL nax_compat.lob_write($1::oid, $2::bigint, $3::bytea)",
                         {QByteArray::number(oid), QByteArray::number(position),
                          QByteArray::fromRawData(bytes.data(), bytes.size())},
                         false, false, true};
        write.binaryParameters = 1 << 2;
        RunStatement(oracleSql, std::span(&write, 1), TOracleStatementKind::Dml, nullptr);
    });
}

namespace {

// Hands the rows of several streamed commands each to its own sink: a command's rows follow
// its description, and only the commands of the statements stream.
class TSinkSequence : public TPgRowSink {
public:
    explicit TSinkSequence(std::span<TOracleSession::TTogether> statements)
        : m_statements(statements)
    {
    }
    void Describe(const PGresult* description) override
    {
        m_current = m_statements[m_next++].sink;
        if (m_current)
            m_current->Describe(description);
    }
    void AddRow(const PGresult* rows, int row) override
    {
        if (m_current)
            m_current->AddRow(rows, row);
    }
    void AddRows(const PGresult* rows) override
    {
        if (m_current)
            m_current->AddRows(rows);
    }
    bool ReadsBinary() const override { return false; }

private:
    std::span<TOracleSession::TTogether> m_statements;
    size_t m_next = 0;
    TPgRowSink* m_current = nullptr;
};

} // namespace

void TOracleSession::ExecuteTogether(std::span<TTogether> statements)
{
    if (statements.empty())
        return;
    bool oneByOne = false;
    bool handedOn = false;
    RunOperation(statements.front().oracleSql, [&] {
        std::vector<std::shared_ptr<const TTranslatedStatement>> translated;
        std::vector<TPgCommand> commands;
        try {
            for (const TTogether& together : statements) {
                NAX_ASSERT(together.variables);
                auto statement = Translate(together.oracleSql, together.kept);
                if (together.undone || statement->kind != TOracleStatementKind::Query || statement->runsAsDo) {
                    oneByOne = true;
                    break;
                }
                commands.push_back({statement->pgSql, together.variables->Parameters(statement->bindNames, together.oracleSql),
                                    true, false, false, together.sink && together.sink->ReadsBinary()});
                translated.push_back(std::move(statement));
            }
        } catch (const std::exception&) {
            // Execute raises it again, in its turn, after the statements before it have run.
            oneByOne = true;
        }
        if (!oneByOne) {
            TSinkSequence sinks(statements);
            TWatchedSink watched(&sinks);
            TPendingSettings settings(*this);
            std::vector<TPgCommand> withSettings;
            try {
                m_transaction.RunOperation(settings.After(commands, withSettings), TOracleStatementKind::Query, &watched);
            } catch (const EOracleError& error) {
                handedOn = watched.Touched();
                // The statements before the one that failed have all their rows; a failure
                // that names none of them (a break before sending) stopped the first.
                const QString failedSql = error.Statement();
                size_t failed = 0;
                while (failed < translated.size() && QString::fromUtf8(translated[failed]->pgSql) != failedSql)
                    ++failed;
                failed = failed == translated.size() ? 0 : failed;
                for (size_t i = 0; i < failed; ++i)
                    statements[i].statement = translated[i];
                throw error.WithStatement(statements[failed].oracleSql);
            }
            settings.Sent();
            for (size_t i = 0; i < translated.size(); ++i)
                statements[i].statement = std::move(translated[i]);
            if (m_autoCommit)
                m_transaction.Commit();
        }
    }, [&] { return !oneByOne && !handedOn; });
    for (TTogether& together : oneByOne ? statements : std::span<TTogether>()) {
        TExecution execution = together.undone
            ? ExecuteUndone(together.oracleSql, *together.variables, together.sink, together.kept)
            : Execute(together.oracleSql, *together.variables, together.sink, together.kept);
        together.rowsProcessed = execution.rowsProcessed;
        together.statement = std::move(execution.statement);
    }
}
