/*
 * Tests TOracleDataSet against a PostgreSQL server that takes Oracle-style SQL: opening selects,
 * moving through records, editing, posting and deleting, cached updates, the row checks made
 * before an edit, master-detail links, reading rows again, sequences, field validation, and
 * opening several datasets together. Each test starts from OracleDataSetTest::SetUp, which resets
 * the dstest tables to the same seed rows and logs on one session that the fixture's dataSet is
 * bound to. The tests look at results in two ways: Select(*session, …) runs on the dataset's own
 * session, so it sees writes that are not yet committed, while Server goes through the superuser
 * connection and sees only committed data. Norwegian texts are chosen so that refusal messages can
 * be compared word for word.
 */
#include "NaxRaises.h"
#include "OracleDataSet.h"
#include "OracleTestSupport.h"
#include "OracleTexts.h"

#include <QSignalSpy>
#include <QTest>

using namespace OracleTest;

namespace {

// Goods with order lines: both tables have row ids from the shared sequence; the key-only
// table has none, so it is written by its primary key.
const char* const kTables = R"SQL(
CREATE SCHEMA IF NOT EXISTS dstest;
GRANT USAGE ON SCHEMA dstest TO PUBLIC;
CREATE TABLE IF NOT EXISTS dstest.vare (id integer PRIMARY KEY, navn varchar(40) NOT NULL, pris numeric,
                                        levert date);
CREATE TABLE IF NOT EXISTS dstest.linje (id integer PRIMARY KEY, vareid integer REFERENCES dstest.vare,
                                         tekst varchar(20));
CREATE TABLE IF NOT EXISTS dstest.nokkel (id integer PRIMARY KEY, navn text);
CREATE SEQUENCE IF NOT EXISTS dstest.vare_seq START 100;
GRANT USAGE ON SEQUENCE dstest.vare_seq TO PUBLIC;
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = 'dstest.vare'::regclass AND attname = 'rowid') THEN
    CALL nax_compat.add_rowid('dstest.vare');
    CALL nax_compat.add_rowid('dstest.linje');
    CALL nax_compat.note_row_writers('dstest.vare');
  END IF;
END $$;
GRANT ALL ON ALL TABLES IN SCHEMA dstest TO PUBLIC;
GRANT USAGE ON SEQUENCE nax_compat.rowid_seq TO PUBLIC;
)SQL";

// The message of the error that the action raises.
QString ThrownMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        // Only Exception is caught here; any other exception type passes on to the test.
        return error.message();
    }
    // Returning a sentinel lets a single EXPECT_EQ check both outcomes, as the lapsed-lock test
    // does for its unchanged cases.
    return QStringLiteral("(nothing raised)");
}

// Holds one session and one dataset for each test; SetUp must run before either is used.
class OracleDataSetTest : public OracleDatabaseTest {
protected:
    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        // kTables only creates what is missing, and its DO block adds row ids only while vare has
        // none, so running it on every SetUp leaves an existing schema as it is.
        Superuser().Query(QString::fromUtf8(kTables));
        // linje refers to vare, so both are truncated in one statement; truncating vare alone
        // would be refused because of the foreign key.
        Superuser().Query("TRUNCATE dstest.linje, dstest.vare, dstest.nokkel");
        // Bjørk is seeded with a NULL price and date; tests use it for null reads and for moving
        // past a row without a value.
        Superuser().Query("INSERT INTO dstest.vare (id, navn, pris, levert) VALUES "
                          "(1, 'Ask', 10.5, '2026-01-02'), (2, 'Bjørk', NULL, NULL), (3, 'Eik', 30, '2026-03-04')");
        Superuser().Query("INSERT INTO dstest.linje (id, vareid, tekst) VALUES (1, 1, 'a1'), (2, 1, 'a2'), (3, 3, 'e1')");
        Superuser().Query("INSERT INTO dstest.nokkel VALUES (1, 'en'), (2, 'to')");
        // The expected texts, such as "Posten er låst av …" and the required-field message, hold
        // only for this locale.
        SetOracleTextsForLocale(QLocale(QLocale::NorwegianBokmal));
        // The session logs on after the rows are seeded, and the dataset takes a raw pointer to
        // it.
        session = LogOn();
        dataSet.setObjectName("dataSet");
        dataSet.SetSession(session.get());
    }

    // The default select names rowid first; the dataset hides it. Ordering by id puts Ask first,
    // Bjørk second and Eik third, which the tests count on.
    void OpenGoods(const QString& sql = QStringLiteral("select rowid, id, navn, pris, levert from dstest.vare order by id"))
    {
        dataSet.SetSQL(sql);
        dataSet.Open();
    }

    // From the first record: Ask becomes Alm, Bjørk goes and Lønn comes.
    void RenameDeleteAndAppend()
    {
        // Expects to start on Ask. It ends on the appended Lønn with three records: one was
        // deleted and one added.
        dataSet.Edit();
        dataSet.FieldByName("navn")->SetAsString("Alm");
        dataSet.Post();
        // With cached updates the posted record waits to be applied and shows as modified; without
        // them the post has already written it, so it is unmodified.
        EXPECT_EQ(dataSet.UpdateStatus(), dataSet.CachedUpdates() ? TUpdateStatus::usModified : TUpdateStatus::usUnmodified);
        dataSet.Next();
        dataSet.Delete();
        dataSet.Append();
        dataSet.FieldByName("id")->SetAsInteger(4);
        dataSet.FieldByName("navn")->SetAsString("Lønn");
        dataSet.Post();
    }

    // Runs on the superuser connection, so it sees only committed data; the tests use it to tell
    // what was written apart from what was committed.
    static QString Server(const QString& sql) { return Superuser().Value(sql); }

    // Declared before dataSet, so it is destroyed after dataSet, which holds session.get().
    std::unique_ptr<TOracleSession> session;
    TOracleDataSet dataSet;
};

} // namespace

