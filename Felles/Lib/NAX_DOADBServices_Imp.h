#pragma once

#include <chrono>
#include <functional>

#include "NAX_DBServices.h"
#include "OracleSession.h"

#include <QPointer>

class QDialog;
class QTimer;

// The database services over one session of the Oracle layer.
class TNAXDOADBServices : public INaxOracleDOADBServices {
public:
    // Registers the session with the session monitor. With ownsSession the session is
    // destroyed with the services, which ends its connection.
    TNAXDOADBServices(TOracleSession* session, bool ownsSession);
    ~TNAXDOADBServices() override;
    TNAXDOADBServices(const TNAXDOADBServices&) = delete;
    TNAXDOADBServices& operator=(const TNAXDOADBServices&) = delete;

    // Services over newSession that carry sourceSession's logon, enabled roles and schema.
    static std::shared_ptr<TNAXDOADBServices> CreateClone(TOracleSession* sourceSession, TOracleSession* newSession,
                                                          bool ownsSession);

    void CancelPendingEdits(QObject* root) override;
    void PostPendingEdits(QObject* root) override;
    void ExecSQL(const QString& sql, bool showWait) override;
    void ExecSQL(const QString& sql, const TZyBindValues& binds, bool showWait) override;
    qint64 ExecSQLRowsProcessed(const QString& sql) override;
    qint64 ExecSQLRowsProcessed(const QString& sql, const TZyBindValues& binds) override;
    void StartBackgroundJob(std::shared_ptr<INaxDBBackgroundThread> job) override;
    void StartBackgroundSQLJob(const QString& sql, const QString& name, const QString& description) override;
    bool HasPendingChanges(QObject* root, bool alsoOpenTransaction) override;
    void AssignConnectionToAll(QObject* root) override;
    void AssignConnectionTo(QObject* component) override;
    qint64 SelectInteger(const QString& sql, qint64 defaultValue) override;
    qint64 SelectInteger(const QString& sql, const TZyBindValues& binds, qint64 defaultValue) override;
    QString SelectString(const QString& sql, const QString& defaultValue) override;
    QString SelectString(const QString& sql, const TZyBindValues& binds, const QString& defaultValue) override;
    QVariant SelectVariant(const QString& sql, const QVariant& defaultValue) override;
    QVariant SelectVariant(const QString& sql, const TZyBindValues& binds, const QVariant& defaultValue) override;
    QVariant SelectRow(const QString& sql) override;
    QVariant SelectRow(const QString& sql, const TZyBindValues& binds) override;
    std::unique_ptr<TOracleDataSet> OpenDataSet(const QString& sql) override;
    std::unique_ptr<TOracleDataSet> OpenDataSet(const QString& sql, const TZyBindValues& binds) override;
    std::unique_ptr<TOracleDataSet> OpenStoredDataSet(const QString& sql) override;
    int FillStrings(const QString& sql, QStringList& strings, QList<qint64>* objects, qint64 defaultObject) override;
    int FillStrings(const QString& sql, const TZyBindValues& binds, QStringList& strings, QList<qint64>* objects,
                    qint64 defaultObject) override;
    void Commit() override;
    void Rollback() override;
    void Savepoint(const QString& name) override;
    void RollbackToSavepoint(const QString& name) override;
    bool HasRole(const QString& role) override;
    QString GetRoles() override;
    std::shared_ptr<INaxDBServices> Clone() override;
    std::shared_ptr<INaxDBServices> ReusableClone() override;
    QString GetLogonUsername() override;
    QString GetLogonPassword() override;
    QString GetLogonDatabase() override;
    void ShowChangePasswordDialog() override;
    [[nodiscard]] bool CheckConnection() override;
    void SetConnected(bool connected) override;

    void SetCurrentSchema(const QString& schema) override;
    QString GetCurrentSchema() override;
    qint64 GetSessionID() override;
    qint64 GetNextSequenceValue(const QString& sequenceName) override;

    TOracleSession* GetSession() override { return m_session; }
    std::unique_ptr<TOracleQuery> OpenQuery(const QString& sql, bool showWait) override;
    std::unique_ptr<TOracleQuery> OpenQuery(const QString& sql, const TZyBindValues& binds, bool showWait) override;

    // Binds a dataset, package, query, custom package or event to the session; false for
    // anything else.
    bool TryAssignConnectionTo(QObject* component);

protected:
    // The class name that places internal errors.
    virtual QString ClassName() const { return QStringLiteral("TNAXDOADBServices"); }

private:
    // The work's result, on a connected session and, when showWait, under the hourglass.
    template <typename TWork>
    auto RunConnected(bool showWait, const TWork& work);
    std::unique_ptr<TOracleQuery> ExecuteQuery(const QString& sql, const TZyBindValues& binds, bool showWait);
    std::unique_ptr<TOracleDataSet> OpenNewDataSet(const QString& sql, const TZyBindValues& binds, bool readsUndone);
    void RequireConnected() const;
    bool IsOwnDataSet(QObject* component) const;
    // Has the clone's session reconnect like its source, and tells the session monitor.
    static void FollowSource(TOracleSession* sourceSession, TOracleSession* clone);

    QPointer<TOracleSession> m_session;
    bool m_ownsSession;
};

