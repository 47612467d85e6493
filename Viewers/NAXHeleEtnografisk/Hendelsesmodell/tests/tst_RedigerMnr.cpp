/*
 * Tests the museum-number renumbering operation and its form against a live database. The fixture
 * builds an object list from ids and runs the operation, handing the shown form to a callback that
 * drives it. It returns the message of any thrown exception, so an empty string means the run
 * ended without one. Objects() and Closed() read committed state, and the tests compare them
 * before and after a run to prove what was or was not written. a and b are the two lowest object
 * ids that have a number event, and most tests renumber them.
 */
#include "NAXE_RedigerMnr.h"
#include "NAXE_SlaaSammen.h"
#include "NAX_Dialogs.h"
#include "NAX_MetaDataTable.h"
#include "NAX_MetaData_Operations_Imp.h"
#include "NAX_SessionMonitor.h"
#include "NAX_TableObjects.h"
#include "NaxException.h"
#include "ObjektOperasjonTest.h"
#include "OracleDataSet.h"
#include "OracleQuestionFilter.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <algorithm>

using namespace OracleTest;

namespace {

// Fixture shared by every test. Its members a and b depend on declaration order because b's query
// uses a.
class RedigerMnrTest : public ObjektOperasjonTest {
protected:
    // Runs the operation on the objects; form gets the shown form.
    QString Run(const QStringList& ids, const std::function<void(TFrm_redigerMnr&)>& form)
    {
        // Objects are added in the order of ids, so a test can pass b before a to check how the
        // form orders them.
        auto objects = std::make_shared<TNaxSimpleTableObjectIterator>();
        for (const QString& id : ids)
            objects->AddObject(&table, id);
        TNaxOperationArguments arguments(TNaxOperationType(0), nullptr, objects);
        TRedigerMnrOperasjon operasjon(&viewer, services);
        // The answer is created before Execute so that the modal form the operation opens is
        // caught and given to the callback. Its shown flag is read after the run.
        const ModalAnswer<TFrm_redigerMnr> answer(form);
        // Any Exception from the operation becomes the return value. In that case the form-shown
        // check is skipped, because a refusal may come before any form opens.
        try {
            operasjon.Execute(arguments);
        } catch (const Exception& e) {
            return e.message();
        }
        // Reached only when Execute returned normally, so a run without an error must have shown
        // the form.
        EXPECT_TRUE(answer.shown);
        return QString();
    }
    // Types the current object's new number and posts it.
    static void Type(TFrm_redigerMnr& form, const QString& nummer, const QString& unr)
    {
        // Edit, set both fields, then Post stores the typed values in the form's dataset. The
        // first test shows that this post is not yet committed.
        form.Dset_Mnr->Edit();
        form.Dset_Mnr->FieldByName("nummer")->SetAsString(nummer);
        form.Dset_Mnr->FieldByName("unr")->SetAsString(unr);
        form.Dset_Mnr->Post();
    }
    // Yields "number/unr" per object, joined by commas in id order, so a's entry is first. An
    // empty unr leaves a trailing slash, as in "TEST-3/b,TEST-4/".
    QString Objects() { return Committed("select string_agg(museumsnr || '/' || coalesce(unr, ''), ',' order by gjenstandid) "
                                         "from nax_etno_gjenstand_o.gjenstand where gjenstandid in (" + a + "," + b + ")"); }
    // Counts closed events in the whole table. Tests compare it with an earlier count rather than
    // an absolute value.
    QString Closed() { return Committed("select count(*) from nax_etno_gjenstand_o.hendelser where avsluttet = '1'"); }

    QWidget viewer;
    TNaxMetaData_Table table{nullptr, "VIEW_ETNO_MAGASINREVISJON"};
    // b is the next id above a that also has a number event, so a < b always holds and Objects()
    // lists a first.
    const QString a = Committed("select min(gjenstandid) from nax_etno_gjenstand_o.gjenstand where museumsnr_hid is not null");
    const QString b = Committed("select min(gjenstandid) from nax_etno_gjenstand_o.gjenstand where museumsnr_hid is not null "
                                "and gjenstandid > " + a);
};

} // namespace

