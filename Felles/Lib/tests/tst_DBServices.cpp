/*
 * Exercises the TNAXDOADBServices database services and related Zy and Nax helpers against a live
 * test database, comparing what they return with what a separate superuser connection reads. The
 * fixture creates a service file and the svtest schema once per suite. Before each test it resets
 * table ting to three known rows and opens a fresh services object, on a new session logged on as
 * the curator. Tests then drive selects, binds, transactions, sequences, schemas, roles, pending
 * edits, clones and reconnects through that object, and most of them check that committed data,
 * roles, schema and registry calls end up as expected.
 */
#include "NAX_DOADBServices_Imp.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_Basis.h"
#include "NAX_Dialogs.h"
#include "NAX_SessionHooks.h"
#include "NaxException.h"
#include "NaxMessageRecorder.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"
#include "NaxTestWait.h"
#include "OracleDataSet.h"
#include "OracleError.h"
#include "OracleEvent.h"
#include "OracleLob.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "ZyBasis.h"
#include "ZyDBMisc.h"
#include "NaxRaises.h"

#include <QAbstractButton>
#include <gmock/gmock.h>
#include <QDialog>
#include <QLabel>
#include <set>

namespace {

using NaxTest::Raises;

// Service name every test session logs on with; the service file made in SetUpTestSuite is what
// makes this name reach the database as the curator.
const QString kService = QStringLiteral("nax_services_test");

// Run once per suite by the superuser. Sequence negativ starts at -1, so its first value is -1,
// which the sequence test relies on. The grants to PUBLIC let the curator and administrator
// sessions read and write the table and draw from the sequences.
const char* const kSchema = R"SQL(
CREATE SCHEMA svtest;
GRANT USAGE ON SCHEMA svtest TO PUBLIC;
CREATE TABLE svtest.ting (id integer PRIMARY KEY, navn varchar(40), tall integer, notat text, bilde oid, dato timestamp,
                          vekt numeric, data bytea);
CALL nax_compat.add_rowid('svtest.ting');
CREATE SEQUENCE svtest.teller;
CREATE SEQUENCE svtest.negativ MINVALUE -5 START -1;
GRANT ALL ON ALL TABLES IN SCHEMA svtest TO PUBLIC;
GRANT ALL ON ALL SEQUENCES IN SCHEMA svtest TO PUBLIC;
GRANT USAGE ON SEQUENCE nax_compat.rowid_seq TO PUBLIC;
)SQL";

// The action raises an exception of the system with exactly this text.
// The action raises the Oracle error with exactly this message.
// Records what the database services tell the session monitor.
class RecordingRegistry : public INaxSessionRegistry {
public:
    // Installs this object as the session registry and keeps the one it replaced, so nested
    // recorders must end in the reverse order of their creation to restore the right one.
    RecordingRegistry() : m_previous(SetNaxSessionRegistry(this)) {}
    ~RecordingRegistry() override { SetNaxSessionRegistry(m_previous); }
    // Each call is appended with its kind, so the vector keeps the exact order in which sessions
    // were registered and reregistered.
    void RegisterOracleSession(TOracleSession* session) override { calls.push_back({"register", session}); }
    void ReregisterOracleSession(TOracleSession* session) override { calls.push_back({"reregister", session}); }

    // Read by the clone test, which checks the last entry and counts the register entries for one
    // session.
    std::vector<std::pair<QString, TOracleSession*>> calls;

private:
    INaxSessionRegistry* m_previous;
};

// Fixture: suite-wide schema and service file, plus per-test table contents and a services object.
class DBServicesTest : public NaxTest::DatabaseTest {
public:
    // The base setup must run first because database() is used to build the service file and to
    // reach the superuser; the schema is created only after the service file exists.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        serviceFile = std::make_unique<NaxTest::ServiceFile>(kService, database().as(NaxTest::kCurator));
        NaxTest::Connection(database().asSuperuser()).execute(QString::fromUtf8(kSchema));
    }
    static void TearDownTestSuite()
    {
        // Torn down in reverse order of setup, so the service file is gone before the database it
        // points at.
        serviceFile.reset();
        DatabaseTest::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        // Truncate and insert run on a superuser connection that commits on its own, so each test
        // starts from the same three rows whatever the last test left.
        Superuser("TRUNCATE svtest.ting");
        // Row 1's notat is 'lang tekst ' (11 characters) repeated 10000 times, that is 110000
        // characters, the size several tests check to prove a CLOB is read whole. Row 2 has null
        // tall and notat, and row 3 has a null navn and an empty notat.
        Superuser("INSERT INTO svtest.ting (id, navn, tall, notat) VALUES (1, 'Ask', 10, repeat('lang tekst ', 10000)), "
                  "(2, 'Bjørk', NULL, NULL), (3, NULL, 30, '')");
        // Opened after the data is in place, so the new session sees the reset rows.
        services = Services();
    }

    // Builds a session for the given user on kService, hands it to a new services object and only
    // then logs on, so the logon happens with the services already attached to the session.
    static std::shared_ptr<TNAXDOADBServices> Services(const QString& user = NaxTest::kCurator)
    {
        auto* session = new TOracleSession;
        session->SetLogonUsername(user);
        session->SetLogonDatabase(kService);
        auto result = std::make_shared<TNAXDOADBServices>(session, true);
        session->LogOn();
        return result;
    }

    // Uses a new connection on every call, so it sees only committed work of the services'
    // session. An SQL error records a test failure but still returns, and the result is the first
    // column of the first row, or an empty QString when there are no rows.
    static QString Superuser(const QString& sql)
    {
        NaxTest::Connection connection(database().asSuperuser());
        const auto result = connection.execute(sql);
        EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        return result.rows.isEmpty() ? QString() : result.rows.front().front();
    }

    // Turns a role text such as "A, B" into {A, B}, so roles compare without regard to order; an
    // empty text gives an empty set because empty parts are skipped.
    static std::set<QString> Split(const QString& roles)
    {
        const QStringList parts = roles.split(QStringLiteral(", "), Qt::SkipEmptyParts);
        return {parts.cbegin(), parts.cend()};
    }

    // Shared by all tests of the suite and released in TearDownTestSuite.
    static inline std::unique_ptr<NaxTest::ServiceFile> serviceFile;
    std::shared_ptr<TNAXDOADBServices> services;
};

} // namespace

