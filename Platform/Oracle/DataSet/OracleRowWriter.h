#pragma once

#include "OracleTexts.h"
#include "OracleVariables.h"

#include <QString>
#include <QVariant>
#include <vector>

class TOracleRowSet;
class TOracleSession;

// The writes of a dataset by row identity: INSERT, UPDATE and DELETE of one row, and the
// lock check before an edit. The table is the one whose rowid the dataset selected, or the
// one named for it, or else the table of its first table column; a row is found by its
// rowid, or by the table's primary key when no rowid was selected. Only columns of that
// table are written, and never a rowid. Which table and columns these are is asked of the
// server's catalogue at the first write, so opening costs nothing.
class TOracleRowWriter {
public:
    // The columns of a new result: where each comes from, the bind type of each, and the
    // column holding the row id (-1 when none was selected).
    void Describe(const TOracleRowSet& rows, std::vector<TOracleVariableType> types, std::vector<bool> hidden,
                  int rowIdColumn);
    // A table given by name (schema.table or table, as the search path finds it); empty:
    // the one the select tells.
    void SetUpdatingTable(const QString& table);

    // Each takes a record's values by result column; old values find the row. Insert
    // writes the non-null values, so that the table's defaults fill the rest, and puts the
    // new row's identity (row id or key) into the values.
    void Insert(TOracleSession& session, std::vector<QVariant>& values);
    void Update(TOracleSession& session, const std::vector<QVariant>& old, const std::vector<QVariant>& values);
    void Delete(TOracleSession& session, const std::vector<QVariant>& old);
    // Locks the row (FOR UPDATE NOWAIT) and compares it with the old values; raises
    // ERecordRefused with the pack's "locked", "changed" or "deleted by another user". The
    // row locked is marked on the server as held by this session, where its table has a
    // one-column integer key, so that another session refused it is told whose it is: a
    // refusal names the holder where the server can tell.
    void Lock(TOracleSession& session, const std::vector<QVariant>& old);

    // The result columns that identify a row, and the table columns they are; resolved on
    // first use.
    struct TIdentity {
        std::vector<int> columns;
        QStringList names;
    };
    const TIdentity& Identity(TOracleSession& session);

private:
    struct TTarget {
        QString table; // quoted, with its schema
        bool byRowId = false;
        TIdentity identity;
        std::vector<int> columns; // the result columns written
        QStringList names;        // their table columns
        QString heldKey;          // quoted: the one-column integer key that marks name a row by
        bool hasRowId = false;    // by which the server notes who last wrote a row
    };
    const TTarget& Resolve(TOracleSession& session);
    unsigned TargetTable(TOracleSession& session);
    struct TStatement {
        QString sql;
        TOracleVariables variables;
        int count = 0;
        QString Bind(TOracleVariableType type, const QVariant& value);
    };
    QString IdentityCondition(TStatement& statement, const std::vector<QVariant>& old);
    qint64 Run(TOracleSession& session, TStatement& statement, TOracleRowSet* rows = nullptr);
    // The refusal of a row that another session holds, naming its login where the server can.
    ERecordRefused LockedRefusal(TOracleSession& session, const std::vector<QVariant>& old);
    // The refusal of a row that another session changed since it was read, naming the login
    // that last wrote it where the server noted one.
    ERecordRefused ChangedRefusal(TOracleSession& session, const std::vector<QVariant>& old);
    // The refusal for the reason, naming the login that an SQL expression over the row gives.
    ERecordRefused RefusalNaming(TOracleSession& session, const std::vector<QVariant>& old, TOracleTextRole reason,
                                 const QString& login);
    // Completes an UPDATE or DELETE with the row's identity and runs it.
    void WriteRow(TOracleSession& session, TStatement& statement, const std::vector<QVariant>& old);

    struct TColumn {
        unsigned table = 0;
        int tableColumn = 0;
        TOracleVariableType type = otString;
        bool hidden = false;
    };
    std::vector<TColumn> m_columns;
    int m_rowIdColumn = -1;
    QString m_updatingTable;
    bool m_resolved = false;
    TTarget m_target;
};