TEST_F(RedigerMnrTest, OneMissingNumberRefusesTheSaveAndCancelChangesNothing)
{
    // Committed state before the run, compared after both runs to show that neither the refused
    // save nor the cancel wrote anything.
    const QString objects = Objects();
    const QString closed = Closed();
    const QString hidden = Committed("select count(*) from nax_etno_gjenstand_o.gjenstand_hendelse_rolle where skjule = 1");
    const QString message = Run({b, a}, [&](TFrm_redigerMnr& form) {
        EXPECT_EQ(form.windowTitle(), "Rediger Museumsnr");
        ASSERT_EQ(form.dset_objekt->RecordCount(), 2);
        // Although the ids were passed as b then a, the first row is a, the lower id.
        EXPECT_EQ(form.dset_objekt->FieldByName("gjenstandid")->AsString(), a) << "in order of the objects";
        EXPECT_TRUE(form.dset_gmlmnr->Active());
        EXPECT_EQ(form.dset_gmlmnr->RecordCount(), 1) << "the old number of the current object";
        // The grids show the numbers and the term, not the form's row and event ids.
        const struct {
            QTableView* grid;
            QStringList headers;
        } grids[] = {{form.grid_objekt, {"Gjenstandid"}},
                     {form.grid_gmlmnr, {"Museumsnr:", "Unr:"}},
                     {form.grid_gjterm, {"Gjenstandsterm"}}};
        for (const auto& g : grids) {
            QStringList shown;
            for (int column = 0; column < g.grid->model()->columnCount(); ++column)
                if (!g.grid->isColumnHidden(column))
                    shown << g.grid->model()->headerData(column, Qt::Horizontal).toString();
            EXPECT_EQ(shown, g.headers);
        }
        Type(form, "TEST-1", "a");
        // objects.section(',', 0, 0) is a's "number/unr" entry, and section('/', 0, 0) keeps only
        // the number. The committed number must still be the old one after the post.
        EXPECT_EQ(Committed("select museumsnr from nax_etno_gjenstand_o.gjenstand where gjenstandid = " + a),
                  objects.section(',', 0, 0).section('/', 0, 0))
            << "a post writes in the open transaction only";
        // Lagre is called directly, so a refusal arrives as an exception rather than as a message.
        QString refused;
        try {
            form.Lagre();
        } catch (const Exception& e) {
            refused = e.message();
        }
        // Only the first object got a new number, so the save is refused for the missing second
        // one.
        EXPECT_EQ(refused, "Du må fylle ut nytt museumsnr.");
        EXPECT_NE(form.result(), QDialog::Accepted) << "the form stays open";
    });
    // Empty because the callback returned without error and the form was then closed unsaved.
    EXPECT_EQ(message, "") << "closed with Angre";
    EXPECT_EQ(Objects(), objects);
    EXPECT_EQ(Closed(), closed);
    EXPECT_EQ(Committed("select count(*) from nax_etno_gjenstand_o.gjenstand_hendelse_rolle where skjule = 1"), hidden);

    // "Angre".
    EXPECT_EQ(Run({a}, [&](TFrm_redigerMnr& form) { Type(form, "TEST-2", ""); form.reject(); }), "");
    EXPECT_EQ(Objects(), objects);
    EXPECT_EQ(Closed(), closed);
}