TEST_F(OracleDataSetTest, FieldsNavigationLocateAndBookmarks)
{
    OpenGoods();
    // Five columns are selected but only four fields come back, because the rowid column gives no
    // field.
    ASSERT_EQ(dataSet.FieldCount(), 4); // ROWID is hidden
    EXPECT_EQ(dataSet.FindField("rowid"), nullptr);
    EXPECT_EQ(dataSet.Fields(1)->FieldName(), "NAVN");
    EXPECT_EQ(dataSet.FieldByName("navn")->DataType(), ftString);
    EXPECT_EQ(dataSet.FieldByName("navn")->Size(), 40);
    EXPECT_EQ(dataSet.FieldByName("id")->DataType(), ftInteger);
    EXPECT_EQ(dataSet.FieldByName("pris")->DataType(), ftFloat);
    EXPECT_EQ(dataSet.FieldByName("levert")->DataType(), ftDate);
    EXPECT_THROW(dataSet.FieldByName("ukjent"), Exception);
    // The hidden rowid can still be reached through RowId(), and it matches the server's value for
    // id 1.
    EXPECT_EQ(dataSet.RowId(), Server("SELECT rowid FROM dstest.vare WHERE id = 1"));

    EXPECT_EQ(dataSet.RecordCount(), 3);
    EXPECT_EQ(dataSet.RecNo(), 1);
    EXPECT_TRUE(dataSet.Bof());
    EXPECT_EQ(dataSet.FieldByName("pris")->AsFloat(), 10.5);
    // A date column reads as a QDateTime at midnight.
    EXPECT_EQ(dataSet.FieldByName("levert")->AsDateTime(), QDateTime(QDate(2026, 1, 2), QTime(0, 0)));
    dataSet.Next();
    EXPECT_FALSE(dataSet.Bof());
    EXPECT_TRUE(dataSet.FieldByName("pris")->IsNull());
    // A NULL reads as an empty string through AsString.
    EXPECT_EQ(dataSet.FieldByName("pris")->AsString(), "");
    dataSet.Next();
    EXPECT_FALSE(dataSet.Eof());
    dataSet.Next();
    // Eof becomes true only on a Next past the last record; RecNo stays at 3.
    EXPECT_TRUE(dataSet.Eof());
    EXPECT_EQ(dataSet.RecNo(), 3);
    // From record 3, a move of -5 stops at record 1 and returns the distance actually moved: -2.
    EXPECT_EQ(dataSet.MoveBy(-5), -2);
    EXPECT_TRUE(dataSet.Bof());
    dataSet.Last();
    EXPECT_TRUE(dataSet.Eof());

    EXPECT_TRUE(dataSet.Locate("NAVN", "bjørk", true));
    EXPECT_EQ(dataSet.FieldByName("id")->AsInteger(), 2);
    EXPECT_FALSE(dataSet.Locate("navn", "bjørk"));
    // Several fields are separated by ';' and their values are given as a list; the text "3"
    // matches the integer id.
    EXPECT_TRUE(dataSet.Locate("id;navn", QVariantList{"3", "Eik"}));
    const auto bookmark = dataSet.GetBookmark();
    dataSet.First();
    dataSet.GotoBookmark(bookmark);
    EXPECT_EQ(dataSet.FieldByName("navn")->AsString(), "Eik");

    // Numbers read as text the way Oracle shows them, without the zeros of a scale.
    TOracleDataSet numbers;
    numbers.SetSession(session.get());
    // Four number types, each expected to read as its plain decimal text, e.g. numeric(10,2) 12.50
    // as "12.5" and 3.00 as "3".
    numbers.SetSQL("select cast(12.50 as numeric(10,2)) as a, cast(3 as numeric(10,2)) as b, "
                   "cast(0.5 as double precision) as c, cast(-0.25 as numeric) as d from dual");
    numbers.Open();
    EXPECT_EQ(numbers.Fields(0)->AsString(), "12.5");
    EXPECT_EQ(numbers.Fields(1)->AsString(), "3");
    EXPECT_EQ(numbers.Fields(2)->AsString(), "0.5");
    EXPECT_EQ(numbers.Fields(3)->AsString(), "-0.25");

    std::vector<QString> scrolls;
    // GotoBookmark left the dataset on Eik, so the first First below moves and raises AfterScroll
    // once; the second First does not move and raises nothing.
    dataSet.SetEvent(TDataSetEvent::AfterScroll, [&](TOracleDataSet* d) { scrolls.push_back(d->FieldByName("navn")->AsString()); });
    dataSet.First();
    dataSet.First();
    EXPECT_EQ(scrolls, std::vector<QString>{"Ask"});
}

TEST_F(OracleDataSetTest, PostAndDeleteWriteAtOnceWithoutCommitting)
{
    OpenGoods();
    const QString rowId = dataSet.RowId();
    dataSet.Edit();
    EXPECT_EQ(dataSet.State(), dsEdit);
    dataSet.FieldByName("navn")->SetAsString("Alm");
    dataSet.FieldByName("pris")->SetAsString("12,25");
    EXPECT_TRUE(dataSet.Modified());
    EXPECT_EQ(dataSet.FieldByName("navn")->OldValue(), QVariant("Ask"));
    dataSet.Post();
    EXPECT_EQ(dataSet.State(), dsBrowse);
    // The row id survives the update.
    EXPECT_EQ(dataSet.RowId(), rowId);
    // The row is found by the rowid read before the post, which shows the update kept the row's
    // rowid.
    EXPECT_EQ(Select(*session, "select navn || '/' || pris from dstest.vare where rowid = " + rowId).toString(), "Alm/12.25");
    EXPECT_TRUE(session->InTransaction());
    EXPECT_EQ(Server("SELECT navn FROM dstest.vare WHERE id = 1"), "Ask"); // not committed

    dataSet.Append();
    dataSet.FieldByName("id")->SetAsInteger(4);
    dataSet.FieldByName("navn")->SetValue("Lønn");
    dataSet.Post();
    EXPECT_EQ(dataSet.RecordCount(), 4);
    // An appended record goes at the end, so it becomes record 4 of 4.
    EXPECT_EQ(dataSet.RecNo(), 4);
    EXPECT_FALSE(dataSet.RowId().isEmpty());
    EXPECT_EQ(Select(*session, "select navn from dstest.vare where rowid = " + dataSet.RowId()).toString(), "Lønn");

    dataSet.First();
    dataSet.Next();
    // Deletes Bjørk, the second record; the dataset then stands on the record after it, Eik.
    dataSet.Delete();
    EXPECT_EQ(dataSet.RecordCount(), 3);
    EXPECT_EQ(dataSet.FieldByName("navn")->AsString(), "Eik");
    EXPECT_EQ(Select(*session, "select count(*) from dstest.vare where id = 2").toInt(), 0);
    session->Commit();
    // Once committed, the order by id gives Alm (1), Eik (3) and Lønn (4).
    EXPECT_EQ(Server("SELECT string_agg(navn, ',' ORDER BY id) FROM dstest.vare"), "Alm,Eik,Lønn");
}