TEST_F(DBServicesTest, SelectsGiveTheDefaultForNoRowAndForNull)
{
    // Row 1 has both values, row 2 a null number, row 3 a null name, row 99 is missing.
    EXPECT_EQ(services->SelectInteger("select tall from svtest.ting where id = 1", -7), 10);
    // SelectString and SelectVariant return the value itself when the row exists and the column is
    // not null.
    EXPECT_EQ(services->SelectString("select navn from svtest.ting where id = 1", "ingen"), "Ask");
    EXPECT_EQ(services->SelectVariant("select tall from svtest.ting where id = 1", "x"), QVariant(10));
    // Both a null column (row 2's tall) and a missing row (99) must give the default, for the
    // integer and the variant selects alike.
    for (const char* where : {"id = 2", "id = 99"}) {
        EXPECT_EQ(services->SelectInteger(QString("select tall from svtest.ting where ") + where, -7), -7) << where;
        EXPECT_EQ(services->SelectVariant(QString("select tall from svtest.ting where ") + where, "x"), QVariant("x")) << where;
    }
    for (const char* where : {"id = 3", "id = 99"})
        EXPECT_EQ(services->SelectString(QString("select navn from svtest.ting where ") + where, "ingen"), "ingen") << where;
    // Row 1's notat is 11 × 10000 = 110000 characters, so any truncation of the long text shows as
    // a smaller size.
    EXPECT_EQ(services->SelectString("select notat from svtest.ting where id = 1", {}).size(), 110000) << "a CLOB is read whole";
}

TEST_F(DBServicesTest, SelectRowWantsAtMostOneRow)
{
    // A missing row gives a null QVariant rather than an empty list.
    EXPECT_TRUE(services->SelectRow("select id, navn from svtest.ting where id = 99").isNull());
    // One row comes back as a QVariantList with one entry per column, and row 2's null tall
    // becomes an invalid QVariant.
    EXPECT_EQ(services->SelectRow("select id, navn, tall from svtest.ting where id = 2"),
              QVariant(QVariantList{2, "Bjørk", QVariant()}));
    // id < 3 matches rows 1 and 2, and a second row raises instead of returning the first.
    EXPECT_THAT([&] { services->SelectRow("select id from svtest.ting where id < 3"); },
              Raises("Spørring returnerer mer enn en rad"));
}

TEST_F(DBServicesTest, FillStringsCountsRowsAndStoresColumnTwoOrTheDefault)
{
    // The list starts with an entry, to show FillStrings appends rather than replaces.
    QStringList strings{"først"};
    QList<qint64> objects;
    // Returns the row count (3). Column one is appended to strings, with nvl turning row 3's null
    // name into 'uten', and column two goes to objects, where row 2's null tall becomes the
    // default -1.
    EXPECT_EQ(services->FillStrings("select nvl(navn, 'uten'), tall from svtest.ting order by id", strings, &objects, -1), 3);
    EXPECT_EQ(strings, (QStringList{"først", "Ask", "Bjørk", "uten"}));
    EXPECT_EQ(objects, (QList<qint64>{10, -1, 30}));
    QStringList plain;
    // With no objects list only column one is used, and the default is then never needed.
    EXPECT_EQ(services->FillStrings("select navn from svtest.ting where id = 1", plain, nullptr, 0), 1);
    EXPECT_EQ(plain, QStringList{"Ask"});
}

