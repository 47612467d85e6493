/*
 * Checks how the Oracle-style session, query, LOB and dataset layer turns failures from a
 * PostgreSQL server and from libpq into EOracleError values, each carrying an Oracle error code,
 * the failing statement and a Norwegian message in the default locale. The fixture loads a small
 * schema once per suite, puts two fresh rows in oratest.t before each test and pins the default
 * locale to bokmål. Most tests run a statement through a logged-on session and catch the error
 * with ErrorOf. Some kill the session's server process or hold row locks from a second client, to
 * reach lost-connection, reconnect, deadlock and timeout paths. The rest stage unusable logons: a
 * wrong password, an unknown service, a socket folder with no server, and a socket that accepts
 * but never answers.
 */
#include "OracleDataSet.h"
#include "OracleLob.h"
#include "OracleTestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <map>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace OracleTest;

namespace {

// A parent and its children for the foreign key, places under places (a table that refers
// to itself, whose constraint's name contains the table's), a column too short, a table the
// curator may not read, and server code that deletes or fails as it is told.
const char* const kErrorSchema = R"SQL(
CREATE TABLE oratest.forelder (id integer PRIMARY KEY);
CREATE TABLE oratest.barn (id integer PRIMARY KEY, forelder integer REFERENCES oratest.forelder, kode varchar(3));
CREATE TABLE oratest.sted (id integer PRIMARY KEY, overordnet integer REFERENCES oratest.sted);
CREATE TABLE oratest.hemmelig (id integer);
REVOKE ALL ON oratest.hemmelig FROM PUBLIC;
GRANT ALL ON oratest.forelder, oratest.barn, oratest.sted TO PUBLIC;
CREATE FUNCTION oratest.slett_forelder(i_id integer) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM oratest.forelder WHERE id = i_id;
END $$;
CREATE FUNCTION oratest.feil_med(i_sqlstate text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION 'feil' USING ERRCODE = i_sqlstate;
END $$;
INSERT INTO oratest.forelder VALUES (1);
INSERT INTO oratest.barn VALUES (1, 1, 'abc');
INSERT INTO oratest.sted VALUES (1, NULL), (2, 1);
)SQL";

// Fixture for the server-backed tests: the error schema is created once per suite, and every test
// starts with rows 1 'en' and 2 'to' in oratest.t under a bokmål default locale.
class OracleErrorTest : public OracleDatabaseTest {
public:
    // Runs the base suite setup first, then loads kErrorSchema as superuser, so its tables,
    // grants, functions and seed rows are shared by every test in the suite.
    static void SetUpTestSuite()
    {
        OracleDatabaseTest::SetUpTestSuite();
        // The whole script, with its dollar-quoted function bodies, goes to the server in a single
        // Query call.
        Superuser().Query(QString::fromUtf8(kErrorSchema));
    }

protected:
    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        // Several tests count on exactly these two rows: a count of 2 after lost work, 'en,to' as
        // the aggregated names, or row 2 still 'to'.
        Superuser().Query("INSERT INTO oratest.t VALUES (1, 'en', NULL), (2, 'to', NULL)");
        // The messages are bokmål under any locale but a nynorsk one.
        QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
    }
    void TearDown() override
    {
        // The locale is restored before the base teardown runs, so later suites see the default
        // that was in force when the fixture was built.
        QLocale::setDefault(m_locale);
        OracleDatabaseTest::TearDown();
    }

private:
    // A default-constructed QLocale takes the default locale at the moment the fixture object is
    // built, which is before SetUp replaces it; TearDown puts that value back.
    const QLocale m_locale;
};

// Runs the action and returns the EOracleError it throws; any other exception type passes through
// uncaught. If nothing is thrown, the test is marked failed and an error with code 0 and empty
// text comes back, so the caller's own checks fail too instead of the test stopping.
EOracleError ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EOracleError& error) {
        return error;
    }
    // ADD_FAILURE is non-fatal, so the test carries on after a statement that should have failed
    // but did not.
    ADD_FAILURE() << "no error";
    return EOracleError(0, QString());
}

} // namespace

