#include "NAX_SessionMonitor.h"

#include "NAX_DOADBServices_Imp.h"
#include "NAX_Dialogs.h"
#include "NaxQtPrinters.h"
#include "OracleError.h"
#include "OraclePgConnection.h"
#include "OracleQuestionFilter.h"
#include "OracleTestSupport.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <future>
#include <gmock/gmock.h>
#include <thread>

using namespace OracleTest;
using TClock = std::chrono::steady_clock;

namespace {

// A question or box of the monitor as the user saw it.
struct TSeenDialog {
    QString title;
    QString text;
    TClock::time_point shownAt;
    Qt::TextFormat format;
};

class SessionMonitorTest : public OracleDatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        OracleDatabaseTest::SetUpTestSuite();
        OracleInstallQuestionFilter();
    }

    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        monitor = std::make_unique<TNaxDoaSessionMonitor>();
        m_previousHook = SetNaxDialogHook([this](QDialog& dialog) {
            const auto* text = dialog.findChild<QLabel*>(QStringLiteral("Message"));
            seen.push_back({dialog.windowTitle(), text ? text->text() : QString(), TClock::now(),
                            text ? text->textFormat() : Qt::AutoText});
            if (answer)
                answer(dialog);
            else
                dialog.findChild<QPushButton*>(QStringLiteral("Button0"))->click();
        });
    }

    void TearDown() override
    {
        SetNaxDialogHook(m_previousHook);
        monitor.reset();
        OracleDatabaseTest::TearDown();
    }

    // Database services of the user's own session, connected, as the program makes them.
    static std::shared_ptr<TNAXDOADBServices> Services(const QString& user)
    {
        auto* session = new TOracleSession;
        session->SetLogonUsername(user);
        session->SetLogonDatabase(kService);
        auto services = std::make_shared<TNAXDOADBServices>(session, true);
        services->SetConnected(true);
        return services;
    }

    static void Press(QDialog& dialog, const QString& caption)
    {
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == caption)
                return button->click();
        }
        ADD_FAILURE() << "no button " << caption.toStdString();
    }

    std::unique_ptr<TNaxDoaSessionMonitor> monitor;
    std::vector<TSeenDialog> seen;
    std::function<void(QDialog&)> answer;

private:
    TNaxDialogHook m_previousHook;
};

// A curator who waits for an object row that an administrator has locked.
class LockWaitTest : public SessionMonitorTest {
protected:
    void SetUp() override
    {
        SessionMonitorTest::SetUp();
        lockedId = Superuser().Value("SELECT min(gjenstandid) FROM nax_etno_gjenstand_o.gjenstand");
        otherId = Superuser().Value("SELECT max(gjenstandid) FROM nax_etno_gjenstand_o.gjenstand");
        ASSERT_NE(lockedId, otherId);
        holder.Query("BEGIN");
        holder.Query("UPDATE nax_etno_gjenstand_o.gjenstand SET status = 'låst' WHERE gjenstandid = " + lockedId);
        curator = Services(NaxTest::kCurator);
        curator->ExecSQL("update nax_etno_gjenstand_o.gjenstand set status = 'først' where gjenstandid = " + otherId, false);
    }

    void TearDown() override
    {
        holder.Query("ROLLBACK");
        curator.reset();
        SessionMonitorTest::TearDown();
    }

    QString Status(const QString& id) const
    {
        return curator->SelectString("select status from nax_etno_gjenstand_o.gjenstand where gjenstandid = " + id, {});
    }

    // The statement that waits for the administrator's lock.
    void UpdateLockedRow() const
    {
        curator->ExecSQL("update nax_etno_gjenstand_o.gjenstand set status = 'endret' where gjenstandid = " + lockedId,
                         false);
    }

    PgClient holder{database().as(NaxTest::kAdministrator)};
    std::shared_ptr<TNAXDOADBServices> curator;
    QString lockedId;
    QString otherId;
};

} // namespace

TEST(SessionMonitorMessageTest, ASessionIsNamedByItsWholeId)
{
    const struct {
        const char* message;
        int sessionId;
        bool named;
    } cases[] = {
        {"#7#", 7, true},     {"#7#", 17, false},   {"#7#", 70, false},
        {"#12#345#", 345, true}, {"#12#345#", 34, false}, {"", 5, true},
    };
    for (const auto& test : cases)
        EXPECT_EQ(NaxBlockingMessageNames(test.message, test.sessionId), test.named) << test.message << " " << test.sessionId;
}

