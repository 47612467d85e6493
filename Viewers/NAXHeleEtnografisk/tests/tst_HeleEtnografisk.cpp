// The event viewer on the demo events of the test cluster, as the curator and as the guest:
// loading each kind of event and its object tree, new events from the "Ny" menu, objects
// dropped on the event in a role, removing an object, and what a closed event and the guest
// are refused.

#include "F_ObjektRedigering.h"
#include "Fra_MetaTreeview.h"
#include "NAXE_DatabaseActions.h"
#include "NAXE_HendInfo.h"
#include "NAXE_Laghendelser.h"
#include "NAXV_HeleEtnografisk.h"
#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NAX_GUIController.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TableObjectsDrag.h"
#include "NaxDemoControllers.h"
#include "NaxHendelsesviewerTest.h"
#include "NAX_Treeview.h"
#include "NaxException.h"
#include "NaxTestWait.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleFieldHooks.h"
#include "OracleNavigator.h"
#include "PgStatementLog.h"
#include "rolleVelger.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gmock/gmock.h>

namespace {

using namespace NaxTest;

// An event type without object roles, with one open event.
const char* const kCaseRows = R"sql(
INSERT INTO nax_etno_gjenstand_o.hendelsestyper (hendelsestypeid, hendelsestype) VALUES (901, 'befaring');
INSERT INTO nax_etno_gjenstand_o.hendelser (hid, avsluttet, saksnr) VALUES (90000001, '0', 'DEMO-befaring');
INSERT INTO nax_etno_gjenstand_o.hendelse_hendelsestyper (hid, hendelsestypeid) VALUES (90000001, 901);
)sql";
// The metadata id of the events' table, used both to build the suite's model and to open the
// search window that browses events.
constexpr int kEventTable = 5;

// Tests get the viewer from Open, for a given user where one is passed. Stored reads committed
// rows and Seen reads through the viewer's connection, so only Seen sees what the viewer has not
// yet committed.
class HeleEtnografiskTest : public HendelsesviewerTest<TNAXV_HeleEtnografisk> {
public:
    // Builds the suite's model database once, with the demo events plus the rows of kCaseRows, so
    // the befaring event without object roles exists in every test.
    static void SetUpTestSuite() { SetUpViewerModel(QStringLiteral("nax_hele_etnografisk_test"), kEventTable, kCaseRows); }

protected:
    // Takes the lowest hid with that case number from committed data; the tests assert the result
    // is not empty before they use it.
    static QString Event(const QString& saksnr) { return Stored("select min(hid) from hendelser where saksnr = '" + saksnr + "'"); }
    // Lists the event's links as object:role pairs, comma-joined and ordered by object id, as the
    // viewer's connection sees them. Objects 7 and 9 in role 15 give "7:15,9:15", and an event
    // without links gives an empty string.
    QString Links(const QString& hid)
    {
        return Seen("select string_agg(gjenstandid || ':' || rolleid, ',' order by gjenstandid) from gjenstand_hendelse_rolle "
                    "where hid = " + hid);
    }

    // A drag of the objects from a search result of the table.
    std::unique_ptr<TNaxTableObjectsDragObject> Drag(const QStringList& ids, int tableId = 1)
    {
        // The drag names its source table by id. Callers pass another id, such as 39, to get a
        // drag the viewer must refuse.
        auto drag = std::make_unique<TNaxTableObjectsDragObject>(nullptr, metaData->FindTableByID(tableId));
        // The ids are assigned through the list the drag hands out, so their order and any
        // duplicates reach the viewer as given.
        drag->GetObjectIDs() = ids;
        return drag;
    }

    // The viewer shown at the size with an open loan, laid out.
    TNAXV_HeleEtnografisk& OpenShownAt(const QSize& size)
    {
        TNAXV_HeleEtnografisk& v = Open();
        v.resize(size);
        v.show();
        v.ShowObject(Event("DEMO-utlaan-aapen"), nullptr);
        // Lets the pending layout run, so the widths read right after this reflect the given size.
        QCoreApplication::processEvents();
        return v;
    }

    static QStringList VisibleTabs(const QTabWidget& tabs)
    {
        // count() includes hidden tabs, so only the tabs isTabVisible reports are collected, in
        // tab order.
        QStringList shown;
        for (int i = 0; i < tabs.count(); ++i)
            if (tabs.isTabVisible(i))
                shown << tabs.tabText(i);
        return shown;
    }
};

} // namespace

