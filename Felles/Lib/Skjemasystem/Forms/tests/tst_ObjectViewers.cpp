/*
 * Tests the object viewer frame and the common basic object viewer against a real session: frame
 * naming and ownership, the base frame's texts, browser setup, handing the session to components,
 * save questions when leaving an object, commit and rollback errors, and the throttled modified
 * check. FaultyServices wraps real services and can throw a stored error from commit, rollback or
 * the pending-changes question. QuestionAnswerer hooks the save dialogs, answers them from a queue
 * and records each one. ThingViewer loads one vvtest.ting row by id into a dataset nested in a
 * panel. Each test's SetUp resets the things, logs on a new session and puts a RecordingBrowser on
 * it; TearDown clears the faults and rolls back.
 */
#include "NaxViewerProtocolTest.h"

#include "MessageDlg.h"
#include "NAX_CommonBasicObjectViewer.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_Dialogs.h"
#include "NAX_MetaDataTable.h"
#include "NAX_ObjectViewerArgument.h"
#include "NAX_ObjectViewerBrowser.h"
#include "NAX_TableObjects.h"
#include "NaxException.h"
#include "NaxMessageRecorder.h"
#include "OracleDataSet.h"
#include "OracleError.h"
#include "OracleEvent.h"
#include "OraclePackage.h"
#include "OracleQuery.h"
#include "NaxRaises.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <deque>
#include <gmock/gmock.h>

using namespace std::chrono_literals;

namespace {

using NaxTest::Raises;

// The values are button indices that QuestionAnswerer clicks as "Button%1". kCloseDialog rejects
// the dialog instead.
enum Answer { kLagre = 0, kForkast = 1, kAvbryt = 2, kCloseDialog = -1 };

const QString kSaveQuestion = QStringLiteral("Objektet er endret. Vil du lagre endringer?");

// Real services whose commit, rollback or modified question can be made to fail the way a
// broken connection makes them fail, leaving the transaction as it is.
class FaultyServices : public TNAXDOADBServices {
public:
    using TNAXDOADBServices::TNAXDOADBServices;
    // Throws a copy of the stored error before the base commit runs, so the transaction stays
    // open; the tests check this with HasPendingChanges.
    void Commit() override
    {
        if (commitFault)
            throw *commitFault;
        TNAXDOADBServices::Commit();
    }
    void Rollback() override
    {
        if (rollbackFault)
            throw *rollbackFault;
        TNAXDOADBServices::Rollback();
    }
    // questions counts every call, the failing ones included; the throttle test reads it.
    bool HasPendingChanges(QObject* root, bool alsoOpenTransaction) override
    {
        ++questions;
        if (questionFault)
            throw *questionFault;
        return TNAXDOADBServices::HasPendingChanges(root, alsoOpenTransaction);
    }

    std::optional<EOracleError> commitFault;
    std::optional<EOracleError> rollbackFault;
    std::optional<EOracleError> questionFault;
    int questions = 0;
};

const EOracleError kLostConnection(3113, QStringLiteral("end-of-file on communication channel"));

class RecordingBrowser : public INAXObjectViewerBrowser {
public:
    explicit RecordingBrowser(std::shared_ptr<INaxDBServices> services) : m_services(std::move(services)) {}
    // Move records a name such as "Next(false)" and returns answer, so a test sees both the
    // direction and the flag and controls the result.
    bool Next(bool skipSameObject) override { return Move(QStringLiteral("Next"), skipSameObject); }
    bool Previous(bool skipSameObject) override { return Move(QStringLiteral("Previous"), skipSameObject); }
    void BrowseObjects(const QStringList&) override {}
    std::shared_ptr<INaxDBServices> GetDBServices() override { return m_services; }

