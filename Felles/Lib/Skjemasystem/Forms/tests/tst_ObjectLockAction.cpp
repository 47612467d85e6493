#include "NAX_DOADBServices_Imp.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_MetaController.h"
#include "NaxDemoControllers.h"
#include "NaxFormsTest.h"
#include "Nax_ObjectLockAction.h"
#include "OracleError.h"
#include "OracleSession.h"
#include "NaxMessageRecorder.h"
#include "NaxTestWait.h"
#include "OracleDataSet.h"

#include <QTest>
#include <QTimer>

namespace {

const int kObjects = 1;      // Gjenstand: no lock columns
const int kBibliography = 40; // V_BIBLIOGRAFI: card 3 is locked by NAXADMIN in the demo

class ObjectLockAction : public NaxTest::FormsTest {
public:
    static void SetUpTestSuite()
    {
        FormsTest::SetUpTestSuite();
        owner = new QObject;
        controller = NaxTest::NewDemoMetaController(owner, kService);
        controller->SetActive(true);
    }
    static void TearDownTestSuite()
    {
        delete owner;
        FormsTest::TearDownTestSuite();
    }

protected:
    void TearDown() override
    {
        curator->Rollback();
        curator->ExecSQL(QStringLiteral("update nax_felles.v_bibliografi set logg#laast = 'N' where bibl_id = 1"), false);
        curator->Commit();
    }
    // A lock action of the user's session on the object.
    std::unique_ptr<TNaxObjectLockAction> Action(std::shared_ptr<INaxDBServices> services, int tableId,
                                                 const QString& objectId)
    {
        auto action = std::make_unique<TNaxObjectLockAction>();
        action->SetOnRefresh([this] { ++refreshes; });
        action->SetMetaController(controller);
        action->SetTableID(tableId);
        action->SetDBServices(std::move(services));
        action->SetObjectID(objectId);
        return action;
    }
    static std::shared_ptr<TNAXDatabaseConnection> Session(const QString& user)
    {
        auto* session = new TOracleSession;
        session->SetLogonUsername(user);
        session->SetLogonDatabase(kService);
        auto services = std::make_shared<TNAXDatabaseConnection>(session, true);
        session->LogOn();
        return services;
    }
    static QString Locker(INaxDBServices& services)
    {
        return services.SelectString(QStringLiteral("select logg#laast || ' ' || logg#bruker from nax_felles.v_bibliografi "
                                                    "where bibl_id = 1"), QString());
    }

    static inline QObject* owner = nullptr;
    static inline TNAX_DOAMetaController* controller = nullptr;
    std::shared_ptr<TNAXDatabaseConnection> curator = Session(NaxTest::kCurator);
    int refreshes = 0;
};

TEST_F(ObjectLockAction, TheCuratorLocksAndAnotherSessionIsKeptOutThenSeesTheLock)
{
    const auto action = Action(curator, kBibliography, QStringLiteral("1"));
    EXPECT_TRUE(action->isEnabled());
    EXPECT_FALSE(action->isChecked());
    EXPECT_EQ(action->toolTip(), QStringLiteral("Lås"));
    EXPECT_EQ(action->statusTip(), QStringLiteral("Klikk for å låse objektet"));

    action->trigger();
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(action->isEnabled());
    EXPECT_EQ(action->GetLockingUser(), QStringLiteral("KURATOR"));
    EXPECT_TRUE(action->GetLockingTime().isValid());

    // The row lock of the uncommitted lock keeps the administrator out at once.
    const auto administrator = Session(NaxTest::kAdministrator);
    const auto other = Action(administrator, kBibliography, QStringLiteral("1"));
    EXPECT_FALSE(other->isChecked());
    try {
        other->SetLocked(true);
        ADD_FAILURE() << "the busy row was locked";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), 54);
    }
    EXPECT_FALSE(other->isEnabled());

    // Committed: the administrator sees the curator's lock and cannot lift it, not even by
    // writing the flag or the name directly.
    curator->Commit();
    other->RefreshLockStatus();
    EXPECT_TRUE(other->isChecked());
    EXPECT_FALSE(other->isEnabled());
    EXPECT_EQ(other->toolTip(), QStringLiteral("Objektet er låst av KURATOR"));
    EXPECT_THROW(administrator->ExecSQL(QStringLiteral("update nax_felles.v_bibliografi set logg#laast = 'N' where bibl_id = 1"), false),
                 EOracleError);
    EXPECT_THROW(administrator->ExecSQL(QStringLiteral("update nax_felles.v_bibliografi set logg#laast = 'J' where bibl_id = 1"), false),
                 EOracleError);
    administrator->Rollback();
    // Nor can the curator write another's name into the row.
    curator->ExecSQL(QStringLiteral("update nax_felles.v_bibliografi set logg#bruker = 'NAXADMIN' where bibl_id = 1"), false);
    EXPECT_EQ(Locker(*curator), QStringLiteral("J KURATOR"));

    int beforeUnlock = 0;
    int afterUnlock = 0;
    action->SetBeforeUnLock([&] { ++beforeUnlock; });
    action->SetAfterUnLock([&] { EXPECT_EQ(beforeUnlock, 1); ++afterUnlock; });
    action->trigger();
    EXPECT_FALSE(action->isChecked());
    EXPECT_EQ(afterUnlock, 1);
    EXPECT_EQ(Locker(*curator), QStringLiteral("N "));
}