TEST_F(OracleDataSetTest, ReadOnlyAndBrowseStateRefuseChanges)
{
    OpenGoods();
    // In browse state a field refuses a new value until Edit or Append is called.
    EXPECT_THROW(dataSet.FieldByName("navn")->SetAsString("x"), Exception);
    dataSet.SetReadOnly(true);
    EXPECT_THROW(dataSet.Edit(), Exception);
    EXPECT_THROW(dataSet.Append(), Exception);
    EXPECT_THROW(dataSet.Delete(), Exception);
    dataSet.SetReadOnly(false);
    dataSet.Edit();
    // "mye" is not a number, so the float field refuses it and the record stays in edit state,
    // which Cancel then leaves.
    EXPECT_THROW(dataSet.FieldByName("pris")->SetAsString("mye"), Exception);
    dataSet.Cancel();
}

TEST_F(OracleDataSetTest, CachedUpdatesWaitForApplyAndCancelRestores)
{
    dataSet.SetCachedUpdates(true);
    OpenGoods();
    RenameDeleteAndAppend();
    EXPECT_TRUE(dataSet.UpdatesPending());
    // Three records: Bjørk is gone and Lønn was added.
    EXPECT_EQ(dataSet.RecordCount(), 3);
    // The session's own view still shows the seed rows, so nothing was written before an apply.
    EXPECT_EQ(Select(*session, "select string_agg(navn, ',' order by id) from dstest.vare").toString(), "Ask,Bjørk,Eik");

    // CancelUpdates brings back the records as they were opened, including the deleted Bjørk.
    dataSet.CancelUpdates();
    EXPECT_FALSE(dataSet.UpdatesPending());
    ASSERT_EQ(dataSet.RecordCount(), 3);
    QStringList names;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        names << dataSet.FieldByName("navn")->AsString();
    EXPECT_EQ(names, QStringList({"Ask", "Bjørk", "Eik"}));

    dataSet.First();
    RenameDeleteAndAppend();
    dataSet.ApplyUpdates();
    EXPECT_FALSE(dataSet.RowId().isEmpty());
    EXPECT_EQ(Select(*session, "select string_agg(navn, ',' order by id) from dstest.vare").toString(), "Alm,Eik,Lønn");
    // After ApplyUpdates has written the changes, they stay pending until CommitUpdates.
    EXPECT_TRUE(dataSet.UpdatesPending());
    dataSet.CommitUpdates();
    EXPECT_FALSE(dataSet.UpdatesPending());
    dataSet.First();
    // After CommitUpdates the written value becomes the old value, so a later change is measured
    // against Alm.
    EXPECT_EQ(dataSet.FieldByName("navn")->OldValue(), QVariant("Alm"));
}

TEST_F(OracleDataSetTest, ApplyEventHandledOrLeftToTheDataSet)
{
    dataSet.SetCachedUpdates(true);
    OpenGoods("select v.rowid, v.id, v.navn from dstest.vare v order by v.id");
    QStringList actions;
    dataSet.SetOnApplyRecord([&](TOracleDataSet* d, QChar action, bool& applied, QString& newRowId) {
        actions << QString(action) + d->FieldByName("navn")->AsString();
        if (action != QLatin1Char('I'))
            return;
        // The handler writes the row its own way and tells the dataset its row id.
        Exec(*session, QStringLiteral("insert into dstest.vare (id, navn) values (%1, upper('%2'))")
                           .arg(d->FieldByName("id")->AsInteger())
                           .arg(d->FieldByName("navn")->AsString()));
        newRowId = Select(*session, "select rowid from dstest.vare where id = " + d->FieldByName("id")->AsString()).toString();
        applied = true;
    });
    dataSet.Edit();
    dataSet.FieldByName("navn")->SetAsString("Alm");
    dataSet.Post();
    dataSet.Append();
    dataSet.FieldByName("id")->SetAsInteger(9);
    dataSet.FieldByName("navn")->SetAsString("Rogn");
    dataSet.Post();
    dataSet.ApplyUpdates();
    EXPECT_EQ(actions, QStringList({"LAsk", "UAlm", "IRogn"}));
    EXPECT_EQ(dataSet.RowId(), Select(*session, "select rowid from dstest.vare where navn = 'ROGN'").toString());
    EXPECT_EQ(Select(*session, "select navn from dstest.vare where id = 1").toString(), "Alm");
}

TEST_F(OracleDataSetTest, AFailedWriteKeepsTheDataSetTheTransactionAndEarlierWrites)
{
    OpenGoods();
    dataSet.Edit();
    dataSet.FieldByName("navn")->SetAsString("Alm");
    dataSet.Post();
    dataSet.Append();
    // Bjørk already has id 2, so the post hits the primary key and fails with code 1.
    dataSet.FieldByName("id")->SetAsInteger(2); // taken
    dataSet.FieldByName("navn")->SetAsString("Lønn");
    try {
        dataSet.Post();
        FAIL() << "a duplicate key was posted";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), 1);
    }
    // The failed post stays in insert state with the typed values, so changing the id and posting
    // again is enough.
    EXPECT_EQ(dataSet.State(), dsInsert);
    dataSet.FieldByName("id")->SetAsInteger(4);
    dataSet.Post();
    // The Alm update made before the failure is still in the session's transaction.
    EXPECT_EQ(Select(*session, "select string_agg(navn, ',' order by id) from dstest.vare").toString(), "Alm,Bjørk,Eik,Lønn");

    // A cached apply that fails half-way writes nothing and keeps its changes pending.
    TOracleDataSet cached;
    cached.SetSession(session.get());
    cached.SetCachedUpdates(true);
    cached.SetSQL("select rowid, id, navn from dstest.vare order by id");
    cached.Open();
    cached.Edit();
    cached.FieldByName("navn")->SetAsString("Alm 2");
    cached.Post();
    cached.Next();
    cached.Edit();
    cached.FieldByName("navn")->SetValue(QVariant());
    // Setting NAVN to NULL on Bjørk breaks its NOT NULL constraint, so the apply fails on this
    // second change.
    cached.Post();
    EXPECT_THROW(cached.ApplyUpdates(), EOracleError); // navn is NOT NULL
    EXPECT_TRUE(cached.UpdatesPending());
    // Alm 2 was the first change of the failed apply and is absent here, so the failure undid what
    // the apply had already written.
    EXPECT_EQ(Select(*session, "select string_agg(navn, ',' order by id) from dstest.vare").toString(), "Alm,Bjørk,Eik,Lønn");
    cached.Edit();
    cached.FieldByName("navn")->SetAsString("Bjørk 2");
    cached.Post();
    cached.ApplyUpdates();
    EXPECT_EQ(Select(*session, "select string_agg(navn, ',' order by id) from dstest.vare").toString(),
              "Alm 2,Bjørk 2,Eik,Lønn");
}