// Loads each demo kind through ShowObject and checks the closed flag, the read-only state, which
// dataset holds the kind's own row, the case number, the caption, the page, and the object tree
// with its first object preselected.
TEST_F(HeleEtnografiskTest, EachKindShowsItsPageFieldsAndObjects)
{
    struct Case {
        QString saksnr;
        const char* page; // "" for none
        // objectName of the dataset holding the kind's row, or nullptr when the kind has none.
        // fromLatin1 of nullptr gives an empty QString, which matches the empty name expected for
        // a null EventDataset.
        const char* eventDataset;
        bool closed;
        const char* kind;
    };
    TNAXV_HeleEtnografisk& v = Open();
    for (const Case& c : {Case{"DEMO-utlaan-aapen", "Utlån", "dset_utlaan", false, "Utlån"},
                          Case{"DEMO-utstilling-avsluttet", "Utstilling", "dset_utstilling", true, "Utstilling"},
                          Case{"DEMO-rapport-aapen", "Rapport", "dset_rapport", false, "Rapport"},
                          Case{"DEMO-notat-aapen", "Notat", "dset_notat", false, "Notat"},
                          Case{"DEMO-analyse-aapen", "", "OracleDataSet", false, "Analyse"},
                          Case{"DEMO-flytting-avsluttet", "Flytting", "dset_flytting", true, "Flytting"},
                          Case{"DEMO-tilbakelevering-aapen", "Tilbakelevering", "dset_tilbakelevering", false, "Tilbakelevering"},
                          Case{"DEMO-revisjon-avsluttet", "", "OracleDataSet", true, "Revisjon"},
                          Case{"DEMO-befaring", "", nullptr, false, "Befaring"}}) {
        SCOPED_TRACE(c.saksnr.toStdString());
        const QString hid = Event(c.saksnr);
        ASSERT_FALSE(hid.isEmpty());
        v.ShowObject(hid, nullptr);
        EXPECT_EQ(v.Avsluttet(), c.closed);
        EXPECT_EQ(v.OracleDataSet->ReadOnly(), c.closed);
        EXPECT_EQ(v.EventDataset() ? v.EventDataset()->objectName() : QString(), QString::fromLatin1(c.eventDataset));
        // A kind without its own dataset shows no case number; for example, DEMO-befaring expects
        // an empty field.
        EXPECT_EQ(v.edSaksnr->text(), c.eventDataset ? c.saksnr : QString()) << "case number from the kind's row";
        EXPECT_EQ(v.dbe_hendtype->text(), QString::fromUtf8(c.kind)) << "the kind's caption, not its stored name";
        // *c.page != 0 tests for the empty string: the page widget is visible exactly when the
        // kind has a page.
        EXPECT_EQ(v.pcHendelse->isVisibleTo(&v), *c.page != 0);
        if (*c.page) {
            EXPECT_EQ(VisibleTabs(*v.pcHendelse), QStringList{QString::fromUtf8(c.page)});
        }
        // The tree: the event, its objects' node, the objects; the first one on the page.
        ASSERT_EQ(v.RootNode()->GetChildCount(), 1);
        const INaxTreeNodePtr event = v.RootNode()->GetChild(0);
        EXPECT_EQ(Captions(event), QStringList{"Gjenstander"}) << "the event node does not list itself again";
        const INaxTreeNodePtr objects = event->GetChild(0);
        // SkipEmptyParts makes an event without links count zero entries rather than one empty
        // entry.
        const QStringList linked = Links(hid).split(',', Qt::SkipEmptyParts);
        EXPECT_EQ(objects->GetChildCount(), linked.size());
        const QString first = objects->GetChildCount() > 0 ? objects->GetChild(0)->GetID() : QString();
        // -1 means no object is selected, which is expected when the event has no objects.
        EXPECT_EQ(v.ValgtGjenstand(), first.isEmpty() ? -1 : first.toLongLong());
        EXPECT_EQ(v.findChild<QLineEdit*>("edGjenstandid")->text(), first);
        EXPECT_EQ(v.HendInfo().GetHendelseHID(), hid);
    }
    // The photography event shows its case number without a page.
    v.ShowObject(Stored("select min(hid) from fotograferinger"), nullptr);
    EXPECT_EQ(v.EventDataset(), v.dset_fotografering);
    EXPECT_FALSE(v.pcHendelse->isVisibleTo(&v));
    // No event: nothing shown, the fields greyed.
    v.ClearObject(false);
    EXPECT_EQ(v.EventDataset(), nullptr);
    EXPECT_TRUE(v.edSaksnr->isReadOnly());
    EXPECT_FALSE(v.dset_personrolle->Active());
    // messages collects every message box text shown in the test. Loading all of the kinds above
    // must show none.
    EXPECT_THAT(messages.texts, testing::IsEmpty());
}

