/*
 * Tests how TOracleSession keeps transactions on a PostgreSQL server, checking both the session's
 * own view (InTransaction, change events, error codes) and the server's view read through a
 * separate superuser connection in pg_stat_activity and the tables. Each test logs on through the
 * fixture's helpers, runs statements with Exec or Select, and compares row counts and session
 * settings afterwards. CommitCuttingProxy relays one Unix-socket connection between a session and
 * the server and can drop the server's answer to a COMMIT, giving a commit whose outcome is
 * unknown. ThreadSleeps reads /proc so that thread tests can tell when a caller is blocked waiting
 * for the session, while an advisory lock held on another connection keeps the session's own
 * statement busy.
 */
#include "OracleTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <future>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace OracleTest;
using NaxTest::kCurator;

namespace {

class OracleTransactionTest : public OracleDatabaseTest {};

// Whether the thread sleeps in the kernel (Linux's task state S), as a thread does that waits
// for a lock.
bool ThreadSleeps(pid_t thread)
{
    // The file is per thread of this process; a thread that has ended or a file that cannot be
    // opened counts as not sleeping.
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "tid (name) state ...", where the name may hold spaces and parentheses.
    const QByteArray text = stat.readAll();
    // The last ')' is taken because the name itself may contain one; the state letter sits two
    // bytes later, after the space. For "812 (a) b) S 1", the last ')' is at index 9, so index 11
    // holds "S".
    const qsizetype nameEnd = text.lastIndexOf(')');
    return nameEnd >= 0 && text.mid(nameEnd + 2, 1) == "S";
}

// Stands between a session and the server's socket as a network does, and can fail after the
// server has taken a COMMIT and answered it, before the answer reaches the client, which then
// finds the connection closed without a word from the server. The session logs on through
// the libpq service it names.
class CommitCuttingProxy {
public:
    // Members are built in declaration order, so m_folder exists before m_service is given its
    // path, and m_listener's socket exists before the body binds it. The real server is reached at
    // server.host/.s.PGSQL.port, while the service points libpq at the proxy's own folder with the
    // same port, so the two socket names differ only by folder.
    explicit CommitCuttingProxy(const NaxTest::ConnectionParameters& server)
        : m_server(SocketAddress(server.host, server.port))
        , m_service(kProxyService, {m_folder.path(), server.port, server.database, server.user})
    {
        const sockaddr_un address = SocketAddress(m_folder.path(), server.port);
        // A backlog of one is enough, as Run accepts a single connection. If this throws, the
        // thread was never started, so there is nothing to join.
        if (bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(m_listener, 1) != 0)
            throw std::runtime_error("the proxy cannot listen");
        m_thread = std::thread([this] { Run(); });
    }
    // Run polls in 50 ms steps and checks m_stop between them, so the join returns shortly after
    // the flag is set. The listener is closed only after the join, so the thread never polls a
    // closed descriptor.
    ~CommitCuttingProxy()
    {
        m_stop = true;
        m_thread.join();
        close(m_listener);
    }
    static QString Service() { return kProxyService; }
    // Must be called after the statements that should pass normally: any later client chunk
    // containing the text COMMIT then latches the cut.
    void CutAfterNextCommit() { m_cut = true; }

private:
    static constexpr const char* kProxyService = "nax_proxy_test";