// Each server failure must map to the Oracle code in the table. Failures raised inside a server
// function, as with slett_forelder, and an upper-case unquoted table name, which the server folds
// to lower case, give the same message. Updating a referenced key reads as ORA-02292, just as
// deleting it does.
TEST_F(OracleErrorTest, ServerErrorsBecomeTheOracleCodes)
{
    auto session = LogOn();
    // One case: the SQL as sent, the expected Oracle code, and the start of the expected message.
    struct Case {
        const char* sql;
        int code;
        const char* message;
    } cases[] = {
        {"insert into oratest.t (id) values (1)", 1, "Verdien finnes fra før, og den må være unik (ORA-00001: duplicate key value violates unique constraint"},
        {"select ukjent from oratest.t", 904, "Ukjent kolonne eller funksjon (ORA-00904: column \"ukjent\" does not exist)"},
        {"select oratest.strict_name(100) from dual", 1403, "Fant ingen data (ORA-01403)"},
        {"select oratest.strict_name(1) from dual", 1422, "Spørringen ga flere rader enn én (ORA-01422)"},
        {"select nax_raise(-20123, 'Objektet er låst') from dual", 20123, "Objektet er låst"},
        {"select nax_raise(20007, 'Sju') from dual", 20007, "Sju"},
        {"select * from oratest.hemmelig", 1031, "Du har ikke rettigheter til dette (ORA-01031)"},
        {"insert into oratest.barn (id, forelder) values (2, 99)", 2291,
         "Raden viser til en rad som ikke finnes (ORA-02291: insert or update on table \"barn\" violates foreign key constraint"},
        {"update oratest.barn set forelder = 99 where id = 1", 2291,
         "Raden viser til en rad som ikke finnes (ORA-02291: insert or update on table \"barn\" violates foreign key constraint"},
        {"delete from oratest.forelder where id = 1", 2292,
         "Raden kan ikke endres eller slettes fordi andre rader viser til den (ORA-02292: update or delete on table \"forelder\" violates foreign key constraint"},
        {"select oratest.slett_forelder(1) from dual", 2292,
         "Raden kan ikke endres eller slettes fordi andre rader viser til den (ORA-02292: update or delete on table \"forelder\" violates foreign key constraint"},
        {"update oratest.forelder set id = 2 where id = 1", 2292,
         "Raden kan ikke endres eller slettes fordi andre rader viser til den (ORA-02292: update or delete on table \"forelder\" violates foreign key constraint"},
        {"update oratest.FORELDER set id = 2 where id = 1", 2292,
         "Raden kan ikke endres eller slettes fordi andre rader viser til den (ORA-02292: update or delete on table \"forelder\" violates foreign key constraint"},
        {"update oratest.sted set id = 3 where id = 1", 2292,
         "Raden kan ikke endres eller slettes fordi andre rader viser til den (ORA-02292: update or delete on table \"sted\" violates foreign key constraint \"sted_overordnet_fkey\" on table \"sted\""},
        {"delete from oratest.sted where id = 1", 2292, "Raden kan ikke endres eller slettes fordi andre rader viser til den (ORA-02292: update or delete on table \"sted\""},
        {"update oratest.sted set overordnet = 99 where id = 2", 2291,
         "Raden viser til en rad som ikke finnes (ORA-02291: insert or update on table \"sted\" violates foreign key constraint \"sted_overordnet_fkey\""},
        {"insert into oratest.sted values (3, 99)", 2291, "Raden viser til en rad som ikke finnes (ORA-02291: insert or update on table \"sted\""},
        {"insert into oratest.t (navn) values ('uten id')", 1400,
         "Et felt som må fylles ut, er tomt (ORA-01400: null value in column \"id\" of relation \"t\" violates not-null constraint"},
        {"select * from oratest.finnes_ikke", 942, "Tabellen eller visningen finnes ikke (ORA-00942: relation \"oratest.finnes_ikke\" does not exist)"},
        {"update oratest.barn set kode = 'abcd' where id = 1", 12899,
         "Verdien er for lang for feltet (ORA-12899: value too long for type character varying(3))"},
        {"select 1 / 0 from dual", 1476, "Divisjon med null (ORA-01476)"},
        // A real serialization failure needs two transactions in step; the server raises it here.
        {"select oratest.feil_med('40001') from dual", 8177, "Samtidige endringer hindret transaksjonen; prøv igjen (ORA-08177)"},
    };
    // All cases run one after another on the same session, so each failure must leave the session
    // usable for the next statement.
    for (const Case& c : cases) {
        const EOracleError error = ErrorOf([&] { Exec(*session, c.sql); });
        EXPECT_EQ(error.ErrorCode(), c.code) << c.sql;
        // Only a prefix is compared, because the server text can go on past it. For example, the
        // ORA-00001 line stops at "constraint" and leaves out the constraint's name that follows.
        EXPECT_TRUE(error.Message().startsWith(QString::fromUtf8(c.message))) << error.Message().toStdString();
        // Statement() must return the SQL exactly as it was submitted, byte for byte, for every
        // case.
        EXPECT_EQ(error.Statement(), QString::fromUtf8(c.sql));
    }
}

