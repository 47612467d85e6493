/*
 * Tests for TOracleQuery run against a live server, covering field access, bind variables, chunked
 * fetches and statements run together. A fixture logs one session on and binds a shared query to
 * it, and each test drives that query through SetSQL, DeclareVariable, SetVariable and Execute
 * before reading fields or variables. Helpers from OracleTestSupport supply a superuser
 * connection, extra logins and the Exec, Select and WaitUntilRunning calls. Several tests rerun
 * the same query object, so state left over from an earlier Execute is itself under test.
 */
#include "OracleTestSupport.h"

#include <chrono>
#include <future>
#include <limits>
#include <mutex>
#include <tuple>

using namespace OracleTest;

namespace {

// Fixture whose session outlives its query: members are destroyed in reverse order, so the query,
// which holds only the raw pointer from session.get(), goes before the session it points to.
class OracleQueryTest : public OracleDatabaseTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so whatever it prepares is in place before this session logs
        // on.
        OracleDatabaseTest::SetUp();
        session = LogOn();
        query.SetSession(session.get());
    }

    std::unique_ptr<TOracleSession> session;
    TOracleQuery query;
};

} // namespace

// One select checks names, counts, lookups by name or index, NULLs and the end of the rows.
TEST_F(OracleQueryTest, FieldsOfTheRowsOfASelect)
{
    Superuser().Query("INSERT INTO oratest.t VALUES (1, 'en', NULL), (2, 'to', 'notat'), (3, 'tre', NULL)");
    // The quoted alias "Navn" still comes back upper-cased, as the FieldName checks below show.
    query.SetSQL("select id, navn as \"Navn\", notat, now()::timestamp as tid, 2.5 as halv from oratest.t "
                 "where id >= :fra order by id");
    query.DeclareVariable("fra", otInteger);
    // Declared as "fra" but set as ":FRA": a variable name matches with or without the colon and
    // in any case.
    query.SetVariable(":FRA", 2);
    query.Execute();
    EXPECT_EQ(query.FieldCount(), 5);
    EXPECT_EQ(query.FieldName(0), "ID");
    EXPECT_EQ(query.FieldName(1), "NAVN");
    // Only ids 2 and 3 pass the filter on fra = 2, so both counts are 2 and the first row read is
    // id 2.
    EXPECT_EQ(query.RowCount(), 2);
    EXPECT_EQ(query.RowsProcessed(), 2);
    EXPECT_FALSE(query.Eof());
    // An integer column is read back as a 64-bit QVariant, so the comparison uses 2LL.
    EXPECT_EQ(query.Field("Id"), QVariant(2LL));
    EXPECT_EQ(query.FieldAsString("navn"), "to");
    EXPECT_FALSE(query.FieldIsNull("NOTAT"));
    EXPECT_TRUE(query.FieldAsDate("tid").isValid());
    EXPECT_EQ(query.FieldAsFloat("halv"), 2.5);
    query.Next();
    EXPECT_EQ(query.FieldAsInteger(0), 3);
    EXPECT_TRUE(query.FieldIsNull(2));
    EXPECT_EQ(query.Field(2), QVariant());
    query.Next();
    EXPECT_TRUE(query.Eof());
    // Asking for a column the result lacks throws rather than returning an empty value.
    EXPECT_THROW(query.Field("ukjent"), EOracleError);
}

TEST_F(OracleQueryTest, ValuesOfEverySizeWhenTheQueryRunsAgain)
{
    // Some thousand rows of values up to a few kilobytes, NULLs among them,
    // fill several blocks of the row set; the second run fills the same blocks with rows of
    // other sizes, and the last has one value larger than any block.
    query.SetSQL("select g, case when mod(g, 7) = 0 then null else lpad('x', 1 + mod(g * :faktor, 4000), 'y') end "
                 "as tekst, -g as negativ from generate_series(1, :antall) g order by g");
    // Each variable is declared once and only set again before each run, so the runs reuse the
    // same bindings.
    query.DeclareVariable("faktor", otInteger);
    query.DeclareVariable("antall", otInteger);
    struct Case {
        int factor;
        int count;
    } cases[] = {{1, 3000}, {37, 2000}, {1, 1}};
    for (const Case& c : cases) {
        query.SetVariable("faktor", c.factor);
        query.SetVariable("antall", c.count);
        query.Execute();
        ASSERT_EQ(query.RowCount(), c.count);
        // Rows are checked in order against g, which the select sorts by, so any row lost or
        // repeated between blocks fails here.
        for (int g = 1; !query.Eof(); query.Next(), ++g) {
            ASSERT_EQ(query.FieldAsInteger(0), g);
            // Every seventh row is NULL; for the rest lpad gives 1 + (g * factor) % 4000
            // characters, for example g = 5 with factor 37 gives 1 + 185 = 186.
            const int length = g % 7 ? 1 + (g * c.factor) % 4000 : -1;
            ASSERT_EQ(query.FieldIsNull(1), length < 0) << g;
            // A NULL text reads as an empty string, hence the expected size of max(length, 0).
            ASSERT_EQ(query.FieldAsString(1).size(), std::max(length, 0)) << g;
            ASSERT_EQ(query.FieldAsInteger(2), -g);
        }
    }
    query.SetSQL("select 1 as en, repeat('z', 3000000) as stor, 'etter' as etter from dual");
    query.Execute();
    EXPECT_EQ(query.FieldAsString(1).size(), 3000000);
    // The column after the oversized value must still come through intact.
    EXPECT_EQ(query.FieldAsString("etter"), "etter");
}

