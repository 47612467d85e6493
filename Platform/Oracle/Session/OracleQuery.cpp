#include "OracleQuery.h"

#include "OracleSession.h"

TOracleQuery::TOracleQuery(QObject* parent)
    : QObject(parent)
{
}

void TOracleQuery::SetSession(TOracleSession* session)
{
    Close();
    m_session = session;
    m_translation = {};
}

void TOracleQuery::SetSQL(const QString& sql)
{
    Close();
    // The same text again (a package client calling the same routine) keeps its translation.
    if (sql == m_sql)
        return;
    m_sql = sql;
    m_translation = {};
}

void TOracleQuery::DeclareVariable(const QString& name, TOracleVariableType type)
{
    m_variables.Declare(name, type);
}

void TOracleQuery::DimPLSQLTable(const QString& name, int tableSize)
{
    m_variables.DimPLSQLTable(name, tableSize);
}

void TOracleQuery::Close()
{
    m_rows.Clear();
    m_row = 0;
    m_rowsProcessed = 0;
}

void TOracleQuery::Prepare()
{
    NAX_ASSERT(m_session);
    m_rows.Reset();
    m_row = 0;
    m_rowsProcessed = 0;
}

void TOracleQuery::Finish(const TTranslatedStatement& statement, qint64 rowsProcessed)
{
    const bool query = statement.kind == TOracleStatementKind::Query
        || statement.kind == TOracleStatementKind::QueryForUpdate;
    m_rowsProcessed = query ? m_rows.RowCount() : rowsProcessed;
    if (!query || !statement.intoBindNames.isEmpty())
        TakeOutValues(statement);
}

void TOracleQuery::Execute()
{
    Prepare();
    const auto execution = m_session->Execute(m_sql, m_variables, &m_rows, &m_translation);
    Finish(*execution.statement, execution.rowsProcessed);
}

void TOracleQuery::ExecuteUndone()
{
    Prepare();
    const auto execution = m_session->ExecuteUndone(m_sql, m_variables, &m_rows, &m_translation);
    Finish(*execution.statement, execution.rowsProcessed);
}

void TOracleQuery::ExecuteTogether(std::span<TOracleQuery* const> queries)
{
    if (queries.empty())
        return;
    TOracleSession* session = queries.front()->m_session;
    std::vector<TOracleSession::TTogether> together;
    for (TOracleQuery* query : queries) {
        NAX_ASSERT(query->m_session == session);
        query->Prepare();
        together.push_back({query->m_sql, &query->m_variables, &query->m_rows, &query->m_translation, {}, 0});
    }
    size_t finished = 0;
    try {
        session->ExecuteTogether(together);
    } catch (...) {
        // As if each had run on its own: the one that failed and those after it never ran.
        while (finished < queries.size() && together[finished].statement)
            ++finished;
        for (size_t i = finished; i < queries.size(); ++i)
            queries[i]->Close();
        throw;
    }
    try {
        for (; finished < queries.size(); ++finished)
            queries[finished]->Finish(*together[finished].statement, together[finished].rowsProcessed);
    } catch (...) {
        for (size_t i = finished + 1; i < queries.size(); ++i)
            queries[i]->Close();
        throw;
    }
}

void TOracleQuery::TakeOutValues(const TTranslatedStatement& statement)
{
    // The row was only the carrier of the OUT values; its memory stays for the next run.
    struct TCloseRows {
        TOracleQuery& query;
        ~TCloseRows() { query.m_rows.Reset(); }
    } closeRows{*this};
    if (!statement.intoBindNames.isEmpty()) {
        // SELECT ... INTO wants exactly one row, as in PL/SQL.
        if (m_rows.RowCount() == 0)
            throw EOracleError(1403, QStringLiteral("no data found"), {}, m_sql);
        if (m_rows.RowCount() > 1)
            throw EOracleError(1422, QStringLiteral("exact fetch returns more than requested number of rows"), {}, m_sql);
        for (int column = 0; column < statement.intoBindNames.size() && column < m_rows.ColumnCount(); ++column)
            m_variables.SetFromServer(statement.intoBindNames[column], m_rows.ColumnType(column), m_rows.TextOrNull(0, column));
        return;
    }
    // The columns' variables are looked up once for the columns' names, which a call run
    // again shares with its last run.
    const std::vector<int>& variables = m_variables.IndexesOf(m_rows.ColumnNames());
    for (int column = 0; m_rows.RowCount() > 0 && column < m_rows.ColumnCount(); ++column) {
        const int variable = variables[size_t(column)];
        if (variable < 0)
            continue;
        // A value of Qt's types is converted from the text where it lies in the row; a
        // locator or an object (a type of the program's own) may keep the text, and gets a
        // copy.
        const QByteArrayView text = m_rows.TextView(0, column);
        const TPgValue value = m_rows.IsNull(0, column) ? TPgValue()
            : m_variables.At(variable).metaType().id() >= QMetaType::User
            ? TPgValue(text.toByteArray())
            : TPgValue(QByteArray::fromRawData(text.data(), text.size()));
        m_variables.SetFromServerAt(variable, m_rows.ColumnType(column), value);
    }
}

int TOracleQuery::RequireField(const QString& name) const
{
    const int index = m_rows.ColumnIndex(name);
    if (index < 0)
        throw EOracleError(904, QStringLiteral("\"%1\": invalid identifier").arg(name.toUpper()), {}, m_sql);
    return index;
}

QVariant TOracleQuery::Field(int index) const
{
    return m_rows.Value(m_row, index);
}

bool TOracleQuery::FieldIsNull(int index) const
{
    return m_rows.IsNull(m_row, index);
}

void TOracleQuery::Next()
{
    if (!Eof())
        ++m_row;
}
