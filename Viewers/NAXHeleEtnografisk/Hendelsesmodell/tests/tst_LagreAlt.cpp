/*
 * Runs TViewerHandler's save routing against a real table, with a TTestLagreAlt handler that
 * records its calls. The tests cover which apply actions reach the handler and what comes back
 * from it, and a cached-updates dataset that writes only what the handler leaves. They also cover
 * posting and look-up only in edit or insert state, a failed post that cancels and rereads,
 * posting on cell validation, the errors of the base operations, and handlers sharing one HID
 * holder and one session. SetUp refills lagretest.lenke and opens the dataset on it before each
 * test, and TearDown closes the dataset and rolls the session back.
 */
#include "NAXE_HendInfo.h"
#include "NAXE_Laghendelser.h"
#include "NAXE_ViewerHandler.h"
#include "NAX_Basis.h"
#include "NAX_DOADBServices_Imp.h"
#include "NaxLagreTestSupport.h"
#include "NaxMessageRecorder.h"
#include "OracleError.h"
#include "OracleTestSupport.h"

using namespace OracleTest;

namespace {

// Runs as superuser in each SetUp. It creates the schema and table if they are absent, then
// truncates and refills the table, so every test starts from exactly rows 1 'en' and 2 'to'. The
// CHECK makes 'feil' a value the server refuses, which is how the failure tests make a post fail.
const char* const kLenker = R"SQL(
CREATE SCHEMA IF NOT EXISTS lagretest;
GRANT USAGE ON SCHEMA lagretest TO PUBLIC;
CREATE TABLE IF NOT EXISTS lagretest.lenke (id integer PRIMARY KEY, navn text CHECK (navn <> 'feil'), aktorid bigint);
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA lagretest TO PUBLIC;
TRUNCATE lagretest.lenke;
INSERT INTO lagretest.lenke VALUES (1, 'en', NULL), (2, 'to', NULL);
)SQL";

// Turns what action throws into a text the tests can compare: an EAbort gets "abort: ", an
// EOracleError gets "ORA: ", any other Exception gives its bare message, and an empty text means
// nothing was thrown.
QString Raised(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EAbort& error) {
        return QStringLiteral("abort: ") + error.message();
    } catch (const EOracleError& error) {
        return QStringLiteral("ORA: ") + error.message();
    } catch (const Exception& error) {
        return error.message();
    }
    return {};
}

class LagreAltTest : public OracleDatabaseTest {
protected:
    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        // The table is reset before LogOn, so the test session reads the fresh rows.
        Superuser().Query(QString::fromUtf8(kLenker));
        session = LogOn();
        services = std::make_shared<TNAXDOADBServices>(session.get(), false);
        hendInfo = std::make_shared<THendInfo>();
        // The handler gets the same services and hendInfo that the test later inspects directly.
        handler = std::make_shared<TTestLagreAlt>(services, hendInfo);
        dataset.SetSession(session.get());
        // Ordered by id so First() is row 1, which the edit and failure tests rely on.
        dataset.SetSQL(QStringLiteral("select id, navn, aktorid from lagretest.lenke order by id"));
        dataset.Open();
    }
    void TearDown() override
    {
        dataset.Close();
        // Discards whatever the test session wrote and did not commit; the next SetUp refills the
        // table in any case.
        session->Rollback();
        OracleDatabaseTest::TearDown();
    }

    QString Stored(int id)
    {
        // Reads through the test's own session, so its uncommitted writes are visible.
        return Select(*session, QStringLiteral("select navn from lagretest.lenke where id = %1").arg(id)).toString();
    }

    std::unique_ptr<TOracleSession> session;
    std::shared_ptr<TNAXDOADBServices> services;
    std::shared_ptr<THendInfo> hendInfo;
    std::shared_ptr<TTestLagreAlt> handler;
    TOracleDataSet dataset;
};

} // namespace

TEST_F(LagreAltTest, ApplyRecordPassesOnOnlyInsertUpdateAndDeleteAndReturnsWhatTheHandlerDid)
{
    // One apply: the action letter, what the handler does with the args, and what applied, rowId
    // and the recorded calls must be afterwards.
    struct Case {
        char action;
        bool handles;      // the handler marks the record handled
        QString handlerId; // and gives this row id (empty: none)
        bool applied;
        QString rowId;
        QStringList calls;
    } cases[] = {
        {'L', true, "ny", true, "gammel", {}}, // the lock check stays the dataset's: both as they came
        {'R', true, "ny", true, "gammel", {}},
        {'I', true, "ny", true, "ny", {"ApplyRecord I"}},
        {'U', true, {}, true, "gammel", {"ApplyRecord U"}},
        {'D', true, {}, true, "gammel", {"ApplyRecord D"}},
        // Not handled: the dataset writes the record with its own SQL, and a row id the
        // handler set is not taken.
        {'I', false, "ny", false, "gammel", {"ApplyRecord I"}},
        {'U', false, {}, false, "gammel", {"ApplyRecord U"}},
    };
    for (const Case& c : cases) {
        handler->calls.clear();
        // Checks the args as the dataset hands them over (handled already true, row id "gammel"),
        // then overrides them as the case says.
        handler->onApply = [&](INaxApplyRecordsArgs& args) {
            EXPECT_EQ(args.GetDataset(), &dataset);
            EXPECT_TRUE(args.GetHandled()); // as the dataset gave it
            EXPECT_EQ(args.GetRowId(), "gammel");
            args.SetHandled(c.handles);
            if (!c.handlerId.isEmpty())
                args.SetRowId(c.handlerId);
        };
        // Both start as values a caller would pass, so the 'L' and 'R' cases show that they come
        // back untouched. Example: 'I' handled with "ny" returns rowId "ny", while 'I' not handled
        // returns applied false and rowId still "gammel".
        bool applied = true;
        QString rowId = QStringLiteral("gammel");
        TViewerHandler::ApplyRecord(&dataset, QChar::fromLatin1(c.action), applied, rowId, *handler);
        EXPECT_EQ(applied, c.applied) << c.action;
        EXPECT_EQ(rowId, c.rowId) << c.action;
        EXPECT_EQ(handler->calls, c.calls) << c.action;
    }
}