// Plain ASCII texts take a quicker conversion than the rest: a letter outside ASCII at any
// place in a text of any length must still be decoded.
TEST_F(OracleQueryTest, TextsAreDecodedWholeWhereverALetterOutsideAsciiFalls)
{
    // The inner select makes lengths 1 to 40 and places -1 to 40; place -1 means a text of only
    // 'a', any other place puts one non-ASCII letter there.
    query.SetSQL("select lengde, plass, case when plass < 0 then repeat('a', lengde) "
                 "else repeat('a', plass) || 'ø' || repeat('a', lengde - plass - 1) end as tekst "
                 "from (select g / 41 + 1 as lengde, mod(g, 41) - 1 as plass from generate_series(0, 1639) g) x "
                 "where plass < lengde order by 1, 2");
    query.Execute();
    int rows = 0;
    for (; !query.Eof(); query.Next(), ++rows) {
        const int length = int(query.FieldAsInteger(0));
        const int place = int(query.FieldAsInteger(1));
        QString expected(length, QLatin1Char('a'));
        if (place >= 0)
            expected[place] = QChar(0xf8);
        // Both FieldAsString and Field are checked, so each reading path must decode the whole
        // text.
        ASSERT_EQ(query.FieldAsString(2), expected) << length << " " << place;
        ASSERT_EQ(query.Field(2).toString(), expected);
    }
    // A text of length L keeps places -1 to L-1, that is L + 1 rows; summed over L = 1 to 40 this
    // is 820 + 40 = 860.
    EXPECT_EQ(rows, 40 * 41 / 2 + 40);
}

TEST_F(OracleQueryTest, BindsOfEveryType)
{
    // Each bind type is sent once and read back through an expression, so the server must have
    // understood the value and not just echoed it.
    query.SetSQL("select :s as s, :s || 'x' as s2, :i + 1 as i, :f * 2.0 as f, :d as d, length(:c) as c, "
                 "cast(:b as bytea) as b, :tom as tom, cast(:n as numeric) as n, cast(:dag as date) as dag from dual");
    const QDateTime when(QDate(2026, 12, 13), QTime(14, 30, 5, 7));
    query.DeclareVariable("s", otString);
    query.DeclareVariable("i", otInteger);
    query.DeclareVariable("f", otFloat);
    query.DeclareVariable("d", otDate);
    query.DeclareVariable("c", otCLOB);
    query.DeclareVariable("b", otBLOB);
    query.DeclareVariable("tom", otString);
    query.DeclareVariable("n", otFloat);
    query.DeclareVariable("dag", otDate);
    query.SetVariable("s", QString::fromUtf8("blåbær"));
    query.SetVariable("i", 41);
    query.SetVariable("f", 1.25);
    query.SetVariable("d", when);
    // 100000 characters in a CLOB; only its length comes back, through length(:c).
    query.SetVariable("c", QString(100000, QLatin1Char('x')));
    // The bytes include a zero and 0xff, so the BLOB bind must carry binary data as it stands.
    query.SetVariable("b", QByteArray("\x00\x01\xff", 3));
    query.SetVariable("tom", QString(""));
    // A number variable keeps every digit of an integer, beyond what a double holds.
    query.SetVariable("n", Q_INT64_C(1234567890123456789));
    // A QDate with no time reads back as that day at midnight.
    query.SetVariable("dag", QDate(987, 3, 4));
    query.Execute();
    EXPECT_EQ(query.FieldAsString("s"), QString::fromUtf8("blåbær"));
    EXPECT_EQ(query.FieldAsString("s2"), QString::fromUtf8("blåbærx"));
    EXPECT_EQ(query.FieldAsInteger("i"), 42);
    EXPECT_EQ(query.FieldAsFloat("f"), 2.5);
    EXPECT_EQ(query.FieldAsDate("d"), when);
    EXPECT_EQ(query.FieldAsInteger("c"), 100000);
    EXPECT_EQ(query.Field("b"), QVariant(QByteArray("\x00\x01\xff", 3)));
    // Oracle knows no empty string: it travels as NULL.
    EXPECT_TRUE(query.FieldIsNull("tom"));
    // 1234567890123456789 needs more digits than a double holds exactly, so reading back the same
    // integer proves the float-typed bind kept it.
    EXPECT_EQ(query.FieldAsInteger("n"), Q_INT64_C(1234567890123456789));
    EXPECT_EQ(query.FieldAsDate("dag"), QDateTime(QDate(987, 3, 4), QTime(0, 0)));
}

