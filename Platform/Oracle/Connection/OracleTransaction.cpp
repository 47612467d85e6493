#include "OracleTransaction.h"

#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>
#include <libpq-fe.h>
#include <poll.h>

namespace {

const TPgCommand kBegin{"BEGIN"};
const TPgCommand kCommit{"COMMIT"};
const TPgCommand kRollback{"ROLLBACK"};
// Sent around every operation in a transaction, so prepared once.
const TPgCommand kOperationSavepoint{"SAVEPOINT nax_operation", {}, false, false, true};
const TPgCommand kReleaseOperation{"RELEASE SAVEPOINT nax_operation", {}, false, false, true};
const TPgCommand kRollbackOperation{"ROLLBACK TO SAVEPOINT nax_operation"};
const TPgCommand kUndoneSavepoint{"SAVEPOINT nax_undone"};
const TPgCommand kUndoInBlock[] = {{"ROLLBACK TO SAVEPOINT nax_undone"}, {"RELEASE SAVEPOINT nax_undone"}};
// Read in the same round trip as the operation: has the transaction written anything? Sent
// with nearly every call, so prepared once.
const TPgCommand kWritten{"SELECT pg_current_xact_id_if_assigned() IS NOT NULL", {}, false, false, true};

QByteArray SavepointName(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,29}$"));
    if (!identifier.match(name).hasMatch())
        throw EOracleError(OracleErrorCode::kUnknownSavepoint,
                           QStringLiteral("savepoint '%1' never established in this session or is invalid").arg(name));
    return '"' + name.toLower().toUtf8() + '"';
}

// The server said it ended the session (a shutdown, a crash of another server process) or
// would not take it: what the session had not committed is rolled back.
bool SessionEndedByServer(const QByteArray& sqlState)
{
    return sqlState == "57P01" || sqlState == "57P02" || sqlState == "57P03";
}

// Reads, without waiting, what the server has sent since the last exchange: a connection
// that the server has closed meanwhile (a restart ended the session) raises ORA-03113 for
// the statement, before it is sent. Data and the end of the connection come as two reads:
// what the server said last, then nothing, which tells libpq that it has closed.
void RequireNotClosedByServer(const TOraclePgConnection& connection, const QByteArray& statement)
{
    if (connection.IsBroken())
        return;
    PGconn* handle = connection.Handle();
    pollfd socket{PQsocket(handle), POLLIN, 0};
    while (poll(&socket, 1, 0) > 0 && PQconsumeInput(handle) && !connection.IsBroken()) {
    }
    if (connection.IsBroken())
        throw OracleErrorFromServer(nullptr, handle, QString::fromUtf8(statement));
}

// A break that the server took after it had done the statement, which was undone.
EOracleError BrokenAfterAnswer(std::span<const TPgCommand> statements)
{
    return EOracleError(OracleErrorCode::kBroken, QStringLiteral("canceling statement due to user request"), "57014",
                        QString::fromUtf8(statements.back().sql));
}

} // namespace

TOracleTransaction::TOracleTransaction(TOraclePgConnection& connection)
    : m_connection(connection)
{
    ForgetJournalSettings();
}

void TOracleTransaction::ForgetJournalSettings()
{
    // The search path (current schema), the module name, the enabled roles, and the
    // language choice that ALTER SESSION keeps for server code.
    m_journal = {QStringLiteral("search_path"), QStringLiteral("application_name"), QStringLiteral("nax.enabled_roles"),
                 QStringLiteral("nax.nls_language"), QStringLiteral("nax.nls_territory")};
}

void TOracleTransaction::Forget()
{
    m_blockOpen = false;
    m_inTransaction = false;
    ++m_transactionNumber;
    m_savepoints.clear();
    m_undoneSteps.clear();
}

bool TOracleTransaction::Holds(const TMark& mark) const
{
    return mark.transaction == m_transactionNumber
        && std::none_of(m_undoneSteps.begin(), m_undoneSteps.end(), [&mark](const TSteps& undone) {
               return undone.first <= mark.step && mark.step <= undone.last;
           });
}

void TOracleTransaction::AddJournalSetting(const QString& name)
{
    if (!m_journal.contains(name))
        m_journal.append(name);
}

qint64 TOracleTransaction::RunOperation(const TPgCommand& statement, TOracleStatementKind kind, TPgRowSink* sink)
{
    return RunOperation(std::span(&statement, 1), kind, sink);
}