TEST_F(DBServicesTest, EachVariantTakesBindValues)
{
    // Binds id = 2, shared by several cases below.
    const TZyBindValues second{{"id", 2}};
    const struct {
        const char* variant;
        std::function<QString()> call;
        const char* expected;
    } cases[] = {
        {"SelectInteger",
         [&] { return QString::number(services->SelectInteger("select tall from svtest.ting where navn = :navn", {{"navn", "Ask"}}, -1)); },
         "10"},
        {"SelectString", [&] { return services->SelectString("select navn from svtest.ting where id = :id", second, {}); }, "Bjørk"},
        {"SelectVariant",
         [&] { return services->SelectVariant("select navn from svtest.ting where tall = :tall", {{"tall", 10.0}}, {}).toString(); },
         "Ask"},
        {"SelectRow",
         [&] { return services->SelectRow("select id, navn from svtest.ting where id = :id", second).toStringList().join(','); },
         "2,Bjørk"},
        {"FillStrings",
         [&] {
             QStringList names;
             QList<qint64> numbers;
             // id <= 2 gives rows 1 and 2, so names are Ask,Bjørk and numbers are 10 and, for row
             // 2's null tall, the default -1.
             const int rows = services->FillStrings("select navn, tall from svtest.ting where id <= :id order by id", second,
                                                    names, &numbers, -1);
             return QStringLiteral("%1:%2:%3,%4").arg(rows).arg(names.join(',')).arg(numbers[0]).arg(numbers[1]);
         },
         "2:Ask,Bjørk:10,-1"},
        {"OpenDataSet",
         [&] {
             // id >= 2 gives rows 2 and 3. Closing and reopening checks that the bind values stay
             // with the dataset for the second open.
             const auto dataSet = services->OpenDataSet("select navn from svtest.ting where id >= :id", second);
             dataSet->Close();
             dataSet->Open();
             return QString::number(dataSet->RecordCount());
         },
         "2"},
        {"OpenQuery",
         [&] { return services->OpenQuery("select navn from svtest.ting where id = :id", second, false)->FieldAsString(0); },
         "Bjørk"},
        {"ZyExecuteNewQuery",
         [&] {
             return ZyExecuteNewQuery(services->GetSession(), "select navn from svtest.ting where id = :id", second)
                 ->FieldAsString(0);
         },
         "Bjørk"},
        {"query dataset",
         [&] {
             // The second SetSQL brings its own binds: id >= 2 gives 2 rows, then navn = Ask gives
             // 1, so the earlier id bind does not carry over.
             const auto query = std::make_shared<TZyDOAQueryDataset>(services->GetSession());
             query->SetSQL("select navn from svtest.ting where id >= :id", second);
             query->Open();
             const int before = query->GetDataset()->RecordCount();
             query->SetSQL("select navn from svtest.ting where navn = :navn", {{"navn", "Ask"}});
             query->Open();
             return QStringLiteral("%1,%2").arg(before).arg(query->GetDataset()->RecordCount());
         },
         "2,1"},
        {"ExecSQLRowsProcessed",
         [&] {
             // id > 1 matches rows 2 and 3, so two rows are processed.
             return QString::number(services->ExecSQLRowsProcessed("update svtest.ting set tall = :tall where id > :id",
                                                                    {{"tall", 7}, {"id", 1}}));
         },
         "2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.variant;
    // None of the calls above left a wait state counted by the wait manager.
    EXPECT_EQ(NaxWaitManager().Count(), 0);
}

// In a block the values are written in as literals of the bind's type, so a wrong type
// does not reach the column.
TEST_F(DBServicesTest, ABindValueIsTypedByItsVariant)
{
    // Each case writes one value into one column of row 1, commits, and reads it back as text.
    // '<null>' is the coalesce marker for null, so an empty string is shown to be stored as null,
    // and true becomes 1 in the integer column.
    const struct {
        const char* column;
        QVariant value;
        const char* stored;
    } cases[] = {
        {"dato", QDate(2024, 5, 17), "2024-05-17 00:00:00"},
        {"dato", QDateTime(QDate(2024, 5, 17), QTime(13, 45, 30)), "2024-05-17 13:45:30"},
        {"vekt", 2.5, "2.5"},
        {"data", QByteArray::fromHex("00ff"), "\\x00ff"},
        {"tall", 42, "42"},
        {"tall", qint64(-7), "-7"},
        {"tall", true, "1"},
        {"navn", "Eik", "Eik"},
        {"navn", QChar('Q'), "Q"},
        {"navn", "", "<null>"},
        {"navn", QVariant(), "<null>"},
    };
    for (const auto& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        // Wrapped in begin ... end so the value takes the block path that the comment above
        // describes.
        services->ExecSQL("begin update svtest.ting set " + column + " = :verdi where id = 1; end;", {{"verdi", c.value}}, false);
        // The commit is needed because Superuser reads through a different connection.
        services->Commit();
        EXPECT_EQ(Superuser("SELECT coalesce(" + column + "::text, '<null>') FROM svtest.ting WHERE id = 1"), c.stored)
            << c.column << " " << c.value.typeName();
    }
    // A QStringList has no bind type, and the internal error names the variable and the type.
    EXPECT_THAT([&] { services->ExecSQL("begin null; end;", {{"verdi", QStringList{"a"}}}, false); },
                Raises(InternalErrorText("Verdien for :verdi er av en type som ikke kan bindes: QStringList", "")));
}

// Sequence and schema names cannot be bound; they are looked up in the catalogue first,
// and only a name found there is used.
TEST_F(DBServicesTest, SequenceAndSchemaNamesMustBeInTheCatalogue)
{
    TOracleSession* session = services->GetSession();
    // Looked up in upper case, so the catalogue lookup ignores case.
    const qint64 first = services->GetNextSequenceValue("SVTEST.TELLER");
    // Both helpers draw from the same sequence, so the second value is first + 1.
    EXPECT_EQ(ZyGetNextSequenceValue(session, "svtest.teller"), first + 1);
    // A missing sequence, a bare name not on the search path, a table, a missing schema, and texts
    // that would alter the statement if written into it: each must raise ORA-02289 with the name
    // echoed back.
    for (const char* name : {"svtest.mangler", "teller", "svtest.ting", "mangler.teller", "svtest.teller.nextval + 1000 x, svtest.teller",
                             "svtest.teller.nextval from dual --"}) {
        const QString message = QStringLiteral("Sekvensen finnes ikke (ORA-02289: sequence does not exist (%1))").arg(name);
        EXPECT_THAT([&] { services->GetNextSequenceValue(name); }, Raises<EOracleError>(message)) << name;
        EXPECT_THAT([&] { ZyGetNextSequenceValue(session, name); }, Raises<EOracleError>(message)) << name;
    }
    // Any refused name that had reached the sequence would have drawn a value and made this larger
    // than first + 2.
    EXPECT_EQ(ZyGetNextSequenceValue(session, "svtest.teller"), first + 2) << "no refused name drew a value";

    const QString before = services->GetCurrentSchema();
    // The empty name and the quoted name are refused too, with ORA-01435 naming the given text.
    for (const char* schema : {"mangler", "", "svtest x", "svtest; drop table svtest.ting", "\"svtest\""})
        EXPECT_THAT([&] { services->SetCurrentSchema(schema); },
                    Raises<EOracleError>(QStringLiteral("Brukeren finnes ikke (ORA-01435: user does not exist (%1))").arg(schema)))
            << schema;
    // A refused SetCurrentSchema leaves the schema as it was.
    EXPECT_EQ(services->GetCurrentSchema(), before);
    services->SetCurrentSchema("SVTEST");
    // Once svtest is the current schema, the bare name teller resolves, and its value follows the
    // three already drawn.
    EXPECT_EQ(services->GetNextSequenceValue("teller"), first + 3) << "found on the search path";
}

TEST_F(DBServicesTest, RolesAreReadFromTheSessionAndTheRoleTextIsBound)
{
    // A fresh administrator session has no roles set, so GetRoles is empty.
    auto admin = Services(NaxTest::kAdministrator);
    EXPECT_EQ(admin->GetRoles(), "");
    EXPECT_FALSE(admin->HasRole("naxr_lokaladm"));
    admin->ExecSQL("set role naxr_lokaladm, naxr_etnografisk_rediger", false);
    // Role names come back in upper case and in no fixed order, so they are compared as sets.
    EXPECT_EQ(Split(admin->GetRoles()), (std::set<QString>{"NAXR_LOKALADM", "NAXR_ETNOGRAFISK_REDIGER"}));
    // Exactly one separator means exactly two entries, so no role is listed twice.
    EXPECT_EQ(admin->GetRoles().count(", "), 1);
    // HasRole ignores case: lower and upper case both match.
    EXPECT_TRUE(admin->HasRole("naxr_lokaladm"));
    EXPECT_TRUE(admin->HasRole("NAXR_ETNOGRAFISK_REDIGER"));
    EXPECT_FALSE(admin->HasRole("developer"));
    // The quote-laden text matches no role because it is bound as a value.
    EXPECT_FALSE(admin->HasRole("x') or ('1' = '1")) << "the text is a value, not SQL";
}

TEST_F(DBServicesTest, StatementsTransactionsSavepointsAndSequences)
{
    services->ExecSQL("insert into svtest.ting (id, navn) values (4, 'Eik')", true);
    services->Savepoint("FOR_LONN");
    // After the insert, ids 2, 3 and 4 are above 1, so three rows are updated.
    EXPECT_EQ(services->ExecSQLRowsProcessed("update svtest.ting set tall = 1 where id > 1"), 3);
    // Undoes only the update; the insert before the savepoint stays and is committed next.
    services->RollbackToSavepoint("FOR_LONN");
    EXPECT_EQ(services->SelectInteger("select count(*) from svtest.ting where tall = 1", 0), 0);
    services->Commit();
    // The delete is rolled back, so the superuser still finds row 4.
    services->ExecSQL("delete from svtest.ting where id = 4", false);
    services->Rollback();
    EXPECT_EQ(Superuser("SELECT navn FROM svtest.ting WHERE id = 4"), "Eik");
    // Id 1 already exists, and the primary key violation surfaces as EOracleError.
    EXPECT_THROW(services->ExecSQL("insert into svtest.ting (id) values (1)", true), EOracleError);

    const qint64 first = services->GetNextSequenceValue("svtest.teller");
    EXPECT_EQ(services->GetNextSequenceValue("svtest.teller"), first + 1);
    // negativ starts at -1, and GetNextSequenceValue raises its not-found internal error for that
    // value.
    EXPECT_THAT([&] { services->GetNextSequenceValue("svtest.negativ"); },
              Raises(InternalErrorText("Klarte ikke finne verdi for sekvens: svtest.negativ", "TNAXDOADBServices.GetNextSequenceValue")))
        << "also when the sequence really gives -1";
    // GetSessionID reports the server session id of the services' own session.
    EXPECT_EQ(services->GetSessionID(), services->GetSession()->SessionId());
    EXPECT_EQ(NaxWaitManager().Count(), 0);
}

TEST_F(DBServicesTest, CurrentSchemaAndConnectionCheck)
{
    const QString before = services->GetCurrentSchema();
    // A fresh session always has some current schema.
    EXPECT_FALSE(before.isEmpty());
    services->SetCurrentSchema("svtest");
    // Compared in lower case, since the schema may be reported in another case.
    EXPECT_EQ(services->GetCurrentSchema().toLower(), "svtest");
    // The bare table name ting now resolves in svtest and sees the three rows.
    EXPECT_EQ(services->SelectInteger("select count(*) from ting", 0), 3) << "names resolve in the schema";
    EXPECT_TRUE(services->CheckConnection());
    // Marking the services disconnected makes CheckConnection report false.
    services->SetConnected(false);
    EXPECT_FALSE(services->CheckConnection());
    // Not connected is the session's own error, as for a connection that was lost.
    EXPECT_THAT([&] { services->SelectInteger("select 1 from dual", 0); },
                NaxTest::Raises<EOracleError>("Ikke tilkoblet databasen (ORA-03114)"));
}

TEST_F(DBServicesTest, PendingChangesOfTheSessionsDatasetsAndItsTransaction)
{
    // The tree has a label, a panel holding master and query, and other and event directly under
    // the form, so assignment and the pending-change checks must walk nested children.
    QWidget form;
    auto* label = new QLabel(&form);
    auto* panel = new QWidget(&form);
    auto* master = new TOracleDataSet(panel);
    auto* other = new TOracleDataSet(&form);
    auto* query = new TOracleQuery(panel);
    auto* event = new TOracleEvent(&form);
    // Assigns the session to datasets, queries and events at any depth and passes over the label,
    // whereas AssignConnectionTo on a label raises.
    services->AssignConnectionToAll(&form);
    EXPECT_EQ(master->Session(), services->GetSession());
    EXPECT_EQ(query->Session(), services->GetSession());
    EXPECT_EQ(event->Session(), services->GetSession());
    EXPECT_THAT([&] { services->AssignConnectionTo(label); },
              Raises(InternalErrorText("Klarte ikke tilordne TOracleSession til objekt med klasse: QLabel",
                                "TNAXDOADBServices.AssignConnectionTo")));

    auto otherServices = Services();
    // other is moved to a second session, so its edits belong to another transaction.
    other->SetSession(otherServices->GetSession());
    other->SetSQL("select rowid, id, navn from svtest.ting order by id");
    other->Open();
    other->Last();
    other->Edit();
    // The true argument also counts an open transaction, yet other's edit lock lies in the other
    // session and is not seen.
    EXPECT_FALSE(services->HasPendingChanges(&form, true)) << "another session's dataset does not count";

    master->SetSQL("select rowid, id, navn from svtest.ting order by id");
    master->Open();
    master->Edit();
    // A dataset of the services' session in edit state counts even without the transaction check.
    EXPECT_TRUE(services->HasPendingChanges(&form, false)) << "in edit";
    services->CancelPendingEdits(&form);
    EXPECT_EQ(master->State(), dsBrowse);
    EXPECT_EQ(other->State(), dsEdit) << "another session's dataset is left alone";
    EXPECT_FALSE(services->HasPendingChanges(&form, false));
    // Cancelling ended the edit, but the row lock Edit took keeps a transaction open until the
    // rollback below.
    EXPECT_TRUE(services->HasPendingChanges(&form, true)) << "the lock of Edit opened a transaction";
    services->Rollback();
    EXPECT_FALSE(services->HasPendingChanges(&form, true));

    // After Open the master is on row 1, so the posted name lands in id 1.
    master->Edit();
    master->FieldByName("navn")->SetAsString("Alm");
    services->PostPendingEdits(&form);
    EXPECT_EQ(master->State(), dsBrowse);
    EXPECT_FALSE(services->HasPendingChanges(&form, false));
    EXPECT_TRUE(services->HasPendingChanges(&form, true)) << "written, not committed";
    services->Commit();
    EXPECT_EQ(Superuser("SELECT navn FROM svtest.ting WHERE id = 1"), "Alm");

    // With cached updates, Post keeps the change in the dataset, so nothing reaches the server
    // until PostPendingEdits applies it.
    master->SetCachedUpdates(true);
    master->Edit();
    master->FieldByName("navn")->SetAsString("Lind");
    master->Post();
    // Appends a new row, id 77, alongside the edit of row 1, so both an update and an insert are
    // pending.
    master->Append();
    master->FieldByName("id")->SetAsInteger(77);
    master->FieldByName("navn")->SetAsString("Hassel");
    master->Post();
    EXPECT_TRUE(services->HasPendingChanges(&form, false)) << "cached updates";
    // An editing viewer's save posts once before it asks and once more when it saves:
    // what the first post wrote must not be written again.
    services->PostPendingEdits(&form);
    services->PostPendingEdits(&form);
    EXPECT_FALSE(services->HasPendingChanges(&form, false)) << "nothing left to write";
    EXPECT_TRUE(services->HasPendingChanges(&form, true)) << "applied without commit";
    services->Commit();
    EXPECT_EQ(Superuser("SELECT navn FROM svtest.ting WHERE id = 1"), "Lind");
    EXPECT_EQ(Superuser("SELECT string_agg(navn, ',') FROM svtest.ting WHERE id = 77"), "Hassel");
    // Ends the edit in the other session before the form and its datasets are destroyed.
    other->Cancel();
}

TEST_F(DBServicesTest, CancellingReachesDetailsOutsideTheTree)
{
    QWidget form;
    auto* master = new TOracleDataSet(&form);
    // Not in the form's tree, so only its master link ties it to the form.
    TOracleDataSet detail; // owned elsewhere, linked to a dataset of the form
    services->AssignConnectionToAll(&form);
    services->AssignConnectionTo(&detail);
    master->SetSQL("select rowid, id, navn from svtest.ting order by id");
    detail.SetSQL("select rowid, id, notat from svtest.ting where id = :id");
    detail.SetMaster(master);
    // The master field ID feeds the :id bind, so the detail follows the master's current row (id
    // 1).
    detail.SetMasterFields("ID");
    master->Open();
    detail.Open();
    detail.Edit();
    detail.FieldByName("notat")->SetAsString("endret");
    // Checked directly, the detail has a pending edit.
    EXPECT_TRUE(services->HasPendingChanges(&detail, false));
    EXPECT_FALSE(services->HasPendingChanges(&form, false)) << "the test looks at the tree only";
    master->Edit();
    // Cancelling on the form also cancels the detail through its master link, though the tree walk
    // alone would miss it.
    services->CancelPendingEdits(&form);
    EXPECT_EQ(detail.State(), dsBrowse);
    EXPECT_EQ(master->State(), dsBrowse);
    // Back in browse, the detail shows row 1's original 110000-character notat, so the edit was
    // discarded.
    EXPECT_EQ(detail.FieldByName("notat")->AsString().size(), 110000);
    // Releases the locks taken by the two Edit calls.
    services->Rollback();
}

TEST_F(DBServicesTest, ACloneCarriesLogonRolesAndSchemaAndIsRegistered)
{
    // Created before any session of this test, so every registration is recorded and the previous
    // registry comes back at scope end.
    RecordingRegistry registry;
    auto admin = Services(NaxTest::kAdministrator);
    admin->ExecSQL("set role naxr_lokaladm", false);
    admin->SetCurrentSchema("svtest");
    // Clone returns the general interface, so the cast checks the clone is one with a session.
    auto clone = std::dynamic_pointer_cast<INaxOracleDOADBServices>(admin->Clone());
    ASSERT_TRUE(clone);
    TOracleSession* session = clone->GetSession();
    EXPECT_NE(session, admin->GetSession());
    EXPECT_TRUE(session->Connected());
    EXPECT_EQ(clone->GetLogonUsername(), NaxTest::kAdministrator);
    EXPECT_EQ(clone->GetLogonDatabase(), kService);
    EXPECT_EQ(clone->GetRoles(), "NAXR_LOKALADM");
    EXPECT_EQ(clone->GetCurrentSchema().toLower(), "svtest");
    EXPECT_NE(clone->GetSessionID(), admin->GetSessionID());
    // The clone's session is reregistered last, after exactly one register call for it.
    EXPECT_EQ(registry.calls.back(), std::make_pair(QString("reregister"), session));
    EXPECT_EQ(std::count(registry.calls.cbegin(), registry.calls.cend(), std::make_pair(QString("register"), session)), 1);

    registry.calls.clear();
    // Disconnecting the clone causes a single reregister and nothing else.
    clone->SetConnected(false);
    EXPECT_EQ(registry.calls, (std::vector<std::pair<QString, TOracleSession*>>{{"reregister", session}}));

    // With no roles enabled, the clone has none either, and the schema still.
    admin->ExecSQL("set role none", false);
    auto other = std::dynamic_pointer_cast<INaxOracleDOADBServices>(admin->Clone());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->GetRoles(), "");
    EXPECT_EQ(other->GetCurrentSchema().toLower(), "svtest");
}

TEST_F(DBServicesTest, ARunsReleasedCloneServesTheNextRunWithNothingOfTheLastOne)
{
    auto admin = Services(NaxTest::kAdministrator);
    admin->ExecSQL("set role naxr_lokaladm", false);
    admin->SetCurrentSchema("svtest");
    // Each call asks for a reusable clone; once released, that clone may be handed out again to
    // the next call.
    const auto runClone = [&] { return std::dynamic_pointer_cast<INaxOracleDOADBServices>(admin->ReusableClone()); };
    int backend = 0;
    {
        auto run = runClone();
        EXPECT_EQ(run->GetRoles(), "NAXR_LOKALADM");
        EXPECT_EQ(run->GetCurrentSchema().toLower(), "svtest");
        backend = run->GetSession()->SessionId();
        EXPECT_NE(backend, admin->GetSession()->SessionId());
        // What a run may leave behind.
        run->ExecSQL("set role naxr_lokaladm, naxr_etnografisk_rediger", false);
        run->SetCurrentSchema("nax_compat");
        run->SelectString("select set_config('nax.forrige_kjoring', 'ja', false) from dual", "");
        run->ExecSQL("create temporary table forrige_kjoring_kladd (id integer)", false);
        run->ExecSQL("insert into svtest.ting (id, navn) values (4, 'Eik')", false);
        run->GetSession()->SetAutoCommit(true);
    }
    // Releasing committed the pending insert, as a log-off would.
    EXPECT_EQ(Superuser("SELECT navn FROM svtest.ting WHERE id = 4"), "Eik") << "released, the work is committed as at log-off";

    // Changes the source's roles between runs, so the next run must take roles from the source at
    // that moment.
    admin->ExecSQL("set role naxr_etnografisk_rediger", false);
    auto run = runClone();
    TOracleSession* session = run->GetSession();
    EXPECT_EQ(session->SessionId(), backend) << "the same server process";
    EXPECT_EQ(run->GetRoles(), "NAXR_ETNOGRAFISK_REDIGER") << "the source's roles now";
    EXPECT_EQ(run->GetCurrentSchema().toLower(), "svtest");
    // current_setting with true gives null for a missing setting, and null selects as the default
    // "".
    EXPECT_EQ(run->SelectString("select current_setting('nax.forrige_kjoring', true) from dual", ""), "");
    // The temporary table of the last run no longer exists in the reused session.
    EXPECT_EQ(run->SelectInteger("select count(*) from pg_class where relname = 'forrige_kjoring_kladd'", -1), 0);
    EXPECT_FALSE(session->AutoCommit());
    EXPECT_FALSE(session->InTransaction());
    // Four rows: the three reset ones plus row 4, committed when the first run was released.
    EXPECT_EQ(run->SelectInteger("select count(*) from ting", 0), 4) << "names resolve in the source's schema";
}

TEST_F(DBServicesTest, ARunsCloneIsNotKeptAfterAFailureNorPastTheSourcesLogon)
{
    const auto runClone = [&] { return std::dynamic_pointer_cast<INaxOracleDOADBServices>(services->ReusableClone()); };
    // True when the server still lists a process with this pid.
    const auto backendAlive = [](int backend) {
        return Superuser(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(backend)) == "1";
    };
    // A closed connection's server process ends a moment later.
    const auto backendEnds = [&](int backend) { return NaxTest::WaitUntil([&] { return !backendAlive(backend); }); };
    int backend = 0;
    // The run is destroyed while the exception unwinds, which is the failure case.
    try {
        auto run = runClone();
        backend = run->GetSession()->SessionId();
        run->ExecSQL("insert into svtest.ting (id, navn) values (5, 'Lønn')", false);
        throw std::runtime_error("the run fails");
    } catch (const std::runtime_error&) {
    }
    // The insert of the failed run was rolled back, not committed.
    EXPECT_EQ(Superuser("SELECT count(*) FROM svtest.ting WHERE id = 5"), "0") << "rolled back";
    // The failed run's session is not reused: the next clone has another server process.
    EXPECT_NE(runClone()->GetSession()->SessionId(), backend);

    backend = runClone()->GetSession()->SessionId();
    // After a normal release the process stays alive for reuse.
    EXPECT_TRUE(backendAlive(backend)) << "kept";
    // Changing the source's logon user makes the kept session unusable, so the next clone is new
    // and the old process ends.
    services->GetSession()->SetLogonUsername(NaxTest::kAdministrator);
    EXPECT_NE(runClone()->GetSession()->SessionId(), backend) << "another logon";
    EXPECT_TRUE(backendEnds(backend));

    services->GetSession()->SetLogonUsername(NaxTest::kCurator);
    backend = runClone()->GetSession()->SessionId();
    // Disconnecting the source also closes the kept session.
    services->SetConnected(false);
    EXPECT_TRUE(backendEnds(backend)) << "closed at log-off";
}

TEST_F(DBServicesTest, ACloneOfADisconnectedSessionStaysDisconnected)
{
    // Never logged on; the BeforeLogOn hook fails the test if anything tries to connect, including
    // a logon by the clone.
    auto* source = new TOracleSession;
    source->SetLogonUsername(NaxTest::kCurator);
    source->SetLogonDatabase(kService);
    source->SetBeforeLogOn([](TOracleSession*) { ADD_FAILURE() << "nothing connects"; });
    // This local services hides the fixture's member for the rest of the test.
    auto services = std::make_shared<TNAXDOADBServices>(source, true);
    auto clone = std::dynamic_pointer_cast<INaxOracleDOADBServices>(services->Clone());
    EXPECT_FALSE(clone->GetSession()->Connected());
    EXPECT_EQ(clone->GetLogonUsername(), NaxTest::kCurator);
    EXPECT_FALSE(clone->CheckConnection());
}

TEST_F(DBServicesTest, AFailedCloneAsksToRetryOrAborts)
{
    // The first logon of the clone drops its connection again.
    int logons = 0;
    // The hook is set after the source has logged on, so the logons it counts are the clone's; the
    // first is dropped at once, the later ones are kept.
    services->GetSession()->SetAfterLogOn([&](TOracleSession* session) {
        if (++logons == 1)
            session->LogOff();
    });
    int asked = 0;
    int answer = 0;
    // Stands in for the user: answer 0 clicks retry, any other answer clicks the abort button.
    const TNaxDialogHook previous = SetNaxDialogHook([&](QDialog& dialog) {
        ++asked;
        EXPECT_EQ(dialog.windowTitle(), "Pålogging feilet");
        const auto buttons = dialog.findChildren<QAbstractButton*>();
        for (QAbstractButton* button : buttons)
            if (button->text() == (answer == 0 ? "&Prøv på nytt" : "&Avbryt"))
                button->click();
    });
    // The first logon is dropped and retry is chosen once, so the clone ends up connected after
    // one question.
    auto clone = services->Clone();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<INaxOracleDOADBServices>(clone)->GetSession()->Connected());

    // Resetting the count makes the next clone's first logon fail again, and this time the answer
    // is abort.
    logons = 0;
    answer = 1;
    // Aborting raises EAbort out of Clone.
    EXPECT_THROW(services->Clone(), EAbort);
    EXPECT_EQ(asked, 2);
    // Restores the hook that was there before.
    SetNaxDialogHook(previous);
}

