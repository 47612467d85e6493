/*
 * Runs translations against a PostgreSQL test database and compares both the translated text and
 * the rows the server returns with what Oracle gives. The suite creates its schema once as
 * superuser; each test then connects as kCurator with test_app first on the search path, loads the
 * catalogue snapshot through that same connection and builds the translator from it. run() checks
 * the translation, executes it with bind values looked up by name in kBindValues inside a
 * transaction that is rolled back, and writes the rows as text. The tests cover result rows,
 * refusals of unknown object members, column names and session statements.
 */
#include "OracleCatalogSnapshot.h"
#include "OracleSqlTranslator.h"

#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"

#include <gtest/gtest.h>

using namespace NaxTest;

namespace {

// A small schema in the shape of the collection database: tables the client names
// unqualified, tables of an owner schema, an object type with methods, a package, sequences.
// Its schemas are its own, so that the project's schema may exist beside it; the
// unqualified names resolve in test_app, which comes first on the test's search path.
const char* const kTestSchema = R"sql(
CREATE SCHEMA test_app;
SET search_path = test_app, oracle, pg_catalog;
CREATE SCHEMA test_ordsys;
CREATE TYPE test_ordsys.ordimage AS (source_name text, width integer);
CREATE FUNCTION test_ordsys.getbfile(image test_ordsys.ordimage) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$ SELECT 'bfile:' || image.source_name $$;
CREATE FUNCTION test_ordsys.getsourcename(image test_ordsys.ordimage) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$ SELECT image.source_name $$;

CREATE SCHEMA test_felles;
CREATE TABLE test_felles.media_fil (mediafil_id integer PRIMARY KEY, bilde test_ordsys.ordimage);
-- 14: an image object whose attributes are all null, which is no null image.
INSERT INTO test_felles.media_fil VALUES (12, ROW('kniv.jpg', 640)), (13, NULL), (14, ROW(NULL, NULL));
CREATE SEQUENCE test_felles.fotoark_id_seq START 500;

CREATE SCHEMA test_media_utilities;
CREATE FUNCTION test_media_utilities.get_mediagruppe_tittel(id integer) RETURNS text
  LANGUAGE sql STABLE AS $$ SELECT 'Gruppe ' || id $$;
CREATE FUNCTION test_app.database_versjon() RETURNS text LANGUAGE sql STABLE AS $$ SELECT '4.1' $$;
-- Named like a column: Oracle reads the name as the column.
CREATE FUNCTION test_app.namn() RETURNS text LANGUAGE sql STABLE AS $$ SELECT 'funksjon' $$;

CREATE TABLE felles__mediagruppe_enhet (rowid bigint, mediagruppe_enhets_id integer, tittel varchar(100),
  filmnr_negativnr varchar(20), frimerkebilde test_ordsys.ordimage);
INSERT INTO felles__mediagruppe_enhet VALUES (1001, 7, 'Båtnaust', 'N-17', ROW('naust.tif', 120));

CREATE TABLE lister__katalog (katalog_id integer, forelder_id integer, namn varchar(100), usr varchar(30),
  katalogtype varchar(30));
INSERT INTO lister__katalog VALUES (1, 1, 'Rot', 'KURATOR', 'NAVIGATOR'), (2, 1, 'Utstilling', 'KURATOR', NULL),
  (3, 1, 'Andre', 'GJEST', 'SIST_AKSESSERT'), (4, 2, 'Standard', 'KURATOR', 'STANDARDNAVIGATOR');
CREATE TABLE lister__liste (liste_id integer, katalog_id integer, namn varchar(100), usr varchar(30),
  tabell_id integer, snarvegtype varchar(10), snarveg_til_liste_id integer, snarveg_til_katalog_id integer);
INSERT INTO lister__liste VALUES (10, 2, 'Kniver', 'KURATOR', 5, NULL, NULL, NULL),
  (11, 4, 'Til kniver', 'KURATOR', 5, 'LISTE', 10, NULL), (12, 2, 'Kammer', 'GJEST', 5, NULL, NULL, NULL);
CREATE TABLE lister__brukar_gruppe (usr varchar(30), gruppe_id integer);
INSERT INTO lister__brukar_gruppe VALUES ('KURATOR', 1), ('KURATOR', 2), ('GJEST', 2);
CREATE TABLE lister__grupper (gruppe_id integer, gruppe varchar(50));
INSERT INTO lister__grupper VALUES (1, 'Etnografi'), (2, 'Alle');

CREATE TABLE app__pakke_versjonar (pakke_id varchar(30), versjon numeric, "ktrl#les_rolle" varchar(30));
INSERT INTO app__pakke_versjonar VALUES ('NAXBASIS', 1, NULL), ('NAXBASIS', 2, 'DEVELOPER'), ('FOTO', 3, NULL);
CREATE TABLE app__pakke_versjonar_kopling (pakke_id varchar(30), versjon numeric, basis_pakke_id varchar(30),
  basis_versjon numeric);
INSERT INTO app__pakke_versjonar_kopling VALUES ('FOTO', 3, 'NAXBASIS', 2);

CREATE TABLE skjema__tabell (tabell_id integer, skjema varchar(30), navn varchar(30));
INSERT INTO skjema__tabell VALUES (5, 'SAMLING', 'GJENSTAND'), (6, NULL, 'STED');
CREATE SEQUENCE skjema__felt_oppsett_seq START 40;

CREATE TABLE felles__sted (sted_id integer, nasjon varchar(30), fylke varchar(30));
INSERT INTO felles__sted VALUES (1, 'Norge', 'Troms'), (2, NULL, 'Finnmark'), (3, NULL, NULL);

-- The query builder's tables: objects, their place, the place's county, the collector.
CREATE SCHEMA test_samling;
CREATE TABLE test_samling.gjenstand (rowid bigint, gjenstand_id integer, navn varchar(50), sted_id integer,
  innsamler_id integer);
INSERT INTO test_samling.gjenstand VALUES (101, 1, 'Kniv', 1, 1), (102, 2, 'Kam', 2, NULL), (103, 3, 'Kopp', NULL, NULL),
  (104, 4, 'Øks', 1, 1);
CREATE TABLE test_samling.sted (rowid bigint, sted_id integer, navn varchar(50), fylke_id integer);
INSERT INTO test_samling.sted VALUES (201, 1, 'Tromsø', 19), (202, 2, 'Ukjent', NULL);
CREATE TABLE test_samling.fylke (rowid bigint, fylke_id integer, navn varchar(50));
INSERT INTO test_samling.fylke VALUES (301, 19, 'Troms');
CREATE TABLE test_samling.person (rowid bigint, person_id integer, navn varchar(50));
INSERT INTO test_samling.person VALUES (401, 1, 'Hansen');

GRANT USAGE ON SCHEMA test_app, test_ordsys, test_felles, test_media_utilities, test_samling TO PUBLIC;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA test_app, test_felles, test_samling TO PUBLIC;
GRANT USAGE ON ALL SEQUENCES IN SCHEMA test_app, test_felles TO PUBLIC;
)sql";

