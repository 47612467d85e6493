/*
 * Tests each query constraint type by its SQL text and by comparing the rows it finds through the
 * Oracle layer with the rows the server finds through its own condition. SetUpTestSuite inserts
 * the case rows once as superuser and registers the advanced string constraint before any test
 * runs. Search builds a builder with one constraint on a field of the root table, and Check
 * compares the text and the ids. Further tests cover how handlers are picked and readers found,
 * values refused as input errors that name the field, session settings that change how literals
 * and dates are read, and a fuzz run that checks tst.fuzz_marker is still empty at its end.
 */
#include "NAXF_UAdvancedQueryHandling.h"
#include "NAX_MetaDataField.h"
#include "NAX_QueryBuilder.h"
#include "NAX_QueryConstraints.h"
#include "NAX_QueryValues.h"
#include "NaxQueryTest.h"
#include "OracleCatalogSnapshot.h"
#include "OracleError.h"
#include "OracleStatementTranslation.h"

#include <QRandomGenerator>

using NaxTest::RaisesWith;

namespace {

// Rows the cases look for, beside the demo collection: names that sound alike, a value with
// a quote, Norwegian letters and a backslash.
const char* const kCaseRows = R"SQL(
INSERT INTO nax_felles.aktor (aktorid, aktortype) VALUES (9001, 'person'), (9002, 'person'), (9003, 'person');
INSERT INTO nax_felles.person (aktorid, navn) VALUES (9001, 'Hansen'), (9002, 'Hanssen'), (9003, 'Olsen');
INSERT INTO nax_etno_gjenstand_o.gjenstand (gjenstandid, museumsnr, emisk, museumsnr_tall) VALUES
  (900001, 'O''BRIEN', 'O''Brien', 15), (900002, 'X-2', 'æøå-kurv', 1.5), (900003, 'X-3', 'a\b', NULL),
  (900004, 'X-4', 'a%b', NULL);
CREATE TABLE tst.fuzz_marker (n integer);
GRANT INSERT, SELECT ON tst.fuzz_marker TO PUBLIC;
)SQL";

// Each serverCondition is appended after one of these prefixes, so it is written in the server's
// own SQL over the unprefixed column names.
const char* const kObjects = "SELECT gjenstandid FROM nax_etno_gjenstand_o.gjenstand WHERE ";
const char* const kPersons = "SELECT aktorid FROM nax_felles.person WHERE ";
const char* const kEvents = "SELECT hid FROM nax_etno_gjenstand_o.hendelser WHERE ";

// One row of a Check table: the root table, a field of it and the typed value.
struct SqlCase {
    const char* table;
    const char* field;
    const char* value;
    // The constraint's text.
    const char* expected;
    // The ids the search must find, as the server finds them by other means.
    const char* serverCondition;
};

class QueryConstraintTest : public NaxTest::QueryTest {
public:
    // Runs once for the suite, so the rows and the marker table are shared by every test and no
    // test may change them.
    static void SetUpTestSuite()
    {
        QueryTest::SetUpTestSuite();
        const auto result = NaxTest::Connection(database().asSuperuser()).execute(QString::fromUtf8(kCaseRows));
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        // The advanced string constraint is registered here, after the rows are in place and
        // before the first test.
        NaxRegisterAdvancedStringConstraint();
    }

protected:
    static TNaxMetaData_Table* DemoTable(const char* name) { return demo->TableByName(QString::fromLatin1(name), QString()); }

    static TNaxMetaData_Field* DemoField(const char* table, const char* field)
    {
        return DemoTable(table)->MustFindFieldByName(QString::fromUtf8(field));
    }

    // A builder of the table with the constraint the factory makes on the root's field.
    static std::unique_ptr<TNaxQueryBuilder> Search(const char* table, const char* field, const QString& value,
                                                    const TNaxConstraintFactory& factory)
    {
        // The builder is moved to the constraints state before the constraint is added to its
        // list.
        auto builder = std::make_unique<TNaxQueryBuilder>(demo, DemoTable(table));
        builder->EnsureState(kNaxQueryStateConstraints);
        builder->GetConstraints()->Add(factory(builder->GetRootTableNode(), DemoField(table, field), value));
        return builder;
    }

    static QString ServerCondition(const char* table, const char* condition)
    {
        const QString root = QString::fromLatin1(table);
        // PERSON and HENDELSER get their own id query; any other table name falls back to the
        // GJENSTAND query.
        const char* select = root == "PERSON" ? kPersons : root == "HENDELSER" ? kEvents : kObjects;
        return QString::fromUtf8(select) + QString::fromUtf8(condition);
    }