// The server goes away (a restart) while the main session, an operation's clone with work
// not saved and a report run's kept session are open. The operation's statement fails with
// the lost connection and its rollback has nothing left to undo, while the server is still
// away. Once it is back, the next report run brings every session back in one reconnect,
// told once; the operation's save then works, and no session fails again for the loss.
TEST_F(DBServicesTest, AfterARestartEverySessionComesBackInTheOneReconnectToldOnce)
{
    // Lets the main session reconnect when its connection is lost; the empty callback adds no
    // extra work.
    NaxReconnectWhenLost(services->GetSession(), [](TOracleSession&) {});
    // Taken before the server goes away, so it is one of the sessions that must come back.
    const auto operation = services->Clone();
    // Each call takes a reusable clone, so after the first run the same kept session serves the
    // report.
    const auto reportRun = [this] {
        return services->ReusableClone()->SelectInteger(QStringLiteral("select count(*) from svtest.ting"), -1);
    };
    EXPECT_EQ(reportRun(), 3);
    // Left uncommitted, so this insert is lost when the server goes away.
    operation->ExecSQL(QStringLiteral("insert into svtest.ting (id, navn) values (4, 'Osp')"), false);
    // Collects the messages shown to the user, so the test can count the reconnect notice.
    NaxTest::MessageRecorder messages;
    // Keeps the server away until Back is called.
    NaxTest::ServerAway away(database());

    // Returns the error code of the EOracleError raised by the action, or 0 when nothing is
    // raised, so a silent success fails the AnyOf check.
    const auto lostCode = [](const std::function<void()>& action) {
        try {
            action();
        } catch (const EOracleError& error) {
            return error.ErrorCode();
        }
        return 0;
    };
    EXPECT_THAT(lostCode([&] { operation->ExecSQL(QStringLiteral("update svtest.ting set tall = 1 where id = 4"), false); }),
                testing::AnyOf(OracleErrorCode::kLostContact, OracleErrorCode::kNotConnected));
    // The rollback of the lost operation must not throw, though there is nothing left to undo.
    EXPECT_NO_THROW(operation->Rollback());
    EXPECT_THAT(lostCode([&] { services->SelectInteger(QStringLiteral("select 1 from dual"), 0); }),
                testing::AnyOf(OracleErrorCode::kLostContact, OracleErrorCode::kNotConnected));
    // No message is shown while the server is still away.
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();

    away.Back();
    // The first report run after the server's return reconnects, and the count shows the lost
    // insert is gone.
    EXPECT_EQ(reportRun(), 3);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Forbindelsen til databasen ble brutt, og er gjenopprettet. Det som "
                                                         "ikke var lagret før bruddet, er tapt og må gjøres på nytt.")});
    // The insert is done again, because the first one was lost with the connection.
    operation->ExecSQL(QStringLiteral("insert into svtest.ting (id, navn) values (4, 'Osp')"), false);
    operation->Commit();
    EXPECT_EQ(services->SelectInteger(QStringLiteral("select count(*) from svtest.ting"), -1), 4);
    EXPECT_EQ(reportRun(), 4);
    // Still one message: no session reported the loss a second time.
    EXPECT_EQ(messages.texts.size(), 1) << messages.texts.join('\n').toStdString();
}