// Values of the binds the texts use, by name.
const QHash<QString, QString> kBindValues{
    {"PAKKE_ID", "FOTO"}, {"VERSJON", "3"}, {"LES_ROLLE", "NAXR_LOKALADM"}, {"DIRECTORY_ID", "1"},
    {"ID", "7"}, {"MEDIAFIL_ID", "12"}, {"MEDIAGRUPPE_ENHETS_ID", "7"}, {"NAVN", "Tromsø"}, {"NAMN", "Ny"},
    {"MODULE", "NAX Fotoregistrering"},
};

// One case for runCases; rows uses run()'s format: a string per row, columns joined by |, NULL as
// <null>, and "N rows" for a statement that returns no rows but changes some.
struct TCase {
    const char* oracle;
    const char* postgres; // the translation
    QStringList rows;     // what Oracle returns
};

// DatabaseTest supplies database(); the fixture adds one connection and one translator per test.
class TranslationOnServerTest : public DatabaseTest {
public:
    // The schema is made once for the whole suite on a superuser connection of its own; an error
    // from the script stops the suite here.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        const auto created = Connection(database().asSuperuser()).execute(QString::fromUtf8(kTestSchema));
        ASSERT_EQ(created.error, QString());
    }

protected:
    void SetUp() override
    {
        // A new curator connection for each test; its path puts test_app first, so the unqualified
        // tables resolve to the test schema, and nax_compat and oracle ahead of pg_catalog and
        // public.
        m_curator = std::make_unique<Connection>(database().as(kCurator));
        m_curator->execute(QStringLiteral("SET search_path = test_app, nax_compat, oracle, pg_catalog, public"));
        // Load reads the catalogue through the given function, which runs each query on the
        // curator's connection and fails the test on any error.
        m_translator = std::make_unique<TOracleSqlTranslator>(TOracleCatalogSnapshot::Load(
            [this](const QString& sql) {
                const auto result = m_curator->execute(sql);
                EXPECT_EQ(result.error, QString()) << qPrintable(sql);
                return result.rows;
            }));
    }

    // Translates the text and runs it with the binds' values.
    Connection::Result execute(const QString& oracle)
    {
        // The values follow translated->bindNames, the order of $1 .. $n. A bind with no entry in
        // kBindValues fails the test and is passed as the QString that QHash::value returns for a
        // missing key.
        const auto translated = m_translator->Translate(oracle);
        QStringList values;
        for (const QString& name : translated->bindNames) {
            EXPECT_TRUE(kBindValues.contains(name)) << qPrintable(name);
            values << kBindValues.value(name);
        }
        return m_curator->execute(translated->sql, values);
    }

    // Translates the text, checks the translation and runs it in a transaction that is
    // rolled back; returns the rows, columns joined by "|", NULL written as <null>.
    QStringList run(const char* oracle, const char* expectedPostgres)
    {
        // The text is translated here to check it and again inside execute. BEGIN and ROLLBACK
        // keep each case's changes, such as the delete of liste_id 12 or the update of media_fil
        // 13, from the cases after it.
        EXPECT_EQ(m_translator->Translate(QString::fromUtf8(oracle))->sql, QString::fromUtf8(expectedPostgres)) << oracle;
        m_curator->execute(QStringLiteral("BEGIN"));
        const auto result = execute(QString::fromUtf8(oracle));
        m_curator->execute(QStringLiteral("ROLLBACK"));
        EXPECT_EQ(result.error, QString()) << oracle;
        QStringList rows;
        // Example: the row 102, 2, Ukjent, NULL, NULL is written 102|2|Ukjent|<null>|<null>.
        for (const auto& row : result.rows) {
            QStringList columns;
            for (const auto& value : row)
                columns << (value.isNull() ? QStringLiteral("<null>") : value);
            rows << columns.join(QLatin1Char('|'));
        }
        // Only when there are no rows: "delete lister__liste where liste_id = 12" gives "1 rows".
        if (result.rows.isEmpty() && result.affectedRows > 0)
            rows << QStringLiteral("%1 rows").arg(result.affectedRows);
        return rows;
    }

    void runCases(const std::vector<TCase>& cases)
    {
        for (const auto& c : cases)
            EXPECT_EQ(run(c.oracle, c.postgres), c.rows) << c.oracle;
    }

    // One connection serves the catalogue load and every statement of a test.
    std::unique_ptr<Connection> m_curator;
    std::unique_ptr<TOracleSqlTranslator> m_translator;
};

} // namespace