// The user reads Norwegian, in the locale's language; the code follows for support, with the
// original text where it names what failed; the packages' own messages stand alone.
TEST(OracleErrorMessages, AreNorwegianWithTheCodeAfterTheText)
{
    // Both Norwegian written forms are checked side by side, so each text exists in each locale.
    const QLocale bokmal(QLocale::NorwegianBokmal, QLocale::Norway);
    const QLocale nynorsk(QLocale::NorwegianNynorsk, QLocale::Norway);
    // sqlState is left empty for connection-level failures, which come from libpq and carry no
    // SQLSTATE.
    const struct {
        int code;
        const char* text;
        QByteArray sqlState;
        QLocale locale;
        const char* message;
    } cases[] = {
        {1017, "invalid username/password; logon denied", "28P01", bokmal,
         "Feil brukernavn eller passord; påloggingen ble avvist (ORA-01017)"},
        {1017, "invalid username/password; logon denied", "28P01", nynorsk,
         "Feil brukarnamn eller passord; påloggingen vart avvist (ORA-01017)"},
        {12154, "TNS:could not resolve the connect identifier specified", {}, bokmal,
         "Finner ikke databasetjenesten (ORA-12154)"},
        {12154, "TNS:could not resolve the connect identifier specified", {}, nynorsk,
         "Finn ikkje databasetenesta (ORA-12154)"},
        {3113, "server closed the connection unexpectedly", {}, bokmal, "Forbindelsen til databasen ble brutt (ORA-03113)"},
        {3113, "server closed the connection unexpectedly", {}, nynorsk, "Sambandet til databasen vart brote (ORA-03113)"},
        {3114, "not connected to the database", {}, bokmal, "Ikke tilkoblet databasen (ORA-03114)"},
        {3114, "not connected to the database", {}, nynorsk, "Ikkje kopla til databasen (ORA-03114)"},
        {942, "relation \"x\" does not exist", "42P01", nynorsk,
         "Tabellen eller visinga finst ikkje (ORA-00942: relation \"x\" does not exist)"},
        {20123, "Objektet er låst", "NX123", nynorsk, "Objektet er låst"},
        // A refusal says so in Norwegian alone, whatever the server refused.
        {1031, "permission denied for schema nax_felles", "42501", bokmal, "Du har ikke rettigheter til dette (ORA-01031)"},
        {1031, "permission denied for sequence varianter_seq", "42501", nynorsk, "Du har ikkje rettar til dette (ORA-01031)"},
        {1031, "permission denied for procedure lagre_variant", "42501", bokmal,
         "Du har ikke rettigheter til dette (ORA-01031)"},
        {0, "cannot insert multiple commands into a prepared statement", "42601", bokmal,
         "SQL-teksten har en syntaksfeil, eller den har mer enn én setning "
         "(SQLSTATE 42601: cannot insert multiple commands into a prepared statement)"},
        {0, "cannot insert multiple commands into a prepared statement", "42601", nynorsk,
         "SQL-teksten har ein syntaksfeil, eller han har meir enn éi setning "
         "(SQLSTATE 42601: cannot insert multiple commands into a prepared statement)"},
        {0, "internal error", "XX000", bokmal, "internal error (SQLSTATE XX000)"},
    };
    // OracleUserMessage is a pure function of code, server text, SQLSTATE and locale. The code is
    // zero-padded to five digits (942 becomes ORA-00942). Some codes append the server text and
    // others, such as 1017 and 1031, do not. Code 0 falls back to "SQLSTATE" and the state, and
    // code 0 with XX000 keeps the server's own text.
    for (const auto& c : cases) {
        // Comparing as std::string makes gtest print both messages in full when they differ.
        EXPECT_EQ(OracleUserMessage(c.code, QString::fromUtf8(c.text), c.sqlState, c.locale).toStdString(), c.message)
            << c.code << " " << c.locale.name().toStdString();
    }
    // Every code the layer raises itself has its text.
    for (const int code : {OracleErrorCode::kLostContact, OracleErrorCode::kNotConnected, OracleErrorCode::kBusy,
                           OracleErrorCode::kBroken, OracleErrorCode::kNotAllBound, OracleErrorCode::kUnknownSavepoint,
                           OracleErrorCode::kInvalidCharacter, OracleErrorCode::kLogonDenied,
                           OracleErrorCode::kUnknownService, OracleErrorCode::kNoListener,
                           OracleErrorCode::kNonStandardStrings, 900, 1403, 1422, 904, 6550, 4043, 22806, 22921, 22275,
                           1435, 2289}) {
        // Only checks that the message does not open with "ORA-"; the wording is not compared. The
        // server text is the single letter x and no SQLSTATE is given.
        EXPECT_FALSE(OracleUserMessage(code, "x", {}, bokmal).startsWith("ORA-")) << code;
    }
}

// A text of two statements and a lost connection, as the server and libpq report them.
TEST_F(OracleErrorTest, TheServersAndTheConnectionsFailuresReadInNorwegian)
{
    // Runs on a fresh session from LogOn, on which no connection-lost handler is installed.
    auto session = LogOn();
    const EOracleError twoStatements = ErrorOf([&] { Exec(*session, "select 1 from dual; select 2 from dual"); });
    // The SQLSTATE from the server stays available beside the Norwegian message.
    EXPECT_EQ(twoStatements.SqlState(), "42601");
    EXPECT_TRUE(twoStatements.Message().startsWith("SQL-teksten har en syntaksfeil, eller den har mer enn én setning (SQLSTATE 42601"))
        << twoStatements.Message().toStdString();
    // SessionId() is passed to pg_terminate_backend, so it is the server process id of the
    // session's connection.
    Superuser().Query("SELECT pg_terminate_backend(" + QString::number(session->SessionId()) + ")");
    // The first statement after the kill finds the connection gone and reports ORA-03113.
    EXPECT_EQ(ErrorOf([&] { Exec(*session, "select 1 from dual"); }).Message(),
              "Forbindelsen til databasen ble brutt (ORA-03113)");
    // With no handler to reconnect it, the session stays disconnected, so the next statement gets
    // ORA-03114 instead of a second ORA-03113.
    EXPECT_EQ(ErrorOf([&] { Exec(*session, "select 1 from dual"); }).Message(), "Ikke tilkoblet databasen (ORA-03114)");
}

