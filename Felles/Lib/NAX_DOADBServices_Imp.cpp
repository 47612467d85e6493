/*
 * Implements the DOA-based database services over one Oracle session, with helpers that copy a
 * logon to a new session and bring sessions back after a lost connection. Each statement method
 * goes through ExecuteQuery, which calls RunConnected (an assertion, plus an hourglass only on the
 * GUI thread) and returns the executed query for the caller to read. A clone gets the logon first,
 * then the source's enabled roles and current schema. FollowSource then installs a handler that
 * restores that state from the source after a loss. Each reconnect is noted in one shared notice,
 * to which watches on windows and dialogs add sentences about lost work; TellReconnectNotice shows
 * it when recovery is over.
 */
#include "NAX_DOADBServices_Imp.h"

#include "NAX_Basis.h"
#include "NAX_CloneKeeper.h"
#include "NAX_DOADBBackgroundThread.h"
#include "MessageDlg.h"
#include "NAX_Dialogs.h"
#include "NAX_SessionHooks.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleError.h"
#include "OracleEvent.h"
#include "OracleLogon.h"
#include "OraclePackage.h"
#include "OracleQuery.h"
#include "OracleRecoveryOver.h"
#include "OracleSession.h"
#include "ZyDBMisc.h"
#include "Zymisc.h"

#include <QCoreApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>
#include <optional>
#include <utility>

namespace {

// Visits the root and everything it owns, depth first in creation order, until the visitor
// answers true.
bool AnyInTree(QObject* root, const std::function<bool(QObject*)>& visit)
{
    // The parent is visited before its children. A true answer ends the walk at once, so later
    // siblings are not visited.
    if (visit(root))
        return true;
    for (QObject* child : root->children())
        if (AnyInTree(child, visit))
            return true;
    return false;
}

void ForEachInTree(QObject* root, const std::function<void(QObject*)>& visit)
{
    // The visitor always answers false, so every object in the tree is visited.
    AnyInTree(root, [&visit](QObject* component) {
        visit(component);
        return false;
    });
}

bool InEditOrInsert(const TOracleDataSet& dataSet)
{
    return dataSet.State() == dsEdit || dataSet.State() == dsInsert;
}

// Session component of a bindable kind, in the order the pack tests them.
template <typename T>
bool TryBind(QObject* component, TOracleSession* session)
{
    // qobject_cast gives null unless the component is a T or derives from one; the first matching
    // type in TryAssignConnectionTo's chain binds the component.
    if (auto* bindable = qobject_cast<T*>(component)) {
        bindable->SetSession(session);
        return true;
    }
    return false;
}

// The hourglass belongs to the GUI thread: a background job's statements on its worker
// thread show none.
std::optional<INaxWait> WaitOnGuiThread(bool showWait)
{
    std::optional<INaxWait> wait;
    // An hourglass is made only when showWait is set and the call runs on the application's
    // thread; otherwise the optional stays empty. The caller holds the returned optional, so the
    // hourglass lasts as long as that scope.
    if (showWait && QThread::currentThread() == QCoreApplication::instance()->thread())
        wait.emplace(NaxWaitManager().CreateWait());
    return wait;
}

// Gives target the enabled roles and the current schema that source had.
void ApplySessionState(const TNaxSessionState& state, TOracleSession& target)
{
    const QString enableRoles = QStringLiteral("nax_metadata.nax_role_admin.enable_roles(:roles); ");
    TZyBindValues binds;
    // Empty roles add no bind, and the enable_roles call is then left out of both blocks.
    if (!state.roles.isEmpty())
        binds.append({QStringLiteral("roles"), state.roles});
    // An empty schema takes the plain path: ZySetCurrentSchema gets the empty name, and any roles
    // go in a block of their own.
    if (state.schema.isEmpty()) {
        ZySetCurrentSchema(&target, state.schema);
        if (!binds.isEmpty())
            ZyExecuteNewQuery(&target, QStringLiteral("begin ") + enableRoles + QStringLiteral("end;"), binds);
        return;
    }
    // The source's current schema exists: it is set without asking the catalogue first, as
    // the server names it (a name all in capitals is the server's in small letters, as
    // ALTER SESSION takes it), and with the roles in one round trip.
    binds.append({QStringLiteral("current_schema"),
                  state.schema == state.schema.toUpper() ? state.schema.toLower() : state.schema});
    // One block sets the schema and, only when there are roles, enables them, with all binds
    // collected above.
    ZyExecuteNewQuery(&target,
                      QStringLiteral("begin nax_compat.set_current_schema(:current_schema); ")
                          + (state.roles.isEmpty() ? QString() : enableRoles) + QStringLiteral("end;"),
                      binds);
}

void CopySessionState(TOracleSession& source, TOracleSession& target)
{
    // NaxReadSessionState reads the source's roles and schema in one round trip; ApplySessionState
    // then sets them on target.
    ApplySessionState(NaxReadSessionState(source), target);
}

} // namespace