TEST_F(RedigerMnrTest, LagreWritesTheNumbersClosesTheEventsAndCommits)
{
    // Numeric count so the test can check that exactly two events are added.
    const qint64 closed = Closed().toLongLong();
    EXPECT_EQ(Run({a, b}, [&](TFrm_redigerMnr& form) {
                  Type(form, "TEST-3", "b");
                  // Moves to b, so the second Type sets b's number while a keeps TEST-3/b.
                  form.dset_objekt->Next();
                  Type(form, "TEST-4", "");
                  // The editor follows the current record, showing b's freshly posted number.
                  EXPECT_EQ(form.e_nummer->text(), "TEST-4");
                  form.Lagre();
                  EXPECT_EQ(form.result(), QDialog::Accepted);
              }),
              "");
    EXPECT_EQ(Objects(), "TEST-3/b,TEST-4/");
    // One closed event per renumbered object, so two objects add two.
    EXPECT_EQ(Closed().toLongLong(), closed + 2);
    // The object's number event is the new one now, and the only one shown.
    EXPECT_EQ(Committed("select count(*) from nax_etno_gjenstand_o.identifyassignment i join nax_etno_gjenstand_o.gjenstand g "
                        "on g.museumsnr_hid = i.hid where i.nummer = 'TEST-3' and g.gjenstandid = " + a),
              "1");
}

// "Lagre" with the number and subnumber of another live object: the form tells it, stays
// open with what was typed, and nothing is written; a free number is saved after it.
TEST_F(RedigerMnrTest, ANumberOfAnotherObjectIsRefusedInTheFormAndNothingIsChanged)
{
    const QString objects = Objects();
    const QString closed = Closed();
    // b's entry "number/unr", which is already taken by a live object.
    const QString takenB = objects.section(',', 1, 1);
    Run({a}, [&](TFrm_redigerMnr& form) {
        form.Dset_Mnr->Edit();
        form.Dset_Mnr->FieldByName("nummer")->SetAsString(takenB.section('/', 0, 0));
        form.Dset_Mnr->FieldByName("unr")->SetAsString(takenB.section('/', 1, 1));
        // Triggering the action goes through the UI path, which reports refusals in messages.texts
        // instead of throwing out of the callback.
        QAction* lagre = nullptr;
        for (QAction* action : form.findChildren<QAction*>())
            if (action->text() == "Lagre")
                lagre = action;
        ASSERT_NE(lagre, nullptr);
        lagre->trigger();
        EXPECT_EQ(messages.texts,
                  QStringList{QStringLiteral("Museumsnummeret %1 brukes av en annen gjenstand.")
                                  .arg(takenB.endsWith('/') ? takenB.chopped(1) : takenB)});
        EXPECT_NE(form.result(), QDialog::Accepted) << "the form stays open";
        EXPECT_EQ(form.e_nummer->text(), takenB.section('/', 0, 0)) << "what was typed stays";
        // Select on the operation's own session sees its open transaction, unlike Committed, so
        // this proves nothing was written even uncommitted.
        EXPECT_EQ(Select(*services->GetSession(), "select museumsnr || '/' || coalesce(unr, '') from "
                                                  "nax_etno_gjenstand_o.gjenstand where gjenstandid = " + a)
                      .toString(),
                  objects.section(',', 0, 0))
            << "not written in the open transaction either";
        form.reject();
    });
    EXPECT_EQ(Objects(), objects);
    EXPECT_EQ(Closed(), closed);

    // A number no object holds, combined with b's unr, is accepted. Only the pair must be unique.
    EXPECT_EQ(Run({a}, [&](TFrm_redigerMnr& form) {
                  Type(form, "TEST-5", takenB.section('/', 1, 1));
                  form.Lagre();
              }),
              "");
    EXPECT_EQ(Objects(), "TEST-5/" + takenB.section('/', 1, 1) + "," + takenB);
}