    // Each case's text, and the rows its statement finds through the Oracle layer.
    static void Check(const TNaxConstraintFactory& factory, std::initializer_list<SqlCase> cases)
    {
        for (const SqlCase& c : cases) {
            // The trace names the field and value, so a failure inside the loop shows which case
            // failed.
            SCOPED_TRACE(std::string(c.field) + " " + c.value);
            const auto builder = Search(c.table, c.field, QString::fromUtf8(c.value), factory);
            // The constraint's text is read only after the builder has made the statement.
            builder->GetSQL();
            EXPECT_EQ(builder->GetConstraints()->GetItem(0)->GetSQLConstraint(), QString::fromUtf8(c.expected));
            // Both lists come back sorted, so they compare equal only when they hold the same ids.
            EXPECT_EQ(ClientIds(builder->GetSQL()), ServerIds(ServerCondition(c.table, c.serverCondition)));
        }
    }
};

TEST_F(QueryConstraintTest, ContextSearchesFindWordsOfTheDescription)
{
    // The server side uses case-insensitive word-boundary matches: a trailing % turns a whole word
    // into a prefix, "and" needs both words, "or" takes either, and "false" means no row may
    // match.
    Check(NaxConstraintFactory<TNaxContextConstraint>(), {
        {"GJENSTAND", "GJENSTANDSBESKRIVELSE", "ornamentikk", "Contains(GJENSTAND.GJENSTANDSBESKRIVELSE,'ornamentikk')>0",
         "gjenstandsbeskrivelse ~* '\\mornamentikk\\M'"},
        {"GJENSTAND", "GJENSTANDSBESKRIVELSE", "Geometr%", "Contains(GJENSTAND.GJENSTANDSBESKRIVELSE,'Geometr%')>0",
         "gjenstandsbeskrivelse ~* '\\mgeometr'"},
        {"GJENSTAND", "GJENSTANDSBESKRIVELSE", "perler and farger",
         "Contains(GJENSTAND.GJENSTANDSBESKRIVELSE,'perler and farger')>0",
         "gjenstandsbeskrivelse ~* '\\mperler\\M' AND gjenstandsbeskrivelse ~* '\\mfarger\\M'"},
        {"GJENSTAND", "GJENSTANDSBESKRIVELSE", "rødt or svart", "Contains(GJENSTAND.GJENSTANDSBESKRIVELSE,'rødt or svart')>0",
         "gjenstandsbeskrivelse ~* '\\m(rødt|svart)\\M'"},
        {"GJENSTAND", "GJENSTANDSBESKRIVELSE", "O'Brien", "Contains(GJENSTAND.GJENSTANDSBESKRIVELSE,'O''Brien')>0", "false"},
    });
    // Makes sure the first case does find rows, so its comparison of two empty lists cannot pass
    // on its own.
    EXPECT_FALSE(ServerIds(ServerCondition("GJENSTAND", "gjenstandsbeskrivelse ~* '\\mornamentikk\\M'")).isEmpty());
}

TEST_F(QueryConstraintTest, AContextSearchUsesTheTextIndex)
{
    // The statement is translated the same way the Oracle layer does it, and sequential scans are
    // turned off so the plan uses an index wherever one applies.
    const auto builder = Search("GJENSTAND", "GJENSTANDSBESKRIVELSE", "ornamentikk", NaxConstraintFactory<TNaxContextConstraint>());
    const TOracleCatalogSnapshot catalog;
    const QString sql = TranslateOracleStatement(builder->GetSQL(), &catalog).sql;
    NaxTest::Connection server(database().asSuperuser());
    server.execute(QStringLiteral("SET enable_seqscan = off"));
    EXPECT_THAT(server.query(QStringLiteral("EXPLAIN ") + sql).join(u'\n').toStdString(),
                ::testing::HasSubstr("gjenstand_beskrivelse_text_idx"));
}

