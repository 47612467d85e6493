// The accession viewer on the demo accessions of the test cluster, as the curator and as the
// guest: each kind of accession shown with its tree and bindings, new accessions and new
// objects with their server calls, saving and undoing an object, closing, the storage page
// (placing, finding, boxes, labels), and what the guest and a user without a person are
// refused.

#include "Fra_MetaTreeview.h"
#include "NAXE_Bokser.h"
#include "NAXE_DataMaxPrinter.h"
#include "NAXE_DatabaseActions.h"
#include "NAXE_HendInfo.h"
#include "NAXE_HendelsesKontroller.h"
#include "NAXE_Laghendelser.h"
#include "NAXE_Strekkode.h"
#include "NAXE_ViewerKommandoer.h"
#include "NAXV_EtnoMottaksviewer.h"
#include "NaxHendelsesviewerTest.h"
#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NAX_Treeview.h"
#include "NaxException.h"
#include "NAX_Registry.h"
#include "NAX_SearchDialog.h"
#include "NaxGridView.h"
#include "NaxResultGrid.h"
#include "NaxToolButtons.h"
#include "OracleDataSet.h"
#include "OracleTexts.h"
#include "OracleDataSetModel.h"
#include "OracleNavigator.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gmock/gmock.h>

namespace {

using namespace NaxTest;

// The administrator edits, but is no person of the collection here; an object of the open
// reception without an accession number; three persons of one name.
const char* const kCaseRows = R"sql(
SELECT laghendelser.lagaktorutenhidtilkn('Kari Testesen', 'Gate ' || n, NULL, 'person') FROM generate_series(1, 3) n;
UPDATE nax_felles.person SET username = NULL WHERE username = 'NAXADMIN';
INSERT INTO nax_etno_gjenstand_o.gjenstand (gjenstandid) VALUES (900001);
INSERT INTO nax_etno_gjenstand_o.gjenstand_hendelse_rolle (gjenstandid, hid, rolleid)
SELECT 900001, hid, 58 FROM nax_etno_gjenstand_o.innkomster WHERE saksnr = 'DEMO-mottak-aapen';
)sql";
constexpr int kAccessionTable = 6;

// The accession viewer asks in button dialogs only.
using Buttons = Dialogs;

// Answers the next look-up box, which runs its own modal loop, while it lives: notes the box's
// title and the addresses it offers, then answers. A box the answer left open is cancelled
// and noted, so that a wrong answer fails the test instead of blocking it.
class LookupBoxAnswer {
public:
    using Answer = std::function<void(QDialog& box, TNaxResultGrid& grid)>;
    explicit LookupBoxAnswer(Answer answer)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer = std::move(answer)] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (!title.isEmpty()) {
                leftOpen = true;
                box->reject();
                return;
            }
            title = box->windowTitle();
            auto* grid = box->findChild<TNaxResultGrid*>();
            if (!grid) {
                leftOpen = true;
                box->reject();
                return;
            }
            TOracleDataSet* rows = grid->DataSet();
            for (int row = 0; rows->Active() && row < rows->RecordCount(); ++row) {
                rows->MoveToRow(row);
                offered << rows->FieldByName("adresse")->AsString();
            }
            answer(*box, *grid);
        });
        m_timer.start(10);
    }

    QString title;
    QStringList offered;
    bool leftOpen = false;

private:
    QTimer m_timer;
};

class EtnoMottaksviewerTest : public HendelsesviewerTest<TEtnoMottaksviewer> {
public:
    static void SetUpTestSuite() { SetUpViewerModel(QStringLiteral("nax_etno_mottak_test"), kAccessionTable, kCaseRows); }

protected:
    // The viewer as docked, its changes looked for at each question.
    TEtnoMottaksviewer& Open(const QString& user = kCurator)
    {
        TEtnoMottaksviewer& v = HendelsesviewerTest::Open(user);
        v.SetClock([time = std::chrono::steady_clock::now()]() mutable {
            time += 2 * TNaxCommonBasicObjectViewer::kModifiedCheckInterval;
            return time;
        });
        return v;
    }

    // The viewer on the open reception, shown in the active window, so that the focus moves
    // as the user moves it.
    TEtnoMottaksviewer& OpenActive()
    {
        TEtnoMottaksviewer& v = Open();
        v.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&v));
        v.ShowObject(Accession("DEMO-mottak-aapen"), nullptr);
        return v;
    }

    static QString Accession(const QString& saksnr)
    {
        return Stored("select min(hid) from innkomster where saksnr = '" + saksnr + "'");
    }
    QString Shown() const { return viewer->edGjenstandid->text(); }
    // The user types the text into the field and leaves it.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        Q_EMIT edit->textEdited(text);
        Q_EMIT edit->editingFinished();
    }
};

} // namespace

TEST_F(EtnoMottaksviewerTest, EachKindShowsItsRowsTreeAndBindings)
{
    struct Case {
        QString saksnr;
        const char* type;
        QString caption; // what the user reads for the type
        const char* saksnrDataset;
        const char* nrDataset; // "" for none
        const char* nr;
        int objects;
        bool closed;
    };
    TEtnoMottaksviewer& v = Open();
    ASSERT_TRUE(v.SetUp());
    EXPECT_EQ(v.PersonNavn(), "Sigrid Bakken");
    // The deposit before the reception: the reception binds its own case number again.
    for (const Case& c : {Case{"DEMO-deponering-aapen", "innkomst.deponering", "Deponering", "dset_depp", "dset_depp", "DEP-DEMO-aapen", 3, false},
                          Case{"DEMO-mottak-aapen", "innkomst.mottak", "Mottak", "OracleDataSet", "", "", 4, false},
                          Case{"DEMO-laan-avsluttet", "innkomst.laan", "Lån", "dset_laant", "dset_laant", "LAAN-DEMO-avsluttet", 3, true},
                          Case{"DEMO-mottak-tom", "innkomst.mottak", "Mottak", "OracleDataSet", "", "", 0, false}}) {
        SCOPED_TRACE(c.saksnr.toStdString());
        const QString hid = Accession(c.saksnr);
        ASSERT_FALSE(hid.isEmpty());
        v.ShowObject(hid, nullptr);
        EXPECT_EQ(v.Innkomsttype(), c.type);
        EXPECT_EQ(v.DBEdit1->text(), c.caption) << "the type is shown by its caption, not its name";
        EXPECT_EQ(v.HendInfo().GetInnkomstHID(), hid);
        EXPECT_EQ(v.Kontrollere()->OverordnetHID.toString(), hid);
        EXPECT_EQ(v.SaksnrDataset()->objectName(), c.saksnrDataset);
        EXPECT_EQ(v.edSaksnr->text(), c.saksnr);
        EXPECT_EQ(v.NrDataset() ? v.NrDataset()->objectName() : QString(), c.nrDataset);
        EXPECT_EQ(v.edNr->text(), c.nr);
        EXPECT_EQ(v.edNr->isReadOnly(), !*c.nrDataset || c.closed);
        EXPECT_EQ(v.edOrganisasjon->text(), QString(c.type) == "innkomst.deponering"
                                                ? Stored("select orgnavn from organisasjoner where aktorid = (select min(aktorid) "
                                                         "from organisasjoner)")
                                                : "");
        EXPECT_EQ(v.cbAvsluttMottak->isChecked(), c.closed);
        EXPECT_EQ(v.MottakEditable(), !c.closed);
        EXPECT_EQ(v.OracleDataSet->ReadOnly(), c.closed);

        // The tree: the accession, its objects' node, the objects; the first one shown.
        ASSERT_EQ(v.RootNode()->GetChildCount(), 1);
        const INaxTreeNodePtr event = v.RootNode()->GetChild(0);
        EXPECT_EQ(event->GetCaption(), c.caption + " " + hid);
        EXPECT_EQ(Captions(event), QStringList{"Gjenstander"}) << "the accession's node does not list itself again";
        const INaxTreeNodePtr objects = event->GetChild(0);
        ASSERT_EQ(objects->GetChildCount(), c.objects);
        EXPECT_THAT(Captions(objects), testing::Not(testing::Contains(QString())))
            << "an object without a museum number yet is listed under its id";
        EXPECT_EQ(Shown(), c.objects ? objects->GetChild(0)->GetID() : QString());
        EXPECT_EQ(v.GjenstandEditable(), c.objects > 0 && !c.closed);
        EXPECT_EQ(v.dset_gjenstand->ReadOnly(), !v.GjenstandEditable());
        EXPECT_EQ(v.tb_lagregjenstand->isEnabled(), v.GjenstandEditable());
        EXPECT_EQ(v.ActionNyGjenstand->isEnabled(), !c.closed);

        // A click in the tree of a closed accession leaves the object read-only.
        if (c.objects > 1) {
            v.Treeview()->SetFocusedNode(objects->GetChild(1));
            v.TreeClick();
            EXPECT_EQ(Shown(), objects->GetChild(1)->GetID());
            EXPECT_EQ(v.GjenstandEditable(), !c.closed);
            EXPECT_EQ(v.edMottaksnr->isReadOnly(), c.closed);
        }
    }
    EXPECT_THAT(messages.texts, testing::IsEmpty());

    // The actors' roles, in the texts the datasets run.
    for (const auto& [dataSet, roles] : {std::pair{v.dset_mottaker, "= 127"}, {v.dset_person, "in( 110,111,120,121,122,123)"},
                                        {v.dset_magasinforvalter, "= 177"}, {v.dset_tilstandaktor, "= 180"},
                                        {v.dset_konservatoraktor, "= 173"}, {v.dset_org, "= 184"},
                                        {v.dset_samlingsansVurdering, "= 182"}})
        EXPECT_TRUE(dataSet->SQL().endsWith(QString::fromLatin1(roles))) << dataSet->objectName().toStdString();
    // The collection manager of an object without a total assessment is asked for HID -1.
    EXPECT_EQ(v.dset_samlingsansVurdering->GetVariable("hid").toLongLong(), -1);

    // No accession: the accession dataset closes, nothing else changes.
    const QString shown = Shown();
    v.ClearObject(false);
    EXPECT_FALSE(v.OracleDataSet->Active());
    EXPECT_EQ(Shown(), shown);
}

