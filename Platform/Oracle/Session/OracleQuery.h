#pragma once

#include "OracleRowSet.h"
#include "OracleSqlTranslator.h"
#include "OracleVariables.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <span>

class TOracleSession;

// An SQL statement or block on a session, as the client's code knows the pack's query:
// Oracle SQL with :name binds, declared variables, and after Execute the rows of a select,
// fetched whole, with the cursor on the first. A statement that is not a query hands OUT
// values back as a row: each column whose name is a declared variable's sets it. SELECT ...
// INTO :a, :b outside a block sets a and b from its one row.
class TOracleQuery : public QObject {
    Q_OBJECT
public:
    explicit TOracleQuery(QObject* parent = nullptr);

    TOracleSession* Session() const { return m_session; }
    // A query can move to another session; it is closed first.
    void SetSession(TOracleSession* session);

    const QString& SQL() const { return m_sql; }
    // A new text closes the query.
    void SetSQL(const QString& sql);

    void DeclareVariable(const QString& name, TOracleVariableType type);
    // Makes an integer variable an array (a PL/SQL table) of up to tableSize elements; its
    // value is a QVariantList.
    void DimPLSQLTable(const QString& name, int tableSize);
    void DeleteVariable(const QString& name) { m_variables.Delete(name); }
    void DeleteVariables() { m_variables.DeleteAll(); }
    int VariableCount() const { return m_variables.Count(); }
    void SetVariable(const QString& name, const QVariant& value) { m_variables.Set(name, value); }
    QVariant GetVariable(const QString& name) const { return m_variables.Get(name); }
    TOracleVariableType VariableType(const QString& name) const { return m_variables.Type(name); }
    // By position (see TOracleVariables::IndexOf).
    int VariableIndex(const QString& name) const { return m_variables.IndexOf(name); }
    void SetVariableAt(int index, const QVariant& value) { m_variables.SetAt(index, value); }
    const QVariant& VariableAt(int index) const { return m_variables.At(index); }

    // Runs the statement as one operation of the session (see TOracleSession::Execute).
    void Execute();
    // Runs a select with its effects undone once its rows are in, for a text that holds SQL
    // another user stored (see TOracleSession::ExecuteUndone).
    void ExecuteUndone();
    // Runs the queries of one session together in one round trip (see
    // TOracleSession::ExecuteTogether): each ends as its own Execute would, in order. The
    // first that fails raises; it and those after it are closed, those before it keep their
    // rows.
    static void ExecuteTogether(std::span<TOracleQuery* const> queries);
    // Forgets the rows.
    void Close();

    int FieldCount() const { return m_rows.ColumnCount(); }
    // Upper case.
    QString FieldName(int index) const { return m_rows.ColumnName(index); }
    // Case-insensitive; -1 when there is no such field.
    int FieldIndex(const QString& name) const { return m_rows.ColumnIndex(name); }
    QVariant Field(int index) const;
    QVariant Field(const QString& name) const { return Field(RequireField(name)); }
    bool FieldIsNull(int index) const;
    bool FieldIsNull(const QString& name) const { return FieldIsNull(RequireField(name)); }
    QString FieldAsString(int index) const { return m_rows.String(m_row, index); }
    QString FieldAsString(const QString& name) const { return FieldAsString(RequireField(name)); }
    qint64 FieldAsInteger(int index) const { return Field(index).toLongLong(); }
    qint64 FieldAsInteger(const QString& name) const { return Field(name).toLongLong(); }
    double FieldAsFloat(int index) const { return Field(index).toDouble(); }
    double FieldAsFloat(const QString& name) const { return Field(name).toDouble(); }
    QDateTime FieldAsDate(int index) const { return Field(index).toDateTime(); }
    QDateTime FieldAsDate(const QString& name) const { return Field(name).toDateTime(); }

    // True when there is no current row: after the last Next, for an empty result, and for
    // statements that are not queries.
    bool Eof() const { return m_row >= m_rows.RowCount(); }
    void Next();
    // Rows fetched.
    int RowCount() const { return m_rows.RowCount(); }
    // Rows fetched by a select, rows written by DML.
    qint64 RowsProcessed() const { return m_rowsProcessed; }

private:
    int RequireField(const QString& name) const;
    void TakeOutValues(const TTranslatedStatement& statement);
    // Before a run, and after it what the statement hands back.
    void Prepare();
    void Finish(const TTranslatedStatement& statement, qint64 rowsProcessed);

    QPointer<TOracleSession> m_session;
    QString m_sql;
    // The translation of m_sql on m_session, for the next Execute.
    TOracleSqlTranslator::TKept m_translation;
    TOracleVariables m_variables;
    TOracleRowSet m_rows;
    int m_row = 0;
    qint64 m_rowsProcessed = 0;
};