// Two curators give two objects one number at the same moment: the second's save waits for
// the first's and is then refused with the words of a number that is taken already.
TEST_F(RedigerMnrTest, TheLoserOfTwoRenumberingsToOneNumberAtOnceIsToldTheNumberIsTaken)
{
    const QString objects = Objects();
    OracleTest::PgClient first = OtherCurator();
    // The other session gives b the number TEST-R1/c inside a transaction it has not committed
    // yet.
    first.Query("CALL gyldigrevitapakke.settmuseumsnr(" + b + ", gyldigrevitapakke.lagidentifierassigmhendelse(" + b
                + "), 'TEST-R1', 'c')");
    Run({a}, [&](TFrm_redigerMnr& form) {
        form.Dset_Mnr->Edit();
        form.Dset_Mnr->FieldByName("nummer")->SetAsString("TEST-R1");
        form.Dset_Mnr->FieldByName("unr")->SetAsString("c");
        const QList<QAction*> actions = form.findChildren<QAction*>();
        const auto lagre = std::ranges::find(actions, QStringLiteral("Lagre"), &QAction::text);
        ASSERT_NE(lagre, actions.end());
        // Set up before triggering, since the save blocks waiting on the other session. get() then
        // waits for that commit to finish.
        auto commit = CommitWhenWaitedFor(first);
        (*lagre)->trigger();
        commit.get();
        EXPECT_EQ(messages.texts, QStringList{"Museumsnummeret TEST-R1/c brukes av en annen gjenstand."});
        EXPECT_NE(form.result(), QDialog::Accepted) << "the form stays open";
        form.reject();
    });
    // b keeps the other curator's committed number, and a is unchanged.
    EXPECT_EQ(Objects(), objects.section(',', 0, 0) + ",TEST-R1/c");
}

// Another curator holds one of the objects: the renumbering waits for it and the user is asked
// whether to wait on. "Avbryt" ends the operation there: no form comes, nothing is changed,
// and the user is not told of a failure that they chose.
TEST_F(RedigerMnrTest, CancellingTheWaitForAnObjectAnotherCuratorHoldsOpensNoFormAndChangesNothing)
{
    OracleInstallQuestionFilter();
    const QString objects = Objects();
    const QString hidden = Committed("select count(*) from nax_etno_gjenstand_o.gjenstand_hendelse_rolle where skjule = 1");
    OracleTest::PgClient other = OtherCurator();
    // The other session takes a row lock on a and keeps its transaction open, so the operation has
    // to wait for it.
    other.Query("select 1 from nax_etno_gjenstand_o.gjenstand where gjenstandid = " + a + " for update");
    const TNaxDoaSessionMonitor monitor;
    QStringList asked;
    // Every dialog shown is recorded by title, and the one with "&Avbryt" is answered by clicking
    // it.
    const TNaxDialogHook previous = SetNaxDialogHook([&](QDialog& dialog) {
        asked << dialog.windowTitle();
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == "&Avbryt")
                return button->click();
        }
    });
    // Restores the previous hook when the test leaves scope, even if an assertion returns early.
    const auto restore = qScopeGuard([&] { SetNaxDialogHook(previous); });
    bool formShown = false;
    // Polls every 20 ms for the renumbering form. If it ever appears, it is recorded and rejected
    // so that the test cannot hang on it.
    QTimer formWatch;
    QObject::connect(&formWatch, &QTimer::timeout, [&] {
        if (auto* form = qobject_cast<TFrm_redigerMnr*>(QApplication::activeModalWidget())) {
            formShown = true;
            form->reject();
        }
    });
    formWatch.start(20);

    auto objekter = std::make_shared<TNaxSimpleTableObjectIterator>();
    objekter->AddObject(&table, b);
    objekter->AddObject(&table, a);
    TNaxOperationArguments arguments(TNaxOperationType(0), nullptr, objekter);
    TRedigerMnrOperasjon operasjon(&viewer, services);
    // Choosing Avbryt ends the operation with EAbort, not with an error message.
    EXPECT_THROW(operasjon.Execute(arguments), EAbort);
    EXPECT_EQ(asked, QStringList{"Blokkert av KURATOR"});
    EXPECT_FALSE(formShown);
    EXPECT_EQ(messages.texts, QStringList());
    // Ends the other transaction and releases its lock before committed state is compared.
    other.Query("ROLLBACK");
    EXPECT_EQ(Objects(), objects);
    EXPECT_EQ(Committed("select count(*) from nax_etno_gjenstand_o.gjenstand_hendelse_rolle where skjule = 1"), hidden);
}

