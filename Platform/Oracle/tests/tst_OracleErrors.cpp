/*
 * Tests that server failures reach callers of TOracleSession as EOracleError carrying an
 * Oracle-style code, message and the failing statement, and that the session's connection and
 * transaction state afterwards is as expected. SetUp seeds rows 1 and 2 before every test, and
 * ErrorOf turns an expected throw into a value to compare. Several tests use a second client
 * (Curator or Superuser) to hold locks, end the session's backend or block its role, then check
 * how the session reacts.
 */
#include "OracleTestSupport.h"

#include <future>

using namespace OracleTest;

namespace {

class OracleErrorTest : public OracleDatabaseTest {
protected:
    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        // Later checks rely on these two rows: the duplicate-key case reuses id 1, and the counts
        // of 2 mean an uncommitted row 3 was lost.
        Superuser().Query("INSERT INTO oratest.t VALUES (1, 'en', NULL), (2, 'to', NULL)");
    }
};

// Only EOracleError is caught, so other exceptions still escape; if nothing is thrown, a non-fatal
// failure is recorded and an error with code 0 is returned, which makes the caller's own
// comparison fail too.
EOracleError ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EOracleError& error) {
        return error;
    }
    ADD_FAILURE() << "no error";
    return EOracleError(0, QString());
}

} // namespace

TEST_F(OracleErrorTest, ServerErrorsBecomeTheOracleCodes)
{
    auto session = LogOn();
    // The message is checked with startsWith, so the server may append detail; nax_raise maps both
    // -20123 and 20007 to positive codes.
    struct Case {
        const char* sql;
        int code;
        const char* message;
    } cases[] = {
        {"insert into oratest.t (id) values (1)", 1, "ORA-00001: duplicate key value violates unique constraint"},
        {"select ukjent from oratest.t", 904, "ORA-00904: column \"ukjent\" does not exist"},
        {"select oratest.strict_name(100) from dual", 1403, "ORA-01403: query returned no rows"},
        {"select oratest.strict_name(1) from dual", 1422, "ORA-01422: query returned more than one row"},
        {"select nax_raise(-20123, 'Objektet er låst') from dual", 20123, "ORA-20123: Objektet er låst"},
        {"select nax_raise(20007, 'Sju') from dual", 20007, "ORA-20007: Sju"},
    };
    for (const Case& c : cases) {
        const EOracleError error = ErrorOf([&] { Exec(*session, c.sql); });
        EXPECT_EQ(error.ErrorCode(), c.code) << c.sql;
        EXPECT_TRUE(error.Message().startsWith(QString::fromUtf8(c.message))) << error.Message().toStdString();
        EXPECT_EQ(error.Statement(), QString::fromUtf8(c.sql));
    }
}

TEST_F(OracleErrorTest, LockAndTimeoutErrors)
{
    auto session = LogOn();
    PgClient holder = Curator();
    holder.Query("BEGIN");
    holder.Query("SELECT * FROM oratest.t WHERE id = 1 FOR UPDATE");
    // The holder keeps row 1 locked in its open transaction, so nowait fails at once with 54.
    EXPECT_EQ(ErrorOf([&] { Exec(*session, "select * from oratest.t where id = 1 for update nowait"); }).ErrorCode(), 54);
    Exec(*session, "select set_config('statement_timeout', '100', false) from dual");
    // The 100 ms timeout cancels the lock wait, and this is reported as 1013, the same code a
    // break gives.
    EXPECT_EQ(ErrorOf([&] { Exec(*session, "select * from oratest.t where id = 1 for update"); }).ErrorCode(), 1013);
    // The setting is session-wide (false), so it must be reset or later statements in this session
    // would also be cancelled.
    Exec(*session, "select set_config('statement_timeout', '0', false) from dual");
    holder.Query("ROLLBACK");
}