// What the client writes for values at the edges of their types: integers of every width,
// the first and the last day a date bind writes itself, a character beyond the basic plane.
TEST_F(OracleQueryTest, BindsAtTheEdgesOfTheirTypesAreWrittenWhole)
{
    struct TCase {
        const char* name;
        TOracleVariableType type;
        QVariant value;
        QString written;
    };
    // Each case names its bind type, its value and the text the server should see after casting
    // the bind to text.
    const TCase cases[] = {
        {"a negative integer", otInteger, -5, "-5"},
        {"the least bigint", otInteger, std::numeric_limits<qlonglong>::min(), "-9223372036854775808"},
        {"an unsigned integer", otInteger, 4000000000u, "4000000000"},
        {"an integer given as text", otInteger, QStringLiteral("12"), "12"},
        {"the largest unsigned into a number", otFloat, std::numeric_limits<qulonglong>::max(), "18446744073709551615"},
        {"a negative integer into a number", otFloat, -7, "-7"},
        {"the first day", otDate, QDate(1, 1, 1), "0001-01-01"},
        {"the last moment", otDate, QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)), "9999-12-31 23:59:59.999"},
        {"a moment of an early year", otDate, QDateTime(QDate(987, 3, 4), QTime(1, 2, 3, 4)), "0987-03-04 01:02:03.004"},
        {"a character beyond the basic plane", otString, QString::fromUtf8("smil \xF0\x9F\x98\x80"),
         QString::fromUtf8("smil \xF0\x9F\x98\x80")},
    };
    // As text, the value comes back as the client wrote it.
    query.SetSQL("select cast(:v as text) as v from dual");
    for (const TCase& c : cases) {
        // Deleting all variables first lets the same name be declared with a new type on each
        // round.
        query.DeleteVariables();
        query.DeclareVariable("v", c.type);
        query.SetVariable("v", c.value);
        query.Execute();
        EXPECT_EQ(query.FieldAsString("v"), c.written) << c.name;
    }
    // And the server reads the written dates as the days they are.
    query.SetSQL("select cast(:v as timestamp) as v from dual");
    // The first and last moments go through a timestamp cast and must read back equal, so the
    // written text is read as the day it names.
    for (const QDateTime& when : {QDateTime(QDate(1, 1, 1), QTime(0, 0)), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999))}) {
        query.DeleteVariables();
        query.DeclareVariable("v", otDate);
        query.SetVariable("v", when);
        query.Execute();
        EXPECT_EQ(query.FieldAsDate("v"), when);
    }
}

TEST_F(OracleQueryTest, ARepeatedBindIsOneVariableAndAMissingOneIsAnError)
{
    // The quoted ':verdi' and the one after -- are no binds; :verdi and :VERDI are one variable,
    // declared as "Verdi".
    query.SetSQL("select :verdi as a, ':verdi' as b, :VERDI as c from dual -- :ikke");
    query.DeclareVariable("Verdi", otString);
    query.SetVariable("verdi", "v");
    query.Execute();
    EXPECT_EQ(query.FieldAsString("a"), "v");
    EXPECT_EQ(query.FieldAsString("b"), ":verdi");
    EXPECT_EQ(query.FieldAsString("c"), "v");
    // Verdi stays declared from the last text, but :annen was never declared, so the run fails
    // before reaching the server.
    query.SetSQL("select :annen from dual");
    try {
        query.Execute();
        FAIL() << "an undeclared bind must not run";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), OracleErrorCode::kNotAllBound);
    }
}

TEST_F(OracleQueryTest, OutBindsAndIntegerArraysRoundTrip)
{
    Superuser().Query("INSERT INTO oratest.t VALUES (7, 'sju', NULL)");
    // The procedure fills o_navn from the row with the given id and returns o_doubled with each
    // element doubled.
    query.SetSQL("call oratest.out_values(:id, :o_navn, :o_doubled)");
    query.DeclareVariable("id", otInteger);
    query.DeclareVariable("o_navn", otString);
    query.DeclareVariable("o_doubled", otInteger);
    // Dimensioning o_doubled as a table of 3 makes it an array, and both the IN list and the OUT
    // list travel whole.
    query.DimPLSQLTable("o_doubled", 3);
    query.SetVariable("id", 7);
    query.SetVariable("o_doubled", QVariantList{1, 2, 3});
    query.Execute();
    EXPECT_EQ(query.GetVariable("o_navn"), QVariant("sju"));
    // {1, 2, 3} comes back as {2, 4, 6}, each as a 64-bit integer.
    EXPECT_EQ(query.GetVariable("o_doubled"), QVariant(QVariantList{2LL, 4LL, 6LL}));
    EXPECT_EQ(query.FieldCount(), 0);
    EXPECT_TRUE(query.Eof());
    // The call leaves no transaction open.
    EXPECT_FALSE(session->InTransaction());

    query.SetSQL("select count(*) from oratest.t where id = any(:ider)");
    query.DeleteVariables();
    query.DeclareVariable("ider", otInteger);
    // An integer table bound to = any() acts as an array; of 7 and 8 only id 7 exists, so the
    // count is 1.
    query.DimPLSQLTable("ider", 2);
    query.SetVariable("ider", QVariantList{7, 8});
    query.Execute();
    EXPECT_EQ(query.FieldAsInteger(0), 1);
}