TEST_F(LagreAltTest, ARoutedDatasetWritesWhatTheHandlerLeavesAndSkipsWhatItApplied)
{
    // With cached updates the edit, append and delete are held until ApplyUpdates, which passes
    // each of them to the OnApplyRecord event.
    dataset.SetCachedUpdates(true);
    dataset.SetOnApplyRecord(TViewerHandler::ApplyRecordEvent(handler));
    handler->onApply = [](INaxApplyRecordsArgs& args) {
        // The handler applies the deletes only.
        args.SetHandled(args.GetAction() == u'D');
    };
    dataset.First();
    dataset.Edit(); // the lock check of the dataset's own, not the handler's
    dataset.FieldByName(QStringLiteral("NAVN"))->SetAsString(QStringLiteral("endret"));
    dataset.Post();
    dataset.Append();
    dataset.FieldByName(QStringLiteral("ID"))->SetAsInteger(3);
    dataset.FieldByName(QStringLiteral("NAVN"))->SetAsString(QStringLiteral("tre"));
    dataset.Post();
    // Row 2 is the one deleted, so the final check reads it back to see whether the delete reached
    // the table.
    ASSERT_TRUE(dataset.Locate(QStringLiteral("ID"), 2));
    dataset.Delete();
    dataset.ApplyUpdates();
    dataset.CommitUpdates();

    // Sorted because only which actions reached the handler is compared, not their order.
    handler->calls.sort();
    EXPECT_EQ(handler->calls, QStringList({"ApplyRecord D", "ApplyRecord I", "ApplyRecord U"}));
    EXPECT_EQ(Stored(1), "endret");
    EXPECT_EQ(Stored(3), "tre");
    EXPECT_EQ(Stored(2), "to"); // the handler took the delete and wrote nothing
}

TEST_F(LagreAltTest, PostAndLookupActOnlyOnARecordBeingEdited)
{
    struct Case {
        const char* name;
        std::function<void()> toState;
        QStringList calls;
    } cases[] = {
        {"browse", [] {}, {}},
        {"edit", [&] { dataset.Edit(); }, {"Post"}},
        {"insert", [&] {
             dataset.Insert();
             dataset.FieldByName(QStringLiteral("ID"))->SetAsInteger(9);
         }, {"Post"}},
    };
    for (const Case& c : cases) {
        handler->calls.clear();
        // Browse leaves the dataset untouched, so Post must do nothing and record no call.
        c.toState();
        if (dataset.State() != dsBrowse)
            dataset.FieldByName(QStringLiteral("NAVN"))->SetAsString(QStringLiteral("ny"));
        TViewerHandler::Post(*handler, &dataset);
        EXPECT_EQ(handler->calls, c.calls) << c.name;
        EXPECT_EQ(dataset.State(), dsBrowse) << c.name;
    }
    // The edit case changed row 1 to 'ny' and the insert case added row 9 as 'ny', which makes two
    // rows; the browse case wrote nothing.
    EXPECT_EQ(Select(*session, QStringLiteral("select count(*) from lagretest.lenke where navn = 'ny'")).toInt(), 2);

    // The look-up button the same: in browse state no box is made.
    handler->calls.clear();
    // The dataset is in browse state after the last Post above.
    TViewerHandler::ButtonClick(*handler, &dataset);
    EXPECT_TRUE(handler->calls.isEmpty());
    EXPECT_EQ(handler->Searchbox(), nullptr);
}

