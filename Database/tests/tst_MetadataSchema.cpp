/*
 * Checks the demo metadata and the Oracle-compatible names the client reads it through. Guest and
 * curator sessions opened with LogOn send client SQL through the Oracle layer via QueryRows.
 * Server() opens a superuser connection that reads the base tables and the system catalogue
 * directly. The tests cover what each application lists, field and setup rows, the curator's
 * writes and the guest's refusals, catalogue checks of the metadata, the selections the query
 * builder writes, list and pick-list queries, the enabling of roles, and image values whose large
 * objects go with them.
 */
#include "NaxTestConnection.h"
#include "OracleError.h"
#include "OracleTestSupport.h"

#include <algorithm>

using namespace OracleTest;

namespace {

class MetadataSchemaTest : public OracleDatabaseTest {
protected:
    // Collects the named value of each row as a string, in the rows' order.
    static QStringList Column(const QList<Row>& rows, const QString& name)
    {
        QStringList values;
        for (const Row& row : rows)
            values << row.value(name).toString();
        return values;
    }

    // Each call opens a new superuser connection.
    static NaxTest::Connection Server() { return NaxTest::Connection(database().asSuperuser()); }
};

// R of the model's build: the tables of one application.
QString InApplication(int application)
{
    // Yields a parenthesised subquery for use after IN. For example, 2 gives "(select TABELL_ID
    // from MA_SKJEMA__TABELL_FOR_APPL where APPLIKASJON_ID=2)".
    return QStringLiteral("(select TABELL_ID from MA_SKJEMA__TABELL_FOR_APPL where APPLIKASJON_ID=%1)").arg(application);
}

} // namespace