// Worked rows: MINUS keeps katalog ids 1 and 3, which no liste names (lister__liste has 2, 4 and
// 2). DECODE over NAVIGATOR, NULL, SIST_AKSESSERT, STANDARDNAVIGATOR gives 1, 0, 2, 2, the NULL
// found by IS NOT DISTINCT FROM. nvl(nasjon, '') is null counts sted 2 and 3, whose nasjon is
// NULL. For sted 3 both NVL2 calls give NULL, the joined text is '' and nullif turns it into
// <null>.
TEST_F(TranslationOnServerTest, TextsOfTheClientReturnTheRowsOracleWould)
{
    // In the join with s.navn(+) like 'T%', Kam's place Ukjent fails the pattern inside the ON, so
    // its place is <null>, and Kopp has no place at all. In the join over STED, GJENSTAND and
    // FYLKE, GJENSTAND has no (+) and becomes a CROSS JOIN with its condition left in WHERE, so
    // Kopp, whose sted_id is NULL, drops out. FYLKE.NAVN and PERSON.NAVN get navn_1 and navn_2
    // after STED.NAVN. The backslash LIKE finds nothing, as Troms holds no backslash.
    runCases({
        // Binds (one parameter per name), names with #, quoted upper-case names.
        {"select t1.pakke_id, t1.versjon, t1.ktrl#les_rolle from app__pakke_versjonar t1,  app__pakke_versjonar_kopling t2 "
         "where t2.basis_pakke_id = t1.pakke_id and  t2.basis_versjon = t1.versjon and t2.pakke_id = :pakke_id and "
         "t2.versjon = :versjon  order by t1.pakke_id",
         "select t1.pakke_id, t1.versjon, t1.\"ktrl#les_rolle\" from app__pakke_versjonar t1, "
         "app__pakke_versjonar_kopling t2 where t2.basis_pakke_id = t1.pakke_id and t2.basis_versjon = "
         "t1.versjon and t2.pakke_id = $1 and t2.versjon = $2 order by t1.pakke_id", {"NAXBASIS|2|DEVELOPER"}},
        {"select \"PAKKE_ID\", versjon from app__pakke_versjonar where \"KTRL#LES_ROLLE\" is null order by 2",
         "select pakke_id, versjon from app__pakke_versjonar where \"ktrl#les_rolle\" is null order by 2", {"NAXBASIS|1", "FOTO|3"}},
        {"select pakke_id into :pakke_id from app__pakke_versjonar where pakke_id = :pakke_id and versjon = :versjon for update ",
         "select pakke_id from app__pakke_versjonar where pakke_id = $1 and versjon = $2 for update", {"FOTO"}},
        // Sequences, also with their owner; NEXTVAL and CURRVAL of one row agree.
        {"select test_felles.fotoark_id_seq.nextval from dual", "select nextval('test_felles.fotoark_id_seq') AS nextval from dual", {"500"}},
        {"select SKJEMA__FELT_OPPSETT_SEQ.NEXTVAL, skjema__felt_oppsett_seq.currval from dual", "select nextval('skjema__felt_oppsett_seq') AS nextval, currval('skjema__felt_oppsett_seq') AS "
         "currval from dual", {"40|40"}},
        // The query builder's joins: inner nodes, then outer nodes marked (+).
        {"SELECT GJENSTAND.rowid, GJENSTAND.GJENSTAND_ID FROM TEST_SAMLING.STED STED, TEST_SAMLING.GJENSTAND GJENSTAND "
         "WHERE GJENSTAND.STED_ID=STED.STED_ID AND upper(STED.NAVN) = 'TROMSØ' ORDER BY GJENSTAND.GJENSTAND_ID",
         "SELECT GJENSTAND.rowid, GJENSTAND.GJENSTAND_ID FROM TEST_SAMLING.STED STED, TEST_SAMLING.GJENSTAND GJENSTAND "
         "WHERE GJENSTAND.STED_ID=STED.STED_ID AND upper(STED.NAVN) = 'TROMSØ' ORDER BY GJENSTAND.GJENSTAND_ID", {"101|1", "104|4"}},
        {"SELECT GJENSTAND.rowid, GJENSTAND.GJENSTAND_ID, STED.NAVN, FYLKE.NAVN, PERSON.NAVN FROM TEST_SAMLING.GJENSTAND GJENSTAND, "
         "TEST_SAMLING.STED STED, TEST_SAMLING.FYLKE FYLKE, TEST_SAMLING.PERSON PERSON WHERE GJENSTAND.STED_ID=STED.STED_ID(+) AND "
         "STED.FYLKE_ID=FYLKE.FYLKE_ID(+) AND GJENSTAND.INNSAMLER_ID=PERSON.PERSON_ID(+) AND upper(GJENSTAND.NAVN) LIKE 'K%' "
         "ORDER BY GJENSTAND.GJENSTAND_ID",
         "SELECT GJENSTAND.rowid, GJENSTAND.GJENSTAND_ID, STED.NAVN, FYLKE.NAVN AS navn_1, PERSON.NAVN AS "
         "navn_2 FROM TEST_SAMLING.GJENSTAND GJENSTAND LEFT JOIN TEST_SAMLING.STED STED ON "
         "GJENSTAND.STED_ID=STED.STED_ID LEFT JOIN TEST_SAMLING.FYLKE FYLKE ON STED.FYLKE_ID=FYLKE.FYLKE_ID LEFT "
         "JOIN TEST_SAMLING.PERSON PERSON ON GJENSTAND.INNSAMLER_ID=PERSON.PERSON_ID WHERE upper(GJENSTAND.NAVN) "
         "LIKE 'K%' ORDER BY GJENSTAND.GJENSTAND_ID", {"101|1|Tromsø|Troms|Hansen", "102|2|Ukjent|<null>|<null>", "103|3|<null>|<null>|<null>"}},
        {"SELECT GJENSTAND.GJENSTAND_ID, FYLKE.NAVN FROM TEST_SAMLING.STED STED, TEST_SAMLING.GJENSTAND GJENSTAND, TEST_SAMLING.FYLKE FYLKE "
         "WHERE GJENSTAND.STED_ID=STED.STED_ID AND STED.FYLKE_ID=FYLKE.FYLKE_ID(+) AND STED.NAVN LIKE '%' "
         "ORDER BY GJENSTAND.GJENSTAND_ID",
         "SELECT GJENSTAND.GJENSTAND_ID, FYLKE.NAVN FROM TEST_SAMLING.STED STED LEFT JOIN TEST_SAMLING.FYLKE FYLKE ON "
         "STED.FYLKE_ID=FYLKE.FYLKE_ID CROSS JOIN TEST_SAMLING.GJENSTAND GJENSTAND WHERE "
         "GJENSTAND.STED_ID=STED.STED_ID AND STED.NAVN LIKE '%' ORDER BY GJENSTAND.GJENSTAND_ID", {"1|Troms", "2|<null>", "4|Troms"}},
        // An outer table named before the table it joins to, and a constant on the outer side.
        {"select g.navn, s.navn from test_samling.fylke f, test_samling.sted s, test_samling.gjenstand g "
         "where g.sted_id = s.sted_id(+) and s.fylke_id = f.fylke_id(+) and s.navn(+) like 'T%' and (f.navn(+) = 'Troms') "
         "order by g.gjenstand_id",
         "select g.navn, s.navn AS navn_1 from test_samling.gjenstand g LEFT JOIN test_samling.sted s ON g.sted_id = "
         "s.sted_id AND s.navn like 'T%' LEFT JOIN test_samling.fylke f ON s.fylke_id = f.fylke_id AND f.navn = "
         "'Troms' order by g.gjenstand_id", {"Kniv|Tromsø", "Kam|<null>", "Kopp|<null>", "Øks|Tromsø"}},
        // Oracle Text's free-text search is the server's match, which the text index serves.
        {"select navn from test_samling.fylke f where Contains(f.navn, 'troms') > 0 order by 1",
         "select navn from test_samling.fylke f where nax_charutil.text_matches(f.navn, 'troms') order by 1",
         {"Troms"}},
        // LIKE has no escape character: a backslash is one of the pattern's characters.
        {"select navn from test_samling.fylke where navn like 'Trom\\s%' order by 1",
         "select navn from test_samling.fylke where navn like E'Trom\\\\s%' ESCAPE '' order by 1", {}},
        {"select katalog_id from lister__katalog minus select katalog_id from lister__liste order by 1", "select katalog_id from lister__katalog EXCEPT select katalog_id from lister__liste order by 1", {"1", "3"}},
        // Packages are schemas: the owner of a three-part name goes; methods of object columns.
        {"SELECT mge.rowid, mge.frimerkebilde.getbfile() frimerkebilde,  MEDIAGRUPPE_ENHETS_ID, tittel, "
         "test_felles.TEST_MEDIA_UTILITIES.GET_MEDIAGRUPPE_TITTEL(mge.MEDIAGRUPPE_ENHETS_ID) beregnet_tittel, "
         "mge.FILMNR_NEGATIVNR FROM felles__MEDIAGRUPPE_ENHET mge WHERE MEDIAGRUPPE_ENHETS_ID=:MEDIAGRUPPE_ENHETS_ID",
         "SELECT mge.rowid, test_ordsys.getbfile(mge.frimerkebilde) frimerkebilde, MEDIAGRUPPE_ENHETS_ID, tittel, "
         "TEST_MEDIA_UTILITIES.GET_MEDIAGRUPPE_TITTEL(mge.MEDIAGRUPPE_ENHETS_ID) beregnet_tittel, "
         "mge.FILMNR_NEGATIVNR FROM felles__MEDIAGRUPPE_ENHET mge WHERE MEDIAGRUPPE_ENHETS_ID=$1", {"1001|bfile:naust.tif|7|Båtnaust|Gruppe 7|N-17"}},
        {"select mediafil_ID, mf.bilde.getbfile() content from test_felles.media_fil mf where mediafil_id=:mediafil_ID",
         "select mediafil_ID, test_ordsys.getbfile(mf.bilde) content from test_felles.media_fil mf where "
         "mediafil_id=$1", {"12|bfile:kniv.jpg"}},
        {"select T.BILDE.getBFile() lobColumn, t.bilde.width from TEST_FELLES.MEDIA_FIL T WHERE MEDIAFIL_ID=13", "select test_ordsys.getbfile(T.BILDE) lobColumn, (t.bilde).width AS width from TEST_FELLES.MEDIA_FIL T "
         "WHERE MEDIAFIL_ID=13", {"<null>|<null>"}},
        {"select mf.bilde.width, mf.bilde.getsourcename() from test_felles.media_fil mf where mediafil_id = 12", "select (mf.bilde).width AS width, test_ordsys.getsourcename(mf.bilde) AS \"mf.bilde.getsourcename()\" "
         "from test_felles.media_fil mf where mediafil_id = 12", {"640|kniv.jpg"}},
        // IS [NOT] NULL tests the object, not its attributes; a constructor names the type.
        {"select MEDIAFIL_ID from TEST_FELLES.MEDIA_FIL where BILDE is not null and MEDIAFIL_ID=14",
         "select MEDIAFIL_ID from TEST_FELLES.MEDIA_FIL where BILDE IS DISTINCT FROM NULL and MEDIAFIL_ID=14", {"14"}},
        {"select mf.mediafil_id from test_felles.media_fil mf where mf.bilde is null or mf.bilde.width is null order by 1",
         "select mf.mediafil_id from test_felles.media_fil mf where mf.bilde IS NOT DISTINCT FROM NULL or (mf.bilde).width is "
         "null order by 1", {"13", "14"}},
        {"update test_felles.media_fil set bilde = TEST_ORDSYS.ORDIMAGE(NULL, length('ny')) where mediafil_id = 13 and bilde is null",
         "update test_felles.media_fil set bilde = CAST(ROW(NULL, length('ny')) AS test_ordsys.ordimage) where mediafil_id = 13 "
         "and bilde IS NOT DISTINCT FROM NULL", {"1 rows"}},
        // Parameterless functions without brackets, but not where a column has the name.
        {"select database_versjon, nax_metadata.nax_role_admin.get_enabled_roles from dual",
         "select database_versjon() AS database_versjon, nax_role_admin.get_enabled_roles() AS get_enabled_roles from dual",
         {"4.1|"}},
        {"select namn from lister__katalog where katalog_id = 1", "select namn from lister__katalog where katalog_id = 1",
         {"Rot"}},
        // A number run into a key word; Oracle's empty string is NULL.
        {"select navn from test_samling.gjenstand where gjenstand_id=1and navn like 'K%'", "select navn from test_samling.gjenstand where gjenstand_id=1 and navn like 'K%'", {"Kniv"}},
        {"select count(*) from felles__sted where nvl(nasjon, '') is null", "select count(*) AS \"count(*)\" from felles__sted where coalesce(nasjon, NULL) is null", {"2"}},
        // USER in upper case, SYSDATE with Oracle's date arithmetic.
        {"select t1.gruppe_id, gruppe from lister__grupper t1, lister__brukar_gruppe t2 where t1.gruppe_id = t2.gruppe_id and "
         "usr = user order by gruppe",
         "select t1.gruppe_id, gruppe from lister__grupper t1, lister__brukar_gruppe t2 where t1.gruppe_id = "
         "t2.gruppe_id and usr = upper(session_user) order by gruppe", {"2|Alle", "1|Etnografi"}},
        {"select katalog_id from lister__katalog where katalogtype = 'NAVIGATOR' and usr = user", "select katalog_id from lister__katalog where katalogtype = 'NAVIGATOR' and usr = upper(session_user)", {"1"}},
        {"select count(*) from dual where sysdate between sysdate - 1 and sysdate + 1 and sysdate = trunc(sysdate, 'MI') + "
         "(to_number(to_char(sysdate, 'SS')) / 86400)",
         "select count(*) AS \"count(*)\" from dual where CAST(date_trunc('second', statement_timestamp()) AS "
         "oracle.date) between CAST(date_trunc('second', statement_timestamp()) AS oracle.date) - 1 and "
         "CAST(date_trunc('second', statement_timestamp()) AS oracle.date) + 1 and CAST(date_trunc('second', "
         "statement_timestamp()) AS oracle.date) = trunc(CAST(date_trunc('second', statement_timestamp()) AS "
         "oracle.date), 'MI') + (to_number(to_char(CAST(date_trunc('second', statement_timestamp()) AS "
         "oracle.date), 'SS')) / 86400)", {"1"}},
        // TO_CHAR and TO_NUMBER with one argument.
        {"select to_char(max(versjon)) from app__pakke_versjonar where pakke_id = :pakke_id", "select to_char(max(versjon)) AS \"to_char(max(versjon))\" from app__pakke_versjonar where pakke_id "
         "= $1", {"3"}},
        {"select to_char(pakke_id), to_char(versjon) versjon from app__pakke_versjonar where versjon = to_number(:versjon)",
         "select to_char(pakke_id) AS \"to_char(pakke_id)\", to_char(versjon) versjon from "
         "app__pakke_versjonar where versjon = to_number($1)", {"FOTO|3"}},
        // NVL, NVL2, DECODE (which finds NULL), || with NULL operands.
        {"select nvl(snarveg_til_liste_id, 0) from lister__liste order by liste_id", "select coalesce(snarveg_til_liste_id, 0) AS \"nvl(snarveg_til_liste_id,0)\" from lister__liste "
         "order by liste_id", {"0", "10", "0"}},
        {"select nvl2(nasjon, 'Nasjon: ' || nasjon || ' ', null) || nvl2(fylke, 'Fylke: ' || fylke || '  ', null) "
         "from felles__sted order by sted_id",
         "select nullif(coalesce((CASE WHEN (nasjon) IS NOT NULL THEN 'Nasjon: ' || coalesce((nasjon)::text, "
         "'') || ' ' ELSE null END)::text, '') || coalesce((CASE WHEN (fylke) IS NOT NULL THEN 'Fylke: ' || "
         "coalesce((fylke)::text, '') || '  ' ELSE null END)::text, ''), '') AS "
         "\"nvl2(nasjon,'nasjon:'||nasjon||'',null)||nvl2(fylke,'fylke:'||f\" from felles__sted order by "
         "sted_id", {"Nasjon: Norge Fylke: Troms  ", "Fylke: Finnmark  ", "<null>"}},
        {"select decode(katalogtype, 'NAVIGATOR', 1, null, 0, 2) from lister__katalog order by katalog_id", "select CASE WHEN (katalogtype) IS NOT DISTINCT FROM ('NAVIGATOR') THEN 1 WHEN (katalogtype) IS NOT "
         "DISTINCT FROM (null) THEN 0 ELSE 2 END AS \"decode(katalogtype,'navigator',1,null,0,2)\" from "
         "lister__katalog order by katalog_id", {"1", "0", "2", "2"}},
        {"select tabell_id, skjema || ' - ' || navn tekst from skjema__tabell order by upper(skjema), upper(navn)",
         "select tabell_id, coalesce((skjema)::text, '') || ' - ' || coalesce((navn)::text, '') tekst from "
         "skjema__tabell order by upper(skjema), upper(navn)", {"5|SAMLING - GJENSTAND", "6| - STED"}},
        {"select skjema || null || '' from skjema__tabell where skjema||navn = 'SAMLING'||'GJENSTAND'",
         "select nullif(coalesce((skjema)::text, ''), '') AS \"skjema||null||''\" from skjema__tabell where "
         "nullif(coalesce((skjema)::text, '') || coalesce((navn)::text, ''), '') = 'SAMLING' || 'GJENSTAND'",
         {"SAMLING"}},
        // The dictionary view of enabled roles.
        {"select role from session_roles", "select role from session_roles", {}},
        // DML
        {"update app__pakke_versjonar set ktrl#les_rolle = :les_rolle where pakke_id = :pakke_id and versjon = :versjon",
         "update app__pakke_versjonar set \"ktrl#les_rolle\" = $1 where pakke_id = $2 and versjon = $3", {"1 rows"}},
        {"delete lister__liste where liste_id = 12", "delete FROM lister__liste where liste_id = 12", {"1 rows"}},
        {"INSERT INTO lister__katalog (katalog_id, forelder_id, namn, usr) VALUES (skjema__felt_oppsett_seq.nextval, 1, :namn, user)",
         "INSERT INTO lister__katalog (katalog_id, forelder_id, namn, usr) VALUES "
         "(nextval('skjema__felt_oppsett_seq'), 1, $1, upper(session_user))", {"1 rows"}},
    });
}