TEST(LogonFromCommandLine, SplitsAtTheFirstSlashAndTheFirstAt)
{
    struct Case {
        const char* value;
        bool ok;
        const char* user;
        const char* password;
        const char* database;
    };
    // The value is split at the first '/' into user and the rest, and the rest at its first '@'
    // into password and database. An '@' before the '/', or a missing '/' or '@', makes the value
    // invalid.
    const Case cases[] = {
        {"kurator/hemmelig@nax", true, "kurator", "hemmelig", "nax"},
        {"kurator/a/b@nax@x", true, "kurator", "a/b", "nax@x"},
        {"/pw@nax", true, "", "pw", "nax"},
        {"kurator/@nax", true, "kurator", "", "nax"},
        {"kurator@nax/pw", false, "", "", ""},
        {"kurator/pw", false, "", "", ""},
        {"kurator", false, "", "", ""},
    };
    for (const Case& c : cases) {
        TOracleSession session;
        // Preset so a failed parse shows the username is left untouched.
        session.SetLogonUsername("før");
        // Arguments after the program name: switch -U and its value.
        const bool ok = SetLogonFromCmdLine(&session, "u", "-", true, {"nax", "-U", c.value});
        EXPECT_EQ(ok, c.ok) << c.value;
        EXPECT_EQ(session.LogonUsername(), c.ok ? c.user : "før") << c.value;
        EXPECT_EQ(session.LogonPassword(), c.password) << c.value;
        EXPECT_EQ(session.LogonDatabase(), c.database) << c.value;
        if (c.ok) {
            // For valid values the logon string rebuilds exactly the text that was parsed.
            EXPECT_EQ(GetLogonString(&session), c.value);
        }
    }
    TOracleSession session;
    // Without the -U switch the value is not read and the call returns false.
    EXPECT_FALSE(SetLogonFromCmdLine(&session, "u", "-", true, {"nax", "-x", "a/b@c"})) << "no switch";
}