TEST_F(OracleDataSetTest, EditChecksTheRowAgainstOtherSessions)
{
    OpenGoods();
    auto other = LogOn();
    Exec(*other, "select id from dstest.vare where id = 1 for update");
    QSignalSpy changedRefusals(&dataSet, &TOracleDataSet::changedRowRefused);
    // The holder is named where the server can tell it: here its open transaction's lock.
    EXPECT_EQ(ThrownMessage([&] { dataSet.Edit(); }), "Posten er låst av KURATOR");
    EXPECT_EQ(dataSet.State(), dsBrowse);
    // A check that wrote nothing leaves no transaction open.
    EXPECT_EQ(Server("SELECT state FROM pg_stat_activity WHERE pid = " + QString::number(session->SessionId())), "idle");
    other->Rollback();

    // The one who changed the row is named: the server notes each row's last writer.
    PgClient administrator(database().as(NaxTest::kAdministrator));
    // The administrator changes the row after the dataset read it, so the next Edit finds it
    // changed.
    administrator.Query("UPDATE dstest.vare SET pris = 11 WHERE id = 1");
    EXPECT_EQ(ThrownMessage([&] { dataSet.Edit(); }), "Posten er endret av NAXADMIN");
    EXPECT_EQ(changedRefusals.count(), 1) << "told for a changed row only, not for a locked one";
    // Nor does the check that locked the row before it found it changed: the session has
    // nothing to save or undo.
    EXPECT_FALSE(session->InTransaction());
    EXPECT_EQ(Server("SELECT state FROM pg_stat_activity WHERE pid = " + QString::number(session->SessionId())), "idle");
    // The failed check keeps no lock on the row: another user updates it at once.
    PgClient otherUser = Curator();
    // If this session had kept a lock on row 1, the update below would fail within 200 ms instead
    // of waiting.
    otherUser.Query("SET lock_timeout = '200ms'");
    otherUser.Query("UPDATE dstest.vare SET pris = 12 WHERE id = 1");
    Superuser().Query("DELETE FROM dstest.vare WHERE id = 2");
    // Bjørk was deleted on the server after the open, so Edit on it reports a deleted row.
    dataSet.Next();
    EXPECT_EQ(ThrownMessage([&] { dataSet.Edit(); }), "Posten er slettet av en annen bruker");

    dataSet.Last();
    // Eik is unchanged and unlocked, so Edit succeeds and locks it.
    dataSet.Edit();
    EXPECT_EQ(dataSet.State(), dsEdit);
    // The row stays locked for this session until it ends its transaction.
    EXPECT_THROW(Exec(*other, "select id from dstest.vare where id = 3 for update nowait"), EOracleError);
    dataSet.Cancel();
    // Ends the transaction that held Eik's lock; the cancel alone does not release it.
    session->Rollback();

    // Rows without a rowid have no noted writer: the refusal names nobody.
    TOracleDataSet keyed;
    keyed.SetSession(session.get());
    keyed.SetSQL("select id, navn from dstest.nokkel order by id");
    keyed.Open();
    administrator.Query("UPDATE dstest.nokkel SET navn = 'én' WHERE id = 1");
    // nokkel has no rowid column, so the refusal uses the general wording with no user's name.
    EXPECT_EQ(ThrownMessage([&] { keyed.Edit(); }), "Posten er endret av en annen bruker");
}

// The lock that Edit took lapses when its transaction ends or rolls back to a savepoint set
// before it; the change is then written only after its row was checked again.
TEST_F(OracleDataSetTest, AChangeWhoseLockLapsedOverwritesNoChangeOfAnotherUser)
{
    const std::function<void()> commit = [&] { session->Commit(); };
    const std::function<void()> rollback = [&] { session->Rollback(); };
    // Rolls back to the savepoint that each case sets just before Edit, which releases the lock
    // Edit took.
    const std::function<void()> rollbackToSavepoint = [&] { session->RollbackToSavepoint("foer_redigering"); };
    struct Case {
        const char* name;
        // A reference to one of the three named functions above; they outlive the cases array.
        const std::function<void()>& lapse;
        bool cached;
        bool changedMeanwhile;
    };
    // Only the cases with changedMeanwhile true have another user's update for the check to catch;
    // the others must write normally.
    const Case cases[] = {
        {"cached, commit, changed", commit, true, true},
        {"cached, rollback, unchanged", rollback, true, false},
        {"cached, rollback to savepoint, changed", rollbackToSavepoint, true, true},
        {"posted, commit, changed", commit, false, true},
        {"posted, rollback to savepoint, unchanged", rollbackToSavepoint, false, false},
    };
    PgClient otherUser = Curator();
    // Should the row still be locked, the other user's update fails at once.
    otherUser.Query("SET lock_timeout = '200ms'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOracleDataSet goods;
        goods.SetSession(session.get());
        goods.SetCachedUpdates(c.cached);
        goods.SetSQL("select rowid, id, navn from dstest.vare order by id");
        goods.Open();
        // Set before Edit so that rolling back to it undoes the lock Edit takes.
        session->Savepoint("foer_redigering");
        goods.Edit();
        goods.FieldByName("navn")->SetAsString("Alm");
        // In cached mode the change is posted into the cache before the lock lapses; in posted
        // mode the record stays in edit state and Post comes after the lapse.
        if (c.cached)
            goods.Post();
        c.lapse();
        if (c.changedMeanwhile)
            otherUser.Query("UPDATE dstest.vare SET navn = 'Ask 2' WHERE id = 1");

        // The write that has to check the row again: ApplyUpdates for cached updates, Post
        // otherwise.
        const QString refusal = ThrownMessage([&] { c.cached ? goods.ApplyUpdates() : goods.Post(); });
        const QString written = Select(*session, "select navn from dstest.vare where id = 1").toString();
        if (c.changedMeanwhile) {
            EXPECT_EQ(refusal, "Posten er endret av KURATOR") << "the other session's login";
            // Ask 2 is the other user's value, so nothing was overwritten.
            EXPECT_EQ(written, "Ask 2");
            // The edit stays, to be applied again or cancelled.
            EXPECT_TRUE(c.cached ? goods.UpdatesPending() : goods.State() == dsEdit);
            EXPECT_EQ(goods.FieldByName("navn")->AsString(), "Alm");
        } else {
            EXPECT_EQ(refusal, "(nothing raised)");
            EXPECT_EQ(written, "Alm");
        }
        // Ends this case's transaction and restores Ask's name so that the next case starts from
        // the seed row.
        session->Rollback();
        Superuser().Query("UPDATE dstest.vare SET navn = 'Ask' WHERE id = 1");
    }
}

