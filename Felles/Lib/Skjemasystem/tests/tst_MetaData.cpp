/*
 * Builds metadata models from a test database and checks how tables, fields, foreign keys,
 * categories, image settings and subsystem services are read and looked up. The suite adds its own
 * application rows beside the demo data and builds the demo and case models once. It keeps the
 * messages raised while building the case model. CountingConnection wraps the shared connection,
 * so tests can count and compare the SQL statements issued by a build or a lazy load. Subsystem
 * services come from the global NaxMetaDataServiceFactories, which tests fill with recording
 * doubles and then reset.
 */
#include "NAX_GraphicSymbols_Imp.h"
#include "NAX_MetaData.h"
#include "NAX_MetaData_Operations_Imp.h"
#include "NAX_MetaDataCategories.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataForeignKeys.h"
#include "NAX_MetaDataNames.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TableObjects.h"
#include "NAX_TreeNodeTypes_Imp.h"
#include "NaxCountingConnection.h"
#include "NaxException.h"
#include "NaxMessageRecorder.h"
#include "NaxCuratorConnection.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"
#include "OracleSession.h"
#include "NaxRaises.h"

#include <gmock/gmock.h>
#include <map>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

using NaxTest::Raises;
using NaxTest::RaisesWith;

// Application ids passed to Build.
const QString kService = QStringLiteral("nax_metadata_test");
const int kDemo = -1;
const int kStorage = 2;
// An application of the test's own, with the cases the demo metadata does not have.
const int kCases = 77;

// Dropping the check on bokstav_type lets field 904002 hold a value the client cannot read. The
// rows give: a NAVN carrying its schema (901); names differing only in case (902, 903); a key
// naming a missing field (903); three tables in category 90 for ordering; and keys with
// mixed-case, missing, odd, absent and ignored field pairs. Application 78 has no tables.
const char* const kCaseMetadata = R"SQL(
SET search_path = nax_metadata;
ALTER TABLE skjema__felt DROP CONSTRAINT skjema__felt_bokstav_type_check;
INSERT INTO skjema__applikasjon VALUES (77, 'Testtilfeller', NULL), (78, 'Tom', NULL);
INSERT INTO ma_skjema__tabell_kategori VALUES (90, 'Testkategori', NULL), (91, 'Tom underkategori', 90);
INSERT INTO skjema__tabell (tabell_id, navn, skjema, display_navn, tabell_type, primaer_nokkel_felt, normalisering,
                            kategori_id, sorteringsnr, objektviser_flapp_tittel, primaer_soeke_felt) VALUES
  (901, 'TST.ALFA', NULL, NULL, 1, 'ID', NULL, NULL, NULL, NULL, 'NAVN'),
  (902, 'beta', NULL, 'beta', 2, NULL, 0, NULL, 1, 'Beta', NULL),
  (903, 'BETA', 'ANNET', 'Beta', 2, 'FINNESIKKE', 1, NULL, 2, NULL, NULL),
  (904, 'TST.FEIL', NULL, 'Feil', 1, 'ID', NULL, NULL, 3, NULL, NULL),
  (905, 'TST.C1', NULL, 'C', 1, 'ID', NULL, 90, 7, NULL, NULL),
  (906, 'TST.B1', NULL, 'b', 1, 'ID', NULL, 90, 7, NULL, NULL),
  (907, 'TST.D1', NULL, 'D', 1, 'ID', NULL, 90, 5, NULL, NULL);
INSERT INTO ma_skjema__tabell_for_appl SELECT 77, tabell_id FROM skjema__tabell WHERE tabell_id > 900;
INSERT INTO skjema__felt (felt_id, tabell_id, navn, display_navn, data_type, er_kontekst_felt, sorteringsnr,
                          bokstav_type, default_soeke_type, default_bredde) VALUES
  (901001, 901, 'ID', 'Id', 'NUMBER', NULL, 1, 0, 0, 8),
  (901002, 901, 'NAVN', 'Navn', 'VARCHAR2', '1', 2, 1, 3, NULL),
  (901003, 901, 'FORELDER', 'Forelder', 'NUMBER', '0', 2, 0, 2, NULL),
  (902001, 902, 'ID', 'Id', 'NUMBER', NULL, 1, 0, 0, NULL),
  (902002, 902, 'TEKST', 'Tekst', 'varchar2', NULL, 2, 2, 1, NULL),
  (904001, 904, 'ID', 'Id', 'NUMBER', NULL, 1, 0, 0, NULL),
  (904002, 904, 'SKRIFT', 'Skrift', 'VARCHAR2', NULL, 2, 7, 0, NULL),
  (905001, 905, 'ID', 'Id', 'NUMBER', NULL, 1, 0, 0, NULL),
  (906001, 906, 'ID', 'Id', 'NUMBER', NULL, 1, 0, 0, NULL),
  (907001, 907, 'ID', 'Id', 'NUMBER', NULL, 1, 0, 0, NULL);
INSERT INTO skjema__fremmed_nokkel (nokkel_id, navn, display_navn, fra_tabell_id, til_tabell_id, bruk_invers, felt_par,
                                    ignorer) VALUES
  (901, 'ALFA_FORELDER', 'Forelder', 901, 901, NULL, 'FORELDER#ID', NULL),
  (902, 'BETA_ALFA', NULL, 902, 901, '1', 'ID#ID', '0'),
  (903, 'C_ALFA', 'Store og små', 905, 901, NULL, 'id#Id', NULL),
  (904, 'B_ALFA', 'Uten felt', 906, 901, NULL, NULL, NULL),
  (905, 'D_ALFA_ODDE', NULL, 907, 901, NULL, 'ID#ID#ID', NULL),
  (906, 'D_ALFA_MANGLER', NULL, 907, 901, NULL, 'FINNESIKKE#ID', NULL),
  (907, 'B_ALFA_IGNORERT', NULL, 906, 901, NULL, 'ID#ID', '1'),
  (908, 'ALFA_GJENSTAND', NULL, 901, 1, NULL, 'ID#GJENSTANDID', NULL);
)SQL";

