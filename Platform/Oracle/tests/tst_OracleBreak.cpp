#include "OracleTestSupport.h"

#include <QElapsedTimer>
#include <future>
#include <thread>

using namespace OracleTest;

namespace {

class OracleBreakTest : public OracleDatabaseTest {};

} // namespace

TEST_F(OracleBreakTest, BreakStopsTheRunningStatementOnly)
{
    auto session = LogOn();
    Exec(*session, "insert into oratest.t (id) values (1)");
    auto breaker = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        session->BreakExecution();
    });
    QElapsedTimer clock;
    clock.start();
    try {
        Exec(*session, "select pg_sleep(10) from dual");
        FAIL() << "the break did not reach the statement";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), 1013);
    }
    breaker.get();
    EXPECT_LT(clock.elapsed(), 5000);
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