// The same text run again finds its variables where they were; a variable deleted and
// declared again moves to the end, and both its IN value and the OUT values must follow the
// names, not the places they had at the last run.
TEST_F(OracleQueryTest, VariablesDeclaredAnewBetweenRunsOfTheSameTextKeepTheirNames)
{
    query.SetSQL("select :a as a, :b as b from dual");
    query.DeclareVariable("a", otInteger);
    query.DeclareVariable("b", otInteger);
    query.SetVariable("a", 1);
    query.SetVariable("b", 2);
    query.Execute();
    // The redeclared a now sits after b, so a value placed by its old position would swap the two
    // results.
    query.DeleteVariable("a");
    query.DeclareVariable("a", otInteger);
    query.SetVariable("a", 3);
    query.Execute();
    EXPECT_EQ(query.FieldAsInteger("a"), 3);
    // b keeps the 2 set before the first run, since only a was declared again.
    EXPECT_EQ(query.FieldAsInteger("b"), 2);

    Superuser().Query("INSERT INTO oratest.t VALUES (7, 'sju', NULL)");
    query.SetSQL("call oratest.out_values(:id, :o_navn, :o_doubled)");
    query.DeleteVariables();
    query.DeclareVariable("id", otInteger);
    query.DeclareVariable("o_navn", otString);
    query.DeclareVariable("o_doubled", otInteger);
    query.DimPLSQLTable("o_doubled", 1);
    query.SetVariable("id", 7);
    query.SetVariable("o_doubled", QVariantList{5});
    query.Execute();
    // o_navn moves to the end, yet its OUT value must still land under its own name.
    query.DeleteVariable("o_navn");
    query.DeclareVariable("o_navn", otString);
    query.SetVariable("o_doubled", QVariantList{6});
    query.Execute();
    EXPECT_EQ(query.GetVariable("o_navn"), QVariant("sju"));
    // The new IN value 6 doubles to 12, so the IN array also follows the name and not the old
    // place.
    EXPECT_EQ(query.GetVariable("o_doubled"), QVariant(QVariantList{12LL}));
}

TEST_F(OracleQueryTest, SelectIntoSetsVariablesFromItsOneRow)
{
    Superuser().Query("INSERT INTO oratest.t VALUES (1, 'en', NULL), (2, 'to', NULL)");
    // SELECT INTO writes its one row into the variables and yields no rows of its own; id 2 gives
    // 'to' and 2 * 10 = 20.
    query.SetSQL("select navn, id * 10 into :navn, :tall from oratest.t where id = :id");
    query.DeclareVariable("navn", otString);
    query.DeclareVariable("tall", otInteger);
    query.DeclareVariable("id", otInteger);
    query.SetVariable("id", 2);
    query.Execute();
    EXPECT_EQ(query.GetVariable("navn"), QVariant("to"));
    EXPECT_EQ(query.GetVariable("tall"), QVariant(20LL));
    struct Case {
        int id;
        int code;
    } cases[] = {{3, 1403}, {-1, 1422}};
    query.SetSQL("select navn into :navn from oratest.t where id = :id or :id = -1");
    for (const Case& c : cases) {
        query.SetVariable("id", c.id);
        try {
            query.Execute();
            ADD_FAILURE() << "no error for " << c.id;
        } catch (const EOracleError& error) {
            EXPECT_EQ(error.ErrorCode(), c.code);
        }
    }
}

TEST_F(OracleQueryTest, TheCatalogueIsReadOnceAndOnDemand)
{
    // The first run makes the session read its catalogue, before the function below exists.
    query.SetSQL("select 1 from dual");
    query.Execute();
    Superuser().Query("CREATE FUNCTION oratest.svar() RETURNS integer LANGUAGE sql AS 'SELECT 42'");
    // Oracle calls a function without arguments without brackets; the translator knows
    // only the functions of its snapshot.
    query.SetSQL("select oratest.svar from dual");
    // The new function is missing from the snapshot taken on the first run, so the translated text
    // fails.
    EXPECT_THROW(query.Execute(), EOracleError);
    // After the refresh the same text finds the function and returns 42.
    session->RefreshCatalog();
    query.Execute();
    EXPECT_EQ(query.FieldAsInteger(0), 42);
}

TEST_F(OracleQueryTest, SessionsOfOneUserShareTheCatalogueUntilARefresh)
{
    query.SetSQL("select 1 from dual");
    query.Execute();
    Superuser().Query("CREATE FUNCTION oratest.delt_svar() RETURNS integer LANGUAGE sql AS 'SELECT 42'");
    // The second session takes the snapshot the first one holds, without reading it again.
    const auto second = LogOn();
    // A second query object on the second session shares nothing with the fixture's query except
    // the user and its snapshot.
    TOracleQuery answer;
    answer.SetSession(second.get());
    answer.SetSQL("select oratest.delt_svar from dual");
    // The second session sees the snapshot the first one took, which lacks delt_svar, so the call
    // fails.
    EXPECT_THROW(answer.Execute(), EOracleError);
    // After a refresh the next session reads the catalogue anew.
    session->RefreshCatalog();
    // A session logged on after the refresh reads the catalogue anew and finds the function.
    const auto third = LogOn();
    answer.SetSession(third.get());
    answer.Execute();
    EXPECT_EQ(answer.FieldAsInteger(0), 42);
}