    QStringList moves;
    bool answer = true;

private:
    bool Move(const QString& name, bool skipSameObject)
    {
        moves << name + (skipSameObject ? QStringLiteral("(true)") : QStringLiteral("(false)"));
        return answer;
    }
    std::shared_ptr<INaxDBServices> m_services;
};

// A base frame that counts its set-ups.
class CountingFrame : public TNaxObjectViewerFrame {
public:
    using TNaxObjectViewerFrame::TNaxObjectViewerFrame;
    int initialised = 0;

protected:
    // The SetBrowser test expects this count to be 0 after a null browser and 2 after setting the
    // same browser twice.
    void InitViewer() override { ++initialised; }
};

// An editing viewer of vvtest.ting, its dataset inside a panel as a form would hold it; it
// names its object by museum number, as the object editors do.
class ThingViewer : public TNaxCommonBasicObjectViewer {
public:
    // The dataset's parent is a child widget of the viewer, so the viewer must reach components
    // below its direct children.
    explicit ThingViewer(QObject* owner)
        : TNaxCommonBasicObjectViewer(owner, NaxTest::ViewerProtocolTest::MetaController(), NaxTest::kObjectTable)
        , dataSet(new TOracleDataSet(new QWidget(this)))
    {
    }
    // Records every id and argument, empty ones included, and closes the dataset first, so an
    // empty id or a missing connection leaves it closed.
    void LoadObject() override
    {
        loaded.push_back(GetCurrentID());
        loadedWith.push_back(GetShowArgument().get());
        dataSet->Close();
        if (GetCurrentID().isEmpty() || !GetConnected())
            return;
        dataSet->SetSQL(QStringLiteral("select rowid, id, navn, museumsnr, unr from vvtest.ting where id = :id"));
        dataSet->DeclareVariable(QStringLiteral("id"), otInteger);
        // The id text is turned into an integer for this table before it is bound.
        dataSet->SetVariable(QStringLiteral("id"), NaxObjectIDToInteger(GetCurrentID(), GetTable()));
        dataSet->Open();
    }
    // An empty newObjectId means no new object; ClearObject(true) then leaves the current id
    // empty.
    QString CreateNewObject() override { return newObjectId; }
    // The name used in the note about an earlier unsaved object in a later save question.
    QString ObjectNameForUser() const override { return MuseumObjectName(*dataSet); }
    void Rename(const QString& name)
    {
        // Leaves the record in edit without posting it; this is the dataset-edit kind of change.
        dataSet->Edit();
        dataSet->FieldByName(QStringLiteral("navn"))->SetAsString(name);
    }

    TOracleDataSet* const dataSet;
    QStringList loaded;
    std::vector<INAXObjectViewerArgument*> loadedWith;
    QString newObjectId;
};

// Answers the save questions in turn and writes down each question's caption and text.
class QuestionAnswerer {
public:
    // Records "caption: message" from the label named Message. With an empty queue it rejects the
    // dialog. The previous hook is kept and put back by the destructor.
    QuestionAnswerer()
        : m_previous(SetNaxDialogHook([this](QDialog& dialog) {
            asked << dialog.windowTitle() + QStringLiteral(": ") + dialog.findChild<QLabel*>(QStringLiteral("Message"))->text();
            const int answer = answers.empty() ? kCloseDialog : answers.front();
            if (!answers.empty())
                answers.pop_front();
            if (answer == kCloseDialog)
                dialog.reject();
            else
                dialog.findChild<QPushButton*>(QStringLiteral("Button%1").arg(answer))->click();
        }))
    {
    }
    ~QuestionAnswerer() { SetNaxDialogHook(m_previous); }

    std::deque<int> answers;
    QStringList asked;

private:
    TNaxDialogHook m_previous;
};

class ObjectViewerTest : public NaxTest::ViewerProtocolTest {
protected:
    void SetUp() override
    {
        ResetThings();
        // ResetThings runs before the session exists, and the session logs on only after the
        // services are built.
        services = std::make_shared<FaultyServices>(NewSession(), true);
        services->GetSession()->LogOn();
        browser = std::make_shared<RecordingBrowser>(services);
    }
    void TearDown() override
    {
        // The faults are cleared first so that the rollback reaches the server.
        services->commitFault.reset();
        services->rollbackFault.reset();
        services->Rollback();
    }

    // A viewer on the browser, showing thing 1.
    std::unique_ptr<ThingViewer> ViewerOnThing1()
    {
        auto viewer = std::make_unique<ThingViewer>(nullptr);
        viewer->SetBrowser(browser);
        viewer->ShowObject("1", nullptr);
        return viewer;
    }

    std::shared_ptr<FaultyServices> services;
    std::shared_ptr<RecordingBrowser> browser;
    QuestionAnswerer questions;
    NaxTest::MessageRecorder messages;
};

} // namespace