// Checks that naming a missing table as the one to update produces the server's own error,
// ORA-00942, rather than a message made up by the layer.
TEST_F(OracleErrorTest, AMissingTableToUpdateIsTheServersOwnError)
{
    auto session = LogOn();
    TOracleDataSet dataSet;
    dataSet.SetSession(session.get());
    dataSet.SetSQL("select id, navn from oratest.t order by id");
    // Open only runs the select on oratest.t, so the wrong updating table is not noticed when it
    // is set or when the dataset opens.
    dataSet.SetUpdatingTable("oratest.finnes_ikke");
    dataSet.Open();
    // The lock check before the edit is the first to need the table.
    const EOracleError error = ErrorOf([&] { dataSet.Edit(); });
    // The code and the table name come from the server; the 942 text keeps the server's wording,
    // which names the relation.
    EXPECT_EQ(error.ErrorCode(), 942);
    EXPECT_TRUE(error.Message().contains("oratest.finnes_ikke")) << error.Message().toStdString();
}

// Checks that text the server could not take is refused by the layer, and that the refusal leaves
// the session's open transaction untouched.
TEST_F(OracleErrorTest, ANulOrALoneSurrogateIsRefusedBeforeAnythingIsSent)
{
    auto session = LogOn();
    // An open transaction, which a refused operation leaves as it was.
    Exec(*session, "insert into oratest.t (id, navn) values (3, 'tre')");
    // An embedded U+0000 character, which a PostgreSQL text value cannot hold.
    const QString nul = QStringLiteral("NUL") + QChar(0) + QStringLiteral("byte");
    // A high surrogate with no low surrogate after it, which cannot be encoded as valid UTF-8.
    const QString loneSurrogate = QStringLiteral("halv ") + QChar(0xD800);
    // Builds a new query on each call with one variable, navn, of the given type (a string unless
    // told otherwise), binds the value and executes it.
    const auto bound = [&](const QString& sql, const QVariant& value, TOracleVariableType type = otString) {
        TOracleQuery query;
        query.SetSession(session.get());
        query.SetSQL(sql);
        query.DeclareVariable("navn", type);
        query.SetVariable("navn", value);
        query.Execute();
    };
    // The text goes into the CLOB locator through SetAsString, and a pointer to the locator is
    // bound; the locator stays on the stack until Execute returns.
    const auto throughClob = [&](const QString& sql, const QString& value) {
        TLOBLocator clob(session.get(), otCLOB);
        clob.SetAsString(value);
        bound(sql, QVariant::fromValue(&clob), otCLOB);
    };
    // Edits the first row of the dataset, id 1 because of the order by id, and posts the new name
    // through the dataset's own update.
    const auto posted = [&](const QString& value) {
        TOracleDataSet dataSet;
        dataSet.SetSession(session.get());
        dataSet.SetSQL("select id, navn from oratest.t order by id");
        dataSet.Open();
        dataSet.Edit();
        dataSet.FieldByName("navn")->SetAsString(value);
        dataSet.Post();
    };
    const QString update = QStringLiteral("update oratest.t set navn = :navn where id = 1");
    // The same update wrapped in a PL/SQL block, so the value goes in as a block IN parameter.
    const QString block = QStringLiteral("begin update oratest.t set navn = :navn where id = 1; end;");
    struct Case {
        const char* what;
        std::function<void()> action;
    } cases[] = {
        {"bind value", [&] { bound(update, nul); }},
        {"bind value with a lone surrogate", [&] { bound(update, loneSurrogate); }},
        {"block IN value", [&] { bound(block, nul); }},
        {"block IN value with a lone surrogate", [&] { bound(block, loneSurrogate); }},
        {"CLOB", [&] { throughClob(update, nul); }},
        {"CLOB with a lone surrogate", [&] { throughClob(update, loneSurrogate); }},
        {"dataset post", [&] { posted(nul); }},
        {"dataset post with a lone surrogate", [&] { posted(loneSurrogate); }},
        {"statement text", [&] { Exec(*session, "delete from oratest.t" + QString(QChar(0)) + " where id = 2"); }},
    };
    // Every way in must fail with kInvalidCharacter. The names must stay 'en,to,tre', so none of
    // the nine attempts wrote anything.
    for (const Case& c : cases) {
        const EOracleError error = ErrorOf(c.action);
        EXPECT_EQ(error.ErrorCode(), OracleErrorCode::kInvalidCharacter) << c.what << ": " << error.Message().toStdString();
        // Read on the same session, so the uncommitted row 3 is visible alongside rows 1 and 2.
        EXPECT_EQ(Select(*session, "select string_agg(navn, ',' order by id) from oratest.t").toString(), "en,to,tre")
            << c.what;
    }
    // After nine refusals the insert's transaction is still open: a refusal neither rolls back nor
    // ends it.
    EXPECT_TRUE(session->InTransaction());
    session->Commit();
    // The superuser's separate connection sees row 3 only because the commit went through.
    EXPECT_EQ(Superuser().Query("SELECT navn FROM oratest.t ORDER BY id"), (QStringList{"en", "to", "tre"}));
}