TEST_F(MetadataSchemaTest, TheBuildsTextsReturnTheDemoMetadataOfBothApplications)
{
    auto session = LogOn(NaxTest::kGuest);
    auto server = Server();
    // Per application: the number of tables, foreign keys that must not show, and the number of
    // tables with a small and with a large icon.
    struct Application {
        int id;
        int tables;
        QStringList keysAbsent;
        int smallIcons;
        int largeIcons;
    };
    // The person table, which has only a large icon, is not in the storage application.
    for (const Application& application : {Application{-1, 41, {"GJENSTAND_UTLAAN"}, 4, 5},
                                           Application{2, 27, {"GJENSTAND_UTLAAN", "FOTOARK_STED"}, 4, 4}}) {
        SCOPED_TRACE(application.id);
        // The id is spliced as text into every query of the iteration.
        const QString id = QString::number(application.id);

        // Ordered by id, so tables[0] is the table with the lowest id.
        const auto tables = QueryRows(*session,
            "SELECT TABELL_ID, NAVN, DISPLAY_NAVN, TABELL_TYPE, PRIMAER_NOKKEL_FELT, NORMALISERING, DEFAULT_FELT_OPPSETT_ID, "
            "KATEGORI_ID, LISTE_QUERY, SKJEMA, SEKVENS, DEFAULT_SOEKE_OPPSETT_ID,  SORTERINGSNR, OBJEKTVISER_FLAPP_TITTEL, "
            "BESKRIVELSE_KORT, PRIMAER_SOEKE_FELT FROM MA_SKJEMA__TABELL WHERE TABELL_ID IN (SELECT TABELL_ID FROM "
            "MA_SKJEMA__TABELL_FOR_APPL WHERE APPLIKASJON_ID = " + id + ") ORDER BY TABELL_ID");
        // The count is asserted before tables[0] is indexed.
        ASSERT_EQ(tables.size(), application.tables);
        // The object table that the demo lists and photographs name as table 1.
        EXPECT_EQ(tables[0].value("TABELL_ID"), QVariant(1LL));
        EXPECT_EQ(tables[0].value("NAVN"), "GJENSTAND");
        EXPECT_EQ(tables[0].value("SKJEMA"), "NAX_ETNO_GJENSTAND_O");
        EXPECT_EQ(tables[0].value("TABELL_TYPE"), QVariant(1LL));
        EXPECT_EQ(tables[0].value("PRIMAER_NOKKEL_FELT"), "GJENSTANDID");
        EXPECT_EQ(tables[0].value("SORTERINGSNR").toString(), "10");

        const auto fields = QueryRows(*session,
            "SELECT f.FELT_ID, f.TABELL_ID, f.NAVN  FROM SKJEMA__FELT f WHERE f.tabell_id IN (SELECT tabell_id FROM "
            "MA_SKJEMA__TABELL_FOR_APPL a WHERE a.applikasjon_id=" + id + ") ORDER BY f.tabell_id, f.SORTERINGSNR, "
            "f.DISPLAY_NAVN");
        // The guest's count through the client's name is compared with the superuser's count from
        // the base tables. Equal counts mean no field of the application is hidden from the guest.
        EXPECT_EQ(QString::number(fields.size()),
                  server.value("SELECT count(*) FROM nax_metadata.skjema__felt f JOIN nax_metadata.ma_skjema__tabell_for_appl a "
                               "USING (tabell_id) WHERE a.applikasjon_id = " + id));
        // Guards the indexing of fields[0], which is the first field by table, sort number and
        // display name.
        ASSERT_FALSE(fields.isEmpty());
        EXPECT_EQ(fields[0].value("NAVN"), "MUSEUMSNR");

        // arg fills both %1 with the application's tables, and replace then turns %s into IGNORER.
        // This keeps keys with both ends in the application that are not marked ignored.
        const auto keys = QueryRows(*session,
            QStringLiteral("SELECT * FROM SKJEMA__FREMMED_NOKKEL WHERE ((%s<>'1' or %s is null) and FRA_TABELL_ID in %1"
                           "  AND TIL_TABELL_ID IN %1)").arg(InApplication(application.id)).replace("%s", "IGNORER"));
        const QStringList keyNames = Column(keys, "NAVN");
        // None of the application's absent keys may appear.
        for (const QString& absent : application.keysAbsent)
            EXPECT_FALSE(keyNames.contains(absent)) << qPrintable(absent);
        for (const Row& key : keys) {
            if (key.value("NAVN") == "GJENSTAND_GJTERM_GJENSTAND") {
                // The flag comes back as the text "1".
                EXPECT_EQ(key.value("BRUK_INVERS"), "1");
            }
            if (key.value("NAVN") == "STED_DEL_AV") {
                // This key joins the table to itself.
                EXPECT_EQ(key.value("FRA_TABELL_ID"), key.value("TIL_TABELL_ID"));
            }
        }
        // The two keys must exist, or the checks inside the loop above would have passed without
        // running.
        EXPECT_TRUE(keyNames.contains("GJENSTAND_GJTERM_GJENSTAND"));
        EXPECT_TRUE(keyNames.contains("STED_DEL_AV"));

        // Each application's tables have five operations in all.
        EXPECT_EQ(QueryRows(*session, "SELECT * FROM SKJEMA__OPERASJON WHERE TABELL_ID IN (SELECT TABELL_ID FROM "
                                 "MA_SKJEMA__TABELL_FOR_APPL WHERE APPLIKASJON_ID = " + id + ")").size(), 5);

        const auto images = QueryRows(*session,
            "SELECT SKJEMA__BILDE_FELT.* FROM SKJEMA__BILDE_FELT,SKJEMA__FELT,MA_SKJEMA__TABELL_FOR_APPL WHERE "
            "MA_SKJEMA__TABELL_FOR_APPL.APPLIKASJON_ID=" + id + " AND MA_SKJEMA__TABELL_FOR_APPL.TABELL_ID="
            "SKJEMA__FELT.TABELL_ID AND SKJEMA__FELT.FELT_ID = SKJEMA__BILDE_FELT.FELT_ID");
        // Two image fields in each application, and every one is stored as JPEG.
        EXPECT_EQ(images.size(), 2);
        for (const Row& image : images)
            EXPECT_EQ(image.value("FORMAT"), "JPEG");

        // Counts the tables of the application with a non-null small icon, then with a non-null
        // large icon. The column name fills both %1 and the application id fills %2.
        for (const auto& [icon, count] : {std::pair{"ikon_lite", application.smallIcons},
                                          std::pair{"ikon_stort", application.largeIcons}})
            EXPECT_EQ(QueryRows(*session, QStringLiteral("select Tabell_ID, %1 lobColumn from NAX_METADATA.skjema__tabell T where "
                                                    "%1 is not null and tabell_id in (SELECT TABELL_ID FROM "
                                                    "MA_SKJEMA__TABELL_FOR_APPL WHERE APPLIKASJON_ID = %2)")
                                         .arg(QLatin1StringView(icon), id))
                          .size(),
                      count);
    }

    // Every category, the sub-categories under their parents.
    const auto categories = QueryRows(*session, "SELECT * FROM MA_SKJEMA__TABELL_KATEGORI");
    // Nine categories in all.
    EXPECT_EQ(categories.size(), 9);
    for (const Row& category : categories) {
        if (category.value("NAVN") == "Gjenstander") {
            EXPECT_EQ(category.value("SUPER_KATEGORI_ID"), QVariant(1LL));
        }
    }

    EXPECT_EQ(Column(QueryRows(*session, "SELECT * FROM NAX_METADATA.NAX__IMAGE_FORMAT"), "NAME"),
              QStringList({"16x16", "32x32"}));
    // Eight pictures in each format, in format order.
    const auto pictures =
        QueryRows(*session, "select Name, Format, T.IMAGE.getContent() lobColumn from NAX_METADATA.NAX__IMAGE T order by format");
    // Eight pictures in each of the two formats.
    ASSERT_EQ(pictures.size(), 16);
    EXPECT_EQ(pictures.first().value("FORMAT"), "16x16");
    EXPECT_EQ(pictures.last().value("FORMAT"), "32x32");
    // The demo's object trees; the symbol of every node type has a picture in both formats.
    const auto nodeTypes = QueryRows(*session, "select * from nax_metadata.tre__nodetype");
    // Each node type's picture name must appear exactly twice among the pictures, once for each
    // format.
    EXPECT_EQ(nodeTypes.size(), 19);
    const QStringList pictureNames = Column(pictures, "NAME");
    for (const Row& nodeType : nodeTypes)
        EXPECT_EQ(pictureNames.count(nodeType.value("BILDE_NAVN").toString()), 2) << qPrintable(nodeType.value("NAVN").toString());
    // Twenty-one parent–child links between node types.
    EXPECT_EQ(QueryRows(*session, "select * from nax_metadata.tre__barn_for_nodetype order by forelder_nodetype_id, sorteringsnr")
                  .size(),
              21);
}