// A method or attribute the loaded catalogue does not know for the object's type is refused with
// its name and the type's, both upper-cased; a block variable of the type is checked the same way.
TEST_F(TranslationOnServerTest, UnknownMembersOfObjectsAreRefusedByName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"select mf.bilde.getbfil() from test_felles.media_fil mf", "unknown member GETBFIL of TEST_ORDSYS.ORDIMAGE"},
        {"select mf.bilde.hoyde from test_felles.media_fil mf", "unknown member HOYDE of TEST_ORDSYS.ORDIMAGE"},
        {"declare b test_ordsys.ordimage; begin select bilde into b from test_felles.media_fil where mediafil_id = 12; "
         "b.setProperties; end;",
         "unknown member SETPROPERTIES of TEST_ORDSYS.ORDIMAGE"},
    };
    // Only the construct is compared; the position is not checked here.
    for (const auto& [oracle, construct] : cases) {
        try {
            m_translator->Translate(QString::fromUtf8(oracle));
            ADD_FAILURE() << "translated: " << oracle;
        } catch (const ESqlTranslationError& error) {
            EXPECT_EQ(error.construct(), QString::fromUtf8(construct)) << oracle;
        }
    }
}

TEST_F(TranslationOnServerTest, ColumnsAreNamedAsOracleNamesThem)
{
    // Each name is the alias, the column's name, or the expression's text in lower case without
    // blanks; a repeat gets _1, _2 in order. In the last case the first name is cut to 63 bytes,
    // nvl(skjema,' being 12 and the rest 51; the second cuts to the same 63, so it is a repeat,
    // and is cut to 61 to leave room for _1.
    const std::pair<const char*, QStringList> cases[] = {
        {"select tabell_id, upper(skjema), upper(navn) from skjema__tabell", {"tabell_id", "upper(skjema)", "upper(navn)"}},
        {"select sysdate, user, skjema__felt_oppsett_seq.nextval, count(*) from dual",
         {"sysdate", "user", "nextval", "count(*)"}},
        // The later of two columns of one name gets a suffix.
        {"SELECT GJENSTAND.rowid, GJENSTAND.GJENSTAND_ID, STED.NAVN, FYLKE.NAVN, PERSON.NAVN FROM TEST_SAMLING.GJENSTAND "
         "GJENSTAND, TEST_SAMLING.STED STED, TEST_SAMLING.FYLKE FYLKE, TEST_SAMLING.PERSON PERSON WHERE "
         "GJENSTAND.STED_ID=STED.STED_ID(+) AND STED.FYLKE_ID=FYLKE.FYLKE_ID(+) AND GJENSTAND.INNSAMLER_ID=PERSON.PERSON_ID(+)",
         {"rowid", "gjenstand_id", "navn", "navn_1", "navn_2"}},
        {"select t1.namn namn, t1.tabell_id tabell_id, t2.namn from lister__liste t1, lister__katalog t2 "
         "where t1.katalog_id = t2.katalog_id",
         {"namn", "tabell_id", "namn_1"}},
        // Names alike in the 63 bytes the server keeps of a name are alike; the suffix stays.
        {"select nvl(skjema, 'standardverdien_for_skjema_er_lengre_enn_det_tjeneren_tar_vare_paa'), "
         "nvl(skjema, 'standardverdien_for_skjema_er_lengre_enn_det_tjeneren_tar_vare_paa_her') from skjema__tabell",
         {"nvl(skjema,'standardverdien_for_skjema_er_lengre_enn_det_tjener", "nvl(skjema,'standardverdien_for_skjema_er_lengre_enn_det_tjen_1"}},
    };
    for (const auto& [oracle, columns] : cases) {
        const auto result = execute(QString::fromUtf8(oracle));
        EXPECT_EQ(result.error, QString()) << oracle;
        EXPECT_EQ(result.columns, columns) << oracle;
    }
}

