#include "OracleDataSet.h"
#include "OracleTestSupport.h"

#include <QTest>
#include <future>
#include <thread>

using namespace OracleTest;

namespace {

class OracleBreakTest : public OracleDatabaseTest {};

// Runs the statement with a break from the session's own thread once it is translated,
// before anything of it is sent; returns the error code it ended with (0: none).
int RunBrokenBeforeSending(TOracleSession& session, const QString& sql)
{
    try {
        session.Execute(
            sql,
            [&](const TTranslatedStatement&) {
                session.BreakExecution();
                return std::vector<TPgValue>();
            },
            nullptr);
    } catch (const EOracleError& error) {
        return error.ErrorCode();
    }
    return 0;
}

} // namespace

TEST_F(OracleBreakTest, BreakStopsTheRunningStatementOnly)
{
    auto session = LogOn();
    Exec(*session, "insert into oratest.t (id) values (1)");
    const int backend = session->SessionId();
    auto breaker = std::async(std::launch::async, [&] {
        EXPECT_TRUE(WaitUntilRunning(backend, "pg_sleep(10)"));
        session->BreakExecution();
        return std::chrono::steady_clock::now();
    });
    try {
        Exec(*session, "select pg_sleep(10) from dual");
        FAIL() << "the break did not reach the statement";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), 1013);
    }
    const auto returned = std::chrono::steady_clock::now();
    // Well before the sleep would have ended by itself.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(returned - breaker.get()).count(), 5000);
    // The earlier write of the transaction is still there, and the session goes on.
    EXPECT_TRUE(session->InTransaction());
    EXPECT_EQ(Select(*session, "select count(*) from oratest.t").toLongLong(), 1);
    session->Commit();
    EXPECT_EQ(Superuser().Value("SELECT count(*) FROM oratest.t"), "1");
}

TEST_F(OracleBreakTest, ALateBreakMissesTheNextStatement)
{
    auto session = LogOn();
    for (int i = 0; i < 20; ++i) {
        Exec(*session, "select 1 from dual");
        session->BreakExecution();
        EXPECT_EQ(Select(*session, "select 'ferdig' as f, pg_sleep(0.01) from dual").toString(), "ferdig");
    }
    // A break from another thread that races with the end of a statement: whatever it
    // hits, the statement after it runs.
    for (int i = 0; i < 20; ++i) {
        auto breaker = std::async(std::launch::async, [&] { session->BreakExecution(); });
        try {
            Exec(*session, "select 1 from dual");
        } catch (const EOracleError& error) {
            EXPECT_EQ(error.ErrorCode(), 1013);
        }
        breaker.get();
        EXPECT_EQ(Select(*session, "select 'ferdig' as f, pg_sleep(0.01) from dual").toString(), "ferdig");
    }
}

// The search window's Stop may come while the worker's fresh session still reads its
// catalogue, opens its block or sends the select: the break waits for the statement. The
// delays spread the breaks over those steps.
TEST_F(OracleBreakTest, ABreakBeforeTheStatementReachesTheServerStopsIt)
{
    Superuser().Query("INSERT INTO oratest.t (id) VALUES (1)");
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        auto session = LogOn();
        TOracleDataSet dataSet;
        dataSet.SetSession(session.get());
        dataSet.SetSQL(i % 2 ? "select pg_sleep(600) as p from dual" : "select id, pg_sleep(600) as p from oratest.t for update");
        bool done = false;
        std::exception_ptr error;
        dataSet.OpenInThread([&](std::exception_ptr failure) {
            done = true;
            error = failure;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(i));
        session->BreakExecution();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, NaxTest::kHungAfterMs)) << "the break was lost";
        EXPECT_EQ(ErrorCode(error), 1013);
        EXPECT_FALSE(session->InTransaction());
        // The break ended with its operation: one after it reaches nothing, and the next
        // open runs.
        session->BreakExecution();
        dataSet.SetSQL("select 'ferdig' as f from dual");
        done = false;
        dataSet.OpenInThread([&](std::exception_ptr failure) {
            done = true;
            error = failure;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, NaxTest::kHungAfterMs));
        EXPECT_FALSE(error);
        EXPECT_EQ(dataSet.FieldByName("f")->AsString(), "ferdig");
    }
}

// A statement broken before it is sent leaves the transaction as it was: in an open block
// the earlier writes stay, and nothing was opened for it otherwise.
TEST_F(OracleBreakTest, AStatementBrokenBeforeItIsSentLeavesTheTransaction)
{
    auto session = LogOn();
    EXPECT_EQ(RunBrokenBeforeSending(*session, "insert into oratest.t (id) values (1)"), 1013);
    EXPECT_FALSE(session->InTransaction());
    Exec(*session, "insert into oratest.t (id) values (2)");
    EXPECT_EQ(RunBrokenBeforeSending(*session, "insert into oratest.t (id) values (3)"), 1013);
    EXPECT_TRUE(session->InTransaction());
    EXPECT_EQ(Select(*session, "select count(*) from oratest.t").toInt(), 1);
    session->Commit();
    EXPECT_EQ(Superuser().Value("SELECT string_agg(id::text, ',' ORDER BY id) FROM oratest.t"), "2");
    EXPECT_EQ(Superuser().Value(QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = %1").arg(session->SessionId())),
              "idle");
}
