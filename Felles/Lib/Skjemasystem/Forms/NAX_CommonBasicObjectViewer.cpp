#include "NAX_CommonBasicObjectViewer.h"

#include "MessageDlg.h"
#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_Dialogs.h"
#include "NAX_Format.h"
#include "NaxApplication.h"
#include "NaxException.h"

#include "OracleDataSet.h"
#include "OracleError.h"
#include "OracleFieldLinks.h"
#include "OracleSession.h"

#include <QScopeGuard>

TNaxCommonBasicObjectViewer::TNaxCommonBasicObjectViewer(QObject* owner, TNAX_MetaController* metaController,
                                                         int tableId)
    : TNaxObjectViewerFrame(owner, metaController, tableId)
    , m_metaController(metaController)
    , m_tableId(tableId)
    , m_lastCheck(m_clock())
{
}

void TNaxCommonBasicObjectViewer::ShowObject(const QString& objectId, std::shared_ptr<INAXObjectViewerArgument> argument)
{
    m_showArgument = std::move(argument);
    const auto releaseArgument = qScopeGuard([this] { m_showArgument.reset(); });
    // The id may be this viewer's own current id, which closing clears.
    const QString id = objectId;
    CloseObject(true);
    m_currentId = id;
    LoadObject();
}

void TNaxCommonBasicObjectViewer::ClearObject(bool createNew)
{
    CloseObject(true);
    m_currentId = createNew ? CreateNewObject() : QString();
    LoadObject();
}

void TNaxCommonBasicObjectViewer::CloseViewer(int& closeAction)
{
    TNaxObjectViewerFrame::CloseViewer(closeAction);
    try {
        CloseObject(true);
    } catch (const EAbort&) {
        closeAction = 0;
    } catch (const Exception& error) {
        // Ignore lets the host close; the changes are then lost.
        if (MessageDlg(NaxFormat(QStringLiteral("Kan ikke lukke objektet. [%s]"), {error.message()}), TMsgDlgType::mtError,
                       TMsgDlgBtn::mbAbort | TMsgDlgBtn::mbIgnore)
            == mrAbort)
            closeAction = 0;
    }
}

void TNaxCommonBasicObjectViewer::SetBrowser(std::shared_ptr<INAXObjectViewerBrowser> browser)
{
    TNaxObjectViewerFrame::SetBrowser(std::move(browser));
    // A viewer's set-up makes datasets of its own (the object editor's property groups),
    // whose edits count as much as those of the datasets it was built with.
    if (m_connected)
        WatchPendingEdits();
}

void TNaxCommonBasicObjectViewer::CloseObject(bool saveFirst)
{
    if (m_currentId.isEmpty())
        return;
    if (saveFirst)
        SaveChangesQuery();
    else
        RollbackChanges();
    // Changes that went with the connection are told when the session reconnects, which may
    // be as the next object is read: as this object's, unless an object left before had them.
    if (!LostWorkNotTold())
        m_lostObjectName.clear();
    else if (m_lostObjectName.isEmpty())
        m_lostObjectName = ObjectNameForUser();
    m_currentId.clear();
    m_lostChanges = false;
}

void TNaxCommonBasicObjectViewer::SaveChangesQuery()
{
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    if (!services)
        return;
    PostPendingEdits(*services);
    // An open transaction counts: server calls may have written without any dataset
    // showing an edit.
    if (!m_lostChanges && !services->HasPendingChanges(PendingChangesRoot(), true))
        return;
    switch (ShowButtonDialog(QStringLiteral("Objekt er endret"), SaveQuestionText(),
                             {QStringLiteral("&Lagre"), QStringLiteral("&Forkast"), QStringLiteral("&Avbryt")}, 2)) {
    case 0:
        CommitChanges();
        break;
    case 1:
        RollbackChanges();
        break;
    default:
        RaiseOperationAborted();
    }
}

QString TNaxCommonBasicObjectViewer::SaveQuestionText() const
{
    QString text = QStringLiteral("Objektet er endret. Vil du lagre endringer?");
    // After an ignored error the open changes also hold those of an object left since.
    if (!m_unsavedObject.id.isEmpty() && m_unsavedObject.id != m_currentId)
        text += QStringLiteral("\n\nDe åpne endringene gjelder også %1, som ikke ble lagret.").arg(m_unsavedObject.name);
    return text;
}

QString TNaxCommonBasicObjectViewer::CreateNewObject()
{
    return {};
}

void TNaxCommonBasicObjectViewer::CommitChanges()
{
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    if (!services)
        return;
    EndTransaction(
        TEnding::Save,
        [&] {
            if (m_lostChanges)
                throw Exception(QStringLiteral("Endringene gikk tapt da lagringen feilet, og kan ikke lagres."));
            // Changes that went with a connection not back yet are not there to save: a
            // reconnect now tells the user so, else the server is still away.
            if (LostWorkNotTold()) {
                RecoverWhenLost(*services);
                throw Exception(QStringLiteral("Forbindelsen til databasen er brutt. Endringene som ikke var lagret, "
                                               "er tapt."));
            }
            PostPendingEdits(*services);
            BeforeCommit();
            if (services->HasPendingChanges(PendingChangesRoot(), true))
                services->Commit();
        },
        QStringLiteral("Kan ikke lagre data."), QStringLiteral("\r\n\r\n") + kSaveErrorButtons);
}