// Collects names in index order, so key lists can be compared with ElementsAre.
QStringList Names(const INaxMetaData_ForeignKeys& keys)
{
    QStringList names;
    for (int i = 0; i < keys.GetCount(); ++i)
        names.append(keys.GetItem(i)->GetName());
    return names;
}

QStringList TableNames(const TNaxMetaData_TableCategory& category)
{
    QStringList names;
    for (int i = 0; i < category.GetTableCount(); ++i)
        names.append(category.GetTable(i)->GetName());
    return names;
}

class MetaDataTest : public NaxTest::DatabaseTest {
public:
    // The case rows are inserted before either model is built, and the service file exists before
    // NewConnection connects by service name. The recorder is scoped to the case build alone, so
    // caseMessages holds only that build's messages.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        NaxTest::Connection server(database().asSuperuser());
        const auto result = server.execute(QString::fromUtf8(kCaseMetadata));
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        serviceFile = std::make_unique<NaxTest::ServiceFile>(kService, database().as(NaxTest::kCurator));
        connection = NewConnection();
        demo = Build(kDemo);
        {
            NaxTest::MessageRecorder recorder;
            cases = Build(kCases);
            caseMessages = recorder.texts;
        }
    }
    // Releases the models first, then the connection and the service file, in reverse order of
    // creation.
    static void TearDownTestSuite()
    {
        demo.reset();
        cases.reset();
        connection.reset();
        serviceFile.reset();
        DatabaseTest::TearDownTestSuite();
    }

protected:
    static std::shared_ptr<INAXDatabaseConnection> NewConnection()
    {
        return NaxTest::NewCuratorConnection(kService);
    }

    // The default argument reads the static connection at each call. Tests pass a counting wrapper
    // instead to see the statements.
    static std::shared_ptr<TNAXMetaData> Build(int applicationId,
                                               const std::shared_ptr<INAXDatabaseConnection>& over = connection)
    {
        auto metaData = TNAXMetaData::Create();
        metaData->BuildFromDatabaseConnection(over, applicationId);
        return metaData;
    }

    // Runs through a superuser connection and fails the test on a server error. It gives the first
    // column of the first row, or an empty string when no row comes back.
    static QString Server(const QString& sql)
    {
        NaxTest::Connection server(database().asSuperuser());
        const auto result = server.execute(sql);
        EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        return result.rows.isEmpty() ? QString() : result.rows.front().front();
    }

    static TNaxMetaData_Table* CaseTable(int id) { return cases->FindTableByID(id); }

    // Shared by every test in the suite and filled once in SetUpTestSuite.
    static inline std::unique_ptr<NaxTest::ServiceFile> serviceFile;
    static inline std::shared_ptr<INAXDatabaseConnection> connection;
    static inline std::shared_ptr<TNAXMetaData> demo;
    static inline std::shared_ptr<TNAXMetaData> cases;
    static inline QStringList caseMessages;
};

} // namespace

// The demo has 41 tables. GetTableNames fills parallel lists in an order that NaxCompareNames
// accepts as non-decreasing, and the first table equals GetTable(0). Table 1 is checked for its
// derived names, types, key and search field, and id 0 finds nothing.
TEST_F(MetaDataTest, TheDemoApplicationLoadsEveryTableInNameOrder)
{
    EXPECT_EQ(demo->GetApplicationID(), kDemo);
    EXPECT_EQ(demo->GetTableCount(), 41);
    QStringList names;
    QList<TNaxMetaData_Table*> tables;
    EXPECT_EQ(demo->GetTableNames(names, tables), 41);
    for (int i = 1; i < names.size(); ++i)
        EXPECT_LE(NaxCompareNames(names[i - 1], names[i]), 0) << names[i].toStdString();
    EXPECT_EQ(tables.front(), demo->GetTable(0));

    const TNaxMetaData_Table* object = demo->FindTableByID(1);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetName(), "GJENSTAND");
    EXPECT_EQ(object->GetQualifiedName(), "NAX_ETNO_GJENSTAND_O.GJENSTAND");
    EXPECT_EQ(object->GetSymbolName(), "ObjectType:NAX_ETNO_GJENSTAND_O.GJENSTAND");
    EXPECT_EQ(object->GetTableType(), kNaxObjectTableType);
    // The stored column value is checked beside the type it maps to: stored 1 for table 1, and
    // stored 2 for table 11.
    EXPECT_EQ(object->GetStoredTableType(), 1);
    EXPECT_EQ(object->PrimaryKeyFieldName(), "GJENSTANDID");
    EXPECT_EQ(object->GetSequenceName(), "NAX_ETNO_GJENSTAND_O.OBJECT_SEQ");
    EXPECT_THAT(object->GetListQuery().toStdString(), HasSubstr(":liste_objekt"));
    EXPECT_EQ(object->GetPrimarySearchField()->GetName(), "MUSEUMSNR");
    EXPECT_EQ(object->GetImageIndex(), 7);
    EXPECT_EQ(demo->FindTableByID(11)->GetTableType(), kNaxReferenceTableType);
    EXPECT_EQ(demo->FindTableByID(11)->GetStoredTableType(), 2);
    EXPECT_EQ(demo->FindTableByID(0), nullptr);
    EXPECT_EQ(object->GetMetaData(), demo);
}