// Checks the codes for a lock that cannot be taken: 54 with NOWAIT, and 1013 when the statement
// timeout cancels the wait.
TEST_F(OracleErrorTest, LockAndTimeoutErrors)
{
    auto session = LogOn();
    // A second client in its own transaction holds row 1's lock until its ROLLBACK at the end.
    PgClient holder = Curator();
    holder.Query("BEGIN");
    holder.Query("SELECT * FROM oratest.t WHERE id = 1 FOR UPDATE");
    // NOWAIT fails at once on the held row and gives code 54.
    EXPECT_EQ(ErrorOf([&] { Exec(*session, "select * from oratest.t where id = 1 for update nowait"); }).ErrorCode(), 54);
    // The third argument, false, sets the 100 ms timeout for the whole server session, not just
    // the current transaction, so it applies to the next statement.
    Exec(*session, "select set_config('statement_timeout', '100', false) from dual");
    // The plain FOR UPDATE waits for the lock until the 100 ms timeout cancels it, which reads as
    // 1013.
    EXPECT_EQ(ErrorOf([&] { Exec(*session, "select * from oratest.t where id = 1 for update"); }).ErrorCode(), 1013);
    // Sets the timeout back to 0, which turns it off, before the lock is released.
    Exec(*session, "select set_config('statement_timeout', '0', false) from dual");
    holder.Query("ROLLBACK");
}

// Builds a two-way deadlock in a fixed order, so that the session's statement is the one the
// server picks to fail.
TEST_F(OracleErrorTest, Deadlock)
{
    auto session = LogOn();
    // Read before the session is handed to the worker thread, so the main thread does not touch
    // the session while its statement runs.
    const int backend = session->SessionId();
    PgClient other = Curator();
    // The session's transaction now holds row 1.
    Exec(*session, "update oratest.t set navn = 'a' where id = 1");
    other.Query("BEGIN");
    // The other client holds row 2.
    other.Query("UPDATE oratest.t SET navn = 'b' WHERE id = 2");
    // On its own thread, the session asks for row 2 and blocks behind the other client.
    auto blocked = std::async(std::launch::async, [&] {
        return ErrorOf([&] { Exec(*session, "update oratest.t set navn = 'a' where id = 2"); }).ErrorCode();
    });
    // The session waits first, so its deadlock check runs first and its statement is the
    // one that fails; as in Oracle, its transaction keeps its locks.
    EXPECT_TRUE(WaitUntilBlocked(backend));
    // Closes the cycle: the other client wants row 1, which the session holds. This runs on a
    // thread of its own because the call blocks.
    auto otherWaits = std::async(std::launch::async, [&] { other.Query("UPDATE oratest.t SET navn = 'b' WHERE id = 1"); });
    // Code 60 is the deadlock error.
    EXPECT_EQ(blocked.get(), 60);
    EXPECT_TRUE(session->InTransaction());
    // The session's earlier update of row 1 survived its failed statement.
    EXPECT_EQ(Select(*session, "select navn from oratest.t where id = 1").toString(), "a");
    // The commit frees row 1, so the other client's waiting update can finish.
    session->Commit();
    otherWaits.get();
    // Rolling back the other client leaves row 2 as 'to', so the final table reads 'a', 'to'.
    other.Query("ROLLBACK");
    EXPECT_EQ(Superuser().Query("SELECT navn FROM oratest.t ORDER BY id"), (QStringList{"a", "to"}));
}