TEST_F(RedigerMnrTest, ObjectsWithoutAnOldNumberOrATermShowNone)
{
    // Both objects lose their number events and the second its classification.
    Committed("update nax_etno_gjenstand_o.gjenstandens_identify set skjule = 1 where gjenstandid in (" + a + "," + b + ")");
    // Repeats until no classification event is left visible for b, because hiding the latest one
    // can expose an earlier one.
    Committed("DO $$ BEGIN WHILE gyldigrevitapakke.sisteklassifikasjonhid(" + b + ") > 0 LOOP "
              "UPDATE nax_etno_gjenstand_o.gjenstand_hendelse_rolle SET skjule = 1 WHERE gjenstandid = " + b
              + " AND hid = gyldigrevitapakke.sisteklassifikasjonhid(" + b + "); END LOOP; END $$");
    Run({a, b}, [&](TFrm_redigerMnr& form) {
        // With no old number events, the old-number dataset is never opened.
        EXPECT_FALSE(form.dset_gmlmnr->Active()) << "no old events: the old numbers are not read";
        EXPECT_TRUE(form.dset_gjterm->Active());
        form.dset_objekt->Next();
        // After moving to b, any open term dataset must be empty rather than still showing a's
        // term.
        EXPECT_FALSE(form.dset_gjterm->Active() && !form.dset_gjterm->IsEmpty()) << "no term of the previous object";
        form.reject();
    });
}

// Renumbering, merging or splitting with no object marked (an empty result offers them too)
// says so, and opens no form.
TEST_F(RedigerMnrTest, TheObjectOperationsWithNoObjectMarkedSaySo)
{
    // The callback fails the test if the merge operation ever produces a list.
    TSlaaSammenOperasjon slaaSammen(services, &table, [](const QStringList&) { ADD_FAILURE() << "no list"; });
    TRedigerMnrOperasjon redigerMnr(&viewer, services);
    for (INaxOperationHandler* operasjon : std::initializer_list<INaxOperationHandler*>{&slaaSammen, &redigerMnr}) {
        // An empty iterator stands for an empty result or no marked objects.
        TNaxOperationArguments arguments(TNaxOperationType(0), nullptr, std::make_shared<TNaxSimpleTableObjectIterator>());
        // Any dialog shown fails the test, since neither operation may open a form.
        const ModalAnswer<QDialog> noForm([](QDialog&) { ADD_FAILURE() << "no form"; });
        QString message;
        try {
            operasjon->Execute(arguments);
        } catch (const Exception& e) {
            message = e.message();
        }
        EXPECT_EQ(message, "Ingen gjenstander er markert. Marker gjenstandene i søkeresultatet først.");
    }
}

TEST_F(RedigerMnrTest, TheGuestIsRefusedAtOnce)
{
    // Replaces the fixture's services with a guest logon, so the refusal comes before any form is
    // shown.
    services = std::make_shared<TNAXDOADBServices>(LogOn(NaxTest::kGuest).release(), true);
    EXPECT_EQ(Run({a}, [](TFrm_redigerMnr&) { FAIL() << "no form for the guest"; }),
              "Du har ikke rettighet til å endre gjenstander.");
}