TNAXDOADBServices::TNAXDOADBServices(TOracleSession* session, bool ownsSession)
    : m_session(session)
    , m_ownsSession(ownsSession)
{
    NAX_ASSERT(session);
    RegisterOracleSession(session);
}

TNAXDOADBServices::~TNAXDOADBServices()
{
    // Only an owned session is deleted. data() gives null if the session is already gone, and
    // deleting null does nothing.
    if (m_ownsSession)
        delete m_session.data();
}

std::shared_ptr<TNAXDOADBServices> TNAXDOADBServices::CreateClone(TOracleSession* sourceSession,
                                                                  TOracleSession* newSession, bool ownsSession)
{
    NAX_ASSERT(sourceSession);
    NAX_ASSERT(newSession);
    // The services, and with ownsSession the session, exist before the copy, so a throw from
    // CopyOracleLogon still frees them.
    auto services = std::make_shared<TNAXDOADBServices>(newSession, ownsSession);
    CopyOracleLogon(sourceSession, newSession);
    // Runs after the logon copy, so its handler replaces the lost-connection handler that
    // CopyOracleLogonSettings copied from the source.
    FollowSource(sourceSession, newSession);
    return services;
}

void TNAXDOADBServices::FollowSource(TOracleSession* sourceSession, TOracleSession* clone)
{
    // A clone lost with its source gets the source's roles and schema again, from the
    // source reconnected first.
    NaxReconnectWhenLost(clone, [source = QPointer(sourceSession)](TOracleSession& lost) {
        if (!source)
            return;
        // The source is recovered first if needed, then checked again; its state is copied only
        // when it answers, otherwise the clone is left as the reconnect made it.
        if (source->CheckConnection(false) != TCheckConnectionResult::ccOK)
            source->RecoverConnection();
        if (source->CheckConnection(false) == TCheckConnectionResult::ccOK)
            CopySessionState(*source, lost);
    });
    ReregisterOracleSession(clone);
}

template <typename TWork>
auto TNAXDOADBServices::RunConnected(bool showWait, const TWork& work)
{
    RequireConnected();
    // The hourglass lives until work returns, so it covers the whole statement.
    const std::optional<INaxWait> wait = WaitOnGuiThread(showWait);
    return work();
}

std::unique_ptr<TOracleQuery> TNAXDOADBServices::ExecuteQuery(const QString& sql, const TZyBindValues& binds,
                                                              bool showWait)
{
    // Every Exec, Select, Fill and OpenQuery method ends here, so each one runs with the same
    // connected check and hourglass rule.
    return RunConnected(showWait, [&] { return ZyExecuteNewQuery(m_session, sql, binds); });
}

void TNAXDOADBServices::RequireConnected() const
{
    // A session without a connection is left to its operation, which tries the reconnect
    // again when the connection was lost, and otherwise fails with the session's own error.
    NAX_ASSERT(m_session);
}

bool TNAXDOADBServices::IsOwnDataSet(QObject* component) const
{
    const auto* dataSet = qobject_cast<TOracleDataSet*>(component);
    // Only datasets bound to this very session count: a dataset of another session in the same
    // window is left alone by the cancel, post and pending-change checks.
    return dataSet && dataSet->Session() == m_session;
}

void TNAXDOADBServices::CancelPendingEdits(QObject* root)
{
    NAX_ASSERT(root);
    NAX_ASSERT(m_session);
    // Details first, so that a master's cancel does not meet a detail still in edit.
    const std::function<void(TOracleDataSet*)> cancel = [&](TOracleDataSet* dataSet) {
        for (TOracleDataSet* detail : dataSet->Details())
            if (IsOwnDataSet(detail))
                cancel(detail);
        if (InEditOrInsert(*dataSet))
            dataSet->Cancel();
    };
    ForEachInTree(root, [&](QObject* component) {
        if (IsOwnDataSet(component))
            cancel(static_cast<TOracleDataSet*>(component));
    });
}