TEST_F(OracleDataSetTest, UnderAutoCommitAnApplyKeepsWhatItWroteAndReportsItsOwnFailure)
{
    // Every operation commits, and the savepoint of the apply goes with the first.
    session->SetAutoCommit(true);
    dataSet.SetCachedUpdates(true);
    OpenGoods("select rowid, id, navn from dstest.vare order by id");
    dataSet.Edit();
    dataSet.FieldByName("navn")->SetAsString("Alm");
    dataSet.Post();
    dataSet.Next();
    dataSet.Edit();
    dataSet.FieldByName("navn")->SetValue(QVariant());
    dataSet.Post();
    try {
        dataSet.ApplyUpdates();
        FAIL() << "a NULL was written to a NOT NULL column";
    } catch (const EOracleError& error) {
        // 23502 is the SQLSTATE for a not-null violation; the message is printed if the state
        // differs.
        EXPECT_EQ(error.SqlState(), "23502") << error.Message().toStdString();
    }
    EXPECT_TRUE(dataSet.UpdatesPending());
    EXPECT_EQ(Server("SELECT navn FROM dstest.vare WHERE id = 1"), "Alm");
}

TEST_F(OracleDataSetTest, DetailOpensAgainWhenTheMasterMoves)
{
    OpenGoods();
    TOracleDataSet detail;
    detail.SetSession(session.get());
    // :id is filled from the master field named by SetMasterFields, so the detail follows the
    // master's current ID.
    detail.SetSQL("select rowid, id, vareid, tekst from dstest.linje where vareid = :id order by id");
    detail.SetMaster(&dataSet);
    detail.SetMasterFields("ID");
    detail.Open();
    EXPECT_EQ(dataSet.Details(), QList<TOracleDataSet*>{&detail});
    EXPECT_EQ(detail.RecordCount(), 2);
    dataSet.Next();
    EXPECT_EQ(detail.RecordCount(), 0);
    dataSet.Next();
    ASSERT_EQ(detail.RecordCount(), 1);
    EXPECT_EQ(detail.FieldByName("tekst")->AsString(), "e1");
    Superuser().Query("INSERT INTO dstest.linje (id, vareid, tekst) VALUES (4, 3, 'e2')");
    // Refresh keeps the master on Eik and opens the detail again, which now includes the line
    // inserted above.
    dataSet.Refresh();
    EXPECT_EQ(dataSet.FieldByName("id")->AsInteger(), 3);
    EXPECT_EQ(detail.RecordCount(), 2);
    dataSet.Close();
    // Closing the master closes its detail too.
    EXPECT_FALSE(detail.Active());
}

TEST_F(OracleDataSetTest, RefreshRecordReadsTheRowAgain)
{
    // dobbel is worked out by the server, so it changes only when a row is read again.
    OpenGoods("select rowid, id, navn, pris * 2 as dobbel from dstest.vare order by id");
    Superuser().Query("UPDATE dstest.vare SET navn = 'Ask 2', pris = 1 WHERE id = 1");
    Superuser().Query("UPDATE dstest.vare SET navn = 'Bjørk 2' WHERE id = 2");
    dataSet.RefreshRecord();
    EXPECT_EQ(dataSet.FieldByName("navn")->AsString(), "Ask 2");
    // RefreshRecord reads Ask again: pris 1 doubled gives 2.
    EXPECT_EQ(dataSet.FieldByName("dobbel")->AsInteger(), 2);
    dataSet.Next();
    EXPECT_EQ(dataSet.FieldByName("navn")->AsString(), "Bjørk"); // only the current record
    Superuser().Query("DELETE FROM dstest.vare WHERE id = 2");
    // Bjørk was deleted on the server, so reading it again drops it from the dataset: two records
    // are left and the current one is Eik.
    dataSet.RefreshRecord();
    EXPECT_EQ(dataSet.RecordCount(), 2);
    EXPECT_EQ(dataSet.FieldByName("navn")->AsString(), "Eik");
}

// A select that holds another user's SQL leaves nothing it wrote, however the dataset reads
// it: opened (on a worker thread too), refreshed, a record read again, opened with others.
TEST_F(OracleDataSetTest, ADataSetThatReadsUndoneKeepsNothingItsSelectWrote)
{
    dataSet.SetReadsUndone(true);
    // Each row's select calls oratest.write_row, which writes to oratest.t; the five reads below
    // must each leave no such row behind.
    dataSet.SetSQL("select rowid, id, navn, oratest.write_row(id + 10) skrevet from dstest.vare order by id");
    TOracleDataSet keys;
    keys.SetSession(session.get());
    keys.SetSQL("select id from dstest.nokkel");
    const std::function<void()> reads[] = {
        [&] { dataSet.Open(); },
        [&] { dataSet.Refresh(); },
        [&] { dataSet.RefreshRecord(); },
        [&] {
            dataSet.Close();
            TOracleDataSet* const together[] = {&keys, &dataSet};
            TOracleDataSet::OpenTogether(together);
        },
        [&] {
            bool done = false;
            std::exception_ptr error;
            dataSet.OpenInThread([&](std::exception_ptr failure) {
                done = true;
                error = failure;
            });
            // qWaitFor runs the event loop until done is set. An ASSERT failure inside this lambda
            // returns only from the lambda, so the loop goes on to its checks.
            ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, NaxTest::kHungAfterMs));
            EXPECT_FALSE(error);
        },
    };
    for (size_t read = 0; read < std::size(reads); ++read) {
        SCOPED_TRACE(read);
        reads[read]();
        EXPECT_EQ(dataSet.RecordCount(), 3);
        // The first row is Ask, id 1, so the expected value is 1 + 10 = 11.
        EXPECT_EQ(dataSet.FieldByName("skrevet")->AsInteger(), 11);
        // Counted on the dataset's own session, so even the session's uncommitted view shows none
        // of the select's writes.
        EXPECT_EQ(Select(*session, "select count(*) from oratest.t").toInt(), 0);
        EXPECT_FALSE(session->InTransaction());
    }
    EXPECT_EQ(keys.RecordCount(), 2);
    session->Commit();
    EXPECT_EQ(Server("SELECT count(*) FROM oratest.t"), "0");
}