// Each of the eight Ny menu items makes a new open event of its type that stays uncommitted. The
// previous unsaved event is discarded through the dialog answer.
TEST_F(HeleEtnografiskTest, NyMakesEachTypeUncommittedAndTheHostCannot)
{
    TNAXV_HeleEtnografisk& v = Open();
    v.ShowObject(Event("DEMO-notat-aapen"), nullptr);
    // Each new event leaves the one before unsaved: it is discarded.
    Dialogs dialogs;
    // Eight answers are queued, but only seven questions are expected. The first trigger follows a
    // loaded, unchanged event, and each later one follows an unsaved new event.
    dialogs.answers = std::deque<QString>(8, QStringLiteral("&Forkast"));
    const QList<QAction*> items = v.mnuNy->actions();
    ASSERT_EQ(items.size(), 8);
    // The expected types, in the menu's item order.
    const QStringList types{"utlaan", "utstilling", "rapport", "notat", "analyse", "flytting", "tilbakelevering", "revisjon"};
    for (int i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(types[i].toStdString());
        items[i]->trigger();
        const QString hid = v.GetCurrentID();
        ASSERT_FALSE(hid.isEmpty());
        EXPECT_EQ(v.Hendelsestype(), types[i]);
        EXPECT_EQ(v.HendInfo().GetHendelseHID(), hid);
        EXPECT_EQ(Seen("select count(*) from hendelser where avsluttet = '0' and hid = " + hid), "1");
        // Seen already shows the new row, but Stored does not, so the event exists only in the
        // open transaction.
        EXPECT_EQ(Stored("select count(*) from nax_etno_gjenstand_o.hendelser where hid = " + hid), "0") << "not committed";
        EXPECT_FALSE(v.OracleDataSet->ReadOnly());
    }
    EXPECT_EQ(dialogs.asked, QStringList(7, QStringLiteral("Objekt er endret")));
    // The host's new-object request makes nothing.
    EXPECT_THROW(v.ClearObject(true), EAssertionFailed);
}

TEST_F(HeleEtnografiskTest, DroppedObjectsAreLinkedInTheChosenRole)
{
    TNAXV_HeleEtnografisk& v = Open();
    const QString object1 = Stored("select min(gjenstandid) from gjenstand");
    const QString object2 = Stored("select min(gjenstandid) from gjenstand where gjenstandid > " + object1);
    Dialogs dialogs;

    // A loan: one role, the objects once each, the loan before the status, and the place.
    const QString loan = Event("DEMO-utlaan-tom");
    v.ShowObject(loan, nullptr);
    // The drag's table is 39, not the default 1, so the viewer refuses the objects.
    EXPECT_FALSE(v.AcceptsDrag(Drag({object1}, 39).get())) << "objects of another table are refused";
    EXPECT_TRUE(v.AcceptsDrag(Drag({object1}).get()));
    // A No to the confirmation links nothing and returns normally. A Cancel to the same question
    // throws EAbort.
    messages.answers = {mrNo};
    v.DropObjects(Drag({object2, object1}).get());
    EXPECT_EQ(Links(loan), QString()) << "No links nothing";
    messages.answers = {mrCancel};
    EXPECT_THROW(v.DropObjects(Drag({object1}).get()), EAbort);
    messages.texts.clear();
    messages.answers = {mrYes};
    // One question per drop: a "Forkast" of a save question after it would drop the links
    // just confirmed.
    dialogs.answers = {"&Forkast"};
    // object2 is dragged twice but linked once; the question counts 2 objects. The queued Forkast
    // must stay unused, as dialogs.asked shows.
    v.DropObjects(Drag({object2, object1, object2}).get());
    EXPECT_EQ(dialogs.asked, QStringList());
    EXPECT_THAT((QList<qint64>{object1.toLongLong(), object2.toLongLong()}), testing::Contains(v.ValgtGjenstand()))
        << "the event is shown again with its objects";
    EXPECT_EQ(messages.texts.value(0),
              "Er du sikker på at du ønsker å koble de 2 gjenstandene til denne hendelsen (Utlån)?")
        << "the kind's caption, not its code";
    // Links are ordered by object id, and object1 is the lower, so it comes first; both are in
    // role 15.
    EXPECT_EQ(Links(loan), object1 + ":15," + object2 + ":15");
    // Both objects get the loan status, the loan's hid and, as their place, the text of the
    // highest-id place of type utlaansted.
    EXPECT_EQ(Seen(QStringLiteral("select string_agg(status || '/' || utlaan_hid || '/' || currentplace, ',') from gjenstand "
                                  "where gjenstandid in (%1, %2)").arg(object1, object2)),
              QStringLiteral("utlaant/%1/%2,utlaant/%1/%2").arg(loan, Stored("select stedtekst from sted where stedid = (select max(stedid) from sted where stedstype = 'utlaansted')")));
    EXPECT_EQ(dialogs.offered, QStringList()) << "one role is not asked for";

    // An analysis has two roles: the user picks one, or cancels.
    v.GetDBServices()->Rollback();
    const QString analysis = Event("DEMO-analyse-aapen");
    v.ShowObject(analysis, nullptr);
    const QString before = Links(analysis);
    messages.answers = {mrYes};
    // A pick of -1 cancels the role dialog. That aborts the drop after the confirmation, and the
    // links are left as they were.
    dialogs.picks = {-1};
    EXPECT_THROW(v.DropObjects(Drag({object1}).get()), EAbort);
    EXPECT_EQ(Links(analysis), before);
    // Both role names are offered, in this order.
    EXPECT_EQ(dialogs.offered, (QStringList{"analysert gjenstand", "prøve tatt av gjenstand"}));
    messages.texts.clear();
    messages.answers = {mrYes};
    // Picking the second offered role links object1 with role id 25 and sets its status to annet.
    dialogs.picks = {1};
    v.DropObjects(Drag({object1}).get());
    EXPECT_EQ(messages.texts.value(0),
              "Er du sikker på at du ønsker å koble denne gjenstanden til denne hendelsen (Analyse)?");
    EXPECT_THAT(Links(analysis).split(','), testing::Contains(object1 + ":25"));
    EXPECT_EQ(Seen("select status from gjenstand where gjenstandid = " + object1), "annet");

    // A type without object roles: refused after the role.
    v.GetDBServices()->Rollback();
    // A type without object roles gets past the confirmation and then throws, because no role is
    // found.
    v.ShowObject(Event("DEMO-befaring"), nullptr);
    messages.answers = {mrYes};
    EXPECT_THAT([&] { v.DropObjects(Drag({object1}).get()); },
                testing::Throws<Exception>(testing::Property(&Exception::message,
                                                             "Fant ingen mulige roller for å knytte gjenstanden til hendelsen.")));
    const QString closedLoan = Event("DEMO-utlaan-avsluttet");
    v.ShowObject(closedLoan, nullptr);
    const QString closedBefore = Links(closedLoan);
    // A closed event: refused before any question, and no answer to one links anything.
    messages.texts.clear();
    messages.answers = {mrYes};
    dialogs.asked.clear();
    dialogs.picks = {0};
    // The closed event shows only its refusal: no confirmation, no role dialog and no save
    // question are asked, even though answers are queued.
    v.DropObjects(Drag({object1}).get());
    EXPECT_EQ(messages.texts, QStringList{"Hendelsen er avsluttet og kan ikke endres."});
    EXPECT_EQ(dialogs.asked, QStringList());
    EXPECT_EQ(Links(closedLoan), closedBefore);
    messages.answers.clear();
    dialogs.picks.clear();

    // A return links the objects on loan only and names the others.
    const QString ret = Event("DEMO-tilbakelevering-aapen");
    v.ShowObject(ret, nullptr);
    // The statuses are set so that object1 is on loan and object2 is not, whatever earlier cases
    // left.
    v.GetDBServices()->ExecSQL("update gjenstand set status = 'utlaant' where gjenstandid = " + object1, false);
    v.GetDBServices()->ExecSQL("update gjenstand set status = null where gjenstandid = " + object2, false);
    messages.texts.clear();
    messages.answers = {mrYes};
    v.DropObjects(Drag({object1, object2}).get());
    // The first message is the confirmation. The second names each object that is not on loan,
    // each followed by CR LF.
    EXPECT_EQ(messages.texts.value(1), "Disse objektene er ikke utlånt: \r\n" + object2 + "\r\n");
    EXPECT_THAT(Links(ret).split(','), testing::Contains(object1 + ":27"));
    EXPECT_THAT(Links(ret).split(','), testing::Not(testing::Contains(object2 + ":27")));
    // The returned object gets the tilbakelevert status and mottaksdesken as its place.
    EXPECT_EQ(Seen("select status || '/' || currentplace from gjenstand where gjenstandid = " + object1),
              "tilbakelevert/mottaksdesken");
}