// Schema matching ignores case as well. TableByName raises where FindTableByName gives nullptr.
// The message names schema and table when a schema is given, the table alone otherwise, and also
// names the method.
TEST_F(MetaDataTest, TablesAreFoundByNameWithoutRegardToCaseAndWithTheirSchema)
{
    const TNaxMetaData_Table* object = demo->FindTableByID(1);
    EXPECT_EQ(demo->FindTableByName("gjenstand", ""), object);
    EXPECT_EQ(demo->FindTableByName("Gjenstand", "nax_etno_gjenstand_o"), object);
    EXPECT_EQ(demo->FindTableByName("GJENSTAND", "NAX_FELLES"), nullptr);
    EXPECT_EQ(demo->TableByName("GJENSTAND", "NAX_ETNO_GJENSTAND_O"), object);
    EXPECT_THAT([] { demo->TableByName("FINNES", "NAX_FELLES"); }, RaisesWith("Meta-tabellen NAX_FELLES.FINNES ikke funnet."));
    EXPECT_THAT([] { demo->TableByName("FINNES", ""); }, RaisesWith("Meta-tabellen FINNES ikke funnet."));
    EXPECT_THAT([] { demo->TableByName("FINNES", ""); }, RaisesWith("Problemet oppstod i: TNaxMetaData.TableByName"));

    // A NAVN that carries its schema: found whole without a schema, by its parts with one.
    const TNaxMetaData_Table* alfa = CaseTable(901);
    EXPECT_EQ(cases->FindTableByName("tst.alfa", ""), alfa);
    EXPECT_EQ(cases->FindTableByName("ALFA", ""), nullptr);
    EXPECT_EQ(cases->FindTableByName("alfa", "TST"), alfa);

    // beta and BETA differ only in case.
    EXPECT_THAT([] { cases->FindTableByName("Beta", ""); }, RaisesWith("Tabellnavnet [Beta] er ikke unikt."));
    // FindFirstTableByName does not raise on the duplicate, and the test accepts either of 902 and
    // 903.
    const TNaxMetaData_Table* first = cases->FindFirstTableByName("Beta", "");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->GetTableID() == 902 || first->GetTableID() == 903);
    // A schema narrows the duplicates to one table.
    EXPECT_EQ(cases->FindTableByName("beta", "annet"), CaseTable(903));
}

// Table 901 has NULL display name, tab title, sort number and category. They fall back to its
// NAVN, a fixed title, 1000000000 and 0. Its schema and bare name are split from 'TST.ALFA'.
// normalisering 1 reads as true, and 0 or NULL as false.
TEST_F(MetaDataTest, EmptyColumnsOfATableGetTheirDefaults)
{
    const TNaxMetaData_Table* alfa = CaseTable(901);
    EXPECT_EQ(alfa->GetDisplayName(), "TST.ALFA");
    EXPECT_EQ(alfa->GetViewerTabTitle(), "Objektvisning");
    EXPECT_EQ(alfa->GetSortNumber(), 1000000000);
    EXPECT_EQ(alfa->GetSchemaName(), "TST");
    EXPECT_EQ(alfa->GetNameWithoutSchema(), "ALFA");
    EXPECT_EQ(alfa->GetSchemaQualifiedName(), "TST.ALFA");
    EXPECT_EQ(alfa->GetCategoryID(), 0);
    EXPECT_EQ(alfa->GetDefaultFieldLayoutID(), 0);
    EXPECT_FALSE(alfa->GetNormalised());
    EXPECT_TRUE(CaseTable(903)->GetNormalised());
    EXPECT_FALSE(CaseTable(902)->GetNormalised());

    // Table 902 has no schema in its row or its name. GetQualifiedName gives the bare name, but
    // GetSchemaQualifiedName raises.
    const TNaxMetaData_Table* beta = CaseTable(902);
    EXPECT_EQ(beta->GetSchemaName(), "");
    EXPECT_EQ(beta->GetQualifiedName(), "beta");
    EXPECT_EQ(beta->GetViewerTabTitle(), "Beta");
    EXPECT_THAT([beta] { beta->GetSchemaQualifiedName(); }, Raises("Mangler skjema-prefiks på tabellen: beta"));
}

// Field lookup ignores case, so 'id' finds the key field ID.
TEST_F(MetaDataTest, PrimaryKeyRules)
{
    const TNaxMetaData_Table* alfa = CaseTable(901);
    EXPECT_TRUE(alfa->HasPrimaryKey());
    EXPECT_EQ(alfa->GetSinglePrimaryKeyField(), alfa->FindFieldByName("id"));
    EXPECT_EQ(alfa->GetKey().GetFieldName(0), "ID");

    // No key at all.
    const TNaxMetaData_Table* beta = CaseTable(902);
    EXPECT_FALSE(beta->HasPrimaryKey());
    EXPECT_EQ(beta->GetSinglePrimaryKeyField(), nullptr);
    EXPECT_THAT([beta] { beta->PrimaryKeyFieldName(); },
                RaisesWith("Systemet krever at det er en primærnøkkel bestående av ett felt i tabellen: beta men dette var "
                           "ikke tilfelle"));
    // A key that names a field the table does not have.
    const TNaxMetaData_Table* other = CaseTable(903);
    EXPECT_TRUE(other->HasPrimaryKey());
    EXPECT_EQ(other->GetSinglePrimaryKeyField(), nullptr);
    // The caller's place name appears in the raised message.
    EXPECT_THAT([other] { other->MustGetSinglePrimaryKeyField("Kaller.Sted"); }, RaisesWith("Problemet oppstod i: Kaller.Sted"));
    EXPECT_THAT([alfa] { alfa->MustFindFieldByName("FINNESIKKE"); },
                RaisesWith("Forventet å finne feltet: FINNESIKKE i tabellen: TST.ALFA, men gjorde det ikke"));
}