TEST_F(OracleQueryTest, AClobOfSeveralMegabytesReadsWhole)
{
    // Three million ASCII letters followed by three letters outside ASCII, so the decoding must
    // work past the long plain part.
    const QString text = QString(3'000'000, QLatin1Char('a')) + QString::fromUtf8("æøå");
    query.SetSQL("insert into oratest.t (id, notat) values (1, :notat)");
    query.DeclareVariable("notat", otCLOB);
    query.SetVariable("notat", text);
    query.Execute();
    EXPECT_EQ(query.RowsProcessed(), 1);
    query.SetSQL("select notat || notat as dobbel from oratest.t where id = 1");
    query.Execute();
    // The concatenation doubles the value on the server, so the read covers about six million
    // characters.
    EXPECT_EQ(query.FieldAsString("dobbel"), text + text);
}

TEST_F(OracleQueryTest, RowsProcessedByDml)
{
    Superuser().Query("INSERT INTO oratest.t VALUES (1, 'a', NULL), (2, 'b', NULL), (3, 'c', NULL)");
    // Ids 1 and 3 are updated and 2 is not, so two rows are processed and no fields come back.
    query.SetSQL("update oratest.t set notat = 'n' where id <> 2");
    query.Execute();
    EXPECT_EQ(query.RowsProcessed(), 2);
    EXPECT_EQ(query.FieldCount(), 0);
}

TEST_F(OracleQueryTest, AQueryMovesToAnotherSession)
{
    // The clone step: read on one session, clear the variables, go on on another.
    auto other = LogOn();
    query.SetSQL("select :x as x, sys_context('userenv', 'sessionid') as pid from dual");
    query.DeclareVariable("x", otString);
    query.SetVariable("x", "først");
    query.Execute();
    // The session id equals the server's process id, which the pg_backend_pid check below relies
    // on.
    EXPECT_EQ(query.FieldAsInteger("pid"), session->SessionId());
    // Moving the query to another session drops the fields of its last result.
    query.SetSession(other.get());
    EXPECT_EQ(query.FieldCount(), 0);
    query.DeleteVariables();
    EXPECT_EQ(query.VariableCount(), 0);
    query.SetSQL("select pg_backend_pid() as pid from dual");
    query.Execute();
    // The new text runs on the other session, whose own process answers.
    EXPECT_EQ(query.FieldAsInteger("pid"), other->SessionId());
}

TEST_F(OracleQueryTest, BlocksWantStandardStringsAtLogonAndWhenTheirValuesAreWritten)
{
    const TLogin login = NewLogin();
    // The role setting makes every new session of this login start with
    // standard_conforming_strings off.
    Superuser().Query("ALTER ROLE " + login.name + " SET standard_conforming_strings = off");
    auto refused = NewSession(login);
    try {
        refused->LogOn();
        ADD_FAILURE() << "a session without standard strings logged on";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), OracleErrorCode::kNonStandardStrings);
    }
    // The refused logon leaves the session disconnected.
    EXPECT_FALSE(refused->Connected());

    // Turned off later in the session: plain statements still run (they carry values as
    // parameters), so the setting can be put back; a block is refused before it is sent.
    const QString value = "C:\\temp\\' || 'x";
    query.SetSQL("begin insert into oratest.t (id, navn) values (1, :navn); end;");
    query.DeclareVariable("navn", otString);
    query.SetVariable("navn", value);
    // The setting is turned off from within the session, after logon.
    Exec(*session, "select set_config('standard_conforming_strings', 'off', false) from dual");
    try {
        query.Execute();
        ADD_FAILURE() << "a block ran without standard strings";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), OracleErrorCode::kNonStandardStrings);
    }
    // The refused block wrote nothing.
    EXPECT_EQ(Select(*session, "select count(*) from oratest.t").toInt(), 0);
    Exec(*session, "select set_config('standard_conforming_strings', 'on', false) from dual");
    // With the setting back on the same block runs and stores the value exactly as bound.
    query.Execute();
    EXPECT_EQ(Select(*session, "select navn from oratest.t where id = 1").toString(), value);
}