TEST_F(QueryConstraintTest, StringSearchesFollowTheFieldsCharacterCase)
{
    // MUSEUMSNR is compared as stored with the value upper-cased, while EMISK is compared through
    // upper() on both sides; a lone % becomes a LIKE that matches every non-null value, and
    // VURDERING takes its value lower-cased.
    Check(NaxConstraintFactory<TNaxSimpleStringConstraint>(), {
        {"GJENSTAND", "MUSEUMSNR", "o'brien", "GJENSTAND.MUSEUMSNR = 'O''BRIEN'", "museumsnr = 'O''BRIEN'"},
        {"GJENSTAND", "EMISK", "O'Brien", "upper(GJENSTAND.EMISK) = 'O''BRIEN'", "emisk = 'O''Brien'"},
        {"GJENSTAND", "EMISK", "%", "GJENSTAND.EMISK LIKE '%'", "emisk IS NOT NULL"},
        {"GJENSTAND", "EMISK", "æøå%", "upper(GJENSTAND.EMISK) LIKE 'ÆØÅ%'", "emisk = 'æøå-kurv'"},
        {"GJENSTAND", "VURDERING", "RETUR", "GJENSTAND.VURDERING = 'retur'", "vurdering = 'retur'"},
        // Oracle knows no escape character in LIKE: the backslash is a character like others.
        {"GJENSTAND", "EMISK", "a\\%", "upper(GJENSTAND.EMISK) LIKE 'A\\%'", "emisk = 'a\\b'"},
    });
}

// A login may turn standard_conforming_strings off in its session; a backslash then escapes
// in plain literals, and a backslash-quote would end a typed value's literal early.
TEST_F(QueryConstraintTest, ABackslashQuoteMeansTheSameWithStandardStringsOff)
{
    // The value tries to end the literal with a backslash-quote and add a condition that matches
    // every row.
    const auto builder = Search("GJENSTAND", "EMISK", "x\\' or 1=1 or emisk = 'a\\b",
                                NaxConstraintFactory<TNaxSimpleNormalConstraint>());
    // The setting is turned off for this session only and turned back on before any check, so a
    // failing check cannot leave it off for later tests.
    connection->ExecSQL("select set_config('standard_conforming_strings', 'off', false) from dual", false);
    const QStringList found = ClientIds(builder->GetSQL());
    connection->ExecSQL("select set_config('standard_conforming_strings', 'on', false) from dual", false);
    // Nothing may be found, as no row has that whole value in EMISK.
    EXPECT_EQ(found, QStringList());
    // With the setting back on, the plain value a\b still finds its seeded row.
    EXPECT_EQ(ClientIds(Search("GJENSTAND", "EMISK", "a\\b", NaxConstraintFactory<TNaxSimpleNormalConstraint>())->GetSQL()),
              QStringList{"900003"});
}

TEST_F(QueryConstraintTest, NullSearchesIgnoreTheValue)
{
    // Both "#NULL" and "#null" give IS NULL, and the value itself never reaches the text.
    Check(NaxConstraintFactory<TNaxNullConstraint>(), {
        {"GJENSTAND", "GJENSTANDSBESKRIVELSE", "#NULL", "GJENSTAND.GJENSTANDSBESKRIVELSE IS NULL",
         "gjenstandsbeskrivelse IS NULL"},
        {"GJENSTAND", "MUSEUMSNR_TALL", "#null", "GJENSTAND.MUSEUMSNR_TALL IS NULL", "museumsnr_tall IS NULL"},
    });
}

TEST_F(QueryConstraintTest, NormalSearchesWriteNumbersDatesAndTextsAsTheirFieldsTakeThem)
{
    // " 1,5 " is trimmed and its decimal comma becomes a point, giving 1.5; the date 1.1.2000 is
    // written as the ISO string '2000-01-01'.
    Check(NaxConstraintFactory<TNaxSimpleNormalConstraint>(), {
        {"GJENSTAND", "MUSEUMSNR_TALL", "15", "GJENSTAND.MUSEUMSNR_TALL = 15", "museumsnr_tall = 15"},
        {"GJENSTAND", "MUSEUMSNR_TALL", " 1,5 ", "GJENSTAND.MUSEUMSNR_TALL = 1.5", "museumsnr_tall = 1.5"},
        {"GJENSTAND", "MUSEUMSNR_TALL", "-2", "GJENSTAND.MUSEUMSNR_TALL = -2", "museumsnr_tall = -2"},
        {"GJENSTAND", "EMISK", "O'Brien", "GJENSTAND.EMISK = 'O''Brien'", "emisk = 'O''Brien'"},
        {"HENDELSER", "START_DATO", "1.1.2000", "HENDELSER.START_DATO = '2000-01-01'", "start_dato = date '2000-01-01'"},
    });
}