// In 901, ID sorts at 1. FORELDER and NAVN share sort number 2 and are ordered by display name,
// 'Forelder' before 'Navn'.
TEST_F(MetaDataTest, FieldsComeInSortOrderThenDisplayNameAndAreFoundById)
{
    const TNaxMetaData_Table* alfa = CaseTable(901);
    ASSERT_EQ(alfa->GetFieldCount(), 3);
    EXPECT_EQ(alfa->GetField(0)->GetName(), "ID");
    EXPECT_EQ(alfa->GetField(1)->GetName(), "FORELDER");
    EXPECT_EQ(alfa->GetField(2)->GetName(), "NAVN");
    EXPECT_EQ(cases->FindFieldByID(901002), alfa->GetField(2));
    EXPECT_EQ(cases->FindTableOfField(902002), CaseTable(902));
    EXPECT_EQ(cases->FindTableOfField(1), nullptr);
    EXPECT_THAT([] { cases->FieldByID(5, "Her"); }, RaisesWith("Unable to find field with ID: 5"));
    const TNaxMetaData_Field* number = demo->FindTableByID(1)->FindFieldByName("museumsnr");
    EXPECT_EQ(demo->FieldByID(number->GetFieldID(), ""), number);
}

// A field's attributes come with one query for all fields of its table, on first use.
TEST_F(MetaDataTest, FullFieldRowsLoadOnceForTheWholeTableOnFirstUse)
{
    // Every statement sent through the wrapper is recorded, so the lazy load shows as exactly one
    // statement beyond the build.
    auto counting = std::make_shared<NaxTest::CountingConnection>(connection);
    NaxTest::MessageRecorder recorder;
    // The case build reports its two unreadable keys, so the recorder is held across it as in
    // SetUpTestSuite.
    const auto metaData = Build(kCases, counting);
    const int atBuild = int(counting->statements.size());
    TNaxMetaData_Table* alfa = metaData->FindTableByID(901);
    TNaxMetaData_Field* name = alfa->FindFieldByName("NAVN");
    EXPECT_FALSE(name->IsFullyLoaded());

    // Reading one field's caption loads the rows of all of 901's fields with one query keyed by
    // table id. NAVN's display name 'Navn' comes back as 'Navn (K)'.
    EXPECT_EQ(name->GetCaption(), "Navn (K)");
    EXPECT_EQ(counting->statements.size(), atBuild + 1);
    EXPECT_THAT(counting->statements.back().toStdString(), HasSubstr("FROM SKJEMA__FELT WHERE TABELL_ID=:TABELL_ID"));
    EXPECT_TRUE(alfa->GetFieldsLoaded());

    // The values are taken from kCaseMetadata's rows. bokstav_type 0 and 1 give normal and upper
    // case, and default_bredde NULL gives width 0 with no default width. The stored search types
    // 3, 2 and 0 are expected back as 2, 1 and 0.
    const struct {
        const char* field;
        const char* caption;
        int width;
        int charCase;
        int searchType;
    } expected[] = {
        {"NAVN", "Navn (K)", 0, kNaxCharCaseUpper, 2},
        {"FORELDER", "Forelder", 0, kNaxCharCaseNormal, 1},
        {"ID", "Id", 8, kNaxCharCaseNormal, 0},
    };
    for (const auto& c : expected) {
        TNaxMetaData_Field* field = alfa->FindFieldByName(c.field);
        EXPECT_EQ(field->GetCaption(), c.caption) << c.field;
        EXPECT_EQ(field->GetDefaultWidth(), c.width) << c.field;
        EXPECT_EQ(field->HasDefaultWidth(), c.width > 0) << c.field;
        EXPECT_EQ(field->GetCharCase(), c.charCase) << c.field;
        EXPECT_EQ(field->GetDefaultSearchType(), c.searchType) << c.field;
    }
    // The stored types VARCHAR2 and NUMBER map to ftString and ftFloat.
    EXPECT_EQ(name->GetFieldType(), ftString);
    EXPECT_EQ(alfa->FindFieldByName("ID")->GetFieldType(), ftFloat);
    EXPECT_EQ(counting->statements.size(), atBuild + 1) << "asked again, nothing more is read";

    // Another table's text field that is no context field: lower-case type name, own query.
    TNaxMetaData_Field* text = metaData->FindTableByID(902)->FindFieldByName("tekst");
    // A lower-case type name is still recognised, and bokstav_type 2 gives lower case with the
    // caption 'Tekst (%)'.
    EXPECT_EQ(text->GetCaption(), "Tekst (%)");
    EXPECT_EQ(text->GetCharCase(), kNaxCharCaseLower);
    EXPECT_EQ(counting->statements.size(), atBuild + 2);
    // The table id is bound rather than written into the text, so 902's load sends the same text
    // as 901's.
    EXPECT_EQ(counting->statements[atBuild + 1], counting->statements[atBuild]) << "one text for every table";
    // 905 has not been touched, so its fields stay unloaded.
    EXPECT_FALSE(metaData->FindTableByID(905)->GetFieldsLoaded());
}

// A field row the client cannot read fails the load; the table is not marked loaded, so
// every later use fails the same way until the row is mended, and then loads.
TEST_F(MetaDataTest, AFailedFieldLoadIsRepeatedOnTheNextUse)
{
    // SKRIFT's row holds bokstav_type 7. Asking anything of ID starts the whole-table load, which
    // fails on that row, and a second attempt fails the same way.
    TNaxMetaData_Table* broken = CaseTable(904);
    TNaxMetaData_Field* id = broken->FindFieldByName("ID");
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THAT([id] { id->GetDisplayName(); }, RaisesWith("unknown charcase (BOKSTAV_TYPE)")) << attempt;
        EXPECT_FALSE(broken->GetFieldsLoaded()) << attempt;
    }
    // Once the stored row is mended, the next use loads every field of the table.
    Server("UPDATE nax_metadata.skjema__felt SET bokstav_type = 1 WHERE felt_id = 904002");
    EXPECT_EQ(id->GetDisplayName(), "Id");
    EXPECT_EQ(broken->FindFieldByName("SKRIFT")->GetCharCase(), kNaxCharCaseUpper);
    EXPECT_TRUE(broken->GetFieldsLoaded());
}