    // sun_path has a fixed size, and qstrncpy truncates a longer path to fit, ending it with a
    // zero byte.
    static sockaddr_un SocketAddress(const QString& folder, int port)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QStringLiteral("%1/.s.PGSQL.%2").arg(folder).arg(port).toUtf8().constData(),
                 sizeof address.sun_path);
        return address;
    }

    // One connection, until either side ends it or the test does.
    void Run()
    {
        // Waits for the one client in 50 ms steps so that a test ending before anyone connects
        // still stops the thread.
        pollfd listening{m_listener, POLLIN, 0};
        while (!m_stop && poll(&listening, 1, 50) == 0) {
        }
        if (m_stop)
            return;
        const int client = accept(m_listener, nullptr, nullptr);
        const int server = socket(AF_UNIX, SOCK_STREAM, 0);
        // If the real server cannot be reached, setting m_stop skips the relay loop and both
        // sockets are closed at once, so the client sees its connection end.
        if (connect(server, reinterpret_cast<const sockaddr*>(&m_server), sizeof m_server) != 0)
            m_stop = true;
        bool commitSent = false;
        char buffer[65536];
        while (!m_stop) {
            pollfd sides[] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            // A timeout or an interrupted poll just goes round again, which is where m_stop is
            // checked.
            if (poll(sides, 2, 50) <= 0)
                continue;
            if (sides[0].revents) {
                const ssize_t read = ::read(client, buffer, sizeof buffer);
                // A closed or failed client side, or a short write to the server, ends the relay.
                if (read <= 0 || ::write(server, buffer, size_t(read)) != read)
                    break;
                // The COMMIT chunk has already been forwarded above, so the server does receive
                // and run it; only the way back is cut.
                commitSent = commitSent || (m_cut && memmem(buffer, size_t(read), "COMMIT", 6));
            }
            if (sides[1].revents) {
                const ssize_t read = ::read(server, buffer, sizeof buffer);
                // Once a COMMIT was sent under a cut, the server's first answer is read and
                // dropped, and the loop ends, so the client finds the connection closed with no
                // reply.
                if (read <= 0 || commitSent || ::write(client, buffer, size_t(read)) != read)
                    break;
            }
        }
        // Closing both sides is what the client sees as the lost connection.
        close(client);
        close(server);
    }

    QTemporaryDir m_folder;
    sockaddr_un m_server;
    NaxTest::ServiceFile m_service;
    // Created when the object is built, before the constructor body binds it.
    int m_listener = socket(AF_UNIX, SOCK_STREAM, 0);
    // Atomic because the test thread writes these flags while Run reads them on m_thread.
    std::atomic<bool> m_cut = false;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

} // namespace

// The duplicate key gives code 1, yet the inserts before and after it stay in one open
// transaction: the superuser sees 0 rows until the commit, then both.
TEST_F(OracleTransactionTest, AFailedInsertUndoesOnlyItself)
{
    auto session = LogOn();
    Exec(*session, "insert into oratest.t (id, navn) values (1, 'en')");
    EXPECT_EQ(ErrorCodeOf([&] { Exec(*session, "insert into oratest.t (id, navn) values (1, 'igjen')"); }), 1);
    Exec(*session, "insert into oratest.t (id, navn) values (2, 'to')");
    EXPECT_TRUE(session->InTransaction());
    EXPECT_EQ(Superuser().Query("SELECT count(*) FROM oratest.t"), QStringList{"0"});
    session->Commit();
    EXPECT_FALSE(session->InTransaction());
    EXPECT_EQ(Superuser().Query("SELECT navn FROM oratest.t ORDER BY id"), (QStringList{"en", "to"}));
}

TEST_F(OracleTransactionTest, OnlyWritesMakeATransaction)
{
    auto session = LogOn();
    const QString pid = QString::number(session->SessionId());
    auto serverState = [&] {
        return Superuser().Value("SELECT state FROM pg_stat_activity WHERE pid = " + pid);
    };
    // writes is what both the session and the server must report after the statement: "idle in
    // transaction" for true, "idle" for false. Even nextval, a locking select and an update are
    // expected to leave no transaction open; only the insert opens one.
    struct Case {
        const char* sql;
        bool writes;
    } cases[] = {
        {"select count(*) from oratest.t", false},
        {"select nextval('oratest.s') from dual", false},
        {"select oratest.s.nextval from dual", false},
        {"call oratest.read_only()", false},
        {"select id from oratest.t where id = 7 for update", false},
        {"update oratest.t set navn = 'ingen' where id = 7", false},
        {"insert into oratest.t (id, navn) values (1, 'en')", true},
    };
    for (const Case& c : cases) {
        Exec(*session, c.sql);
        EXPECT_EQ(session->InTransaction(), c.writes) << c.sql;
        EXPECT_EQ(serverState(), c.writes ? "idle in transaction" : "idle") << c.sql;
    }
    session->Commit();
    EXPECT_FALSE(session->InTransaction());
    EXPECT_EQ(serverState(), "idle");
}

