/*
 * Checks, against a live Oracle schema, how each event-group controller drives a page: the Avslutt
 * checkbox, the Ny action, the read-only state of the group's dataset, and what it writes to the
 * events table. The fixture logs on once per test and binds the three packages and both datasets
 * to that session. It chains the group dataset under the object dataset by GJENSTANDID. Show
 * points the group dataset's SQL at one kGroups entry, reopens both datasets and builds a fresh
 * controller list holding one controller from that entry's factory. ObjectWith and Pointer read
 * objects and event pointers straight from gjenstand, so expectations come from the database.
 */
#include "NAXE_GjenstandKontrollere.h"
#include "NAXE_GjenstandPackage.h"
#include "NAXE_HendelsesKontroller.h"
#include "NAXE_Laghendelser.h"
#include "NAX_Basis.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

using namespace OracleTest;

namespace {

using Factory = std::function<TNaxEtnoHendelsesKontroller*(TNaxEtnoHendelser_DBKobling*, const QList<TOracleDataSet*>&,
                                                           QAction*, QCheckBox*)>;
// Binds a controller class to the one constructor signature all groups share, so the table below
// can build any group's controller through the single Factory type.
template <class Controller>
Factory Make()
{
    return [](auto* kobling, const auto& datasets, auto* ny, auto* box) { return new Controller(kobling, datasets, ny, box); };
}

// A group as a page shows it: its controller class, the object row's pointer, and the table
// whose rows the main dataset shows under that event.
struct Group {
    const char* name;
    Factory make;
    // Column of gjenstand holding the HID of the object's current event for this group; Pointer
    // reads it and Show joins on it.
    const char* pointer;
    // Rows whose hid equals that pointer are the event's content; ObjectWith requires some to
    // exist, and the Ny test counts them.
    const char* table;
    // Decides what a first version holds in the Ny test: when true, one row of the table and a
    // dataset hid equal to the new HID; when false, no rows and a hid read as 0.
    bool dataAware;
    bool handWritten = false; // links through the event package
};

// The Ny test runs over every entry, so a controller class added here falls under those checks
// too.
const Group kGroups[] = {
    {"Faktisk_Bruk", Make<TNaxEtnoHendelsesKontroller_Faktisk_Bruk>(), "faktisk_bruk_hid", "faktisk_bruk", true},
    {"Typisk_Bruk", Make<TNaxEtnoHendelsesKontroller_Typisk_Bruk>(), "typisk_bruk_hid", "typisk_bruk", true},
    {"Maal", Make<TNaxEtnoHendelsesKontroller_Maal>(), "maal_hid", "maal", true},
    {"Gjenstandsbeskrivelse", Make<TNaxEtnoHendelsesKontroller_Gjenstandsbeskrivelse>(), "gjenstandsbeskrivelse_hid", "gjenstandsbeskrivelser", true},
    {"Produksjon", Make<TNaxEtnoHendelsesKontroller_Produksjon>(), "produksjon_hid", "produksjoner", true},
    {"GjenstandEmisk", Make<TNaxEtnoHendelsesKontroller_GjenstandEmisk>(), "gjemisk_hid", "gjenstand_gjenstandemisk", false},
    {"MaterialeEmisk", Make<TNaxEtnoHendelsesKontroller_MaterialeEmisk>(), "matremisk_hid", "gjenstand_matremisk", false},
    {"Gjenstandstype", Make<TNaxEtnoHendelsesKontroller_Gjenstandstype>(), "gjtype_hid", "gjenstand_gjenstandstype", false},
    {"Gjenstandsterm", Make<TNaxEtnoHendelsesKontroller_Gjenstandsterm>(), "gjterm_hid", "gjenstand_gjterm", false},
    {"OCM", Make<TNaxEtnoHendelsesKontroller_OCM>(), "ocm_hid", "gjenstand_ocm", false},
    {"Epokestil", Make<TNaxEtnoHendelsesKontroller_Epokestil>(), "epokestil_hid", "gjenstand_epokestil", false},
    {"Materiale", Make<TNaxEtnoHendelsesKontroller_Materiale>(), "materiale_hid", "gjenstand_materiale", false},
    {"Innskripsjon", Make<TNaxEtnoHendelsesKontroller_Innskripsjon>(), "innskripsjon_hid", "gjenstand_sign", false},
    {"Religion", Make<TNaxEtnoHendelsesKontroller_Religion>(), "religion_hid", "gjenstand_religion", false},
    {"Spraak", Make<TNaxEtnoHendelsesKontroller_Spraak>(), "spraak_hid", "gjenstand_spraak", false},
    {"Variant", Make<TNaxEtnoHendelsesKontroller_Variant>(), "variant_hid", "gjenstand_variant", false},
    // The hand-written groups of the storage-revision and accession viewers.
    {"gjenstandBeskrivelse", Make<TNaxEtnoHendelsesKontroller_gjenstandBeskrivelse>(), "gjenstandsbeskrivelse_hid", "gjenstandsbeskrivelser", true, true},
    {"Tilstand", Make<TNaxEtnoHendelsesKontroller_Tilstand>(), "tilstandskommentar_hid", "annen_beskrivelse", true, true},
    {"konservering", Make<TNaxEtnoHendelsesKontroller_konservering>(), "behandling_hid", "konservering", true, true},
};

// None means the object's pointer column is null; Open and Closed match the events table's
// avsluttet flag '0' and '1'.
enum class Event { None, Open, Closed };

class HendelsesKontrollerTest : public OracleDatabaseTest {
protected:
    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        // Every package and dataset below shares this one session, so the tests' own queries see
        // their changes, while another session does not, as the last test checks.
        curator = LogOn();
        for (TOracleCustomPackage* client : std::initializer_list<TOracleCustomPackage*>{&laghendelser, &pakke, &auto_})
            client->SetSession(curator.get());
        page.setLayout(new QVBoxLayout);
        page.layout()->addWidget(&avslutt);
        toolBar.addAction(&ny);
        page.layout()->addWidget(&toolBar);
        objekt.setObjectName("Gjenstand");
        objekt.SetSession(curator.get());
        objekt.SetSQL("select rowid, gjenstandid from gjenstand where gjenstandid = :gjenstandid");
        objekt.DeclareVariable("gjenstandid", otInteger);
        hoved.setObjectName("Gruppe");
        hoved.SetSession(curator.get());
        // Makes the group dataset a detail of the object dataset, so its :gjenstandid comes from
        // the object row's GJENSTANDID field.
        hoved.SetMaster(&objekt);
        hoved.SetMasterFields("GJENSTANDID");
    }

