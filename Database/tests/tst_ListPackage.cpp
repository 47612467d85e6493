#include "NaxTestConnection.h"
#include "OracleError.h"
#include "OracleTestSupport.h"

#include <gtest/gtest.h>

using namespace NaxTest;

namespace {

// Rows the demo data lacks: an administrator's directory whose group changes it, and
// administrator's lists of every mode (the curator is in groups 1 and 2), one of them in the
// curator's own root; two directories caught in a cycle; and a group of the administrator's
// that the curator is not in.
const char* const kFixture = R"(
SET search_path = nax_felles;
INSERT INTO lister__grupper (gruppe_id, gruppe) VALUES (3, 'Ledelsen');
INSERT INTO lister__brukar_gruppe (gruppe_id, usr) VALUES (3, 'NAXADMIN');
INSERT INTO lister__katalog (katalog_id, forelder_id, namn, usr, gruppe_id, modus) VALUES
  (900, 0, 'Gruppen endrer', 'NAXADMIN', 1, 2), (901, 901, 'Sløyfe A', 'KURATOR', NULL, 0),
  (902, 901, 'Sløyfe B', 'KURATOR', NULL, 0), (903, 2, 'Kuratorens med fremmed liste', 'KURATOR', NULL, 0);
UPDATE lister__katalog SET forelder_id = 902 WHERE katalog_id = 901;
INSERT INTO lister__liste (liste_id, katalog_id, namn, usr, gruppe_id, modus, tabell_id) VALUES
  (900, 900, 'Gruppen endrer', 'NAXADMIN', 1, 2, 1), (901, 900, 'Magasinet leser', 'NAXADMIN', 2, 1, 1),
  (902, 900, 'Alle endrer', 'NAXADMIN', NULL, 4, 1), (903, 900, 'Privat', 'NAXADMIN', NULL, 0, 1),
  (904, 903, 'Fremmed', 'NAXADMIN', NULL, 3, 1);
)";

class ListPackageTest : public DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        Connection superuser(database().asSuperuser());
        const auto result = superuser.execute(QString::fromUtf8(kFixture));
        ASSERT_TRUE(result.error.isEmpty()) << qPrintable(result.error);
    }

    // Runs the statements in a transaction that is rolled back; the error's SQLSTATE, or
    // empty, and the last statement's first value.
    struct Outcome {
        QString state;
        QString value;
    };
    static Outcome Attempt(const QString& user, const QString& sql)
    {
        Connection connection(database().as(user));
        connection.execute(QStringLiteral("BEGIN; SET LOCAL search_path = nax_felles"));
        const auto result = connection.execute(sql);
        connection.execute(QStringLiteral("ROLLBACK"));
        Outcome outcome;
        outcome.state = result.error.section(QLatin1Char(' '), 0, 0);
        if (!result.rows.isEmpty() && !result.rows.first().isEmpty())
            outcome.value = result.rows.first().first();
        return outcome;
    }
};

// The refusal of the package; 42501 is the server's own refusal of direct writes.
const QString kRefused = QStringLiteral("NX100");
const QString kNoRight = QStringLiteral("42501");

// The curator's own temporary table in place of the lists, claiming the administrator's
// private list 903: the package must go on reading the real one.
const QString kFakeList = QStringLiteral(
    "CREATE TEMP TABLE lister__liste (LIKE nax_felles.lister__liste INCLUDING DEFAULTS); "
    "INSERT INTO lister__liste (liste_id, katalog_id, namn, usr, modus, tabell_id) VALUES (903, 900, 'Lånt', 'KURATOR', 0, 1); ");