qint64 TOracleTransaction::RunOperation(std::span<const TPgCommand> statements, TOracleStatementKind kind,
                                            TPgRowSink* sink)
{
    using Kind = TOracleStatementKind;
    if (kind == Kind::Ddl) {
        // Oracle commits before and after DDL, whether it succeeds or not.
        Commit();
        TPgExchange exchange = m_connection.Exchange(statements, sink, true);
        if (exchange.error)
            throw *exchange.error;
        return exchange.results[0].rowsProcessed;
    }
    const bool writes = kind == Kind::Dml || kind == Kind::Block || kind == Kind::QueryForUpdate;
    const bool inChunks = std::ranges::any_of(statements, &TPgCommand::inChunks);
    if (!writes && !m_blockOpen && inChunks)
        return RunReadInBlock(statements, sink);
    if (!writes && !m_blockOpen) {
        TPgExchange exchange = m_connection.Exchange(statements, sink, true);
        if (exchange.error)
            throw *exchange.error;
        return exchange.results[0].rowsProcessed;
    }

    if (kind == Kind::Block && !m_blockOpen)
        return RunOpeningBlock(statements, sink);

    // The operation that opens the block needs no savepoint of its own: when it fails,
    // the whole block goes. Once something is written the answer cannot change before the
    // transaction ends, so the server is asked only until then.
    const bool opening = !m_blockOpen;
    const bool askWritten = writes && !m_inTransaction;
    // The savepoint is released once the answers are read, in the same round trip as the
    // next exchange: a break that comes after the server has done the statement still
    // undoes it. The commands after a read in chunks are sent with its last chunk.
    const bool releaseAfterAnswer = !opening && !inChunks;
    // The statements are sent from where they are: their values are not copied.
    QVarLengthArray<const TPgCommand*, 8> commands;
    commands.push_back(opening ? &kBegin : &kOperationSavepoint);
    const qsizetype statementIndex = commands.size();
    for (const TPgCommand& statement : statements)
        commands.push_back(&statement);
    if (!opening && !releaseAfterAnswer)
        commands.push_back(&kReleaseOperation);
    if (askWritten)
        commands.push_back(&kWritten);
    m_blockOpen = true;
    const TPgExchange exchange = ExchangeOfOperation(commands, sink, releaseAfterAnswer);
    if (!exchange.sent) {
        // A break came first and nothing reached the server: the block is as it was.
        m_blockOpen = !opening;
        throw *exchange.error;
    }
    const bool broken = exchange.brokenAfterAnswer;
    if (releaseAfterAnswer && !exchange.error) {
        const TPgCommand* release[] = {&kReleaseOperation};
        const TPgCommand* undo[] = {&kRollbackOperation, &kReleaseOperation};
        m_connection.FinishExchange(broken ? std::span<const TPgCommand* const>(undo) : std::span<const TPgCommand* const>(release));
        if (broken)
            throw BrokenAfterAnswer(statements);
    }
    if (exchange.error || broken) {
        if (opening) {
            // Nothing else is in the block: end it.
            const TPgCommand rollback[] = {kRollback};
            m_connection.Run(rollback);
            Forget();
        } else {
            const TPgCommand undo[] = {kRollbackOperation, kReleaseOperation};
            try {
                m_connection.Run(undo);
            } catch (const EOracleError&) {
                // The statement's error is the one to report; the lost connection that
                // failed the undo is told by the next operation.
            }
        }
        throw exchange.error ? *exchange.error : BrokenAfterAnswer(statements);
    }
    if (askWritten) {
        const auto& rows = exchange.results.back().rows;
        const bool written = !rows.empty() && rows[0][0] == QByteArray("t");
        m_inTransaction = m_inTransaction || written;
        if (opening && !m_inTransaction) {
            // A block that wrote nothing ends at once; reads leave no transaction behind.
            const TPgCommand commit[] = {kCommit};
            m_connection.Run(commit);
            Forget();
        }
    }
    return exchange.results[size_t(statementIndex)].rowsProcessed;
}

TPgExchange TOracleTransaction::ExchangeOfOperation(std::span<const TPgCommand* const> commands, TPgRowSink* sink,
                                                    bool leavingOpen)
{
    try {
        return leavingOpen ? m_connection.ExchangeLeavingOpen(commands, sink, true) : m_connection.Exchange(commands, sink, true);
    } catch (const EOracleError&) {
        Forget();
        throw;
    }
}

qint64 TOracleTransaction::RunUndone(const TPgCommand& select, TPgRowSink* sink)
{
    const std::span<const TPgCommand> undo =
        m_blockOpen ? std::span<const TPgCommand>(kUndoInBlock) : std::span<const TPgCommand>(&kRollback, 1);
    QVarLengthArray<const TPgCommand*, 4> commands{m_blockOpen ? &kUndoneSavepoint : &kBegin, &select};
    for (const TPgCommand& command : undo)
        commands.push_back(&command);
    const TPgExchange exchange = ExchangeOfOperation(commands, sink);
    if (exchange.error) {
        // The failure made the server skip the undo (or, in chunks, left it unsent).
        if (exchange.sent) {
            try {
                m_connection.Run(undo);
            } catch (const EOracleError&) {
                // The select's error is the one to report; the lost connection that failed
                // the undo is told by the next operation.
            }
        }
        throw *exchange.error;
    }
    return exchange.results[1].rowsProcessed;
}