TEST_F(OracleTransactionTest, AFailedFirstWriteLeavesNoTransaction)
{
    auto session = LogOn();
    // A first write that fails (code 904 here) must not leave the server idle in a transaction.
    EXPECT_EQ(ErrorCodeOf([&] { Exec(*session, "insert into oratest.t (id, ukjent) values (1, 'x')"); }), 904);
    EXPECT_FALSE(session->InTransaction());
    EXPECT_EQ(Superuser().Value("SELECT state FROM pg_stat_activity WHERE pid = " + QString::number(session->SessionId())),
              "idle");
    // A failed read inside a transaction leaves the transaction usable.
    Exec(*session, "insert into oratest.t (id, navn) values (1, 'en')");
    // The failed select gives the same code, yet the next select still sees the uncommitted row
    // 'en' in the same transaction.
    EXPECT_EQ(ErrorCodeOf([&] { Select(*session, "select ukjent from oratest.t"); }), 904);
    EXPECT_EQ(Select(*session, "select navn from oratest.t where id = 1").toString(), "en");
}

TEST_F(OracleTransactionTest, CleanEndsCommitAndAnExceptionRollsBack)
{
    {
        auto session = LogOn();
        Exec(*session, "insert into oratest.t (id) values (1)");
        // LogOff commits row 1 before disconnecting.
        session->LogOff();
        EXPECT_FALSE(session->Connected());
    }
    {
        auto session = LogOn();
        Exec(*session, "insert into oratest.t (id) values (2)");
        // Marking the session disconnected still commits row 2.
        session->SetConnected(false);
    }
    {
        auto session = LogOn();
        Exec(*session, "insert into oratest.t (id) values (3)");
    }
    // This session is destroyed while the exception unwinds, and row 4 is expected to be gone,
    // while plain scope exit in the block above kept row 3.
    try {
        auto session = LogOn();
        Exec(*session, "insert into oratest.t (id) values (4)");
        throw std::runtime_error("the operation fails");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Superuser().Query("SELECT id FROM oratest.t ORDER BY id"), (QStringList{"1", "2", "3"}));
}

