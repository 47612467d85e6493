#pragma once

#include "ZyBindValues.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class TOracleDataSet;
class TOracleQuery;
class TOracleSession;
class INaxDBBackgroundThread;

// The database services of one Oracle session, the way every part of the program talks to
// the database. Callers hold the interfaces (by std::shared_ptr), never the object. The
// component walks take a root object and go through its Qt children, depth first in
// creation order. Each statement can take values for its :names (see TZyBindValue): a
// value that varies is bound, never written into the text.
class INaxDBServices {
public:
    virtual ~INaxDBServices() = default;

    // Cancels edit or insert state of every dataset of this session in the tree, details first.
    virtual void CancelPendingEdits(QObject* root) = 0;
    // Posts edit or insert state, or applies the cached updates, of every dataset of this
    // session in the tree; the caller commits.
    virtual void PostPendingEdits(QObject* root) = 0;
    // One SQL statement or PL/SQL block; with the hourglass when showWait.
    virtual void ExecSQL(const QString& sql, bool showWait) = 0;
    virtual void ExecSQL(const QString& sql, const TZyBindValues& binds, bool showWait) = 0;
    virtual qint64 ExecSQLRowsProcessed(const QString& sql) = 0;
    virtual qint64 ExecSQLRowsProcessed(const QString& sql, const TZyBindValues& binds) = 0;
    // Runs the job in a background-job window on a clone of these services.
    virtual void StartBackgroundJob(std::shared_ptr<INaxDBBackgroundThread> job) = 0;
    virtual void StartBackgroundSQLJob(const QString& sql, const QString& name, const QString& description) = 0;
    // A dataset of this session in the tree has changes, or, with alsoOpenTransaction, the
    // session has written since its last commit.
    virtual bool HasPendingChanges(QObject* root, bool alsoOpenTransaction) = 0;
    // Binds the root and everything below it that can take a session; skips the rest.
    virtual void AssignConnectionToAll(QObject* root) = 0;
    // Binds one component; one that cannot take a session is an internal error.
    virtual void AssignConnectionTo(QObject* component) = 0;

    // The first column of the first row; the default when there is no row or it is null.
    virtual qint64 SelectInteger(const QString& sql, qint64 defaultValue) = 0;
    virtual qint64 SelectInteger(const QString& sql, const TZyBindValues& binds, qint64 defaultValue) = 0;
    virtual QString SelectString(const QString& sql, const QString& defaultValue) = 0;
    virtual QString SelectString(const QString& sql, const TZyBindValues& binds, const QString& defaultValue) = 0;
    virtual QVariant SelectVariant(const QString& sql, const QVariant& defaultValue) = 0;
    virtual QVariant SelectVariant(const QString& sql, const TZyBindValues& binds, const QVariant& defaultValue) = 0;
    // Null when there is no row; else the first row's values as a QVariantList. More than
    // one row raises.
    virtual QVariant SelectRow(const QString& sql) = 0;
    virtual QVariant SelectRow(const QString& sql, const TZyBindValues& binds) = 0;
    // A new dataset of this session, opened; the caller owns it. The binds stay declared
    // on it, so that a refresh reads the same rows.
    virtual std::unique_ptr<TOracleDataSet> OpenDataSet(const QString& sql) = 0;
    virtual std::unique_ptr<TOracleDataSet> OpenDataSet(const QString& sql, const TZyBindValues& binds) = 0;
    // The same for a select whose text another user stored (a pick list's query): whatever
    // it writes is undone once its rows are read, so it cannot act with this user's rights.
    virtual std::unique_ptr<TOracleDataSet> OpenStoredDataSet(const QString& sql) = 0;
    // Appends column 1 of every row to strings; with objects, column 2 as an integer (or the
    // default when it is null) to objects, one per row. Returns the number of rows.
    virtual int FillStrings(const QString& sql, QStringList& strings, QList<qint64>* objects,
                            qint64 defaultObject) = 0;
    virtual int FillStrings(const QString& sql, const TZyBindValues& binds, QStringList& strings,
                            QList<qint64>* objects, qint64 defaultObject) = 0;

    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual void Savepoint(const QString& name) = 0;
    virtual void RollbackToSavepoint(const QString& name) = 0;
    // The role is enabled in the session.
    virtual bool HasRole(const QString& role) = 0;
    // The enabled roles joined by ", ", in the server's order; empty when none.
    virtual QString GetRoles() = 0;
    // New services over a new session of their own, with this session's logon, enabled
    // roles and current schema.
    virtual std::shared_ptr<INaxDBServices> Clone() = 0;
    // The same for a clone that is released on this thread when its use ends (a report
    // run, a window): the session of such a clone released before may serve it, committed
    // and reset as a new logon leaves it, with this session's logon, roles and schema
    // copied again. Opening a window or running a report then costs no new logon and no
    // cold server process.
    virtual std::shared_ptr<INaxDBServices> ReusableClone() = 0;
    virtual QString GetLogonUsername() = 0;
    virtual QString GetLogonPassword() = 0;
    virtual QString GetLogonDatabase() = 0;
    virtual void ShowChangePasswordDialog() = 0;
    // The server answers; never raises.
    [[nodiscard]] virtual bool CheckConnection() = 0;
    virtual void SetConnected(bool connected) = 0;
};

// Runs the statement on a new clone of the services, with the hourglass, and commits it
// there: a write that must be stored at once, whatever the services' own session has open,
// and that must not take the session's open edits along.
void NaxExecSQLCommittedOnClone(INaxDBServices& services, const QString& sql, const TZyBindValues& binds);

// The one value that a select about the login's own rights gives (empty when it gives no
// row), read once per database and login: rights change seldom, and the commands that
// depend on them ask at every update. The key holds the database and the login, since one
// run may log on anew.
QString NaxSelectStringOncePerLogon(INaxDBServices& services, const QString& sql, const TZyBindValues& binds);

// What the login may do with a table, as the server grants it, so that a window offers only
// the writes the server would not refuse; asked once per login and table in the program's run.
struct TNaxTableRights {
    bool insert = false;
    bool update = false;
    bool remove = false;
};
// A table the server does not know may be written by nobody.
TNaxTableRights NaxTableRights(INaxDBServices& services, const QString& table);

class INaxOracleDBServices : public virtual INaxDBServices {
public:
    // Schema and sequence names are written as Oracle writes them and checked against the
    // catalogue before use: an unknown schema raises ORA-01435, an unknown sequence ORA-02289.
    virtual void SetCurrentSchema(const QString& schema) = 0;
    virtual QString GetCurrentSchema() = 0;
    virtual qint64 GetSessionID() = 0;
    virtual qint64 GetNextSequenceValue(const QString& sequenceName) = 0;
};

class INaxOracleDOADBServices : public INaxOracleDBServices {
public:
    virtual TOracleSession* GetSession() = 0;
    // The executed query, on the first row of a select; the caller owns it.
    virtual std::unique_ptr<TOracleQuery> OpenQuery(const QString& sql, bool showWait) = 0;
    virtual std::unique_ptr<TOracleQuery> OpenQuery(const QString& sql, const TZyBindValues& binds, bool showWait) = 0;
};

// An executed query handed to a caller that frees it with the holder.
class INaxOracleQueryHolder {
public:
    virtual ~INaxOracleQueryHolder() = default;
    virtual TOracleQuery* GetQuery() = 0;
};