qint64 TOracleTransaction::RunOpeningBlock(std::span<const TPgCommand> statements, TPgRowSink* sink)
{
    // A block (a package call) may write or only read, which its answers tell: it runs in
    // the pipeline's implicit transaction, which a BEGIN after it keeps open when it wrote
    // and the sync commits when it did not, in the same round trip either way. A failure
    // undoes the implicit transaction as a failed opening operation undoes its block.
    QVarLengthArray<const TPgCommand*, 8> commands;
    for (const TPgCommand& statement : statements)
        commands.push_back(&statement);
    commands.push_back(&kWritten);
    TPgExchange exchange;
    try {
        exchange = m_connection.ExchangeLeavingOpen(
            std::span<const TPgCommand* const>(commands.constData(), size_t(commands.size())), sink, true);
    } catch (const EOracleError&) {
        Forget();
        throw;
    }
    if (exchange.error)
        throw *exchange.error;
    if (exchange.brokenAfterAnswer) {
        // The block becomes one that keeps what it did only to be rolled back.
        const TPgCommand* undo[] = {&kBegin, &kRollback};
        m_connection.FinishExchange(undo);
        throw BrokenAfterAnswer(statements);
    }
    const auto& rows = exchange.results.back().rows;
    const bool written = !rows.empty() && rows[0][0] == QByteArray("t");
    const TPgCommand* keep[] = {&kBegin};
    m_connection.FinishExchange(std::span(keep, written ? 1 : 0));
    m_blockOpen = written;
    m_inTransaction = written;
    return exchange.results[0].rowsProcessed;
}

qint64 TOracleTransaction::RunReadInBlock(std::span<const TPgCommand> statements, TPgRowSink* sink)
{
    // The block opens and ends in the same round trip, so that a read leaves none open.
    QVarLengthArray<const TPgCommand*, 8> commands{&kBegin};
    for (const TPgCommand& statement : statements)
        commands.push_back(&statement);
    commands.push_back(&kCommit);
    const TPgExchange exchange = m_connection.Exchange(
        std::span<const TPgCommand* const>(commands.constData(), size_t(commands.size())), sink, true);
    if (exchange.error) {
        if (exchange.sent) {
            // What failed left the block open: end it, and the cursor with it.
            const TPgCommand rollback[] = {kRollback};
            try {
                m_connection.Run(rollback);
            } catch (const EOracleError&) {
                // The statement's error is the one to report; a lost connection is told
                // by the next operation.
            }
        }
        throw *exchange.error;
    }
    return exchange.results[1].rowsProcessed;
}

void TOracleTransaction::Commit()
{
    if (!m_blockOpen)
        return;
    // Whatever COMMIT answers, the server has ended the block.
    Forget();
    // A server that has ended the session since (a restart) has closed the connection: found
    // before the COMMIT is sent, the work is known lost rather than of unknown fate.
    RequireNotClosedByServer(m_connection, kCommit.sql);
    const TPgCommand commit[] = {kCommit};
    try {
        m_connection.Run(commit);
    } catch (const EOracleError& error) {
        // A connection known broken refused the COMMIT before sending it (ORA-03114), and a
        // server that says it ended the session rolled back what was open. One that breaks
        // otherwise may have taken the COMMIT to the server first. (libpq tells a write that
        // the closed connection refused only by what it reads then: the server's last word,
        // or nothing, as after a COMMIT sent.)
        if (error.ErrorCode() == OracleErrorCode::kLostContact && !SessionEndedByServer(error.SqlState()))
            throw error.AsCommitInDoubt();
        throw;
    }
}

QByteArray TOracleTransaction::ReadJournalSql() const
{
    QByteArray sql = "SELECT ";
    for (qsizetype i = 0; i < m_journal.size(); ++i)
        sql += (i ? ", " : "") + QByteArray("current_setting($") + QByteArray::number(i + 1) + ", true)";
    return sql;
}

void TOracleTransaction::RollBackKeepingSessionState(const QByteArray& rollbackSql)
{
    std::vector<TPgValue> names;
    for (const QString& name : std::as_const(m_journal))
        names.emplace_back(name.toUtf8());
    const TPgCommand read{ReadJournalSql(), names};
    const TPgCommand commands[] = {read, {rollbackSql}, read};
    const TPgExchange exchange = m_connection.Run(commands);
    const auto& before = exchange.results[0].rows.at(0);
    const auto& after = exchange.results[2].rows.at(0);

    QByteArray restore;
    std::vector<TPgValue> parameters;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i] || !before[i])
            continue;
        restore += (restore.isEmpty() ? "SELECT " : ", ") + QByteArray("set_config($")
            + QByteArray::number(parameters.size() + 1) + ", $" + QByteArray::number(parameters.size() + 2)
            + ", false)";
        parameters.push_back(names[i]);
        parameters.push_back(before[i]);
    }
    if (!restore.isEmpty()) {
        const TPgCommand apply[] = {{restore, parameters}};
        m_connection.Run(apply);
    }
}