// Checks what the session reports after its server process is killed, and that it can reconnect
// only when asked to.
TEST_F(OracleErrorTest, ALostConnection)
{
    auto session = LogOn();
    // Opens a transaction whose uncommitted row must not survive the loss.
    Exec(*session, "insert into oratest.t (id) values (3)");
    Superuser().Query("SELECT pg_terminate_backend(" + QString::number(session->SessionId()) + ")");
    EXPECT_EQ(ErrorOf([&] { Exec(*session, "select 1 from dual"); }).ErrorCode(), OracleErrorCode::kLostContact);
    // The transaction is gone with the connection.
    EXPECT_FALSE(session->InTransaction());
    // With no handler set, the session stays down, so the second attempt gets kNotConnected.
    EXPECT_EQ(ErrorOf([&] { Exec(*session, "select 1 from dual"); }).ErrorCode(), OracleErrorCode::kNotConnected);
    // CheckConnection(false) only tests the connection, CheckConnection(true) also reconnects, and
    // a check after the reconnect reports ccOK.
    EXPECT_EQ(session->CheckConnection(false), TCheckConnectionResult::ccError);
    EXPECT_EQ(session->CheckConnection(true), TCheckConnectionResult::ccReconnected);
    EXPECT_EQ(session->CheckConnection(false), TCheckConnectionResult::ccOK);
    // Two rows, not three: the insert from before the loss was never committed.
    EXPECT_EQ(Select(*session, "select count(*) from oratest.t").toLongLong(), 2);
}

// The server ends every session (as a restart does). The first operation that finds its
// connection lost has every session with a reconnect handler recovered there and then, each
// once and told whether work went with it; a read with nothing behind it runs again on the
// new connection, as does a savepoint and a dataset's fetch on a worker, while what wrote or
// read after a write fails and runs no second time. A rollback to a savepoint that went with
// the connection has nothing left to undo.
TEST_F(OracleErrorTest, OneLostConnectionRecoversEverySessionAndAReadRunsAgain)
{
    // The count of 2 also confirms that the fixture's rows are the ones read on the new
    // connection.
    const auto select = [](TOracleSession& session) { EXPECT_EQ(Select(session, "select count(*) from oratest.t").toInt(), 2); };
    const auto insert = [](TOracleSession& session) { Exec(session, "insert into oratest.t (id) values (3)"); };
    const auto savepoint = [](TOracleSession& session) { session.Savepoint("foer"); };
    // before runs on the acting session ahead of the kill. succeeds says whether action completes
    // despite the loss. workLost is the flag the acting session's Reconnected signal must carry.
    struct Case {
        const char* what;
        std::function<void(TOracleSession&)> before;
        std::function<void(TOracleSession&)> action;
        bool succeeds;
        bool workLost;
    } cases[] = {
        {"a select", {}, select, true, false},
        {"a savepoint", {}, savepoint, true, false},
        {"a dataset's fetch on a worker", {},
         [](TOracleSession& session) {
             // A dataset fetch started with OpenInThread; the test then waits for its completion
             // callback.
             TOracleDataSet dataSet;
             dataSet.SetSession(&session);
             dataSet.SetSQL("select id from oratest.t order by id");
             // Empty until the callback runs. Once it has run, it holds a null exception_ptr on
             // success or the failure on error, which keeps "not yet finished" apart from
             // "finished without error".
             std::optional<std::exception_ptr> done;
             dataSet.OpenInThread([&](std::exception_ptr failure) { done = failure; });
             // qWaitFor keeps processing Qt events while it waits, up to kHungAfterMs. A failed
             // ASSERT here only returns from this lambda.
             ASSERT_TRUE(QTest::qWaitFor([&] { return done.has_value(); }, NaxTest::kHungAfterMs));
             // Rethrows the worker's failure on this thread, so the case's EXPECT_NO_THROW sees
             // it.
             if (*done)
                 std::rethrow_exception(*done);
             EXPECT_EQ(dataSet.RecordCount(), 2);
         },
         true, false},
        {"an insert", {}, insert, false, false},
        {"a select after a write", insert, select, false, true},
        {"a rollback to a savepoint before a write",
         [&](TOracleSession& session) {
             // The savepoint is taken before the insert; after the loss, rolling back to it must
             // succeed with nothing left to undo, and the acting session is told that work was
             // lost.
             savepoint(session);
             insert(session);
         },
         [](TOracleSession& session) { session.RollbackToSavepoint("foer"); }, true, true},
    };
    // Every case gets two new sessions, so counters and server processes never carry over between
    // cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TOracleSession> sessions[] = {LogOn(), LogOn()};
        TOracleSession& acting = *sessions[0];
        // Sessions in use: their first statement, which reads the catalogue, is behind them.
        select(*sessions[0]);
        select(*sessions[1]);
        // operator[] yields 0 and false for a session never seen, so a session that was never
        // recovered or never told shows as such.
        std::map<TOracleSession*, int> recovered;
        std::map<TOracleSession*, bool> toldWorkLost;
        for (auto& session : sessions) {
            // The handler itself reconnects and expects ccReconnected, so the recovery is driven
            // from inside this callback.
            session->SetOnConnectionLost([&](TOracleSession* lost) {
                ++recovered[lost];
                EXPECT_EQ(lost->CheckConnection(true), TCheckConnectionResult::ccReconnected);
            });
            // Each connection captures its own session pointer by value, so every flag is recorded
            // against the session that sent it.
            QObject::connect(session.get(), &TOracleSession::Reconnected,
                             [&, s = session.get()](bool workLost) { toldWorkLost[s] = workLost; });
        }
        if (c.before)
            c.before(acting);
        // Taken after before has run, so these are the server processes that the kill below ends.
        const int backends[] = {sessions[0]->SessionId(), sessions[1]->SessionId()};
        // The second argument makes each call wait, up to 10000 ms, until the process has ended,
        // so the action below meets connections that are already dead.
        Superuser().Query(QStringLiteral("SELECT pg_terminate_backend(%1, 10000), pg_terminate_backend(%2, 10000)")
                              .arg(backends[0])
                              .arg(backends[1]));
        if (c.succeeds)
            EXPECT_NO_THROW(c.action(acting));
        else
            EXPECT_EQ(ErrorOf([&] { c.action(acting); }).ErrorCode(), OracleErrorCode::kLostContact);
        // Both sessions were recovered exactly once and have new server processes. Only the acting
        // session may be told that work was lost, and only when the case says so.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(recovered[sessions[i].get()], 1) << i;
            EXPECT_NE(sessions[i]->SessionId(), backends[i]) << i;
            EXPECT_EQ(toldWorkLost[sessions[i].get()], i == 0 && c.workLost) << i;
        }
        // The second session was already recovered during the acting session's call, so this read
        // does not trigger another recovery.
        select(*sessions[1]);
        EXPECT_EQ(recovered[sessions[1].get()], 1) << "recovered once";
        // Whatever the case, the acting session is left outside any transaction after the
        // reconnect.
        EXPECT_FALSE(acting.InTransaction());
        // The insert that failed with the lost connection was not run a second time on the new
        // connection.
        EXPECT_EQ(Superuser().Query("SELECT count(*) FROM oratest.t"), QStringList{"2"}) << "nothing written twice";
    }
}

