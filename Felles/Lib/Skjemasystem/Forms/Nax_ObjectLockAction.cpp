/*
 * Keeps a checkable QAction in step with the lock columns of one object's row, and changes them on
 * click. The setters collect services, meta controller, table id and object id. Each change looks
 * the table up again and re-reads the row through RefreshLockStatus, which sets the check mark,
 * enabled state, hint and icon. A click goes through Toggle to SetLocked, which writes the flag
 * under a NOWAIT row lock and then re-reads. A timer calls Update, which re-reads only once the
 * auto-refresh interval has passed.
 */
#include "Nax_ObjectLockAction.h"

#include "NAX_DBServices.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PlatformImageList.h"
#include "NaxApplication.h"
#include "OracleError.h"

namespace {

const QString kNoObject = QStringLiteral("-1");
// How often a shown action that re-reads on its own is updated; the interval decides how
// often it reads.
const int kUpdateMilliseconds = 250;

void SetHint(QAction& action, const QString& shortHint, const QString& longHint)
{
    action.setToolTip(shortHint);
    action.setStatusTip(longHint);
}

} // namespace

TNaxObjectLockAction::TNaxObjectLockAction(QObject* parent)
    : QAction(parent)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    setCheckable(true);
    // A click asks for the opposite of the state shown; the state itself comes from the
    // server, so the check mark Qt toggles is put back by the re-read.
    connect(this, &QAction::triggered, this, [this] { NaxApplication::RunUserAction([this] { Toggle(); }); });
    m_updateTimer.setObjectName(QStringLiteral("LockRefreshTimer"));
    m_updateTimer.setInterval(kUpdateMilliseconds);
    connect(&m_updateTimer, &QTimer::timeout, this,
            [this] { NaxRefreshWhileConnected(m_updateTimer, m_services.get(), [this] { Update(); }); });
}

TNaxObjectLockAction::~TNaxObjectLockAction() = default;

void TNaxObjectLockAction::SetAutoRefreshInterval(int interval)
{
    m_autoRefreshInterval = interval;
    // The timer runs only while an interval is set; Update checks the interval again on each tick.
    if (interval > 0)
        m_updateTimer.start();
    else
        m_updateTimer.stop();
}

void TNaxObjectLockAction::SetDBServices(std::shared_ptr<INaxDBServices> services)
{
    if (services == m_services)
        return;
    m_services = std::move(services);
    // The table is looked up before the re-read because HasObject needs it.
    LookUpTable();
    RefreshLockStatus();
}

void TNaxObjectLockAction::SetMetaController(TNAX_MetaController* controller)
{
    if (controller == m_metaController)
        return;
    m_metaController = controller;
    LookUpTable();
    RefreshLockStatus();
}

void TNaxObjectLockAction::SetTableID(int tableID)
{
    if (tableID == m_tableID)
        return;
    m_tableID = tableID;
    LookUpTable();
    RefreshLockStatus();
}

void TNaxObjectLockAction::SetObjectID(const QString& objectID)
{
    if (objectID == m_objectID)
        return;
    m_objectID = objectID;
    LookUpTable();
    RefreshLockStatus();
}

void TNaxObjectLockAction::LookUpTable()
{
    const std::shared_ptr<INAXMetaData> metaData = m_metaController ? m_metaController->GetMetaData() : nullptr;
    m_table = metaData ? metaData->FindTableByID(m_tableID) : nullptr;
}

bool TNaxObjectLockAction::HasObject() const
{
    // If any piece is missing, RefreshLockStatus disables the action and SetLocked does nothing.
    return m_table && m_services && !m_objectID.isEmpty() && m_objectID != kNoObject;
}

// The object's row; its id is bound, so whatever the id holds it is only compared.
QString TNaxObjectLockAction::ObjectWhere() const
{
    return QStringLiteral(" where ") + m_table->PrimaryKeyFieldName() + QStringLiteral(" = :object_id");
}

QString TNaxObjectLockAction::HeldByText(const QString& holder)
{
    return QStringLiteral("Objektet er låst av %1").arg(holder);
}

void TNaxObjectLockAction::ShowState(bool locked)
{
    setChecked(locked);
    if (locked)
        SetHint(*this, HeldByText(m_lockingUser), HeldByText(m_lockingUser));
    else
        SetHint(*this, QStringLiteral("Lås"), QStringLiteral("Klikk for å låse objektet"));
    // The index follows the state even without an image list; the icon changes only when one is
    // set.
    m_imageIndex = locked ? m_lockedImageIndex : m_unlockedImageIndex;
    if (m_images)
        setIcon(m_images->Icon(m_imageIndex));
}