TEST_F(OracleDataSetTest, PostReadsTheRowAgainOnlyWhereAsked)
{
    // The doubled price is the server's, so only a row read again shows it.
    const QString sql = QStringLiteral("select rowid, id, navn, pris, pris * 2 as dobbel from dstest.vare order by id");
    // For each set of refresh options: the dobbel expected after inserting pris 5, and after
    // changing Eik's pris to 4.
    const struct {
        TRefreshOptions options;
        QVariant afterInsert;
        QVariant afterUpdate;
    } cases[] = {
        {{}, QVariant(), QVariant(60)},
        {roAfterInsert, QVariant(10), QVariant(60)},
        {roAfterUpdate, QVariant(), QVariant(8)},
        {roAfterInsert | roAfterUpdate, QVariant(10), QVariant(8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.options));
        // Removes any id 9 left on the server before the insert below.
        Superuser().Query("DELETE FROM dstest.vare WHERE id = 9");
        // Closed before the options change, so that each case opens with its own options.
        dataSet.Close();
        dataSet.SetRefreshOptions(c.options);
        OpenGoods(sql);
        dataSet.Append();
        dataSet.FieldByName("id")->SetAsInteger(9);
        dataSet.FieldByName("navn")->SetAsString("Ny");
        dataSet.FieldByName("pris")->SetAsInteger(5);
        dataSet.Post();
        // Both the number and the null state are compared, since a NULL QVariant also gives 0 from
        // toInt.
        EXPECT_EQ(dataSet.FieldByName("dobbel")->Value().toInt(), c.afterInsert.toInt());
        EXPECT_EQ(dataSet.FieldByName("dobbel")->IsNull(), c.afterInsert.isNull());
        dataSet.Last();
        // Last is the appended id 9, so Prior lands on Eik, whose pris of 30 read as dobbel 60 at
        // open.
        dataSet.Prior(); // Eik, doubled 60 when read
        dataSet.Edit();
        dataSet.FieldByName("pris")->SetAsInteger(4);
        dataSet.Post();
        EXPECT_EQ(dataSet.FieldByName("dobbel")->AsInteger(), c.afterUpdate.toInt());
        // Rolls back the insert and the update, so every case opens the same three rows.
        session->Rollback();
    }
}

TEST_F(OracleDataSetTest, ANewRecordTakesItsSequenceBeforeTheNewRecordEvent)
{
    OpenGoods();
    QVariant seenInEvent;
    dataSet.SetEvent(TDataSetEvent::OnNewRecord, [&](TOracleDataSet* ds) { seenInEvent = ds->FieldByName("id")->Value(); });
    dataSet.SetSequenceField({"dstest.vare_seq", "ID", amOnNewRecord});
    // The value nextval will give next: a fresh sequence with last_value 100 and is_called false
    // gives 100; after one nextval, 100 with is_called true gives 101.
    const qint64 next = Superuser().Value("SELECT last_value + CASE WHEN is_called THEN 1 ELSE 0 END FROM dstest.vare_seq").toLongLong();
    dataSet.Append();
    EXPECT_EQ(dataSet.FieldByName("id")->AsInteger(), next);
    // The event saw the same value, so the sequence was applied before OnNewRecord ran.
    EXPECT_EQ(seenInEvent.toLongLong(), next);
    dataSet.Cancel();

    // Without a moment to apply it the field stays empty.
    dataSet.SetSequenceField({"dstest.vare_seq", "ID", amNever});
    dataSet.Append();
    EXPECT_TRUE(dataSet.FieldByName("id")->IsNull());
    dataSet.Cancel();

    // A missing sequence leaves no half-made record behind.
    dataSet.SetSequenceField({"dstest.finnes_ikke", "ID", amOnNewRecord});
    // The failed Append leaves browse state and three records: no empty record is left behind.
    EXPECT_THROW(dataSet.Append(), Exception);
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_EQ(dataSet.RecordCount(), 3);

    // The name goes into the statement, so only a name is taken.
    for (const char* name : {"vare_seq; drop table dstest.vare", "dstest.vare_seq.nextval", "a b", ""})
        EXPECT_THROW(dataSet.SetSequenceField({name, "ID", amOnNewRecord}), Exception) << name;
}

// A required field left empty refuses the post before anything is written, naming the
// field by its label; the record stays as typed, and posts once the field is filled.
TEST_F(OracleDataSetTest, ARequiredFieldRefusesAPostWhileEmpty)
{
    OpenGoods();
    dataSet.FieldByName("pris")->SetRequired(true);
    dataSet.FieldByName("pris")->SetDisplayLabel("Pris i kroner");
    dataSet.Append();
    dataSet.FieldByName("id")->SetAsInteger(40);
    dataSet.FieldByName("navn")->SetAsString("Bjørk");
    try {
        // pris is required and still empty, so the post is refused before any statement runs.
        dataSet.Post();
        ADD_FAILURE() << "the post went through";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), "Feltet «Pris i kroner» må ha en verdi.");
    }
    // The refused record stays in insert state with its typed values.
    EXPECT_EQ(dataSet.State(), dsInsert);
    EXPECT_EQ(dataSet.FieldByName("navn")->AsString(), "Bjørk");
    // The superuser sees no row 40, so nothing was written.
    EXPECT_EQ(Superuser().Value("SELECT count(*) FROM dstest.vare WHERE id = 40").toInt(), 0);

    dataSet.FieldByName("pris")->SetAsInteger(7);
    dataSet.Post();
    EXPECT_EQ(dataSet.State(), dsBrowse);
    // Rolls back the insert of row 40 before the reopen.
    session->Rollback();
    dataSet.Close();
    dataSet.Open();
    // The required flag and the label were set on fields that are made anew at each open, so after
    // the reopen pris is optional again and its label is its name.
    EXPECT_FALSE(dataSet.FieldByName("pris")->Required()) << "fields are made anew at every open";
    EXPECT_EQ(dataSet.FieldByName("pris")->DisplayLabel(), "PRIS");
}

// Text that is no value of a field's type is refused in Norwegian, naming the field by its
// label; the record keeps what it held, and a search for such text is refused alike.
TEST_F(OracleDataSetTest, TextThatIsNoValueOfTheFieldsTypeIsRefusedByTheFieldsLabel)
{
    OpenGoods();
    TOracleField* pris = dataSet.FieldByName("pris");
    pris->SetDisplayLabel("Pris i kroner");
    const QString refused = QStringLiteral("«ca 12» er ikke en gyldig verdi for feltet «Pris i kroner».");
    // Locate checks the search text against the field's type and raises the same message that a
    // bad SetAsString does.
    EXPECT_THAT([&] { dataSet.Locate("pris", "ca 12"); }, NaxTest::Raises(refused));
    dataSet.Edit();
    const QVariant before = pris->Value();
    EXPECT_THAT([&] { pris->SetAsString("ca 12"); }, NaxTest::Raises(refused));
    // The refused text leaves the field's earlier value unchanged.
    EXPECT_EQ(pris->Value(), before);
    dataSet.Cancel();
}