// A commit's outcome is unknown only when the connection broke after the COMMIT left and
// before its answer came, without a word from the server: it may have committed, as here.
// A server that ended the session, before the COMMIT or while it ran, rolled the work back,
// and so did one whose connection was known lost before.
TEST_F(OracleTransactionTest, ACommitThatLosesItsConnectionSavedNothingUnlessItReachedTheServer)
{
    // The deferred unique constraint lets a duplicate pass until COMMIT, and the deferred trigger
    // on sovende sleeps 60 s inside the COMMIT, so a case can end the backend while its commit
    // runs. TRUNCATE clears utsatt left over from earlier runs.
    Superuser().Query("CREATE TABLE IF NOT EXISTS oratest.utsatt (id integer UNIQUE DEFERRABLE INITIALLY DEFERRED);"
                      "CREATE OR REPLACE FUNCTION oratest.sov() RETURNS trigger LANGUAGE plpgsql AS "
                      "$$ BEGIN PERFORM pg_sleep(60); RETURN NULL; END $$;"
                      "DROP TABLE IF EXISTS oratest.sovende; CREATE TABLE oratest.sovende (id integer);"
                      "CREATE CONSTRAINT TRIGGER sov AFTER INSERT ON oratest.sovende DEFERRABLE INITIALLY "
                      "DEFERRED FOR EACH ROW EXECUTE FUNCTION oratest.sov();"
                      "GRANT ALL ON oratest.utsatt, oratest.sovende TO PUBLIC; TRUNCATE oratest.utsatt");
    // The second argument makes pg_terminate_backend wait up to 10000 ms for the backend to exit
    // before returning.
    const auto terminate = [&](TOracleSession& session) {
        Superuser().Query("SELECT pg_terminate_backend(" + QString::number(session.SessionId()) + ", 10000)");
    };
    // One login serves every case so that the proxy can be given the same user through
    // database().as(login.name).
    const TLogin login = NewLogin();
    // Outside the case table so the second case's lambda can start the terminator and the loop can
    // join it.
    std::future<void> terminating;
    struct Case {
        const char* name;
        std::function<void(TOracleSession&)> beforeCommit;
        int code;
        bool inDoubt;
        // The network between client and server fails once the server has the COMMIT.
        bool cutAfterCommit = false;
    } cases[] = {
        {"the server ended the session before the commit", terminate, OracleErrorCode::kLostContact, false},
        {"the server ended the session while the commit ran",
         [&](TOracleSession& session) {
             Exec(session, "insert into oratest.sovende (id) values (1)");
             // The terminator waits until the backend's wait event is PgSleep, which only the
             // trigger's pg_sleep causes during the COMMIT, and ends it only then.
             terminating = std::async(std::launch::async, [backend = session.SessionId()] {
                 PgClient superuser = Superuser();
                 if (superuser.WaitForValue(QStringLiteral("SELECT wait_event FROM pg_stat_activity WHERE pid = %1").arg(backend),
                                            QStringLiteral("PgSleep")))
                     superuser.Query(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backend));
             });
         },
         OracleErrorCode::kLostContact, false},
        {"lost before the commit",
         [&](TOracleSession& session) {
             terminate(session);
             // The failing select tells the session its connection is gone, so the commit
             // afterwards reports kNotConnected rather than kLostContact.
             EXPECT_EQ(ErrorCodeOf([&] { Exec(session, "select 1 from dual"); }), OracleErrorCode::kLostContact);
         },
         OracleErrorCode::kNotConnected, false},
        {"refused by the server",
         [](TOracleSession& session) {
             // Both inserts pass; the deferred check rejects the second only at COMMIT, with code
             // 1.
             Exec(session, "insert into oratest.utsatt (id) values (1)");
             Exec(session, "insert into oratest.utsatt (id) values (1)");
         },
         1, false},
        {"lost after the server had the commit", {}, OracleErrorCode::kLostContact, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing t each time makes the final count 1 only when the commit did reach the server.
        Superuser().Query("TRUNCATE oratest.t");
        // Only the cut goes through the proxy, which would pass a server's end on late.
        std::optional<CommitCuttingProxy> proxy;
        auto session = NewSession(login);
        if (c.cutAfterCommit) {
            proxy.emplace(database().as(login.name));
            // Must be set before LogOn so that the connection goes through the proxy's service.
            session->SetLogonDatabase(CommitCuttingProxy::Service());
        }
        session->LogOn();
        bool toldInTransaction = false;
        // Keeps the last InTransaction value reported to the handler; after the failed commit it
        // must have been told the transaction ended.
        session->SetOnChange([&](TOracleSession* s) { toldInTransaction = s->InTransaction(); });
        Exec(*session, "insert into oratest.t (id) values (1)");
        if (c.beforeCommit)
            c.beforeCommit(*session);
        // Armed after the insert so that only the commit's traffic can trigger the cut.
        if (proxy)
            proxy->CutAfterNextCommit();
        try {
            session->Commit();
            // Every case expects the commit to throw.
            ADD_FAILURE() << "the commit went through";
        } catch (const EOracleError& error) {
            EXPECT_EQ(error.ErrorCode(), c.code);
            EXPECT_EQ(error.CommitInDoubt(), c.inDoubt);
            // The message carries "ukjent" exactly in the case where the outcome is unknown.
            EXPECT_EQ(error.Message().contains("ukjent"), c.inDoubt) << error.Message().toStdString();
        }
        // get() both surfaces any failure of the terminator and invalidates the future, so later
        // cases skip it.
        if (terminating.valid())
            terminating.get();
        EXPECT_FALSE(session->InTransaction());
        EXPECT_FALSE(toldInTransaction);
        // Only the cut case leaves the row: the server committed it even though the client got an
        // error.
        EXPECT_EQ(Superuser().Value("SELECT count(*) FROM oratest.t"), c.inDoubt ? "1" : "0");
    }
}