    // The group's page on the object: its rows under the object's current event, read
    // through the object row as the viewers read them.
    TNaxEtnoHendelsesKontroller* Show(const Group& group, qint64 gjenstand, bool editable = true,
                                      const QVariant& overordnet = {})
    {
        objekt.SetVariable("gjenstandid", gjenstand);
        hoved.SetSQL(QStringLiteral("select a.rowid, a.hid from %1 a, gjenstand ga where ga.gjenstandid = :gjenstandid and ga.%2 = a.hid")
                         .arg(group.table, group.pointer));
        // Closing first makes Open run the query again with the new gjenstandid instead of keeping
        // the previous object's row.
        objekt.Close();
        objekt.Open();
        hoved.Open();
        // A fresh list per call replaces the previous one, so each Show leaves exactly one
        // controller in it.
        kontrollere = std::make_unique<TNaxEtnoHendelsesKontrollere>(true);
        kontrollere->OverordnetHID = overordnet;
        kontroller = group.make(&kobling, {&hoved}, &ny, &avslutt);
        kontrollere->Add(kontroller);
        kontroller->SetEditable(editable);
        // The object id comes last; the tests read the widgets right after it, as set from that
        // object's event.
        kontroller->SetGjenstandID(int(gjenstand));
        return kontroller;
    }

    // Returns the lowest gjenstandid in the wanted event state, or 0 when none matches, since min
    // over no rows is null and Number reads null as 0; callers guard that with ASSERT_GT.
    qint64 ObjectWith(const Group& group, Event event)
    {
        // For a Closed search on Maal the filter is h.avsluttet = '1'; for None it is g.maal_hid
        // is null, where the left join finds no event row.
        const QString where = event == Event::None ? QStringLiteral("g.%1 is null").arg(group.pointer)
                                                   : QStringLiteral("h.avsluttet = '%1'").arg(event == Event::Closed ? 1 : 0);
        // An object whose event carries rows of the group, so that a copy has something to copy.
        return Number(QStringLiteral("select min(g.gjenstandid) from gjenstand g left join hendelser h on h.hid = g.%1 "
                                     "where %2 and (g.%1 is null or exists (select 1 from %3 x where x.hid = g.%1))")
                          .arg(group.pointer, where, group.table));
    }