// Typed dates go to the server as ISO dates, which a session with month-first dates reads
// alike; two-digit years are 00-49 this century and 50-99 the last.
TEST_F(QueryConstraintTest, TypedDatesMeanTheSameInEveryDateStyle)
{
    // For example 1.1.26 becomes 2026-01-01 and 1.1.75 becomes 1975-01-01, while 29.2.00 is taken
    // as the leap day of 2000; a time of day gets seconds appended.
    Check(NaxConstraintFactory<TNaxSimpleNormalConstraint>(), {
        {"HENDELSER", "START_DATO", "1.1.26", "HENDELSER.START_DATO = '2026-01-01'", "start_dato = date '2026-01-01'"},
        {"HENDELSER", "START_DATO", "1.1.75", "HENDELSER.START_DATO = '1975-01-01'", "start_dato = date '1975-01-01'"},
        {"HENDELSER", "START_DATO", "29.2.00", "HENDELSER.START_DATO = '2000-02-29'", "start_dato = date '2000-02-29'"},
        {"HENDELSER", "START_DATO", "3.2.1850 14:05", "HENDELSER.START_DATO = '1850-02-03 14:05:00'",
         "start_dato = timestamp '1850-02-03 14:05'"},
    });
    // A day-first range whose two bounds would read differently if they were taken month-first.
    const auto builder = Search("HENDELSER", "START_DATO", "3.2.1950..12.1.2010", NaxConstraintFactory<TNaxSimpleRangeConstraint>());
    const QStringList expected = ServerIds(ServerCondition("HENDELSER", "start_dato BETWEEN '1950-02-03' AND '2010-01-12'"));
    // Guards against a match in which an empty result would prove nothing.
    ASSERT_FALSE(expected.isEmpty());
    // The current date style is saved so it can be restored after the month-first run.
    const QString dateStyle = connection->SelectString("select current_setting('datestyle') from dual", {});
    connection->ExecSQL("select set_config('datestyle', 'SQL, MDY', false) from dual", false);
    const QStringList found = ClientIds(builder->GetSQL());
    connection->ExecSQL("select set_config('datestyle', '" + dateStyle + "', false) from dual", false);
    EXPECT_EQ(found, expected);
}

TEST_F(QueryConstraintTest, RangeSearchesTakeEitherBoundAndCheckThemByTheFieldsType)
{
    // "10..20" gives BETWEEN, "..20" gives <= and "10.." gives >=; ".." alone gives empty text, so
    // every row matches; on a text field "1..2..3" is split at the first "..".
    Check(NaxConstraintFactory<TNaxSimpleRangeConstraint>(), {
        {"GJENSTAND", "MUSEUMSNR_TALL", "10..20", "GJENSTAND.MUSEUMSNR_TALL BETWEEN 10 AND 20",
         "museumsnr_tall BETWEEN 10 AND 20"},
        {"GJENSTAND", "MUSEUMSNR_TALL", "..20", "GJENSTAND.MUSEUMSNR_TALL <= 20", "museumsnr_tall <= 20"},
        {"GJENSTAND", "MUSEUMSNR_TALL", "10..", "GJENSTAND.MUSEUMSNR_TALL >=10", "museumsnr_tall >= 10"},
        {"GJENSTAND", "MUSEUMSNR_TALL", "-1..5", "GJENSTAND.MUSEUMSNR_TALL BETWEEN -1 AND 5", "museumsnr_tall BETWEEN -1 AND 5"},
        {"GJENSTAND", "MUSEUMSNR_TALL", "1,5 .. 2,5", "GJENSTAND.MUSEUMSNR_TALL BETWEEN 1.5 AND 2.5",
         "museumsnr_tall BETWEEN 1.5 AND 2.5"},
        {"GJENSTAND", "MUSEUMSNR_TALL", "..", "", "true"},
        {"GJENSTAND", "EMISK", "a..b", "GJENSTAND.EMISK BETWEEN 'a' AND 'b'", "emisk BETWEEN 'a' AND 'b'"},
        {"GJENSTAND", "EMISK", "1..2..3", "GJENSTAND.EMISK BETWEEN '1' AND '2..3'", "emisk BETWEEN '1' AND '2..3'"},
        {"HENDELSER", "START_DATO", "1.1.2000..31.12.2000", "HENDELSER.START_DATO BETWEEN '2000-01-01' AND '2000-12-31'",
         "start_dato BETWEEN '2000-01-01' AND '2000-12-31'"},
    });
}

