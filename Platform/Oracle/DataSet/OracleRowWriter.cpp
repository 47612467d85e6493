/*
 * Turns a dataset's single-row inserts, updates, deletes and edit locks into SQL against one
 * table, passing every value as a numbered bind variable. Describe records each result column's
 * source table and column, bind type and hidden flag, and clears the cached target. The first
 * write then calls Resolve, which asks the server's catalogue for the table's quoted name, its
 * columns, primary key and rowid column, and caches them in m_target until Describe or
 * SetUpdatingTable runs again. Updates, deletes and locks find the row through IdentityCondition
 * over the values as read, and a refused lock runs one more query through RefusalNaming to name a
 * login.
 */
#include "OracleRowWriter.h"

#include "OracleRowSet.h"
#include "OracleSession.h"
#include "OracleTexts.h"

namespace {

QString Quoted(const QString& name)
{
    // Wraps the name in double quotes and doubles any inside, so a"b becomes "a""b" and case and
    // odd characters reach the server as given.
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// A value read back and a value held compare as Oracle compares them: a number is a
// number whatever its C++ type.
bool SameValue(const QVariant& read, const QVariant& held)
{
    // A null matches only a null; otherwise QVariant's own comparison decides.
    if (read.isNull() || held.isNull())
        return read.isNull() == held.isNull();
    return read == held;
}

} // namespace

QString TOracleRowWriter::TStatement::Bind(TOracleVariableType type, const QVariant& value)
{
    // Names run P0, P1, … in bind order, so placeholders stay unique when a condition is appended
    // after the assignments.
    const QString name = QStringLiteral("P%1").arg(count++);
    variables.Declare(name, type);
    variables.Set(name, value);
    return QLatin1Char(':') + name;
}

void TOracleRowWriter::Describe(const TOracleRowSet& rows, std::vector<TOracleVariableType> types,
                                std::vector<bool> hidden, int rowIdColumn)
{
    // types and hidden are read with at, so each needs an entry per result column.
    m_columns.clear();
    for (int column = 0; column < rows.ColumnCount(); ++column)
        m_columns.push_back({rows.ColumnTable(column), rows.ColumnTableColumn(column), types.at(size_t(column)),
                             hidden.at(size_t(column))});
    m_rowIdColumn = rowIdColumn;
    // New columns may come from another table, so the catalogue is asked again at the next write.
    m_resolved = false;
    m_target = {};
}

void TOracleRowWriter::SetUpdatingTable(const QString& table)
{
    m_updatingTable = table;
    m_resolved = false;
}

qint64 TOracleRowWriter::Run(TOracleSession& session, TStatement& statement, TOracleRowSet* rows)
{
    // Callers that need only the processed count still give Execute a row set to fill.
    TOracleRowSet ignored;
    return session
        .Execute(
            statement.sql,
            [&statement](const TTranslatedStatement& translated) {
                // The session's translation names the binds it found, and the statement's
                // variables supply their values by those names.
                return statement.variables.Parameters(translated.bindNames, statement.sql);
            },
            rows ? rows : &ignored)
        .rowsProcessed;
}

unsigned TOracleRowWriter::TargetTable(TOracleSession& session)
{
    // A named table wins over anything the select tells.
    if (!m_updatingTable.isEmpty()) {
        // A table that is not there is the server's error (ORA-00942).
        TStatement statement;
        // The server turns the name into its table number, following the search path when no
        // schema is given; binding keeps the name out of the SQL text.
        statement.sql = QStringLiteral("select cast(cast(%1 as regclass) as oid) as oid from dual")
                            .arg(statement.Bind(otString, m_updatingTable));
        TOracleRowSet rows;
        Run(session, statement, &rows);
        // The table number is the first value of the first row.
        return unsigned(rows.Value(0, 0).toLongLong());
    }
    // Next comes the table of the selected rowid; a table number of 0 marks a column that is not a
    // table column.
    if (m_rowIdColumn >= 0 && m_columns[size_t(m_rowIdColumn)].table)
        return m_columns[size_t(m_rowIdColumn)].table;
    // Last, the first non-hidden result column taken from a table.
    for (const TColumn& column : m_columns) {
        if (column.table && !column.hidden)
            return column.table;
    }
    throw Exception(QStringLiteral("The dataset selects no table column that it could update"));
}

const TOracleRowWriter::TTarget& TOracleRowWriter::Resolve(TOracleSession& session)
{
    // The catalogue is asked once per Describe or SetUpdatingTable.
    if (m_resolved)
        return m_target;
    const unsigned table = TargetTable(session);
    TStatement statement;
    // One row per live column of the table: its number and name, the schema and table names,
    // whether it is in the primary key, and whether its type is one the query treats as integral.
    statement.sql = QStringLiteral(
                        "select a.attnum, a.attname, n.nspname, c.relname, "
                        "coalesce(a.attnum = any(i.indkey), false) as pk, "
                        "a.atttypid in (20, 21, 23) as integral "
                        "from pg_catalog.pg_attribute a "
                        "join pg_catalog.pg_class c on c.oid = a.attrelid "
                        "join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
                        "left join pg_catalog.pg_index i on i.indrelid = c.oid and i.indisprimary "
                        "where a.attrelid = %1 and a.attnum > 0 and not a.attisdropped")
                        .arg(statement.Bind(otInteger, qlonglong(table)));
    TOracleRowSet catalogue;
    Run(session, statement, &catalogue);
    TTarget target;
    int rowIdNumber = 0;
    std::vector<std::pair<int, QString>> keys;
    bool integralKey = false;
    QHash<int, QString> names;
    for (int row = 0; row < catalogue.RowCount(); ++row) {
        const int number = int(catalogue.Value(row, 0).toLongLong());
        const QString name = catalogue.Value(row, 1).toString();
        names.insert(number, name);
        // Every row carries the same schema and table, so the last assignment stands for all.
        target.table = Quoted(catalogue.Value(row, 2).toString()) + QLatin1Char('.') + Quoted(catalogue.Value(row, 3).toString());
        // Rowid identity and the written-by lookup rely on a table column of exactly this name.
        if (name == QLatin1String("rowid"))
            rowIdNumber = number;
        if (catalogue.Value(row, 4).toBool()) {
            keys.emplace_back(number, name);
            // Overwritten for each key column; it decides only when the key has exactly one
            // column, checked below.
            integralKey = catalogue.Value(row, 5).toBool();
        }
    }
    // Held-row marks need a key of exactly one integral column; otherwise heldKey stays empty and
    // Lock adds no mark.
    if (keys.size() == 1 && integralKey)
        target.heldKey = Quoted(keys.front().second);
    target.hasRowId = rowIdNumber != 0;
    for (int column = 0; column < int(m_columns.size()); ++column) {
        const TColumn& origin = m_columns[size_t(column)];
        // Hidden columns, columns of other tables and columns absent from names are never written.
        if (origin.hidden || origin.table != table || !names.contains(origin.tableColumn))
            continue;
        const QString& name = names[origin.tableColumn];
        // A table column selected twice is written once, from its first result column.
        if (!target.names.contains(name)) {
            target.columns.push_back(column);
            target.names << name;
        }
    }
    // Rows are found by rowid only when the dataset's rowid column is this table's rowid column.
    target.byRowId = rowIdNumber && m_rowIdColumn >= 0 && m_columns[size_t(m_rowIdColumn)].table == table
        && m_columns[size_t(m_rowIdColumn)].tableColumn == rowIdNumber;
    if (target.byRowId) {
        target.identity = {{m_rowIdColumn}, {QStringLiteral("rowid")}};
    } else {
        // Otherwise each primary key column must be among the written columns; if one is missing,
        // or the table has no primary key, identity stays empty and IdentityCondition throws at
        // the first write.
        for (const auto& [number, name] : keys) {
            const qsizetype written = target.names.indexOf(name);
            if (written < 0) {
                target.identity = {};
                break;
            }
            target.identity.columns.push_back(target.columns[size_t(written)]);
            target.identity.names << name;
        }
    }
    m_target = std::move(target);
    m_resolved = true;
    return m_target;
}

const TOracleRowWriter::TIdentity& TOracleRowWriter::Identity(TOracleSession& session)
{
    return Resolve(session).identity;
}

QString TOracleRowWriter::IdentityCondition(TStatement& statement, const std::vector<QVariant>& old)
{
    // Reads m_target, so Resolve must have run; each caller resolves first.
    const TIdentity& identity = m_target.identity;
    if (identity.columns.empty())
        throw Exception(QStringLiteral("The dataset cannot find its rows in %1: it selects neither their rowid nor "
                                       "their primary key")
                            .arg(m_target.table));
    QStringList terms;
    // Binds the values as read; a key (id, part) after two assignment binds gives "id" = :P2 and
    // "part" = :P3.
    for (size_t key = 0; key < identity.columns.size(); ++key) {
        const int column = identity.columns[key];
        terms << Quoted(identity.names[qsizetype(key)]) + QLatin1String(" = ")
                + statement.Bind(m_columns[size_t(column)].type, old.at(size_t(column)));
    }
    return terms.join(QLatin1String(" and "));
}

void TOracleRowWriter::Insert(TOracleSession& session, std::vector<QVariant>& values)
{
    const TTarget& target = Resolve(session);
    TStatement statement;
    QStringList names;
    QStringList binds;
    for (size_t written = 0; written < target.columns.size(); ++written) {
        const int column = target.columns[written];
        // Nulls are left out so the table's defaults fill those columns; with none left the
        // statement inserts default values.
        if (values.at(size_t(column)).isNull())
            continue;
        names << Quoted(target.names[qsizetype(written)]);
        binds << statement.Bind(m_columns[size_t(column)].type, values[size_t(column)]);
    }
    statement.sql = names.isEmpty() ? QStringLiteral("insert into %1 default values").arg(target.table)
                                    : QStringLiteral("insert into %1 (%2) values (%3)")
                                          .arg(target.table, names.join(QLatin1String(", ")), binds.join(QLatin1String(", ")));
    QStringList returned;
    // The identity columns come back in identity order, so column key of the returned row is
    // identity column key.
    for (const QString& name : target.identity.names)
        returned << Quoted(name);
    if (!returned.isEmpty())
        statement.sql += QLatin1String(" returning ") + returned.join(QLatin1String(", "));
    TOracleRowSet rows;
    Run(session, statement, &rows);
    // Copied only when the insert returned exactly one row.
    for (size_t key = 0; key < target.identity.columns.size() && rows.RowCount() == 1; ++key) {
        const TColumn& origin = m_columns[size_t(target.identity.columns[key])];
        // Every column that shows the identity gets it, the hidden copies of the row id too.
        for (size_t column = 0; column < m_columns.size(); ++column) {
            if (m_columns[column].table == origin.table && m_columns[column].tableColumn == origin.tableColumn)
                values[column] = rows.Value(0, int(key));
        }
    }
}

void TOracleRowWriter::Update(TOracleSession& session, const std::vector<QVariant>& old,
                              const std::vector<QVariant>& values)
{
    const TTarget& target = Resolve(session);
    TStatement statement;
    QStringList assignments;
    for (size_t written = 0; written < target.columns.size(); ++written) {
        const size_t column = size_t(target.columns[written]);
        // Only changed columns are assigned; with none, no statement runs.
        if (SameValue(values.at(column), old.at(column)))
            continue;
        assignments << Quoted(target.names[qsizetype(written)]) + QLatin1String(" = ")
                + statement.Bind(m_columns[column].type, values[column]);
    }
    if (assignments.isEmpty())
        return;
    // The SQL ends in "where " so WriteRow can append the identity condition, whose binds continue
    // after the assignments'.
    statement.sql = QStringLiteral("update %1 set %2 where ").arg(target.table, assignments.join(QLatin1String(", ")));
    WriteRow(session, statement, old);
}

void TOracleRowWriter::Delete(TOracleSession& session, const std::vector<QVariant>& old)
{
    const TTarget& target = Resolve(session);
    TStatement statement;
    statement.sql = QStringLiteral("delete from %1 where ").arg(target.table);
    WriteRow(session, statement, old);
}

void TOracleRowWriter::WriteRow(TOracleSession& session, TStatement& statement, const std::vector<QVariant>& old)
{
    // Expects the SQL to end in "where ".
    statement.sql += IdentityCondition(statement, old);
    // The row was there when read; another session has deleted it since.
    if (Run(session, statement) == 0)
        throw ERecordRefused(TOracleTextRole::RecordDeleted);
}

void TOracleRowWriter::Lock(TOracleSession& session, const std::vector<QVariant>& old)
{
    const TTarget& target = Resolve(session);
    TStatement statement;
    QStringList names;
    // The written columns come first in target.names order, so column i of the row read matches
    // target.columns[i] in the comparison below.
    for (const QString& name : target.names)
        names << Quoted(name);
    // The mark comes after the compared columns; it locks the row itself where nobody holds it.
    if (!target.heldKey.isEmpty())
        names << QStringLiteral("nax_felles.nax_mark_held_row(tableoid, %1)").arg(target.heldKey);
    // With no written columns the select returns 1, which still shows whether the row exists.
    statement.sql = QStringLiteral("select %1 from %2 where ")
                        .arg(names.isEmpty() ? QStringLiteral("1") : names.join(QLatin1String(", ")), target.table);
    // nowait makes a row held by another session fail at once instead of waiting.
    statement.sql += IdentityCondition(statement, old) + QLatin1String(" for update nowait");
    TOracleRowSet rows;
    try {
        Run(session, statement, &rows);
    } catch (const EOracleError& error) {
        // Error code 54 becomes the locked refusal naming the holder; any other error passes
        // through.
        if (error.ErrorCode() == 54)
            throw LockedRefusal(session, old);
        throw;
    }
    // No row under the as-read identity means another session deleted it.
    if (rows.RowCount() == 0)
        throw ERecordRefused(TOracleTextRole::RecordDeleted);
    // Any column that differs from its value as read means another session changed the row.
    for (size_t written = 0; written < target.columns.size(); ++written) {
        if (!SameValue(rows.Value(0, int(written)), old.at(size_t(target.columns[written]))))
            throw ChangedRefusal(session, old);
    }
}

ERecordRefused TOracleRowWriter::ChangedRefusal(TOracleSession& session, const std::vector<QVariant>& old)
{
    // Without a rowid column the server notes no writer, so the refusal names no login and no
    // query runs.
    if (!m_target.hasRowId)
        return ERecordRefused(TOracleTextRole::RecordChanged);
    return RefusalNaming(session, old, TOracleTextRole::RecordChanged, QStringLiteral("nax_compat.row_written_by(rowid)"));
}

ERecordRefused TOracleRowWriter::LockedRefusal(TOracleSession& session, const std::vector<QVariant>& old)
{
    // The session that marked the row as held, else one whose open transaction locked it
    // outside a savepoint: a lock under a savepoint names no session once it is released.
    const QString holder = m_target.heldKey.isEmpty()
        ? QStringLiteral("nax_felles.nax_row_lock_holder(xmax)")
        : QStringLiteral("nax_felles.nax_row_held_by(tableoid, %1, xmax)").arg(m_target.heldKey);
    // The holder expression runs over the row found by its as-read identity.
    return RefusalNaming(session, old, TOracleTextRole::RecordLocked, holder);
}

ERecordRefused TOracleRowWriter::RefusalNaming(TOracleSession& session, const std::vector<QVariant>& old,
                                               TOracleTextRole reason, const QString& login)
{
    TStatement statement;
    // The login expression is selected from the same row, found by its as-read identity.
    statement.sql = QStringLiteral("select %1 from %2 where ").arg(login, m_target.table) + IdentityCondition(statement, old);
    TOracleRowSet rows;
    Run(session, statement, &rows);
    // The login is empty unless exactly one row answered.
    return ERecordRefused::By(reason, rows.RowCount() == 1 ? rows.Value(0, 0).toString() : QString());
}