TEST_F(ObjectViewerTest, FramesAreNamedUniquelyAndGoWithTheirOwner)
{
    auto* owner = new QObject;
    QPointer<TNaxObjectViewerFrame> first = new TNaxObjectViewerFrame(owner, MetaController(), NaxTest::kObjectTable);
    QPointer<TNaxObjectViewerFrame> second = new TNaxObjectViewerFrame(owner, MetaController(), NaxTest::kObjectTable);
    // Earlier tests may already have advanced the counter, so the number is read from the first
    // name and the next two frames must follow it by one and by two.
    const int number = first->objectName().mid(QStringLiteral("NaxObjectViewerFrame").size()).toInt();
    EXPECT_EQ(first->objectName(), QStringLiteral("NaxObjectViewerFrame%1").arg(number));
    EXPECT_EQ(second->objectName(), QStringLiteral("NaxObjectViewerFrame%1").arg(number + 1));
    QPointer<ThingViewer> third = new ThingViewer(owner);
    EXPECT_EQ(third->objectName(), QStringLiteral("NaxObjectViewerFrame%1").arg(number + 2))
        << "one counter for every viewer class";
    EXPECT_EQ(first->GetTable().GetTableID(), NaxTest::kObjectTable);
    EXPECT_EQ(first->GetControl(), first.data());
    EXPECT_EQ(first->GetDBServices(), nullptr) << "no browser";

    QWidget host;
    // Reparenting into a host widget changes the Qt parent, yet the test expects that deleting the
    // owner still frees this frame.
    second->setParent(&host);
    delete owner;
    EXPECT_TRUE(first.isNull()) << "freed by its owner";
    EXPECT_TRUE(second.isNull()) << "docked, it still goes with its owner";
    EXPECT_TRUE(third.isNull());

    // Construction asserts that there is a meta controller and that the metadata knows the table
    // id.
    EXPECT_THROW(TNaxObjectViewerFrame(nullptr, nullptr, NaxTest::kObjectTable), EAssertionFailed);
    EXPECT_THROW(TNaxObjectViewerFrame(nullptr, MetaController(), 987654), EAssertionFailed) << "no such table";
}

TEST_F(ObjectViewerTest, BaseFrameTexts)
{
    TNaxObjectViewerFrame frame(nullptr, MetaController(), NaxTest::kObjectTable);
    // The base frame only reports that it is not finished. ClearObject raises, CloseViewer leaves
    // closeAction at 2, and the visibility hooks leave allow true.
    frame.ShowObject("Ab-007", nullptr);
    EXPECT_EQ(messages.texts, QStringList{"Skal vise objekt: Ab-007, men vieweren er ikke ferdig ennå."});
    EXPECT_THAT([&] { frame.ClearObject(false); }, Raises("ClearObject er ikke implemntert for denne fremviser"));
    int closeAction = 2;
    frame.CloseViewer(closeAction);
    EXPECT_EQ(closeAction, 2);
    bool allow = true;
    frame.OnViewerBecomesVisible(allow);
    frame.OnViewerBecomesInvisible(allow);
    EXPECT_TRUE(allow);
}

TEST_F(ObjectViewerTest, SetBrowserInitialisesOnlyWithABrowserAndMovesGoThroughIt)
{
    CountingFrame frame(nullptr, MetaController(), NaxTest::kObjectTable);
    // Moving without a browser fails the assertion.
    EXPECT_THROW(frame.NextObject(), EAssertionFailed);
    frame.SetBrowser(nullptr);
    EXPECT_EQ(frame.initialised, 0);
    frame.SetBrowser(browser);
    frame.SetBrowser(browser);
    // Every non-null SetBrowser calls InitViewer again, even for the same browser.
    EXPECT_EQ(frame.initialised, 2) << "every browser set up again";
    EXPECT_EQ(frame.GetDBServices(), services);
    EXPECT_TRUE(frame.NextObject());
    browser->answer = false;
    EXPECT_FALSE(frame.PreviousObject());
    EXPECT_EQ(browser->moves, QStringList({"Next(false)", "Previous(false)"}));
}

TEST_F(ObjectViewerTest, InitViewerGivesEveryComponentAtAnyDepthTheBrowsersSession)
{
    ThingViewer viewer(nullptr);
    // The panel sits two levels below the viewer.
    auto* panel = new QWidget(new QWidget(&viewer));
    auto* query = new TOracleQuery(panel);
    auto* package = new TOraclePackage(panel);
    auto* listener = new TOracleEvent(&viewer);
    EXPECT_FALSE(viewer.GetConnected());
    viewer.SetBrowser(browser);
    EXPECT_TRUE(viewer.GetConnected());
    // Every component gets the browser's session, including the event listener directly under the
    // viewer.
    for (TOracleSession* session : {viewer.dataSet->Session(), query->Session(), package->Session(), listener->Session()})
        EXPECT_EQ(session, services->GetSession());

    ThingViewer unbrowsed(nullptr);
    unbrowsed.SetBrowser(nullptr);
    EXPECT_FALSE(unbrowsed.GetConnected());
}