TEST_F(TranslationOnServerTest, SessionStatementsChangeTheSession)
{
    // Each statement's kind is checked first; the server's error is returned, empty when it ran.
    const auto sessionControl = [this](const char* oracle) {
        EXPECT_EQ(m_translator->Translate(QString::fromUtf8(oracle))->kind, TOracleStatementKind::SessionControl) << oracle;
        return execute(QString::fromUtf8(oracle)).error;
    };
    // current_schema becomes the first schema of the path, so the unqualified gjenstand below is
    // test_samling.gjenstand and gives Kniv.
    EXPECT_EQ(sessionControl("alter session set current_schema = TEST_SAMLING"), QString());
    // The database's path follows, with the compatibility schemas last.
    const QString path = m_curator->value(QStringLiteral("SHOW search_path"));
    EXPECT_TRUE(path.startsWith(QStringLiteral("test_samling, "))) << qPrintable(path);
    EXPECT_TRUE(path.endsWith(QStringLiteral("nax_compat, oracle, pg_catalog, public"))) << qPrintable(path);
    EXPECT_EQ(execute(QStringLiteral("select navn from gjenstand where gjenstand_id = 1")).rows,
              QList<QStringList>{{"Kniv"}});
    // 3F000 is the server's SQLSTATE for a schema that does not exist.
    EXPECT_TRUE(sessionControl("alter session set current_schema = UKJENT").startsWith(QStringLiteral("3F000")));

    EXPECT_EQ(sessionControl("alter session set nls_language = NORWEGIAN"), QString());
    // NLS_LANGUAGE is kept in the custom setting nax.nls_language.
    EXPECT_EQ(m_curator->value(QStringLiteral("SHOW nax.nls_language")), QStringLiteral("NORWEGIAN"));

    // session_roles lists the role just set, and nothing after set role none; a role not granted
    // to the curator gives SQLSTATE 42704.
    EXPECT_EQ(sessionControl("set role NAXR_ETNOGRAFISK_REDIGER"), QString());
    EXPECT_EQ(execute(QStringLiteral("select role from session_roles")).rows,
              QList<QStringList>{{"NAXR_ETNOGRAFISK_REDIGER"}});
    EXPECT_EQ(sessionControl("set role none"), QString());
    EXPECT_EQ(execute(QStringLiteral("select role from session_roles")).rows, QList<QStringList>());
    // A role the curator was not granted is refused by the server.
    EXPECT_TRUE(sessionControl("set role developer").startsWith(QStringLiteral("42704")));

    // The module name, here from the bind :module, becomes application_name; the named-argument
    // form with module_name => 'NAX' does the same.
    EXPECT_EQ(sessionControl("begin dbms_application_info.set_module(:module, null); end;"), QString());
    EXPECT_EQ(m_curator->value(QStringLiteral("SHOW application_name")), QStringLiteral("NAX Fotoregistrering"));
    EXPECT_EQ(sessionControl("begin DBMS_APPLICATION_INFO.SET_MODULE(action_name => null, module_name => 'NAX'); end;"),
              QString());
    EXPECT_EQ(m_curator->value(QStringLiteral("SHOW application_name")), QStringLiteral("NAX"));
}
