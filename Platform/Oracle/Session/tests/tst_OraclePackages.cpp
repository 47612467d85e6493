/*
 * Tests the package-calling layer against a live server. kPackages creates schemas that stand in
 * for Oracle packages: routines of the shapes generated clients call, overloads, OUT parameters,
 * and an object type with methods. Two clients written in the generated style call them through
 * TOracleCustomPackage. The tests without a server check the PL/SQL blocks that
 * OraclePackageCallBlock writes and how TOracleSqlTranslator turns blocks into a CALL, a SELECT or
 * a DO block. The fixture runs kPackages once per suite, empties its tables and logs on a session
 * before each test, and can log the curator's statements so a test can read from the server log
 * what a session sent.
 */
#include "OracleLob.h"
#include "OraclePackage.h"
#include "OracleTestSupport.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>

using namespace OracleTest;

namespace {

// Server packages of the shapes the package clients call: a package is a schema.
const char* const kPackages = R"SQL(
-- Stand-ins for the event and storage-revision packages, in this suite's own database.
DROP SCHEMA IF EXISTS laghendelser, gyldigrevitapakke, orabilde CASCADE;
CREATE SCHEMA laghendelser;
CREATE SCHEMA gyldigrevitapakke;
GRANT USAGE ON SCHEMA laghendelser, gyldigrevitapakke TO PUBLIC;
CREATE TABLE oratest.hendelse (hid numeric PRIMARY KEY, del_av numeric, avsluttet boolean NOT NULL DEFAULT false,
                               saksnr text, notat text, dato timestamp);
CREATE TABLE oratest.versjon (id integer PRIMARY KEY, binkode lo, bytes integer);
GRANT ALL ON oratest.hendelse, oratest.versjon TO PUBLIC;
ALTER TABLE oratest.t ADD CONSTRAINT navn_ok CHECK (navn IS DISTINCT FROM 'feil');
CREATE PROCEDURE laghendelser.avslutthendelse(i_hid numeric) LANGUAGE sql
  AS 'UPDATE oratest.hendelse SET avsluttet = true WHERE hid = i_hid';
CREATE PROCEDURE laghendelser.delavhendelse(i_delavhid numeric, i_inneholderhid numeric) LANGUAGE sql
  AS 'UPDATE oratest.hendelse SET del_av = i_inneholderhid WHERE hid = i_delavhid';
CREATE FUNCTION laghendelser.eravsluttet(i_hid numeric) RETURNS boolean LANGUAGE sql
  AS 'SELECT avsluttet FROM oratest.hendelse WHERE hid = i_hid';
CREATE PROCEDURE laghendelser.hentsaksnroghasnote(i_hid numeric, i_hendtypeid numeric, OUT o_saksnr text,
                                                  OUT o_hasnote text) LANGUAGE sql
  AS 'SELECT saksnr, notat FROM oratest.hendelse WHERE hid = i_hid';
CREATE FUNCTION laghendelser.nyinnkomst(i_hid text, i_hendtype text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO oratest.hendelse (hid, saksnr) VALUES (i_hid::numeric, i_hendtype);
  RETURN i_hid || '-' || i_hendtype;
END $$;
CREATE FUNCTION laghendelser.dato(i_hid numeric, i_dato timestamp) RETURNS timestamp LANGUAGE sql
  AS 'UPDATE oratest.hendelse SET dato = i_dato WHERE hid = i_hid RETURNING dato + interval ''1 day''';
CREATE FUNCTION laghendelser.notat(i_xml text) RETURNS text LANGUAGE sql AS 'SELECT upper(i_xml)';
CREATE PROCEDURE laghendelser.apply_stylesheet1(i_xml text, i_stylesheeturl text, OUT o_result text) LANGUAGE sql
  AS 'SELECT repeat(i_xml, 2) || i_stylesheeturl';
-- Functions with OUT parameters: the result is the first OUT column.
CREATE FUNCTION laghendelser.sjekkomstrekkodefinnes(i_objektid numeric, OUT function_result boolean, OUT o_strekkodeid numeric)
  LANGUAGE sql AS 'SELECT count(*) > 0, max(hid) * 10 FROM oratest.hendelse WHERE hid = i_objektid';
CREATE FUNCTION laghendelser.saksnr(i_hid numeric, OUT function_result text, OUT o_dato timestamp, i_prefiks text)
  LANGUAGE sql AS 'SELECT i_prefiks || saksnr, dato FROM oratest.hendelse WHERE hid = i_hid';
CREATE FUNCTION gyldigrevitapakke.nykonserveringshid() RETURNS numeric LANGUAGE sql
  AS 'SELECT nextval(''oratest.s'')';
CREATE PROCEDURE gyldigrevitapakke.flyttobject(i_oid numeric, i_frastedid numeric, i_tilstedid numeric, i_sted boolean)
  LANGUAGE sql AS 'INSERT INTO oratest.hendelse (hid, saksnr) VALUES (i_oid, i_frastedid || ''>'' || i_tilstedid || '':'' || coalesce(i_sted::text, ''null''))';
-- Overloads by arity, and package state that outlives a rollback.
CREATE FUNCTION gyldigrevitapakke.sum(a numeric) RETURNS numeric LANGUAGE sql AS 'SELECT a';
CREATE FUNCTION gyldigrevitapakke.sum(a numeric, b numeric) RETURNS numeric LANGUAGE sql AS 'SELECT a + b';
CREATE PROCEDURE gyldigrevitapakke.del(a numeric, b numeric, OUT kvotient numeric, OUT rest numeric) LANGUAGE sql
  AS 'SELECT trunc(a / b), mod(a, b)';
CREATE PROCEDURE gyldigrevitapakke.halver(a numeric, OUT halv numeric) LANGUAGE sql AS 'SELECT a / 2';
CREATE PROCEDURE gyldigrevitapakke.husk(verdi text) LANGUAGE sql
  AS 'SELECT set_config(''nax.gyldigrevitapakke_husk'', verdi, false)';
-- An object type with methods in the shape of the image type: the methods are routines of
-- the type's schema that take the object first; a procedure changes it in place.
CREATE SCHEMA orabilde;
GRANT USAGE ON SCHEMA orabilde TO PUBLIC;
CREATE TYPE orabilde.kilde AS (innhald oid, namn text, endra timestamp(0));
CREATE TYPE orabilde.bilete AS (kilde orabilde.kilde, lengd integer, format text);
CREATE PROCEDURE orabilde.setproperties(INOUT bilete orabilde.bilete) LANGUAGE plpgsql AS $$
BEGIN
  bilete.lengd := coalesce(length((bilete.kilde).namn), 0);
  bilete.format := 'tekst';
END $$;
CREATE PROCEDURE orabilde.process(INOUT bilete orabilde.bilete, kommando text) LANGUAGE plpgsql AS $$
BEGIN
  bilete.format := kommando;
END $$;
CREATE PROCEDURE orabilde.processcopy(bilete orabilde.bilete, kommando text, INOUT kopi orabilde.bilete) LANGUAGE plpgsql AS $$
BEGIN
  kopi := bilete;
  kopi.format := kommando;
END $$;
CREATE FUNCTION orabilde.getcontent(bilete orabilde.bilete) RETURNS oid LANGUAGE sql IMMUTABLE
  AS 'SELECT (bilete.kilde).innhald';
CREATE FUNCTION orabilde.getname(bilete orabilde.bilete) RETURNS text LANGUAGE sql IMMUTABLE
  AS 'SELECT (bilete.kilde).namn';
CREATE TABLE oratest.bilde (id integer PRIMARY KEY, bilde orabilde.bilete, kopi orabilde.bilete);
GRANT ALL ON oratest.bilde TO PUBLIC;
-- Stand-ins for the session information package, in this suite's own database, that show
-- what the blocks of their callers pass.
DROP SCHEMA nax_session_info CASCADE;
CREATE SCHEMA nax_session_info;
GRANT USAGE ON SCHEMA nax_session_info TO PUBLIC;
CREATE FUNCTION nax_session_info.get_blocking_signal_name() RETURNS text LANGUAGE sql AS 'SELECT ''nax_blocking''';
CREATE FUNCTION nax_session_info.username_of_blocking_session(pid integer) RETURNS text LANGUAGE sql
  AS 'SELECT usename::text FROM pg_stat_activity WHERE pid = $1';
CREATE PROCEDURE nax_session_info.send_broadcast_message(msg text) LANGUAGE sql
  AS 'INSERT INTO oratest.t (id, navn) VALUES (100, msg)';
CREATE PROCEDURE nax_session_info.enable_roles_for_meta_appl() LANGUAGE sql
  AS 'SELECT set_config(''nax.meta_roles'', ''på'', false)';
CREATE FUNCTION gyldigrevitapakke.husket() RETURNS text LANGUAGE sql
  AS 'SELECT current_setting(''nax.gyldigrevitapakke_husk'', true)';
-- Functions that read, marked so or not, and one whose overload may write.
CREATE SCHEMA lesepakke;
GRANT USAGE ON SCHEMA lesepakke TO PUBLIC;
CREATE FUNCTION lesepakke.antall(i_fra numeric) RETURNS bigint LANGUAGE sql STABLE
  AS 'SELECT count(*) FROM oratest.hendelse WHERE hid >= i_fra';
CREATE FUNCTION lesepakke.dobbel(i_tall numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS 'SELECT 2 * i_tall';
CREATE FUNCTION lesepakke.tell(i_fra numeric) RETURNS bigint LANGUAGE sql
  AS 'SELECT count(*) FROM oratest.hendelse WHERE hid >= i_fra';
CREATE FUNCTION lesepakke.blandet(i_fra numeric) RETURNS bigint LANGUAGE sql STABLE AS 'SELECT 1::bigint';
CREATE FUNCTION lesepakke.blandet(i_fra numeric, i_til numeric) RETURNS bigint LANGUAGE sql AS 'SELECT 2::bigint';
-- A procedure's shape (OUT values, no result) marked as only reading.
CREATE FUNCTION lesepakke.hent(i_fra numeric, OUT o_antall bigint, OUT o_dobbel numeric) LANGUAGE sql STABLE
  AS 'SELECT count(*), 2 * i_fra FROM oratest.hendelse WHERE hid >= i_fra';
)SQL";

// A package client as the system writes them.
class TLaghendelser : public TOracleCustomPackage {
public:
    // Owner and package name; the generated block quotes both, and the translator maps them to the
    // schema laghendelser, as the block tests show.
    TLaghendelser()
        : TOracleCustomPackage(QStringLiteral("NAX_ETNO_GJENSTAND_O"), QStringLiteral("LAGHENDELSER"))
    {
    }
    // Every method here follows one pattern: build the parameters in the routine's declared order,
    // then call the routine by name.
    void AVSLUTTHENDELSE(const QVariant& I_HID)
    {
        std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID)};
        CallProcedure(QStringLiteral("AVSLUTTHENDELSE"), p);
    }
    void DELAVHENDELSE(const QVariant& I_DELAVHID, const QVariant& I_INNEHOLDERHID)
    {
        std::vector<TPackageParameter> p{In(QStringLiteral("I_DELAVHID"), TPlsqlType::Number, I_DELAVHID),
                                         In(QStringLiteral("I_INNEHOLDERHID"), TPlsqlType::Number, I_INNEHOLDERHID)};
        CallProcedure(QStringLiteral("DELAVHENDELSE"), p);
    }
    QVariant ERAVSLUTTET(const QVariant& I_HID)
    {
        std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID)};
        return CallFunction(QStringLiteral("ERAVSLUTTET"), TPlsqlType::Boolean, p);
    }
    // OUT values are read from their slots in p after the call, indexes 2 and 3 being their places
    // in the initializer list; the CLOB slot hands its locator over through TakeClob.
    void HENTSAKSNROGHASNOTE(const QVariant& I_HID, const QVariant& I_HENDTYPEID, QVariant& O_SAKSNR,
                             std::unique_ptr<TLOBLocator>& O_HASNOTE)
    {
        std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID),
                                         In(QStringLiteral("I_HENDTYPEID"), TPlsqlType::Number, I_HENDTYPEID),
                                         Out(QStringLiteral("O_SAKSNR"), TPlsqlType::String), OutClob(QStringLiteral("O_HASNOTE"))};
        // Cleared before the call, so a call that throws leaves an invalid QVariant rather than
        // the caller's old value.
        O_SAKSNR = QVariant();
        CallProcedure(QStringLiteral("HENTSAKSNROGHASNOTE"), p);
        O_SAKSNR = p[2].value;
        O_HASNOTE = TakeClob(p[3]);
    }
    QVariant SJEKKOMSTREKKODEFINNES(const QVariant& I_OBJEKTID, QVariant& O_STREKKODEID)
    {
        // The server function returns function_result and o_strekkodeid as OUT columns, the
        // Boolean result first; the client reads the OUT value from index 1.
        std::vector<TPackageParameter> p{In(QStringLiteral("I_OBJEKTID"), TPlsqlType::Number, I_OBJEKTID), Out(QStringLiteral("O_STREKKODEID"), TPlsqlType::Number)};
        O_STREKKODEID = QVariant();
        const QVariant result = CallFunction(QStringLiteral("SJEKKOMSTREKKODEFINNES"), TPlsqlType::Boolean, p);
        O_STREKKODEID = p[1].value;
        return result;
    }
    QVariant SAKSNR(const QVariant& I_HID, QVariant& O_DATO, const QVariant& I_PREFIKS)
    {
        // An OUT parameter between two IN ones. The vector keeps the declared order, and the
        // generated call names each parameter.
        std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID), Out(QStringLiteral("O_DATO"), TPlsqlType::Date),
                                         In(QStringLiteral("I_PREFIKS"), TPlsqlType::String, I_PREFIKS)};
        O_DATO = QVariant();
        const QVariant result = CallFunction(QStringLiteral("SAKSNR"), TPlsqlType::String, p);
        O_DATO = p[1].value;
        return result;
    }
    QVariant NYINNKOMST(const QVariant& I_HID, const QVariant& I_HENDTYPE)
    {
        // Both values go as strings; the server function casts i_hid to numeric itself, so a
        // non-numeric text fails there.
        std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::String, I_HID), In(QStringLiteral("I_HENDTYPE"), TPlsqlType::String, I_HENDTYPE)};
        return CallFunction(QStringLiteral("NYINNKOMST"), TPlsqlType::String, p);
    }
    QVariant DATO(const QVariant& I_HID, const QVariant& I_DATO)
    {
        std::vector<TPackageParameter> p{In(QStringLiteral("I_HID"), TPlsqlType::Number, I_HID), In(QStringLiteral("I_DATO"), TPlsqlType::Date, I_DATO)};
        return CallFunction(QStringLiteral("DATO"), TPlsqlType::Date, p);
    }
    // The result is a new locator owned by the caller.
    std::unique_ptr<TLOBLocator> NOTAT(TLOBLocator* I_XML)
    {
        std::vector<TPackageParameter> p{InClob(QStringLiteral("I_XML"), I_XML)};
        return CallClobFunction(QStringLiteral("NOTAT"), p);
    }
    void APPLY_STYLESHEET1(TLOBLocator* I_XML, const QVariant& I_STYLESHEETURL, std::unique_ptr<TLOBLocator>& O_RESULT)
    {
        std::vector<TPackageParameter> p{InClob(QStringLiteral("I_XML"), I_XML), In(QStringLiteral("I_STYLESHEETURL"), TPlsqlType::String, I_STYLESHEETURL),
                                         OutClob(QStringLiteral("O_RESULT"))};
        CallProcedure(QStringLiteral("APPLY_STYLESHEET1"), p);
        O_RESULT = TakeClob(p[2]);
    }
};