TEST_F(HeleEtnografiskTest, RemovingAnObjectAndWhatAClosedEventRefuses)
{
    TNAXV_HeleEtnografisk& v = Open();
    const QString open = Event("DEMO-rapport-aapen");
    v.ShowObject(open, nullptr);
    const QString first = QString::number(v.ValgtGjenstand());
    // The click removes the first object's link in the open transaction, and the next object
    // becomes the one shown.
    v.tbFjernGjenstand->click();
    EXPECT_THAT(Links(open).split(','), testing::Not(testing::Contains(first + ":21")));
    EXPECT_NE(QString::number(v.ValgtGjenstand()), first);
    EXPECT_THAT(Links(open).split(','), testing::Contains(QString::number(v.ValgtGjenstand()) + ":21"))
        << "the other object is shown";

    const QString closed = Event("DEMO-rapport-avsluttet");
    Dialogs dialogs;
    dialogs.answers = {"&Forkast"};
    v.ShowObject(closed, nullptr);
    // Leaving the report with the removal still unsaved asks once, and Forkast discards it.
    EXPECT_EQ(dialogs.asked, QStringList{"Objekt er endret"}) << "the removal was pending";
    const QString links = Links(closed);
    v.FjernGjenstand();
    // Removal and person lookup on the closed event are each refused with their own message, and
    // the person navigator is disabled.
    v.PersonLookup(QStringLiteral("%"));
    EXPECT_EQ(messages.texts, (QStringList{"Hendelsen er avsluttet og kan ikke endres.",
                                           "Denne hendelsen er avsluttet og kan derfor ikke endres."}));
    EXPECT_EQ(Links(closed), links);
    EXPECT_FALSE(v.navPerson->isEnabled());

    // A role must be one of the type's.
    v.ShowObject(open, nullptr);
    // A person role name must be one of the shown type's roles; an unknown name throws with the
    // name in the message. The org role forfatter resolves to 22 for the report.
    EXPECT_THAT([&] { v.GetPersonRoleID("x"); },
                testing::Throws<Exception>(testing::Property(&Exception::message, "Fant ikke rollen: x i lista")));
    EXPECT_EQ(v.GetOrgRoleID("forfatter"), 22);
}