void TNaxCommonBasicObjectViewer::PostPendingEdits(INaxDBServices& services)
{
    // "Lagre" and "Neste" are tool buttons, which take no focus: the editor being typed in
    // finishes first, as leaving it would, exit hook and all.
    OracleFinishFocusedEditor(this);
    services.PostPendingEdits(PendingChangesRoot());
}

void TNaxCommonBasicObjectViewer::RollbackChanges()
{
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    if (!services)
        return;
    EndTransaction(
        TEnding::Undo,
        [&] {
            services->CancelPendingEdits(PendingChangesRoot());
            if (services->HasPendingChanges(PendingChangesRoot(), true))
                services->Rollback();
        },
        QStringLiteral("Kan ikke omgjøre endringer."));
}

void TNaxCommonBasicObjectViewer::EndTransaction(TEnding ending, const std::function<void()>& step,
                                                 const QString& heading, const QString& trailer)
{
    // A reconnect while the changes are saved or undone is this call's to answer.
    const QScopeGuard ended([this, was = std::exchange(m_ending, ending), told = std::exchange(m_saveToldLost, false)] {
        m_ending = was;
        m_saveToldLost = told;
    });
    try {
        step();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& error) {
        // Work that went with the connection is gone, as the user has just read: there is
        // nothing to answer, and the object is read again as stored.
        const bool toldLost = m_saveToldLost;
        if (toldLost)
            GetDBServices()->CancelPendingEdits(PendingChangesRoot());
        // A refusal of the program's own (a value a field does not take) is no message of
        // the database's.
        const QString told = dynamic_cast<const EOracleError*>(&error)
            ? QStringLiteral(" \r\nFeilmelding fra basen: \r\n[%s]")
            : QStringLiteral(" \r\n%s");
        const bool abort = !toldLost
            && MessageDlg(heading + NaxFormat(told, {error.message()}) + trailer, TMsgDlgType::mtError,
                          TMsgDlgBtn::mbAbort | TMsgDlgBtn::mbIgnore)
                == mrAbort;
        KeepOrReloadChanges();
        if (abort)
            RaiseOperationAborted();
        return;
    }
    m_modified = false;
    m_lostChanges = false;
    m_unsavedObject = {};
}

void TNaxCommonBasicObjectViewer::KeepOrReloadChanges()
{
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    if (services->HasPendingChanges(PendingChangesRoot(), true)) {
        m_unsavedObject = {m_currentId, ObjectNameForUser()};
        return;
    }
    m_unsavedObject = {};
    // Nothing is open: a failed commit ended the transaction with the changes shown, and no
    // commit can store them any more. The object is read again as stored; without a
    // connection it cannot be, and it stays shown, marked changed, until it can.
    m_lostChanges = true;
    m_modified = true;
    if (m_currentId.isEmpty() || !services->CheckConnection())
        return;
    try {
        LoadObject();
    } catch (const Exception&) {
        // The failure already shown is the one to report; the object stays marked changed.
        return;
    }
    m_lostChanges = false;
    m_modified = false;
}

bool TNaxCommonBasicObjectViewer::IsModified()
{
    const auto now = m_clock();
    if (!std::exchange(m_checkDue, false) && now - m_lastCheck <= kModifiedCheckInterval)
        return m_lostChanges || m_modified;
    m_lastCheck = now;
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    if (!m_connected || !services) {
        m_modified = false;
        return m_lostChanges;
    }
    try {
        // Changes that a failed commit took, or a connection that the session could not get
        // back yet, are no longer on the server but still shown: they count until the object
        // is read again. For those the connection took, the reconnect that each check tries
        // tells the user and reads it.
        m_modified = m_lostChanges || LostWorkNotTold() || services->HasPendingChanges(PendingChangesRoot(), true);
        m_checkFailureReported = false;
        if (m_modified)
            RecoverWhenLost(*services);
    } catch (const Exception& error) {
        // The last answer stands and the next check asks again: a passing fault of the
        // connection must not hide the edits made after it.
        if (!m_checkFailureReported)
            ShowMessage(NaxFormat(QStringLiteral("Er ikke koblet til databasen. Endringer kan ikke lagres før "
                                                 "forbindelsen er tilbake.\r\n[%s]"),
                                  {error.message()}));
        m_checkFailureReported = true;
    }
    return m_modified;
}

bool TNaxCommonBasicObjectViewer::HasUnsavedChanges()
{
    m_checkDue = true;
    return IsModified();
}

void TNaxCommonBasicObjectViewer::RecoverWhenLost(INaxDBServices& services)
{
    // Every session of the program comes back; this viewer's reconnect gives the changes up.
    if (auto* oracle = dynamic_cast<INaxOracleDOADBServices*>(&services); oracle && oracle->GetSession())
        NaxRecoverWhenLost(*oracle->GetSession());
}