TEST_F(ObjectLockAction, WhatTheActionShowsForEachTableAndObject)
{
    struct Case {
        const char* name;
        int table;
        QString object;
        bool visible;
        bool enabled;
        bool checked;
        int refreshes;
    };
    const Case cases[] = {
        // Gjenstand has no lock columns: hidden at the first read. With "-1" nothing is read,
        // so the action stays shown.
        {"a table without lock columns", kObjects, QStringLiteral("1"), false, false, false, 4},
        {"no object on that table", kObjects, QStringLiteral("-1"), true, false, false, 4},
        {"an object locked by another user", kBibliography, QStringLiteral("3"), true, false, true, 4},
        {"an object that does not exist", kBibliography, QStringLiteral("999999"), true, false, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refreshes = 0;
        const auto action = Action(curator, c.table, c.object);
        EXPECT_EQ(action->isVisible(), c.visible);
        if (c.visible)
            EXPECT_EQ(action->isEnabled(), c.enabled);
        EXPECT_EQ(action->isChecked(), c.checked);
        EXPECT_EQ(refreshes, c.refreshes);
    }
}

// The id is compared as a value: a text that would widen the where clause finds nothing.
TEST_F(ObjectLockAction, TheObjectIdIsBoundNotWrittenIntoTheStatement)
{
    EXPECT_THROW(Action(curator, kBibliography, QStringLiteral("1 or 1 = 1")), EOracleError);
    curator->Rollback();
}

TEST_F(ObjectLockAction, TheAutomaticReReadComesAtMostOncePerInterval)
{
    const auto action = Action(curator, kBibliography, QStringLiteral("1"));
    qint64 now = 100000;
    action->SetClock([&] { return now; });
    action->SetAutoRefreshInterval(5000);
    refreshes = 0;
    QList<int> seen;
    for (const qint64 at : {100000, 101000, 104999, 105000, 106000, 109999, 110000}) {
        now = at;
        EXPECT_TRUE(action->Update());
        seen << refreshes;
    }
    EXPECT_EQ(seen, QList<int>({1, 1, 1, 2, 2, 2, 3}));
    action->setVisible(false);
    now = 200000;
    EXPECT_FALSE(action->Update());
    EXPECT_EQ(refreshes, 3);
}

// The server goes away (a restart) while the action re-reads on its own, as it does with a
// card open in the bibliography: the re-read that finds the connection lost stops the
// re-reads without a word, instead of a message at every tick. Once the server is back, the
// user's next action brings the session back, told once, and the re-reads go on.
TEST_F(ObjectLockAction, AReReadThatFindsTheConnectionLostWaitsForTheOneReconnect)
{
    const auto reader = Session(NaxTest::kCurator);
    NaxReconnectWhenLost(reader->GetSession(), [](TOracleSession&) {});
    const auto action = Action(reader, kBibliography, QStringLiteral("1"));
    qint64 now = 0;
    action->SetClock([&] { return now += 1000; });
    action->SetAutoRefreshInterval(1000);
    const auto* timer = action->findChild<QTimer*>(QStringLiteral("LockRefreshTimer"));
    const auto stopped = [timer] { return timer && !timer->isActive(); };
    NaxTest::MessageRecorder messages;
    NaxTest::ServerAway away(database(), {reader->GetSession()->SessionId()});

    EXPECT_TRUE(QTest::qWaitFor([&] { return stopped() || messages.texts.size() > 1; }, NaxTest::kHungAfterMs));
    EXPECT_TRUE(stopped());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();

    away.Back();
    EXPECT_EQ(reader->SelectInteger(QStringLiteral("select 1 from dual"), 0), 1);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Forbindelsen til databasen ble brutt, og er gjenopprettet.")});
    refreshes = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return refreshes > 0; }, NaxTest::kHungAfterMs));
    EXPECT_FALSE(stopped());
    EXPECT_EQ(messages.texts.size(), 1);
}

// The card's search window searches on the session the action reads with, as a search of the
// bibliography does while a card is shown: a re-read that comes meanwhile finds the session
// busy and waits for the next tick without a word.
TEST_F(ObjectLockAction, AReReadWhileTheSessionSearchesWaitsForTheNextTick)
{
    const auto reader = Session(NaxTest::kCurator);
    const auto action = Action(reader, kBibliography, QStringLiteral("1"));
    qint64 now = 0;
    action->SetClock([&] { return now += 1000; });
    action->SetAutoRefreshInterval(1000);
    NaxTest::MessageRecorder messages;
    TOracleDataSet search;
    search.SetSession(reader->GetSession());
    bool searched = false;
    search.OpenInThread(QStringLiteral("select pg_sleep(1) as p from dual"),
                        [&](const std::exception_ptr& error) { searched = !error; });

    EXPECT_TRUE(QTest::qWaitFor([&] { return searched; }, NaxTest::kHungAfterMs));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
    refreshes = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return refreshes > 0; }, NaxTest::kHungAfterMs));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
}

} // namespace