TEST_F(MetaDataTest, ForeignKeysOfTheApplicationWithTheirFieldPairs)
{
    // Of the demo's 25 keys one is marked ignored.
    EXPECT_EQ(demo->GetForeignKeyCount(), 24);
    // Each name compares strictly less than the next, so no two keys of the demo compare equal.
    for (int i = 1; i < demo->GetForeignKeyCount(); ++i)
        EXPECT_LT(NaxCompareNames(demo->GetForeignKey(i - 1)->GetName(), demo->GetForeignKey(i)->GetName()), 0);
    // The photo sheet and the bibliography are not in the storage application, so their keys
    // are not read.
    const auto storage = Build(kStorage);
    EXPECT_EQ(storage->GetForeignKeyCount(), 22);

    // The arguments go from-table first: 21 to 11 finds one key, with its from-field in 21 and its
    // to-field in 11.
    const TNaxMetaData_ForeignKey* term = demo->MustFindSingleForeignKeyRelatingTables(21, 11, "");
    EXPECT_EQ(term->GetName(), "GJENSTAND_GJTERM_TERM");
    EXPECT_EQ(term->GetDisplayName(), "Gjenstandstermer") << "the to-table's when empty";
    ASSERT_EQ(term->GetFieldPairCount(), 1);
    EXPECT_EQ(term->GetFieldPairs().GetItem(0)->GetFromField(), demo->FindTableByID(21)->FindFieldByName("GJENSTANDSTERMID"));
    EXPECT_EQ(term->GetFieldPairs().GetItem(0)->GetToField(), demo->FindTableByID(11)->FindFieldByName("GJENSTANDSTERMID"));
    // The debug text joins id, name, display name, the two table names and the inverse flag.
    EXPECT_EQ(term->GetDebugText(),
              "ID: 7 Navn: GJENSTAND_GJTERM_TERM DisplayNavn: Gjenstandstermer, FraTabell: GJENSTAND_GJTERM "
              "TilTabell: GJENSTANDSTERMER BrukInvers: Nei");
    EXPECT_EQ(term->GetMetaData(), demo);

    // Direction matters.
    EXPECT_THAT([] { demo->MustFindSingleForeignKeyRelatingTables(11, 21, ""); },
                RaisesWith("Systemet forventet å finne nøyaktig én fremmednøkkel mellom tabellene med ID 11 og 21, men "
                           "istedet ble 0 nøkler funnet"));
    EXPECT_THAT([] { demo->MustFindSingleForeignKeyRelatingTables(11, 21, ""); },
                RaisesWith("TNAXMetaData.MustFindSingleForeignKeyRelatingTables"));

    TNaxMetaData_Table* object = demo->FindTableByID(1);
    TNaxMetaData_ForeignKeys toObject;
    // Passing true gives the two link-table keys to table 1, while false adds two more.
    EXPECT_EQ(demo->GetForeignKeysToTable(1, toObject, true), 2);
    EXPECT_THAT(Names(toObject), ElementsAre("GJENSTAND_GJTERM_GJENSTAND", "GJENSTAND_MATERIALE_GJENSTAND"));
    TNaxMetaData_ForeignKeys all;
    EXPECT_EQ(demo->GetForeignKeysToTable(1, all, false), 4);
    EXPECT_THAT(Names(all), ElementsAre("GJENSTAND_GJTERM_GJENSTAND", "GJENSTAND_MATERIALE_GJENSTAND",
                                        "MAGASINREVISJON_GJENSTAND", "VGJENSTAND_GJENSTAND"));
    // MAAL_HID belongs to GJENSTAND_MAAL, while MUSEUMSNR belongs to no key and gives nullptr.
    EXPECT_EQ(demo->FindForeignKeyOfField(object->FindFieldByName("MAAL_HID"))->GetName(), "GJENSTAND_MAAL");
    EXPECT_EQ(demo->FindForeignKeyOfField(object->FindFieldByName("MUSEUMSNR")), nullptr);
    // The table's own key list is filtered by the other table, and the result is nullptr when no
    // key links them.
    EXPECT_EQ(Names(*object->FindForeignKeysToTable(demo->FindTableByID(21))), QStringList{"GJENSTAND_GJTERM_GJENSTAND"});
    EXPECT_EQ(object->FindForeignKeysToTable(demo->FindTableByID(11)), nullptr);
}

// STED_DEL_AV goes from places to places, so it is listed twice in its own table's lists.
TEST_F(MetaDataTest, ASelfKeyIsListedTwiceWithItsTable)
{
    const TNaxMetaData_Table* place = demo->FindTableByID(4);
    const auto selfKeys = place->FindForeignKeysToTable(place);
    ASSERT_TRUE(selfKeys);
    EXPECT_THAT(Names(*selfKeys), ElementsAre("STED_DEL_AV", "STED_DEL_AV"));
    EXPECT_EQ(Names(place->GetForeignKeys()).count("STED_DEL_AV"), 2);
    // The photo sheet's key to places is in the place's list once.
    EXPECT_EQ(Names(place->GetForeignKeys()).count("FOTOARK_STED"), 1);
}