TEST_F(MetadataSchemaTest, FieldRowsSearchSetupsAndPhotoBasesAsTheTablesReadThem)
{
    auto session = LogOn(NaxTest::kGuest);
    const auto fields = QueryRows(*session,
        "SELECT FELT_ID, TABELL_ID, NAVN, DISPLAY_NAVN, DEFAULT_BREDDE, DATA_TYPE, DATA_LENGDE, IGNORER, ER_KONTEKST_FELT, "
        "INKLUDER_I_KOPIERING, ER_OBLIGATORISK, BOKSTAV_TYPE, DEFAULT_SOEKE_TYPE, MIME_TYPE, POPUP_QUERY, POPUP_TYPE, "
        "BESKRIVELSE_KORT, SORTERINGSNR FROM SKJEMA__FELT WHERE TABELL_ID=1");
    // Stays empty if no field is named MUSEUMSNR, in which case every expectation below fails.
    Row museumNumber;
    for (const Row& field : fields)
        if (field.value("NAVN") == "MUSEUMSNR")
            museumNumber = field;
    EXPECT_EQ(museumNumber.value("DISPLAY_NAVN"), "Museumsnr.");
    EXPECT_EQ(museumNumber.value("DATA_TYPE"), "VARCHAR2");
    // Numbers come back as 64-bit integers, hence 50LL.
    EXPECT_EQ(museumNumber.value("DATA_LENGDE"), QVariant(50LL));
    EXPECT_EQ(museumNumber.value("BOKSTAV_TYPE"), QVariant(1LL));

    // Type 1 has exactly one search setup in the demo.
    EXPECT_EQ(Column(QueryRows(*session, "SELECT SOEKE_OPPSETT_ID, NAVN FROM SKJEMA__SOEKE_OPPSETT WHERE TYPE_ID=1"), "NAVN"),
              QStringList({"Gjenstand"}));
    // Only table 1 has a photo base, and its person universe is 1.
    EXPECT_EQ(Column(QueryRows(*session, "select personunivers_id from  nax_felles.fotobase where tabell_id=1"), "PERSONUNIVERS_ID"),
              QStringList({"1"}));
    EXPECT_TRUE(QueryRows(*session, "select personunivers_id from  nax_felles.fotobase where tabell_id=4").isEmpty());
}