// Copies the logon of source to target: user, password, database, the logon and change
// handlers and the session switches, without connecting.
void CopyOracleLogonSettings(TOracleSession* source, TOracleSession* target);

// Copies the logon of source to target, connects target when source is connected (asking
// to retry while it fails), and gives it source's enabled roles and current schema.
void CopyOracleLogon(TOracleSession* source, TOracleSession* target);

// What a copy of a session takes from it: its enabled roles and its current schema.
struct TNaxSessionState {
    QString roles;
    QString schema;
};
// Runs the PL/SQL statements (none: empty) on the session and reads its state after them,
// in one round trip; an error of the statements is raised as theirs would be.
TNaxSessionState NaxReadSessionState(TOracleSession& session, const QString& statements = {});
// CopyOracleLogon with source's state read already.
void CopyOracleLogon(TOracleSession* source, TOracleSession* target, const TNaxSessionState& state);

// The session's enabled roles, one a row.
inline const QString kNaxSessionRolesSql = QStringLiteral("select role from session_roles");

// Has an operation that finds the session's connection lost reconnect it first, once the
// server answers again, and restore put back what the session had set (its roles, its
// schema). The user is told once, after the sessions that one loss took are all back (see
// TOracleSession::RecoverConnection), that the connection was lost and is back, and what
// unsaved work went with it: each window's as it noted it (NaxNoteWorkLost), else that
// what was written and not saved is lost when it was.
void NaxReconnectWhenLost(TOracleSession* session, std::function<void(TOracleSession&)> restore);
// A sentence for that notice about a window's work that went with the connection, from a
// window told of the reconnect (TOracleSession::Reconnected).
void NaxNoteWorkLost(const QString& sentence);
// That sentence for a viewer whose object's changes went with the connection and which reads
// the object again; objectName is the object as the user knows it ("objekt 1007/2").
void NaxNoteObjectWorkLost(const QString& objectName);

// Has the program's sessions come back (TOracleSession::RecoverConnection) when this one's
// server no longer answers, as found by asking it now: the check of a window that holds work
// not saved, so that work a restart took is told, and given up, as soon as the server is
// back, without waiting for the user to act on it. A session busy with an operation is left
// to that operation, which finds a loss itself.
void NaxRecoverWhenLost(TOracleSession& session);

// How often a window that holds work not saved asks whether its server still answers.
inline constexpr std::chrono::milliseconds kNaxUnsavedWorkCheckInterval{2000};

// The check of a window without an object viewer's own (the reference-table editor, the SQL
// window): every interval while the window holds work not saved (holdsWork), or its session
// lost such work and has not connected anew, NaxRecoverWhenLost. The window hears of the
// return through TOracleSession::Reconnected, within an interval of the server's, and the
// user from the one notice of the reconnect. A child of the window.
class TNaxUnsavedWorkWatch : public QObject {
public:
    TNaxUnsavedWorkWatch(QObject& window, TOracleSession& session, std::function<bool()> holdsWork);

    // One check, as the interval's tick makes it.
    void Check();

private:
    QPointer<TOracleSession> m_session;
    std::function<bool()> m_holdsWork;
};

// Watches a dialog whose rows rest on work that its session has not committed (what an
// operation wrote before the dialog opened). When a lost connection takes that work, the
// dialog is rejected once the session is back, and the notice of the reconnect says that its
// changes are lost: a save there would meet rows that are gone. A child of the dialog.
class TNaxDialogWorkWatch : public QObject {
public:
    TNaxDialogWorkWatch(QDialog& dialog, TOracleSession& session);

    // Runs a user action of the dialog as NaxApplication::RunUserAction does, except that
    // the error of the lost connection that ended the dialog is not shown after the notice
    // that has told it.
    void RunUserAction(const std::function<void()>& action);

private:
    QDialog& m_dialog;
    bool m_workLost = false;
};

// Runs a read that no user asked for (a timer's) on the services' session. One that finds
// the connection lost stops the timer without a word, and the session's reconnect starts
// it again: the user hears of the loss once, from the reconnect that the next operation of
// any session makes, not from every tick while the server is away. One that finds the
// session busy with another operation (its window's search) leaves it to the next tick.
// Other errors are raised.
void NaxRefreshWhileConnected(QTimer& timer, INaxDBServices* services, const std::function<void()>& refresh);

// Sets the session's logon from the switch value user/password@database; false, leaving the
// session as it was, when the switch is missing or the value lacks a "/" before its first "@".
bool SetLogonFromCmdLine(TOracleSession* session, const QString& switchName, const QString& switchChars,
                         bool ignoreCase);
// The same over a given parameter list (the program's path first).
bool SetLogonFromCmdLine(TOracleSession* session, const QString& switchName, const QString& switchChars,
                         bool ignoreCase, const QStringList& parameters);

// user/password@database. It holds the password: never put it on a command line or in a log.
QString GetLogonString(const TOracleSession* session);

class TNaxOracleQueryHolder : public INaxOracleQueryHolder {
public:
    explicit TNaxOracleQueryHolder(std::unique_ptr<TOracleQuery> query);
    ~TNaxOracleQueryHolder() override;
    TOracleQuery* GetQuery() override { return m_query.get(); }

private:
    std::unique_ptr<TOracleQuery> m_query;
};