void TNAXDOADBServices::PostPendingEdits(QObject* root)
{
    NAX_ASSERT(root);
    // Parents are posted before their Qt children, in the walk's order.
    ForEachInTree(root, [&](QObject* component) {
        if (!IsOwnDataSet(component))
            return;
        auto* dataSet = static_cast<TOracleDataSet*>(component);
        // The applied rows are in the open transaction, which the caller commits or rolls
        // back; they are no longer pending, or the next post (a viewer's save posts once
        // before asking and once when saving) would write them a second time. After a
        // rollback the viewer reads its object again.
        if (dataSet->CachedUpdates()) {
            dataSet->ApplyUpdates();
            dataSet->CommitUpdates();
        }
        else if (InEditOrInsert(*dataSet))
            dataSet->Post();
    });
}

void TNAXDOADBServices::ExecSQL(const QString& sql, bool showWait)
{
    ExecSQL(sql, {}, showWait);
}

void TNAXDOADBServices::ExecSQL(const QString& sql, const TZyBindValues& binds, bool showWait)
{
    ExecuteQuery(sql, binds, showWait);
}

qint64 TNAXDOADBServices::ExecSQLRowsProcessed(const QString& sql)
{
    return ExecSQLRowsProcessed(sql, {});
}

qint64 TNAXDOADBServices::ExecSQLRowsProcessed(const QString& sql, const TZyBindValues& binds)
{
    // Always with the hourglass; for example, an update that changes three rows returns 3.
    return ExecuteQuery(sql, binds, true)->RowsProcessed();
}

void TNAXDOADBServices::StartBackgroundJob(std::shared_ptr<INaxDBBackgroundThread> job)
{
    TNaxDOADBBackgroundThreadWindow::Open(std::move(job), *this);
}

void TNAXDOADBServices::StartBackgroundSQLJob(const QString& sql, const QString& name, const QString& description)
{
    StartBackgroundJob(std::make_shared<TNaxDBSimpleBackgroundThread>(sql, name, description));
}

bool TNAXDOADBServices::HasPendingChanges(QObject* root, bool alsoOpenTransaction)
{
    // The open transaction is checked first, so with alsoOpenTransaction the answer can be true
    // before root is looked at.
    if (alsoOpenTransaction && m_session && m_session->InTransaction())
        return true;
    NAX_ASSERT(root);
    return AnyInTree(root, [&](QObject* component) {
        if (!IsOwnDataSet(component))
            return false;
        const auto* dataSet = static_cast<TOracleDataSet*>(component);
        // A cached-updates dataset counts only when it has updates pending. Any other counts when
        // it is in edit or insert, or when it is modified outside browse state.
        if (dataSet->CachedUpdates())
            return dataSet->UpdatesPending();
        return InEditOrInsert(*dataSet) || (dataSet->Modified() && dataSet->State() != dsBrowse);
    });
}

void TNAXDOADBServices::AssignConnectionToAll(QObject* root)
{
    NAX_ASSERT(root);
    // Components of other kinds are skipped without notice; only AssignConnectionTo treats them as
    // an error.
    ForEachInTree(root, [&](QObject* component) { TryAssignConnectionTo(component); });
}

void TNAXDOADBServices::AssignConnectionTo(QObject* component)
{
    NAX_ASSERT(component);
    if (!TryAssignConnectionTo(component))
        RaiseInternalError(QStringLiteral("Klarte ikke tilordne TOracleSession til objekt med klasse: ")
                               + QString::fromLatin1(component->metaObject()->className()),
                           ClassName() + QStringLiteral(".AssignConnectionTo"));
}

bool TNAXDOADBServices::TryAssignConnectionTo(QObject* component)
{
    // The types are tried in this order, and the || stops at the first match, so a component is
    // bound only once.
    return TryBind<TOracleDataSet>(component, m_session) || TryBind<TOraclePackage>(component, m_session)
        || TryBind<TOracleQuery>(component, m_session) || TryBind<TOracleCustomPackage>(component, m_session)
        || TryBind<TOracleEvent>(component, m_session);
}

qint64 TNAXDOADBServices::SelectInteger(const QString& sql, qint64 defaultValue)
{
    return SelectInteger(sql, {}, defaultValue);
}

qint64 TNAXDOADBServices::SelectInteger(const QString& sql, const TZyBindValues& binds, qint64 defaultValue)
{
    const auto query = ExecuteQuery(sql, binds, true);
    // No row, or a null first column, gives the default; for example, select max(id) on an empty
    // table gives null, so the method returns defaultValue.
    return query->Eof() || query->FieldIsNull(0) ? defaultValue : query->FieldAsInteger(0);
}