TEST_F(OracleTransactionTest, SessionStateSurvivesRollbacks)
{
    auto session = LogOn();
    Exec(*session, "insert into oratest.t (id) values (1)");
    Exec(*session, "set role naxr_etnografisk_rediger");
    Exec(*session, "begin dbms_application_info.set_module('Gjenstander', null); end;");
    session->Savepoint("etter_roller");
    // These two changes come after the savepoint, yet the schema is still expected to be ORATEST
    // after rolling back to it.
    Exec(*session, "alter session set current_schema = oratest");
    Exec(*session, "alter session set nls_language = norwegian");
    session->RollbackToSavepoint("etter_roller");
    EXPECT_EQ(Select(*session, "select sys_context('userenv', 'current_schema') from dual").toString(), "ORATEST");
    // The full rollback drops the insert but keeps the role, schema, module and language, the last
    // read back through the nax.nls_language setting.
    session->Rollback();
    EXPECT_FALSE(session->InTransaction());
    EXPECT_EQ(Select(*session, "select role from session_roles").toString(), "NAXR_ETNOGRAFISK_REDIGER");
    EXPECT_EQ(Select(*session, "select sys_context('userenv', 'current_schema') from dual").toString(), "ORATEST");
    EXPECT_EQ(Select(*session, "select sys_context('userenv', 'module') from dual").toString(), "Gjenstander");
    EXPECT_EQ(Select(*session, "select current_setting('nax.nls_language') from dual").toString(), "NORWEGIAN");
    // Unqualified names still find what they found before.
    EXPECT_EQ(Select(*session, "select count(*) from t").toLongLong(), 0);
    EXPECT_EQ(Select(*session, "select dummy from dual").toString(), "X");
    EXPECT_EQ(Superuser().Value("SELECT count(*) FROM oratest.t"), "0");
}

// The module name set for the next statement reaches the server with it, in its round trip:
// a statement that fails leaves it waiting, and once set, a rollback keeps it. Selects run
// together carry it as one statement does.
TEST_F(OracleTransactionTest, ASettingForTheNextStatementGoesWithTheFirstThatSucceeds)
{
    auto session = LogOn();
    const auto shownName = [&] {
        return Superuser().Value(
            QStringLiteral("SELECT application_name FROM pg_stat_activity WHERE pid = %1").arg(session->SessionId()));
    };
    const QString before = shownName();
    // The second call replaces the first; nothing reaches the server until a statement is sent.
    session->SetWithNextStatement(QStringLiteral("application_name"), QStringLiteral("Tidleg"));
    session->SetWithNextStatement(QStringLiteral("application_name"), QStringLiteral("Gjenstander"));
    EXPECT_EQ(shownName(), before);
    // The division fails, so the pending name stays pending and the server still shows the old
    // one.
    EXPECT_THROW(Exec(*session, "insert into oratest.t (id) values (1 / 0)"), EOracleError);
    EXPECT_EQ(shownName(), before);
    Exec(*session, "insert into oratest.t (id) values (1)");
    EXPECT_EQ(shownName(), "Gjenstander");
    // The name delivered with the successful insert survives the rollback that undoes that insert.
    session->Rollback();
    EXPECT_EQ(Select(*session, "select sys_context('userenv', 'module') from dual").toString(), "Gjenstander");

    session->SetWithNextStatement(QStringLiteral("application_name"), QStringLiteral("Lister"));
    TOracleQuery first, second;
    for (TOracleQuery* query : {&first, &second}) {
        query->SetSession(session.get());
        query->SetSQL("select 1 from dual");
    }
    TOracleQuery* const together[] = {&first, &second};
    // The batched selects carry the pending name in their round trip just as one statement would.
    TOracleQuery::ExecuteTogether(together);
    EXPECT_EQ(shownName(), "Lister");
}