// Checks that reconnect attempts keep failing while the role may not log in, succeed once it may,
// and that each change in state reaches the change handler.
TEST_F(OracleErrorTest, AFailedReconnectIsTriedAgainAndEveryChangeIsTold)
{
    // A login of its own, so its role can be barred from logging in without touching other tests.
    const TLogin login = NewLogin();
    auto session = NewSession(login);
    QStringList told;
    // Each change appends "Connected/InTransaction" as 1 or 0 for each; for example, "1/1" means
    // connected with a transaction open.
    session->SetOnChange([&](TOracleSession* s) { told << QStringLiteral("%1/%2").arg(s->Connected()).arg(s->InTransaction()); });
    // Logging on yields "1/0".
    session->LogOn();
    // The insert opens a transaction: "1/1".
    Exec(*session, "insert into oratest.t (id) values (3)");
    PgClient superuser = Superuser();
    // With NOLOGIN set, every reconnect below fails until the role is allowed to log in again.
    superuser.Query("ALTER ROLE " + login.name + " NOLOGIN");
    superuser.Query("SELECT pg_terminate_backend(" + QString::number(session->SessionId()) + ", 10000)");
    // The loss is reported as "0/0"; the reconnect itself fails.
    EXPECT_EQ(session->CheckConnection(true), TCheckConnectionResult::ccError);
    EXPECT_FALSE(session->Connected());
    // A second failed attempt adds no entry, since neither connected nor in-transaction changed.
    EXPECT_EQ(session->CheckConnection(true), TCheckConnectionResult::ccError);
    superuser.Query("ALTER ROLE " + login.name + " LOGIN");
    // Succeeds once the role may log in, reported as "1/0".
    EXPECT_EQ(session->CheckConnection(true), TCheckConnectionResult::ccReconnected);
    // Row 3 went with the lost transaction.
    EXPECT_EQ(Select(*session, "select count(*) from oratest.t").toLongLong(), 2);
    // A session logged off on purpose stays so.
    session->LogOff();
    EXPECT_EQ(session->CheckConnection(true), TCheckConnectionResult::ccError);
    EXPECT_FALSE(session->Connected());
    // Five entries in all: one for each real change of state, none for the failed retries.
    EXPECT_EQ(told, (QStringList{"1/0", "1/1", "0/0", "1/0", "0/0"}));
}

// Checks that a bad password gives ORA-01017 and that the session then stays unusable.
TEST_F(OracleErrorTest, AWrongLogonIsRefused)
{
    TOracleSession session;
    session.SetLogonUsername(NaxTest::kCurator);
    session.SetLogonPassword("feil passord");
    session.SetLogonDatabase(kService);
    EXPECT_EQ(ErrorOf([&] { session.LogOn(); }).ErrorCode(), 1017);
    EXPECT_FALSE(session.Connected());
    // Commit on a session that never connected fails with kNotConnected.
    EXPECT_EQ(ErrorOf([&] { session.Commit(); }).ErrorCode(), OracleErrorCode::kNotConnected);
}