QString TNAXDOADBServices::SelectString(const QString& sql, const QString& defaultValue)
{
    return SelectString(sql, {}, defaultValue);
}

QString TNAXDOADBServices::SelectString(const QString& sql, const TZyBindValues& binds, const QString& defaultValue)
{
    // A CLOB column arrives whole as its text.
    const auto query = ExecuteQuery(sql, binds, true);
    return query->Eof() || query->FieldIsNull(0) ? defaultValue : query->FieldAsString(0);
}

QVariant TNAXDOADBServices::SelectVariant(const QString& sql, const QVariant& defaultValue)
{
    return SelectVariant(sql, {}, defaultValue);
}

QVariant TNAXDOADBServices::SelectVariant(const QString& sql, const TZyBindValues& binds, const QVariant& defaultValue)
{
    const auto query = ExecuteQuery(sql, binds, true);
    return query->Eof() || query->FieldIsNull(0) ? defaultValue : query->Field(0);
}

QVariant TNAXDOADBServices::SelectRow(const QString& sql)
{
    return SelectRow(sql, {});
}

QVariant TNAXDOADBServices::SelectRow(const QString& sql, const TZyBindValues& binds)
{
    const auto query = ExecuteQuery(sql, binds, true);
    // No row gives an invalid QVariant, the null that the interface describes.
    if (query->Eof())
        return {};
    QVariantList row;
    for (int column = 0; column < query->FieldCount(); ++column)
        row.append(query->Field(column));
    // The first row is read before moving on, and a second row then raises instead of returning.
    query->Next();
    if (!query->Eof())
        throw Exception(QStringLiteral("Spørring returnerer mer enn en rad"));
    return row;
}

std::unique_ptr<TOracleDataSet> TNAXDOADBServices::OpenDataSet(const QString& sql)
{
    return OpenDataSet(sql, {});
}

std::unique_ptr<TOracleDataSet> TNAXDOADBServices::OpenDataSet(const QString& sql, const TZyBindValues& binds)
{
    return OpenNewDataSet(sql, binds, false);
}

std::unique_ptr<TOracleDataSet> TNAXDOADBServices::OpenStoredDataSet(const QString& sql)
{
    return OpenNewDataSet(sql, {}, true);
}

std::unique_ptr<TOracleDataSet> TNAXDOADBServices::OpenNewDataSet(const QString& sql, const TZyBindValues& binds,
                                                                  bool readsUndone)
{
    auto dataSet = std::make_unique<TOracleDataSet>();
    dataSet->SetSession(m_session);
    dataSet->SetSQL(sql);
    dataSet->SetReadsUndone(readsUndone);
    // The binds are declared on the dataset itself, so a later refresh runs with the same values.
    ZyDeclareBindValues(*dataSet, binds);
    // The hourglass covers Open, which runs the select.
    const std::optional<INaxWait> wait = WaitOnGuiThread(true);
    dataSet->Open();
    return dataSet;
}

int TNAXDOADBServices::FillStrings(const QString& sql, QStringList& strings, QList<qint64>* objects,
                                   qint64 defaultObject)
{
    return FillStrings(sql, {}, strings, objects, defaultObject);
}

int TNAXDOADBServices::FillStrings(const QString& sql, const TZyBindValues& binds, QStringList& strings,
                                   QList<qint64>* objects, qint64 defaultObject)
{
    const auto query = ExecuteQuery(sql, binds, true);
    int rows = 0;
    // Counts rows as they are read. strings is appended to, never cleared, and an empty result
    // adds nothing and returns 0.
    for (; !query->Eof(); query->Next(), ++rows) {
        strings.append(query->FieldAsString(0));
        if (objects)
            objects->append(query->FieldIsNull(1) ? defaultObject : query->FieldAsInteger(1));
    }
    return rows;
}

void TNAXDOADBServices::Commit()
{
    RequireConnected();
    m_session->Commit();
}

void TNAXDOADBServices::Rollback()
{
    RequireConnected();
    m_session->Rollback();
}

void TNAXDOADBServices::Savepoint(const QString& name)
{
    RequireConnected();
    m_session->Savepoint(name);
}

void TNAXDOADBServices::RollbackToSavepoint(const QString& name)
{
    RequireConnected();
    m_session->RollbackToSavepoint(name);
}