TEST_F(EtnoMottaksviewerTest, NyMakesEachKindWithItsRowsBindingAndFocus)
{
    TEtnoMottaksviewer& v = Open();
    v.show();
    v.ShowObject(Accession("DEMO-mottak-aapen"), nullptr);
    Buttons buttons;
    buttons.answers = std::deque<QString>(3, QStringLiteral("&Forkast"));
    const QList<QAction*> items = v.mnuNy->actions();
    ASSERT_EQ(items.size(), 3);
    struct Case {
        const char* type;
        const char* kindTable; // "" for none
        const char* nrDataset;
        QLineEdit* focus;
    };
    // "Lån" after "Deponering" binds the loan's number.
    const Case cases[] = {{"innkomst.mottak", "", "", v.edSaksnr},
                          {"innkomst.deponering", "deponering", "dset_depp", v.edNr},
                          {"innkomst.laan", "laan", "dset_laant", v.edNr}};
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.type);
        items[i]->trigger();
        const QString hid = v.GetCurrentID();
        ASSERT_FALSE(hid.isEmpty());
        EXPECT_EQ(Seen("select innkomsttyper from innkomster where hid = " + hid), c.type);
        if (*c.kindTable)
            EXPECT_EQ(Seen(QStringLiteral("select count(*) from %1 where hid = %2").arg(c.kindTable, hid)), "1");
        EXPECT_EQ(Seen("select stedtekst from hendelse_sted_rolle r join sted s using (stedid) where r.hid = " + hid),
                  "mottaksdesken");
        EXPECT_EQ(Stored("select count(*) from hendelser where hid = " + hid), "0") << "not committed";
        EXPECT_EQ(v.NrDataset() ? v.NrDataset()->objectName() : QString(), c.nrDataset);
        EXPECT_EQ(v.focusWidget(), c.focus);
        EXPECT_TRUE(v.MottakEditable());
        EXPECT_FALSE(v.GjenstandEditable()) << "no object yet";
        EXPECT_TRUE(v.ActionNyGjenstand->isEnabled());
    }
    EXPECT_EQ(buttons.asked, QStringList(2, QStringLiteral("Objekt er endret")));
    // The typed number reaches the loan row through the loan's handler.
    Type(v.edNr, QStringLiteral("L-1"));
    EXPECT_EQ(Seen("select laanenr from laan where hid = " + v.GetCurrentID()), "L-1");

    // The host's new object is an accession of the server's, shown without objects.
    buttons.answers = {QStringLiteral("&Forkast")};
    v.ClearObject(true);
    EXPECT_EQ(Seen("select innkomsttyper from innkomster where hid = " + v.GetCurrentID()), "innkomst.aksesjon");
    EXPECT_FALSE(v.GjenstandEditable());
}

TEST_F(EtnoMottaksviewerTest, NewObjectPerKindSaveAndUndo)
{
    TEtnoMottaksviewer& v = Open();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    struct Case {
        QString saksnr;
        const char* links; // the object's roles in the accession
        const char* column; // the kind's column of the object row, "" for none
    };
    Buttons buttons;
    for (const Case& c : {Case{"DEMO-mottak-aapen", "58", ""}, Case{"DEMO-deponering-aapen", "46,58", "deponerings_hid"},
                          Case{"DEMO-laan-aapen", "58,185", "laane_hid"}}) {
        SCOPED_TRACE(c.saksnr.toStdString());
        const QString hid = Accession(c.saksnr);
        v.ShowObject(hid, nullptr);
        buttons.answers = {QStringLiteral("&Forkast")};
        v.ActionNyGjenstand->trigger();
        const QString object = Shown();
        ASSERT_FALSE(object.isEmpty());
        EXPECT_EQ(v.GetCurrentID(), hid);
        EXPECT_EQ(Seen("select string_agg(rolleid::text, ',' order by rolleid) from gjenstand_hendelse_rolle where gjenstandid = "
                       + object + " and hid = " + hid),
                  c.links);
        EXPECT_EQ(Seen("select currentplace || '/' || currentplace_hid from gjenstand where gjenstandid = " + object),
                  "mottaksdesken/" + hid);
        if (*c.column)
            EXPECT_EQ(Seen(QStringLiteral("select %1 from gjenstand where gjenstandid = %2").arg(c.column, object)), hid);
        // One storage manager, the user, and one accession date, today.
        EXPECT_EQ(v.edMagasinforvalter->text(), "Sigrid Bakken");
        EXPECT_EQ(v.dset_magasinforvalter->RecordCount(), 1);
        EXPECT_EQ(v.dset_tilvekstdato->RecordCount(), 1);
        EXPECT_EQ(v.dset_tilvekstdato->FieldByName("date_start")->AsDateTime().date().toString(Qt::ISODate), today);
        EXPECT_TRUE(v.edMagasinforvalter->isReadOnly());
        EXPECT_FALSE(v.edMottaksnr->isReadOnly());
        EXPECT_NE(v.HendInfo().GetAksesjonsnrHID(), "-1");
        EXPECT_EQ(Stored("select count(*) from gjenstand where gjenstandid = " + object), "0");
    }

    // Saving: another session sees the object with its number, and the accession's receiver
    // copied to its accession-number event.
    Type(v.edMottaksnr, QStringLiteral("MOT-1"));
    const QString object = Shown();
    v.tb_lagregjenstand->click();
    EXPECT_EQ(Stored("select count(*) from gjenstand where gjenstandid = " + object), "1");
    EXPECT_EQ(Stored("select a.nummer from gjenstand g join identifyassignment a on a.hid = g.mottaksnr_hid where g.gjenstandid = "
                     + object),
              "MOT-1");
    EXPECT_EQ(Stored("select count(*) from gjenstand g join hendelse_aktor_rolle r on r.hid = g.mottaksnr_hid and r.rolleid = 127 "
                     "where g.gjenstandid = " + object),
              "1");

    // Undo: a new object and an edit of the note are rolled back; the note shows as stored.
    const QString note = v.memoInnkomst->toPlainText();
    buttons.answers = {};
    v.ActionNyGjenstand->trigger();
    const QString undone = Shown();
    v.dset_hasnote->Edit();
    v.dset_hasnote->FieldByName("has_note")->SetAsString("ikke lagret");
    v.dset_hasnote->Post();
    v.tb_angregjenstand->click();
    EXPECT_EQ(Seen("select count(*) from gjenstand where gjenstandid = " + undone), "0");
    EXPECT_EQ(v.memoInnkomst->toPlainText(), note) << "the accession is read again";
    EXPECT_TRUE(Shown().isEmpty()) << "the undone object is gone";
}