TEST_F(DBServicesTest, TheConnectionMakesQueryDatasetsOfItsSession)
{
    auto* session = new TOracleSession;
    session->SetLogonUsername(NaxTest::kCurator);
    session->SetLogonDatabase(kService);
    session->LogOn();
    auto connection = std::make_shared<TNAXDatabaseConnection>(session, true);
    std::shared_ptr<INAXDatabaseConnection> asConnection = connection;
    // The connection also implements the DOA-specific connection interface.
    EXPECT_TRUE(std::dynamic_pointer_cast<INAXDOADatabaseConnection>(asConnection));
    EXPECT_EQ(asConnection->GetSessionComponent(), session);
    EXPECT_EQ(asConnection->SelectInteger("select count(*) from svtest.ting", 0), 3);

    const auto query = asConnection->CreateQueryDataset();
    // Leading spaces and the trailing CR LF are trimmed off the stored SQL.
    query->SetSQL("  select id, navn from svtest.ting order by id\r\n");
    EXPECT_EQ(query->GetSQL(), "select id, navn from svtest.ting order by id");
    query->Open();
    EXPECT_EQ(query->GetDataset()->Session(), session);
    EXPECT_EQ(query->GetDataset()->RecordCount(), 3);
    query->Close();
    EXPECT_FALSE(query->GetDataset()->Active());
    // SetDataset is refused with an internal error, because the query dataset keeps its own
    // dataset.
    EXPECT_THAT([&] { query->SetDataset(nullptr); },
              Raises(InternalErrorText("TZyDOAQueryDataset.SetDataset is not meant to be called.", "")));
    QLabel label;
    // The raised message names TNAXDatabaseConnection.AssignConnectionTo as the place where the
    // problem arose.
    EXPECT_THAT([&] { connection->AssignConnectionTo(&label); },
                ::testing::ThrowsMessage<Exception>(::testing::HasSubstr("Problemet oppstod i: TNAXDatabaseConnection.AssignConnectionTo")));
}