TEST_F(ListPackageTest, RightsFollowOwnerGroupModeAndRole)
{
    const struct {
        const char* user;
        QString sql;
        QString state;
    } cases[] = {
        // Own rows; a group that may change; a group that may only read; everybody changes.
        {"kurator", "CALL lister__pakke.liste_namn(1, 'Nytt navn')", {}},
        {"kurator", "CALL lister__pakke.liste_namn(900, 'Nytt navn')", {}},
        {"kurator", "CALL lister__pakke.liste_namn(901, 'Nytt navn')", kRefused},
        {"kurator", "CALL lister__pakke.liste_namn(902, 'Nytt navn')", {}},
        {"kurator", "CALL lister__pakke.liste_sett_inn(900, 1, ARRAY[1], NULL)", {}},
        {"kurator", "CALL lister__pakke.liste_sett_inn(901, 1, ARRAY[1], NULL)", kRefused},
        // Owner, group, mode and type are the owner's, even where the group changes the rest.
        {"kurator", "CALL lister__pakke.liste_eigar(900, 'KURATOR')", kRefused},
        {"kurator", "CALL lister__pakke.liste_modus(1, 3)", {}},
        {"kurator", "CALL lister__pakke.katalog_type(900, 'PROSJEKT')", kRefused},
        {"kurator", "CALL lister__pakke.katalog_ny(NULL, 'Ny katalog', 900)", {}},
        // A hidden row is as good as missing; the top and the standard navigator are the
        // administrators'.
        {"kurator", "CALL lister__pakke.liste_slett(903)", kRefused},
        {"kurator", "CALL lister__pakke.katalog_namn(0, 'Topp')", kRefused},
        {"kurator", "CALL lister__pakke.katalog_ny(NULL, 'Ny katalog', 5)", kRefused},
        {"naxadmin", "CALL lister__pakke.katalog_namn(0, 'Topp')", {}},
        {"naxadmin", "CALL lister__pakke.liste_eigar(1, 'NAXADMIN')", {}},
        {"naxadmin", "CALL lister__pakke.liste_namn(903, 'Nytt navn')", {}},
        // The guest changes nothing, not even in the own root.
        {"gjest", "CALL lister__pakke.katalog_ny(NULL, 'Ny katalog', 3)", kRefused},
        {"gjest", "CALL lister__pakke.liste_namn(902, 'Nytt navn')", kRefused},
        // Nobody writes the tables directly, the groups and their members included, nor
        // through the view of the root directories.
        {"kurator", "UPDATE lister__liste SET namn = 'x' WHERE liste_id = 1", kNoRight},
        {"naxadmin", "DELETE FROM lister__listedata", kNoRight},
        {"kurator", "INSERT INTO lister__brukar_gruppe (gruppe_id, usr) VALUES (3, 'KURATOR')", kNoRight},
        {"kurator", "UPDATE lister__grupper SET gruppe = 'x'", kNoRight},
        {"kurator", "UPDATE lister__rotkatalogar SET namn = 'x' WHERE katalog_id = 4", kNoRight},
        // Groups and members are the administrators' (group 1 is in use).
        {"kurator", "CALL lister__pakke.gruppe_medlem_inn(3, 'kurator')", kRefused},
        {"kurator", "CALL lister__pakke.gruppe_ny(NULL, 'Egen gruppe')", kRefused},
        {"naxadmin", "CALL lister__pakke.gruppe_slett(1)", kRefused},
        {"naxadmin", "CALL lister__pakke.gruppe_slett(3)", {}},
        // A temporary table of the caller's is no list of the package's.
        {"kurator", kFakeList + "CALL lister__pakke.liste_ta_ut(903, 1, ARRAY[1])", kRefused},
        {"kurator", kFakeList + "CALL lister__pakke.liste_sett_inn(903, 1, ARRAY[1], NULL)", kRefused},
        {"kurator", kFakeList + "CALL lister__pakke.objekt_ordning(903, 1, 1, 10, 10, 1)", kRefused},
        // A shortcut to what the caller may not read, even unnamed, is refused.
        {"kurator", "CALL lister__pakke.liste_ny(NULL, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'LISTE', 903, NULL)",
         kRefused},
        {"kurator", "CALL lister__pakke.liste_ny(NULL, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'KATALOG', NULL, 1)",
         kRefused},
        // A report goes only into a folder the caller may change (1 is the administrator's own).
        {"kurator", "INSERT INTO rapporter__rapport (folder_id, item_name, usr, modus) VALUES (2, 'Ny', 'KURATOR', 0)", {}},
        {"kurator", "INSERT INTO rapporter__rapport (folder_id, item_name, usr, modus) VALUES (1, 'Ny', 'KURATOR', 0)",
         kNoRight},
        {"kurator", "UPDATE rapporter__rapport SET folder_id = 1 WHERE item_id = 1", kNoRight},
        // A directory holding what the user may not change stays.
        {"kurator", "CALL lister__pakke.katalog_slett(903)", kRefused},
        {"kurator", "CALL lister__pakke.katalog_slett(24)", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Attempt(QString::fromUtf8(c.user), c.sql).state, c.state) << c.user << ": " << qPrintable(c.sql);

    const struct {
        const char* user;
        const char* sql;
        const char* value;
    } answers[] = {
        {"kurator", "SELECT string_agg(liste_id::text, ',' ORDER BY liste_id) FROM lister__liste WHERE liste_id >= 900",
         "900,901,902,904"},
        // What everybody reads, and the shortcuts in the guest's own navigator.
        {"gjest", "SELECT string_agg(liste_id::text, ',' ORDER BY liste_id) FROM lister__liste",
         "4,24,25,26,877,878,879,880,881,882,883,902,904,1001,1002,1003,1004,1005,1006,1007,1008,1009"},
        {"gjest", "SELECT count(*) FROM lister__listedata WHERE liste_id = 1", "0"},
        {"kurator", "SELECT count(*) > 0 FROM lister__listedata WHERE liste_id = 1", "t"},
        {"naxadmin", "SELECT count(*) FROM lister__liste WHERE liste_id = 903", "1"},
        {"kurator", "SELECT lister__pakke.liste_skrivbar(900)::text || lister__pakke.liste_skrivbar(901)::text", "truefalse"},
        {"gjest", "SELECT lister__pakke.liste_skrivbar(902)::text || lister__pakke.katalog_skrivbar(3)::text", "falsefalse"},
        {"naxadmin", "SELECT lister__pakke.katalog_skrivbar(0)::text || lister__pakke.katalog_skrivbar(5)::text", "truetrue"},
        // The guest's own temporary membership table makes the guest a member of nothing.
        {"gjest", "CREATE TEMP TABLE lister__brukar_gruppe AS SELECT gruppe_id, 'GJEST'::varchar AS usr "
                  "FROM nax_felles.lister__grupper; SELECT count(*) FROM lister__liste WHERE modus IN (1, 2)", "0"},
        {"naxadmin", "CALL lister__pakke.gruppe_medlem_inn(3, 'kurator'); "
                     "SELECT string_agg(usr, ',' ORDER BY usr) FROM lister__brukar_gruppe WHERE gruppe_id = 3", "KURATOR,NAXADMIN"},
        {"naxadmin", "CALL lister__pakke.gruppe_ny(NULL, 'Ny gruppe')", "4"},
    };
    for (const auto& a : answers)
        EXPECT_EQ(Attempt(QString::fromUtf8(a.user), QString::fromUtf8(a.sql)).value, QString::fromUtf8(a.value))
            << a.user << ": " << a.sql;
}

TEST_F(ListPackageTest, EachRoutineKeepsItsContract)
{
    const struct {
        const char* sql;
        const char* value;
    } cases[] = {
        // Paths run up to the top; a cycle ends without reaching it; a hidden directory has none.
        {"SELECT lister__pakke.katalog_sti(24)", "24#2#0"},
        {"SELECT lister__pakke.katalog_sti(901)", "901#902"},
        {"SELECT lister__pakke.katalog_sti(1)", ""},
        // The four shapes of a new list; a shortcut without a name takes its target's.
        {"CALL lister__pakke.liste_ny(NULL, 2); SELECT namn || coalesce(tabell_id, 0) || usr FROM lister__liste "
         "ORDER BY liste_id DESC LIMIT 1", "Ny liste0KURATOR"},
        {"CALL lister__pakke.liste_ny(NULL, 2, 32); SELECT tabell_id FROM lister__liste ORDER BY liste_id DESC LIMIT 1", "32"},
        {"CALL lister__pakke.liste_ny(NULL, 2, NULL, 'Navngitt'); SELECT namn FROM lister__liste ORDER BY liste_id DESC LIMIT 1",
         "Navngitt"},
        {"CALL lister__pakke.liste_ny(NULL, 12, NULL, NULL, 'kurator', NULL, NULL, NULL, NULL, 'LISTE', 1, NULL); "
         "SELECT namn || snarvegtype FROM lister__liste ORDER BY liste_id DESC LIMIT 1", "Masker og trommerLISTE"},
        {"CALL lister__pakke.liste_ny(NULL, 12, 30, NULL, NULL, NULL, NULL, NULL, NULL, 'SOKJESKJEMA', NULL, NULL); "
         "SELECT namn FROM lister__liste ORDER BY liste_id DESC LIMIT 1", "Person"},
        // Only the ids not in the list come back, each once; a list of several tables takes any.
        {"CALL lister__pakke.liste_sett_inn(3, 1, ARRAY[-1, -2, -2], NULL); "
         "CALL lister__pakke.liste_sett_inn(3, 1, ARRAY[-3, -2], NULL)", "{-3}"},
        {"CALL lister__pakke.liste_sett_inn(21, 30, ARRAY[-1], NULL)", "{-1}"},
        {"CALL lister__pakke.liste_sett_inn(3, 1, ARRAY[-5, -6], NULL); CALL lister__pakke.liste_ta_ut(3, 1, ARRAY[-5, -6]); "
         "SELECT count(*) FROM lister__listedata WHERE liste_id = 3 AND objekt_id < 0", "0"},
        {"CALL lister__pakke.liste_sett_inn(3, 1, ARRAY[-1, -2], NULL); CALL lister__pakke.liste_ta_ut(3, 1, -1::bigint); "
         "SELECT string_agg(objekt_id::text, ',') FROM lister__listedata WHERE liste_id = 3 AND objekt_id < 0", "-2"},
        // The list's directory as text, and a move; a change renews endra.
        {"SELECT lister__pakke.liste_katalog(1)", "24"},
        {"CALL lister__pakke.liste_katalog(1, 2); SELECT katalog_id || (endra > oppretta)::text FROM lister__liste "
         "WHERE liste_id = 1", "2true"},
        {"CALL lister__pakke.katalog_ny(NULL, 'Ny katalog', 2); SELECT namn || usr || forelder_id FROM lister__katalog "
         "ORDER BY katalog_id DESC LIMIT 1", "Ny katalogKURATOR2"},
        {"CALL lister__pakke.katalog_forelder(24, 22); SELECT forelder_id FROM lister__katalog WHERE katalog_id = 24", "22"},
    };
    for (const auto& c : cases) {
        const auto outcome = Attempt(kCurator, QString::fromUtf8(c.sql));
        EXPECT_EQ(outcome.state, QString()) << c.sql;
        EXPECT_EQ(outcome.value, QString::fromUtf8(c.value)) << c.sql;
    }

    const char* const refused[] = {
        "CALL lister__pakke.liste_sett_inn(21, 0, ARRAY[1], NULL)",
        "CALL lister__pakke.liste_sett_inn(3, 30, ARRAY[1], NULL)",
        "CALL lister__pakke.liste_ny(NULL, 12, NULL, NULL, 'NAXADMIN', NULL, NULL, NULL, NULL, 'LISTE', 1, NULL)",
        "CALL lister__pakke.katalog_forelder(2, 24)",
        "CALL lister__pakke.katalog_forelder(24, 24)",
        "CALL lister__pakke.liste_namn(1, '')",
        "CALL lister__pakke.liste_namn(99999, 'x')",
    };
    for (const char* sql : refused)
        EXPECT_EQ(Attempt(kCurator, QString::fromUtf8(sql)).state, kRefused) << sql;
}

TEST_F(ListPackageTest, NothingIsCommittedByThePackage)
{
    Connection curator(database().as(kCurator));
    curator.execute(QStringLiteral("BEGIN"));
    const auto made = curator.execute(QStringLiteral("CALL lister__pakke.katalog_ny(NULL, 'Ny katalog', 2)"));
    ASSERT_TRUE(made.error.isEmpty()) << qPrintable(made.error);
    const QString id = made.rows.first().first();
    curator.execute(QStringLiteral("CALL lister__pakke.liste_ny(NULL, %1)").arg(id));
    curator.execute(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(curator.value(QStringLiteral("SELECT count(*) FROM nax_felles.lister__katalog WHERE katalog_id = %1").arg(id)),
              QStringLiteral("0"));
}

// The package as the client calls it, through the Oracle layer.
class ListPackageCallTest : public OracleTest::OracleDatabaseTest {};

// The client's block with the id bound as a string, as Oracle converts it, and as the
// client's integer array.
TEST_F(ListPackageCallTest, AMemberIsRemovedByAnIdGivenAsText)
{
    auto session = LogOn(kCurator);
    const auto member = [&](const QString& id) {
        return Select(*session, QStringLiteral("select count(*) from lister__listedata where liste_id = 3 and objekt_id = %1").arg(id))
            .toInt();
    };
    const auto removeObjects = [&](const QVariant& ids, TOracleVariableType type) {
        TOracleQuery query;
        query.SetSession(session.get());
        query.SetSQL(QStringLiteral("begin lister__pakke.liste_ta_ut (:p_listId, :p_tableId, :p_objectIds); end;"));
        query.DeclareVariable(QStringLiteral("p_listId"), otInteger);
        query.DeclareVariable(QStringLiteral("p_tableId"), otInteger);
        query.DeclareVariable(QStringLiteral("p_objectIds"), type);
        if (ids.typeId() == QMetaType::QVariantList)
            query.DimPLSQLTable(QStringLiteral("p_objectIds"), int(ids.toList().size()));
        query.SetVariable(QStringLiteral("p_listId"), 3);
        query.SetVariable(QStringLiteral("p_tableId"), 1);
        query.SetVariable(QStringLiteral("p_objectIds"), ids);
        query.Execute();
    };
    Superuser().Query(QStringLiteral("INSERT INTO nax_felles.lister__listedata (liste_id, tabell_id, objekt_id) "
                                     "VALUES (3, 1, -7), (3, 1, -8), (3, 1, -9)"));

    removeObjects(QStringLiteral(" -7"), otString);
    EXPECT_EQ(member(QStringLiteral("-7")), 0);
    removeObjects(QVariantList{qint64(-8)}, otInteger);
    EXPECT_EQ(member(QStringLiteral("-8")), 0);
    EXPECT_EQ(OracleTest::ErrorCodeOf([&] { removeObjects(QStringLiteral("-9x"), otString); }), 20100);
    EXPECT_EQ(member(QStringLiteral("-9")), 1);
    session->Rollback();
}

} // namespace