TEST_F(OracleQueryTest, AStatementThatWaitsLongTellsTheLongWaitHandlerEveryTwoSecondsAndWhenItsAnswerComes)
{
    using namespace std::chrono;
    std::mutex mutex;
    std::vector<std::tuple<int, steady_clock::time_point, bool>> calls;
    // The handler records the process id, the time and the waiting flag of every call; the lock
    // guards against a call from another thread.
    const auto previous = TOraclePgConnection::SetLongWaitHandler([&](int backendPid, bool waiting) {
        std::lock_guard lock(mutex);
        calls.emplace_back(backendPid, steady_clock::now(), waiting);
    });
    Exec(*session, "select 1 from dual");
    const auto started = steady_clock::now();
    // A sleep of 4.5 seconds passes the two- and four-second marks once each before the answer
    // comes.
    Exec(*session, "select pg_sleep(4.5) from dual");
    const auto returned = steady_clock::now();
    Exec(*session, "select 2 from dual");
    // The previous handler is put back so later tests are not affected.
    TOraclePgConnection::SetLongWaitHandler(previous);

    std::lock_guard lock(mutex);
    // The quick statements before and after the sleep must not call the handler.
    ASSERT_EQ(calls.size(), 3u) << "one call after two seconds, one after four, and one when the answer came";
    auto previousCall = started;
    for (const auto& [backendPid, calledAt, waiting] : calls) {
        EXPECT_EQ(backendPid, session->SessionId());
        // Each waiting call comes at least the long-wait interval after the one before it, counted
        // from the start of the sleeping statement.
        if (waiting)
            EXPECT_GE(calledAt - previousCall, milliseconds(TOraclePgConnection::kLongWaitMilliseconds));
        previousCall = calledAt;
    }
    EXPECT_TRUE(std::get<2>(calls[0]) && std::get<2>(calls[1]));
    EXPECT_FALSE(std::get<2>(calls[2]));
    // The last call, with waiting false, comes before Execute returns.
    EXPECT_LE(std::get<1>(calls[2]), returned);
}

namespace {

// The cursors that the session left (the unnamed one is the count's own select).
const char* const kCursorsLeft = "select count(*) from pg_cursors where name <> ''";

// A query run once on a large result fetches the next one in chunks.
void MakeQueryFetchInChunks(TOracleQuery& query)
{
    // A 5000-row result, run and left unread.
    query.SetSQL("select g from generate_series(1, 5000) g");
    query.Execute();
}

} // namespace