TEST_F(OracleDataSetTest, TableWithoutRowIdIsWrittenByItsPrimaryKey)
{
    OpenGoods("select id, navn from dstest.nokkel order by id");
    dataSet.Edit();
    // Changes the key itself; the update has to find the row by its old id 1 to make it 10.
    dataSet.FieldByName("id")->SetAsInteger(10);
    dataSet.FieldByName("navn")->SetAsString("ti");
    dataSet.Post();
    // Reads the row again by its new key 10.
    dataSet.RefreshRecord();
    EXPECT_EQ(dataSet.FieldByName("navn")->AsString(), "ti");
    dataSet.Next();
    dataSet.Delete();
    // Row 1 became 10 and row 2 was deleted, so only "10ti" is left.
    EXPECT_EQ(Select(*session, "select string_agg(id || navn, ',' order by id) from dstest.nokkel").toString(), "10ti");
}

TEST_F(OracleDataSetTest, StarSelectAfterRowIdShowsNoRowIdAndInsertsWithoutOne)
{
    OpenGoods("SELECT ROWID, T.* FROM dstest.vare T ORDER BY T.id");
    QStringList names;
    for (int index = 0; index < dataSet.FieldCount(); ++index)
        names << dataSet.Fields(index)->FieldName();
    // The columns of T.* come after the hidden rowid; no rowid field is shown.
    EXPECT_EQ(names, QStringList({"ID", "NAVN", "PRIS", "LEVERT"}));
    dataSet.Append();
    dataSet.FieldByName("id")->SetAsInteger(5);
    dataSet.FieldByName("navn")->SetAsString("Hegg");
    dataSet.Post();
    // The insert had no rowid value of its own, but the record gets the server's rowid, which
    // RefreshRecord below then uses.
    EXPECT_EQ(dataSet.RowId(), Select(*session, "select rowid from dstest.vare where id = 5").toString());
    dataSet.RefreshRecord();
    EXPECT_EQ(dataSet.FieldByName("navn")->AsString(), "Hegg");
}

// A grid binds its columns by field name: a name the result repeats (the same column of two
// joined tables, or of two stars) must name each field once, or the grid shows the first twice.
TEST_F(OracleDataSetTest, RepeatedColumnNamesGetSuffixesSoEachFieldIsFoundByName)
{
    struct TCase {
        const char* sql;
        QStringList names;
    };
    const TCase cases[] = {
        {"select v.navn, w.navn from dstest.vare v, dstest.vare w where w.id = v.id order by v.id", {"NAVN", "NAVN_1"}},
        {"select v.rowid, v.*, l.* from dstest.vare v, dstest.linje l where l.vareid = v.id order by l.id",
         {"ID", "NAVN", "PRIS", "LEVERT", "ID_1", "VAREID", "TEKST"}},
        // A name that an earlier column has already is passed over.
        {"select v.rowid, v.*, l.tekst id_1, l.* from dstest.vare v, dstest.linje l where l.vareid = v.id order by l.id",
         {"ID", "NAVN", "PRIS", "LEVERT", "ID_1", "ID_2", "VAREID", "TEKST"}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.sql);
        dataSet.Close();
        OpenGoods(QString::fromUtf8(test.sql));
        QStringList names;
        for (int index = 0; index < dataSet.FieldCount(); ++index) {
            names << dataSet.Fields(index)->FieldName();
            // Each name has to find exactly this field, not an earlier one with the same base
            // name.
            EXPECT_EQ(dataSet.FindField(names.back()), dataSet.Fields(index));
        }
        EXPECT_EQ(names, test.names);
    }
    // The third line of the last case: line 2 of goods 1, whose name the renamed field does
    // not write, since its column is another table's.
    dataSet.Next();
    dataSet.Next();
    EXPECT_EQ(dataSet.FieldByName("id_1")->AsString(), "e1");
    EXPECT_EQ(dataSet.FieldByName("id_2")->AsInteger(), 3);
    dataSet.Edit();
    dataSet.FieldByName("navn")->SetAsString("Eik 2");
    dataSet.Post();
    // The NAVN change is written to vare through v.rowid, on Eik, id 3.
    EXPECT_EQ(Select(*session, "select navn from dstest.vare where id = 3").toString(), "Eik 2");
}

TEST_F(OracleDataSetTest, JoinedSelectUpdatesOnlyTheTableWhoseRowIdItSelects)
{
    // A gjenstand with exactly one material row, so the joined select returns one record.
    const QString object = Server("SELECT gjenstandid FROM nax_etno_gjenstand_o.gjenstand_materiale "
                                  "GROUP BY gjenstandid HAVING count(*) = 1 LIMIT 1");
    ASSERT_FALSE(object.isEmpty());
    // The lowest material id not yet linked to that gjenstand.
    const QString other = Server("SELECT min(matrid) FROM nax_etno_gjenstand_o.materialer WHERE matrid NOT IN "
                                 "(SELECT matrid FROM nax_etno_gjenstand_o.gjenstand_materiale WHERE gjenstandid = " + object + ")");
    // A fingerprint of the whole materialer table, used to show it is left unchanged.
    const QString terms = Server("SELECT md5(string_agg(m::text, ',' ORDER BY matrid)) FROM nax_etno_gjenstand_o.materialer m");
    dataSet.SetSQL("select gm.rowid,gm.matrid,gm.hid,materiale,materialtype,materialelement "
                   "from  materialer m, gjenstand_materiale gm where gm.gjenstandid=:id and gm.matrid = m.matrid");
    dataSet.DeclareVariable("id", otInteger);
    dataSet.SetVariable("id", object.toLongLong());
    dataSet.Open();
    ASSERT_EQ(dataSet.RecordCount(), 1);
    const QString rowId = dataSet.RowId();
    dataSet.Edit();
    dataSet.FieldByName("matrid")->SetAsString(other);
    dataSet.FieldByName("materiale")->SetAsString("ikke skrevet");
    // Both the link column and a materialer column were changed; only gjenstand_materiale's rowid
    // is selected.
    dataSet.Post();
    session->Commit();
    // The link row now points at the other material.
    EXPECT_EQ(Server("SELECT matrid FROM nax_etno_gjenstand_o.gjenstand_materiale WHERE rowid = " + rowId), other);
    // The fingerprint is unchanged, so the change to materiale was not written.
    EXPECT_EQ(Server("SELECT md5(string_agg(m::text, ',' ORDER BY matrid)) FROM nax_etno_gjenstand_o.materialer m"), terms);
}