// "Lagre" stores the object and the accession's receiver copied to it in one commit: when
// the copy fails on the server, the user is told that nothing was saved, and nothing was;
// the next "Lagre" stores it all.
TEST_F(EtnoMottaksviewerTest, SavingAnObjectIsOneCommit)
{
    Connection server(database().asSuperuser());
    const auto failing = server.execute(QStringLiteral(R"SQL(
CREATE TABLE public.mottak_kopi_feiler (feiler boolean NOT NULL);
INSERT INTO public.mottak_kopi_feiler VALUES (true);
GRANT SELECT ON public.mottak_kopi_feiler TO PUBLIC;
CREATE FUNCTION public.mottak_kopi_feiler() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.rolleid = 127 AND (SELECT feiler FROM public.mottak_kopi_feiler) THEN
    RAISE EXCEPTION 'kopien feilet';
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER mottak_kopi_feiler BEFORE INSERT ON nax_etno_gjenstand_o.hendelse_aktor_rolle
  FOR EACH ROW EXECUTE FUNCTION public.mottak_kopi_feiler();
)SQL"));
    ASSERT_TRUE(failing.error.isEmpty()) << failing.error.toStdString();
    const auto restore = qScopeGuard([&] {
        server.execute(QStringLiteral("DROP TRIGGER mottak_kopi_feiler ON nax_etno_gjenstand_o.hendelse_aktor_rolle; "
                                      "DROP FUNCTION public.mottak_kopi_feiler(); DROP TABLE public.mottak_kopi_feiler;"));
    });

    TEtnoMottaksviewer& v = Open();
    Buttons buttons;
    v.ShowObject(Accession(QStringLiteral("DEMO-mottak-aapen")), nullptr);
    v.ActionNyGjenstand->trigger();
    Type(v.edMottaksnr, QStringLiteral("MOT-EN"));
    const QString object = Shown();
    ASSERT_FALSE(object.isEmpty());
    const QString storedSql = "select count(*) from gjenstand where gjenstandid = " + object;
    v.tb_lagregjenstand->click();
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts.first().startsWith(QStringLiteral("Kan ikke lagre data."))) << messages.texts.first().toStdString();
    EXPECT_EQ(Stored(storedSql), "0") << "told not saved, and not stored";
    EXPECT_TRUE(v.IsModified());

    server.execute(QStringLiteral("UPDATE public.mottak_kopi_feiler SET feiler = false"));
    v.tb_lagregjenstand->click();
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(Stored(storedSql), "1");
    EXPECT_EQ(Stored("select count(*) from gjenstand g join hendelse_aktor_rolle r on r.hid = g.mottaksnr_hid and r.rolleid = 127 "
                     "where g.gjenstandid = " + object),
              "1");
    EXPECT_FALSE(v.IsModified());
}

// Two users start a new measurement version of one object: the second, after the first has
// saved, is told that another user changed it, overwrites nothing and sees the first one's.
TEST_F(EtnoMottaksviewerTest, ASecondUsersNewVersionOfTheSameObjectIsRefused)
{
    const QString pointer = QStringLiteral("select coalesce(maal_hid, 0) from gjenstand where gjenstandid = 900001");
    const QString accession = Accession(QStringLiteral("DEMO-mottak-aapen"));
    TEtnoMottaksviewer& first = Open();
    const std::unique_ptr<TEtnoMottaksviewer> second = NewViewer();
    const auto rollback = qScopeGuard([&] { second->GetDBServices()->Rollback(); });
    for (TEtnoMottaksviewer* v : {&first, second.get()}) {
        v->ShowObject(accession, nullptr);
        v->LoadGjenstand(900001);
        ASSERT_TRUE(v->acNyttMaal->isEnabled());
    }
    first.acNyttMaal->trigger();
    first.CommitChanges();
    const QString saved = Stored(pointer);
    ASSERT_NE(saved, "0");
    ASSERT_THAT(messages.texts, testing::IsEmpty());

    second->acNyttMaal->trigger();
    EXPECT_EQ(messages.texts, QStringList {OracleText(TOracleTextRole::RecordChangedBy).arg("KURATOR")});
    EXPECT_EQ(Stored(pointer), saved);
    EXPECT_EQ(second->dset_maal->FieldByName("hid")->AsString(), saved) << "the object is read again";
    EXPECT_FALSE(second->IsModified());
}

TEST_F(EtnoMottaksviewerTest, ClosingTheAccessionClosesItsPartsOnSave)
{
    TEtnoMottaksviewer& v = Open();
    // Committed: the other tests use other accessions.
    const QString hid = Accession("DEMO-deponering-aapen");
    v.ShowObject(hid, nullptr);
    v.cbAvsluttMottak->click();
    EXPECT_FALSE(v.tb_lagregjenstand->isEnabled());
    EXPECT_TRUE(v.OracleDataSet->ReadOnly());
    EXPECT_TRUE(v.dset_gjenstand->ReadOnly());
    EXPECT_FALSE(v.ActionNyGjenstand->isEnabled());
    const QString parts = "select string_agg(distinct avsluttet, ',') from hendelser where hid = " + hid
                          + " or del_av = " + hid;
    EXPECT_EQ(Stored(parts), "0");
    v.CommitChanges();
    EXPECT_EQ(Stored(parts), "1");
    v.ShowObject(hid, nullptr);
    EXPECT_FALSE(v.MottakEditable());
    EXPECT_FALSE(v.GjenstandEditable());
}

TEST_F(EtnoMottaksviewerTest, PlacingAndFindingTheObjectInStorage)
{
    TEtnoMottaksviewer& v = Open();
    v.ShowObject(Accession("DEMO-mottak-aapen"), nullptr);
    const INaxTreeNodePtr root = v.MagasinTreeview()->GetRootNode();
    ASSERT_TRUE(root);

    // At the reception desk: its path goes through the building.
    const QString desk = Stored("select stedid from sted where stedtekst = 'mottaksdesken'");
    const QString building = Stored("select del_av from sted where stedid = " + desk);
    // The place is marked (selected), not only focused: the tree need not have the keyboard.
    const auto marked = [&] {
        const std::shared_ptr<INaxTreeNodeList> selected = v.MagasinTreeview()->GetSelectedNodes();
        const INaxTreeNodePtr focused = v.MagasinTreeview()->GetFocusedNode();
        return selected->GetCount() == 1 && focused && focused->GetSelected() ? focused->GetID() : QString();
    };
    v.VisPlassering();
    EXPECT_EQ(marked(), desk);

    // Placed at a shelf of the building, or with an object under it focused: the shelf.
    const QString shelf = Stored("select min(stedid) from sted where stedstype = 'HYLLE'");
    const QString path = Stored("select gyldigrevitapakke.finnstedsti(" + shelf + ")");
    QStringList ids = path.split('#', Qt::SkipEmptyParts);
    ids << shelf;
    INaxTreeNodePtr node = root;
    for (const QString& id : std::as_const(ids))
        node = node->FindChild(id, nullptr, 1, true);
    v.MagasinTreeview()->SelectNode(node);
    v.PlasserGjenstand();
    EXPECT_EQ(messages.texts.value(0), "Gjenstanden er nå knyttet til magasinet");
    EXPECT_EQ(Seen("select laghendelser.finnstedforgjenstand(" + Shown() + ")"), shelf);
    // The tree, read anew, is left open at the shelf with the object in it.
    node = v.MagasinTreeview()->GetFocusedNode();
    ASSERT_TRUE(node);
    EXPECT_EQ(marked(), shelf);
    EXPECT_TRUE(node->GetExpanded());
    EXPECT_TRUE(node->FindChild(Shown(), nullptr, 1, false)) << "the placed object under the shelf";
    v.MagasinTreeview()->ClearSelection();
    v.InitMagasinTree();
    v.VisPlassering();
    EXPECT_EQ(marked(), shelf) << "a deep place";
    // The building itself is a top place: found directly under the root.
    v.GetDBServices()->ExecSQL("update hendelse_sted_rolle set stedid = " + building + " where hid = (select currentplace_hid "
                               "from gjenstand where gjenstandid = " + Shown() + ")", false);
    v.VisPlassering();
    EXPECT_EQ(marked(), building) << "a top place";

    // Errors change nothing.
    struct Case {
        std::function<void()> run;
        const char* message;
    };
    v.InitMagasinTree();
    v.LoadGjenstand(900001);
    for (const Case& c : {Case{[&] { v.VisPlassering(); }, "Det synes ikke som om denne gjenstanden har noen plassering i magasinet"},
                          Case{[&] { v.PlasserGjenstand(); }, "Ingen stedsnode valgt"},
                          Case{[&] { v.FullEkspandering(); }, "Velg en node først for ekspandering"},
                          Case{[&] { v.SkrivStedStrekkode(); }, "Ingen boks/flyttkontainer node valgt i treet"}}) {
        EXPECT_THAT(c.run, testing::Throws<Exception>(testing::Property(&Exception::message, QString::fromUtf8(c.message))));
    }
}