void TNaxObjectLockAction::RefreshLockStatus()
{
    if (!isVisible() || !HasObject()) {
        setEnabled(false);
    } else {
        try {
            const QVariant row = m_services->SelectRow(
                QStringLiteral("select logg#laast, logg#bruker, logg#dato from ") + m_table->GetSchemaQualifiedName() + ObjectWhere(),
                {{QStringLiteral("object_id"), m_objectID}});
            if (row.isNull()) {
                setEnabled(false);
            } else {
                const QVariantList values = row.toList();
                // Only the exact value J reads as locked. Null or any other value reads as
                // unlocked.
                bool locked = !values.value(0).isNull() && values.value(0).toString() == QLatin1String("J");
                m_lockingUser = values.value(1).isNull() ? QString() : values.value(1).toString();
                m_lockingTime = values.value(2).isNull() ? QDateTime() : values.value(2).toDateTime();
                // The pending holder is asked only when the columns show no lock. Such a lock has
                // no time.
                if (const QString pending = !locked && m_lockedBy ? m_lockedBy() : QString(); !pending.isEmpty()) {
                    locked = true;
                    m_lockingUser = pending;
                    m_lockingTime = QDateTime();
                }
                // Only the user who locked may unlock.
                setEnabled(!locked || m_lockingUser == m_services->GetLogonUsername().toUpper());
                ShowState(locked);
            }
        } catch (const EOracleError& error) {
            if (error.ErrorCode() != 904) {
                setEnabled(false);
                throw;
            }
            // The table has no lock columns: its objects cannot be locked.
            setVisible(false);
        }
    }
    // Runs after every re-read, including those that disable or hide the action. It does not run
    // when a database error other than 904 propagates.
    if (m_onRefresh)
        m_onRefresh();
}

void TNaxObjectLockAction::SetLocked(bool locked)
{
    // Uses the same checks as the re-read, so a click on a disabled action or one without an
    // object changes nothing.
    if (!isVisible() || !isEnabled() || !HasObject())
        return;
    if (!locked && m_beforeUnLock)
        m_beforeUnLock();
    const QString table = m_table->GetSchemaQualifiedName();
    const QString where = ObjectWhere();
    try {
        // The NOWAIT select takes the row lock first, so a row held by another session fails at
        // once instead of waiting. The update runs only once the lock is held, and the object id
        // is bound in both statements.
        m_services->ExecSQL(QStringLiteral("declare dummy varchar2(1); begin select logg#laast into dummy from ") + table
                                + where + QStringLiteral(" for update nowait;") + QStringLiteral("update ") + table
                                + (locked ? QStringLiteral(" set logg#laast = 'J'") : QStringLiteral(" set logg#laast = 'N'"))
                                + where + QStringLiteral(";end;"),
                            {{QStringLiteral("object_id"), m_objectID}}, true);
    } catch (const EOracleError& error) {
        // RaiseHeld never returns, so error 54 never reaches the 904 check. A caught 904 falls
        // through to the unlock hook and the re-read, which disables the now hidden action.
        if (error.ErrorCode() == 54) {
            setEnabled(false);
            RaiseHeld(error);
        }
        if (error.ErrorCode() != 904) {
            setEnabled(false);
            throw;
        }
        setVisible(false);
    }
    if (!locked && m_afterUnLock)
        m_afterUnLock();
    RefreshLockStatus();
}

// Another session's open transaction holds the row, which its lock columns do not show yet.
void TNaxObjectLockAction::RaiseHeld(const EOracleError& busy) const
{
    const QString holder = m_heldBy ? m_heldBy() : QString();
    // Without a known holder, the server's error is rethrown unchanged.
    if (holder.isEmpty())
        throw busy;
    throw Exception(HeldByText(holder));
}

void TNaxObjectLockAction::Toggle()
{
    if (!isVisible() || !isEnabled())
        return;
    // Qt has already turned the check mark: the state shown before the click is its opposite.
    const bool wasLocked = !isChecked();
    // The mark is restored first, so the shown state stays as it was before the click if SetLocked
    // returns early or throws.
    setChecked(wasLocked);
    SetLocked(!wasLocked);
}

bool TNaxObjectLockAction::Update()
{
    if (!isVisible())
        return false;
    const qint64 now = m_clock();
    // Example: interval 1000, last read at 0, now 1500: the state is re-read and 1500 is
    // remembered. At 2000 only 500 ms have passed, so there is no read. With a wall clock, the
    // first call always reads, since the last read starts at 0.
    if (m_autoRefreshInterval > 0 && now - m_lastAutoRefresh >= m_autoRefreshInterval) {
        m_lastAutoRefresh = now;
        RefreshLockStatus();
    }
    return true;
}