// Every way of leaving an object, with and without changes, and every answer.
TEST_F(ObjectViewerTest, LeavingAnObjectAsksOnlyWhenTheSessionHasChanges)
{
    // DatasetEdit leaves an unposted edit. ServerWrite changes the row only through SQL on the
    // session, so no dataset shows it.
    enum class Change { None, DatasetEdit, ServerWrite };
    enum class Leave { ShowOther, ShowSame, Clear, Close };
    struct Case {
        Change change;
        Leave leave;
        int answer;
        bool asked;
        // stored is the name in the database after leaving the object, "Ny" only when it was
        // saved. current is the viewer's id afterwards.
        QString stored;
        QString current;
        bool cancelled;
    };
    // For example, DatasetEdit, ShowOther, kAvbryt: the question is asked, nothing is stored, the
    // id stays "1" and the move is cancelled. With no change the answer stays unused in the queue.
    const Case cases[] = {
        {Change::None, Leave::ShowOther, kLagre, false, "Ask", "2", false},
        {Change::None, Leave::Close, kLagre, false, "Ask", "", false},
        {Change::DatasetEdit, Leave::ShowOther, kLagre, true, "Ny", "2", false},
        {Change::DatasetEdit, Leave::ShowOther, kForkast, true, "Ask", "2", false},
        {Change::DatasetEdit, Leave::ShowOther, kAvbryt, true, "Ask", "1", true},
        {Change::DatasetEdit, Leave::ShowOther, kCloseDialog, true, "Ask", "1", true},
        {Change::DatasetEdit, Leave::Close, kLagre, true, "Ny", "", false},
        {Change::DatasetEdit, Leave::Close, kAvbryt, true, "Ask", "1", true},
        // Server calls may write without any dataset showing an edit.
        {Change::ServerWrite, Leave::ShowSame, kLagre, true, "Ny", "1", false},
        {Change::ServerWrite, Leave::Clear, kForkast, true, "Ask", "", false},
        {Change::ServerWrite, Leave::Close, kForkast, true, "Ask", "", false},
    };
    for (size_t index = 0; index < std::size(cases); ++index) {
        const Case& test = cases[index];
        SCOPED_TRACE(index);
        ResetThings();
        auto viewer = ViewerOnThing1();
        if (test.change == Change::DatasetEdit)
            viewer->Rename("Ny");
        else if (test.change == Change::ServerWrite)
            services->ExecSQL("update vvtest.ting set navn = 'Ny' where id = 1", false);
        questions.asked.clear();
        // Each case gets exactly one answer, so an answer left unused in one case cannot carry
        // over to the next.
        questions.answers = {test.answer};

        bool cancelled = false;
        try {
            switch (test.leave) {
            case Leave::ShowOther:
                viewer->ShowObject("2", nullptr);
                break;
            case Leave::ShowSame:
                viewer->ShowObject("1", nullptr);
                break;
            case Leave::Clear:
                viewer->ClearObject(false);
                break;
            case Leave::Close: {
                int closeAction = 2;
                viewer->CloseViewer(closeAction);
                // For a close, a value of 0 means cancelled; a cancelled show or clear throws
                // EAbort instead.
                cancelled = closeAction == 0;
                break;
            }
            }
        } catch (const EAbort&) {
            cancelled = true;
        }
        EXPECT_EQ(questions.asked, test.asked ? QStringList{"Objekt er endret: " + kSaveQuestion} : QStringList{});
        EXPECT_EQ(StoredName(), test.stored);
        EXPECT_EQ(cancelled, test.cancelled);
        EXPECT_EQ(viewer->GetCurrentID(), test.current);
        // Rolls back so that the next case starts from the stored name "Ask".
        services->Rollback();
    }
}