TEST_F(OracleErrorTest, Deadlock)
{
    auto session = LogOn();
    // The backend id is read before the session blocks, so WaitUntilBlocked can watch that
    // backend.
    const int backend = session->SessionId();
    PgClient other = Curator();
    Exec(*session, "update oratest.t set navn = 'a' where id = 1");
    other.Query("BEGIN");
    other.Query("UPDATE oratest.t SET navn = 'b' WHERE id = 2");
    auto blocked = std::async(std::launch::async, [&] {
        return ErrorOf([&] { Exec(*session, "update oratest.t set navn = 'a' where id = 2"); }).ErrorCode();
    });
    // The session waits first, so its deadlock check runs first and its statement is the
    // one that fails; as in Oracle, its transaction keeps its locks.
    EXPECT_TRUE(WaitUntilBlocked(backend));
    // The other client now waits for row 1, which the session holds, closing the cycle.
    auto otherWaits = std::async(std::launch::async, [&] { other.Query("UPDATE oratest.t SET navn = 'b' WHERE id = 1"); });
    EXPECT_EQ(blocked.get(), 60);
    EXPECT_TRUE(session->InTransaction());
    EXPECT_EQ(Select(*session, "select navn from oratest.t where id = 1").toString(), "a");
    session->Commit();
    // This wait ends only once Commit has released row 1.
    otherWaits.get();
    other.Query("ROLLBACK");
    EXPECT_EQ(Superuser().Query("SELECT navn FROM oratest.t ORDER BY id"), (QStringList{"a", "to"}));
}

TEST_F(OracleErrorTest, ALostConnection)
{
    auto session = LogOn();
    Exec(*session, "insert into oratest.t (id) values (3)");
    Superuser().Query("SELECT pg_terminate_backend(" + QString::number(session->SessionId()) + ")");
    EXPECT_EQ(ErrorOf([&] { Exec(*session, "select 1 from dual"); }).ErrorCode(), OracleErrorCode::kLostContact);
    // Termination discarded the uncommitted row 3, hence the count of 2 below.
    EXPECT_FALSE(session->InTransaction());
    // Only the first failure reports lost contact; later calls see a session that is known to be
    // down.
    EXPECT_EQ(ErrorOf([&] { Exec(*session, "select 1 from dual"); }).ErrorCode(), OracleErrorCode::kNotConnected);
    // With false the check only reports the state; with true it reconnects.
    EXPECT_EQ(session->CheckConnection(false), TCheckConnectionResult::ccError);
    EXPECT_EQ(session->CheckConnection(true), TCheckConnectionResult::ccReconnected);
    EXPECT_EQ(session->CheckConnection(false), TCheckConnectionResult::ccOK);
    EXPECT_EQ(Select(*session, "select count(*) from oratest.t").toLongLong(), 2);
}

TEST_F(OracleErrorTest, AFailedReconnectIsTriedAgainAndEveryChangeIsTold)
{
    const TLogin login = NewLogin();
    auto session = NewSession(login);
    QStringList told;
    session->SetOnChange([&](TOracleSession* s) { told << QStringLiteral("%1/%2").arg(s->Connected()).arg(s->InTransaction()); });
    session->LogOn();
    Exec(*session, "insert into oratest.t (id) values (3)");
    PgClient superuser = Superuser();
    // NOLOGIN makes every reconnect fail until the role is allowed to log in again.
    superuser.Query("ALTER ROLE " + login.name + " NOLOGIN");
    superuser.Query("SELECT pg_terminate_backend(" + QString::number(session->SessionId()) + ", 10000)");
    EXPECT_EQ(session->CheckConnection(true), TCheckConnectionResult::ccError);
    EXPECT_FALSE(session->Connected());
    EXPECT_EQ(session->CheckConnection(true), TCheckConnectionResult::ccError);
    superuser.Query("ALTER ROLE " + login.name + " LOGIN");
    EXPECT_EQ(session->CheckConnection(true), TCheckConnectionResult::ccReconnected);
    EXPECT_EQ(Select(*session, "select count(*) from oratest.t").toLongLong(), 2);
    // A session logged off on purpose stays so.
    session->LogOff();
    EXPECT_EQ(session->CheckConnection(true), TCheckConnectionResult::ccError);
    EXPECT_FALSE(session->Connected());
    // Logon gives 1/0, the insert 1/1, the detected loss 0/0, the reconnect 1/0 and LogOff 0/0;
    // the failed reconnects add no entry.
    EXPECT_EQ(told, (QStringList{"1/0", "1/1", "0/0", "1/0", "0/0"}));
}

TEST_F(OracleErrorTest, AWrongLogonIsRefused)
{
    TOracleSession session;
    session.SetLogonUsername(NaxTest::kCurator);
    session.SetLogonPassword("feil passord");
    session.SetLogonDatabase(kService);
    EXPECT_EQ(ErrorOf([&] { session.LogOn(); }).ErrorCode(), 1017);
    EXPECT_FALSE(session.Connected());
    // On a session that never connected, Commit throws rather than doing nothing.
    EXPECT_EQ(ErrorOf([&] { session.Commit(); }).ErrorCode(), OracleErrorCode::kNotConnected);
}