bool TNAXDOADBServices::HasRole(const QString& role)
{
    // The role travels as a bind, never as part of the statement.
    return !ExecuteQuery(QStringLiteral("select role from session_roles where role = upper(:role)"),
                         {{QStringLiteral("role"), role}}, true)
                ->Eof();
}

QString TNAXDOADBServices::GetRoles()
{
    QStringList roles;
    // objects is null, so only column 1 of each row is read.
    FillStrings(kNaxSessionRolesSql, roles, nullptr, 0);
    return roles.join(QStringLiteral(", "));
}

std::shared_ptr<INaxDBServices> TNAXDOADBServices::Clone()
{
    // Owned by the clone from its construction on, so that a failed copy frees it.
    return CreateClone(m_session, new TOracleSession, true);
}

std::shared_ptr<INaxDBServices> TNAXDOADBServices::ReusableClone()
{
    NAX_ASSERT(m_session);
    // Only a connected session that has a keeper reuses sessions; otherwise this falls back to a
    // plain clone.
    TNaxCloneKeeper* keeper = m_session->Connected() ? TNaxCloneKeeper::Of(*m_session) : nullptr;
    if (!keeper)
        return Clone();
    std::unique_ptr<TOracleSession> kept = keeper->Take();
    // Take gives null when the keeper holds no session, and a new session is made then.
    const bool reused = kept != nullptr;
    TOracleSession* session = reused ? kept.release() : new TOracleSession;
    // Released, the session goes back to the keeper, which closes what it does not keep.
    std::shared_ptr<TNAXDOADBServices> services(new TNAXDOADBServices(session, false),
                                                [session, keeper = QPointer(keeper)](TNAXDOADBServices* clone) {
                                                    delete clone;
                                                    std::unique_ptr<TOracleSession> released(session);
                                                    if (keeper)
                                                        keeper->Keep(std::move(released));
                                                });
    // A reused session needs no new logon, so only its settings and state are copied. A new
    // session goes through the full logon copy, with its reconnect prompt.
    if (reused) {
        // The reset session has the logon's settings; the handlers and switches, which the
        // last run may have changed, and the roles and schema come from the source now.
        CopyOracleLogonSettings(m_session, session);
        CopySessionState(*m_session, *session);
    } else {
        CopyOracleLogon(m_session, session);
    }
    // Both paths get the handler that restores state from this source after a loss.
    FollowSource(m_session, session);
    return services;
}

QString TNAXDOADBServices::GetLogonUsername()
{
    return m_session->LogonUsername();
}

QString TNAXDOADBServices::GetLogonPassword()
{
    return m_session->LogonPassword();
}

QString TNAXDOADBServices::GetLogonDatabase()
{
    return m_session->LogonDatabase();
}

void TNAXDOADBServices::ShowChangePasswordDialog()
{
    TOracleLogon logon;
    logon.SetSession(m_session);
    logon.ChangePassword();
}

bool TNAXDOADBServices::CheckConnection()
{
    // No session, or any exception from the check, answers false, so the method never raises.
    if (!m_session)
        return false;
    try {
        return m_session->CheckConnection(false) == TCheckConnectionResult::ccOK;
    } catch (...) {
        return false;
    }
}

void TNAXDOADBServices::SetConnected(bool connected)
{
    // A kept clone ends with its source's logon.
    if (!connected)
        if (TNaxCloneKeeper* keeper = m_session->findChild<TNaxCloneKeeper*>(QString(), Qt::FindDirectChildrenOnly))
            keeper->Close();
    // The keeper is closed before the session disconnects, and only when disconnecting.
    m_session->SetConnected(connected);
    ReregisterOracleSession(m_session);
}

void TNAXDOADBServices::SetCurrentSchema(const QString& schema)
{
    RunConnected(true, [&] { ZySetCurrentSchema(m_session, schema); });
}

QString TNAXDOADBServices::GetCurrentSchema()
{
    return SelectString(QStringLiteral("select sys_context('userenv', 'current_schema') from dual"), QString());
}

qint64 TNAXDOADBServices::GetSessionID()
{
    // -1 is the default for no row or null, and it is turned into an internal error.
    const qint64 id = SelectInteger(QStringLiteral("select sys_context('userenv', 'sessionid') from dual"), -1);
    if (id == -1)
        RaiseInternalError(QStringLiteral("Klarte ikke finne session ID"), ClassName() + QStringLiteral(".GetSessionID"));
    return id;
}