TEST_F(QueryConstraintTest, SubQueriesAreBracketedOnce)
{
    // Surrounding blanks and one outer pair of brackets are removed before the value is wrapped
    // once; a blank value gives no text, so every row matches; a value whose first and last
    // brackets belong to different groups is wrapped again.
    Check(NaxConstraintFactory<TNaxInSubQueryConstraint>(), {
        {"GJENSTAND", "GJENSTANDID", "select gjenstandid from gjenstand where museumsnr = 'O''BRIEN'",
         "(GJENSTAND.GJENSTANDID in (select gjenstandid from gjenstand where museumsnr = 'O''BRIEN'))",
         "museumsnr = 'O''BRIEN'"},
        {"GJENSTAND", "GJENSTANDID", " (select gjenstandid from gjenstand where museumsnr_tall = 15) ",
         "(GJENSTAND.GJENSTANDID in (select gjenstandid from gjenstand where museumsnr_tall = 15))", "museumsnr_tall = 15"},
        {"GJENSTAND", "GJENSTANDID", "  ", "", "true"},
        {"GJENSTAND", "GJENSTANDID", "(select 900001 from dual) union (select 900002 from dual)",
         "(GJENSTAND.GJENSTANDID in ((select 900001 from dual) union (select 900002 from dual)))",
         "gjenstandid IN (900001, 900002)"},
    });
    // A value that starts and ends with a bracket of different groups stays inside the IN:
    // refused by the server, or matching only what its first group finds.
    const auto builder = Search("GJENSTAND", "GJENSTANDID", "(select 900001 from dual) or (1=1)",
                                NaxConstraintFactory<TNaxInSubQueryConstraint>());
    const QString sql = builder->GetSQL();
    EXPECT_EQ(builder->GetConstraints()->GetItem(0)->GetSQLConstraint(),
              "(GJENSTAND.GJENSTANDID in ((select 900001 from dual) or (1=1)))");
    // A server error from that statement is caught and accepted; if it runs, it may only find
    // 900001.
    try {
        EXPECT_THAT(ClientIds(sql), ::testing::IsSubsetOf(QStringList{"900001"}));
    } catch (const EOracleError&) {
    }
}

TEST_F(QueryConstraintTest, AdvancedStringSearchesFindNamesByTheirForm)
{
    // {…} compares the first four characters of the phonetic code, […] compares normalized text
    // with like, "…" compares exactly, a leading % goes through reverse, and unbalanced braces or
    // plain text fall back to an upper-case equality.
    Check(NaxConstraintFactory<TAdvancedStringConstraint>(), {
        {"PERSON", "NAVN", "{hanssen}",
         "substr(nax_charutil.nor_soundex(PERSON.NAVN), 1, 4) = (select nax_charutil.nor_soundex('hanssen') from dual)",
         "substr(nax_charutil.nor_soundex(navn), 1, 4) = 'H525'"},
        {"PERSON", "NAVN", "[hansen]",
         "substr(nax_charutil.normalize(PERSON.NAVN), 1, 200) like (select substr(nax_charutil.normalize_arg('hansen'), 1, 200) from dual)",
         "lower(navn) = 'hansen'"},
        {"PERSON", "NAVN", "\"Hansen\"", "PERSON.NAVN like 'Hansen'", "navn = 'Hansen'"},
        {"PERSON", "NAVN", "\"", "PERSON.NAVN like ''", "false"},
        {"PERSON", "NAVN", "%sen",
         "substr(nax_charutil.reverse(PERSON.NAVN), 1, 200) like (select substr(nax_charutil.reverse('%sen'), 1, 200) from dual)",
         "navn LIKE '%sen'"},
        {"PERSON", "NAVN", "{a}b}", "upper(PERSON.NAVN) = '{A}B}'", "false"},
        {"PERSON", "NAVN", "O'Brien", "upper(PERSON.NAVN) = 'O''BRIEN'", "false"},
    });
    // The seeded Hansen and Hanssen rows must share the code H525, and the seeded Olsen row must
    // not.
    const QStringList found = ServerIds(ServerCondition("PERSON", "substr(nax_charutil.nor_soundex(navn), 1, 4) = 'H525'"));
    EXPECT_TRUE(found.contains("9001") && found.contains("9002") && !found.contains("9003"));
}