TEST_F(MetadataSchemaTest, ACuratorStoresLayoutsAndDefaultsAndTheGuestOnlyReads)
{
    auto session = LogOn(NaxTest::kCurator);
    // Takes the layout id from the sequence in Oracle style, reading the first column of the first
    // row.
    const qint64 id = QueryRows(*session, "select SKJEMA__FELT_OPPSETT_SEQ.nextval from dual").value(0).first().toLongLong();
    const QString layout = QString::number(id);
    QString xml = "<Layout><Node ID=\"1\" TableID=\"1\"/><Fields><Field ID=\"1002\" Node=\"1\"/></Fields></Layout>";
    // Quotes are doubled for SQL, so the name 'Kurators ''utvalg''' is stored as Kurators
    // 'utvalg'. xml.replace doubles the XML's quotes in place.
    QueryRows(*session, "INSERT INTO SKJEMA__FELT_OPPSETT (FELT_OPPSETT_ID, NAVN, TABELL_ID, FELT_OPPSETT_INNHOLD) VALUES(" + layout
                       + ", 'Kurators ''utvalg''', 1, '" + xml.replace("'", "''") + "')");
    EXPECT_EQ(QueryRows(*session, "select Count(*) from SKJEMA__FELT_OPPSETT WHERE FELT_OPPSETT_ID=" + layout).value(0).first().toString(),
              "1");
    auto stored = QueryRows(*session, "SELECT * FROM SKJEMA__FELT_OPPSETT WHERE FELT_OPPSETT_ID=" + layout);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].value("NAVN"), "Kurators 'utvalg'");
    // Columns the insert leaves out stay null.
    EXPECT_TRUE(stored[0].value("VIS_ALLE").isNull());
    EXPECT_TRUE(stored[0].value("SORTERING").isNull());

    // Fills the columns the insert left null and replaces the XML.
    QueryRows(*session, "UPDATE SKJEMA__FELT_OPPSETT SET NAVN='Utvalg', TABELL_ID=1, VIS_ALLE='0', SORTERING='Museumsnr.', "
                   "FELT_OPPSETT_INNHOLD='<Layout/>' WHERE felt_oppsett_ID=" + layout);
    // Beside the demo's own layouts of the table.
    EXPECT_TRUE(Column(QueryRows(*session, "SELECT FELT_OPPSETT_ID, NAVN FROM SKJEMA__FELT_OPPSETT WHERE TABELL_ID=1"), "NAVN")
                    .contains("Utvalg"));

    // The curator may set the table's default layout and search setup.
    QueryRows(*session, "UPDATE MA_SKJEMA__TABELL SET DEFAULT_FELT_OPPSETT_ID=" + layout + " WHERE TABELL_ID=1");
    QueryRows(*session, "UPDATE MA_SKJEMA__TABELL SET DEFAULT_SOEKE_OPPSETT_ID=0 WHERE TABELL_ID=1");
    // Committed so the superuser's separate connection can see the defaults. The check expects,
    // for example, "57/0" for layout 57.
    session->Commit();
    EXPECT_EQ(Server().value("SELECT default_felt_oppsett_id || '/' || default_soeke_oppsett_id FROM nax_metadata.skjema__tabell "
                             "WHERE tabell_id = 1"),
              layout + "/0");

    // Search setups are stored by the layout editor; the inspector reads the XML back.
    QueryRows(*session, "INSERT INTO SKJEMA__SOEKE_OPPSETT (SOEKE_OPPSETT_ID, NAVN, TYPE_ID, SOEKE_OPPSETT_INNHOLD) VALUES ("
                   "skjema__soeke_oppsett_seq.nextval, 'Enkelt', 1, '<SearchTreeLayout/>')");
    // Beside the demo's own layout of the table.
    const auto setups = QueryRows(*session, "SELECT SOEKE_OPPSETT_ID, NAVN FROM SKJEMA__SOEKE_OPPSETT WHERE TYPE_ID=1 AND NAVN='Enkelt'");
    // Exactly one 'Enkelt' setup, the one just inserted.
    ASSERT_EQ(setups.size(), 1);
    // The ROWID pseudo-column is selected beside all columns and must have a value.
    const auto edited =
        QueryRows(*session, "SELECT ROWID, SKJEMA__SOEKE_OPPSETT.* from SKJEMA__SOEKE_OPPSETT WHERE TYPE_ID=1 AND NAVN='Enkelt'");
    ASSERT_EQ(edited.size(), 1);
    EXPECT_FALSE(edited[0].value("ROWID").isNull());
    // The setup's XML reads back unchanged through its id.
    EXPECT_EQ(QueryRows(*session, "SELECT SOEKE_OPPSETT_INNHOLD FROM SKJEMA__SOEKE_OPPSETT WHERE SOEKE_OPPSETT_ID="
                                 + setups[0].value("SOEKE_OPPSETT_ID").toString())
                  .value(0)
                  .value("SOEKE_OPPSETT_INNHOLD"),
              "<SearchTreeLayout/>");

    // Each of the guest's writes must be refused with an Oracle-layer error.
    auto guest = LogOn(NaxTest::kGuest);
    for (const QString& write : QStringList{"UPDATE MA_SKJEMA__TABELL SET DEFAULT_FELT_OPPSETT_ID=0 WHERE TABELL_ID=1",
                                            "DELETE FROM SKJEMA__FELT_OPPSETT WHERE FELT_OPPSETT_ID=" + layout,
                                            "UPDATE MA_SKJEMA__TABELL SET NAVN='X' WHERE TABELL_ID=1"}) {
        SCOPED_TRACE(write.toStdString());
        EXPECT_THROW(QueryRows(*guest, write), EOracleError);
    }
    // The curator may set the table's defaults but not rename it.
    EXPECT_THROW(QueryRows(*session, "UPDATE MA_SKJEMA__TABELL SET NAVN='X' WHERE TABELL_ID=1"), EOracleError);

    // The layout the curator stored is also deleted by the curator, leaving no row.
    QueryRows(*session, "DELETE FROM SKJEMA__FELT_OPPSETT WHERE FELT_OPPSETT_ID=" + layout);
    EXPECT_EQ(QueryRows(*session, "select Count(*) from SKJEMA__FELT_OPPSETT WHERE FELT_OPPSETT_ID=" + layout).value(0).first().toString(),
              "0");
    // Undoes everything after the commit: the search setup and the layout's deletion. The layout
    // and table 1's defaults stay committed.
    session->Rollback();
}

