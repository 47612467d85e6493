// The event viewer on the demo events of the test cluster, as the curator and as the guest:
// loading each kind of event and its object tree, new events from the "Ny" menu, objects
// dropped on the event in a role, removing an object, and what a closed event and the guest
// are refused.

#include "NAXE_DatabaseActions.h"
#include "NAXE_HendInfo.h"
#include "NAXE_Laghendelser.h"
#include "NAXV_HeleEtnografisk.h"
#include "NaxViewerHost.h"
#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TableObjectsDrag.h"
#include "NAX_Treeview.h"
#include "NaxCuratorModelTest.h"
#include "NaxException.h"
#include "NaxMessageRecorder.h"
#include "OracleDataSet.h"
#include "OracleFieldHooks.h"
#include "OracleNavigator.h"
#include "rolleVelger.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <deque>
#include <gmock/gmock.h>

namespace {

using namespace NaxTest;

// An event type without object roles, with one open event.
const char* const kCaseRows = R"sql(
INSERT INTO nax_etno_gjenstand_o.hendelsestyper (hendelsestypeid, hendelsestype) VALUES (901, 'befaring');
INSERT INTO nax_etno_gjenstand_o.hendelser (hid, avsluttet, saksnr) VALUES (90000001, '0', 'DEMO-befaring');
INSERT INTO nax_etno_gjenstand_o.hendelse_hendelsestyper (hid, hendelsestypeid) VALUES (90000001, 901);
)sql";
constexpr int kEventTable = 5;

// Answers the framework's dialogs: the role chooser with the row to pick (-1: Cancel), the
// button dialogs by caption; writes down each title.
class Dialogs {
public:
    Dialogs()
        : m_previous(SetNaxDialogHook([this](QDialog& dialog) {
            asked << dialog.windowTitle();
            if (auto* roles = dialog.findChild<QListWidget*>(QStringLiteral("listboxRoller"))) {
                for (int row = 0; row < roles->count(); ++row)
                    offered << roles->item(row)->text();
                const int pick = picks.empty() ? -1 : picks.front();
                if (!picks.empty())
                    picks.pop_front();
                if (pick < 0) {
                    dialog.reject();
                    return;
                }
                roles->setCurrentRow(pick);
                dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                return;
            }
            const QString button = buttons.empty() ? QStringLiteral("&Avbryt") : buttons.front();
            if (!buttons.empty())
                buttons.pop_front();
            if (auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox")))
                box->setChecked(remember);
            for (QPushButton* candidate : dialog.findChildren<QPushButton*>())
                if (candidate->text() == button) {
                    candidate->click();
                    return;
                }
            dialog.reject();
        }))
    {
    }
    ~Dialogs() { SetNaxDialogHook(m_previous); }

    std::deque<int> picks;
    std::deque<QString> buttons;
    bool remember = false;
    QStringList asked;
    QStringList offered;

private:
    TNaxDialogHook m_previous;
};

class HeleEtnografiskTest : public CuratorModelTest {
public:
    static void SetUpTestSuite()
    {
        NaxInstallGraphicSymbols();
        NaxInstallTreeViews();
        SetUpCuratorModel(kService, -1, QString::fromUtf8(kCaseRows));
    }
    static void TearDownTestSuite()
    {
        NaxMetaDataServiceFactories() = {};
        CuratorModelTest::TearDownTestSuite();
    }

protected:
    static inline const QString kService = QStringLiteral("nax_hele_etnografisk_test");

    void SetUp() override
    {
        SetNaxGraphicSymbolProvider(metaData->GetGraphicSymbolProvider());
        SetNaxTreeViewSystem(metaData->GetTreeViewSystem());
    }
    void TearDown() override
    {
        if (viewer)
            viewer->GetDBServices()->Rollback();
        viewer.reset();
    }

    // The viewer of the events on a session of the user, as the search window docks it.
    TNAXV_HeleEtnografisk& Open(const QString& user = kCurator)
    {
        auto services = ViewerServices(kService, user, *metaData->FindTableByID(kEventTable));
        services->SetCurrentSchema(QStringLiteral("NAX_ETNO_GJENSTAND_O"));
        viewer = std::make_unique<TNAXV_HeleEtnografisk>(nullptr, ViewerMetaController(), kEventTable);
        viewer->SetBrowser(std::make_shared<ServicesBrowser>(services));
        return *viewer;
    }