TEST_F(OracleQueryTest, ALargeResultInChunksKeepsOrderNullsAndEmptyTextsAndSeesUncommittedWrites)
{
    // The cursor is planned for all its rows, not for the first tenth as cursors are by default,
    // and with random page reads costed as from the cache.
    // Outside a transaction, and in one whose uncommitted rows the select must see.
    for (const bool inTransaction : {false, true}) {
        // The uncommitted insert makes the scalar subselect return 'uskrevet' on the second round
        // only.
        if (inTransaction)
            Exec(*session, "insert into oratest.t (id, navn) values (1, 'uskrevet')");
        // The large result before this select makes it fetch in chunks.
        MakeQueryFetchInChunks(query);
        // mod(g, 3) gives NULL for 0, an empty text from split_part for 1, and 'x' followed by g
        // for 2; an empty text must stay distinct from NULL.
        query.SetSQL("select g, case mod(g, 3) when 0 then null when 1 then split_part('x,', ',', 2) else 'x' || g end as tekst, "
                     "(select navn from oratest.t where id = 1) as navn, current_setting('cursor_tuple_fraction') || ' ' || current_setting('random_page_cost') as plan "
                     "from generate_series(1, 30000) g order by g");
        query.Execute();
        ASSERT_EQ(query.RowCount(), 30000);
        for (int g = 1; !query.Eof(); query.Next(), ++g) {
            ASSERT_EQ(query.FieldAsInteger(0), g);
            ASSERT_EQ(query.FieldIsNull(1), g % 3 == 0) << g;
            ASSERT_EQ(query.FieldAsString(1), g % 3 == 2 ? QStringLiteral("x%1").arg(g) : QString()) << g;
            // Every chunk must see the uncommitted row, so the fetch runs inside the session's own
            // transaction.
            ASSERT_EQ(query.FieldAsString(2), inTransaction ? QStringLiteral("uskrevet") : QString()) << g;
            ASSERT_EQ(query.FieldAsString(3), "1 1.1") << "the cursor is planned for the whole result";
        }
        // The chunked read neither opens a transaction outside one nor ends the one it ran in.
        EXPECT_EQ(session->InTransaction(), inTransaction);
    }
    // The rollback removes the uncommitted row, so the superuser count is 0.
    session->Rollback();
    EXPECT_EQ(Superuser().Value("SELECT count(*) FROM oratest.t"), "0");
    // A read outside a transaction leaves no block behind.
    MakeQueryFetchInChunks(query);
    query.Execute();
    // Only the unnamed cursor of the count's own select is excluded, so 0 means no named cursor
    // stayed open.
    EXPECT_EQ(Select(*session, kCursorsLeft).toInt(), 0);
    // The planner's settings were the read's own.
    EXPECT_EQ(Select(*session, "select current_setting('random_page_cost')").toString(), Superuser().Value("SHOW random_page_cost"));
    // The session is idle, not idle in a transaction.
    EXPECT_EQ(Superuser().Value(QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = %1").arg(session->SessionId())),
              "idle");
}

TEST_F(OracleQueryTest, ResultsInChunksEndWhereTheirRowsEnd)
{
    // Several fetches are asked ahead: a result that ends on a chunk's last row, one that ends
    // before the fetches asked ahead, and rows wide enough that each chunk holds few of them.
    const struct {
        int rows;
        int width;
    } cases[] = {{1, 1}, {512, 1}, {1536, 1}, {1537, 1}, {20000, 1}, {3000, 3000}};
    for (const auto& c : cases) {
        // Each case first runs the large result so the select that follows fetches in chunks.
        MakeQueryFetchInChunks(query);
        query.SetSQL(QStringLiteral("select g, repeat('x', %1) || g, current_setting('cursor_tuple_fraction') "
                                    "from generate_series(1, %2) g order by g")
                         .arg(c.width)
                         .arg(c.rows));
        query.Execute();
        ASSERT_EQ(query.RowCount(), c.rows) << c.rows << " x " << c.width;
        EXPECT_EQ(query.RowsProcessed(), c.rows);
        for (int g = 1; !query.Eof(); query.Next(), ++g) {
            ASSERT_EQ(query.FieldAsInteger(0), g) << c.rows << " x " << c.width;
            ASSERT_EQ(query.FieldAsString(1), QString(c.width, 'x') + QString::number(g));
            // current_setting reads 1 in every row, the value the chunked cursor is planned with.
            ASSERT_EQ(query.FieldAsString(2), "1") << "fetched by the cursor";
        }
        // After every case the cursor is gone.
        EXPECT_EQ(Select(*session, kCursorsLeft).toInt(), 0);
    }
}

TEST_F(OracleQueryTest, AnErrorInALateChunkRaisesAndLeavesNoCursor)
{
    for (const bool inTransaction : {false, true}) {
        if (inTransaction)
            Exec(*session, "insert into oratest.t (id) values (1)");
        MakeQueryFetchInChunks(query);
        // Row 25001 divides by zero, well past the first chunks.
        query.SetSQL("select g, 1 / (g - 25001) from generate_series(1, 30000) g");
        try {
            query.Execute();
            FAIL() << "division by zero in row 25 001";
        } catch (const EOracleError& error) {
            // The error code the division raises must reach the caller unchanged.
            EXPECT_EQ(error.ErrorCode(), 1476);
        }
        // The failing fetch closes its cursor.
        EXPECT_EQ(Select(*session, kCursorsLeft).toInt(), 0);
        EXPECT_EQ(session->InTransaction(), inTransaction);
        // Inside a transaction the earlier insert survives the failed fetch and the transaction
        // stays open.
        EXPECT_EQ(Select(*session, "select count(*) from oratest.t").toInt(), inTransaction ? 1 : 0);
    }
    session->Commit();
    // Only the round with a transaction inserted, so one row is committed.
    EXPECT_EQ(Superuser().Value("SELECT count(*) FROM oratest.t"), "1");
}

TEST_F(OracleQueryTest, ABreakDuringAFetchInChunksKeepsTheEarlierWrites)
{
    Exec(*session, "insert into oratest.t (id) values (1)");
    MakeQueryFetchInChunks(query);
    // The rows stop coming well after the first chunks.
    query.SetSQL("select g, case when g = 20000 then (select 1 from pg_sleep(10)) end "
                 "from generate_series(1, 30000) g");
    // The id is taken before the thread starts, so the thread only reads it.
    const int backend = session->SessionId();
    // The breaker waits until the session is running a FETCH, then breaks it and returns the time
    // of the break.
    auto breaker = std::async(std::launch::async, [&] {
        EXPECT_TRUE(WaitUntilRunning(backend, "FETCH"));
        session->BreakExecution();
        return std::chrono::steady_clock::now();
    });
    try {
        query.Execute();
        FAIL() << "the break did not reach the fetch";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), 1013);
    }
    // Execute must return within five seconds of the break, well before the ten-second sleep ends.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - breaker.get()).count(),
              5000);
    EXPECT_EQ(Select(*session, kCursorsLeft).toInt(), 0);
    // The break leaves the transaction open with its earlier insert, which the commit then keeps.
    EXPECT_TRUE(session->InTransaction());
    session->Commit();
    EXPECT_EQ(Superuser().Value("SELECT count(*) FROM oratest.t"), "1");
}