TEST_F(HeleEtnografiskTest, ClosingAnEventAndDeletingOne)
{
    TNAXV_HeleEtnografisk& v = Open();
    const QString hid = Event("DEMO-notat-aapen");
    v.ShowObject(hid, nullptr);
    // The click makes the notat dataset read-only at once, but the closed flag is stored only on
    // save.
    v.cbAvsluttet->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(v.Avsluttet());
    EXPECT_TRUE(v.dset_notat->ReadOnly());
    EXPECT_EQ(Stored("select avsluttet from hendelser where hid = " + hid), "0") << "until saved";

    // "Slett" asks; a remembered Cancel keeps the event without asking again.
    v.GetDBServices()->Rollback();
    v.ShowObject(hid, nullptr);
    // The reset runs first so no answer remembered by an earlier test skips the question. It runs
    // again at the end so the remembered Cancel does not reach later tests.
    ResetHiddenMessages(kHiddenMessagesKey);
    Dialogs dialogs;
    dialogs.answers = {"&Avbryt"};
    dialogs.remember = true;
    v.SlettHendelse();
    // The second call is answered by the remembered Cancel, so only one question appears and the
    // event is kept.
    v.SlettHendelse();
    EXPECT_EQ(dialogs.asked, QStringList{"Slett objekt"});
    EXPECT_EQ(Seen("select count(*) from hendelser where hid = " + hid), "1");
    ResetHiddenMessages(kHiddenMessagesKey);
}

TEST_F(HeleEtnografiskTest, TheGuestOnlyReads)
{
    TNAXV_HeleEtnografisk& v = Open(kGuest);
    const QString hid = Event("DEMO-utlaan-tom");
    v.ShowObject(hid, nullptr);
    // Update recomputes which actions are enabled before their state is read.
    v.Actions()->Update();
    EXPECT_FALSE(v.MayEdit());
    EXPECT_FALSE(v.Actions()->acNy->isEnabled());
    EXPECT_FALSE(v.Actions()->acSlett->isEnabled());
    EXPECT_FALSE(v.AcceptsDrag(Drag({"1"}).get()));
    EXPECT_TRUE(v.OracleDataSet->ReadOnly());
    EXPECT_TRUE(v.edSaksnr->isReadOnly());
    EXPECT_FALSE(v.tbFjernGjenstand->isEnabled());
    // The server refuses what the viewer does not offer.
    TLaghendelser pakke;
    // The package runs on the guest's connection, so the server's own refusal of a new event is
    // checked apart from the viewer.
    v.GetDBServices()->AssignConnectionTo(&pakke);
    EXPECT_THROW(pakke.NY_FORVALTNINGSHENDELSE("notat"), Exception);
    v.GetDBServices()->Rollback();
    ExpectSaksnrRefused(v.OracleDataSet);
}

TEST_F(HeleEtnografiskTest, ATreeClickShowsTheObjectThatTheRemovalTakes)
{
    struct Case {
        QString user;
        QString saksnr;
        bool removable; // the removal button is offered
        bool removes;   // and takes the clicked object off the event
    };
    for (const Case& c : {Case{kCurator, "DEMO-rapport-aapen", true, true},
                          Case{kCurator, "DEMO-rapport-avsluttet", true, false},
                          Case{kGuest, "DEMO-rapport-aapen", false, false}}) {
        SCOPED_TRACE((c.user + ' ' + c.saksnr).toStdString());
        TNAXV_HeleEtnografisk& v = Open(c.user);
        const QString hid = Event(c.saksnr);
        v.ShowObject(hid, nullptr);
        const INaxTreeNodePtr event = v.RootNode()->GetChild(0);
        const INaxTreeNodePtr objects = event->GetChild(0);
        // The first object is shown on load, so at least two objects are needed for a click on the
        // last one to change the object shown.
        ASSERT_GE(objects->GetChildCount(), 2) << "the first object is shown on load: the click picks another";
        const INaxTreeNodePtr last = objects->GetChild(objects->GetChildCount() - 1);

        last->Focus();
        // Focusing the node and then calling the click handler selects it the way a mouse click on
        // the tree would.
        v.fraTreeview->dxTreeList1Click();
        EXPECT_EQ(v.ValgtGjenstand(), last->GetID().toLongLong());
        EXPECT_EQ(v.findChild<QLineEdit*>("edGjenstandid")->text(), last->GetID());
        // The object's own fields stay read-only in the event viewer, even for the curator on an
        // open event.
        EXPECT_TRUE(v.dset_gjenstand->ReadOnly());
        EXPECT_EQ(v.tbFjernGjenstand->isEnabled(), c.removable);

        const QString before = Links(hid);
        messages.texts.clear();
        if (v.tbFjernGjenstand->isEnabled())
            v.tbFjernGjenstand->click();
        // The leading comma makes an id match only a whole entry; for example, object 12 does not
        // match inside 112:21.
        EXPECT_EQ(!(',' + Links(hid)).contains(',' + last->GetID() + ':'), c.removes);
        if (c.removes) {
            EXPECT_EQ(Links(hid).split(',').size(), before.split(',').size() - 1) << "only the clicked object";
        } else {
            EXPECT_EQ(Links(hid), before);
        }
        // Only the curator on the closed event gets the refusal message; the guest has no button
        // to click.
        EXPECT_EQ(messages.texts, c.removable && !c.removes ? QStringList{"Hendelsen er avsluttet og kan ikke endres."}
                                                            : QStringList());

        // A click on the event's node or on its objects' node shows no object, and nothing
        // can be removed.
        v.GetDBServices()->Rollback();
        v.ShowObject(hid, nullptr);
        // The event's node and its objects' node are checked in turn. Neither selects an object,
        // so the removal is disabled.
        for (const INaxTreeNodePtr& node : {v.RootNode()->GetChild(0), v.RootNode()->GetChild(0)->GetChild(0)}) {
            node->Focus();
            v.fraTreeview->dxTreeList1Click();
            EXPECT_EQ(v.ValgtGjenstand(), -1) << node->GetCaption().toStdString();
            EXPECT_EQ(v.findChild<QLineEdit*>("edGjenstandid")->text(), QString());
            EXPECT_FALSE(v.tbFjernGjenstand->isEnabled());
        }
    }
}