class TGyldigrevitapakke : public TOracleCustomPackage {
public:
    // No owner: the block names the package alone, as the first block test shows.
    TGyldigrevitapakke()
        : TOracleCustomPackage(QString(), QStringLiteral("GYLDIGREVITAPAKKE"))
    {
    }
    QVariant NYKONSERVERINGSHID()
    {
        std::vector<TPackageParameter> p;
        // No parameters, so the generated block calls the function without brackets.
        return CallFunction(QStringLiteral("NYKONSERVERINGSHID"), TPlsqlType::Number, p);
    }
    void FLYTTOBJECT(const QVariant& I_OID, const QVariant& I_FRASTEDID, const QVariant& I_TILSTEDID, const QVariant& I_STED)
    {
        std::vector<TPackageParameter> p{In(QStringLiteral("I_OID"), TPlsqlType::Number, I_OID), In(QStringLiteral("I_FRASTEDID"), TPlsqlType::Number, I_FRASTEDID),
                                         In(QStringLiteral("I_TILSTEDID"), TPlsqlType::Number, I_TILSTEDID),
                                         In(QStringLiteral("I_STED"), TPlsqlType::Boolean, I_STED)};
        CallProcedure(QStringLiteral("FLYTTOBJECT"), p);
    }
};

class OraclePackageTest : public OracleDatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        OracleDatabaseTest::SetUpTestSuite();
        Superuser().Query(QString::fromUtf8(kPackages));
    }

    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        // Emptied before each test, so row counts and keys do not carry over from the last one.
        Superuser().Query(QStringLiteral("TRUNCATE oratest.hendelse, oratest.versjon, oratest.bilde"));
        // Each test gets a session of its own, and the query and both clients are pointed at it; a
        // test that needs another session sets the client's session itself.
        session = LogOn();
        query.SetSession(session.get());
        laghendelser.SetSession(session.get());
        gyldig.SetSession(session.get());
    }

    QString Saksnr(int hid) { return Superuser().Value(QStringLiteral("SELECT saksnr FROM oratest.hendelse WHERE hid = %1").arg(hid)); }

    // The statements that the server runs for the curator's sessions that log on from now
    // on go to its log, until the test ends.
    void LogCuratorStatements()
    {
        // The role setting reaches only sessions that log on after it, so a test calls this before
        // the LogOn whose statements it reads.
        const QString role = QStringLiteral("ALTER ROLE %1 IN DATABASE \"%2\" ").arg(NaxTest::kCurator, database().name());
        Superuser().Query(role + "SET log_statement = 'all'");
        // Kept so TearDown can reset the role even when the test stops early.
        m_resetLogging = role + "RESET log_statement";
    }
    void TearDown() override
    {
        if (!m_resetLogging.isEmpty())
            Superuser().Query(m_resetLogging);
        OracleDatabaseTest::TearDown();
    }
    // The log is expected at ../log/server.log, beside the directory that NAX_TEST_PGHOST names.
    static QString ServerLog() { return QDir::cleanPath(qEnvironmentVariable("NAX_TEST_PGHOST") + "/../log/server.log"); }
    // The log's size in bytes, read through pg_stat_file as superuser; a test keeps it as the
    // offset from which new lines are read.
    static qint64 ServerLogSize() { return Superuser().Value("SELECT size FROM pg_stat_file('" + ServerLog() + "')").toLongLong(); }
    // What a session ran since the log had the given size.
    static QStringList StatementsSince(qint64 logSize, int sessionId)
    {
        // Reads up to 10,000,000 bytes from that offset, all sessions' lines together; the pattern
        // below keeps one session's.
        const QString logged = Superuser().Value(QStringLiteral("SELECT pg_read_file('%1', %2, 10000000)").arg(ServerLog()).arg(logSize));
        // Matches lines of the form "[id] LOG:  execute name: statement" and captures the
        // statement. PostgreSQL logs extended-protocol executions this way, and the bracketed
        // prefix carries the session id.
        const QRegularExpression statement(QStringLiteral("\\[%1\\] LOG:  execute [^:]*: (.*)$").arg(sessionId),
                                           QRegularExpression::MultilineOption);
        QStringList statements;
        for (const auto& match : statement.globalMatch(logged))
            statements << match.captured(1);
        return statements;
    }

    std::unique_ptr<TOracleSession> session;
    TOracleQuery query;
    TLaghendelser laghendelser;
    TGyldigrevitapakke gyldig;