TEST_F(LockWaitTest, CancelBreaksTheWaitingStatementAndKeepsTheEarlierWrites)
{
    // A timer that would use the busy session, were it let in while the question is up.
    int timerShots = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++timerShots;
        curator->SelectString("select 1 from dual", {});
    });
    int shotsBeforeQuestion = -1;
    answer = [&](QDialog& dialog) {
        shotsBeforeQuestion = timerShots;
        QTest::qWait(100);
        EXPECT_EQ(timerShots, shotsBeforeQuestion) << "nothing else reaches the busy session";
        Press(dialog, "&Avbryt");
    };
    timer.start();

    const auto started = TClock::now();
    try {
        UpdateLockedRow();
        ADD_FAILURE() << "the waiting statement went through";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), OracleErrorCode::kBroken) << error.Message().toStdString();
    }
    timer.stop();

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Blokkert av NAXADMIN");
    EXPECT_EQ(seen[0].text, "Operasjonen din er blokkert av [NAXADMIN]. \nVil du prøve på nytt, eller avbryte?");
    EXPECT_LT(seen[0].shownAt - started, std::chrono::seconds(15));
    EXPECT_TRUE(curator->GetSession()->InTransaction());
    EXPECT_EQ(Status(otherId), "først") << "the transaction keeps what it wrote before";
}

// The administrator undoes the work that held the row: the question goes by itself as soon as
// the curator's statement has its answer, and the statement goes through. The statement waits
// on the GUI thread (which the question interrupts) or on a worker thread (the GUI thread idle).
TEST_F(LockWaitTest, TheQuestionGoesWhenTheHolderLetsGoOfTheLock)
{
    for (const bool onWorker : {false, true}) {
        SCOPED_TRACE(onWorker ? "worker thread" : "GUI thread");
        seen.clear();
        if (onWorker) {
            holder.Query("BEGIN");
            holder.Query("UPDATE nax_etno_gjenstand_o.gjenstand SET status = 'låst' WHERE gjenstandid = " + lockedId);
        }
        bool questionWent = false;
        answer = [&](QDialog& dialog) {
            holder.Query("ROLLBACK");
            questionWent = QTest::qWaitFor([&] { return !dialog.isVisible(); }, 10000);
            if (!questionWent)
                Press(dialog, "&Prøv på nytt");
        };
        if (onWorker) {
            auto worker = std::async(std::launch::async, [&] { UpdateLockedRow(); });
            ASSERT_TRUE(QTest::qWaitFor([&] { return worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                        NaxTest::kHungAfterMs));
            worker.get();
        } else {
            UpdateLockedRow();
        }
        EXPECT_EQ(seen.size(), 1u);
        EXPECT_TRUE(questionWent) << "the question stayed after the lock had gone";
        EXPECT_EQ(Status(lockedId), "endret");
        curator->Rollback();
    }
}

// The user answers "Avbryt" after the server has done the statement (the lock went a moment
// before the click): the operation is cancelled all the same. The statement is undone, the
// earlier work of the transaction stays, and the session goes on.
TEST_F(LockWaitTest, CancelAfterTheAnswerCameUndoesTheStatement)
{
    const QString statusBefore = Superuser().Value("SELECT status FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + lockedId);
    const QString curatorBackend = QString::number(curator->GetSession()->SessionId());
    answer = [&](QDialog& dialog) {
        holder.Query("ROLLBACK");
        // The server has done the statement and waits for the client.
        EXPECT_TRUE(Superuser().WaitForValue("SELECT wait_event FROM pg_stat_activity WHERE pid = " + curatorBackend,
                                             "ClientRead"));
        Press(dialog, "&Avbryt");
    };
    try {
        UpdateLockedRow();
        ADD_FAILURE() << "the operation went on after Avbryt";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), OracleErrorCode::kBroken) << error.Message().toStdString();
    }
    EXPECT_EQ(Status(lockedId), statusBefore);
    EXPECT_EQ(Status(otherId), "først");
    EXPECT_TRUE(curator->GetSession()->InTransaction());
    UpdateLockedRow();
    EXPECT_EQ(Status(lockedId), "endret");
}