// Of the case keys, D_ALFA_ODDE, with three names in felt_par, and D_ALFA_MANGLER, with a missing
// field, are reported and left out. B_ALFA_IGNORERT is left out silently. The order from
// NaxCompareNames puts B_ALFA before BETA_ALFA.
TEST_F(MetaDataTest, KeysThatCannotBeReadAreReportedAndLeftOut)
{
    EXPECT_THAT(Names([] {
                    TNaxMetaData_ForeignKeys keys;
                    cases->GetForeignKeysToTable(901, keys, false);
                    return keys;
                }()),
                ElementsAre("ALFA_FORELDER", "B_ALFA", "BETA_ALFA", "C_ALFA"));
    ASSERT_EQ(caseMessages.size(), 2);
    for (const QString& text : caseMessages)
        EXPECT_THAT(text.toStdString(), StartsWith("Fremmednøkkel fra metadatabasen ignorert pga. problem under innlesing:\r\n\r\n"));
    EXPECT_THAT(caseMessages.join('|').toStdString(),
                HasSubstr("Fant ikke FromField: FINNESIKKE i tabell: TST.D1 under innlesing av fremmednøkkel: "
                          "D_ALFA_MANGLER med ID:906"));
    EXPECT_THAT(caseMessages.join('|').toStdString(), HasSubstr("D_ALFA_ODDE"));

    // Two keys run from 906 to 901, but the ignored one is not loaded, so MustFind finds one, with
    // no felt_par and zero pairs. 905's 'id#Id' matches fields ignoring case. bruk_invers '1'
    // reads as inverse, and NULL as not inverse.
    EXPECT_EQ(cases->MustFindSingleForeignKeyRelatingTables(906, 901, "")->GetFieldPairCount(), 0);
    const TNaxMetaData_ForeignKey* mixedCase = cases->MustFindSingleForeignKeyRelatingTables(905, 901, "");
    ASSERT_EQ(mixedCase->GetFieldPairCount(), 1);
    EXPECT_EQ(mixedCase->GetFieldPairs().GetItem(0)->GetToField(), CaseTable(901)->FindFieldByName("ID"));
    EXPECT_TRUE(cases->MustFindSingleForeignKeyRelatingTables(902, 901, "")->GetUseInverse());
    EXPECT_TRUE(cases->MustFindSingleForeignKeyRelatingTables(905, 901, "")->IsNotInverse());
}

// Top-level categories report a null parent rather than the root, and the root holds no tables
// itself. Categories 90 and 91 appear in the demo model too, but hold none of the demo's tables.
TEST_F(MetaDataTest, CategoriesFormATreeWithSortedTables)
{
    const TNaxMetaData_TableCategory* root = demo->GetRootCategory();
    EXPECT_EQ(root->GetTableCount(), 0);
    QStringList topLevel;
    for (int i = 0; i < root->GetSubCategoryCount(); ++i) {
        topLevel.append(root->GetSubCategory(i)->GetName());
        EXPECT_EQ(root->GetSubCategory(i)->GetParent(), nullptr);
    }
    std::sort(topLevel.begin(), topLevel.end());
    EXPECT_EQ(topLevel, QStringList({"Administrasjon", "Etnografisk samling", "Felles registre", "Testkategori"}));
    EXPECT_EQ(demo->GetCategoryCount(), 11);

    const TNaxMetaData_TableCategory* objects = demo->CategoryByID(2, "");
    EXPECT_EQ(objects->GetParent(), demo->FindCategoryByID(1));
    EXPECT_THAT(TableNames(*objects), ElementsAre("GJENSTAND", "VGJENSTAND_ETNO", "VIEW_ETNO_MAGASINREVISJON"));
    EXPECT_TRUE(demo->FindCategoryByID(1)->ContainsTables());
    EXPECT_THAT([] { demo->CategoryByID(555, "Her.Der"); }, RaisesWith("Unable to find category with ID: 555"));

    // Sort number first, then the display name in upper case: b before C.
    const TNaxMetaData_TableCategory* test = cases->FindCategoryByID(90);
    // D1 has sort number 5 and comes first. B1 and C1 both have 7 and are ordered 'B' before 'C'
    // once their display names 'b' and 'C' are upper-cased.
    EXPECT_THAT(TableNames(*test), ElementsAre("TST.D1", "TST.B1", "TST.C1"));
    EXPECT_TRUE(test->ContainsTables());
    // 91 holds no tables of its own and sits below 90.
    EXPECT_FALSE(cases->FindCategoryByID(91)->ContainsTables());
    EXPECT_EQ(test->GetSubCategory(0), cases->FindCategoryByID(91));
    EXPECT_FALSE(demo->FindCategoryByID(90)->ContainsTables()) << "its tables are not the demo's";
}

// Application 78 has no tables and no keys, but still gets all 11 categories, as the demo does.
TEST_F(MetaDataTest, AnApplicationWithoutTablesStillHasEveryCategory)
{
    const auto empty = Build(78);
    EXPECT_EQ(empty->GetTableCount(), 0);
    EXPECT_EQ(empty->GetForeignKeyCount(), 0);
    EXPECT_EQ(empty->GetCategoryCount(), 11);
}

// The media file's BILDE field carries format and size limits, while FILNAVN carries none. A field
// in another table has its own maximum width.
TEST_F(MetaDataTest, ImageFieldsCarryTheirPictureSettings)
{
    TNaxMetaData_Table* mediaFile = demo->FindTableByName("FELLES__MEDIA_FIL", "NAX_FELLES");
    const TNaxMetaData_ImageInfoForField* picture = mediaFile->FindFieldByName("BILDE")->GetImageInfo();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->IsFormat("jpeg"));
    EXPECT_FALSE(picture->IsFormat("png"));
    EXPECT_EQ(picture->GetMaxWidth(), 1800);
    EXPECT_EQ(picture->GetMaxHeight(), 1200);
    EXPECT_EQ(mediaFile->FindFieldByName("FILNAVN")->GetImageInfo(), nullptr);
    EXPECT_EQ(demo->FindTableByName("FELLES__MEDIAGRUPPE_ENHET", "")->FindFieldByName("FRIMERKEBILDE")->GetImageInfo()->GetMaxWidth(),
              160);
}

// Table 1 gives 1 and table 2 gives -1. Counting starts after table 1's call, and table 2's two
// calls add one statement, so a result of -1 is kept rather than asked for again.
TEST_F(MetaDataTest, ThePhotoBaseIsAskedOnce)
{
    auto counting = std::make_shared<NaxTest::CountingConnection>(connection);
    const auto metaData = Build(kDemo, counting);
    EXPECT_EQ(metaData->FindTableByID(1)->GetPhotoBaseID(), 1);
    const int asked = int(counting->statements.size());
    TNaxMetaData_Table* overview = metaData->FindTableByID(2);
    EXPECT_EQ(overview->GetPhotoBaseID(), -1);
    EXPECT_EQ(overview->GetPhotoBaseID(), -1);
    EXPECT_EQ(counting->statements.size(), asked + 1);
}