// The server restarts while the form is open: the number events that the operation wrote
// before the form opened went with the connection. "Lagre" then brings the sessions back and
// the form closes, with one message that says so: no error after it, no "Lagre" that fails on
// events that are gone, and nothing changed. The next run saves.
TEST_F(RedigerMnrTest, ARestartWhileTheFormIsOpenClosesItToldOnceAndTheNextRunSaves)
{
    // After a reconnect, the session gets back the role needed to edit.
    NaxReconnectWhenLost(services->GetSession(),
                         [](TOracleSession& session) { Exec(session, "set role naxr_etnografisk_rediger"); });
    const QString objects = Objects();
    const QString closed = Closed();
    EXPECT_EQ(Run({a}, [&](TFrm_redigerMnr& form) {
                  Type(form, "TEST-5", "");
                  // The server goes away and returns while the form is open, dropping the events
                  // written before the form opened.
                  NaxTest::ServerAway(database()).Back();
                  const QList<QAction*> actions = form.findChildren<QAction*>();
                  const auto lagre = std::ranges::find(actions, QStringLiteral("Lagre"), &QAction::text);
                  ASSERT_NE(lagre, actions.end());
                  // A user who is told that the save failed presses it again.
                  for (int press = 0; press < 2 && form.isVisible(); ++press)
                      (*lagre)->trigger();
                  EXPECT_FALSE(form.isVisible());
                  // The form is closed as rejected, not accepted, since nothing was saved.
                  EXPECT_EQ(form.result(), QDialog::Rejected);
              }),
              "");
    EXPECT_EQ(messages.texts, QStringList{"Forbindelsen til databasen ble brutt, og er gjenopprettet.\n\n"
                                          "Endringene i «Rediger Museumsnr» var ikke lagret og er tapt. Vinduet er lukket."});
    EXPECT_EQ(Objects(), objects);
    EXPECT_EQ(Closed(), closed);

    // Cleared so the second run can be checked for no messages at all.
    messages.texts.clear();
    EXPECT_EQ(Run({a}, [&](TFrm_redigerMnr& form) {
                  Type(form, "TEST-6", "");
                  form.Lagre();
              }),
              "");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
    EXPECT_EQ(Objects().section(',', 0, 0), "TEST-6/");
}

// A typed number keeps what is between its blanks; one with a control character is refused in
// the form with what was typed kept and nothing written.
TEST_F(RedigerMnrTest, BlanksAroundTheNumberAreTrimmedAndControlCharactersRefused)
{
    const QString objects = Objects();
    const struct {
        QString nummer, unr;
    } refused[] = {{"100021\t'A'", ""}, {"100021 'A'\n", ""}, {"TEST-7", "a\x01"}};
    for (const auto& typed : refused) {
        messages.texts.clear();
        Run({a}, [&](TFrm_redigerMnr& form) {
            form.Dset_Mnr->Edit();
            form.Dset_Mnr->FieldByName("nummer")->SetAsString(typed.nummer);
            form.Dset_Mnr->FieldByName("unr")->SetAsString(typed.unr);
            const QList<QAction*> actions = form.findChildren<QAction*>();
            const auto lagre = std::ranges::find(actions, QStringLiteral("Lagre"), &QAction::text);
            ASSERT_NE(lagre, actions.end());
            (*lagre)->trigger();
            EXPECT_EQ(messages.texts, QStringList{"Museumsnummer og unr kan ikke inneholde tabulator, linjeskift eller andre "
                                                  "kontrolltegn. Ingenting er endret."})
                << typed.nummer.toStdString();
            EXPECT_NE(form.result(), QDialog::Accepted) << "the form stays open";
            // The raw typed value stays in the field, unchanged by any trimming.
            EXPECT_EQ(form.Dset_Mnr->FieldByName("nummer")->AsString(), typed.nummer) << "what was typed stays";
            form.reject();
        });
        EXPECT_EQ(Objects(), objects);
    }

    EXPECT_EQ(Run({a}, [&](TFrm_redigerMnr& form) {
                  // Only the blanks around the values are trimmed: "  100021 'A' " becomes "100021
                  // 'A'" and " b " becomes "b", while the inner space stays.
                  Type(form, "  100021 'A' ", " b ");
                  form.Lagre();
              }),
              "");
    EXPECT_EQ(Objects().section(',', 0, 0), "100021 'A'/b");
}