// Each query lists what is wrong; the metadata is truthful when all of them come back empty.
TEST_F(MetadataSchemaTest, TheMetadataDescribesTheCatalogueTruthfully)
{
    auto server = Server();
    // Temporary objects in the superuser session. meta_rel resolves each metadata table to a
    // relation, null where none exists. meta_col joins each field to its live column, with attnum
    // null where no column matches. oracle_type holds the allowed pairs of server type and Oracle
    // type name.
    const auto prepared = server.execute(R"SQL(
CREATE TEMP VIEW meta_rel AS
  SELECT t.*, to_regclass(format('%I.%I', lower(t.skjema), lower(t.navn))) AS rel FROM nax_metadata.skjema__tabell t;
CREATE TEMP VIEW meta_col AS
  SELECT f.*, r.rel, a.attnum, format_type(a.atttypid, NULL) AS pg_type, a.atttypmod
    FROM nax_metadata.skjema__felt f JOIN meta_rel r USING (tabell_id)
    LEFT JOIN pg_attribute a ON a.attrelid = r.rel AND a.attname = lower(f.navn) AND NOT a.attisdropped;
CREATE TEMP TABLE oracle_type (pg_type text, data_type text);
INSERT INTO oracle_type VALUES ('character varying', 'VARCHAR2'), ('smallint', 'NUMBER'), ('integer', 'NUMBER'),
  ('bigint', 'NUMBER'), ('numeric', 'NUMBER'), ('timestamp without time zone', 'DATE'), ('oracle.date', 'DATE'),
  ('text', 'CLOB'), ('oid', 'BLOB'), ('lo', 'BLOB'), ('ordsys.ordimage', 'ORDIMAGE');
)SQL");
    ASSERT_EQ(prepared.error, QString());
    struct Check {
        const char* what;
        // A query whose rows name what is wrong; no rows means the check holds.
        const char* offending;
    };
    // Text lengths: a varchar(50) column has an atttypmod of 54, which includes its four-byte
    // header, so 54 − 4 gives a DATA_LENGDE of 50. Other types expect NULL. Foreign keys name
    // their fields as "from#to", split on '#'. Key fields on views pass unchecked; on tables they
    // need a primary or unique constraint on that column alone.
    const Check checks[] = {
        {"tables and views the metadata names", "SELECT tabell_id::text FROM meta_rel WHERE rel IS NULL"},
        {"table 1 is the object table", "SELECT 'table 1' WHERE (SELECT rel FROM meta_rel WHERE tabell_id = 1) "
                                        "<> 'nax_etno_gjenstand_o.gjenstand'::regclass"},
        {"fields are columns", "SELECT navn FROM meta_col WHERE attnum IS NULL"},
        {"Oracle type names", "SELECT navn || ' ' || data_type || ' ' || coalesce(pg_type, '') FROM meta_col c "
                              "WHERE NOT EXISTS (SELECT 1 FROM oracle_type o WHERE o.pg_type = c.pg_type "
                              "AND o.data_type = c.data_type)"},
        {"text lengths", "SELECT navn FROM meta_col WHERE data_lengde IS DISTINCT FROM "
                         "CASE WHEN data_type = 'VARCHAR2' AND atttypmod > 4 THEN atttypmod - 4 END"},
        {"columns without a field", "SELECT r.navn || '.' || a.attname FROM meta_rel r JOIN pg_attribute a ON a.attrelid = r.rel "
                                    "WHERE a.attnum > 0 AND NOT a.attisdropped AND a.attname <> 'rowid' AND NOT EXISTS "
                                    "(SELECT 1 FROM nax_metadata.skjema__felt f WHERE f.tabell_id = r.tabell_id "
                                    "AND lower(f.navn) = a.attname)"},
        {"key fields are the tables' keys",
         "SELECT r.navn FROM meta_rel r WHERE r.primaer_nokkel_felt IS NOT NULL AND NOT EXISTS (SELECT 1 FROM meta_col c "
         "WHERE c.tabell_id = r.tabell_id AND c.navn = r.primaer_nokkel_felt AND ("
         "(SELECT relkind FROM pg_class WHERE oid = c.rel) = 'v' OR EXISTS ("
         "SELECT 1 FROM pg_constraint k WHERE k.conrelid = c.rel AND k.contype IN ('p', 'u') AND k.conkey = ARRAY[c.attnum])))"},
        {"primary search fields", "SELECT r.navn FROM meta_rel r WHERE r.primaer_soeke_felt IS NOT NULL AND NOT EXISTS ("
                                  "SELECT 1 FROM meta_col c WHERE c.tabell_id = r.tabell_id AND c.navn = r.primaer_soeke_felt)"},
        {"sequences", "SELECT sekvens FROM meta_rel WHERE sekvens IS NOT NULL AND to_regclass(lower(sekvens)) IS NULL"},
        {"foreign keys are the tables' foreign keys (views excepted)",
         "SELECT k.navn FROM nax_metadata.skjema__fremmed_nokkel k "
         "JOIN meta_col fc ON fc.tabell_id = k.fra_tabell_id AND fc.navn = split_part(k.felt_par, '#', 1) "
         "JOIN meta_col tc ON tc.tabell_id = k.til_tabell_id AND tc.navn = split_part(k.felt_par, '#', 2) "
         "WHERE (SELECT relkind FROM pg_class WHERE oid = fc.rel) = 'r' AND (SELECT relkind FROM pg_class WHERE oid = tc.rel) = 'r' "
         "AND NOT EXISTS (SELECT 1 FROM pg_constraint c "
         "WHERE c.contype = 'f' AND c.conrelid = fc.rel AND c.confrelid = tc.rel AND c.conkey = ARRAY[fc.attnum] "
         "AND c.confkey = ARRAY[tc.attnum])"},
        {"foreign keys name fields of their tables",
         "SELECT k.navn FROM nax_metadata.skjema__fremmed_nokkel k WHERE array_length(string_to_array(k.felt_par, '#'), 1) <> 2 "
         "OR NOT EXISTS (SELECT 1 FROM meta_col c WHERE c.tabell_id = k.fra_tabell_id AND c.navn = split_part(k.felt_par, '#', 1)) "
         "OR NOT EXISTS (SELECT 1 FROM meta_col c WHERE c.tabell_id = k.til_tabell_id AND c.navn = split_part(k.felt_par, '#', 2))"},
        {"shown fields are captioned in words, not by their column's name",
         "SELECT tabell_id || ' ' || display_navn FROM nax_metadata.skjema__felt WHERE ignorer IS NULL "
         "AND display_navn ~ '#|_|aa|\\m[Hh]?[Ii]d\\M'"},
        {"image fields hold images", "SELECT c.navn FROM nax_metadata.skjema__bilde_felt b JOIN meta_col c USING (felt_id) "
                                     "WHERE c.data_type <> 'ORDIMAGE'"},
    };
    // The check's description labels any failure, and the offending rows are printed beside it.
    for (const Check& check : checks)
        EXPECT_EQ(server.query(QString::fromLatin1(check.offending)), QStringList()) << check.what;
}