    // What is committed, as the superuser reads it.
    static QString Stored(const QString& sql)
    {
        return Connection(database().asSuperuser()).value("set search_path = nax_etno_gjenstand_o, nax_felles; " + sql);
    }
    static QString Event(const QString& saksnr) { return Stored("select min(hid) from hendelser where saksnr = '" + saksnr + "'"); }
    // What the viewer's session sees, its open transaction included.
    QString Seen(const QString& sql) { return viewer->GetDBServices()->SelectString(sql, QString()); }
    QString Links(const QString& hid)
    {
        return Seen("select string_agg(gjenstandid || ':' || rolleid, ',' order by gjenstandid) from gjenstand_hendelse_rolle "
                    "where hid = " + hid);
    }

    // A drag of the objects from a search result of the table.
    std::unique_ptr<TNaxTableObjectsDragObject> Drag(const QStringList& ids, int tableId = 1)
    {
        auto drag = std::make_unique<TNaxTableObjectsDragObject>(nullptr, metaData->FindTableByID(tableId));
        drag->GetObjectIDs() = ids;
        return drag;
    }

    static QStringList VisibleTabs(const QTabWidget& tabs)
    {
        QStringList shown;
        for (int i = 0; i < tabs.count(); ++i)
            if (tabs.isTabVisible(i))
                shown << tabs.tabText(i);
        return shown;
    }
    static QStringList Captions(const INaxTreeNodePtr& node)
    {
        QStringList captions;
        for (int i = 0; node && i < node->GetChildCount(); ++i)
            captions << node->GetChild(i)->GetCaption();
        return captions;
    }

    std::unique_ptr<TNAXV_HeleEtnografisk> viewer;
    MessageRecorder messages;
};

} // namespace