    // Reads a one-value query as a 64-bit integer; a null result becomes 0.
    qint64 Number(const QString& sql) { return Select(*curator, sql).toLongLong(); }
    qint64 Pointer(const Group& group, qint64 gjenstand)
    {
        // coalesce turns a missing pointer into 0, the HID a controller reports for an object
        // without an event, so the two compare directly.
        return Number(QStringLiteral("select coalesce(%1, 0) from gjenstand where gjenstandid = %2").arg(group.pointer).arg(gjenstand));
    }

    std::unique_ptr<TOracleSession> curator;
    // The three packages the connection object hands to the controllers; SetUp gives each the
    // curator session.
    TLaghendelser laghendelser;
    TGjenstandPackage pakke;
    TGjenstand_Package_Auto auto_;
    // Declared after the three packages, so they are constructed before it takes their addresses.
    TNaxEtnoHendelser_DBKobling kobling{&laghendelser, &pakke, &auto_};
    TOracleDataSet objekt;
    TOracleDataSet hoved;
    QWidget page;
    QCheckBox avslutt{"Avslutt"};
    QToolBar toolBar;
    QAction ny{"Ny"};
    std::unique_ptr<TNaxEtnoHendelsesKontrollere> kontrollere;
    // The controller last made by Show; tests call it directly as well as through the list.
    TNaxEtnoHendelsesKontroller* kontroller = nullptr;
};

const Group& GroupNamed(const char* name)
{
    // Exact, case-sensitive match, so gjenstandBeskrivelse and Gjenstandsbeskrivelse stay distinct
    // entries.
    return *std::find_if(std::begin(kGroups), std::end(kGroups), [&](const Group& g) { return qstrcmp(g.name, name) == 0; });
}

// Runs the action and returns the message of the Exception it throws, or an empty string when none
// is thrown, so a test can compare it with the expected internal error text.
QString InternalErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return error.message();
    }
    return {};
}

} // namespace

TEST_F(HendelsesKontrollerTest, ThePageShowsTheStateOfTheGroupsEvent)
{
    // Counts events closed with a start in the last day, to show after all cases that displaying
    // closed events closed nothing new.
    const auto closedToday = Number("select count(*) from hendelser where avsluttet = '1' and start_dato > sysdate - 1");
    // Each row gives the expected page. An open event with editing allowed leaves the box usable
    // and Ny off. A closed or missing event leaves the dataset read-only with Ny on. Without
    // editing, nothing is usable.
    const struct {
        const char* group;
        Event event;
        bool editable;
        bool checked, boxEnabled, nyEnabled, readOnly;
    } cases[] = {
        {"Maal", Event::None, true, false, false, true, true},
        {"Maal", Event::Open, true, false, true, false, false},
        {"Maal", Event::Closed, true, true, false, true, true},
        {"Maal", Event::Open, false, false, false, false, true},
        {"Maal", Event::Closed, false, true, false, false, true},
        {"Religion", Event::None, true, false, false, true, true},
        {"Religion", Event::Open, true, false, true, false, false},
        {"Religion", Event::Closed, true, true, false, true, true},
        {"Religion", Event::Open, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        const Group& group = GroupNamed(c.group);
        const qint64 gjenstand = ObjectWith(group, c.event);
        // The trace prints the event as its enum number, so 0, 1 and 2 stand for None, Open and
        // Closed.
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.group).arg(int(c.event)).arg(c.editable).toStdString());
        ASSERT_GT(gjenstand, 0);
        Show(group, gjenstand, c.editable);
        // An object with no event reports HID 0, which matches Pointer's coalesce.
        EXPECT_EQ(kontroller->GetCurrentHID(), double(Pointer(group, gjenstand)));
        EXPECT_EQ(avslutt.isChecked(), c.checked);
        EXPECT_EQ(avslutt.isEnabled(), c.boxEnabled);
        EXPECT_EQ(ny.isEnabled(), c.nyEnabled);
        EXPECT_EQ(hoved.ReadOnly(), c.readOnly);
        EXPECT_EQ(kontroller->HarAapenHendelse(), c.event == Event::Open);
    }
    EXPECT_EQ(Number("select count(*) from hendelser where avsluttet = '1' and start_dato > sysdate - 1"), closedToday)
        << "showing a closed event closes nothing";
}