// The query builder selects a table's fields by their NAVN under the table's alias, and an
// image field by its file accessor.
TEST_F(MetadataSchemaTest, EveryTableSelectsItsFieldsAsTheQueryBuilderWritesThem)
{
    auto session = LogOn(NaxTest::kGuest);
    // Builds one selection per table with fields: "SELECT T1.<field>, … FROM <schema>.<table> T1".
    // Fields come in sort order and image fields use .GetBFile(); column 0 is the table's name and
    // column 1 the selection.
    const auto selects = Server().execute(
        "SELECT t.navn, 'SELECT ' || string_agg('T1.' || f.navn || CASE f.data_type WHEN 'ORDIMAGE' THEN '.GetBFile()' ELSE '' END, "
        "', ' ORDER BY f.sorteringsnr, f.display_navn) || ' FROM ' || t.skjema || '.' || t.navn || ' T1' "
        "FROM nax_metadata.skjema__tabell t JOIN nax_metadata.skjema__felt f USING (tabell_id) GROUP BY t.tabell_id");
    ASSERT_EQ(selects.error, QString());
    // Forty-one tables have fields.
    EXPECT_EQ(selects.rows.size(), 41);
    for (const QStringList& select : selects.rows) {
        SCOPED_TRACE(select[1].toStdString());
        // Each selection must run as the guest through the Oracle layer without error.
        EXPECT_NO_THROW(QueryRows(*session, select[1]));
    }
}

TEST_F(MetadataSchemaTest, ListAndPickListQueriesRunAsTheClientSendsThem)
{
    auto session = LogOn(NaxTest::kGuest);
    auto server = Server();
    // Columns: table id, the list query, the lower-cased relation and its lower-cased key column.
    const auto lists = server.execute("SELECT tabell_id, liste_query, lower(skjema) || '.' || lower(navn), "
                                      "lower(primaer_nokkel_felt) FROM nax_metadata.skjema__tabell WHERE liste_query IS NOT NULL");
    ASSERT_EQ(lists.error, QString());
    ASSERT_FALSE(lists.rows.isEmpty());
    for (const QStringList& list : lists.rows) {
        SCOPED_TRACE(list[1].toStdString());
        // Takes the smallest key of the table as an object that exists.
        const qint64 key = server.value(QStringLiteral("SELECT min(%1) FROM %2").arg(list[3], list[2])).toLongLong();
        // The object's own row, the name first; the key itself need not show.
        EXPECT_EQ(QueryRows(*session, list[1], {{"liste_objekt", key}}).size(), 1);
        // The key -1 finds no object, so the list query returns no row.
        EXPECT_TRUE(QueryRows(*session, list[1], {{"liste_objekt", -1}}).isEmpty());
    }
    const auto pickLists = server.execute("SELECT popup_query, popup_type FROM nax_metadata.skjema__felt WHERE popup_type <> 0");
    ASSERT_EQ(pickLists.error, QString());
    // Eight fields in all have a pick list.
    EXPECT_EQ(pickLists.rows.size(), 8);
    for (const QStringList& pickList : pickLists.rows) {
        SCOPED_TRACE(pickList[0].toStdString());
        const auto rows = QueryRows(*session, pickList[0]);
        ASSERT_FALSE(rows.isEmpty());
        // The search inspector shows TEKST; a look-up (type 1) searches the ID behind it.
        EXPECT_TRUE(rows[0].contains("TEKST"));
        // popup_type comes back as text, so type 1 is compared as "1".
        EXPECT_EQ(rows[0].contains("ID"), pickList[1] == "1");
    }
}