qint64 TNAXDOADBServices::GetNextSequenceValue(const QString& sequenceName)
{
    // A result of -1 raises an internal error naming the sequence.
    const qint64 value = RunConnected(true, [&] { return ZyNextSequenceValue(m_session, sequenceName); });
    if (value == -1)
        RaiseInternalError(QStringLiteral("Klarte ikke finne verdi for sekvens: ") + sequenceName,
                           ClassName() + QStringLiteral(".GetNextSequenceValue"));
    return value;
}

std::unique_ptr<TOracleQuery> TNAXDOADBServices::OpenQuery(const QString& sql, bool showWait)
{
    return OpenQuery(sql, {}, showWait);
}

std::unique_ptr<TOracleQuery> TNAXDOADBServices::OpenQuery(const QString& sql, const TZyBindValues& binds, bool showWait)
{
    return ExecuteQuery(sql, binds, showWait);
}

void CopyOracleLogonSettings(TOracleSession* source, TOracleSession* target)
{
    NAX_ASSERT(source);
    NAX_ASSERT(target);
    // Copies settings and handlers only and does not connect target; CopyOracleLogon connects it
    // afterwards.
    target->SetConnectAs(source->ConnectAs());
    target->SetLogonDatabase(source->LogonDatabase());
    target->SetLogonPassword(source->LogonPassword());
    target->SetLogonUsername(source->LogonUsername());
    target->SetAfterLogOn(source->AfterLogOn());
    target->SetBeforeLogOn(source->BeforeLogOn());
    target->SetOnChange(source->OnChange());
    target->SetOnConnectionLost(source->OnConnectionLost());
    target->SetAutoCommit(source->AutoCommit());
    target->SetThreadSafe(source->ThreadSafe());
    target->SetBytesPerCharacter(source->BytesPerCharacter());
}

TNaxSessionState NaxReadSessionState(TOracleSession& session, const QString& statements)
{
    TOracleQuery query;
    query.SetSession(&session);
    // The given statements run first, in the same block; roles and schema are then read into two
    // out variables in one round trip.
    query.SetSQL(QStringLiteral("begin ") + statements
                 + QStringLiteral(" :enabled_roles := nax_metadata.nax_role_admin.get_enabled_roles; "
                                  "select sys_context('userenv', 'current_schema') into :current_schema from dual; end;"));
    query.DeclareVariable(QStringLiteral("enabled_roles"), otString);
    query.DeclareVariable(QStringLiteral("current_schema"), otString);
    query.Execute();
    return {query.GetVariable(QStringLiteral("enabled_roles")).toString(),
            query.GetVariable(QStringLiteral("current_schema")).toString()};
}

namespace {

// The copy of CopyOracleLogon, with source's state as given (none: read from source once
// target is connected).
void CopyOracleLogon(TOracleSession* source, TOracleSession* target, const TNaxSessionState* sourceState)
{
    CopyOracleLogonSettings(source, target);
    // A source whose connection is lost comes back first, with every session that the same
    // loss took, in the one reconnect the user is told of.
    source->RecoverConnection();
    // target connects only when source is connected. A disconnected source leaves target
    // disconnected, and no state is copied.
    target->SetConnected(source->Connected());
    // Loops while the user picks retry; any other answer raises the abort and leaves target
    // unconnected.
    while (source->Connected() && !target->Connected()) {
        const int answer = ShowMessageDialogEx(QStringLiteral("Pålogging feilet"), TMsgDlgType::mtError,
                                               QStringLiteral("Klarte ikke å opprette ny kobling til databasen."), {},
                                               {QStringLiteral("&Prøv på nytt"), QStringLiteral("&Avbryt")}, 0, 1, {});
        if (answer != 0)
            RaiseOperationAborted();
        target->SetConnected(true);
    }
    // A given sourceState saves reading from source; without one, the state is read now.
    if (target->Connected())
        ApplySessionState(sourceState ? *sourceState : NaxReadSessionState(*source), *target);
    ReregisterOracleSession(target);
}

} // namespace

void CopyOracleLogon(TOracleSession* source, TOracleSession* target)
{
    CopyOracleLogon(source, target, nullptr);
}

void CopyOracleLogon(TOracleSession* source, TOracleSession* target, const TNaxSessionState& state)
{
    CopyOracleLogon(source, target, &state);
}