TEST_F(LockWaitTest, AForgedBlockingAlertAsksNothingBeforeTheStatementHasWaitedLong)
{
    // A guest names the curator's session on the blocking alert while its statement has just
    // begun to wait: the monitor must not look into the session (nor ask) on that word.
    const QString forged = QStringLiteral("SELECT pg_notify('nax_blocking_sessions', '#%1#')")
                               .arg(curator->GetSession()->SessionId());
    PgClient guest(database().as(NaxTest::kGuest));
    std::thread forger([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        guest.Query(forged);
    });
    answer = [&](QDialog& dialog) { Press(dialog, "&Avbryt"); };
    const auto started = TClock::now();
    EXPECT_THROW(UpdateLockedRow(), EOracleError);
    forger.join();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_GE(seen[0].shownAt - started, std::chrono::milliseconds(TOraclePgConnection::kLongWaitMilliseconds));
}

TEST_F(LockWaitTest, APublishWhileNoSessionWaitsSignalsNothing)
{
    // An empty blocking alert would stand for every session.
    EXPECT_EQ(Curator().Value("SELECT nax_session_info.publish_blocked_sessions() IS NULL"), "t");
}

TEST_F(LockWaitTest, RetryGoesOnWaitingUntilTheHolderCommits)
{
    answer = [&](QDialog& dialog) {
        // The first answer only goes on waiting, so the question comes again.
        if (seen.size() == 2)
            holder.Query("COMMIT");
        Press(dialog, "&Prøv på nytt");
    };
    UpdateLockedRow();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].title, "Blokkert av NAXADMIN");
    EXPECT_EQ(Status(lockedId), "endret");
    EXPECT_EQ(Status(otherId), "først");
}

TEST_F(SessionMonitorTest, SessionsOfOneDatabaseShareOneListenerAlsoAfterAClone)
{
    auto first = Services(NaxTest::kCurator);
    auto second = Services(NaxTest::kAdministrator);
    auto clone = first->Clone();
    // Waits out the listeners of earlier tests, whose server processes end a moment after
    // their connections.
    EXPECT_TRUE(Superuser().WaitForValue("SELECT count(*) FROM pg_stat_activity "
                                         "WHERE datname = current_database() AND query LIKE 'LISTEN %'",
                                         "1"));
}

TEST_F(SessionMonitorTest, AnAdministratorsBroadcastReachesTheOtherClientsAndACuratorsIsRefused)
{
    auto listening = Services(NaxTest::kGuest);
    const QString message = QStringLiteral("Databasen stoppes kl. 16 i dag – lagre det du har 'under arbeid'.");
    const QString send = "begin nax.nax_session_info.send_broadcast_message('"
        + QString(message).replace(QLatin1Char('\''), QStringLiteral("''")) + "');end;";

    auto curator = LogOn(NaxTest::kCurator);
    try {
        Exec(*curator, send);
        ADD_FAILURE() << "a curator sent a broadcast";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), 1031) << error.Message().toStdString();
    }

    // A guest's own notification on the channel, as text or as the id of a message.
    PgClient guest(database().as(NaxTest::kGuest));
    guest.Query("SELECT pg_notify('nax_broadcast_message', '<b>Alle</b> må logge ut nå')");
    guest.Query("SELECT pg_notify('nax_broadcast_message', '9223372036854775807')");

    // The message is stored, so the alert goes when the sender commits, as an alert does.
    auto administrator = LogOn(NaxTest::kAdministrator);
    Exec(*administrator, send);
    administrator->Commit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, NaxTest::kHungAfterMs));
    ASSERT_EQ(seen.size(), 1u) << "only the administrator's broadcast was sent";
    EXPECT_EQ(seen[0].title, "Driftsmelding fra Ovra");
    EXPECT_EQ(seen[0].text, message);
    EXPECT_EQ(seen[0].format, Qt::PlainText);

    // The guest repeats the administrator's alert: a message is shown once. The next real
    // broadcast comes after the repeat, on the same channel.
    guest.Query("SELECT pg_notify('nax_broadcast_message', '"
                + Superuser().Value("SELECT max(message_id) FROM nax_session_info.broadcast_messages") + "')");
    const QString markup = QStringLiteral("<b>Ferdig</b> & <i>oppe</i> igjen");
    Exec(*administrator, "begin nax.nax_session_info.send_broadcast_message('" + markup + "');end;");
    administrator->Commit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() > 1; }, NaxTest::kHungAfterMs));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].text, markup);
    EXPECT_EQ(seen[1].format, Qt::PlainText);
}