void TOracleTransaction::Rollback()
{
    if (!m_blockOpen)
        return;
    Forget();
    RollBackKeepingSessionState("ROLLBACK");
}

void TOracleTransaction::Savepoint(const QString& name)
{
    std::vector<TPgCommand> commands;
    if (!m_blockOpen)
        commands.push_back(kBegin);
    const QByteArray quotedName = SavepointName(name);
    commands.push_back({"SAVEPOINT " + quotedName});
    m_connection.Run(commands);
    m_blockOpen = true;
    m_savepoints.push_back({quotedName, ++m_step, m_inTransaction});
}

std::vector<TOracleTransaction::TSavepoint>::iterator TOracleTransaction::LatestSavepoint(const QByteArray& quotedName)
{
    const auto latest = std::find_if(m_savepoints.rbegin(), m_savepoints.rend(),
                                     [&](const TSavepoint& savepoint) { return savepoint.quotedName == quotedName; });
    return latest == m_savepoints.rend() ? m_savepoints.end() : std::prev(latest.base());
}

QByteArray TOracleTransaction::EstablishedSavepoint(const QString& name) const
{
    const QByteArray quoted = SavepointName(name);
    if (!m_blockOpen)
        throw EOracleError(OracleErrorCode::kUnknownSavepoint,
                           QStringLiteral("savepoint '%1' never established in this session or is invalid").arg(name));
    return quoted;
}

void TOracleTransaction::RollbackToSavepoint(const QString& name)
{
    const QByteArray quotedName = EstablishedSavepoint(name);
    RollBackKeepingSessionState("ROLLBACK TO SAVEPOINT " + quotedName);
    // The savepoint stays and those set after it go; so do the locks taken since it was
    // set, and the marks from then on no longer hold. A savepoint missing here would be
    // one set behind these calls' back: then no mark of the transaction holds.
    const auto savepoint = LatestSavepoint(quotedName);
    const quint64 first = savepoint == m_savepoints.end() ? 0 : savepoint->step;
    if (savepoint != m_savepoints.end()) {
        m_savepoints.erase(savepoint + 1, m_savepoints.end());
        // What was written since went back, a lock check's row lock among them: a block
        // that held nothing before holds nothing now, though the server keeps the id it
        // gave the transaction (so its answer stays "written" until the block ends; the
        // release of a first savepoint ends such a block).
        m_inTransaction = savepoint->writtenBefore;
    }
    while (!m_undoneSteps.empty() && m_undoneSteps.back().first >= first)
        m_undoneSteps.pop_back();
    m_undoneSteps.push_back({first, m_step});
    ++m_step;
}

void TOracleTransaction::ReleaseSavepoint(const QString& name)
{
    const QByteArray quotedName = EstablishedSavepoint(name);
    // The savepoints set after it go with it. A block that a savepoint opened and that has
    // written nothing ends with its last savepoint, as one that a read opened does.
    const auto released = LatestSavepoint(quotedName);
    const bool ends = released == m_savepoints.begin() && !m_inTransaction;
    std::vector<TPgCommand> commands{{"RELEASE SAVEPOINT " + quotedName}};
    if (ends)
        commands.push_back(kCommit);
    m_connection.Run(commands);
    if (ends)
        Forget();
    else
        m_savepoints.erase(released, m_savepoints.end());
}

void TOracleTransaction::RunTransactionControl(const QString& sql)
{
    static const QRegularExpression commit(QStringLiteral("^\\s*commit(\\s+work)?\\s*;?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rollback(QStringLiteral("^\\s*rollback(\\s+work)?\\s*;?\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression savepoint(QStringLiteral("^\\s*savepoint\\s+(\\S+?)\\s*;?\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rollbackTo(
        QStringLiteral("^\\s*rollback(\\s+work)?\\s+to\\s+(savepoint\\s+)?(\\S+?)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (commit.match(sql).hasMatch())
        return Commit();
    if (rollback.match(sql).hasMatch())
        return Rollback();
    if (const auto match = savepoint.match(sql); match.hasMatch())
        return Savepoint(match.captured(1));
    if (const auto match = rollbackTo.match(sql); match.hasMatch())
        return RollbackToSavepoint(match.captured(3));
    // ORA-00900: invalid SQL statement
    throw EOracleError(900, QStringLiteral("invalid SQL statement"), {}, sql);
}