TEST_F(QueryConstraintTest, ThePhoneticCodePutsSpellingsOfANameTogether)
{
    // Each name goes to the server function as a text literal, and the code comes back as text.
    const auto code = [](const char* name) {
        return Server(QStringLiteral("SELECT nax_charutil.nor_soundex(%1)").arg(NaxTextLiteral(QString::fromUtf8(name))));
    };
    // Each inner list holds spellings that must get the same code as the first of them.
    const std::vector<std::vector<const char*>> together = {
        {"Hansen", "Hanssen", "Hanzen", "HANSEN"}, {"Aasen", "Åsen"}, {"Philipsen", "Filipsen"},
        {"Christiansen", "Kristiansen"}, {"Hjelle", "Jelle"}, {"Thorsen", "Torsen"}, {"Brück", "Bryk"},
    };
    QStringList codes;
    for (const auto& names : together) {
        for (const char* name : names)
            EXPECT_EQ(code(name), code(names.front())) << name;
        // Only the first spelling of each group is kept, so that different groups can be checked
        // for different codes.
        codes.append(code(names.front()));
    }
    codes.removeDuplicates();
    // After duplicates are removed, one code per group must remain, so no two groups share a code.
    EXPECT_EQ(codes.size(), int(together.size()));
    EXPECT_EQ(code("Hansen"), "H525");
    // Accents are dropped except on å, punctuation is removed, and blanks are trimmed and cut to
    // one.
    EXPECT_EQ(Server("SELECT nax_charutil.normalize('  Crème-Brûlée,  Ål! ')"), "cremebrulee ål");
    // normalize_arg keeps % and _ and drops the trailing point.
    EXPECT_EQ(Server("SELECT nax_charutil.normalize_arg('Ø%d_e.')"), "ø%d_e");
}

TEST_F(QueryConstraintTest, TypedValuesThatTheFieldCannotHoldAreInputErrorsNamingTheField)
{
    struct Case {
        const char* table;
        const char* field;
        TNaxConstraintFactory factory;
        const char* value;
    };
    // Covered: text, a trailing condition and an exponent in a number field; text bounds and three
    // bounds in a number range; an ISO-form date and day 32; and sub-queries with a semicolon, a
    // comment, an unbalanced bracket, or no select at all.
    const Case cases[] = {
        {"GJENSTAND", "MUSEUMSNR_TALL", NaxConstraintFactory<TNaxSimpleNormalConstraint>(), "abc"},
        {"GJENSTAND", "MUSEUMSNR_TALL", NaxConstraintFactory<TNaxSimpleNormalConstraint>(), "1 or 1=1"},
        {"GJENSTAND", "MUSEUMSNR_TALL", NaxConstraintFactory<TNaxSimpleNormalConstraint>(), "1e5"},
        {"GJENSTAND", "MUSEUMSNR_TALL", NaxConstraintFactory<TNaxSimpleRangeConstraint>(), "a..b"},
        {"GJENSTAND", "MUSEUMSNR_TALL", NaxConstraintFactory<TNaxSimpleRangeConstraint>(), "1..2..3"},
        {"GJENSTAND", "MUSEUMSNR_TALL", NaxConstraintFactory<TNaxSimpleRangeConstraint>(), "0) or (1..2"},
        {"HENDELSER", "START_DATO", NaxConstraintFactory<TNaxSimpleNormalConstraint>(), "2000-01-01"},
        {"HENDELSER", "START_DATO", NaxConstraintFactory<TNaxSimpleRangeConstraint>(), "32.1.2000.."},
        {"GJENSTAND", "GJENSTANDID", NaxConstraintFactory<TNaxInSubQueryConstraint>(), "select 1 from dual; delete from x"},
        {"GJENSTAND", "GJENSTANDID", NaxConstraintFactory<TNaxInSubQueryConstraint>(), "select 1 from dual -- x"},
        {"GJENSTAND", "GJENSTANDID", NaxConstraintFactory<TNaxInSubQueryConstraint>(), "select ')' from dual)"},
        {"GJENSTAND", "GJENSTANDID", NaxConstraintFactory<TNaxInSubQueryConstraint>(), "delete from gjenstand"},
    };
    for (const Case& c : cases) {
        const auto builder = Search(c.table, c.field, QString::fromUtf8(c.value), c.factory);
        const QString fieldName = DemoField(c.table, c.field)->GetDisplayName();
        // The message must name the field by its display name in «», so the user can see which
        // entry was refused.
        EXPECT_THAT([&] { builder->GetSQL(); },
                    ::testing::ThrowsMessage<ENaxQueryInputError>(::testing::HasSubstr(("Feltet «" + fieldName + "»").toStdString())))
            << c.value;
    }
}