TEST_F(ObjectViewerTest, ShowingAndClearingLoadTheNextObjectWithTheArgumentOfTheCall)
{
    auto viewer = ViewerOnThing1();
    const auto argument = std::make_shared<TNAXObjectViewerArgument>();
    viewer->ShowObject("2", argument);
    EXPECT_EQ(viewer->loadedWith.back(), argument.get());
    // A use count of 1 shows that the viewer kept no reference to the argument after LoadObject.
    EXPECT_EQ(argument.use_count(), 1) << "released after the call";
    // With no newObjectId the current id is empty; "" is still recorded as a load.
    viewer->ClearObject(true);
    EXPECT_EQ(viewer->GetCurrentID(), QString()) << "the viewer made no new object";
    viewer->newObjectId = "99";
    viewer->ClearObject(true);
    EXPECT_EQ(viewer->GetCurrentID(), "99");
    EXPECT_EQ(viewer->loaded, QStringList({"1", "2", "", "99"}));

    // Refreshing discards the changes without a question.
    viewer->ShowObject("1", nullptr);
    viewer->Rename("Ny");
    // Refreshing reloads the object without asking, and no change is left pending on the session.
    viewer->RefreshObject();
    EXPECT_TRUE(questions.asked.isEmpty());
    EXPECT_EQ(viewer->GetCurrentID(), "1");
    EXPECT_EQ(viewer->dataSet->FieldByName("navn")->AsString(), "Ask");
    EXPECT_FALSE(services->HasPendingChanges(viewer.get(), true));
}

TEST_F(ObjectViewerTest, SaveErrorsOfferAbortAndIgnore)
{
    struct Case {
        int answer;
        bool commitFails;
        bool rollbackFails;
        TModalResult errorAnswer;
        QString errorBox;
        int closeAction;
    };
    // The save error ends with the Abort/Ignore button text; the undo error has none.
    const QString saveError = "Kan ikke lagre data. \r\nFeilmelding fra basen: \r\n[" + kLostConnection.message() + "]\r\n\r\n"
                              + TNaxCommonBasicObjectViewer::kSaveErrorButtons;
    const QString undoError = "Kan ikke omgjøre endringer. \r\nFeilmelding fra basen: \r\n[" + kLostConnection.message() + "]";
    // Lagre with a failing commit shows the save error, and Forkast with a failing rollback shows
    // the undo error. Abort gives closeAction 0 (close cancelled), Ignore keeps 2. Either way the
    // changes stay open.
    const Case cases[] = {
        {kLagre, true, false, mrAbort, saveError, 0},
        {kLagre, true, false, mrIgnore, saveError, 2},
        {kForkast, false, true, mrAbort, undoError, 0},
        {kForkast, false, true, mrIgnore, undoError, 2},
    };
    for (size_t index = 0; index < std::size(cases); ++index) {
        const Case& test = cases[index];
        SCOPED_TRACE(index);
        auto viewer = ViewerOnThing1();
        viewer->Rename("Ny");
        if (test.commitFails)
            services->commitFault = kLostConnection;
        if (test.rollbackFails)
            services->rollbackFault = kLostConnection;
        questions.answers = {test.answer};
        messages.texts.clear();
        messages.answers = {test.errorAnswer};
        int closeAction = 2;
        viewer->CloseViewer(closeAction);
        EXPECT_EQ(messages.texts, QStringList{test.errorBox});
        EXPECT_TRUE(messages.requests.back().buttons == (TMsgDlgBtn::mbAbort | TMsgDlgBtn::mbIgnore));
        EXPECT_EQ(closeAction, test.closeAction);
        EXPECT_TRUE(services->HasPendingChanges(viewer.get(), true)) << "the changes stay open";
        services->commitFault.reset();
        services->rollbackFault.reset();
        services->Rollback();
    }
}