TEST_F(HeleEtnografiskTest, ADropSetsTheObjectsStatusAndTheirPlaceOnlyWhenTheEventHasOne)
{
    struct Case {
        // A null saksnr makes a new event from the Ny tag instead. A new event has no place, so
        // none is set.
        const char* saksnr; // a demo event, or none for a new one of the tag's type
        int nyTag;
        // The expected package calls in order. Each status update shows as status=value, and any
        // other column update shows as the column's name.
        QStringList calls;
    };
    const QStringList link{"NYGJENSTANDTILHENDELSE"};
    const QString place = "SETSISTESTEDTILGJSTAND";
    TNAXV_HeleEtnografisk& v = Open();
    const QString object = Stored("select min(gjenstandid) from gjenstand");
    Dialogs dialogs;
    for (const Case& c : {Case{"DEMO-utlaan-tom", 0, link + QStringList{"utlaan_hid", "status=utlaant", place}},
                          Case{nullptr, 1, link + QStringList{"utlaan_hid", "status=utlaant"}},
                          Case{"DEMO-flytting-aapen", 0, link + QStringList{"status=flyttet", place}},
                          Case{nullptr, 10, link + QStringList{"status=flyttet"}},
                          Case{"DEMO-tilbakelevering-aapen", 0,
                               QStringList{"ERUTLAANT"} + link + QStringList{"status=tilbakelevert", place}},
                          Case{"DEMO-notat-aapen", 0, link + QStringList{"status=annet"}}}) {
        SCOPED_TRACE(c.saksnr ? c.saksnr : "Ny");
        v.GetDBServices()->Rollback();
        if (c.saksnr)
            v.ShowObject(Event(c.saksnr), nullptr);
        else {
            v.ClearObject(false);
            v.NyHendelse(c.nyTag);
        }
        // The object is put on loan first, so the return case accepts it and the other cases
        // change its status.
        v.GetDBServices()->ExecSQL("update gjenstand set status = 'utlaant' where gjenstandid = " + object, false);
        messages.answers = {mrYes};
        QStringList calls;
        {
            // The log records every statement executed while it is in scope, so only the drop's
            // statements are collected.
            TPgStatementLog log;
            v.DropObjects(Drag({object}).get());
            // The event package's calls, the status column's with the column and value.
            static const QRegularExpression call(QStringLiteral("laghendelser\\.(\\w+)"),
                                                 QRegularExpression::CaseInsensitiveOption);
            for (const TPgStatementLog::TStatement& statement : log.statements) {
                const QRegularExpressionMatch match = call.match(QString::fromUtf8(statement.sql));
                if (!match.hasMatch())
                    continue;
                // The first bound value of UPDATEFLEREGJENSTANDER is the column and the third is
                // its value. Values (status, ids, utlaant) give status=utlaant, and values
                // (utlaan_hid, …) give utlaan_hid; a null value becomes empty.
                const QString name = match.captured(1).toUpper();
                if (name != QLatin1String("UPDATEFLEREGJENSTANDER"))
                    calls << name;
                else if (statement.values.at(0) == "status")
                    calls << "status=" + QString::fromUtf8(statement.values.at(2).value_or(""));
                else
                    calls << QString::fromUtf8(statement.values.at(0).value_or(""));
            }
        }
        EXPECT_EQ(calls, c.calls);
        // The object is linked to the shown or new event, whatever its role.
        EXPECT_TRUE((',' + Links(v.GetCurrentID())).contains(',' + object + ':'));
    }
}