// An object placed on a shelf and not saved goes back where it is stored with "Angre" or the
// object's own undo: the storage tree no longer shows it on the shelf.
TEST_F(EtnoMottaksviewerTest, AnUndonePlacementLeavesTheStorageTree)
{
    TEtnoMottaksviewer& v = Open();
    v.ShowObject(Accession("DEMO-mottak-aapen"), nullptr);
    const QString object = Shown();
    ASSERT_FALSE(object.isEmpty());
    const QString place = "select laghendelser.finnstedforgjenstand(" + object + ")";
    const QString stored = Stored(place);
    const QString shelf = Stored("select min(stedid) from sted where stedstype = 'HYLLE'");
    QStringList path = Stored("select gyldigrevitapakke.finnstedsti(" + shelf + ")").split('#', Qt::SkipEmptyParts);
    path << shelf;
    // The shelf as the tree shows it now, opened down from its root.
    const auto shelfNode = [&] {
        INaxTreeNodePtr node = v.MagasinTreeview()->GetRootNode();
        for (const QString& id : std::as_const(path))
            node = node ? node->FindChild(id, nullptr, 1, true) : nullptr;
        return node;
    };
    const std::pair<const char*, std::function<void()>> undos[] = {
        {"Angre", [&] {
             v.Actions()->Update();
             ASSERT_TRUE(v.Actions()->acForkast->isEnabled());
             v.Actions()->acForkast->trigger();
         }},
        {"Angre gjenstand", [&] { v.tb_angregjenstand->click(); }}};
    for (const auto& [name, undo] : undos) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(shelfNode());
        v.MagasinTreeview()->SelectNode(shelfNode());
        v.PlasserGjenstand();
        ASSERT_EQ(Seen(place), shelf);
        ASSERT_TRUE(shelfNode()->FindChild(object, nullptr, 1, false));
        undo();
        EXPECT_EQ(Seen(place), stored);
        EXPECT_EQ(Shown(), object);
        const INaxTreeNodePtr node = shelfNode();
        ASSERT_TRUE(node);
        EXPECT_FALSE(node->FindChild(object, nullptr, 1, false)) << "the tree shows the object where it is stored";
    }
}

TEST_F(EtnoMottaksviewerTest, BoxesAreCommittedAtTheDeskAndACancelChangesNothing)
{
    TEtnoMottaksviewer& v = Open();
    v.ShowObject(Accession("DEMO-mottak-aapen"), nullptr);
    const QString countSql = "select count(*) from sted";
    const int before = Stored(countSql).toInt();
    const auto answer = [](const QString& antall, bool ok) {
        QTimer::singleShot(0, [antall, ok] {
            auto* dialog = qobject_cast<Tfrm_lagBokser*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            dialog->e_antall->setText(antall);
            dialog->CBox_type->setCurrentText(QStringLiteral("Boks"));
            if (ok)
                dialog->BitBtn1->click();
            // A refused count keeps the dialog open: then the user cancels.
            if (QApplication::activeModalWidget() == dialog)
                dialog->Avbryt->click();
        });
    };

    // A pending edit stays pending through a cancel, and a refused count.
    v.dset_hasnote->Edit();
    v.dset_hasnote->FieldByName("has_note")->SetAsString("venter");
    v.dset_hasnote->Post();
    for (const auto& [antall, ok] : {std::pair{"2", false}, {"x", true}}) {
        answer(QString::fromLatin1(antall), ok);
        v.btnOpprettBokser->click();
        EXPECT_EQ(Seen("select has_note from innkomster where hid = " + v.GetCurrentID()), "venter");
        EXPECT_EQ(Seen(countSql).toInt(), before);
    }

    answer(QStringLiteral("2"), true);
    v.btnOpprettBokser->click();
    EXPECT_EQ(Stored(countSql).toInt(), before + 2);
    const INaxTreeNodePtr focused = v.MagasinTreeview()->GetFocusedNode();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->GetID(), Stored("select stedid from sted where stedtekst = 'mottaksdesken'"));
    EXPECT_TRUE(focused->GetExpanded());
}

TEST_F(EtnoMottaksviewerTest, LabelsCommitTheirBarcodeAndAskBeforeAgain)
{
    QTemporaryDir sink;
    const QString key = RegistryKeyToSettingsGroup(kTilvekstKey) + QLatin1Char('/') + TNaxDataMaxPrinter::kPrinterValue;
    OpenUserRegistry()->setValue(key, QStringLiteral("file:") + sink.path());
    const auto restore = qScopeGuard([&] { OpenUserRegistry()->remove(key); });
    TEtnoMottaksviewer& v = Open();
    v.ShowObject(Accession("DEMO-mottak-aapen"), nullptr);
    const QString object = Shown();
    const QString jobs = "select count(*) from strekkoder where gjenstandid = " + object;
    ASSERT_EQ(Stored(jobs), "0");
    v.btnSkrivStrekkodeGjenstand->click();
    const QString barcode = Stored("select strekkodeid from strekkoder where gjenstandid = " + object);
    ASSERT_FALSE(barcode.isEmpty()) << "the new barcode id is committed";
    QDir folder(sink.path());
    ASSERT_EQ(folder.entryList(QDir::Files).size(), 1);
    QFile job(folder.filePath(folder.entryList(QDir::Files).first()));
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(job.readAll()),
              Stored("select laghendelser.lagstrekkodelapp(" + barcode + "::text, " + object
                     + "::numeric, laghendelser.getstrekkodeobjekttype(" + object + "::numeric))"));

    // A barcode exists: No prints nothing, Yes the same barcode again.
    messages.answers = {mrNo};
    v.btnSkrivStrekkodeGjenstand->click();
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 1);
    EXPECT_THAT(messages.texts, testing::Contains("Det finnes allerede en strekkode. Vil du skrive ut en ny?"));
    messages.answers = {mrYes};
    v.btnSkrivStrekkodeGjenstand->click();
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 2);
    EXPECT_EQ(Stored("select count(*) from strekkoder where gjenstandid = " + object), "1");
}