TEST_F(ObjectViewerTest, AfterAnIgnoredSaveErrorTheNextQuestionNamesTheObjectLeftUnsaved)
{
    auto viewer = ViewerOnThing1();
    viewer->Rename("Ny");
    services->commitFault = kLostConnection;
    questions.answers = {kLagre};
    messages.answers = {mrAbort};
    // Abort comes out of ShowObject as EAbort and the viewer stays on object 1.
    EXPECT_THROW(viewer->ShowObject("2", nullptr), EAbort);
    EXPECT_EQ(viewer->GetCurrentID(), "1") << "Abort stops the move";

    questions.answers = {kLagre};
    messages.answers = {mrIgnore};
    // Ignore moves on to object 2, leaving object 1's edits in the open transaction.
    viewer->ShowObject("2", nullptr);
    EXPECT_EQ(viewer->GetCurrentID(), "2") << "Ignore goes on";
    services->commitFault.reset();

    questions.asked.clear();
    questions.answers = {kLagre};
    viewer->ShowObject("3", nullptr);
    // The question now adds a note that the open changes also belong to the earlier object.
    EXPECT_EQ(questions.asked, QStringList{"Objekt er endret: " + kSaveQuestion
                                           + "\n\nDe åpne endringene gjelder også objekt 10001/2, som ikke ble lagret."});
    // Saving at object 3 also commits the edits left from object 1.
    EXPECT_EQ(StoredName(), "Ny");

    questions.asked.clear();
    viewer->Rename("Ny igjen");
    questions.answers = {kForkast};
    viewer->ShowObject("2", nullptr);
    // After that successful save the note is gone.
    EXPECT_EQ(questions.asked, QStringList{"Objekt er endret: " + kSaveQuestion}) << "saved since";
}

// A failed commit ends the transaction with the changes. After a commit that the server
// refuses, the object is read again as stored; after one whose connection is gone it stays
// as edited and marked changed, so that closing asks, and saving it says that the changes
// are lost and reads it again once the server answers.
TEST_F(ObjectViewerTest, AFailedCommitShowsTheStoredObjectOrStaysModified)
{
    // A deferred constraint trigger raises only at commit when the name is 'Avvist', so the update
    // itself passes and only the commit is refused.
    ASSERT_TRUE(NaxTest::Connection(database().asSuperuser())
                    .execute(QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION vvtest.refuse() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RAISE EXCEPTION ''refused at commit''; END';
DROP TRIGGER IF EXISTS refused_at_commit ON vvtest.ting;
CREATE CONSTRAINT TRIGGER refused_at_commit AFTER UPDATE ON vvtest.ting
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN (NEW.navn = 'Avvist') EXECUTE FUNCTION vvtest.refuse();
)SQL"))
                    .error.isEmpty());
    const QString lost = "Kan ikke lagre data. \r\nEndringene gikk tapt da lagringen feilet, og kan "
                         "ikke lagres.\r\n\r\n" + TNaxCommonBasicObjectViewer::kSaveErrorButtons;
    for (const bool connectionLost : {false, true}) {
        SCOPED_TRACE(connectionLost ? "connection lost" : "refused at commit");
        auto viewer = ViewerOnThing1();
        viewer->Rename(connectionLost ? "Tapt" : "Avvist");
        // Posting sends the update before the commit, so a commit failure comes after the row has
        // changed on the server.
        services->PostPendingEdits(viewer.get());
        if (connectionLost) {
            // Ending the session's backend makes the next commit fail on a lost connection.
            ASSERT_TRUE(NaxTest::Connection(database().asSuperuser())
                            .execute(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)")
                                         .arg(services->GetSession()->SessionId()))
                            .error.isEmpty());
        }
        messages.texts.clear();
        messages.answers = {mrIgnore};
        viewer->CommitChanges();
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_THAT(messages.texts.front().toStdString(), ::testing::StartsWith("Kan ikke lagre data."));
        EXPECT_EQ(StoredName(), "Ask");
        // The dataset may be closed after the failure; in that case an empty name is shown.
        const QString shown = viewer->dataSet->Active() ? viewer->dataSet->FieldByName("navn")->AsString() : QString();
        if (!connectionLost) {
            EXPECT_EQ(shown, "Ask") << "read again as stored";
            EXPECT_FALSE(viewer->IsModified());
            continue;
        }
        EXPECT_EQ(shown, "Tapt") << "kept as edited";
        EXPECT_TRUE(viewer->IsModified());
        messages.texts.clear();
        messages.answers = {mrIgnore};
        viewer->CommitChanges();
        // While the connection is down, a second save says the changes are lost and the object
        // stays modified.
        EXPECT_EQ(messages.texts, QStringList{lost});
        EXPECT_TRUE(viewer->IsModified()) << "the server does not answer yet";

        // The session reconnects explicitly. The next save still says lost, but it now reads the
        // object again as stored.
        EXPECT_EQ(services->GetSession()->CheckConnection(true), TCheckConnectionResult::ccReconnected);
        messages.texts.clear();
        messages.answers = {mrIgnore};
        viewer->CommitChanges();
        EXPECT_EQ(messages.texts, QStringList{lost});
        EXPECT_EQ(viewer->dataSet->FieldByName("navn")->AsString(), "Ask") << "read again as stored";
        EXPECT_FALSE(viewer->IsModified());

        viewer->Rename("Tapt igjen");
        services->PostPendingEdits(viewer.get());
        ASSERT_TRUE(NaxTest::Connection(database().asSuperuser())
                        .execute(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(services->GetSession()->SessionId()))
                        .error.isEmpty());
        messages.answers = {mrIgnore};
        viewer->CommitChanges();
        questions.asked.clear();
        questions.answers = {kForkast};
        int closeAction = 2;
        // After another lost commit, closing still asks the save question. Forkast keeps
        // closeAction at 2, and the session reconnects for the next step.
        viewer->CloseViewer(closeAction);
        EXPECT_EQ(questions.asked, QStringList{"Objekt er endret: " + kSaveQuestion});
        EXPECT_EQ(closeAction, 2);
        EXPECT_EQ(services->GetSession()->CheckConnection(true), TCheckConnectionResult::ccReconnected);
    }
}