// The client enables the roles in a block ("begin nax_metadata.nax_role_admin.enable_roles_for_meta_table(<id>); end;"
// and "begin nax_metadata.nax_role_admin.enable_roles_for_meta_appl;end;"); the procedures are called here directly.
TEST_F(MetadataSchemaTest, EnablingTheRolesOfATableOrApplicationShowsOnlyTheUsersOwn)
{
    struct Case {
        QString user;
        QString call;
        QStringList roles;
    };
    const Case cases[] = {
        {NaxTest::kCurator, "CALL nax_role_admin.enable_roles_for_meta_table(1)", {"NAXR_ETNOGRAFISK_REDIGER", "NAXR_SAMLING_LES"}},
        {NaxTest::kGuest, "CALL nax_role_admin.enable_roles_for_meta_table(1)", {"NAXR_SAMLING_LES"}},
        // The administrative registers need the local administrators' role, which the curator lacks.
        {NaxTest::kCurator, "CALL nax_role_admin.enable_roles_for_meta_table(39)", {"NAXR_SAMLING_LES"}},
        {NaxTest::kAdministrator, "CALL nax_role_admin.enable_roles_for_meta_table(39)", {"NAXR_LOKALADM", "NAXR_SAMLING_LES"}},
        {NaxTest::kAdministrator, "CALL nax_role_admin.enable_roles_for_meta_appl()",
         {"NAXR_ETNOGRAFISK_REDIGER", "NAXR_LOKALADM", "NAXR_SAMLING_LES"}},
        // The storage application has no administrative registers.
        {NaxTest::kAdministrator, "CALL nax_role_admin.enable_roles_for_meta_appl(2)",
         {"NAXR_ETNOGRAFISK_REDIGER", "NAXR_SAMLING_LES"}},
        {NaxTest::kGuest, "CALL nax_role_admin.enable_roles_for_meta_appl()", {"NAXR_SAMLING_LES"}},
    };
    // Each case opens a new connection, so no roles enabled by an earlier case remain.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.user + ": " + c.call).toStdString());
        NaxTest::Connection session(database().as(c.user));
        // A new session starts with no roles enabled.
        EXPECT_EQ(session.query("SELECT role FROM session_roles"), QStringList());
        // The call itself returns no rows.
        EXPECT_EQ(session.query(c.call), QStringList());
        EXPECT_EQ(session.query("SELECT role FROM session_roles ORDER BY role"), c.roles);
        // The package's own report lists the same roles, comma-joined, in the same sorted order.
        EXPECT_EQ(session.value("SELECT nax_role_admin.get_enabled_roles()"), c.roles.join(','));
    }

    // A second table adds its roles to those enabled already; the client reads them back in its own words.
    NaxTest::Connection administrator(database().as(NaxTest::kAdministrator));
    // Enabling a second table keeps the roles already enabled, so the session ends with the union
    // of both.
    administrator.query("CALL nax_role_admin.enable_roles_for_meta_table(1)");
    administrator.query("CALL nax_role_admin.enable_roles_for_meta_table(39)");
    EXPECT_EQ(administrator.query("SELECT role FROM session_roles ORDER BY role"),
              QStringList({"NAXR_ETNOGRAFISK_REDIGER", "NAXR_LOKALADM", "NAXR_SAMLING_LES"}));
    auto session = LogOn(NaxTest::kCurator);
    QueryRows(*session, "call nax_role_admin.enable_roles_for_meta_table(1)");
    // Read through the Oracle layer with the schema-qualified package name and from dual, as the
    // client writes it.
    EXPECT_EQ(QueryRows(*session, "select nax_metadata.nax_role_admin.get_enabled_roles from dual").value(0).first().toString(),
              "NAXR_ETNOGRAFISK_REDIGER,NAXR_SAMLING_LES");
}