TEST_F(OracleQueryTest, SelectsRunTogetherEachWithItsOwnRowsInOneRoundTrip)
{
    // Outside a transaction one round trip is one implicit transaction: every select sees
    // the same now(). Inside one, each sees the session's uncommitted writes.
    TOracleQuery named, empty, noRows;
    // The three extra queries share the fixture's session, which ExecuteTogether needs for one
    // round trip.
    for (TOracleQuery* other : {&named, &empty, &noRows})
        other->SetSession(session.get());
    query.SetSQL("select now() as tid, (select navn from oratest.t where id = 1) as navn from dual");
    named.SetSQL("select now() as tid, 'x' || :navn as navn from dual");
    named.DeclareVariable("navn", otString);
    named.SetVariable("navn", "y");
    // Row 1 gives NULL and row 2 an empty text from split_part, which must read as empty and not
    // NULL.
    empty.SetSQL("select g, case g when 1 then null else split_part('x,', ',', 2) end as tekst, now() as tid "
                 "from generate_series(1, 2) g order by g");
    noRows.SetSQL("select id from oratest.t where id < 0");
    // The order here is the order the statements run in.
    TOracleQuery* const together[] = {&query, &named, &empty, &noRows};
    for (const bool inTransaction : {false, true}) {
        if (inTransaction)
            Exec(*session, "insert into oratest.t (id, navn) values (1, 'uskrevet')");
        // Each query gets its own result, including noRows, which still knows its column names.
        TOracleQuery::ExecuteTogether(together);
        EXPECT_EQ(query.FieldAsString("navn"), inTransaction ? QStringLiteral("uskrevet") : QString());
        EXPECT_EQ(named.FieldAsString("navn"), "xy");
        ASSERT_EQ(empty.RowCount(), 2);
        EXPECT_TRUE(empty.FieldIsNull("tekst"));
        empty.Next();
        EXPECT_FALSE(empty.FieldIsNull("tekst"));
        EXPECT_EQ(empty.FieldAsString("tekst"), "");
        EXPECT_TRUE(noRows.Eof());
        EXPECT_EQ(noRows.FieldName(0), "ID");
        // Equal now() values across the queries show they ran in one round trip.
        EXPECT_EQ(query.FieldAsDate("tid"), named.FieldAsDate("tid"));
        EXPECT_EQ(query.FieldAsDate("tid"), empty.FieldAsDate("tid"));
        EXPECT_EQ(session->InTransaction(), inTransaction);
    }
    // A statement that is no select makes them run one by one, with the same outcome.
    named.SetSQL("insert into oratest.t (id, navn) values (2, :navn)");
    TOracleQuery::ExecuteTogether(together);
    EXPECT_EQ(named.RowsProcessed(), 1);
    EXPECT_EQ(query.FieldAsString("navn"), "uskrevet");
    session->Commit();
    // Row 1 came from the round inside the transaction and row 2 from the insert with navn 'y';
    // the commit keeps both.
    EXPECT_EQ(Superuser().Value("SELECT string_agg(navn, ',' ORDER BY id) FROM oratest.t"), "uskrevet,y");
}

TEST_F(OracleQueryTest, AFailureOfOneSelectOfSeveralIsItsOwnAndTheSessionGoesOn)
{
    // The second select fails (an error, a break while it runs); the first keeps its rows,
    // the third does not run, and the transaction keeps what it wrote.
    TOracleQuery second, third;
    second.SetSession(session.get());
    third.SetSession(session.get());
    query.SetSQL("select 1 as en from dual");
    third.SetSQL("select 3 as tre from dual");
    TOracleQuery* const together[] = {&query, &second, &third};
    struct Case {
        const char* sql;
        int code;
        bool breaks;
    } cases[] = {{"select 1 / (g - 2) from generate_series(1, 3) g", 1476, false},
                 {"select 2 from (select pg_sleep(10)) s", OracleErrorCode::kBroken, true}};
    for (const bool inTransaction : {false, true}) {
        if (inTransaction)
            Exec(*session, "insert into oratest.t (id) values (1)");
        for (const Case& c : cases) {
            second.SetSQL(c.sql);
            const int backend = session->SessionId();
            // The breaker thread does nothing for the failing case; for the sleeping one it breaks
            // as soon as pg_sleep is running.
            auto breaker = std::async(std::launch::async, [&] {
                if (c.breaks && WaitUntilRunning(backend, "pg_sleep"))
                    session->BreakExecution();
            });
            try {
                TOracleQuery::ExecuteTogether(together);
                ADD_FAILURE() << c.sql;
            } catch (const EOracleError& error) {
                EXPECT_EQ(error.ErrorCode(), c.code);
                // The error carries the text of the statement that failed, so the caller can tell
                // which of the three it was.
                EXPECT_EQ(error.Statement(), c.sql);
            }
            // Joining the breaker before the checks ensures the break cannot land on one of the
            // selects that follow.
            breaker.get();
            EXPECT_EQ(query.FieldAsInteger("en"), 1);
            // The failed query and the one after it hold no fields; the first keeps its row.
            EXPECT_EQ(second.FieldCount(), 0);
            EXPECT_EQ(third.FieldCount(), 0);
            EXPECT_EQ(session->InTransaction(), inTransaction);
            // A failure inside a transaction keeps the earlier insert and leaves the transaction
            // open; outside one nothing was written.
            EXPECT_EQ(Select(*session, "select count(*) from oratest.t").toInt(), inTransaction ? 1 : 0);
        }
    }
    second.SetSQL("select 2 as nr from dual");
    TOracleQuery::ExecuteTogether(together);
    // With second fixed, all three run again on the same session: 2 + 3 = 5.
    EXPECT_EQ(second.FieldAsInteger("nr") + third.FieldAsInteger("tre"), 5);
    session->Commit();
    // The insert from the round inside the transaction is committed, so one row remains.
    EXPECT_EQ(Superuser().Value("SELECT count(*) FROM oratest.t"), "1");
}