// Checks that each way a logon can fail gives a fixed Norwegian message that shows neither the
// socket folder's path nor the password.
TEST_F(OracleErrorTest, AFailedLogonSaysWhyInPlainWordsWithoutPathsOrPasswords)
{
    const TLogin mayNotLogOn = NewLogin();
    // A role that exists and has a valid password but may not log in.
    Superuser().Query("ALTER ROLE " + mayNotLogOn.name + " NOLOGIN");
    // Every attempt uses a new session and must leave it disconnected. The password check is
    // skipped for an empty password, since every string contains the empty string.
    const auto failedLogon = [](const QString& user, const QString& password, const QString& service,
                                const QString& socketFolder) {
        TOracleSession session;
        session.SetLogonUsername(user);
        session.SetLogonPassword(password);
        session.SetLogonDatabase(service);
        const EOracleError error = ErrorOf([&] { session.LogOn(); });
        EXPECT_FALSE(session.Connected());
        EXPECT_FALSE(error.Message().contains(socketFolder)) << error.Message().toStdString();
        EXPECT_TRUE(password.isEmpty() || !error.Message().contains(password)) << error.Message().toStdString();
        return error;
    };
    // The host is a directory path, which libpq treats as the folder holding the server's Unix
    // socket.
    const QString socketFolder = database().as(NaxTest::kCurator).host;
    // A wrong password, an unknown user and a role without LOGIN all give this same text, so the
    // message does not reveal which of them it was.
    const QString refused = "Feil brukernavn eller passord; påloggingen ble avvist (ORA-01017)";
    struct Case {
        QString user, password, service;
        int code;
        QString message;
    } cases[] = {
        {NaxTest::kCurator, "Feil-passord-1", kService, 1017, refused},
        {"nax_finnes_ikke", "Feil-passord-1", kService, 1017, refused},
        {mayNotLogOn.name, mayNotLogOn.password, kService, 1017, refused},
        {NaxTest::kCurator, "", "nax_ukjent", 12154, "Finner ikke databasetjenesten (ORA-12154)"},
    };
    // The last case names an unknown service, which gives 12154 instead of 1017.
    for (const Case& c : cases) {
        const EOracleError error = failedLogon(c.user, c.password, c.service, socketFolder);
        EXPECT_EQ(error.ErrorCode(), c.code) << c.user.toStdString() << "@" << c.service.toStdString();
        EXPECT_EQ(error.Message(), c.message);
    }

    // A service whose server is not there: a socket folder nobody listens in.
    const QTemporaryDir nobodyListens;
    // Same parameters as the curator's, except that the socket folder is an empty temporary
    // directory.
    NaxTest::ConnectionParameters nowhere = database().as(NaxTest::kCurator);
    nowhere.host = nobodyListens.path();
    // The service file object is kept alive across the logon below, which looks the service up
    // under the name nax_borte.
    const NaxTest::ServiceFile unreachable("nax_borte", nowhere);
    const EOracleError error = failedLogon(NaxTest::kCurator, "", "nax_borte", nobodyListens.path());
    // 12541: no server listens where the service points.
    EXPECT_EQ(error.ErrorCode(), 12541);
    EXPECT_EQ(error.Message(), "Får ikke kontakt med databaseserveren (ORA-12541)");
}

// Checks that a logon to a server which accepts the connection but never answers gives up within
// the connect timeout.
TEST_F(OracleErrorTest, ALogonToAServerThatDoesNotAnswerEndsAfterTheConnectTimeout)
{
    // A socket that takes the connection and never answers it.
    const QTemporaryDir muteFolder;
    NaxTest::ConnectionParameters mute = database().as(NaxTest::kCurator);
    mute.host = muteFolder.path();
    // libpq looks for the socket file named .s.PGSQL. followed by the port inside the host folder,
    // so the port of the real parameters is used.
    const QByteArray path = QFile::encodeName(muteFolder.filePath(".s.PGSQL." + QString::number(mute.port)));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be strictly shorter than sun_path; the zero-initialised address then supplies
    // the terminating nul after the copy.
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::copy(path.cbegin(), path.cend(), address.sun_path);
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding creates the socket file at the path libpq will connect to.
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // With a listen queue but no accept, the kernel completes the client's connect, and no reply
    // ever comes.
    ASSERT_EQ(listen(listening, 1), 0);
    const NaxTest::ServiceFile service("nax_stum", mute);
    // PGCONNECT_TIMEOUT is libpq's connect timeout in seconds, so the logon should give up after
    // about 2 s.
    qputenv("PGCONNECT_TIMEOUT", "2");

    TOracleSession session;
    session.SetLogonUsername(NaxTest::kCurator);
    session.SetLogonDatabase("nax_stum");
    QElapsedTimer waited;
    waited.start();
    const EOracleError error = ErrorOf([&] { session.LogOn(); });
    // A server that never answers is reported with the same code as one that is not there.
    EXPECT_EQ(error.ErrorCode(), 12541) << error.Message().toStdString();
    // Ten seconds leaves a wide margin over the two-second timeout while still catching a logon
    // that waits without limit.
    EXPECT_LT(waited.elapsed(), 10000);
    qunsetenv("PGCONNECT_TIMEOUT");
    close(listening);
}