TEST_F(LagreAltTest, AFailedPostCancelsReadsTheStoredValuesAndRaisesTheError)
{
    struct Case {
        const char* name;
        QString typed;
        std::function<void()> beforePost;
        QString error;
    } cases[] = {
        {"server refusal", QStringLiteral("feil"), {}, QStringLiteral("ORA: ")},
        {"silent abort", QStringLiteral("avbrutt"), [] { RaiseOperationAborted(); },
         QStringLiteral("abort: Operasjon avbrutt.")},
    };
    for (const Case& c : cases) {
        // Sets the case's hook, or an empty notify when the case has none, so the abort hook of
        // one case cannot linger into the next.
        dataset.SetEvent(TDataSetEvent::BeforePost, c.beforePost ? [f = c.beforePost](TOracleDataSet*) { f(); }
                                                                 : TOracleDataSet::TDataSetNotify());
        dataset.First();
        dataset.Edit();
        dataset.FieldByName(QStringLiteral("NAVN"))->SetAsString(c.typed);
        // Another session added a row meanwhile: the refresh shows it.
        Superuser().Query("INSERT INTO lagretest.lenke VALUES (5, 'fem', NULL)");
        // Only the prefix is compared, because the server's own message follows "ORA: ".
        EXPECT_EQ(Raised([&] { TViewerHandler::Post(*handler, &dataset); }).left(c.error.size()), c.error) << c.name;
        EXPECT_EQ(dataset.State(), dsBrowse) << c.name;
        // After the failure the field shows the stored "en" again rather than the typed value.
        EXPECT_EQ(dataset.FieldByName(QStringLiteral("NAVN"))->AsString(), "en") << c.name;
        // Three rows: the reread picked up row 5, which another session inserted after Edit.
        EXPECT_EQ(dataset.RecordCount(), 3) << c.name;
        // Removes row 5 and rereads, so the next case again starts from two rows.
        Superuser().Query("DELETE FROM lagretest.lenke WHERE id = 5");
        dataset.Refresh();
    }
}

TEST_F(LagreAltTest, AValidatedCellIsPostedAtOnceAndARefusedOneShowsWhatIsStored)
{
    TOracleFieldHooks hooks;
    // The validate hook posts the dataset as soon as a cell is written.
    hooks.SetOnValidate(TViewerHandler::PostOnValidate(handler, &dataset));
    TOracleField& navn = *dataset.FieldByName(QStringLiteral("NAVN"));
    dataset.First();
    // Writes the cell through the hooks so that OnValidate fires, as a grid edit would.
    hooks.Write(navn, QStringLiteral("skrevet"));
    EXPECT_EQ(dataset.State(), dsBrowse);
    EXPECT_EQ(Stored(1), "skrevet");

    // 'feil' breaks the table's CHECK, so the post inside validation is refused by the server.
    EXPECT_TRUE(Raised([&] { hooks.Write(navn, QStringLiteral("feil")); }).startsWith("ORA: "));
    EXPECT_EQ(dataset.State(), dsBrowse);
    // The dataset was read again, with new fields.
    EXPECT_EQ(dataset.FieldByName(QStringLiteral("NAVN"))->AsString(), "skrevet");
    // One Post per write, the refused write included.
    EXPECT_EQ(handler->calls, QStringList({"Post", "Post"}));
}

TEST_F(LagreAltTest, TheBaseOperationsThatAKindMustOverrideSayWhichClassLacksThem)
{
    TBareLagreAlt bare(services, hendInfo);
    // CreateEvent is given an empty HID and a kind text; a handler that lacks it raises an error
    // naming its class.
    const QString error = Raised([&] { TViewerHandler::CreateEvent({}, QStringLiteral("Konservering"), bare); });
    EXPECT_TRUE(error.contains("CreateEvent er ikke implementert for TBareLagreAlt")) << error.toStdString();

    NaxTest::MessageRecorder messages;
    TNaxSearchDialogAction action = sdaNothing;
    // Called with null arguments; the base click shows a message and leaves the action as
    // sdaNothing.
    bare.CustomButtonClick(nullptr, nullptr, action);
    EXPECT_EQ(messages.texts, QStringList{"Denne knappen har ingen handling her."});
    EXPECT_EQ(action, sdaNothing);

    TViewerHandler::SetValue(*handler, QStringLiteral("01.02.2003"));
    EXPECT_EQ(handler->calls, QStringList{"SetValue 01.02.2003"});
}

TEST_F(LagreAltTest, TheHandlersOfAViewerShareItsHidsAndItsSession)
{
    // A new holder holds empty texts, not "-1": the viewer stores "-1" for absent events.
    EXPECT_EQ(hendInfo->GetBehandlingHID(), "");
    EXPECT_FALSE(hendInfo->GetMagasinforvalterEndret());
    // A second handler on the same holder, as a viewer with several handlers would have.
    TTestLagreAlt other(services, hendInfo, TNaxOppslag::Konservator);
    // Set through one handler and read through the other and the holder, which shows that all
    // three reach one object.
    other.HendInfo().SetBehandlingHID(QStringLiteral("4711"));
    EXPECT_EQ(handler->HendInfo().GetBehandlingHID(), "4711");
    EXPECT_EQ(hendInfo->GetBehandlingHID(), "4711");

    // Each has its own package client, on the viewer's session.
    EXPECT_NE(&other.Laghendelser(), &handler->Laghendelser());
    EXPECT_EQ(other.Laghendelser().Session(), session.get());
    EXPECT_EQ(handler->Laghendelser().Session(), session.get());
}