TEST_F(DBServicesTest, DirectSqlOfTheInHouseLibrary)
{
    TOracleSession* session = services->GetSession();
    ZyExecSQL(session, "update svtest.ting set tall = 5 where id = 2");
    EXPECT_EQ(ZySelectString(session, "select tall from svtest.ting where id = 2"), "5");
    // A missing row gives an empty string.
    EXPECT_EQ(ZySelectString(session, "select tall from svtest.ting where id = 99"), "");
    EXPECT_GT(ZyGetNextSequenceValue(session, "svtest.teller"), 0);
    EXPECT_THROW(ZyGetNextSequenceValue(session, "svtest.mangler"), EOracleError);
    // None of the helpers left a wait cursor counted.
    EXPECT_EQ(ZyWaitCursor().Count(), 0);
}

TEST_F(DBServicesTest, LobColumnsReachTheCallbackOnlyWithContent)
{
    // Large objects belong to their maker: the curator writes them.
    NaxTest::Connection curator(database().as(NaxTest::kCurator));
    // Row 1 gets a four-byte large object, row 2 an empty one, and row 3 keeps a null bilde.
    curator.execute("UPDATE svtest.ting SET bilde = lo_from_bytea(0, '\\x89504e47') WHERE id = 1");
    curator.execute("UPDATE svtest.ting SET bilde = lo_from_bytea(0, '') WHERE id = 2");
    TOracleQuery query;
    query.SetSession(services->GetSession());
    query.SetSQL("select bilde, notat from svtest.ting where id = :id");
    // The :id variable is declared once and filled by each ReadLOBFieldToCallback call.
    query.DeclareVariable("id", otInteger);
    QByteArray read;
    // Reads the whole stream into read, so an empty read after a call shows the callback never
    // ran.
    const auto keep = [&](QIODevice& stream) { read = stream.readAll(); };
    EXPECT_TRUE(ReadLOBFieldToCallback(&query, "id", 1, "bilde", keep));
    EXPECT_EQ(read, QByteArray::fromHex("89504e47"));
    // The helper closes the query after reading.
    EXPECT_EQ(query.RowCount(), 0) << "closed";
    read.clear();
    // An empty LOB, a null column and a missing row all return false without calling back.
    EXPECT_FALSE(ReadLOBFieldToCallback(&query, "id", 2, "bilde", keep)) << "an empty LOB";
    EXPECT_FALSE(ReadLOBFieldToCallback(&query, "id", 3, "bilde", keep)) << "no LOB";
    EXPECT_FALSE(ReadLOBFieldToCallback(&query, "id", 99, "bilde", keep)) << "no row";
    EXPECT_TRUE(read.isEmpty());
    // A text column is passed to the callback too, all 110000 characters of row 1.
    EXPECT_TRUE(ReadLOBFieldToCallback(&query, "id", 1, "notat", keep));
    EXPECT_EQ(read.size(), 110000) << "a CLOB column";
}