bool TNaxCommonBasicObjectViewer::LostWorkNotTold()
{
    const auto oracle = std::dynamic_pointer_cast<INaxOracleDOADBServices>(GetDBServices());
    return oracle && oracle->GetSession() && oracle->GetSession()->LostUncommittedWork();
}

void TNaxCommonBasicObjectViewer::LoadObject() {}

void TNaxCommonBasicObjectViewer::RefreshObject()
{
    const QString id = m_currentId;
    CloseObject(false);
    m_currentId = id;
    LoadObject();
}

void TNaxCommonBasicObjectViewer::SetClock(TClock clock)
{
    m_clock = std::move(clock);
    m_lastCheck = m_clock();
}

void TNaxCommonBasicObjectViewer::InitViewer()
{
    TNaxObjectViewerFrame::InitViewer();
    if (const std::shared_ptr<INaxDBServices> services = GetDBServices()) {
        services->AssignConnectionToAll(this);
        m_connected = true;
        if (const auto oracle = std::dynamic_pointer_cast<INaxOracleDOADBServices>(services))
            connect(oracle->GetSession(), &TOracleSession::Reconnected, this, &TNaxCommonBasicObjectViewer::Reconnected,
                    Qt::UniqueConnection);
    }
}

QString TNaxCommonBasicObjectViewer::ObjectNameForUser() const
{
    return QStringLiteral("objekt %1").arg(m_currentId);
}

QString TNaxCommonBasicObjectViewer::MuseumObjectName(const TOracleDataSet& dataSet, const QString& numberField,
                                                      const QString& subNumberField) const
{
    const TOracleField* number = dataSet.Active() && !dataSet.IsEmpty() ? dataSet.FindField(numberField) : nullptr;
    if (!number || number->AsString().isEmpty())
        return TNaxCommonBasicObjectViewer::ObjectNameForUser();
    const TOracleField* subNumber = dataSet.FindField(subNumberField);
    const QString sub = subNumber ? subNumber->AsString() : QString();
    return QStringLiteral("objekt %1").arg(sub.isEmpty() ? number->AsString()
                                                         : number->AsString() + QLatin1Char('/') + sub);
}

void TNaxCommonBasicObjectViewer::WatchPendingEdits()
{
    QObject* root = PendingChangesRoot();
    QList<TOracleDataSet*> dataSets = root->findChildren<TOracleDataSet*>();
    if (auto* own = qobject_cast<TOracleDataSet*>(root))
        dataSets << own;
    for (TOracleDataSet* dataSet : std::as_const(dataSets))
        connect(dataSet, &TOracleDataSet::stateChanged, this, &TNaxCommonBasicObjectViewer::EditStateChanged,
                Qt::UniqueConnection);
}

void TNaxCommonBasicObjectViewer::EditStateChanged()
{
    const auto* dataSet = qobject_cast<const TOracleDataSet*>(sender());
    if (dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert)) {
        // A record in edit is a change whatever the session holds: the answer is known
        // without a question to the server in the middle of the dataset's work.
        m_modified = true;
        m_checkDue = false;
        m_lastCheck = m_clock();
        Q_EMIT pendingEditsChanged();
        return;
    }
    // Whether a post or a cancel left changes is the session's to say, once the dataset
    // that changed its state is done.
    m_checkDue = true;
    QMetaObject::invokeMethod(this, &TNaxCommonBasicObjectViewer::pendingEditsChanged, Qt::QueuedConnection);
}

void TNaxCommonBasicObjectViewer::Reconnected(bool lostUncommittedWork)
{
    const QString left = std::exchange(m_lostObjectName, {});
    // An undo wanted the changes gone, which they are.
    if ((m_currentId.isEmpty() && left.isEmpty()) || m_ending == TEnding::Undo || m_readingAgain)
        return;
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    if (!services
        || !(lostUncommittedWork || m_lostChanges || services->HasPendingChanges(PendingChangesRoot(), false)))
        return;
    // The changes that went are those of the object left, not of the one shown by now.
    const QString lost = left.isEmpty() ? ObjectNameForUser() : left;
    // A save whose work went with the connection reads the object again when it returns.
    if (m_ending == TEnding::Save) {
        m_saveToldLost = true;
        NaxNoteObjectWorkLost(lost);
        return;
    }
    // The rows shown hold what went with the connection; an edit of them now would take the
    // stored rows for another user's changes. They are read again once the reconnect is
    // over and no action of the user is under way: a grid may be writing a typed value into
    // them, and must not see them go while it does, also not while the notice is up.
    m_readingAgain = true;
    NaxApplication::AfterUserAction(this, [this] {
        m_readingAgain = false;
        if (m_currentId.isEmpty())
            return;
        RefreshObject();
        m_modified = false;
        m_lostChanges = false;
        m_unsavedObject = {};
    });
    NaxNoteObjectWorkLost(lost);
}