TEST_F(OracleTransactionTest, SavepointsUndoTheirPartOnly)
{
    auto session = LogOn();
    Exec(*session, "insert into oratest.t (id) values (1)");
    session->Savepoint("a");
    Exec(*session, "insert into oratest.t (id) values (2)");
    // Savepoint names match regardless of case: "a" was set, "A" finds it.
    session->RollbackToSavepoint("A");
    EXPECT_TRUE(session->InTransaction());
    session->Commit();
    EXPECT_EQ(Superuser().Query("SELECT id FROM oratest.t"), QStringList{"1"});
    // The commit ended the transaction and its savepoints with it.
    EXPECT_EQ(ErrorCodeOf([&] { session->RollbackToSavepoint("a"); }), OracleErrorCode::kUnknownSavepoint);
}

// A select another user stored may call functions that write or set the search path. Run
// undone it reads its rows and leaves nothing of that, within a transaction or outside one,
// read in chunks or not, failing or not; what the session wrote before stays.
TEST_F(OracleTransactionTest, AnUndoneSelectKeepsItsRowsAndNothingElse)
{
    // set_config with false changes search_path for the whole session, not just the transaction.
    const QString writes =
        QStringLiteral("select oratest.write_row(10) id, set_config('search_path', 'oratest', false) sti from dual");
    // write_row(10) yields the 10 read back below, so write_row(11) - 11 is 0 and the division
    // fails (code 1476) after both rows were written.
    const QString failsAfterWriting =
        QStringLiteral("select oratest.write_row(10) id, 1 / (oratest.write_row(11) - 11) x from dual");
    // Eight runs cover every mix of an earlier write, chunked reading and failure.
    for (const bool earlierWrite : {false, true}) {
        for (const bool inChunks : {false, true}) {
            for (const bool fails : {false, true}) {
                SCOPED_TRACE(testing::Message() << "earlier write " << earlierWrite << ", in chunks " << inChunks
                                                << ", fails " << fails);
                Superuser().Query(QStringLiteral("TRUNCATE oratest.t"));
                auto session = LogOn();
                const QVariant searchPath = Select(*session, "select current_setting('search_path') from dual");
                if (earlierWrite)
                    Exec(*session, "insert into oratest.t (id, navn) values (1, 'tidlegare')");
                TOracleRowSet rows;
                if (inChunks)
                    rows.PreferChunks();
                // ErrorCodeOf yields 0 when no error is thrown, which the non-failing runs expect.
                const int error = ErrorCodeOf([&] { session->ExecuteUndone(fails ? failsAfterWriting : writes, {}, &rows); });
                EXPECT_EQ(error, fails ? 1476 : 0);
                if (!fails) {
                    ASSERT_EQ(rows.RowCount(), 1);
                    EXPECT_EQ(rows.Value(0, 0).toInt(), 10);
                }
                // Gone in the session's own view too, and nothing is left to commit.
                EXPECT_EQ(Select(*session, "select count(*) from oratest.t where id >= 10").toInt(), 0);
                EXPECT_EQ(Select(*session, "select current_setting('search_path') from dual"), searchPath);
                // The undone select opens no transaction of its own and closes none that was
                // already open.
                EXPECT_EQ(session->InTransaction(), earlierWrite);
                EXPECT_EQ(Superuser().Value(QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = %1")
                                                .arg(session->SessionId())),
                          earlierWrite ? "idle in transaction" : "idle");
                session->Commit();
                EXPECT_EQ(Superuser().Query("SELECT id FROM oratest.t"), earlierWrite ? QStringList{"1"} : QStringList{});
            }
        }
    }

    // Nothing but a select: the others could end the transaction around the undo. A setting
    // for the next statement waits for one whose effects stay.
    Superuser().Query(QStringLiteral("TRUNCATE oratest.t"));
    auto session = LogOn();
    Exec(*session, "insert into oratest.t (id) values (1)");
    session->SetWithNextStatement(QStringLiteral("application_name"), QStringLiteral("Lister"));
    // Each non-select is refused with code 900 before anything happens, so the insert, the commit
    // and the create leave no trace.
    for (const char* sql : {"insert into oratest.t (id) values (2)", "commit", "create table oratest.ny (id integer)",
                            "begin null; end;", "select id from oratest.t for update"})
        EXPECT_EQ(ErrorCodeOf([&] { session->ExecuteUndone(sql, {}, nullptr); }), 900) << sql;
    TOracleRowSet rows;
    session->ExecuteUndone("select id from oratest.t", {}, &rows);
    EXPECT_EQ(rows.RowCount(), 1);
    // Still the transaction opened by the insert of id 1; the refused commit did not end it.
    EXPECT_TRUE(session->InTransaction());
    EXPECT_EQ(Superuser().Value("SELECT count(*) FROM oratest.t"), "0") << "nothing was committed";
    EXPECT_EQ(Superuser().Value("SELECT to_regclass('oratest.ny') IS NULL"), "t");
    // The pending name was not used by ExecuteUndone; this statement is the first to carry it.
    Exec(*session, "select 1 from dual");
    EXPECT_EQ(Select(*session, "select sys_context('userenv', 'module') from dual").toString(), "Lister");
}