private:
    QString m_resetLogging;
};

} // namespace

// Compares the exact text the block writer produces. A Boolean IN value goes through a local
// variable set by sys.diutil.int_to_bool, a Boolean result through bool_to_int, and a function
// without parameters is called without brackets and without a declare section.
TEST(OraclePackageBlock, GeneratedBlocksReadLineByLine)
{
    const QString package = QStringLiteral("\"NAX_ETNO_GJENSTAND_O\".\"LAGHENDELSER\"");
    const std::vector<TPackageParameter> flytt{{"I_OID", TPlsqlType::Number}, {"I_FRASTEDID", TPlsqlType::Number},
                                               {"I_TILSTEDID", TPlsqlType::Number}, {"I_STED", TPlsqlType::Boolean}};
    EXPECT_EQ(OraclePackageCallBlock(QStringLiteral("\"GYLDIGREVITAPAKKE\""), QStringLiteral("\"FLYTTOBJECT\""), flytt, std::nullopt),
              "declare\n  I_STED boolean;\nbegin\n  I_STED := sys.diutil.int_to_bool(:I_STED);\n"
              "  \"GYLDIGREVITAPAKKE\".\"FLYTTOBJECT\"(\n    I_OID => :I_OID,\n    I_FRASTEDID => :I_FRASTEDID,\n"
              "    I_TILSTEDID => :I_TILSTEDID,\n    I_STED => I_STED);\nend;");
    EXPECT_EQ(OraclePackageCallBlock(package, QStringLiteral("\"ERAVSLUTTET\""), {{"I_HID", TPlsqlType::Number}}, TPlsqlType::Boolean),
              "declare\n  function_result boolean;\nbegin\n"
              "  function_result := \"NAX_ETNO_GJENSTAND_O\".\"LAGHENDELSER\".\"ERAVSLUTTET\"(I_HID => :I_HID);\n"
              "  :function_result := sys.diutil.bool_to_int(function_result);\nend;");
    EXPECT_EQ(OraclePackageCallBlock(QStringLiteral("\"GYLDIGREVITAPAKKE\""), QStringLiteral("\"NYKONSERVERINGSHID\""), {},
                                     TPlsqlType::Number),
              "begin\n  :function_result := \"GYLDIGREVITAPAKKE\".\"NYKONSERVERINGSHID\";\nend;");
}

// Each case gives an Oracle block and what it must become. A generated procedure call becomes a
// CALL with $n parameters, and a function's result a SELECT with the result as a column. Any other
// block becomes a DO block whose binds are local variables, copied out through nax.out_n settings
// after the block; the 'v' prefix lets an empty setting stand for a null while an empty value
// still gives 'v'.
TEST(OraclePackageBlock, GeneratedCallsBecomeDirectCallsAndOtherBlocksDoBlocks)
{
    TOracleSqlTranslator translator;
    struct Case {
        const char* oracle;
        const char* postgres;
        bool runsAsDo;
    } cases[] = {
        {"begin\r\n  \"NAX_ETNO_GJENSTAND_O\".\"LAGHENDELSER\".\"DELAVHENDELSE\"(\r\n    I_DELAVHID => :I_DELAVHID,\r\n"
         "    I_INNEHOLDERHID => :I_INNEHOLDERHID);\r\nend;",
         "CALL laghendelser.delavhendelse(i_delavhid => $1, i_inneholderhid => $2)", false},
        {"DECLARE function_result boolean; BEGIN function_result := \"LAGHENDELSER\".\"ERAVSLUTTET\"(I_HID => :I_HID); "
         ":function_result := sys.diutil.bool_to_int(function_result); END;",
         "SELECT CAST(laghendelser.eravsluttet(i_hid => $1) AS integer) AS function_result", false},
        {"begin\n  :function_result := \"GYLDIGREVITAPAKKE\".\"NYKONSERVERINGSHID\";\nend;",
         "SELECT gyldigrevitapakke.nykonserveringshid() AS function_result", false},
        {"begin lister__pakke.liste_ta_ut (:p_listId, :p_tableId, :p_objectId); end;",
         "BEGIN begin CALL lister__pakke.liste_ta_ut (nax_b1, nax_b2, nax_b3); end; PERFORM set_config('nax.out_1', "
         "coalesce('v' || nax_b1::text, ''), false); PERFORM set_config('nax.out_2', coalesce('v' || nax_b2::text, ''), false); "
         "PERFORM set_config('nax.out_3', coalesce('v' || nax_b3::text, ''), false); END",
         true},
    };
    for (const Case& c : cases) {
        const auto statement = translator.Translate(QString::fromUtf8(c.oracle));
        EXPECT_EQ(statement->sql, QString::fromUtf8(c.postgres)) << c.oracle;
        EXPECT_EQ(statement->runsAsDo, c.runsAsDo) << c.oracle;
    }
    // A cursor FOR loop over a query is a block shape the translator rejects with
    // ESqlTranslationError.
    EXPECT_THROW(translator.Translate("begin for r in (select 1 from dual) loop null; end loop; end;"), ESqlTranslationError);
}