TEST_F(QueryConstraintTest, TheBestHandlerMakesTheConstraintAndTiesGoToTheFirstRegistered)
{
    struct Case {
        const char* table;
        const char* field;
        const char* value;
        const char* withoutAdvanced;
        const char* withAdvanced;
    };
    const Case cases[] = {
        {"GJENSTAND", "GJENSTANDSBESKRIVELSE", "abc", "Context", "Context"},
        {"GJENSTAND", "GJENSTANDSBESKRIVELSE", "#Null", "Null", "Null"},
        {"GJENSTAND", "MUSEUMSNR", "abc", "String", "AdvancedString"},
        {"GJENSTAND", "MUSEUMSNR", "%abc%", "String", "String"},
        {"GJENSTAND", "MUSEUMSNR", "%abc", "String", "AdvancedString"},
        {"GJENSTAND", "MUSEUMSNR", "1..5", "String", "AdvancedString"},
        {"GJENSTAND", "MUSEUMSNR_TALL", "1..5", "Range", "Range"},
        {"GJENSTAND", "MUSEUMSNR_TALL", "5", "Normal", "Normal"},
        {"GJENSTAND", "MUSEUMSNR_TALL", "#NULL", "Null", "Null"},
        {"HENDELSER", "START_DATO", "1.1.2000..", "Range", "Range"},
    };
    // Starts with the built-in handlers only; FindBestHandler picks the handler that scores
    // highest for the field and value.
    TNAXQueryConstraintHandlers handlers;
    NaxAddBuiltInHandlers(handlers);
    const auto typeMadeBy = [&](const Case& c) {
        const auto table = DemoTable(c.table);
        // A root node built on its own is enough for picking a handler, so no builder is needed
        // here.
        const TNaxNodeField nodeField(TNaxTableNode::CreateRoot(table), DemoField(c.table, c.field));
        const auto constraint = handlers.FindBestHandler(nodeField, QString::fromLatin1(c.value))
                                    ->CreateConstraint(nodeField, QString::fromLatin1(c.value));
        return dynamic_cast<TNaxSimpleQueryConstraint&>(*constraint).GetTypeName();
    };
    for (const Case& c : cases)
        EXPECT_EQ(typeMadeBy(c), c.withoutAdvanced) << c.field << " " << c.value;
    // After the advanced handler is added, plain text, a leading % and "1..5" on MUSEUMSNR go to
    // AdvancedString, while "%abc%" stays with String.
    handlers.AddHandler(NaxCreateAdvancedStringHandler());
    for (const Case& c : cases)
        EXPECT_EQ(typeMadeBy(c), c.withAdvanced) << c.field << " " << c.value;

    // A second handler of the same score loses the tie.
    handlers.AddHandler(std::make_shared<TNaxQueryConstraintHandler>(
        [](TNaxMetaData_Field&, const QString&) { return 45; }, NaxConstraintFactory<TNaxSimpleNormalConstraint>()));
    // Null still wins "#null" after a handler that scores 45 on everything is added, so the
    // handler added first keeps an equal score.
    EXPECT_EQ(typeMadeBy({"GJENSTAND", "MUSEUMSNR", "#null", "", ""}), "Null");
}

TEST_F(QueryConstraintTest, ReadersAreFoundByTypeNameInAnyCaseAndTheirNamesAreUnique)
{
    TNAXQueryConstraintReaders readers;
    NaxAddBuiltInReaders(readers);
    // The lookup "null" finds the reader whose type name is "NULL".
    EXPECT_EQ(readers.FindReader("null")->GetTypeName(), "NULL");
    // The built-in readers alone do not include AdvancedString.
    EXPECT_EQ(readers.FindReader("AdvancedString"), nullptr);
    EXPECT_THAT([&] { readers.AddReader(std::make_shared<TNaxSimpleQueryConstraintReader>(
                          "range", NaxConstraintFactory<TNaxSimpleRangeConstraint>())); },
                ::testing::ThrowsMessage<EAssertionFailed>(
                    ::testing::HasSubstr("Readerens type har samme navn som en annen readers type.")));
    // The suite-wide reader set, built with the advanced constraint registered, does find it even
    // when asked in lower case.
    EXPECT_NE(NaxQueryConstraintReaders().FindReader("advancedstring"), nullptr);
}