TEST_F(DBServicesTest, PicturesFromBlobFieldsAndLocators)
{
    NaxTest::Connection curator(database().as(NaxTest::kCurator));
    // A 1x1 PNG, content of no picture format, and no LOB at all.
    curator.execute("UPDATE svtest.ting SET bilde = lo_from_bytea(0, decode('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJ"
                    "AAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==', 'base64')) WHERE id = 1");
    curator.execute("UPDATE svtest.ting SET bilde = lo_from_bytea(0, convert_to('ikke et bilde', 'UTF8')) WHERE id = 2");
    // Ordered by id, so the cases below meet rows 1, 2 and 3 in turn as Next advances.
    auto dataSet = services->OpenDataSet("select id, bilde from svtest.ting order by id");
    const struct {
        int id;
        bool loaded;
    } cases[] = {{1, true}, {2, false}, {3, false}};
    for (const auto& c : cases) {
        // Stops the test if the dataset is not on the row the case expects.
        ASSERT_EQ(dataSet->FieldByName("id")->AsInteger(), c.id);
        QImage picture;
        // Loads only content that decodes as a picture, and otherwise leaves picture as a null
        // image.
        EXPECT_EQ(LoadPictureFromBlobField(*dataSet->FieldByName("bilde"), picture), c.loaded) << c.id;
        EXPECT_EQ(picture.size(), c.loaded ? QSize(1, 1) : QImage().size()) << c.id;
        // For row 3 there is no LOB, so the && skips the load when no locator is returned.
        const auto locator = ZyOpenLOBForReading(services->GetSession(), dataSet->FieldByName("bilde")->Value());
        QImage again;
        EXPECT_EQ(locator && LoadPictureFromLOBLocator(*locator, again), c.loaded) << c.id;
        dataSet->Next();
    }
}

TEST_F(DBServicesTest, FieldHelpersOfTheMetadataModel)
{
    auto dataSet = services->OpenDataSet("select '0' a, '1' b, '2' c, cast(null as varchar2(1)) d from dual");
    // '0' gives false whatever the default, and '1' gives true.
    EXPECT_FALSE(ZyFieldAsBoolean(dataSet->FieldByName("a"), true));
    EXPECT_TRUE(ZyFieldAsBoolean(dataSet->FieldByName("b"), false));
    // A null field gives the default, true or false.
    EXPECT_TRUE(ZyFieldAsBoolean(dataSet->FieldByName("d"), true));
    EXPECT_FALSE(ZyFieldAsBoolean(dataSet->FieldByName("d"), false));
    // Any other text raises, naming the field and the value.
    EXPECT_THAT([&] { ZyFieldAsBoolean(dataSet->FieldByName("c"), false); },
              Raises("Forventet boolsk verdi (av type streng) i feltet: C, men verdien var: 2"));

    // Type names are matched without regard to case: varchar2, Number and INTEGER all map.
    const std::pair<const char*, TFieldType> types[] = {
        {"varchar2", ftString}, {"ROWID", ftString}, {"Number", ftFloat}, {"INTEGER", ftInteger}, {"DATE", ftDate},
        {"PL/SQL BOOLEAN", ftBoolean}, {"LONG RAW", ftMemo}, {"XMLTYPE", ftOraClob}, {"BFILE", ftOraBlob},
        {"ORDIMAGE", ftBlob}};
    for (const auto& [name, type] : types)
        EXPECT_EQ(ZyFieldTypeNameToFieldType(name), type) << name;
    // An unknown type raises with its name in upper case.
    EXPECT_THAT([] { ZyFieldTypeNameToFieldType("nvarchar2"); },
              Raises("The routine ZyFieldTypeNameToFieldType in unit ZyDBMisc doesn't implement casting of the type 'NVARCHAR2'.\r\n"
              "This routine must be extended to handle this type."));
    // CLOB and small integer fields count as string types here; integer and BLOB fields do not.
    EXPECT_TRUE(ZyIsStringFieldType(ftOraClob));
    EXPECT_TRUE(ZyIsStringFieldType(ftSmallint));
    EXPECT_FALSE(ZyIsStringFieldType(ftInteger));
    EXPECT_FALSE(ZyIsStringFieldType(ftOraBlob));
}