TEST_F(OraclePackageTest, GeneratedPackageCallsOfEveryShape)
{
    // Row 2 has neither a case number nor a note, which the null OUT values below rest on.
    Superuser().Query("INSERT INTO oratest.hendelse (hid, saksnr, notat) VALUES (1, 'S-1', 'notat'), (2, NULL, NULL), (3, 'S-3', NULL)");
    laghendelser.AVSLUTTHENDELSE(1);
    laghendelser.DELAVHENDELSE(2, 1);
    EXPECT_EQ(laghendelser.ERAVSLUTTET(1), QVariant(true));
    EXPECT_EQ(laghendelser.ERAVSLUTTET(2), QVariant(false));
    // No such event: a null boolean, not false.
    EXPECT_TRUE(laghendelser.ERAVSLUTTET(99).isNull());
    // The procedures wrote, so the session stays in an open transaction, as it would with Oracle;
    // nothing is committed before Commit below.
    EXPECT_TRUE(session->InTransaction());
    EXPECT_EQ(Select(*session, "select del_av from oratest.hendelse where hid = 2").toInt(), 1);

    QVariant saksnr;
    std::unique_ptr<TLOBLocator> note;
    laghendelser.HENTSAKSNROGHASNOTE(1, 7, saksnr, note);
    EXPECT_EQ(saksnr, QVariant("S-1"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->AsString(), "notat");
    laghendelser.HENTSAKSNROGHASNOTE(2, 7, saksnr, note);
    EXPECT_TRUE(saksnr.isNull());
    // For a null notat TakeClob still gives a locator, one that reports IsNull.
    EXPECT_TRUE(note->IsNull());

    EXPECT_EQ(laghendelser.NYINNKOMST("10", "innkomst"), QVariant("10-innkomst"));
    const QDateTime when(QDate(2024, 3, 1), QTime(13, 45, 10));
    // The function adds one day to the date it stores, so the result is when plus a day; this
    // checks binding a date in and reading one back.
    EXPECT_EQ(laghendelser.DATO(10, when).toDateTime(), when.addDays(1));
    // A null date binds as NULL; the UPDATE stores null, and null plus a day stays null.
    EXPECT_TRUE(laghendelser.DATO(10, QVariant()).isNull());

    const qint64 first = gyldig.NYKONSERVERINGSHID().toLongLong();
    // Consecutive values of the sequence show that each call ran on the server.
    EXPECT_EQ(gyldig.NYKONSERVERINGSHID().toLongLong(), first + 1);
    gyldig.FLYTTOBJECT(20, 4, 5, true);
    gyldig.FLYTTOBJECT(21, 4, 5, false);
    // The procedure writes coalesce(i_sted::text, 'null'), so true, false and a null QVariant give
    // the three texts checked after the commit.
    gyldig.FLYTTOBJECT(22, 4, 5, QVariant());
    // The superuser reads in its own session, so the rows are not visible before Commit and Value
    // gives an empty string.
    EXPECT_EQ(Saksnr(20), QString()) << "not committed yet";
    session->Commit();
    EXPECT_EQ(Saksnr(20), "4>5:true");
    EXPECT_EQ(Saksnr(21), "4>5:false");
    EXPECT_EQ(Saksnr(22), "4>5:null");
}

TEST_F(OraclePackageTest, AFunctionWithOutParametersReturnsItsResultAndEveryOutValue)
{
    // Logging must be on before the caller logs on, hence a second session for this test.
    LogCuratorStatements();
    auto caller = LogOn();
    laghendelser.SetSession(caller.get());
    Superuser().Query("INSERT INTO oratest.hendelse (hid, saksnr, dato) VALUES (4, 'S-4', '2024-05-06 07:08:09')");
    const qint64 logSize = ServerLogSize();
    // Starts at 1 so the overwrite shows. For hid 4 the count is above zero (true) and max(hid) *
    // 10 is 40; for hid 5 the count is 0 (false) and max is null.
    QVariant id = 1;
    EXPECT_EQ(laghendelser.SJEKKOMSTREKKODEFINNES(4, id), QVariant(true));
    EXPECT_EQ(id.toLongLong(), 40);
    EXPECT_EQ(laghendelser.SJEKKOMSTREKKODEFINNES(5, id), QVariant(false));
    EXPECT_TRUE(id.isNull());
    // One SELECT from the function, with the Boolean result cast to integer beside the OUT column:
    // the call took a single statement.
    EXPECT_TRUE(StatementsSince(logSize, caller->SessionId())
                    .contains("SELECT CAST(function_result AS integer) AS function_result, o_strekkodeid "
                              "FROM laghendelser.sjekkomstrekkodefinnes(i_objektid => $1)"));
    // An OUT parameter between the IN ones, and a result that is no boolean.
    QVariant dato;
    // The prefix 'nr ' and S-4 give 'nr S-4', and o_dato, declared between the two IN parameters,
    // comes back as the stored timestamp.
    EXPECT_EQ(laghendelser.SAKSNR(4, dato, "nr "), QVariant("nr S-4"));
    EXPECT_EQ(dato.toDateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    // A failed call leaves the OUT value unassigned, and the next call works.
    EXPECT_THROW(laghendelser.SJEKKOMSTREKKODEFINNES("ikke et tall", id), EOracleError);
    EXPECT_FALSE(id.isValid());
    EXPECT_EQ(laghendelser.SJEKKOMSTREKKODEFINNES(4, id), QVariant(true));
}

TEST_F(OraclePackageTest, ClobsInAndOutOfPackageCalls)
{
    // A million ASCII characters and three that take two bytes each in UTF-8, so any mix-up of
    // bytes and characters shows in the result.
    const QString megabyte = QString(1'000'000, QLatin1Char('x')) + QString::fromUtf8("æøå");
    std::unique_ptr<TLOBLocator> xml(TLOBLocator::CreateTemporary(session.get(), otCLOB));
    xml->SetAsString(megabyte);
    std::unique_ptr<TLOBLocator> result;
    laghendelser.APPLY_STYLESHEET1(xml.get(), "stil.xsl", result);
    ASSERT_TRUE(result);
    // The procedure repeats its input twice and appends the URL, so the result shows the CLOB went
    // to the server whole and came back whole.
    EXPECT_EQ(result->AsString(), megabyte + megabyte + "stil.xsl");
    // NOTAT returns a new locator that is used at once; its unique_ptr is destroyed at the end of
    // the statement.
    EXPECT_EQ(laghendelser.NOTAT(xml.get())->AsString(), megabyte.toUpper());
}

TEST_F(OraclePackageTest, AFailedCallLeavesNothingBehindAndTheNextWorks)
{
    Superuser().Query("INSERT INTO oratest.hendelse (hid) VALUES (1)");
    laghendelser.AVSLUTTHENDELSE(1);
    // A duplicate key: the call fails alone, the transaction's earlier work stays.
    EXPECT_THROW(laghendelser.NYINNKOMST("1", "x"), EOracleError);
    try {
        laghendelser.NYINNKOMST("1", "x");
    } catch (const EOracleError& error) {
        // The duplicate key reaches the caller as error code 1.
        EXPECT_EQ(error.ErrorCode(), 1);
    }
    EXPECT_EQ(laghendelser.ERAVSLUTTET(1), QVariant(true));
    EXPECT_EQ(laghendelser.NYINNKOMST("2", "y"), QVariant("2-y"));
}

TEST_F(OraclePackageTest, ThePacksPackagePositionalNamedOverloadsAndOutMarkers)
{
    // The pack's general package: parameters go as one QVariantList, and parInteger, parFloat and
    // parString mark the OUT slots. In named mode names and values alternate.
    TOraclePackage package;
    package.SetSession(session.get());
    package.SetPackageName("gyldigrevitapakke");
    // sum has overloads with one and two arguments; the server chooses by their number.
    EXPECT_EQ(package.CallFloatFunction("sum", {2.5}), 2.5);
    EXPECT_EQ(package.CallIntegerFunction("sum", {2, 3}), 5);
    package.CallProcedure("del", {17, 5, parInteger, parInteger});
    // OUT values are read by their index in the list: the markers sit at 2 and 3, and 17 divided
    // by 5 gives 3, remainder 2.
    EXPECT_EQ(package.GetParameter(2).toLongLong(), 3);
    EXPECT_EQ(package.GetParameter(3).toLongLong(), 2);
    package.SetParameterMode(pmNamed);
    package.CallProcedure("del", {"b", 4, "a", 10, "kvotient", parFloat, "rest", parFloat});
    // In named mode each name takes an index too, so the values sit at 5 and 7. Given out of
    // order, b = 4 and a = 10 give 2, remainder 2.
    EXPECT_EQ(package.GetParameter(5).toDouble(), 2.0);
    EXPECT_EQ(package.GetParameter(7).toDouble(), 2.0);
    package.SetPackageName("\"NAX_ETNO_GJENSTAND_O\".\"LAGHENDELSER\"");
    Superuser().Query("INSERT INTO oratest.hendelse (hid, avsluttet) VALUES (5, true)");
    // Lower-case routine and parameter names work against the quoted upper-case package name.
    EXPECT_TRUE(package.CallBooleanFunction("eravsluttet", {"i_hid", 5}));
    EXPECT_EQ(package.CallStringFunction("nyinnkomst", {"i_hid", "6", "i_hendtype", "t"}), "6-t");
    // Positional: the block runs as DO, where the Boolean result is converted to an integer.
    package.SetParameterMode(pmPositional);
    EXPECT_TRUE(package.CallBooleanFunction("eravsluttet", {5}));
    EXPECT_FALSE(package.CallBooleanFunction("eravsluttet", {6}));
    // A name that is neither an identifier nor a dotted pair of them is refused with EOracleError.
    EXPECT_THROW(package.SetPackageName("x; drop table y"), EOracleError);
}

TEST_F(OraclePackageTest, ACallIsPreparedOnceAndSurvivesItsRoutineMadeAnew)
{
    TOraclePackage package;
    package.SetSession(session.get());
    package.SetPackageName("gyldigrevitapakke");
    package.SetParameterMode(pmNamed);
    // Counts the session's prepared statements that mention halver, to show that one prepared
    // statement serves every call.
    const auto prepared = [this] {
        query.SetSQL("select count(*) from pg_prepared_statements where statement like '%halver%'");
        query.Execute();
        return query.FieldAsInteger(0);
    };
    // Outside a transaction and inside one (after a write), each time with other values.
    Superuser().Query("INSERT INTO oratest.hendelse (hid) VALUES (1)");
    // Two calls before any write, so they run outside a transaction.
    for (const int value : {2, 4}) {
        package.CallProcedure("halver", {"a", value, "halv", parInteger});
        EXPECT_EQ(package.GetParameter(3).toLongLong(), value / 2);
    }
    // A write opens a transaction, so the next call runs inside one.
    laghendelser.AVSLUTTHENDELSE(1);
    package.CallProcedure("halver", {"a", 6, "halv", parInteger});
    EXPECT_EQ(package.GetParameter(3).toLongLong(), 3);
    // Three calls, in and out of a transaction and with different values, use one prepared
    // statement.
    EXPECT_EQ(prepared(), 1);
    // A failing call rolls back alone, and the prepared call runs on.
    EXPECT_THROW(package.CallProcedure("halver", {"a", "x", "halv", parInteger}), EOracleError);
    package.CallProcedure("halver", {"a", 8, "halv", parInteger});
    EXPECT_EQ(package.GetParameter(3).toLongLong(), 4);
    EXPECT_EQ(laghendelser.ERAVSLUTTET(1), QVariant(true));

    // Made anew with an OUT parameter of another type (which a session sees once its
    // transaction has ended), and again as it was.
    session->Commit();
    // Each remake changes the type of the OUT column under the prepared statement. The integer
    // division gives 5 for 10 and 6 for 12.
    const QString remake = "DROP PROCEDURE gyldigrevitapakke.halver; CREATE PROCEDURE gyldigrevitapakke.halver(a numeric, "
                           "OUT halv %1) LANGUAGE sql AS 'SELECT CAST(CAST(a AS integer) / 2 AS %1)'";
    Superuser().Query(remake.arg("text"));
    package.CallProcedure("halver", {"a", 10, "halv", parString});
    EXPECT_EQ(package.GetParameter(3).toString(), "5");
    Superuser().Query(remake.arg("numeric"));
    package.CallProcedure("halver", {"a", 12, "halv", parInteger});
    EXPECT_EQ(package.GetParameter(3).toLongLong(), 6);
    // These calls only read, so no transaction remains open after them.
    EXPECT_FALSE(session->InTransaction());
}

TEST_F(OraclePackageTest, PackageStateInNaxSettingsOutlivesARollback)
{
    // PostgreSQL cannot list a session's custom settings, so a package's setting is named.
    session->AddJournalSetting("nax.gyldigrevitapakke_husk");
    // With its setting named in the journal, the value husk sets inside the open transaction is
    // still there after Rollback.
    TOraclePackage package;
    package.SetSession(session.get());
    package.SetPackageName("gyldigrevitapakke");
    Superuser().Query("INSERT INTO oratest.hendelse (hid) VALUES (1)");
    // Opens a transaction, so the rollback below has something to undo.
    laghendelser.AVSLUTTHENDELSE(1);
    package.CallProcedure("husk", {"verdi"});
    session->Rollback();
    EXPECT_EQ(package.CallStringFunction("husket", {}), "verdi");
}

TEST_F(OraclePackageTest, AResetSessionIsWhatALogOffAndANewLogOnMakeOfIt)
{
    // Counts calls of the after-logon hook, to show that ResetSession runs it as a new logon
    // would.
    int logons = 0;
    session->SetAfterLogOn([&](TOracleSession*) { ++logons; });
    const QString logonSchema = Select(*session, "select sys_context('userenv', 'current_schema') from dual").toString();
    const auto value = [this](const QString& sql) { return Select(*session, sql).toString(); };
    const auto preparedCalls = [&] { return value("select count(*) from pg_prepared_statements where statement like '%halver%'"); };
    TOraclePackage package;
    package.SetSession(session.get());
    package.SetPackageName("gyldigrevitapakke");
    package.SetParameterMode(pmNamed);
    package.CallProcedure("halver", {"a", 2, "halv", parInteger});
    session->AddJournalSetting("nax.gyldigrevitapakke_husk");
    package.CallProcedure("husk", {"verdi", "forrige kjøring"});
    // Each of these steps leaves state that a log-off clears: a role, a current schema, an
    // advisory lock, a package setting, a prepared call and an open transaction.
    Exec(*session, "set role naxr_etnografisk_rediger");
    Exec(*session, "alter session set current_schema = oratest");
    value("select pg_advisory_lock(44) from dual");
    Superuser().Query("INSERT INTO oratest.hendelse (hid) VALUES (1)");
    laghendelser.AVSLUTTHENDELSE(1);
    const int backend = session->SessionId();

    // Everything below is checked against what a new logon would see, while the server process
    // stays the same.
    session->ResetSession();
    EXPECT_EQ(session->SessionId(), backend) << "the same server process";
    EXPECT_EQ(logons, 1);
    EXPECT_FALSE(session->InTransaction());
    // The open transaction was committed, not rolled back; another session reads the value t.
    EXPECT_EQ(Superuser().Value("SELECT avsluttet FROM oratest.hendelse WHERE hid = 1"), "t") << "committed, as a log-off";
    EXPECT_EQ(value("select count(*) from session_roles"), "0");
    EXPECT_EQ(value("select sys_context('userenv', 'current_schema') from dual"), logonSchema);
    // The package setting from before the reset is gone.
    EXPECT_EQ(package.CallStringFunction("husket", {}), "");
    // The advisory lock taken before the reset is released.
    EXPECT_EQ(Superuser().Value(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = %1").arg(backend)), "0");
    EXPECT_EQ(preparedCalls(), "0");
    package.CallProcedure("halver", {"a", 6, "halv", parInteger});
    // The prepared call is gone, so the call is prepared anew and still gives 6 / 2 = 3.
    EXPECT_EQ(package.GetParameter(3).toLongLong(), 3) << "a call prepared before is prepared anew";
    EXPECT_EQ(preparedCalls(), "1");
    // The journal is the logon's again: the package's setting no longer outlives a rollback.
    laghendelser.AVSLUTTHENDELSE(1);
    package.CallProcedure("husk", {"verdi", "ny"});
    session->Rollback();
    EXPECT_EQ(package.CallStringFunction("husket", {}), "");
}

TEST_F(OraclePackageTest, AFunctionThatOnlyReadsRunsWithoutABlockUnlessOneIsOpen)
{
    LogCuratorStatements();
    auto reader = LogOn();
    TOraclePackage package;
    package.SetSession(reader.get());
    package.SetPackageName("lesepakke");
    package.SetParameterMode(pmNamed); // as the generated package clients call
    Superuser().Query("INSERT INTO oratest.hendelse (hid) VALUES (1), (2)");
    // Runs a first statement so that the session's one-off catalogue lookups come before any log
    // offset is taken.
    Select(*reader, "select 1 from dual"); // the catalogue is read
    struct Case {
        const char* function;
        QVariantList parameters;
        qint64 result;
        bool mayWrite;
    } cases[] = {
        {"antall", {"i_fra", 1}, 2, false},
        {"dobbel", {"i_tall", 21}, 42, false},
        {"tell", {"i_fra", 2}, 1, true},
        // The server chooses among overloads, and one of them may write.
        {"blandet", {"i_fra", 1}, 1, true},
    };
    for (const Case& c : cases) {
        // An offset per case, so each case counts only its own statements.
        const qint64 logSize = ServerLogSize();
        EXPECT_EQ(package.CallIntegerFunction(c.function, c.parameters), c.result) << c.function;
        const QStringList statements = StatementsSince(logSize, reader->SessionId());
        // A function not marked STABLE or IMMUTABLE, or one with an overload that is not, takes
        // the second query that tells whether it wrote; a marked one runs alone.
        if (c.mayWrite) {
            // One round trip: the call and the question whether it wrote, in the pipeline's
            // implicit transaction, which its sync ends.
            ASSERT_EQ(statements.size(), 2) << c.function << statements.join(" | ").toStdString();
            EXPECT_TRUE(statements[0].startsWith(QStringLiteral("SELECT lesepakke.%1(").arg(c.function))) << statements[0].toStdString();
            EXPECT_EQ(statements[1], "SELECT pg_current_xact_id_if_assigned() IS NOT NULL");
        } else {
            ASSERT_EQ(statements.size(), 1) << c.function << statements.join(" | ").toStdString();
            EXPECT_TRUE(statements[0].startsWith(QStringLiteral("SELECT lesepakke.%1(").arg(c.function))) << statements[0].toStdString();
        }
        // None of these functions wrote, so no transaction stays open.
        EXPECT_FALSE(reader->InTransaction()) << c.function;
    }
    {
        // Called as a procedure with OUT values: the marking, not the shape, decides.
        const qint64 logSize = ServerLogSize();
        package.CallProcedure("hent", {"i_fra", 1, "o_antall", parInteger, "o_dobbel", parInteger});
        // Two rows have hid >= 1, and 2 * 1 is 2.
        EXPECT_EQ(package.GetParameter(3).toLongLong(), 2);
        EXPECT_EQ(package.GetParameter(5).toLongLong(), 2);
        const QStringList statements = StatementsSince(logSize, reader->SessionId());
        ASSERT_EQ(statements.size(), 1) << statements.join(" | ").toStdString();
        EXPECT_TRUE(statements[0].startsWith(QStringLiteral("SELECT o_antall, o_dobbel FROM lesepakke.hent("))) << statements[0].toStdString();
        EXPECT_FALSE(reader->InTransaction());
    }

    // In an open transaction the call runs there, and sees what it wrote.
    TOracleQuery insert;
    insert.SetSession(reader.get());
    insert.SetSQL("insert into oratest.hendelse (hid) values (3)");
    insert.Execute();
    const qint64 logSize = ServerLogSize();
    // Three rows: the call sees the uncommitted insert, so it ran in the reader's transaction and
    // sent no COMMIT.
    EXPECT_EQ(package.CallIntegerFunction("antall", {"i_fra", 1}), 3);
    EXPECT_FALSE(StatementsSince(logSize, reader->SessionId()).contains("COMMIT"));
    EXPECT_TRUE(reader->InTransaction());
    EXPECT_EQ(Superuser().Value("SELECT count(*) FROM oratest.hendelse"), "2") << "nothing committed";
    reader->Rollback();
    // After the rollback only the two committed rows are counted.
    EXPECT_EQ(package.CallIntegerFunction("antall", {"i_fra", 1}), 2);
}

TEST_F(OraclePackageTest, AProcedureCallOutsideATransactionEndsItOrKeepsItWithoutAWait)
{
    // The call's answer tells whether it wrote; what ends or keeps its transaction goes to
    // the server at once, and its own answer is read by the next statement.
    Superuser().Query("INSERT INTO oratest.hendelse (hid) VALUES (1), (2)");
    struct Case {
        const char* name;
        std::function<void(TOracleSession&)> call;
        bool writes;
    } cases[] = {
        {"a call that only read",
         [](TOracleSession& on) {
             TOraclePackage package;
             package.SetSession(&on);
             package.SetPackageName("gyldigrevitapakke");
             package.SetParameterMode(pmNamed);
             package.CallProcedure("halver", {"a", 4, "halv", parInteger});
             EXPECT_EQ(package.GetParameter(3).toLongLong(), 2);
         },
         false},
        {"a call that wrote",
         [](TOracleSession& on) {
             TLaghendelser client;
             client.SetSession(&on);
             client.DELAVHENDELSE(2, 1);
         },
         true},
    };
    // Reads del_av of row 2 through the given session, so it sees that session's uncommitted work.
    const auto partOf = [](TOracleSession& on) { return Select(on, "select del_av from oratest.hendelse where hid = 2"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto caller = LogOn();
        Select(*caller, "select 1 from dual"); // the catalogue is read
        // Only a call that wrote leaves the session in a transaction.
        c.call(*caller);
        EXPECT_EQ(caller->InTransaction(), c.writes);
        // As the server sees the session from then on, without a further statement of it.
        const QString state = QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = %1").arg(caller->SessionId());
        // Waits until the server no longer shows the session as active; its state then tells
        // whether the transaction was kept open.
        EXPECT_TRUE(NaxTest::WaitUntil([&] { return Superuser().Value(state) != "active"; }));
        EXPECT_EQ(Superuser().Value(state), c.writes ? "idle in transaction" : "idle");
        EXPECT_EQ(Superuser().Value("SELECT del_av FROM oratest.hendelse WHERE hid = 2"), "") << "nothing committed";
        // The next statement reads the answer left and runs in the same transaction.
        const QVariant part = partOf(*caller);
        EXPECT_EQ(part.isNull() ? -1 : part.toInt(), c.writes ? 1 : -1);
        EXPECT_EQ(caller->InTransaction(), c.writes);
        caller->Rollback();
        EXPECT_TRUE(partOf(*caller).isNull());

        // The connection lost after the call, before the answer left was read: the next
        // statement tells it, and what the call wrote is gone.
        auto lost = LogOn();
        Select(*lost, "select 1 from dual");
        c.call(*lost);
        // Ends the backend, waiting up to 10000 ms, before the session has read the answer the
        // call left.
        Superuser().Query("SELECT pg_terminate_backend(" + QString::number(lost->SessionId()) + ", 10000)");
        // The lost connection is reported by the next statement, and the session no longer counts
        // itself in a transaction.
        EXPECT_EQ(ErrorCodeOf([&] { Exec(*lost, "select 1 from dual"); }), OracleErrorCode::kLostContact);
        EXPECT_FALSE(lost->InTransaction());
        // CheckConnection reconnects; the call's write went with the ended backend.
        EXPECT_EQ(lost->CheckConnection(true), TCheckConnectionResult::ccReconnected);
        EXPECT_TRUE(partOf(*lost).isNull());
    }
}

TEST_F(OraclePackageTest, BlocksOfTheClientRunWithTheirBinds)
{
    // The clone step reads the roles and the current schema in one block.
    query.SetSQL("begin :enabled_roles := nax_role_admin.get_enabled_roles; select sys_context('userenv', "
                 "'current_schema') into :current_schema from dual; end;");
    // Both binds are only written by the block.
    query.DeclareVariable("enabled_roles", otString);
    query.DeclareVariable("current_schema", otString);
    query.Execute();
    EXPECT_EQ(query.GetVariable("current_schema").toString(), Select(*session, "select sys_context('userenv', 'current_schema') from dual").toString());
    EXPECT_FALSE(session->InTransaction()) << "a block that only reads";

    // A new card: the next free id, read into a bind and used again in the same block.
    Superuser().Query("INSERT INTO oratest.t (id, navn) VALUES (4, 'fire')");
    // With id 4 present, max(id) + 1 gives 5. :ID is written by the SELECT INTO and read by the
    // INSERT in the same block.
    query.SetSQL("BEGIN\r\n  select nvl(max(id)+1, 0) into :ID from oratest.t;\r\n  insert into oratest.t (id, navn) values (:ID, :navn);\r\nEND;");
    query.DeleteVariables();
    query.DeclareVariable("ID", otInteger);
    query.DeclareVariable("navn", otString);
    // A quote, double quotes, $$ and a backslash: each would break the block if the value were
    // written into its text instead of bound.
    query.SetVariable("navn", "it's \"quoted\" $$ and \\ backslashed");
    query.Execute();
    EXPECT_EQ(query.GetVariable("ID"), QVariant(5LL));
    EXPECT_TRUE(session->InTransaction());
    // The same block again, after a failed run, after a rollback.
    query.Execute();
    // The second run finds 5 and inserts 6.
    EXPECT_EQ(query.GetVariable("ID"), QVariant(6LL));
    query.SetVariable("navn", "feil");
    // navn 'feil' breaks the check constraint navn_ok that kPackages adds, so this run fails.
    EXPECT_THROW(query.Execute(), EOracleError);
    EXPECT_EQ(Select(*session, "select count(*) from oratest.t where id in (5, 6)").toInt(), 2) << "earlier work stays";
    session->Rollback();
    query.SetVariable("navn", "etter");
    query.Execute();
    // The rollback removed 5 and 6, so the next free id is 5 again.
    EXPECT_EQ(query.GetVariable("ID"), QVariant(5LL));
    session->Commit();
    EXPECT_EQ(Superuser().Value("SELECT navn FROM oratest.t WHERE id = 5"), "etter");
    // Only the rows with ids 4 and 5 were committed.
    EXPECT_EQ(Superuser().Value("SELECT count(*) FROM oratest.t"), "2");
}

TEST_F(OraclePackageTest, BlocksQuotedByTheirCallers)
{
    // Owner, package and a function called without brackets; a session id written in.
    query.SetSQL("begin select nax.nax_session_info.get_blocking_signal_name into :signal_name from dual; end;");
    query.DeclareVariable("signal_name", otString);
    query.Execute();
    EXPECT_EQ(query.GetVariable("signal_name"), QVariant("nax_blocking"));
    // The session id is written into the block as a literal. The function reads that backend's
    // user from pg_stat_activity, which here is the curator's own session.
    query.SetSQL(QStringLiteral("begin select nax.nax_session_info.username_of_blocking_session(%1) into :blocking_user "
                                "from dual; end;").arg(session->SessionId()));
    query.DeclareVariable("blocking_user", otString);
    query.Execute();
    EXPECT_EQ(query.GetVariable("blocking_user"), QVariant(NaxTest::kCurator));
    EXPECT_FALSE(session->InTransaction());

    // A procedure without arguments, and one with a literal argument.
    Exec(*session, "begin nax_metadata.nax_session_info.enable_roles_for_meta_appl;end;");
    // Both owner prefixes, nax and nax_metadata, reach the same nax_session_info schema; the
    // procedure's set_config is visible in the same session.
    EXPECT_EQ(Select(*session, "select current_setting('nax.meta_roles') from dual"), QVariant("på"));
    // Each doubled quote inside the literal arrives as one quote.
    Exec(*session, "begin nax.nax_session_info.send_broadcast_message('Lunsj ''nå''');end;");
    EXPECT_EQ(Select(*session, "select navn from oratest.t where id = 100"), QVariant("Lunsj 'nå'"));

    // An id bound as text where the column is a number, a date read back.
    Superuser().Query("INSERT INTO oratest.hendelse (hid, dato) VALUES (10, '2024-05-17 12:30:00')");
    query.SetSQL("begin select dato into :endra from oratest.hendelse where hid = :id; end;");
    query.DeleteVariables();
    query.DeclareVariable("endra", otDate);
    query.DeclareVariable("id", otString);
    // The id is bound as the string "10" against the numeric column hid.
    query.SetVariable("id", "10");
    query.Execute();
    EXPECT_EQ(query.GetVariable("endra").toDateTime(), QDateTime(QDate(2024, 5, 17), QTime(12, 30)));

    // Integer arrays in and out, a RETURNING into a bind used again in the block.
    query.SetSQL("begin :p_addedIDs := :p_addIDs; insert into oratest.t (id, navn) values (:n, 'ny') returning id * 2 "
                 "into :dobbel; update oratest.t set notat = to_char(:dobbel) where id = :n; end;");
    query.DeleteVariables();
    query.DeclareVariable("p_addIDs", otInteger);
    // Both binds are integer PL/SQL tables of three; the block copies one into the other whole.
    query.DimPLSQLTable("p_addIDs", 3);
    query.DeclareVariable("p_addedIDs", otInteger);
    query.DimPLSQLTable("p_addedIDs", 3);
    query.DeclareVariable("n", otInteger);
    query.DeclareVariable("dobbel", otFloat);
    query.SetVariable("p_addIDs", QVariantList{4, 5, 6});
    query.SetVariable("n", 21);
    query.Execute();
    // Elements come back as qlonglong, hence 4LL.
    EXPECT_EQ(query.GetVariable("p_addedIDs"), QVariant(QVariantList{4LL, 5LL, 6LL}));
    // RETURNING id * 2 with n = 21 puts 42 into :dobbel, which the UPDATE then writes as text
    // through to_char.
    EXPECT_EQ(query.GetVariable("dobbel"), QVariant(42.0));
    EXPECT_EQ(Select(*session, "select notat from oratest.t where id = 21"), QVariant("42"));

    // Named notation in a block of another shape.
    query.SetSQL("begin :s := gyldigrevitapakke.sum(b => :x, a => 2); end;");
    query.DeleteVariables();
    query.DeclareVariable("s", otFloat);
    query.DeclareVariable("x", otFloat);
    query.SetVariable("x", 1.5);
    // x = 1.5 bound by name as b, and a is the literal 2, so the sum is 3.5.
    query.Execute();
    EXPECT_EQ(query.GetVariable("s"), QVariant(3.5));
}

TEST_F(OraclePackageTest, SelectIntoInABlockWantsExactlyOneRow)
{
    Superuser().Query("INSERT INTO oratest.t (id, navn) VALUES (1, 'en'), (2, 'to')");
    // The declarations of antall and ok are never used, yet the block must still translate.
    query.SetSQL("declare n varchar2(20); antall pls_integer; ok boolean := true; begin select navn into n from oratest.t "
                 "where id >= :fra; :navn := n; end;");
    query.DeclareVariable("fra", otInteger);
    query.DeclareVariable("navn", otString);
    struct Case {
        int from;
        int code;
    } cases[] = {{2, 0}, {3, 1403}, {1, 1422}};
    for (const Case& c : cases) {
        query.SetVariable("fra", c.from);
        try {
            query.Execute();
            // Reached only when Execute did not throw, which only a case with code 0 allows.
            EXPECT_EQ(c.code, 0);
            EXPECT_EQ(query.GetVariable("navn"), QVariant("to"));
        } catch (const EOracleError& error) {
            EXPECT_EQ(error.ErrorCode(), c.code) << error.what();
        }
    }
    // Oracle's own exception names, and raise_application_error.
    query.SetSQL("begin select navn into :navn from oratest.t where id = :fra; exception when no_data_found then "
                 ":navn := 'ingen'; when too_many_rows then raise_application_error(-20001, 'for mange'); end;");
    // No row has id 9: the no_data_found handler sets :navn to 'ingen' instead of raising.
    query.SetVariable("fra", 9);
    query.Execute();
    EXPECT_EQ(query.GetVariable("navn"), QVariant("ingen"));
}

TEST_F(OraclePackageTest, BlocksOnObjectVariablesCallTheMethodsOfTheirTypes)
{
    // The blocks that set an image's properties and process it, as their callers write them.
    const auto image = [this](const char* column) {
        // Joins lengd and format of one image column of row 1, such as "8 tekst".
        return Select(*session, QStringLiteral("select b.%1.lengd || ' ' || b.%1.format from oratest.bilde b where id = 1")
                                    .arg(QLatin1StringView(column)))
            .toString();
    };
    Superuser().Query("INSERT INTO oratest.bilde (id) VALUES (1)");
    // The constructor call with empty_blob() and SYSDATE sets an image whose lengd and format are
    // null.
    Exec(*session, "UPDATE oratest.bilde set BILDE=ORABILDE.BILETE(ORABILDE.KILDE(empty_blob(), 'kniv.jpg', SYSDATE), NULL,NULL) "
                   "WHERE ID=1");
    EXPECT_EQ(Select(*session, "select ID from oratest.bilde where BILDE is not null and ID=1"), QVariant(1LL))
        << "an image whose attributes are null is set";
    EXPECT_EQ(Select(*session, "select count(*) from oratest.bilde T where T.BILDE.getContent() is not null and T.KOPI is null"),
              QVariant(1LL));

    // setProperties, written without brackets and in another case, is a procedure of the orabilde
    // schema that takes the image first and changes it in place. kniv.jpg has 8 characters, hence
    // lengd 8.
    Exec(*session, "DECLARE l_Image ORABILDE.BILETE;\r\nBEGIN\r\nSELECT BILDE INTO l_Image FROM oratest.bilde WHERE ID=1 FOR UPDATE;"
                   "\r\nl_Image.setProperties;\r\nUpdate oratest.bilde SET BILDE = l_Image WHERE ID=1;\r\nEND;");
    EXPECT_EQ(image("bilde"), QStringLiteral("8 tekst"));
    Exec(*session, "DECLARE \r\nl_image ORABILDE.BILETE;\r\nBEGIN\r\nSELECT BILDE INTO l_image FROM oratest.bilde WHERE ID=1 FOR UPDATE;"
                   "\r\nl_image.process('fit=10x10');\r\nUpdate oratest.bilde SET BILDE = l_image WHERE ID=1;\r\nEND;");
    EXPECT_EQ(image("bilde"), QStringLiteral("8 fit=10x10"));
    const QString source = image("bilde");
    // processCopy leaves its source as it was and writes only the INOUT copy, which the block
    // stores in KOPI.
    Exec(*session, "DECLARE \r\nl_sourceImage ORABILDE.BILETE;\r\nl_destImage ORABILDE.BILETE;\r\nBEGIN\r\nSELECT BILDE, KOPI "
                   "INTO l_sourceImage, l_destImage FROM oratest.bilde WHERE ID=1 FOR UPDATE;\r\nl_sourceImage.processCopy("
                   "'format=png', l_destImage);\r\nUpdate oratest.bilde SET KOPI = l_destImage WHERE ID=1;\r\nEND;");
    EXPECT_EQ(image("bilde"), source);
    EXPECT_EQ(image("kopi"), QStringLiteral("8 format=png"));

    // Members read into binds: a function without brackets and with, an attribute; a null
    // image read whole stays null.
    Superuser().Query("INSERT INTO oratest.bilde (id) VALUES (2)");
    // b.getName without brackets and b.getContent() with them are both function calls; b.lengd is
    // an attribute.
    query.SetSQL("declare b orabilde.bilete; tom orabilde.bilete; begin select bilde into b from oratest.bilde where id = :id; "
                 ":namn := b.getName; :innhald := b.getContent(); :lengd := b.lengd; "
                 "select bilde into tom from oratest.bilde where id = 2; if tom is null then :tom := 1; end if; end;");
    query.DeclareVariable("id", otInteger);
    query.DeclareVariable("namn", otString);
    query.DeclareVariable("innhald", otInteger);
    query.DeclareVariable("lengd", otInteger);
    query.DeclareVariable("tom", otInteger);
    query.SetVariable("id", 1);
    query.Execute();
    EXPECT_EQ(query.GetVariable("namn"), QVariant("kniv.jpg"));
    // empty_blob() gave the image a large object, so its oid is above zero.
    EXPECT_GT(query.GetVariable("innhald").toLongLong(), 0);
    EXPECT_EQ(query.GetVariable("lengd"), QVariant(8LL));
    // Row 2 has no image, so the whole-object select gives null and :tom is set.
    EXPECT_EQ(query.GetVariable("tom"), QVariant(1LL));
    // A missing row is Oracle's NO_DATA_FOUND, as for any SELECT INTO.
    query.SetVariable("id", 3);
    EXPECT_EQ(ErrorCodeOf([&] { query.Execute(); }), 1403);
}

TEST_F(OraclePackageTest, ABlobOfTwentyMegabytesThroughItsLocator)
{
    // empty_blob() makes a new large object for the row, and RETURNING hands its locator to the
    // TLOBLocator bound as :binkode.
    query.SetSQL("begin insert into oratest.versjon (id, binkode, bytes) values (:id, empty_blob(), :bytes) "
                 "returning binkode into :binkode; end;");
    query.DeclareVariable("id", otInteger);
    query.DeclareVariable("bytes", otInteger);
    query.DeclareVariable("binkode", otBLOB);
    TLOBLocator blob(session.get(), otBLOB);
    query.SetVariable("id", 1);
    query.SetVariable("bytes", 20 << 20);
    query.SetVariable("binkode", QVariant::fromValue(&blob));
    query.Execute();
    ASSERT_FALSE(blob.IsNull());
    QByteArray data(20 << 20, Qt::Uninitialized);
    QRandomGenerator generator(5);
    generator.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
    // Written in 1 MiB pieces, each write reporting its full length.
    for (qsizetype at = 0; at < data.size(); at += 1 << 20)
        ASSERT_EQ(blob.write(data.mid(at, 1 << 20)), 1 << 20);
    session->Commit();

    // Another session, another user with the table's rights, reads it back.
    auto reader = LogOn(NaxTest::kAdministrator);
    TOracleQuery select;
    select.SetSession(reader.get());
    select.SetSQL("begin select binkode into :bincode from oratest.versjon where id = :id; end;");
    select.DeclareVariable("id", otInteger);
    select.DeclareVariable("bincode", otBLOB);
    TLOBLocator read(reader.get(), otBLOB);
    select.SetVariable("id", 1);
    select.SetVariable("bincode", QVariant::fromValue(&read));
    select.Execute();
    EXPECT_EQ(read.size(), data.size());
    QByteArray back;
    // The first read is small and the rest are large, so reads of both sizes run to the end, where
    // an empty chunk stops the loop.
    for (QByteArray chunk = read.read(8192); !chunk.isEmpty(); chunk = read.read(1 << 20))
        back += chunk;
    EXPECT_TRUE(back == data);

    // Seek, overwrite, trim; a locator from SELECT ... FOR UPDATE written back.
    TOracleQuery lock;
    lock.SetSession(session.get());
    lock.SetSQL("select binkode from oratest.versjon where id = 1 for update");
    lock.Execute();
    TLOBLocator locked(session.get(), otBLOB);
    // The locator is built from the column's text, as a plain SELECT returns it.
    locked.SetFromServer(lock.FieldAsString(0).toUtf8());
    ASSERT_TRUE(locked.seek(10));
    locked.write("abc");
    locked.Trim(20);
    session->Commit();
    // read.size() asks the server again, and after the commit it gives the trimmed 20 bytes.
    EXPECT_EQ(read.size(), 20) << "another session sees the committed object";
    read.seek(0);
    // Bytes 0 to 9 are the old ones, 10 to 12 are "abc", and 13 to 19 are old again: 20 bytes in
    // all.
    EXPECT_EQ(read.readAll(), data.left(10) + "abc" + data.mid(13, 7));

    // The object goes with its row.
    const QString oid = QString::number(locked.Oid());
    Exec(*session, "delete from oratest.versjon where id = 1");
    session->Commit();
    // Deleting the row removed its large object too; its metadata count is 0.
    EXPECT_EQ(Superuser().Value("SELECT count(*) FROM pg_largeobject_metadata WHERE oid = " + oid), "0");
}