TEST_F(HendelsesKontrollerTest, SwitchingEditableFollowsTheEventsState)
{
    const Group& group = GroupNamed("Epokestil");
    Show(group, ObjectWith(group, Event::Open), false);
    kontroller->SetEditable(true);
    EXPECT_FALSE(ny.isEnabled()) << "an open event needs no new version";
    EXPECT_TRUE(avslutt.isEnabled());
    EXPECT_FALSE(hoved.ReadOnly());
    // A second switch to editable changes nothing, even what the page did meanwhile.
    avslutt.setEnabled(false);
    kontroller->SetEditable(true);
    EXPECT_FALSE(avslutt.isEnabled());
    kontroller->SetEditable(false);
    EXPECT_FALSE(ny.isEnabled());
    EXPECT_FALSE(avslutt.isEnabled());
    EXPECT_TRUE(hoved.ReadOnly());

    // The list passes each call to every controller.
    kontrollere->SetEditable(true);
    EXPECT_TRUE(avslutt.isEnabled());
    const qint64 closed = ObjectWith(group, Event::Closed);
    // Through the list, switching to an object whose event is closed ticks the box.
    kontrollere->SetGjenstandID(int(closed));
    EXPECT_TRUE(avslutt.isChecked());
    EXPECT_EQ(kontroller->GjenstandID(), closed);
}

TEST_F(HendelsesKontrollerTest, TheHidRulesAndTheInternalErrors)
{
    const Group& epoke = GroupNamed("Epokestil");
    Show(epoke, ObjectWith(epoke, Event::None));
    // Any HID other than 0 is an event to ask the server about.
    EXPECT_EQ(ErrorCodeOf([&] { kontroller->UpdateFromHID(false, -7); }), 20102);
    // An HID that no event has gives the same server error code.
    EXPECT_EQ(ErrorCodeOf([&] { kontroller->ErAvsluttet(99999999); }), 20102);
    // HID 0 raises no error and leaves no open event.
    kontroller->UpdateFromHID(false, 0);
    EXPECT_FALSE(kontroller->HarAapenHendelse());
    EXPECT_EQ(InternalErrorOf([&] { kontroller->AvsluttGjeldendeHendelse(); }),
              InternalErrorText("HID = 0, TNaxEtnoHendelsesKontroller_Epokestil.AvsluttGjeldendeHendelse", {}));
    // With true as the first argument the call reaches SetCurrentHID, and the error names the
    // Epokestil class.
    EXPECT_EQ(InternalErrorOf([&] { kontroller->UpdateFromHID(true, 0); }),
              InternalErrorText("Enten må metoden implementeres, eller så er det feil at den kalles",
                                "TNaxEtnoHendelsesKontroller_Epokestil.SetCurrentHID"));

    // A group read from its dataset ignores the object id, and needs the dataset open.
    TNaxEtnoHendelsesKontroller_Maal maal(&kobling, {&hoved}, &ny, &avslutt);
    hoved.Close();
    EXPECT_EQ(InternalErrorOf([&] { maal.SetGjenstandID(1); }), InternalErrorText("Datasettet: Gruppe må gjøres aktivt", {}));
    // A group that finds no HID of its own, and one whose HID is below 0: that is no open
    // event, and the server is not asked.
    struct Unfinished : TNaxEtnoHendelsesKontroller_Egenskap {
        using TNaxEtnoHendelsesKontroller_Egenskap::TNaxEtnoHendelsesKontroller_Egenskap;
        double NyHendelseKopierGammel(const QVariant&) override { return 0; }
        QString PointerColumn() const override { return QStringLiteral("epokestil_hid"); }
        double GetCurrentHID() override { return -5; }
    } unfinished(&kobling, {&hoved}, &ny, &avslutt);
    EXPECT_EQ(InternalErrorOf([&] { unfinished.SetGjenstandID(1); }),
              InternalErrorText("Må implementere TNaxEtnoHendelsesKontroller_Egenskap.InternalFindHID", {}));
    // Calling the server once with HID 1 records that as the last call, so if HarAapenHendelse
    // asked about -5, the last call's I_HID would no longer be 1.
    laghendelser.ERAVSLUTTET(1);
    EXPECT_FALSE(unfinished.HarAapenHendelse());
    EXPECT_EQ(laghendelser.LastCall().GetVariable("I_HID").toInt(), 1);
}