// The object's new barcode id is committed with the viewer's other changes: a placement not
// saved is asked about first. "Nei" leaves it pending and prints nothing; "Ja" saves both and
// prints.
TEST_F(EtnoMottaksviewerTest, ALabelAsksBeforeSavingAPendingPlacement)
{
    QTemporaryDir sink;
    const QString key = RegistryKeyToSettingsGroup(kTilvekstKey) + QLatin1Char('/') + TNaxDataMaxPrinter::kPrinterValue;
    OpenUserRegistry()->setValue(key, QStringLiteral("file:") + sink.path());
    const auto restore = qScopeGuard([&] { OpenUserRegistry()->remove(key); });
    const QDir folder(sink.path());
    TEtnoMottaksviewer& v = Open();
    v.ShowObject(Accession("DEMO-mottak-aapen"), nullptr);
    v.LoadGjenstand(900001);
    const QString place = "select laghendelser.finnstedforgjenstand(900001)";
    const QString barcodes = "select count(*) from strekkoder where gjenstandid = 900001";
    const QString before = Stored(place);
    const QString shelf = Stored("select min(stedid) from sted where stedstype = 'HYLLE'");
    ASSERT_NE(before, shelf);
    QStringList path = Stored("select gyldigrevitapakke.finnstedsti(" + shelf + ")").split('#', Qt::SkipEmptyParts);
    path << shelf;
    INaxTreeNodePtr node = v.MagasinTreeview()->GetRootNode();
    for (const QString& id : std::as_const(path))
        node = node->FindChild(id, nullptr, 1, true);
    v.MagasinTreeview()->SelectNode(node);
    v.PlasserGjenstand();
    ASSERT_EQ(Seen(place), shelf);

    messages.texts.clear();
    messages.answers = {mrNo};
    v.btnSkrivStrekkodeGjenstand->click();
    EXPECT_EQ(messages.texts, QStringList("Du har endringer som ikke er lagret. De lagres sammen med den nye "
                                          "strekkodeid-en. Vil du lagre endringene og skrive strekkode?"));
    EXPECT_EQ(Stored(place), before);
    EXPECT_EQ(Stored(barcodes), "0");
    EXPECT_EQ(Seen(place), shelf) << "the placement stays pending";
    EXPECT_TRUE(v.IsModified());
    EXPECT_TRUE(folder.entryList(QDir::Files).isEmpty());

    messages.answers = {mrYes};
    v.btnSkrivStrekkodeGjenstand->click();
    EXPECT_EQ(Stored(place), shelf);
    EXPECT_EQ(Stored(barcodes), "1");
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 1);
}

TEST_F(EtnoMottaksviewerTest, TheGuestOnlyReadsAndTheServerRefuses)
{
    TEtnoMottaksviewer& v = Open(kGuest);
    v.ShowObject(Accession("DEMO-mottak-aapen"), nullptr);
    v.Actions()->Update();
    EXPECT_FALSE(v.HasEditRight());
    EXPECT_FALSE(v.Actions()->acNy->isEnabled());
    EXPECT_FALSE(v.Actions()->acSlett->isEnabled());
    EXPECT_FALSE(v.MottakEditable());
    EXPECT_FALSE(v.GjenstandEditable());
    EXPECT_TRUE(v.OracleDataSet->ReadOnly());
    EXPECT_TRUE(v.edSaksnr->isReadOnly());
    EXPECT_TRUE(v.edMottaksnr->isReadOnly());
    for (QWidget* button : std::initializer_list<QWidget*>{v.tb_lagregjenstand, v.btnPlasser, v.btnOpprettBokser,
                                                           v.btnSkrivStrekkodeGjenstand, v.btnSkrivStrekkodeSted, v.navMottaker})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    v.Treeview()->SetFocusedNode(v.RootNode()->GetChild(0)->GetChild(0)->GetChild(1));
    v.TreeClick();
    EXPECT_TRUE(v.edMottaksnr->isReadOnly()) << "a tree click opens nothing";
    // The server refuses what the viewer does not offer.
    EXPECT_THROW(v.Laghendelser()->NY_FORVALTNINGSHENDELSE("innkomst.mottak"), Exception);
    v.GetDBServices()->Rollback();
    ExpectSaksnrRefused(v.OracleDataSet);
}

TEST_F(EtnoMottaksviewerTest, AUserWithoutAPersonGetsTheMessageAndADisabledViewer)
{
    TEtnoMottaksviewer& v = Open(kAdministrator);
    v.ShowObject(Accession("DEMO-mottak-aapen"), nullptr);
    EXPECT_EQ(messages.texts, QStringList{"Du(brukeren som er pålogget) er ikke registrert i persontabellen med brukernavn."});
    EXPECT_FALSE(v.SetUp());
    EXPECT_FALSE(v.isEnabled());
}

TEST_F(EtnoMottaksviewerTest, LookupsAndTheFieldsTheyOpen)
{
    TEtnoMottaksviewer& v = Open();
    v.ShowObject(Accession("DEMO-mottak-aapen"), nullptr);
    Buttons buttons;
    const QString receivers = "select string_agg(p.navn, ',' order by p.navn) from hendelse_aktor_rolle h join person p "
                              "using (aktorid) where h.rolleid = 127 and h.hid = " + v.GetCurrentID();
    const QString stored = Seen(receivers);
    const int shown = v.dset_mottaker->RecordCount();

    // A typed name that one person has is written without the box.
    v.dset_mottaker->Append();
    v.MottakerLookup(QStringLiteral("Eirik Lunde"));
    EXPECT_EQ(Seen(receivers), "Eirik Lunde," + stored);
    EXPECT_EQ(v.dset_mottaker->RecordCount(), shown + 1);
    // Rolled back by the questions of the accessions shown next (a row's edit holds its lock).
    buttons.answers = std::deque<QString>(6, QStringLiteral("&Forkast"));

    // The buttons look for everything ("%"); a cancelled box changes nothing: not the rows, not
    // what they show, not what is linked.
    // Cancels the search box as soon as it shows, for as long as the returned timer lives.
    const auto cancelBox = [] {
        auto timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                box->reject();
        });
        timer->start(20);
        return timer;
    };
    auto* model = static_cast<TOracleDataSetModel*>(v.grdMottaker->model());
    const auto receiverButton = [&] {
        model->ButtonClick(model->index(model->RowOf(v.dset_mottaker->CurrentRow()), model->ColumnOf("NAVN")));
    };
    const QString deposit = Accession("DEMO-deponering-aapen");
    const QString organisations = "select string_agg(o.orgnavn, ',') from hendelse_aktor_rolle h join organisasjoner o "
                                  "using (aktorid) where h.rolleid = 184 and h.hid = " + deposit;
    struct Case {
        const char* what;
        QString accession;
        std::function<void()> click;
        TOracleDataSet* dataSet;
        const char* field;
        QString linked;
    };
    for (const Case& c : {Case{"receiver shown", v.GetCurrentID(), receiverButton, v.dset_mottaker, "navn", receivers},
                          Case{"organisation", deposit, [&] { v.edOrganisasjon->actions().value(0)->trigger(); }, v.dset_org, "orgnavn",
                               organisations}}) {
        SCOPED_TRACE(c.what);
        v.ShowObject(c.accession, nullptr);
        if (c.accession == deposit) {
            // Closed for good by the closing test: open again in this transaction.
            v.GetDBServices()->ExecSQL("update hendelser set avsluttet = '0' where hid = " + deposit, false);
            v.LoadObject();
            ASSERT_TRUE(v.MottakEditable());
        }
        const QString before = Seen(c.linked);
        const int rows = c.dataSet->RecordCount();
        const QString text = c.dataSet->FieldByName(c.field)->AsString();
        ASSERT_FALSE(text.isEmpty());
        {
            const auto cancelling = cancelBox();
            c.click();
        }
        EXPECT_FALSE(NaxEditing(c.dataSet));
        EXPECT_EQ(c.dataSet->RecordCount(), rows);
        EXPECT_EQ(c.dataSet->FieldByName(c.field)->AsString(), text);
        EXPECT_EQ(Seen(c.linked), before);
    }
    EXPECT_EQ(v.dset_mottaker->RecordCount(), shown);
    EXPECT_EQ(Seen(receivers), stored);
    EXPECT_THAT(messages.texts, testing::IsEmpty());

    // Without an accession number the storage manager is refused.
    v.ShowObject(Accession("DEMO-mottak-aapen"), nullptr);
    v.LoadGjenstand(900001);
    v.MagasinforvalterLookup(QStringLiteral("Per"));
    EXPECT_EQ(messages.texts.value(0), "Du må fylle ut mottaksnr først.");
    EXPECT_EQ(Seen("select count(*) from hendelse_aktor_rolle h join gjenstand g on g.mottaksnr_hid = h.hid "
                   "where g.gjenstandid = 900001"),
              "0");

    // "tilvekst" opens the museum number; any other fate closes it, not the collection manager.
    // The viewer's own id shown again: the accession and its first object.
    const QString accession = v.GetCurrentID();
    v.ShowObject(v.GetCurrentID(), nullptr);
    EXPECT_EQ(v.GetCurrentID(), accession);
    const QString object = Shown();
    ASSERT_FALSE(object.isEmpty());
    EXPECT_TRUE(v.OracleDataSet->Active()) << "the accession shown again stays shown";
    EXPECT_TRUE(v.edMuseumsnr->isReadOnly());
    for (const auto& [fate, open] : {std::pair{"tilvekst", true}, {"retur", false}}) {
        SCOPED_TRACE(fate);
        v.cbVidereSkjebne->setCurrentText(QString::fromUtf8(fate));
        Q_EMIT v.cbVidereSkjebne->activated(v.cbVidereSkjebne->currentIndex());
        EXPECT_EQ(Seen("select vurdering from gjenstand where gjenstandid = " + object), fate);
        EXPECT_EQ(v.edMuseumsnr->isReadOnly(), !open);
        EXPECT_EQ(v.edUnr->isReadOnly(), !open);
        EXPECT_FALSE(v.edSamlingsansvarlig->isReadOnly());
    }
    EXPECT_THAT(messages.texts, testing::SizeIs(1));

    // "Slett" with a remembered "&Avbryt" deletes nothing and asks once.
    ResetHiddenMessages(kHiddenMessagesKey);
    const auto reset = qScopeGuard([] { ResetHiddenMessages(kHiddenMessagesKey); });
    buttons.asked.clear();
    buttons.answers = {QStringLiteral("&Avbryt")};
    buttons.remember = true;
    v.Actions()->Update();
    ASSERT_TRUE(v.Actions()->acSlett->isEnabled());
    v.Actions()->acSlett->trigger();
    v.Actions()->acSlett->trigger();
    EXPECT_EQ(buttons.asked, QStringList{"Slett objekt"});
    EXPECT_EQ(Seen("select count(*) from innkomster where hid = " + v.GetCurrentID()), "1");
}