TEST_F(MetaDataTest, SearchSetupsComeWithTheirIds)
{
    const QString first = Server("INSERT INTO nax_metadata.skjema__soeke_oppsett (navn, type_id) VALUES ('Standard', 4) "
                                 "RETURNING soeke_oppsett_id");
    const QString second = Server("INSERT INTO nax_metadata.skjema__soeke_oppsett (navn, type_id) VALUES ('Magasin', 4) "
                                  "RETURNING soeke_oppsett_id");
    // Beside the demo's own layout of places.
    const QString demoSetup = Server("SELECT soeke_oppsett_id FROM nax_metadata.skjema__soeke_oppsett "
                                     "WHERE type_id = 4 AND navn = 'Sted'");
    QStringList names;
    QList<qint64> ids;
    // The two inserted setups and the demo's 'Sted' give 3 for table 4. They are compared by name,
    // since the test does not fix the order of the lists.
    EXPECT_EQ(demo->FindTableByID(4)->GetSearchSetups(names, ids), 3);
    std::map<QString, qint64> setups;
    for (int i = 0; i < names.size(); ++i)
        setups[names[i]] = ids[i];
    EXPECT_EQ(setups, (std::map<QString, qint64>{{"Magasin", second.toLongLong()},
                                                 {"Standard", first.toLongLong()},
                                                 {"Sted", demoSetup.toLongLong()}}));
    EXPECT_EQ(demo->FindTableByID(5)->GetSearchSetups(names, ids), 0);
}

// A full build sends six statements. NaxCurrentMetaData follows the newest created model, even one
// that has not been built. A build for another application sends identical texts, so its id is not
// part of the text.
TEST_F(MetaDataTest, TheBuildTakesAFixedNumberOfQueriesAndTheNewestModelIsCurrent)
{
    auto counting = std::make_shared<NaxTest::CountingConnection>(connection);
    const auto metaData = Build(kDemo, counting);
    // Tables, fields, foreign keys, categories, image fields, and the views that tables' searches
    // read (which keep replaced objects out of every search of the objects).
    EXPECT_EQ(counting->statements.size(), 6) << counting->statements.join("\n").toStdString();
    EXPECT_EQ(NaxCurrentMetaData(), metaData);
    const auto newer = TNAXMetaData::Create();
    EXPECT_EQ(NaxCurrentMetaData(), newer);
    EXPECT_EQ(metaData->GetOperationSystem(), nullptr) << "no operations are linked into this test";
    EXPECT_EQ(metaData->FindTableByID(1)->GetReports(), nullptr);
    EXPECT_EQ(metaData->GetDBServices(), counting);

    auto storage = std::make_shared<NaxTest::CountingConnection>(connection);
    Build(kStorage, storage);
    EXPECT_EQ(storage->statements, counting->statements) << "the same texts for every application";
}

// Enables on the given services the roles that table 1 needs, and checks the editing role
// afterwards.
TEST_F(MetaDataTest, RolesOfATableAreEnabledInTheSession)
{
    auto services = NewConnection();
    EnableRolesForMetaTable(*services, *demo->FindTableByID(1));
    EXPECT_TRUE(services->HasRole("NAXR_ETNOGRAFISK_REDIGER"));
}

// The dataset's own cursor moves, so a grid showing the dataset follows the walk.
TEST_F(MetaDataTest, TheDatasetIteratorWalksTheRowsByTheirKey)
{
    TNaxMetaData_Table* object = demo->FindTableByID(1);
    const QString sql = "select gjenstandid, museumsnr from nax_etno_gjenstand_o.gjenstand where gjenstandid <= "
                        "(select min(gjenstandid) + 2 from nax_etno_gjenstand_o.gjenstand) order by gjenstandid";
    const QStringList expected = NaxTest::Connection(database().asSuperuser()).query(sql);
    ASSERT_EQ(expected.size(), 3);
    const auto dataSet = connection->OpenDataSet(sql);
    // The iterator reads each row's key through table 1's single primary key field.
    TNaxDatasetTableObjectIterator rows(dataSet.get(), object);
    EXPECT_EQ(rows.GetCommonTable(), object);
    QStringList ids;
    for (bool more = rows.First(); more; more = rows.Next()) {
        ids.append(rows.GetObjectID());
        // RecNo counts from 1 and equals the number of rows walked so far.
        EXPECT_EQ(dataSet->RecNo(), ids.size());
    }
    EXPECT_EQ(ids, expected);
    EXPECT_TRUE(rows.Eof());
    // Past the end, GetObjectID fails an assertion instead of returning a value.
    EXPECT_THROW(rows.GetObjectID(), EAssertionFailed);

    // A refresh makes the dataset's fields anew; the walk goes on with the new ones.
    dataSet->Refresh();
    ASSERT_TRUE(rows.First());
    EXPECT_EQ(rows.GetObjectID(), expected.first());

    // A table without a one-field key cannot name the rows.
    EXPECT_THAT([&] { TNaxDatasetTableObjectIterator(dataSet.get(), CaseTable(902)); },
                RaisesWith("primærnøkkel bestående av ett felt i tabellen: beta"));
}

// The order ignores case and puts Æ, Ø and Å after the other letters, in that order. Lookup by
// name also ignores case for Ø.
TEST(MetaDataTables, TheTableListKeepsNorwegianOrderWithoutRegardToCase)
{
    const auto metaData = TNAXMetaData::Create();
    for (const char* name : {"b", "Åpen", "A", "ørret", "c", "Ære"})
        metaData->AddTable(QString::fromUtf8(name));
    QStringList names;
    for (int i = 0; i < metaData->GetTableCount(); ++i)
        names.append(metaData->GetTable(i)->GetName());
    EXPECT_EQ(names, QStringList({"A", "b", "c", "Ære", "ørret", "Åpen"}));
    EXPECT_EQ(metaData->FindTableByName("ØRRET", ""), metaData->GetTable(4));
    // Tables not yet read from a row have the id 0, which names no table.
    EXPECT_EQ(metaData->FindTableByID(0), nullptr);
}