TEST_F(MetadataSchemaTest, ImageObjectsGiveTheirContentPropertiesAndSourceAndTakeTheContentAlong)
{
    auto server = Server();
    // Asserts that each setup statement succeeds and shows its SQL on failure.
    const auto run = [&server](const QString& sql) { ASSERT_EQ(server.execute(sql).error, QString()) << qPrintable(sql); };
    // The lowest ids pick existing media rows to change.
    const QString mediaFile = server.value("SELECT min(mediafil_id) FROM nax_felles.felles__media_fil");
    const QString mediaGroup = server.value("SELECT min(mediagruppe_enhets_id) FROM nax_felles.felles__mediagruppe_enhet");
    // Three new objects with distinct contents, so each can be told apart by oid.
    const QString symbol = server.value("SELECT lo_from_bytea(0, 'BM symbol')");
    const QString picture = server.value("SELECT lo_from_bytea(0, 'picture')");
    const QString stamp = server.value("SELECT lo_from_bytea(0, 'stamp')");
    // Builds an image of height 32 and width 16. With a source, for example "frimerke.jpg", the
    // inner row becomes (oid, 'FILE', NULL, 'frimerke.jpg', NULL, 1); without one both stay NULL.
    const auto image = [](const QString& content, const QString& source) {
        return QStringLiteral("ROW(ROW(%1, %2, NULL, %3, NULL, 1), 32, 16, 9, 'BMP', NULL, NULL, 'image/bmp')::ordsys.ordimage")
            .arg(content, source.isEmpty() ? "NULL" : "'FILE'", source.isEmpty() ? "NULL" : "'" + source + "'");
    };
    run("INSERT INTO nax_metadata.nax__image VALUES ('Prøvesymbol', '16x16', " + image(symbol, {}) + ")");
    run("UPDATE nax_felles.felles__media_fil SET bilde = " + image(picture, {}) + " WHERE mediafil_id = " + mediaFile);
    run("UPDATE nax_felles.felles__mediagruppe_enhet SET frimerkebilde = " + image(stamp, "frimerke.jpg")
                   + " WHERE mediagruppe_enhets_id = " + mediaGroup);

    auto session = LogOn(NaxTest::kCurator);
    const auto symbols = QueryRows(*session, "select Name, Format, T.IMAGE.getContent() lobColumn from NAX_METADATA.NAX__IMAGE T "
                                        "where T.NAME = 'Prøvesymbol' order by format");
    ASSERT_EQ(symbols.size(), 1);
    // getContent returns the image's object as its oid.
    EXPECT_EQ(symbols[0].value("LOBCOLUMN").toString(), symbol);
    EXPECT_EQ(QueryRows(*session, "select T.IMAGE.height h, T.IMAGE.width w, T.IMAGE.mimeType m from NAX_METADATA.NAX__IMAGE T "
                                  "where T.NAME = 'Prøvesymbol'")
                  .value(0),
              Row({{"H", 32LL}, {"W", 16LL}, {"M", "image/bmp"}}));

    // The picture was stored without a source, so its source name is null.
    EXPECT_TRUE(QueryRows(*session, "SELECT mf.bilde.getsourcename() FROM Felles__MEDIA_FIL mf where mediafil_id=" + mediaFile)
                    .value(0)
                    .first()
                    .isNull());
    // Both getcontent and getbfile, with a bound id, give the picture's oid through
    // nax_felles.media_fil.
    for (const QString& text : {QString("select mediafil_ID, mf.bilde.getcontent() content from nax_felles.media_fil mf "
                                        "where mediafil_id=:mediafil_ID"),
                                QString("select mediafil_ID, mf.bilde.getbfile() content from nax_felles.media_fil mf "
                                        "where mediafil_id=:mediafil_ID")})
        EXPECT_EQ(QueryRows(*session, text, {{"mediafil_ID", mediaFile.toLongLong()}}).value(0).value("CONTENT").toString(), picture);
    // The query builder's selection of an image field.
    const Row selected = QueryRows(*session, "SELECT T1.MEDIAFIL_ID, T1.BILDE.GetBFile() FROM NAX_FELLES.FELLES__MEDIA_FIL T1 "
                                        "WHERE T1.MEDIAFIL_ID = " + mediaFile).value(0);
    EXPECT_EQ(selected.value("MEDIAFIL_ID").toString(), mediaFile);
    // The image column has no alias, so the oid is looked for among all the row's values.
    EXPECT_TRUE(std::any_of(selected.cbegin(), selected.cend(), [&](const QVariant& v) { return v.toString() == picture; }));
    const auto stamps = QueryRows(*session,
        "select mg.frimerkebilde.Getbfile() frimerkebilde, tittel, FREMVISNINGS_MEDIAFIL_ID  from felles__mediagruppe_enhet mg "
        "where MEDIAGRUPPE_ENHETS_ID=:MEDIAGRUPPE_ENHETS_ID", {{"MEDIAGRUPPE_ENHETS_ID", mediaGroup.toLongLong()}});
    EXPECT_EQ(stamps.value(0).value("FRIMERKEBILDE").toString(), stamp);
    EXPECT_EQ(QueryRows(*session, "SELECT mg.frimerkebilde.getsourcename() s FROM felles__mediagruppe_enhet mg WHERE "
                             "mediagruppe_enhets_id=" + mediaGroup).value(0).value("S"),
              "frimerke.jpg");

    // Replaced and deleted images take their content along; a changed property keeps it.
    const auto exists = [&server](const QString& content) {
        return server.value("SELECT count(*) FROM pg_largeobject_metadata WHERE oid = " + content) == "1";
    };
    // Changing only the height keeps the content object.
    run("UPDATE nax_felles.felles__mediagruppe_enhet SET frimerkebilde.height = 40 WHERE mediagruppe_enhets_id = "
                   + mediaGroup);
    EXPECT_TRUE(exists(stamp));
    // Setting the image to NULL removes its content object.
    run("UPDATE nax_felles.felles__mediagruppe_enhet SET frimerkebilde = NULL WHERE mediagruppe_enhets_id = "
                   + mediaGroup);
    EXPECT_FALSE(exists(stamp));
    // Deleting every image row removes the test symbol's object, while the picture, still held by
    // the media file, stays.
    run("DELETE FROM nax_metadata.nax__image");
    EXPECT_FALSE(exists(symbol));
    EXPECT_TRUE(exists(picture));
}