namespace {

// The notice of the sessions that one loss took, shown once they are all back: the
// recovery of them all runs within one action, and the notice at its end.
struct TReconnectNotice {
    // Set by any reconnect; TellReconnectNotice shows text only when it is set.
    bool pending = false;
    // Once one session in the recovery has lost work, this stays true for the whole notice.
    bool workLost = false;
    // Sentences from windows; when there are any, they take the place of the general lost-work
    // sentence.
    QStringList windowsWorkLost;
};

TReconnectNotice& ReconnectNotice()
{
    // One notice for the whole program, collected across sessions and shown by the recovery-over
    // hook.
    static TReconnectNotice notice;
    return notice;
}

void TellReconnectNotice()
{
    // Windows told of a reconnect that no recovery made (a check of one session) are told
    // by what made it.
    if (!ReconnectNotice().pending) {
        ReconnectNotice().windowsWorkLost.clear();
        return;
    }
    // exchange empties the notice before the message shows, so a reconnect during the dialog
    // starts a fresh notice.
    const TReconnectNotice told = std::exchange(ReconnectNotice(), {});
    QString text = QStringLiteral("Forbindelsen til databasen ble brutt, og er gjenopprettet.");
    // For example, two windows with lost work give the base sentence, a blank line, then their two
    // sentences. With no window sentences but workLost set, the general sentence is added instead.
    if (!told.windowsWorkLost.isEmpty())
        text += QStringLiteral("\n\n") + told.windowsWorkLost.join(QStringLiteral("\n"));
    else if (told.workLost)
        text += QStringLiteral(" Det som ikke var lagret før bruddet, er tapt og må gjøres på nytt.");
    ShowMessage(text);
}

void NoteReconnected(bool workLost)
{
    TReconnectNotice& notice = ReconnectNotice();
    notice.pending = true;
    // The || keeps a true from an earlier session of the same recovery.
    notice.workLost = notice.workLost || workLost;
}

} // namespace

void NaxNoteWorkLost(const QString& sentence)
{
    ReconnectNotice().windowsWorkLost.append(sentence);
}

void NaxNoteObjectWorkLost(const QString& objectName)
{
    NaxNoteWorkLost(
        QStringLiteral("Endringene i %1 var ikke lagret og er tapt. Objektet er lest inn på nytt.").arg(objectName));
}

void NaxReconnectWhenLost(TOracleSession* session, std::function<void(TOracleSession&)> restore)
{
    NAX_ASSERT(session);
    // Replaces any lost-connection handler the session had, including one copied from a source by
    // CopyOracleLogonSettings.
    session->SetOnConnectionLost([restore = std::move(restore)](TOracleSession* lost) {
        // Read before CheckConnection(true) tries the reconnect.
        const bool workLost = lost->LostUncommittedWork();
        // State is restored and noted only after a reconnect made here; a session that stays down,
        // or never went down, does nothing.
        if (lost->CheckConnection(true) != TCheckConnectionResult::ccReconnected)
            return;
        ReregisterOracleSession(lost);
        restore(*lost);
        NoteReconnected(workLost);
    });
    // Set again on each call with the same function; it shows the collected notice when a recovery
    // ends.
    SetOnOracleRecoveryOver(TellReconnectNotice);
}

namespace {

bool IsLostConnection(const EOracleError& error)
{
    // Lost contact and not connected both count as a lost connection for the watches and the
    // refresh.
    return error.ErrorCode() == OracleErrorCode::kLostContact || error.ErrorCode() == OracleErrorCode::kNotConnected;
}

} // namespace

void NaxRecoverWhenLost(TOracleSession& session)
{
    try {
        // A session that answers needs nothing. One that raises because it is in use goes on to
        // RecoverConnection as well.
        if (session.CheckConnection(false) == TCheckConnectionResult::ccOK)
            return;
    } catch (const EOracleError&) {
        // In use: the operation that holds it finds a loss; the sweep below asks the others.
    }
    session.RecoverConnection();
}

TNaxUnsavedWorkWatch::TNaxUnsavedWorkWatch(QObject& window, TOracleSession& session, std::function<bool()> holdsWork)
    : QObject(&window)
    , m_session(&session)
    , m_holdsWork(std::move(holdsWork))
{
    setObjectName(QStringLiteral("UnsavedWorkWatch"));
    auto* timer = new QTimer(this);
    // The timer is the watch's child and the watch is the window's child, so checking ends with
    // the window.
    timer->setInterval(kNaxUnsavedWorkCheckInterval);
    connect(timer, &QTimer::timeout, this, &TNaxUnsavedWorkWatch::Check);
    timer->start();
}