// A deliverer's name typed that persons have already: they are offered (with their addresses)
// before another is made, and a new person is made only when the user asks for one.
TEST_F(EtnoMottaksviewerTest, ADeliverersNameOfKnownPersonsOffersThemBeforeMakingOne)
{
    TEtnoMottaksviewer& v = Open();
    v.ShowObject(Accession("DEMO-mottak-aapen"), nullptr);
    const QString persons = "select count(*) from person where navn like 'Kari Testesen%'";
    const QString delivered = "select coalesce(string_agg(p.navn || '/' || p.adresse, ',' order by p.aktorid), '') "
                              "from hendelse_aktor_rolle h join person p using (aktorid) where h.rolleid = 120 "
                              "and p.navn like 'Kari Testesen%' and h.hid = " + v.GetCurrentID();
    const auto pressing = [](const QString& caption) {
        return [caption](QDialog& box, TNaxResultGrid&) {
            for (QPushButton* button : box.findChildren<QPushButton*>())
                if (button->text() == caption)
                    button->click();
        };
    };
    const auto picking = [](const QString& adresse) {
        return [adresse](QDialog&, TNaxResultGrid& grid) {
            ASSERT_TRUE(grid.DataSet()->Locate("adresse", adresse));
            Q_EMIT grid.View()->doubleClicked(grid.View()->currentIndex());
        };
    };
    struct Case {
        const char* what;
        QString navn;
        LookupBoxAnswer::Answer answer;
        bool offered; // the box shows the three persons of the name
        bool posted;
        QString persons;
        QString delivered;
    };
    const Case cases[] = {
        {"cancelled", "Kari Testesen", pressing("&Avbryt"), true, false, "3", ""},
        {"one of them picked", "Kari Testesen", picking("Gate 2"), true, true, "3", "Kari Testesen/Gate 2"},
        {"a new one asked for", "Kari Testesen", pressing("legg til ny"), true, true, "4",
         "Kari Testesen/Gate 2,Kari Testesen/Ny gate 9"},
        {"a name no one has", "Kari Testesen-Lie", pressing("&Avbryt"), false, true, "5",
         "Kari Testesen/Gate 2,Kari Testesen/Ny gate 9,Kari Testesen-Lie/Ny gate 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LookupBoxAnswer box(c.answer);
        v.dset_person->Append();
        v.dset_person->FieldByName("navn")->SetAsString(c.navn);
        v.dset_person->FieldByName("adresse")->SetAsString("Ny gate 9");
        bool aborted = false;
        try {
            v.dset_person->Post();
        } catch (const EAbort&) {
            aborted = true;
        }
        EXPECT_FALSE(box.leftOpen);
        EXPECT_EQ(box.title, c.offered ? "Innlevert av" : "");
        EXPECT_EQ(box.offered, c.offered ? QStringList({"Gate 1", "Gate 2", "Gate 3"}) : QStringList());
        EXPECT_EQ(aborted, !c.posted);
        EXPECT_EQ(Seen(persons), c.persons);
        EXPECT_EQ(Seen(delivered), c.delivered);
        if (!c.posted) {
            EXPECT_EQ(v.dset_person->State(), dsInsert) << "what was typed stays";
            EXPECT_EQ(v.dset_person->FieldByName("navn")->AsString(), c.navn);
            v.dset_person->Cancel();
        }
    }
    EXPECT_THAT(messages.texts, testing::IsEmpty());
}

// "+" for a second deliverer, the first typed by a name that persons have: the first row's
// look-up opens as the user leaves it, and the keys typed on, meant for the new row, go into
// its search text, where Enter searches: nobody is picked that the user did not choose, and
// the first row stays as typed when the look-up is cancelled.
TEST_F(EtnoMottaksviewerTest, KeysTypedOnIntoADeliverersLookUpPickNobody)
{
    TEtnoMottaksviewer& v = OpenActive();
    auto* model = static_cast<TOracleDataSetModel*>(v.grdInnlevertAv->model());
    const QString delivered = "select count(*) from hendelse_aktor_rolle h join person p using (aktorid) "
                              "where h.rolleid = 120 and p.navn = 'Kari Testesen' and h.hid = " + v.GetCurrentID();
    v.navInnlevertAv->Button(TOracleNavigator::nbInsert)->click();
    ASSERT_TRUE(model->setData(v.grdInnlevertAv->currentIndex(), "Kari Testesen"));

    bool stillOpen = false;
    QString searchText;
    LookupBoxAnswer box([&](QDialog& dialog, TNaxResultGrid&) {
        // The keys go where the box puts the focus as it comes up.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QWidget* typedInto = QApplication::focusWidget();
        ASSERT_TRUE(typedInto && dialog.isAncestorOf(typedInto));
        QTest::keyClicks(typedInto, QStringLiteral("Berit Strand"));
        QTest::keyClick(typedInto, Qt::Key_Return);
        stillOpen = dialog.isVisible();
        searchText = dialog.findChild<QLineEdit*>()->text();
        if (stillOpen)
            dialog.reject();
    });
    v.navInnlevertAv->Button(TOracleNavigator::nbInsert)->click();
    EXPECT_FALSE(box.leftOpen);
    EXPECT_EQ(box.title, "Innlevert av");
    EXPECT_TRUE(stillOpen) << "Enter picked a namesake the user did not choose";
    EXPECT_EQ(searchText, "Berit Strand") << "what was typed shows where it went";
    EXPECT_EQ(Seen(delivered), "0");
    EXPECT_EQ(v.dset_person->State(), dsInsert);
    EXPECT_EQ(v.dset_person->FieldByName("navn")->AsString(), "Kari Testesen") << "the row left stays as typed";
    EXPECT_THAT(messages.texts, testing::IsEmpty());
}

// "+" beside "Innlevert av:" gives a new row to type a deliverer into, also right after a save;
// a saved deliverer is a person of the register, whose name, address and phone the grid shows
// but does not let be typed over.
TEST_F(EtnoMottaksviewerTest, PlusAddsADelivererAfterASaveAndASavedOneIsNotTypedOver)
{
    TEtnoMottaksviewer& v = OpenActive();
    auto* model = static_cast<TOracleDataSetModel*>(v.grdInnlevertAv->model());
    const QString delivered = "select coalesce(string_agg(p.navn || '/' || coalesce(p.adresse, ''), ',' order by p.aktorid), '') "
                              "from hendelse_aktor_rolle h join person p using (aktorid) where h.rolleid = 120 "
                              "and p.navn like 'Levert Leversen%' and h.hid = " + v.GetCurrentID();
    // The user clicks "+" and types into the cell the grid puts the focus on.
    const auto typeNew = [&](const QString& navn) {
        const int rows = v.dset_person->RowCount();
        v.navInnlevertAv->Button(TOracleNavigator::nbInsert)->click();
        EXPECT_EQ(v.dset_person->State(), dsInsert);
        EXPECT_EQ(v.dset_person->RowCount(), rows + 1) << "a row to type in";
        const QModelIndex cell = v.grdInnlevertAv->currentIndex();
        EXPECT_EQ(cell.column(), model->ColumnOf("NAVN"));
        EXPECT_TRUE(model->data(cell).toString().isEmpty()) << "the new row, not a saved one";
        ASSERT_TRUE(model->setData(cell, navn));
        ASSERT_TRUE(model->setData(cell.siblingAtColumn(model->ColumnOf("ADRESSE")), "Leveringsveien 1"));
    };
    const auto save = [&] {
        v.Actions()->Update();
        ASSERT_TRUE(v.Actions()->acLagre->isEnabled());
        v.Actions()->acLagre->trigger();
    };
    typeNew("Levert Leversen");
    save();
    EXPECT_EQ(Stored(delivered), "Levert Leversen/Leveringsveien 1");
    typeNew("Levert Leversen-Lie");
    save();
    EXPECT_EQ(Stored(delivered), "Levert Leversen/Leveringsveien 1,Levert Leversen-Lie/Leveringsveien 1");

    // The saved rows show the register's name, address and phone, and take no key.
    for (int row = 0; row < model->rowCount(); ++row)
        for (const char* field : {"NAVN", "ADRESSE", "TELEFON"}) {
            const QModelIndex cell = model->index(row, model->ColumnOf(field));
            EXPECT_FALSE(model->flags(cell).testFlag(Qt::ItemIsEditable)) << row << field;
            EXPECT_FALSE(model->setData(cell, "Overskrevet"));
        }
    EXPECT_FALSE(NaxEditing(v.dset_person));
    EXPECT_EQ(Seen(delivered), "Levert Leversen/Leveringsveien 1,Levert Leversen-Lie/Leveringsveien 1");
    EXPECT_THAT(messages.texts, testing::IsEmpty());
}

// An object made in the accession is listed in its tree, and focused there, as soon as it is
// saved, by the page's save button or by the viewer's "Lagre".
TEST_F(EtnoMottaksviewerTest, ASavedNewObjectIsListedInTheTreeAtOnce)
{
    TEtnoMottaksviewer& v = Open();
    Buttons buttons;
    // Committed: the open loan's objects are no other test's count.
    v.ShowObject(Accession("DEMO-laan-aapen"), nullptr);
    const std::function<void()> saves[] = {[&] { v.tb_lagregjenstand->click(); },
                                           [&] {
                                               v.Actions()->Update();
                                               ASSERT_TRUE(v.Actions()->acLagre->isEnabled());
                                               v.Actions()->acLagre->trigger();
                                           }};
    for (const auto& save : saves) {
        v.ActionNyGjenstand->trigger();
        const QString object = Shown();
        ASSERT_FALSE(object.isEmpty());
        Type(v.edMottaksnr, "MOT-TRE-" + object);
        save();
        ASSERT_EQ(Stored("select count(*) from gjenstand where gjenstandid = " + object), "1");
        const INaxTreeNodePtr objects = v.RootNode()->GetChild(0)->GetChild(0);
        EXPECT_TRUE(objects->FindChild(object, nullptr, 1, false)) << "listed";
        const INaxTreeNodePtr focused = v.Treeview()->GetFocusedNode();
        EXPECT_EQ(focused ? focused->GetID() : QString(), object);
        EXPECT_EQ(Shown(), object) << "still shown";
        EXPECT_FALSE(v.IsModified());
    }
    EXPECT_THAT(messages.texts, testing::IsEmpty());
}

// In the main window's first width, 1100 pixels, of which the search window's tab leaves the
// viewer about 940 beside the navigator, and in a laptop's 1366, every storage command shows
// its whole caption inside the viewer.
TEST_F(EtnoMottaksviewerTest, TheStorageCommandsAreWholeInTheFirstWindowWidth)
{
    TEtnoMottaksviewer& v = Open();
    v.ShowObject(Accession("DEMO-mottak-aapen"), nullptr);
    v.show();
    for (const int width : {940, 1206}) {
        SCOPED_TRACE(width);
        v.resize(width, 600);
        QApplication::processEvents();
        for (QPushButton* button : {v.btnVisPlassering, v.btnRefresh, v.btnFullEkspandering, v.btnOpprettBokser,
                                    v.btnSkrivStrekkodeSted, v.btnPlasser, v.btnSkrivStrekkodeGjenstand}) {
            SCOPED_TRACE(button->text().toStdString());
            EXPECT_GE(button->width(), button->sizeHint().width());
            // The object page scrolls: the button is within what its window shows.
            QWidget* shown = &v;
            for (QWidget* parent = button->parentWidget(); parent && shown == &v; parent = parent->parentWidget())
                if (auto* scroller = qobject_cast<QScrollArea*>(parent))
                    shown = scroller->viewport();
            EXPECT_LE(button->mapTo(shown, QPoint(button->width(), 0)).x(), shown->width()) << "not cut at the right";
            EXPECT_LE(shown->mapTo(&v, QPoint(shown->width(), 0)).x(), v.width());
        }
    }
}

TEST_F(EtnoMottaksviewerTest, DocumentsArePostedWithTheAccessionAndTheObject)
{
    TEtnoMottaksviewer& v = Open();
    v.ShowObject(Accession("DEMO-mottak-aapen"), nullptr);
    struct Case {
        QTableView* grid;
        TOracleDataSet* dataSet;
        QString linked; // the documents of the shown accession or object
    };
    for (const Case& c : {Case{v.grdDokument, v.dset_dokument,
                               "select string_agg(d.doktype || '/' || coalesce(d.oppbevaringssted, ''), ',' order by d.dokid) "
                               "from dokument_hendelse_rolle r join dokumenter d using (dokid) where r.hid = " + v.GetCurrentID()},
                          Case{v.grdDokumentGjstand, v.dset_dokumentasjonGjstand,
                               "select string_agg(d.doktype || '/' || coalesce(d.oppbevaringssted, ''), ',' order by d.dokid) "
                               "from gjenstandens_dokumenter g join dokumenter d using (dokid) where g.gjenstandid = " + Shown()}}) {
        SCOPED_TRACE(c.dataSet->objectName().toStdString());
        const QString before = Seen(c.linked);
        const QString earlier = before.isEmpty() ? QString() : before + QLatin1Char(',');
        const int rows = c.dataSet->RecordCount();
        // The navigator's insert, then the type and the place typed into the new row.
        c.dataSet->Append();
        auto* model = static_cast<TOracleDataSetModel*>(c.grid->model());
        const auto cell = [&](const char* field) { return model->index(model->RowOf(c.dataSet->CurrentRow()), model->ColumnOf(field)); };
        ASSERT_TRUE(model->setData(cell("DOKTYPE"), QStringLiteral("foto")));
        EXPECT_EQ(Seen(c.linked), earlier + "foto/") << "posted with its type";
        ASSERT_TRUE(model->setData(cell("OPPBEVARINGSSTED"), QStringLiteral("Arkivet")));
        EXPECT_EQ(Seen(c.linked), earlier + "foto/Arkivet");
        EXPECT_EQ(c.dataSet->RecordCount(), rows + 1);
        EXPECT_FALSE(NaxEditing(c.dataSet));
    }
    EXPECT_THAT(messages.texts, testing::IsEmpty());
}

TEST_F(EtnoMottaksviewerTest, TheFirstKeyOfANewAccessionsDateIsKept)
{
    const NorwegianLocale locale;
    TEtnoMottaksviewer& v = OpenActive();
    Buttons buttons;
    buttons.answers = {QStringLiteral("&Forkast")};
    v.mnuNy->actions().at(0)->trigger();
    const QString hid = v.GetCurrentID();
    ASSERT_EQ(v.dset_time->RecordCount(), 0) << "a new accession has no delivery date yet";
    v.edInnleveringsdato->setFocus();
    QTest::keyClicks(v.edInnleveringsdato, QStringLiteral("15.12.2026"));
    EXPECT_EQ(v.edInnleveringsdato->text(), "15.12.2026");
    Q_EMIT v.edInnleveringsdato->editingFinished();
    EXPECT_EQ(Seen("select to_char(t.date_start, 'YYYY-MM-DD') from hendelse_tid_rolle r join tid t using (tidid) "
                   "where r.hid = " + hid),
              "2026-12-15");
    EXPECT_THAT(messages.texts, testing::IsEmpty());
}

// The user types into the accession's note and clicks "Lagre" at once, the caret still in
// the note (a tool button takes no focus): the button is there from the first key, and one
// click stores what was typed.
TEST_F(EtnoMottaksviewerTest, LagreClickedRightAfterTypingStoresWhatWasTyped)
{
    TEtnoMottaksviewer& v = OpenActive();
    const QString note = "select coalesce(has_note, '') from innkomster where hid = " + v.GetCurrentID();
    const auto restore = qScopeGuard([&, before = Stored(note)] {
        Connection(database().asSuperuser())
            .execute("update nax_etno_gjenstand_o.innkomster set has_note = nullif($1, '') where hid = " + v.GetCurrentID(),
                     {before});
    });
    v.memoInnkomst->setFocus();
    QTest::keyClick(v.memoInnkomst, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(v.memoInnkomst, QStringLiteral(" Levert i kasse."));
    const QString typed = v.memoInnkomst->toPlainText();
    NaxTest::ClickToolButton(v, v.Actions()->acLagre);
    EXPECT_EQ(Stored(note), typed);
    EXPECT_THAT(messages.texts, testing::IsEmpty());
}

// Two users on one reception. While the other's edit of "Saksnr:" is not saved, each key
// typed into the note is refused with a message that names who holds the accession, and the
// note stays as stored; once the other has saved, the note is saved here, and the screen then
// shows the other's case number as well, as it is stored.
TEST_F(EtnoMottaksviewerTest, TwoUsersOnOneAccessionAreToldTheHolderAndShownWhatIsStored)
{
    const QString hid = Accession("DEMO-mottak-tom");
    ASSERT_FALSE(hid.isEmpty());
    const QString stored = "select saksnr || '/' || coalesce(has_note, '') from innkomster where hid = " + hid;
    const auto restore = qScopeGuard([&, before = Stored("select coalesce(has_note, '') from innkomster where hid = " + hid)] {
        Connection(database().asSuperuser())
            .execute("update nax_etno_gjenstand_o.innkomster set saksnr = 'DEMO-mottak-tom', has_note = nullif($1, '') "
                     "where hid = " + hid,
                     {before});
    });
    TEtnoMottaksviewer& v = OpenActive();
    v.ShowObject(hid, nullptr);
    const std::unique_ptr<TEtnoMottaksviewer> other = NewViewer();
    const auto rollback = qScopeGuard([&] { other->GetDBServices()->Rollback(); });
    other->ShowObject(hid, nullptr);
    Type(other->edSaksnr, QStringLiteral("DEMO-mottak-tom-2"));
    ASSERT_EQ(other->OracleDataSet->State(), dsEdit);

    const QString note = v.memoInnkomst->toPlainText();
    v.memoInnkomst->setFocus();
    QTest::keyClick(v.memoInnkomst, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(v.memoInnkomst, QStringLiteral("ab"));
    EXPECT_EQ(messages.texts, QStringList(2, OracleText(TOracleTextRole::RecordLockedBy).arg("KURATOR"))) << "each key is refused";
    EXPECT_EQ(v.memoInnkomst->toPlainText(), note) << "no key of the refused ones stays";
    EXPECT_FALSE(v.HasUnsavedChanges());

    other->CommitChanges();
    ASSERT_EQ(Stored(stored), "DEMO-mottak-tom-2/" + note);
    messages.texts.clear();
    QTest::keyClick(v.memoInnkomst, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(v.memoInnkomst, QStringLiteral(" Levert i kasse."));
    const QString typed = v.memoInnkomst->toPlainText();
    NaxTest::ClickToolButton(v, v.Actions()->acLagre);
    EXPECT_EQ(Stored(stored), "DEMO-mottak-tom-2/" + typed);
    EXPECT_EQ(v.edSaksnr->text(), "DEMO-mottak-tom-2") << "the screen shows what is stored";
    EXPECT_EQ(v.memoInnkomst->toPlainText(), typed);
    EXPECT_THAT(messages.texts, testing::IsEmpty());

    // The administrator changes the note and the case number: a key typed into the note read
    // before is refused, naming who changed it, and the screen then shows what is stored,
    // from where the user goes on.
    Connection(database().as(NaxTest::kAdministrator))
        .execute("update nax_etno_gjenstand_o.innkomster set saksnr = 'DEMO-mottak-tom-3', "
                 "has_note = has_note || ' Kasse 2.' where hid = " + hid);
    const QString othersNote = typed + " Kasse 2.";
    ASSERT_EQ(Stored(stored), "DEMO-mottak-tom-3/" + othersNote);
    v.memoInnkomst->setFocus();
    QTest::keyClick(v.memoInnkomst, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(v.memoInnkomst, QStringLiteral("c"));
    EXPECT_EQ(messages.texts, QStringList{OracleText(TOracleTextRole::RecordChangedBy).arg("NAXADMIN")});
    QCoreApplication::processEvents();
    EXPECT_EQ(v.memoInnkomst->toPlainText(), othersNote) << "the stored note, without the refused key";
    EXPECT_EQ(v.edSaksnr->text(), "DEMO-mottak-tom-3");
    QTest::keyClick(v.memoInnkomst, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(v.memoInnkomst, QStringLiteral("d"));
    EXPECT_EQ(messages.texts.size(), 1) << "typing goes on";
    EXPECT_EQ(v.memoInnkomst->toPlainText(), othersNote + "d");
    v.GetDBServices()->Rollback();
}

TEST_F(EtnoMottaksviewerTest, TheDescriptionLooksWritableOnlyWhenItIs)
{
    TEtnoMottaksviewer& v = OpenActive();
    Buttons buttons;
    buttons.answers = {QStringLiteral("&Forkast")};
    v.ActionNyGjenstand->trigger();
    const QString object = Shown();
    ASSERT_FALSE(object.isEmpty());
    const auto looksReadOnly = [&] {
        return v.memoGjbeskr->palette().color(QPalette::Base) == v.memoGjbeskr->palette().color(QPalette::Button);
    };
    // No description yet: the memo says how to begin one.
    ASSERT_TRUE(v.memoGjbeskr->isReadOnly());
    EXPECT_TRUE(looksReadOnly());
    EXPECT_EQ(v.memoGjbeskr->placeholderText(), "Trykk «Ny» for å skrive en ny gjenstandsbeskrivelse.");

    v.acNyGjbeskr->trigger();
    ASSERT_FALSE(v.memoGjbeskr->isReadOnly());
    EXPECT_FALSE(looksReadOnly());
    EXPECT_TRUE(v.memoGjbeskr->placeholderText().isEmpty());
    v.memoGjbeskr->setFocus();
    QTest::keyClicks(v.memoGjbeskr, QStringLiteral("kurv"));
    v.edSaksnr->setFocus();
    EXPECT_EQ(v.dset_gjbeskr->FieldByName("beskrivelse")->AsString(), "kurv");
    EXPECT_THAT(messages.texts, testing::IsEmpty());
}