// Hostile and random values for every constraint type on text, number and date fields: the
// statement either runs or the value is refused as an input error; no value ends the
// statement early or adds one of its own.
TEST_F(QueryConstraintTest, NoTypedValueChangesWhatTheStatementDoes)
{
    // Fixed hostile values: quotes, statement endings and comments, wildcards, brackets and
    // braces, non-ASCII text, a NUL character, a newline, and a value of 100000 quotes.
    QStringList values{"'", "''", "O'Brien", "x'; insert into tst.fuzz_marker values (1); --",
                       "1); insert into tst.fuzz_marker values (2); --", "a' or '1'='1", "; select 1",
                       "-- comment", "/* comment", "*/", "\\", "\\'", "a\\%", "%", "%%", "_", "..", "...", "1..2..3",
                       "{", "}", "{'}", "[", "]", "[']", "\"", "\"'\"", "{hansen}", "[hansen]", "%sen", "{a}b}",
                       "æøå ÆØÅ", "ß€𝄞", QString(QChar(0)) + "x", "x\ny", "\t", ":bind", "&amp", "and", "or or",
                       "q'[x]'", "select 1 from dual", "(select gjenstandid from gjenstand)",
                       "select 1 from dual where 'a' = ';'", "1,5", "-1..5", "1.1.2000", "1.1.2000..2.2.2002",
                       "#NULL", QString(100000, u'\'')};
    // The fixed seed makes the random values the same on every run.
    QRandomGenerator random(4711);
    // The random values are built from quote, comment, wildcard, bracket and operator characters,
    // letters, digits and Norwegian letters.
    const QString alphabet = QStringLiteral("'\";-/*\\%._{}[]()<>&|:#=ab1 æøå\n");
    for (int i = 0; i < 150; ++i) {
        QString value;
        // bounded(1, 24) excludes its upper bound, so each random value is 1 to 23 characters
        // long.
        for (int n = int(random.bounded(1, 24)); n > 0; --n)
            value += alphabet[int(random.bounded(alphabet.size()))];
        values.append(value);
    }
    const std::vector<std::pair<const char*, const char*>> fields = {
        {"GJENSTAND", "GJENSTANDSBESKRIVELSE"}, {"GJENSTAND", "EMISK"}, {"GJENSTAND", "MUSEUMSNR_TALL"},
        {"HENDELSER", "START_DATO"}};
    const std::vector<TNaxConstraintFactory> factories = {
        NaxConstraintFactory<TNaxContextConstraint>(),      NaxConstraintFactory<TNaxSimpleStringConstraint>(),
        NaxConstraintFactory<TNaxNullConstraint>(),         NaxConstraintFactory<TNaxSimpleNormalConstraint>(),
        NaxConstraintFactory<TNaxInSubQueryConstraint>(),   NaxConstraintFactory<TAdvancedStringConstraint>()};
    int ran = 0;
    int refused = 0;
    for (const auto& [table, field] : fields) {
        // Text fields get all six factories, and the others get only Null, Normal and InSubQuery;
        // any value with ".." also gets Range.
        const bool text = DemoField(table, field)->IsTextField();
        for (const QString& value : values) {
            std::vector<TNaxConstraintFactory> applicable{NaxConstraintFactory<TNaxNullConstraint>(),
                                                          NaxConstraintFactory<TNaxSimpleNormalConstraint>(),
                                                          NaxConstraintFactory<TNaxInSubQueryConstraint>()};
            if (text)
                applicable = factories;
            if (value.contains(QStringLiteral("..")))
                applicable.push_back(NaxConstraintFactory<TNaxSimpleRangeConstraint>());
            for (const auto& factory : applicable) {
                const auto builder = Search(table, field, value, factory);
                // A sub-query is the program's own SQL: one that passed the check may still
                // compare the wrong types, but it must be one statement that parses.
                const bool subQuery = dynamic_cast<TNaxInSubQueryConstraint*>(builder->GetConstraints()->GetItem(0).get());
                // A free-text query the server cannot read is refused with its own message.
                const bool freeText = dynamic_cast<TNaxContextConstraint*>(builder->GetConstraints()->GetItem(0).get());
                try {
                    QStringList ids;
                    // Runs the statement through the Oracle layer; getting through without a throw
                    // counts as ran.
                    connection->FillStrings(builder->GetSQL(), ids, nullptr, 0);
                    ++ran;
                } catch (const ENaxQueryInputError&) {
                    ++refused;
                } catch (const std::exception& error) {
                    const QString message = QString::fromUtf8(error.what());
                    const auto* server = dynamic_cast<const EOracleError*>(&error);
                    // For a free-text constraint, a server error with code 20000 counts as
                    // refused.
                    if (freeText && server && server->ErrorCode() == 20000)
                        ++refused;
                    else if (!subQuery || message.contains(QStringLiteral("syntax")) || message.contains(QStringLiteral("multiple")))
                        ADD_FAILURE() << field << " [" << value.left(80).toStdString() << "]: " << error.what();
                }
            }
        }
    }
    // Both counts must be above zero, so the run really exercised both outcomes.
    EXPECT_GT(ran, 0);
    EXPECT_GT(refused, 0);
    // An empty marker table shows that no injected insert ever ran.
    EXPECT_EQ(Server("SELECT count(*) FROM tst.fuzz_marker"), "0");
}

} // namespace