void TNaxUnsavedWorkWatch::Check()
{
    // Work that went with a connection that could not be made again yet is still to be told.
    if (m_session && (m_session->LostUncommittedWork() || m_holdsWork()))
        NaxRecoverWhenLost(*m_session);
}

TNaxDialogWorkWatch::TNaxDialogWorkWatch(QDialog& dialog, TOracleSession& session)
    : QObject(&dialog)
    , m_dialog(dialog)
{
    // Only the first reconnect that lost work closes the dialog: exchange sets m_workLost and
    // returns its old value, so later reconnects return early.
    connect(&session, &TOracleSession::Reconnected, this, [this](bool lostUncommittedWork) {
        if (!lostUncommittedWork || std::exchange(m_workLost, true))
            return;
        NaxNoteWorkLost(QStringLiteral("Endringene i «%1» var ikke lagret og er tapt. Vinduet er lukket.")
                            .arg(m_dialog.windowTitle()));
        // The dialog's sentence joins the shared notice, then reject closes the dialog.
        m_dialog.reject();
    });
}

void TNaxDialogWorkWatch::RunUserAction(const std::function<void()>& action)
{
    NaxApplication::RunUserAction([&] {
        try {
            action();
        } catch (const EOracleError& error) {
            // After the dialog's work was lost, a lost-connection error in its action becomes an
            // abort; any other error is rethrown unchanged.
            if (m_workLost && IsLostConnection(error))
                RaiseOperationAborted();
            throw;
        }
    });
}

void NaxRefreshWhileConnected(QTimer& timer, INaxDBServices* services, const std::function<void()>& refresh)
{
    try {
        refresh();
    } catch (const EOracleError& error) {
        // The session reads for its window meanwhile (a search on its worker): the next tick
        // refreshes.
        if (error.ErrorCode() == OracleErrorCode::kBusy)
            return;
        auto* oracle = dynamic_cast<INaxOracleDOADBServices*>(services);
        // Errors other than a lost connection, and services without a DOA session, propagate to
        // the caller.
        if (!IsLostConnection(error) || !oracle || !oracle->GetSession())
            throw;
        // The timer stops and starts again on the session's next Reconnected. UniqueConnection
        // keeps repeated failures from stacking connections, and SingleShotConnection removes the
        // connection after one start.
        timer.stop();
        QObject::connect(oracle->GetSession(), &TOracleSession::Reconnected, &timer, qOverload<>(&QTimer::start),
                         Qt::ConnectionType(Qt::UniqueConnection | Qt::SingleShotConnection));
    }
}

bool SetLogonFromCmdLine(TOracleSession* session, const QString& switchName, const QString& switchChars,
                         bool ignoreCase, const QStringList& parameters)
{
    const QString value = GetCmdLineSwitchValue(switchName, switchChars, ignoreCase, parameters);
    const qsizetype slash = value.indexOf(QLatin1Char('/'));
    const qsizetype at = value.indexOf(QLatin1Char('@'));
    // The value needs the form user/password@database, with the slash before the at sign. For
    // example, usr/pw@db gives slash 3 and at 6: user usr, password mid(4, 2) = pw, database db. A
    // value that lacks either sign, or has @ before /, is refused, and the session is left as it
    // was.
    if (slash < 0 || at < 0 || at < slash)
        return false;
    session->SetLogonUsername(value.left(slash));
    session->SetLogonPassword(value.mid(slash + 1, at - slash - 1));
    session->SetLogonDatabase(value.mid(at + 1));
    return true;
}

bool SetLogonFromCmdLine(TOracleSession* session, const QString& switchName, const QString& switchChars,
                         bool ignoreCase)
{
    return SetLogonFromCmdLine(session, switchName, switchChars, ignoreCase, QCoreApplication::arguments());
}

QString GetLogonString(const TOracleSession* session)
{
    // The same user/password@database form that SetLogonFromCmdLine reads, password included.
    return session->LogonUsername() + QLatin1Char('/') + session->LogonPassword() + QLatin1Char('@')
        + session->LogonDatabase();
}

TNaxOracleQueryHolder::TNaxOracleQueryHolder(std::unique_ptr<TOracleQuery> query)
    : m_query(std::move(query))
{
    // A holder always has a query, so GetQuery never gives null.
    NAX_ASSERT(m_query);
}

TNaxOracleQueryHolder::~TNaxOracleQueryHolder() = default;