TEST_F(ObjectViewerTest, ErrorsBeforeTheQuestionLetTheHostChooseWhetherToClose)
{
    for (const auto& [answer, closeAction] : {std::pair{mrAbort, 0}, std::pair{mrIgnore, 2}}) {
        auto viewer = ViewerOnThing1();
        viewer->dataSet->Edit();
        // Changing the id of thing 1 makes the post fail with a database error, which comes before
        // any save question.
        viewer->dataSet->FieldByName("id")->SetAsInteger(2);
        messages.texts.clear();
        messages.answers = {answer};
        int action = 2;
        viewer->CloseViewer(action);
        EXPECT_EQ(action, closeAction);
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_THAT(messages.texts.front().toStdString(),
                    ::testing::AllOf(::testing::StartsWith("Kan ikke lukke objektet. ["), ::testing::HasSubstr("(ORA-")));
        EXPECT_TRUE(questions.asked.isEmpty()) << "the post failed before anything was asked";
        // Cancels the edit and rolls back so the next loop starts clean.
        services->CancelPendingEdits(viewer.get());
        services->Rollback();
    }
}

TEST_F(ObjectViewerTest, TheModifiedCheckAsksAtMostEveryTwoSecondsAndKeepsAskingAfterAnError)
{
    auto now = std::chrono::steady_clock::time_point{};
    auto viewer = ViewerOnThing1();
    // The injected clock lets the test move time by hand for the throttle.
    viewer->SetClock([&] { return now; });
    viewer->Rename("Ny");
    services->questions = 0;

    // A record in edit counts as a change without asking the server, so questions stays 0.
    EXPECT_TRUE(viewer->IsModified()) << "a record in edit is a change without a question to the server";
    now += 1s;
    EXPECT_TRUE(viewer->IsModified()) << "the last answer, within the interval";
    EXPECT_EQ(services->questions, 0);
    // At 2.001 s the server is asked once; one second later the last answer is reused, so the
    // count is still 1.
    now += 1001ms;
    EXPECT_TRUE(viewer->IsModified());
    now += 1s;
    EXPECT_TRUE(viewer->IsModified());
    EXPECT_EQ(services->questions, 1);

    // While asking fails, each check 3 s apart asks again and still reports modified, but the
    // error is shown only once.
    services->questionFault = kLostConnection;
    now += 3s;
    EXPECT_TRUE(viewer->IsModified()) << "an error does not hide the edits";
    now += 3s;
    EXPECT_TRUE(viewer->IsModified());
    EXPECT_EQ(services->questions, 3) << "asked again after the error";
    EXPECT_EQ(messages.texts, QStringList{"Er ikke koblet til databasen. Endringer kan ikke lagres før forbindelsen er "
                                          "tilbake.\r\n[" + kLostConnection.message() + "]"})
        << "reported once";

    services->questionFault.reset();
    services->CancelPendingEdits(viewer.get());
    services->Rollback();
    now += 3s;
    // With the edits cancelled, the transaction rolled back and the fault cleared, the next check
    // finds no changes.
    EXPECT_FALSE(viewer->IsModified()) << "the connection is back";

    // A viewer without a browser has no connection and is never modified.
    ThingViewer unbrowsed(nullptr);
    unbrowsed.SetClock([&] { return now; });
    now += 3s;
    EXPECT_FALSE(unbrowsed.IsModified());
}