namespace {

// Stands in for the subsystems that hang their services on the model, recording what the
// build asks of them.
struct ServiceCalls : INaxReports, INaxReportsForObjectType {
    std::shared_ptr<INaxReportStylesheets> GetStylesheets() override { return {}; }
    void Initialize(const std::shared_ptr<INaxDBServices>&) override { calls.append("rapporter"); }
    TNaxMetaData_Table* GetObjectType() override { return nullptr; }
    void Load() override { calls.append("tabellrapporter"); }
    int GetCount() override { return 0; }
    std::shared_ptr<INaxReport> GetItem(int) override { return {}; }
    QStringList calls;
};

// Records the application id, the table count at load time and the number of data sets it
// received.
struct RecordedOperations : TNaxOperationSystem {
    explicit RecordedOperations(QStringList& calls) : calls(calls) {}
    void LoadFrom(std::span<TOracleDataSet* const> dataSets, INAXMetaData& metaData) override
    {
        calls.append(QStringLiteral("operasjoner %1 %2 %3").arg(metaData.GetApplicationID()).arg(metaData.GetTableCount()).arg(dataSets.size()));
    }
    QStringList& calls;
};

struct RecordedTreeViews : TNaxTreeViewSystem {
    // The model the factory receives goes to the base class, as the real tree view system would
    // get it.
    RecordedTreeViews(QStringList& calls, INAXMetaData& metaData) : TNaxTreeViewSystem(&metaData), calls(calls) {}
    void LoadFrom(std::span<TOracleDataSet* const> dataSets) override { calls.append(QStringLiteral("trær %1").arg(dataSets.size())); }
    QStringList& calls;
};

struct RecordedSymbols : TNaxGraphicSymbolProvider {
    explicit RecordedSymbols(QStringList& calls) : calls(calls) {}
    void LoadFrom(std::span<TOracleDataSet* const> dataSets, INAXMetaData&) override
    {
        calls.append(QStringLiteral("symboler %1").arg(dataSets.size()));
    }
    QStringList& calls;
};

} // namespace

// The factories are set before the build, and each returns a double that appends to
// services->calls. The expected order shows operations loaded with 41 tables and one data set,
// then symbols with four data sets and trees with two, then reports. Table reports load once,
// although GetReports is called twice.
TEST_F(MetaDataTest, TheBuildLoadsTheServicesOfTheSubsystemsThatAreLinkedIn)
{
    auto services = std::make_shared<ServiceCalls>();
    auto operations = std::make_shared<RecordedOperations>(services->calls);
    TNaxMetaDataServiceFactories& factories = NaxMetaDataServiceFactories();
    // The factory returns this held object, so the test can compare it with the model's operation
    // system.
    factories.operationSystem = [&] { return operations; };
    factories.graphicSymbolProvider = [&] { return std::make_shared<RecordedSymbols>(services->calls); };
    std::shared_ptr<RecordedTreeViews> treeViews;
    // treeViewSystem is the only factory that receives the model, and the test keeps what it makes
    // to compare it.
    factories.treeViewSystem = [&](INAXMetaData& model) {
        treeViews = std::make_shared<RecordedTreeViews>(services->calls, model);
        return treeViews;
    };
    factories.reports = [&] { return services; };
    factories.reportsForObjectType = [&](TNaxMetaData_Table&) { return services; };
    const auto metaData = Build(kDemo);
    TNaxMetaData_Table* object = metaData->FindTableByID(1);
    EXPECT_EQ(object->GetReports(), services);
    EXPECT_EQ(object->GetReports(), services);
    // Resetting the global factories keeps these doubles out of later builds, while this model
    // keeps what it already took.
    factories = {};

    // Each service takes the data sets of its own selects, read with the model's.
    EXPECT_EQ(services->calls,
              QStringList({"operasjoner -1 41 1", "symboler 4", "trær 2", "rapporter", "tabellrapporter"}));
    EXPECT_EQ(metaData->GetOperationSystem(), operations);
    EXPECT_EQ(metaData->GetTreeViewSystem(), treeViews);
}

namespace {

// A table's report list whose first reading fails, as when the server is briefly away.
struct FailingOnceReports : INaxReportsForObjectType {
    explicit FailingOnceReports(int& loads) : loads(loads) {}
    TNaxMetaData_Table* GetObjectType() override { return nullptr; }
    int GetCount() override { return 0; }
    std::shared_ptr<INaxReport> GetItem(int) override { return {}; }
    // Counts every attempt through the shared int, and only the first attempt throws.
    void Load() override
    {
        if (++loads == 1)
            throw Exception("Rapportene kunne ikke leses");
        loaded = true;
    }
    int& loads;
    bool loaded = false;
};

} // namespace

// A report list whose reading failed is not handed out as if it were the table's reports.
TEST(MetaDataTables, AFailedReadingOfATablesReportsIsRepeatedOnTheNextUse)
{
    int loads = 0;
    NaxMetaDataServiceFactories().reportsForObjectType = [&](TNaxMetaData_Table&) {
        return std::make_shared<FailingOnceReports>(loads);
    };
    TNaxMetaData_Table table(nullptr, "GJENSTAND");
    EXPECT_THROW(table.GetReports(), Exception);
    const auto reports = std::dynamic_pointer_cast<FailingOnceReports>(table.GetReports());
    // The factories are reset before the ASSERT, which returns early on failure and would
    // otherwise leave the global factory set.
    NaxMetaDataServiceFactories() = {};
    ASSERT_TRUE(reports);
    EXPECT_TRUE(reports->loaded);
    EXPECT_EQ(loads, 2);
}