TEST_F(HeleEtnografiskTest, EachKindShowsItsPageFieldsAndObjects)
{
    struct Case {
        QString saksnr;
        const char* page; // "" for none
        const char* eventDataset;
        bool closed;
    };
    TNAXV_HeleEtnografisk& v = Open();
    for (const Case& c : {Case{"DEMO-utlaan-aapen", "Utlån", "dset_utlaan", false},
                          Case{"DEMO-utstilling-avsluttet", "Utstilling", "dset_utstilling", true},
                          Case{"DEMO-rapport-aapen", "Rapport", "dset_rapport", false},
                          Case{"DEMO-notat-aapen", "Notat", "dset_notat", false},
                          Case{"DEMO-analyse-aapen", "", "OracleDataSet", false},
                          Case{"DEMO-flytting-avsluttet", "Flytting", "dset_flytting", true},
                          Case{"DEMO-tilbakelevering-aapen", "Tilbakelevering", "dset_tilbakelevering", false},
                          Case{"DEMO-revisjon-avsluttet", "", "OracleDataSet", true},
                          Case{"DEMO-befaring", "", nullptr, false}}) {
        SCOPED_TRACE(c.saksnr.toStdString());
        const QString hid = Event(c.saksnr);
        ASSERT_FALSE(hid.isEmpty());
        v.ShowObject(hid, nullptr);
        EXPECT_EQ(v.Avsluttet(), c.closed);
        EXPECT_EQ(v.OracleDataSet->ReadOnly(), c.closed);
        EXPECT_EQ(v.EventDataset() ? v.EventDataset()->objectName() : QString(), QString::fromLatin1(c.eventDataset));
        EXPECT_EQ(v.edSaksnr->text(), c.eventDataset ? c.saksnr : QString()) << "case number from the kind's row";
        EXPECT_EQ(v.pcHendelse->isVisibleTo(&v), *c.page != 0);
        if (*c.page) {
            EXPECT_EQ(VisibleTabs(*v.pcHendelse), QStringList{QString::fromUtf8(c.page)});
        }
        // The tree: the event, its objects' node, the objects; the first one on the page.
        ASSERT_EQ(v.RootNode()->GetChildCount(), 1);
        const INaxTreeNodePtr event = v.RootNode()->GetChild(0);
        EXPECT_EQ(Captions(event), QStringList{"Gjenstander"}) << "the event node does not list itself again";
        const INaxTreeNodePtr objects = event->GetChild(0);
        const QStringList linked = Links(hid).split(',', Qt::SkipEmptyParts);
        EXPECT_EQ(objects->GetChildCount(), linked.size());
        const QString first = objects->GetChildCount() > 0 ? objects->GetChild(0)->GetID() : QString();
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
    EXPECT_THAT(messages.texts, testing::IsEmpty());
}

TEST_F(HeleEtnografiskTest, NyMakesEachTypeUncommittedAndTheHostCannot)
{
    TNAXV_HeleEtnografisk& v = Open();
    v.ShowObject(Event("DEMO-notat-aapen"), nullptr);
    // Each new event leaves the one before unsaved: it is discarded.
    Dialogs dialogs;
    dialogs.buttons = std::deque<QString>(8, QStringLiteral("&Forkast"));
    const QList<QAction*> items = v.mnuNy->actions();
    ASSERT_EQ(items.size(), 8);
    const QStringList types{"utlaan", "utstilling", "rapport", "notat", "analyse", "flytting", "tilbakelevering", "revisjon"};
    for (int i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(types[i].toStdString());
        items[i]->trigger();
        const QString hid = v.GetCurrentID();
        ASSERT_FALSE(hid.isEmpty());
        EXPECT_EQ(v.Hendelsestype(), types[i]);
        EXPECT_EQ(v.HendInfo().GetHendelseHID(), hid);
        EXPECT_EQ(Seen("select count(*) from hendelser where avsluttet = '0' and hid = " + hid), "1");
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
    EXPECT_FALSE(v.AcceptsDrag(Drag({object1}, 39).get())) << "objects of another table are refused";
    EXPECT_TRUE(v.AcceptsDrag(Drag({object1}).get()));
    messages.answers = {mrNo};
    v.DropObjects(Drag({object2, object1}).get());
    EXPECT_EQ(Links(loan), QString()) << "No links nothing";
    messages.answers = {mrCancel};
    EXPECT_THROW(v.DropObjects(Drag({object1}).get()), EAbort);
    messages.texts.clear();
    messages.answers = {mrYes};
    dialogs.buttons = {"&Avbryt"}; // the reload's save question: the links stay pending, shown
    v.DropObjects(Drag({object2, object1, object2}).get());
    EXPECT_EQ(dialogs.asked, QStringList{"Objekt er endret"});
    EXPECT_THAT((QList<qint64>{object1.toLongLong(), object2.toLongLong()}), testing::Contains(v.ValgtGjenstand()))
        << "the event is shown again with its objects";
    EXPECT_EQ(messages.texts.value(0),
              "Er du sikker på at du ønsker å koble de 2 gjenstandene til denne hendelsen (utlaan)?");
    EXPECT_EQ(Links(loan), object1 + ":15," + object2 + ":15");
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
    dialogs.picks = {-1};
    EXPECT_THROW(v.DropObjects(Drag({object1}).get()), EAbort);
    EXPECT_EQ(Links(analysis), before);
    EXPECT_EQ(dialogs.offered, (QStringList{"analysert gjenstand", "prøve tatt av gjenstand"}));
    messages.answers = {mrYes};
    dialogs.picks = {1};
    dialogs.buttons = {"&Avbryt"};
    v.DropObjects(Drag({object1}).get());
    EXPECT_THAT(Links(analysis).split(','), testing::Contains(object1 + ":25"));
    EXPECT_EQ(Seen("select status from gjenstand where gjenstandid = " + object1), "annet");

    // A type without object roles, and a closed event: refused after the role.
    v.GetDBServices()->Rollback();
    v.ShowObject(Event("DEMO-befaring"), nullptr);
    messages.answers = {mrYes};
    EXPECT_THAT([&] { v.DropObjects(Drag({object1}).get()); },
                testing::Throws<Exception>(testing::Property(&Exception::message,
                                                             "Fant ingen mulige roller for å knytte gjenstanden til hendelsen.")));
    const QString closedLoan = Event("DEMO-utlaan-avsluttet");
    v.ShowObject(closedLoan, nullptr);
    const QString closedBefore = Links(closedLoan);
    messages.texts.clear();
    messages.answers = {mrYes};
    v.DropObjects(Drag({object1}).get());
    EXPECT_EQ(messages.texts.value(1), "Hendelsen er avsluttet og kan ikke endres.");
    EXPECT_EQ(Links(closedLoan), closedBefore);

    // A return links the objects on loan only and names the others.
    const QString ret = Event("DEMO-tilbakelevering-aapen");
    v.ShowObject(ret, nullptr);
    v.GetDBServices()->ExecSQL("update gjenstand set status = 'utlaant' where gjenstandid = " + object1, false);
    v.GetDBServices()->ExecSQL("update gjenstand set status = null where gjenstandid = " + object2, false);
    messages.texts.clear();
    messages.answers = {mrYes};
    dialogs.buttons = {"&Avbryt"};
    v.DropObjects(Drag({object1, object2}).get());
    EXPECT_EQ(messages.texts.value(1), "Disse objektene er ikke utlånt: \r\n" + object2 + "\r\n");
    EXPECT_THAT(Links(ret).split(','), testing::Contains(object1 + ":27"));
    EXPECT_THAT(Links(ret).split(','), testing::Not(testing::Contains(object2 + ":27")));
    EXPECT_EQ(Seen("select status || '/' || currentplace from gjenstand where gjenstandid = " + object1),
              "tilbakelevert/mottaksdesken");
}

TEST_F(HeleEtnografiskTest, RemovingAnObjectAndWhatAClosedEventRefuses)
{
    TNAXV_HeleEtnografisk& v = Open();
    const QString open = Event("DEMO-rapport-aapen");
    v.ShowObject(open, nullptr);
    const QString first = QString::number(v.ValgtGjenstand());
    v.tbFjernGjenstand->click();
    EXPECT_THAT(Links(open).split(','), testing::Not(testing::Contains(first + ":21")));
    EXPECT_NE(QString::number(v.ValgtGjenstand()), first);
    EXPECT_THAT(Links(open).split(','), testing::Contains(QString::number(v.ValgtGjenstand()) + ":21"))
        << "the other object is shown";

    const QString closed = Event("DEMO-rapport-avsluttet");
    Dialogs dialogs;
    dialogs.buttons = {"&Forkast"};
    v.ShowObject(closed, nullptr);
    EXPECT_EQ(dialogs.asked, QStringList{"Objekt er endret"}) << "the removal was pending";
    const QString links = Links(closed);
    v.FjernGjenstand();
    v.PersonLookup(QStringLiteral("%"));
    EXPECT_EQ(messages.texts, (QStringList{"Hendelsen er avsluttet og kan ikke endres.",
                                           "Denne hendelsen er avsluttet og kan derfor ikke endres."}));
    EXPECT_EQ(Links(closed), links);
    EXPECT_FALSE(v.navPerson->isEnabled());

    // A role must be one of the type's.
    v.ShowObject(open, nullptr);
    EXPECT_THAT([&] { v.GetPersonRoleID("x"); },
                testing::Throws<Exception>(testing::Property(&Exception::message, "Fant ikke rollen: x i lista")));
    EXPECT_EQ(v.GetOrgRoleID("forfatter"), 22);
}

TEST_F(HeleEtnografiskTest, ClosingAnEventAndDeletingOne)
{
    TNAXV_HeleEtnografisk& v = Open();
    const QString hid = Event("DEMO-notat-aapen");
    v.ShowObject(hid, nullptr);
    v.cbAvsluttet->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(v.Avsluttet());
    EXPECT_TRUE(v.dset_notat->ReadOnly());
    EXPECT_EQ(Stored("select avsluttet from hendelser where hid = " + hid), "0") << "until saved";

    // "Slett" asks; a remembered Cancel keeps the event without asking again.
    v.GetDBServices()->Rollback();
    v.ShowObject(hid, nullptr);
    ResetHiddenMessages(kHiddenMessagesKey);
    Dialogs dialogs;
    dialogs.buttons = {"&Avbryt"};
    dialogs.remember = true;
    v.SlettHendelse();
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
    v.GetDBServices()->AssignConnectionTo(&pakke);
    EXPECT_THROW(pakke.NY_FORVALTNINGSHENDELSE("notat"), Exception);
    v.GetDBServices()->Rollback();
    v.OracleDataSet->SetReadOnly(false);
    EXPECT_THROW(
        {
            v.OracleDataSet->Edit();
            v.OracleDataSet->FieldByName("saksnr")->SetAsString("gjest");
            v.OracleDataSet->Post();
        },
        Exception);
}