TEST_F(HeleEtnografiskTest, TheTreeStartsWideEnoughToRead)
{
    TNAXV_HeleEtnografisk& v = OpenShownAt(QSize(1000, 700));
    // At a width of 1000 the tree must be between 166 and 333 pixels wide.
    EXPECT_GE(v.pnlTreeview->width(), v.width() / 6);
    EXPECT_LE(v.pnlTreeview->width(), v.width() / 3) << "the event keeps the most room";
}

// At the size of a new search window, every grid of the event lies in sight with each
// caption whole, the date texts' "Startdato tekst:" and "Startdato slutt:" among them.
TEST_F(HeleEtnografiskTest, TheGridsShowTheirCaptionsWhole)
{
    TNAXV_HeleEtnografisk& v = OpenShownAt(QSize(900, 600));
    QStringList shown;
    QStringList cut;
    for (QTableView* grid : v.pnlHendelse->findChildren<QTableView*>()) {
        // The grid's right edge, mapped into the viewer, must not pass the viewer's width.
        EXPECT_LE(grid->mapTo(&v, QPoint(grid->width(), 0)).x(), v.width()) << qPrintable(grid->objectName());
        const QHeaderView* header = grid->horizontalHeader();
        // The header margin applies on both sides of a caption, so it is counted twice.
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const QString caption = grid->model()->headerData(column, Qt::Horizontal).toString();
            shown << caption;
            // A section narrower than its caption's text plus the margins counts as cut.
            if (header->sectionSize(column) < header->fontMetrics().horizontalAdvance(caption) + margins)
                cut << caption;
        }
    }
    EXPECT_THAT(shown, testing::IsSupersetOf({QStringLiteral("Startdato tekst:"), QStringLiteral("Startdato slutt:")}));
    EXPECT_THAT(cut, testing::IsEmpty());
}

// A search window of the events, maximised in the main window of a 1366x768 screen, has
// about 960x580: with the event viewer docked on its page, the count of the rows found
// stays whole in sight under the grid.
TEST_F(HeleEtnografiskTest, TheCountOfTheRowsFoundIsInSightOnASmallScreen)
{
    // Owns the meta controller and the viewer, which outlive the window.
    QObject owner;
    // The controller and the viewer it creates are parented to owner, so they are deleted after
    // the window.
    TNAX_DOAMetaController* metaController = NewDemoMetaController(&owner, Service());
    auto* gui = qobject_cast<TNAXStandardGUIController*>(metaController->GetGUIController());
    ASSERT_TRUE(gui);
    // Makes the GUI controller give the browse window the event viewer for any table it opens.
    gui->SetOnCreateViewer([&](TNaxMetaData_Table& table) -> INAXObjectViewer* {
        return new TNAXV_HeleEtnografisk(&owner, metaController, table.GetTableID());
    });
    metaController->SetActive(true);
    const QPointer<TfrmObjektRedigering> window = TfrmObjektRedigering::BrowseTable(
        *metaController, std::make_shared<TNaxBrowseTableArguments>(metaController->GetMetaData()->FindTableByID(kEventTable), nullptr));
    // The QPointer is null if the window has already been deleted, and deleting null does nothing.
    const auto closed = qScopeGuard([&] { delete window.data(); });
    window->SearchForIDs({Event("DEMO-utlaan-aapen"), Event("DEMO-mottak-aapen")}, false);
    // The search runs asynchronously, so the test waits for it to end before it reads the viewer
    // and the count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsSearching(); }, kHungAfterMs));
    ASSERT_TRUE(window->GetViewer());

    const QRect room(0, 0, 960, 580);
    window->resize(room.size());
    window->show();
    const QLabel* count = window->lblCount;
    EXPECT_EQ(count->text(), QStringLiteral(" Antall: 2"));
    const auto shown = [&] { return QRect(count->mapTo(window.data(), QPoint(0, 0)), count->size()); };
    // The window lays itself out in steps; one that cannot be as low as the room never fits.
    static_cast<void>(QTest::qWaitFor([&] { return room.contains(shown()); }, 1000));
    EXPECT_TRUE(room.contains(shown())) << "the count line at " << shown().y() << ".." << shown().bottom() << ", the window "
                                      << window->height() << " high, at least " << window->minimumSizeHint().height();
    EXPECT_GE(count->height(), count->sizeHint().height());
}