TEST_F(OracleTransactionTest, TransactionStatementsAsText)
{
    auto session = LogOn();
    Exec(*session, "insert into oratest.t (id) values (1)");
    // Transaction statements given as text are tracked too: the commit below ends InTransaction
    // and the rollback drops row 3.
    Exec(*session, "savepoint s1");
    Exec(*session, "insert into oratest.t (id) values (2)");
    Exec(*session, "rollback to savepoint s1");
    Exec(*session, "commit");
    EXPECT_FALSE(session->InTransaction());
    Exec(*session, "insert into oratest.t (id) values (3)");
    Exec(*session, "rollback");
    EXPECT_EQ(Superuser().Query("SELECT id FROM oratest.t"), QStringList{"1"});
}

TEST_F(OracleTransactionTest, AutoCommitAndChangeHandler)
{
    auto session = std::make_unique<TOracleSession>();
    session->SetLogonUsername(kCurator);
    session->SetLogonDatabase(kService);
    QStringList events;
    session->SetOnChange([&](TOracleSession* s) {
        events << QStringLiteral("%1/%2").arg(s->Connected()).arg(s->InTransaction());
    });
    session->SetAfterLogOn([&](TOracleSession*) { events << "logged on"; });
    session->LogOn();
    // The handler reports Connected/InTransaction as 1 or 0.
    Exec(*session, "insert into oratest.t (id) values (1)");
    session->Commit();
    // Only the first insert appears as 1/1 in the expected events: the autocommitted second insert
    // never shows an open transaction.
    session->SetAutoCommit(true);
    Exec(*session, "insert into oratest.t (id) values (2)");
    EXPECT_FALSE(session->InTransaction());
    EXPECT_EQ(Superuser().Value("SELECT count(*) FROM oratest.t"), "2");
    session->LogOff();
    EXPECT_EQ(events, (QStringList{"logged on", "1/0", "1/1", "1/0", "0/0"}));
}