TEST_F(HendelsesKontrollerTest, NyMakesANewOpenVersionAndMovesOnlyThePointer)
{
    for (const Group& group : kGroups) {
        for (const Event event : {Event::Closed, Event::None}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(group.name).arg(int(event)).toStdString());
            const qint64 gjenstand = ObjectWith(group, event);
            ASSERT_GT(gjenstand, 0);
            const qint64 gammel = Pointer(group, gjenstand);
            // OverordnetHID 1 is the parent the new version must get; the del_av check below reads
            // it back.
            Show(group, gjenstand, true, 1);
            EXPECT_EQ(kontroller->GetCurrentHID(), double(gammel)) << "the group's own way to its current event";
            // Both a closed and a missing event leave Ny enabled, so it can run.
            ASSERT_TRUE(ny.isEnabled());
            kontroller->NyExecute();
            const qint64 ny_ = Pointer(group, gjenstand);
            EXPECT_NE(ny_, gammel);
            EXPECT_EQ(kontroller->GetCurrentHID(), double(ny_));
            // Data-aware groups show a row even for a first version, and a copied closed version
            // carries rows; the other first versions show none, expected as hid 0.
            EXPECT_EQ(hoved.FieldByName("hid")->AsInteger(), group.dataAware || event == Event::Closed ? ny_ : 0)
                << "the page shows the new version's rows";
            EXPECT_FALSE(ny.isEnabled());
            EXPECT_TRUE(avslutt.isEnabled());
            EXPECT_FALSE(avslutt.isChecked());
            EXPECT_FALSE(hoved.ReadOnly());
            // The new event's del_av holds the OverordnetHID given to Show.
            EXPECT_EQ(Number(QStringLiteral("select del_av from hendelser where hid = %1").arg(ny_)), 1);
            // %2 is left open so the same query counts rows under either HID.
            const QString rows = QStringLiteral("select count(*) from %1 where hid = %2").arg(group.table);
            if (event == Event::Closed) {
                EXPECT_EQ(Number(QStringLiteral("select avsluttet from hendelser where hid = %1").arg(gammel)), 1)
                    << "the old version stays as it was";
                // ObjectWith chose a closed event that has rows, so equal counts show the rows
                // were copied to the new version.
                EXPECT_EQ(Number(rows.arg(ny_)), Number(rows.arg(gammel)));
            } else {
                EXPECT_EQ(Number(rows.arg(ny_)), group.dataAware ? 1 : 0) << "a first version starts empty";
                if (!group.handWritten) // the event package has asked about the new event since
                    EXPECT_TRUE(auto_.LastCall().GetVariable("I_FORRIGEHID").isNull());
            }
        }
    }
}

TEST_F(HendelsesKontrollerTest, OnlyTheUsersClickClosesAndNyFollowsTheState)
{
    const Group& group = GroupNamed("Maal");
    page.show();
    // The page must be shown and exposed before QTest mouse clicks reach the checkbox and the tool
    // button.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    // Ticked by the program, or unticked by the user: nothing is closed.
    const qint64 apen = ObjectWith(group, Event::Open);
    Show(group, apen);
    const double hid = kontroller->GetCurrentHID();
    // setChecked ticks without a click; the following click then unticks it, and neither closes
    // the event.
    avslutt.setChecked(true);
    QTest::mouseClick(&avslutt, Qt::LeftButton);
    EXPECT_FALSE(avslutt.isChecked());
    EXPECT_TRUE(kontroller->HarAapenHendelse());
    EXPECT_TRUE(avslutt.isEnabled());

    // The user's tick closes the event in the window's transaction only.
    QTest::mouseClick(&avslutt, Qt::LeftButton);
    EXPECT_TRUE(avslutt.isChecked());
    EXPECT_FALSE(avslutt.isEnabled());
    EXPECT_TRUE(ny.isEnabled());
    EXPECT_TRUE(hoved.ReadOnly());
    // The controller's own session already sees the event closed.
    EXPECT_TRUE(kontroller->ErAvsluttet(hid));
    // Format 'f' with precision 0 prints the double HID as a whole number, without the exponent
    // form the default 'g' format can give for large values.
    const QString seen = QStringLiteral("select avsluttet from nax_etno_gjenstand_o.hendelser where hid = %1").arg(hid, 0, 'f', 0);
    EXPECT_EQ(Superuser().Value(seen), "0") << "another session sees it closed only after Lagre";

    // "Ny" from its tool button: a new open version, and the button is off again.
    QTest::mouseClick(toolBar.widgetForAction(&ny), Qt::LeftButton);
    EXPECT_NE(kontroller->GetCurrentHID(), hid);
    EXPECT_TRUE(kontroller->HarAapenHendelse());
    EXPECT_FALSE(ny.isEnabled());
    EXPECT_TRUE(avslutt.isEnabled());
    EXPECT_FALSE(avslutt.isChecked());
    EXPECT_FALSE(hoved.ReadOnly());
}