// The message box takes the focus from the cell's editor while it shows: that leaving must
// not tell the same wrong date a second time.
TEST_F(HeleEtnografiskTest, AWrongDateIsToldOnceThoughTheMessageTakesTheFocus)
{
    // The Norwegian locale fixes the dd.mm.åååå date format that the editor parses and names in
    // its message.
    const NorwegianLocale locale;
    TNAXV_HeleEtnografisk& v = Open();
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    v.ShowObject(Event("DEMO-notat-aapen"), nullptr);
    // A line edit that takes the focus away from the cell's editor while the hooked message shows.
    QLineEdit messageBox(&v);
    messageBox.show();
    QStringList told;
    // The hook records the text, moves the focus away, and processes events so the editor's
    // focus-out runs. It then gives the focus back, as a real message box would.
    const TMessageDlgHook previous = SetMessageDlgHook([&](const TMessageDlgRequest& request) {
        told << request.text;
        QWidget* had = QApplication::focusWidget();
        messageBox.setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        if (had)
            had->setFocus(Qt::OtherFocusReason);
        return mrOk;
    });
    const auto restore = qScopeGuard([&] { SetMessageDlgHook(previous); });

    auto* model = static_cast<TOracleDataSetModel*>(v.dxdbg_tid->model());
    v.navTid->Button(TOracleNavigator::nbInsert)->click();
    // The cell is the start date of the row just inserted.
    const QModelIndex cell = model->index(model->RowOf(v.dset_time->CurrentRow()), model->ColumnOf(QStringLiteral("date_start")));
    v.dxdbg_tid->setFocus();
    v.dxdbg_tid->setCurrentIndex(cell);
    v.dxdbg_tid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("32.13.2026"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The wrong date is told once, although the editor lost and regained the focus during the
    // message.
    EXPECT_EQ(told, QStringList{"«32.13.2026» er ingen dato. Skriv datoen som dd.mm.åååå."});
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(editor->text(), "32.13.2026") << "kept for correcting";
}

TEST_F(HeleEtnografiskTest, DatesAreTypedAsTheUserWritesThemAndRefusedWithAMessage)
{
    const NorwegianLocale locale;
    TNAXV_HeleEtnografisk& v = Open();
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    const QString hid = Event("DEMO-notat-aapen");
    v.ShowObject(hid, nullptr);
    // The count before editing; after both dates are entered, exactly one new time row is
    // expected.
    const QString before = Seen("select count(*) from hendelse_tid_rolle where hid = " + hid);
    auto* model = static_cast<TOracleDataSetModel*>(v.dxdbg_tid->model());
    const int fra = model->ColumnOf(QStringLiteral("date_start"));
    // Opens an editor on the current row's start date and returns it, or null if the focused
    // widget is not a line edit.
    const auto edit = [&]() -> QLineEdit* {
        const QModelIndex cell = model->index(model->RowOf(v.dset_time->CurrentRow()), fra);
        v.dxdbg_tid->setFocus();
        v.dxdbg_tid->setCurrentIndex(cell);
        v.dxdbg_tid->edit(cell);
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    };
    // The calendar opens at the cell's date, or at today.
    const auto calendarDate = [](QLineEdit* editor) {
        // The editor's last action opens its calendar.
        editor->actions().last()->trigger();
        auto* calendar = editor->findChild<QCalendarWidget*>(QStringLiteral("kalender"));
        const QDate shown = calendar ? calendar->selectedDate() : QDate();
        if (calendar)
            calendar->close();
        // The offscreen platform gives the window its activation back only when asked.
        editor->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor->window()));
        return shown;
    };

    v.navTid->Button(TOracleNavigator::nbInsert)->click();
    QLineEdit* editor = edit();
    ASSERT_NE(editor, nullptr);
    // The new row's empty cell opens the calendar at today.
    EXPECT_EQ(calendarDate(editor), QDate::currentDate());
    // A date that does not exist is refused with a message and stays for correcting.
    QTest::keyClicks(editor, QStringLiteral("31.02.2026"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(messages.texts, QStringList{"«31.02.2026» er ingen dato. Skriv datoen som dd.mm.åååå."});
    ASSERT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(editor->text(), "31.02.2026");

    // In the user's format (corrected in the open editor), and as ISO.
    for (const auto& [typed, stored] : {std::pair{"01.12.2026", "2026-12-01"}, {"2026-12-03", "2026-12-03"}}) {
        SCOPED_TRACE(typed);
        // After a commit the editor may have closed, so a new one is opened when it no longer has
        // the focus.
        if (QApplication::focusWidget() != editor)
            editor = edit();
        ASSERT_NE(editor, nullptr);
        editor->clear();
        QTest::keyClicks(editor, QString::fromLatin1(typed));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(Seen("select string_agg(to_char(t.date_start, 'YYYY-MM-DD'), ',') from hendelse_tid_rolle r join tid t using (tidid) "
                       "where r.hid = " + hid + " and t.date_start::date = '" + stored + "'"),
                  stored);
        EXPECT_EQ(model->data(model->index(model->RowOf(v.dset_time->CurrentRow()), fra)).toDate().toString(Qt::ISODate), stored);
    }
    // Both entries edit the same new row, so the count rises by one only.
    EXPECT_EQ(Seen("select count(*) from hendelse_tid_rolle where hid = " + hid), QString::number(before.toInt() + 1));
    editor = edit();
    ASSERT_NE(editor, nullptr);
    // The calendar now opens at the stored date, 3 December 2026.
    EXPECT_EQ(calendarDate(editor), QDate(2026, 12, 3));
    // Only the earlier refusal is among the messages; the valid dates show none.
    EXPECT_EQ(messages.texts, QStringList{"«31.02.2026» er ingen dato. Skriv datoen som dd.mm.åååå."});
}