TEST_F(OracleTransactionTest, DdlCommitsAsInOracle)
{
    auto session = LogOn();
    Exec(*session, "insert into oratest.t (id) values (1)");
    // The create commits the pending insert first, so the superuser already sees the row.
    Exec(*session, "create table oratest.ny (id integer)");
    EXPECT_FALSE(session->InTransaction());
    EXPECT_EQ(Superuser().Value("SELECT count(*) FROM oratest.t"), "1");
    Exec(*session, "drop table oratest.ny");
}

// Run twice: without thread safety the other thread's call must fail at once with kBusy; with it,
// the call waits and then runs.
TEST_F(OracleTransactionTest, AThreadSafeSessionMakesOtherThreadsWait)
{
    auto session = LogOn();
    const int backend = session->SessionId();
    // The session's statement waits for a lock that the test holds until the other thread's
    // call has been refused, or waits for its turn.
    auto runInOtherThread = [&] {
        // Read before the threads start: only a thread-safe session lets release wait for the
        // caller to sleep.
        const bool waitsItsTurn = session->ThreadSafe();
        PgClient holder = Curator();
        // The session's pg_advisory_xact_lock below blocks on this lock until release frees it.
        holder.Query("SELECT pg_advisory_lock(1)");
        std::atomic<pid_t> caller = 0;
        std::atomic<bool> answered = false;
        auto other = std::async(std::launch::async, [&] {
            EXPECT_TRUE(WaitUntilBlocked(backend));
            // Recorded just before the call so release can watch this thread's kernel state.
            caller = gettid();
            QString answer;
            try {
                answer = Select(*session, "select 'annen' from dual").toString();
            } catch (const EOracleError& error) {
                answer = QString::number(error.ErrorCode());
            }
            answered = true;
            return answer;
        });
        auto release = std::async(std::launch::async, [&] {
            // Frees the lock once the other thread has its answer (the refusal) or, for a
            // thread-safe session, sleeps waiting its turn; either way the session's statement
            // then finishes.
            EXPECT_TRUE(NaxTest::WaitUntil([&] { return answered || (waitsItsTurn && caller != 0 && ThreadSleeps(caller)); }));
            holder.Query("SELECT pg_advisory_unlock(1)");
        });
        // Blocks this thread until release unlocks; in the thread-safe run the other thread's
        // select runs only after this returns.
        Exec(*session, "select pg_advisory_xact_lock(1) from dual");
        release.get();
        return other.get();
    };
    EXPECT_EQ(runInOtherThread(), QString::number(OracleErrorCode::kBusy));
    session->SetThreadSafe(true);
    EXPECT_EQ(runInOtherThread(), "annen");
}

// The GUI thread never waits for a thread-safe session that a worker holds: it would hang,
// unable to answer the stop button or the worker's own lock-wait question.
TEST_F(OracleTransactionTest, TheGuiThreadIsRefusedAtOnceWhileAWorkerHoldsAThreadSafeSession)
{
    // The test's own thread stands for the GUI thread here: even with thread safety on, it must be
    // refused with kBusy rather than wait.
    auto session = LogOn();
    session->SetThreadSafe(true);
    PgClient holder = Curator();
    holder.Query("SELECT pg_advisory_lock(1)");
    auto worker = std::async(std::launch::async, [&] { Exec(*session, "select pg_advisory_xact_lock(1) from dual"); });
    // Only once the worker's statement is blocked on the lock does the session count as held by
    // the worker.
    ASSERT_TRUE(WaitUntilBlocked(session->SessionId()));
    try {
        Select(*session, "select 'gui' from dual");
        ADD_FAILURE() << "the GUI thread waited for the worker";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), OracleErrorCode::kBusy);
    }
    // Freeing the lock lets the worker finish, after which the same thread's select succeeds.
    holder.Query("SELECT pg_advisory_unlock(1)");
    worker.get();
    EXPECT_EQ(Select(*session, "select 'gui' from dual").toString(), "gui");
}