// A select that the dataset runs again is parsed once on its connection, and a table that
// changed under it meanwhile is read as it is now.
TEST_F(OracleDataSetTest, ASelectRunAgainIsPreparedAndFollowsATableThatChanged)
{
    Superuser().Query("DROP TABLE IF EXISTS dstest.endres; CREATE TABLE dstest.endres (id integer, navn varchar(10)); "
                      "INSERT INTO dstest.endres VALUES (1, 'Ask'), (2, 'Bjørk'), (3, 'Eik'); "
                      "GRANT ALL ON dstest.endres TO PUBLIC");
    // Counts the session's prepared statements whose text mentions dstest.endres.
    const auto prepared = [&] {
        return Select(*session, "select count(*) from pg_prepared_statements where statement like '%dstest.endres%'")
            .toString();
    };
    const auto names = [&] {
        QStringList values;
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            values << dataSet.FieldByName("navn")->AsString();
        return values.join(',');
    };
    dataSet.SetSQL("select id, navn from dstest.endres where id >= :fra order by id");
    dataSet.DeclareVariable("fra", otInteger);
    dataSet.SetVariable("fra", 1);
    dataSet.Open();
    EXPECT_EQ(prepared(), "0") << "a select run once is not kept on the server";
    dataSet.Close();
    dataSet.SetVariable("fra", 2);
    dataSet.Open();
    EXPECT_EQ(names(), "Bjørk,Eik");
    dataSet.Refresh();
    // After the same text has run three times, one prepared statement exists for it.
    EXPECT_EQ(prepared(), "1");

    // The prepared select's result changes type; the dataset reads the new one.
    session->Commit();
    // Widens navn while the statement stays prepared; the refresh below reads the new type, whose
    // size is 40, and the longer value.
    Superuser().Query("ALTER TABLE dstest.endres ALTER COLUMN navn TYPE varchar(40); "
                      "UPDATE dstest.endres SET navn = navn || ' (endret)' WHERE id = 3");
    dataSet.Refresh();
    EXPECT_EQ(names(), "Bjørk,Eik (endret)");
    EXPECT_EQ(dataSet.FieldByName("navn")->Size(), 40);

    // Another text starts anew.
    const QString before = prepared();
    dataSet.SetSQL("select id, navn from dstest.endres where id < :fra order by id");
    dataSet.Open();
    EXPECT_EQ(names(), "Ask");
    // The new text adds no prepared statement: the count stays as it was.
    EXPECT_EQ(prepared(), before);
    session->Commit();
    Superuser().Query("DROP TABLE dstest.endres");
}

TEST(OracleFieldValueTest, ValuesTakeTheFieldsType)
{
    struct TCase {
        TFieldType type;
        QVariant given;
        QVariant stored;
    };
    // Each case gives a value for a field type and the value it should be stored as: 2.6 is
    // rounded to 3; 9007199254740993, one more than the last integer a double holds exactly,
    // survives unchanged; "" becomes NULL; an integer given to a float field stays an integer; "J"
    // is true; a date becomes a QDateTime at midnight.
    const TCase cases[] = {
        {ftInteger, "12", 12LL},
        {ftInteger, 2.6, 3LL},
        {ftInteger, 9007199254740993LL, 9007199254740993LL},
        {ftInteger, "", QVariant()},
        {ftFloat, "12,25", 12.25},
        {ftFloat, 7, 7LL},
        {ftBoolean, "J", true},
        {ftBoolean, "0", false},
        {ftDate, "2026-01-02", QDateTime(QDate(2026, 1, 2), QTime(0, 0))},
        {ftDate, QDate(2026, 1, 2), QDateTime(QDate(2026, 1, 2), QTime(0, 0))},
        {ftString, 5, "5"},
    };
    for (const TCase& c : cases) {
        const QVariant stored = OracleFieldValue(c.type, "F", c.given);
        EXPECT_EQ(stored, c.stored) << c.given.toString().toStdString();
        // The type id is checked too, since QVariant can compare values of different numeric types
        // as equal.
        EXPECT_EQ(stored.typeId(), c.stored.typeId()) << c.given.toString().toStdString();
    }
    // Text that is no value of the type is refused for float, boolean and date alike.
    EXPECT_THROW(OracleFieldValue(ftFloat, "PRIS", "mye"), Exception);
    EXPECT_THROW(OracleFieldValue(ftBoolean, "AKTIV", "kanskje"), Exception);
    EXPECT_THROW(OracleFieldValue(ftDate, "DATO", "i går"), Exception);
}

TEST_F(OracleDataSetTest, DataSetsOpenTogetherEachAsItsOwnOpenWould)
{
    TOracleDataSet lines, keys, open;
    for (TOracleDataSet* other : {&lines, &keys, &open})
        other->SetSession(session.get());
    lines.SetSQL("select rowid, id, tekst from dstest.linje where vareid = :vare order by id");
    lines.DeclareVariable("vare", otInteger);
    lines.SetVariable("vare", 1);
    keys.SetSQL("select id, navn from dstest.nokkel where id > 5");
    open.SetSQL("select navn from dstest.nokkel order by id");
    // open is already open before OpenTogether; the row deleted just after is still in its
    // records, since it is not opened again.
    open.Open();
    Superuser().Query("DELETE FROM dstest.nokkel WHERE id = 1");
    int opened = 0;
    for (TOracleDataSet* each : {&dataSet, &lines, &keys, &open})
        each->SetEvent(TDataSetEvent::AfterOpen, [&](TOracleDataSet*) { ++opened; });
    dataSet.SetSQL("select rowid, id, navn from dstest.vare order by id");
    TOracleDataSet* const together[] = {&dataSet, &lines, &keys, &open};
    TOracleDataSet::OpenTogether(together);
    // AfterOpen is raised for the three closed datasets only.
    EXPECT_EQ(opened, 3) << "the open one stays as it was";
    EXPECT_EQ(dataSet.RecordCount(), 3);
    EXPECT_EQ(dataSet.FieldByName("navn")->AsString(), "Ask");
    EXPECT_EQ(lines.RecordCount(), 2);
    EXPECT_EQ(lines.FieldByName("tekst")->AsString(), "a1");
    EXPECT_TRUE(keys.Active());
    // keys selects ids above 5, of which there are none: it opens active but empty.
    EXPECT_TRUE(keys.IsEmpty());
    EXPECT_EQ(open.FieldByName("navn")->AsString(), "en");
    // The second fails: the first opens, the rest do not.
    for (TOracleDataSet* each : {&dataSet, &lines, &keys})
        each->Close();
    lines.SetSQL("select 1 / (id - 2) as tall from dstest.linje order by id");
    EXPECT_EQ(ErrorCodeOf([&] { TOracleDataSet::OpenTogether(together); }), 1476);
    // dataSet, ahead of lines in the array, stays open; keys after it is never opened.
    EXPECT_TRUE(dataSet.Active());
    EXPECT_FALSE(lines.Active());
    EXPECT_FALSE(keys.Active());
    // The failed open together leaves no transaction open.
    EXPECT_FALSE(session->InTransaction());
}
