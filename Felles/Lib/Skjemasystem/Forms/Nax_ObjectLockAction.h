#pragma once

#include <QAction>
#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

class EOracleError;
class INaxDBServices;
class TNAX_MetaController;
class TNaxMetaData_Table;
class TNaxPlatformImageList;

// A check action that shows and toggles the lock an editor takes on one object's row,
// through the columns logg#laast, logg#bruker and logg#dato of its table. The client writes
// only the flag; the server stamps who locked and when, and lets only that user unlock. The
// row lock of the NOWAIT select keeps a second session out until the first commits or rolls
// back: nothing is committed here. That refusal names the user whose session holds the row.
//
// A table without the columns hides the action; an object locked by another user shows
// checked and disabled, with that user in the hint.
class TNaxObjectLockAction : public QAction {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void()>;

    explicit TNaxObjectLockAction(QObject* parent = nullptr);
    ~TNaxObjectLockAction() override;

    // Milliseconds between automatic re-reads while the action is updated; 0 or less: none.
    int GetAutoRefreshInterval() const { return m_autoRefreshInterval; }
    void SetAutoRefreshInterval(int interval);
    void SetImageList(const TNaxPlatformImageList* images) { m_images = images; }
    int GetUnlockedImageIndex() const { return m_unlockedImageIndex; }
    void SetUnlockedImageIndex(int index) { m_unlockedImageIndex = index; }
    int GetLockedImageIndex() const { return m_lockedImageIndex; }
    void SetLockedImageIndex(int index) { m_lockedImageIndex = index; }
    // After every re-read of the lock state.
    void SetOnRefresh(TNotifyEvent handler) { m_onRefresh = std::move(handler); }
    void SetBeforeUnLock(TNotifyEvent handler) { m_beforeUnLock = std::move(handler); }
    void SetAfterUnLock(TNotifyEvent handler) { m_afterUnLock = std::move(handler); }
    // Who holds the object's row when the lock finds it busy; empty when it cannot tell.
    void SetHeldBy(std::function<QString()> heldBy) { m_heldBy = std::move(heldBy); }
    // Who has locked the object in another session without committing it yet, which the lock
    // columns do not show; empty when nobody. Such a lock reads as that user's.
    void SetLockedBy(std::function<QString()> lockedBy) { m_lockedBy = std::move(lockedBy); }

    // Each of the four re-reads the lock state when it changes.
    std::shared_ptr<INaxDBServices> GetDBServices() const { return m_services; }
    void SetDBServices(std::shared_ptr<INaxDBServices> services);
    void SetMetaController(TNAX_MetaController* controller);
    int GetTableID() const { return m_tableID; }
    void SetTableID(int tableID);
    TNaxMetaData_Table* GetTable() const { return m_table; }
    // The object's key value; "-1" or empty: none.
    const QString& GetObjectID() const { return m_objectID; }
    void SetObjectID(const QString& objectID);

    // Of the last read.
    const QString& GetLockingUser() const { return m_lockingUser; }
    // Invalid when the row had no time.
    const QDateTime& GetLockingTime() const { return m_lockingTime; }
    int GetImageIndex() const { return m_imageIndex; }

    // What an object held by that user says: its lock's hint and the refusal of a lock.
    static QString HeldByText(const QString& holder);

    void RefreshLockStatus();
    // Locks or unlocks the object in the session's open transaction. A row that another
    // session holds disables the action and raises "Objektet er låst av" that session's user
    // (see SetHeldBy; the server's busy error when nobody can tell who).
    void SetLocked(bool locked);
    // The update of the action while it is shown: false when it is hidden. On the automatic
    // interval it re-reads the lock state first.
    bool Update();

    // The clock of the automatic re-reads, in milliseconds.
    void SetClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

private:
    void Toggle();
    void LookUpTable();
    bool HasObject() const;
    QString ObjectWhere() const;
    void ShowState(bool locked);
    [[noreturn]] void RaiseHeld(const EOracleError& busy) const;

    int m_autoRefreshInterval = -1;
    const TNaxPlatformImageList* m_images = nullptr;
    int m_unlockedImageIndex = -1;
    int m_lockedImageIndex = -1;
    int m_imageIndex = -1;
    TNotifyEvent m_onRefresh;
    TNotifyEvent m_beforeUnLock;
    TNotifyEvent m_afterUnLock;
    std::function<QString()> m_heldBy;
    std::function<QString()> m_lockedBy;
    std::shared_ptr<INaxDBServices> m_services;
    QPointer<TNAX_MetaController> m_metaController;
    int m_tableID = 0;
    TNaxMetaData_Table* m_table = nullptr;
    QString m_objectID;
    QString m_lockingUser;
    QDateTime m_lockingTime;
    qint64 m_lastAutoRefresh = 0;
    std::function<qint64()> m_clock;
    // Drives the updates of a shown action that re-reads on its own; it waits while the
    // connection is lost.
    QTimer m_updateTimer{this};
};
