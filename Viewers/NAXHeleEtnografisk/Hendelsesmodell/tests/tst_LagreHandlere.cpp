// What each save handler sends to the event package for each action and state, recorded by
// a client that sends nothing.

#include "NAXE_AktorHandlere.h"
#include "NAXE_HendInfo.h"
#include "NAXE_HendelseHandlere.h"
#include "NAXE_LenkeHandlere.h"
#include "NAXE_TermHandlere.h"
#include "NAXE_ViewerHandler.h"
#include "NAX_DOADBServices_Imp.h"
#include "NaxLagreTestSupport.h"
#include "NaxLaghendelserOpptak.h"
#include "OracleTestSupport.h"

#include <QLocale>

using namespace OracleTest;

namespace {

// One row with every field that a kind reads.
const char* const kRad =
    "select cast(5 as numeric) aktorid, cast('Ola' as varchar(50)) navn, cast('Vei 1' as varchar(50)) adresse, "
    "cast('555' as varchar(20)) telefon, cast('Museet' as varchar(50)) orgnavn, cast(120 as numeric) rolleid, "
    "cast(77 as numeric) hid, cast(3 as numeric) stedid, cast('Oslo' as varchar(50)) stedtekst, "
    "cast(8 as numeric) tidid, cast('2003-02-01' as varchar(20)) date_start, cast(11 as numeric) behandlingid, "
    "cast(12 as numeric) tilstandsbeskrid, cast(13 as numeric) dokid, cast(14 as numeric) dokhidrolleid, "
    "cast('brev' as varchar(20)) doktype, cast('Tittel' as varchar(50)) tittel, "
    "cast('Arkiv' as varchar(50)) oppbevaringssted, cast(15 as numeric) gjenstandid, "
    "cast('10/2' as varchar(20)) museumsnr, cast('b' as varchar(5)) unr, cast(null as numeric) museumsnr_hid, "
    "cast('T-1' as varchar(20)) mottaksnr, cast(null as numeric) mottaksnr_hid, cast('God' as varchar(20)) vurdering, "
    "cast(null as numeric) totalvurderings_hid, cast('ja' as varchar(5)) observasjoner, "
    "cast(null as numeric) observasjon_hid, cast('D-1' as varchar(20)) deponeringsnr, "
    "cast('L-1' as varchar(20)) laanenr, cast('S-1' as varchar(20)) saksnr from dual";

using TVerdier = QList<QPair<QString, QVariant>>;

// Needs no table of its own: every row comes from kRad, selected from dual.
class LagreHandlereTest : public OracleDatabaseTest {
public:
    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        session = LogOn();
        services = std::make_shared<TNAXDOADBServices>(session.get(), false);
    }
    void TearDown() override
    {
        session->Rollback();
        OracleDatabaseTest::TearDown();
    }

    // A viewer's HIDs with every event present.
    static std::shared_ptr<THendInfo> Hids()
    {
        // Every HID is set, so each event counts as present; the numbers come back in the expected
        // calls, e.g. InnkomstHID 50 in "DELAVHENDELSE(900, 50)" and object 15 in
        // "NYGJENSTANDTILHENDELSE(15, …)".
        auto hids = std::make_shared<THendInfo>();
        hids->SetInnkomstHID("50");
        hids->SetAksesjonsnrHID("51");
        hids->SetGjenstandID("15");
        hids->SetTilstandskommentarHID("52");
        hids->SetBehandlingHID("53");
        hids->SetTotalvurderingHID("54");
        hids->SetMuseumsnrHID("55");
        hids->SetObservasjonHID("56");
        hids->SetHendelseHID("57");
        return hids;
    }

    // The one-row dataset that every case starts from. Cached updates keep posts and applies in
    // the dataset, and lmNone asks for no row lock, since the row is computed from dual.
    std::unique_ptr<TOracleDataSet> Row()
    {
        auto row = std::make_unique<TOracleDataSet>();
        row->SetSession(session.get());
        row->SetSQL(QString::fromLatin1(kRad));
        row->SetCachedUpdates(true);
        row->SetLockingMode(lmNone);
        row->Open();
        return row;
    }

    // Each call makes a fresh recorder and repoints recorder at it, so recorder always shows the
    // calls of the handler made last. A test that makes two handlers therefore reads only the
    // second one's calls.
    template <class THandler>
    std::shared_ptr<THandler> Make(const std::shared_ptr<THendInfo>& hids)
    {
        auto opptak = std::make_unique<TLaghendelserOpptak>();
        // A non-owning pointer to the recorder that is moved into the handler.
        recorder = opptak.get();
        return std::make_shared<THandler>(services, hids, std::move(opptak));
    }

    std::unique_ptr<TOracleSession> session;
    std::shared_ptr<TNAXDOADBServices> services;
    TLaghendelserOpptak* recorder = nullptr;
};

// Writes each pair into its field by name, in the order of the list.
void Set(TOracleDataSet& row, const TVerdier& values)
{
    for (const auto& [field, value] : values)
        row.FieldByName(field)->SetValue(value);
}

// One scenario for Run; make lets one table of cases mix handler kinds.
struct Case {
    const char* name;
    // Makes the handler on the test's recorder and the case's HIDs.
    std::function<std::shared_ptr<IDatasethandling>(LagreHandlereTest&, const std::shared_ptr<THendInfo>&)> make;
    // 'I', 'U' or 'D' applies the row; 'P' posts it in edit state, 'B' in browse state.
    char action;
    TVerdier hids; // HIDs that differ from the present events: "-1" for none
    TVerdier values;
    // The recorded package calls, in order, compared exactly.
    QStringList calls;
    QString error; // the start of the refusal; empty when the record is applied
};

} // namespace

// Runs a case: the handler on a fresh row and HIDs, and what it sent, applied or refused.
class LagreHandlereCases : public LagreHandlereTest {
public:
    // Returns a capture-less maker that can be stored in Case's std::function inside an aggregate
    // initializer; Run passes *this, so the cast always meets a LagreHandlereCases.
    template <class THandler>
    static auto Kind()
    {
        return [](LagreHandlereTest& test, const std::shared_ptr<THendInfo>& hids) -> std::shared_ptr<IDatasethandling> {
            return static_cast<LagreHandlereCases&>(test).Make<THandler>(hids);
        };
    }

    void Run(const Case& c)
    {
        // Starts from all HIDs present, then applies the case's overrides.
        auto hids = Hids();
        for (const auto& [name, value] : c.hids) {
            SetHid(*hids, name, value.toString());
        }
        // The handler is made first, so recorder belongs to it before anything is sent.
        auto handler = c.make(*this, hids);
        auto row = Row();
        bool applied = false;
        // A recognisable value, so a refusal can be shown to leave the row id alone.
        QString rowId = QStringLiteral("gammel");
        const QString error = NaxLagreTest::Raised([&] {
            // 'B' and 'P' post and return. 'I' and 'U' put the row into insert or edit state
            // before the shared apply. 'D' matches no label and applies from browse state.
            switch (c.action) {
            case 'B':
                Set(*row, c.values);
                TViewerHandler::Post(*handler, row.get());
                return;
            case 'P':
                row->Edit();
                Set(*row, c.values);
                TViewerHandler::Post(*handler, row.get());
                return;
            case 'I':
                row->Append();
                break;
            case 'U':
                row->Edit();
                break;
            }
            Set(*row, c.values);
            TViewerHandler::ApplyRecord(row.get(), QChar::fromLatin1(c.action), applied, rowId, *handler);
        });
        // Compared on refusal too, so a refused case must have sent nothing.
        EXPECT_EQ(recorder->calls, c.calls) << c.name;
        if (c.error.isEmpty()) {
            EXPECT_EQ(error, "") << c.name;
            // Post does not touch applied, so only the apply actions check it.
            if (c.action != 'P' && c.action != 'B') {
                EXPECT_TRUE(applied) << c.name;
            }
        } else {
            EXPECT_TRUE(error.startsWith(c.error)) << c.name << ": " << error.toStdString();
            EXPECT_FALSE(applied) << c.name;
            EXPECT_EQ(rowId, "gammel") << c.name;
        }
        // Kept so a test can inspect the HIDs and row after a rerun; lastRow takes ownership of
        // the row.
        lastHids = hids;
        lastRow = std::move(row);
    }

    static void SetHid(IHendInfo& hids, const QString& name, const QString& value)
    {
        // Covers eight HID names; an unknown name makes at() throw std::out_of_range outside
        // Raised, which fails the test.
        const std::map<QString, void (IHendInfo::*)(const QString&)> setters{
            {"InnkomstHID", &IHendInfo::SetInnkomstHID},
            {"AksesjonsnrHID", &IHendInfo::SetAksesjonsnrHID},
            {"TilstandskommentarHID", &IHendInfo::SetTilstandskommentarHID},
            {"BehandlingHID", &IHendInfo::SetBehandlingHID},
            {"TotalvurderingHID", &IHendInfo::SetTotalvurderingHID},
            {"MuseumsnrHID", &IHendInfo::SetMuseumsnrHID},
            {"ObservasjonHID", &IHendInfo::SetObservasjonHID},
            {"HendelseHID", &IHendInfo::SetHendelseHID},
        };
        (hids.*setters.at(name))(value);
    }

    std::shared_ptr<THendInfo> lastHids;
    std::unique_ptr<TOracleDataSet> lastRow;
};

TEST_F(LagreHandlereCases, PostedKindsMakeTheObjectsEventTheFirstTimeThenWriteTheRowsValues)
{
    // Example: in "museum number, first post" MuseumsnrHID is "-1", so the event is made, put
    // under innkomst 50 and linked to object 15, and both fields are written under 900. In the
    // second post the present HID 55 is used, and unr is sent as the row's own "b" although only
    // museumsnr was typed.
    const Case cases[] = {
        {"museum number, first post", Kind<TMnr>(), 'P', {{"MuseumsnrHID", "-1"}}, {{"museumsnr", "10/3"}, {"unr", "c"}},
         {"NYIDENTIFYASSIGNMENT(null, identifyassignment, museumsnr)", "DELAVHENDELSE(900, 50)",
          "NYGJENSTANDTILHENDELSE(15, 900, 92, gjenstandens_identify)",
          "UPDATEDIVKOLONNERIHEND(nummer, 900, identifyassignment, 10/3)",
          "UPDATEDIVKOLONNERIHEND(unr, 900, identifyassignment, c)"}},
        {"museum number, second post", Kind<TMnr>(), 'P', {}, {{"museumsnr", "10/3"}},
         {"UPDATEDIVKOLONNERIHEND(nummer, 55, identifyassignment, 10/3)",
          "UPDATEDIVKOLONNERIHEND(unr, 55, identifyassignment, b)"}},
        {"accession number, first post", Kind<TIdentifyAksesjonsnr>(), 'P', {{"AksesjonsnrHID", "-1"}},
         {{"mottaksnr", "T-2"}},
         {"NYIDENTIFYASSIGNMENT(null, identifyassignment, tilvekstnr)", "DELAVHENDELSE(900, 50)",
          "NYGJENSTANDTILHENDELSE(15, 900, 178, gjenstandens_identify)",
          "UPDATEDIVKOLONNERIHEND(nummer, 900, identifyassignment, T-2)"}},
        {"accession number in browse state", Kind<TIdentifyAksesjonsnr>(), 'B', {{"AksesjonsnrHID", "-1"}}, {}, {}},
        // The total assessment has no link table: its link is sent with none.
        {"total assessment, first post", Kind<TTotalvurdering>(), 'P', {{"TotalvurderingHID", "-1"}},
         {{"vurdering", "Dårlig"}},
         {"NY_TOTALVURDERING(null, totalvurdering)", "DELAVHENDELSE(900, 50)", "NYGJENSTANDTILHENDELSE(15, 900, 181, null)",
          "UPDATEDIVKOLONNERIHEND(vurdering, 900, totalvurdering, Dårlig)"}},
        {"observation, first post", Kind<TObservasjon>(), 'P', {{"ObservasjonHID", "-1"}, {"InnkomstHID", "-1"}},
         {{"observasjoner", "nei"}},
         {"NYOBSERVASJON(null, observasjon)", "NYGJENSTANDTILHENDELSE(15, 900, 193, gjenstandens_observasjon)",
          "UPDATEDIVKOLONNERIHEND(tilstede, 900, observasjoner, nei)"}},
        {"observation whose event exists", Kind<TObservasjon>(), 'P', {}, {{"observasjoner", "nei"}}, {}},
        {"deposit", Kind<TDeponering>(), 'P', {}, {{"deponeringsnr", "D-2"}},
         {"UPDATEDIVKOLONNERIHEND(deponeringsnr, 50, deponering, D-2)",
          "UPDATEDIVKOLONNERIHEND(saksnr, 50, deponering, S-1)"}},
        {"loan", Kind<TLaan>(), 'P', {}, {{"saksnr", "S-2"}},
         {"UPDATEDIVKOLONNERIHEND(laanenr, 50, laan, L-1)", "UPDATEDIVKOLONNERIHEND(saksnr, 50, laan, S-2)"}},
    };
    for (const Case& c : cases)
        Run(c);

    // The first museum-number post keeps the new event for the viewer and the row.
    Run(cases[0]);
    EXPECT_EQ(lastHids->GetMuseumsnrHID(), "900");
    EXPECT_EQ(lastRow->FieldByName("museumsnr_hid")->AsString(), "900");
    EXPECT_EQ(lastRow->State(), dsBrowse);
    // The observation whose event exists leaves the row for the viewer to post.
    Run(cases[6]);
    EXPECT_EQ(lastRow->State(), dsEdit);
    // With no observation event the post creates one and leaves browse state, and the holder keeps
    // 900.
    Run(cases[5]);
    EXPECT_EQ(lastRow->State(), dsBrowse);
    EXPECT_EQ(lastHids->GetObservasjonHID(), "900");
}

TEST_F(LagreHandlereCases, EventsOfAnAccessionGoToTheViewersHids)
{
    auto hids = Hids();
    auto mottak = Make<Tmottak>(hids);
    // The kind text and parent 61 go straight into NYINNKOMST.
    TViewerHandler::CreateEvent("61", "innkomst.aksesjon", *mottak);
    EXPECT_EQ(recorder->calls, QStringList{"NYINNKOMST(61, innkomst.aksesjon)"});
    EXPECT_EQ(hids->GetInnkomstHID(), "50"); // the accession viewer keeps the HID itself

    auto laan = Make<TLaan>(hids);
    // With an empty parent, the new innkomst from the loan becomes the viewer's InnkomstHID.
    TViewerHandler::CreateEvent({}, "innkomst.laan", *laan);
    EXPECT_EQ(hids->GetInnkomstHID(), "900");
}

TEST_F(LagreHandlereCases, TreatmentAndConditionTermsAreStoredTwiceAndReplacedInBothTables)
{
    // Each term id goes both to the event's relation and to the object. Example: the first
    // treatment makes event 900, sets the object's behandling_hid to 900, then stores 11 in both
    // tables. The second treatment reuses the present HID 53. Without InnkomstHID, no
    // DELAVHENDELSE is sent. An update removes the old term (12 under 52) from both tables before
    // adding the new one, and a delete only removes.
    const Case cases[] = {
        {"first treatment", Kind<TKonservering>(), 'I', {{"BehandlingHID", "-1"}}, {{"behandlingid", 11}},
         {"NYKONSERVERING(null, konservering)", "DELAVHENDELSE(900, 50)",
          "NYGJENSTANDTILHENDELSE(15, 900, 171, gjenstandens_konservering)",
          "UPDATEDIVKOLONNEIGJSTAND(behandling_hid, 15, 900)",
          "INSERTHENDMANGEFORHOLD(900, 11, konservering_behandling, behandlingid)",
          "LEGGTILGJSTANDBEHANDLING(15, 11, 900, gjenstand_behandling, behandlingid)"}},
        {"second treatment", Kind<TKonservering>(), 'I', {}, {{"behandlingid", 16}},
         {"INSERTHENDMANGEFORHOLD(53, 16, konservering_behandling, behandlingid)",
          "LEGGTILGJSTANDBEHANDLING(15, 16, 53, gjenstand_behandling, behandlingid)"}},
        {"condition without accession", Kind<TTilstandsbeskr>(), 'I',
         {{"TilstandskommentarHID", "-1"}, {"InnkomstHID", "-1"}}, {{"tilstandsbeskrid", 12}},
         {"NYANNENBESKRIVELSE(null, annen_beskrivelse)", "NYGJENSTANDTILHENDELSE(15, 900, 170, gjenstandens_annen_beskr)",
          "UPDATEDIVKOLONNEIGJSTAND(tilstandskommentar_hid, 15, 900)",
          "INSERTHENDMANGEFORHOLD(900, 12, annen_beskrivelse_tilstand, tilstandsbeskrid)",
          "LEGGTILGJSTANDTILSTAND(15, 12, 900, gjenstand_tilstand, tilstandsbeskrid)"}},
        {"condition in an accession", Kind<TTilstandsbeskr>(), 'I', {{"TilstandskommentarHID", "-1"}},
         {{"tilstandsbeskrid", 12}},
         {"NYANNENBESKRIVELSE(null, annen_beskrivelse)", "DELAVHENDELSE(900, 50)",
          "NYGJENSTANDTILHENDELSE(15, 900, 170, gjenstandens_annen_beskr)",
          "UPDATEDIVKOLONNEIGJSTAND(tilstandskommentar_hid, 15, 900)",
          "INSERTHENDMANGEFORHOLD(900, 12, annen_beskrivelse_tilstand, tilstandsbeskrid)",
          "LEGGTILGJSTANDTILSTAND(15, 12, 900, gjenstand_tilstand, tilstandsbeskrid)"}},
        {"replaced condition", Kind<TTilstandsbeskr>(), 'U', {}, {{"tilstandsbeskrid", 17}},
         {"FJERNREFERANSEFRAGJSTAND(15, 12, 52, gjenstand_tilstand, tilstandsbeskrid)",
          "FJERNREFERANSEFRAHENDELSEN(12, 52, annen_beskrivelse_tilstand, tilstandsbeskrid)",
          "INSERTHENDMANGEFORHOLD(52, 17, annen_beskrivelse_tilstand, tilstandsbeskrid)",
          "LEGGTILGJSTANDTILSTAND(15, 17, 52, gjenstand_tilstand, tilstandsbeskrid)"}},
        {"deleted treatment", Kind<TKonservering>(), 'D', {}, {},
         {"FJERNREFERANSEFRAGJSTAND(15, 11, 53, gjenstand_behandling, behandlingid)",
          "FJERNREFERANSEFRAHENDELSEN(11, 53, konservering_behandling, behandlingid)"}},
    };
    for (const Case& c : cases)
        Run(c);
    // Reruns the first treatment to check that its new event is kept as BehandlingHID.
    Run(cases[0]);
    EXPECT_EQ(lastHids->GetBehandlingHID(), "900");
}

TEST_F(LagreHandlereCases, ActorKindsLinkTheirRoleInTheirEvent)
{
    // NYPERSON ends with a role number and an event HID taken from the holder, e.g. 50 for the
    // receiver, 51 for the storage manager and 53 for the conservator, with null once
    // BehandlingHID is "-1". The event's person and organisation take both values from the row
    // instead. An update first unlinks the row's old actor 5 under its old role and event, then
    // links the new one. Changing only name, address or phone is refused before anything is sent.
    const Case cases[] = {
        {"receiver", Kind<Tmottaker>(), 'I', {}, {{"aktorid", 5}, {"navn", "Ola"}},
         {"NYPERSON(Ola, null, null, 5, 127, 50)"}},
        // The deliverer alone sends the row's address and phone.
        {"delivered by", Kind<Tleverte>(), 'I', {}, {{"aktorid", 5}, {"navn", "Ola"}, {"adresse", "Vei 1"}, {"telefon", "555"}},
         {"NYPERSON(Ola, Vei 1, 555, 5, 120, 50)"}},
        {"receiver with address", Kind<Tmottaker>(), 'I', {},
         {{"aktorid", 5}, {"navn", "Ola"}, {"adresse", "Vei 1"}, {"telefon", "555"}},
         {"NYPERSON(Ola, null, null, 5, 127, 50)"}},
        {"new receiver", Kind<Tmottaker>(), 'I', {}, {{"navn", "Kari"}}, {"NYPERSON(Kari, null, null, null, 127, 50)"}},
        {"storage manager", Kind<TMagasinforvalter>(), 'I', {}, {{"aktorid", 5}, {"navn", "Ola"}},
         {"NYPERSON(Ola, null, null, 5, 177, 51)"}},
        {"conservator", Kind<TKonservator>(), 'I', {}, {{"aktorid", 5}}, {"NYPERSON(null, null, null, 5, 173, 53)"}},
        {"conservator without treatment", Kind<TKonservator>(), 'I', {{"BehandlingHID", "-1"}}, {{"aktorid", 5}},
         {"NYPERSON(null, null, null, 5, 173, null)"}},
        {"deposited from organisation", Kind<TDepfraOrg>(), 'I', {}, {{"aktorid", 5}, {"orgnavn", "Museet"}},
         {"NYORGANISASJON(Museet, 5, 184, 50)"}},
        {"deposited from person", Kind<TDepfraPerson>(), 'I', {}, {{"aktorid", 5}}, {"NYPERSON(null, null, null, 5, 184, 50)"}},
        {"collection responsible", Kind<TSamlingsans>(), 'I', {}, {{"aktorid", 5}}, {"NYPERSON(null, null, null, 5, 182, 54)"}},
        {"condition actor", Kind<TTilstandsaktor>(), 'I', {}, {{"aktorid", 5}}, {"NYPERSON(null, null, null, 5, 180, 52)"}},
        {"observer", Kind<TObservasjonssaktor>(), 'I', {}, {{"aktorid", 5}}, {"NYPERSON(null, null, null, 5, 191, 56)"}},
        {"event's person", Kind<THendelsepersonsaktor>(), 'I', {}, {{"aktorid", 5}, {"rolleid", 110}, {"hid", 78}},
         {"NYPERSON(null, null, null, 5, 110, 78)"}},
        {"event's organisation", Kind<THendelseorgsaktor>(), 'I', {}, {{"aktorid", 5}, {"rolleid", 111}, {"hid", 78}},
         {"NYORGANISASJON(null, 5, 111, 78)"}},
        {"another receiver", Kind<Tmottaker>(), 'U', {}, {{"aktorid", 6}},
         {"FJERNAKTORFRAHENDELSE(50, 5, 127)", "LEGGTILHIDROLLEAKTOR(50, 127, 6)"}},
        {"receiver removed", Kind<Tmottaker>(), 'D', {}, {}, {"FJERNAKTORFRAHENDELSE(50, 5, 127)"}},
        {"event's organisation removed", Kind<THendelseorgsaktor>(), 'D', {}, {}, {"FJERNAKTORFRAHENDELSE(77, 5, 120)"}},
        // The old link goes with the row's old role and event.
        {"event's person in another role", Kind<THendelsepersonsaktor>(), 'U', {}, {{"rolleid", 127}},
         {"FJERNAKTORFRAHENDELSE(77, 5, 120)", "LEGGTILHIDROLLEAKTOR(77, 127, 5)"}},
        {"event's person in another event", Kind<THendelsepersonsaktor>(), 'U', {}, {{"hid", 78}, {"aktorid", 6}},
         {"FJERNAKTORFRAHENDELSE(77, 5, 120)", "LEGGTILHIDROLLEAKTOR(78, 120, 6)"}},
        {"only the name changed", Kind<Tmottaker>(), 'U', {}, {{"navn", "Ole"}}, {},
         "Navn, adresse og telefon endres i aktørregisteret, ikke her."},
        {"only the phone changed", Kind<Tleverte>(), 'U', {}, {{"telefon", "666"}}, {},
         "Navn, adresse og telefon endres i aktørregisteret, ikke her."},
        {"a role that is no number", Kind<THendelsepersonsaktor>(), 'I', {}, {{"rolleid", QVariant()}}, {},
         "Rollen må være et heltall"},
    };
    for (const Case& c : cases)
        Run(c);

    // The storage manager notes whether it replaced one.
    Run({"storage manager replaced", Kind<TMagasinforvalter>(), 'U', {}, {{"aktorid", 6}},
         {"FJERNAKTORFRAHENDELSE(51, 5, 177)", "LEGGTILHIDROLLEAKTOR(51, 177, 6)"}});
    EXPECT_TRUE(lastHids->GetMagasinforvalterEndret());
    EXPECT_EQ(lastHids->GetGammelMagasinforvalter(), "5");
    // A plain insert clears the flag that the replacement set.
    Run(cases[4]);
    EXPECT_FALSE(lastHids->GetMagasinforvalterEndret());
}

TEST_F(LagreHandlereCases, PlacesAreLinkedInTheToPlaceRoleOfTheShownEvent)
{
    // FINNROLLEID is sent first on every apply that sends anything. With HendelseHID "" the
    // refusal comes before any call, so not even the role look-up is sent.
    const Case cases[] = {
        // Before any look-up the place type is empty.
        {"to place", Kind<TTilSted>(), 'I', {}, {{"stedid", 3}, {"stedtekst", "Oslo"}},
         {"FINNROLLEID(til sted)", "NYTTSTED(Oslo, 3, 19, 57, null)"}},
        {"typed loan place", Kind<TutlaanTilSted>(), 'I', {}, {{"stedtekst", "Bergen"}},
         {"FINNROLLEID(til sted)", "NYTTSTED(Bergen, null, 19, 57, null)"}},
        {"another place", Kind<TutlaanTilSted>(), 'U', {}, {{"stedid", 4}},
         {"FINNROLLEID(til sted)", "FJERNSTEDFRAHENDELSE(57, 3, 19)", "LEGGTILHENDSTEDROLLE(57, 4, 19)"}},
        {"place removed", Kind<TTilSted>(), 'D', {}, {}, {"FINNROLLEID(til sted)", "FJERNSTEDFRAHENDELSE(57, 3, 19)"}},
        {"no event", Kind<TTilSted>(), 'I', {{"HendelseHID", ""}}, {{"stedid", 3}}, {}, "Hendelsen må være et heltall"},
    };
    for (const Case& c : cases)
        Run(c);
}

TEST_F(LagreHandlereCases, TimesAreNewRowsOfTheEventAndItsDatesAreReadBeforeAnythingIsSent)
{
    // A changed time is removed by the row's tidid 8 and then made anew, never updated in place.
    // The refusals (event missing, start not a date, event id not a number) send nothing.
    const Case cases[] = {
        {"event's time", Kind<TDato>(), 'I', {}, {{"date_start", "2003-02-01"}},
         {"NYSTARTTID(57, 2003-02-01, null, 2003-02-01, null)"}},
        {"delivery date: one day", Kind<TLevertdato>(), 'I', {}, {{"date_start", "2003-02-01"}},
         {"NYSTARTTID(50, 2003-02-01, 2003-02-01, 2003-02-01, 2003-02-01)"}},
        {"changed accession date", Kind<TTilvekstdato>(), 'U', {}, {{"date_start", "2004-03-02"}},
         {"FJERNTIDFRAHENDELSE(51, 8, 113)", "NYSTARTTID(51, 2004-03-02, 2004-03-02, 2004-03-02, 2004-03-02)"}},
        {"observation date removed", Kind<TObservasjonsdato>(), 'D', {}, {}, {"FJERNTIDFRAHENDELSE(56, 8, 113)"}},
        {"condition date without the event", Kind<TTilstandsdato>(), 'I', {{"TilstandskommentarHID", "-1"}},
         {{"date_start", "2003-02-01"}}, {}, "Tidspunktet kan ikke lagres før hendelsen er opprettet."},
        {"a start that is no date", Kind<TDato>(), 'U', {}, {{"date_start", "31.31.2003"}}, {}, "«31.31.2003» er ingen dato."},
        {"an event id that is no number", Kind<TDato>(), 'I', {{"HendelseHID", ""}}, {{"date_start", "2003-02-01"}}, {},
         "Hendelsen må være et heltall"},
    };
    for (const Case& c : cases)
        Run(c);
    // Reruns the accession-date update to check that it marks the date as changed.
    Run(cases[2]);
    EXPECT_TRUE(lastHids->GetTilvekstdatoEndret());

    // The event viewer's end date goes with the next apply only; the user's short format
    // is read, and the text stored as typed.
    QLocale before;
    QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
    auto hids = Hids();
    auto dato = Make<TDato>(hids);
    auto row = Row();
    // Sets the end date before the loop; of the two applies that follow, only the first sends it.
    TViewerHandler::SetValue(*dato, "05.02.2003");
    for (int i = 0; i < 2; ++i) {
        row->Append();
        row->FieldByName("date_start")->SetValue("01.02.2003");
        bool applied = false;
        QString rowId;
        TViewerHandler::ApplyRecord(row.get(), 'I', applied, rowId, *dato);
        EXPECT_TRUE(applied);
        // Cancel drops the appended row, so each pass appends into a clean row.
        row->Cancel();
    }
    QLocale::setDefault(before);
    EXPECT_EQ(recorder->calls, QStringList({"NYSTARTTID(57, 2003-02-01, 2003-02-05, 01.02.2003, 05.02.2003)",
                                            "NYSTARTTID(57, 2003-02-01, null, 01.02.2003, null)"}));

    // A date field is written in the short format with the year in full, so that a date of
    // another century reads back as itself where the format has a two-digit year.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TOracleDataSet dated;
    dated.SetSession(session.get());
    // A real timestamp field from 1850, to see how a date from another century is written.
    dated.SetSQL("select cast(8 as numeric) tidid, cast('1850-03-04' as timestamp) date_start from dual");
    dated.SetCachedUpdates(true);
    dated.SetLockingMode(lmNone);
    dated.Open();
    auto levert = Make<TLevertdato>(Hids());
    dated.Edit();
    bool updated = false;
    QString updatedRowId;
    // No field is changed, so the row's stored date and tidid are what get sent.
    TViewerHandler::ApplyRecord(&dated, 'U', updated, updatedRowId, *levert);
    QLocale::setDefault(before);
    EXPECT_EQ(recorder->calls, QStringList({"FJERNTIDFRAHENDELSE(50, 8, 113)",
                                            "NYSTARTTID(50, 1850-03-04, 1850-03-04, 3/4/1850, 3/4/1850)"}));

    // A refused apply keeps the end date for the retry.
    TViewerHandler::SetValue(*dato, "2003-02-05");
    hids->SetHendelseHID("-1");
    row->Append();
    bool applied = false;
    QString rowId;
    EXPECT_FALSE(NaxLagreTest::Raised([&] { TViewerHandler::ApplyRecord(row.get(), 'I', applied, rowId, *dato); }).isEmpty());
    EXPECT_EQ(dato->EndValue(), "2003-02-05");
}

TEST_F(LagreHandlereCases, DocumentsAreMadeThenLinkedAndUnlinkedThenDeleted)
{
    // A document is made first and then linked. The link uses 400 rather than the row's dokid 13,
    // while removals use the row's dokhidrolleid 14 and dokid 13 and unlink before deleting.
    // Without an event HID on the row, the event's document is refused before anything is sent.
    const Case cases[] = {
        {"event's document", Kind<TDokumentHendelse>(), 'I', {}, {{"doktype", "brev"}, {"tittel", "T"}, {"hid", 78}},
         {"LAGDOKUMENT(brev, T, null)", "LEGGTILDOKUMENTHENDROLLE(400, 78, 58)"}},
        {"event's document removed", Kind<TDokumentHendelse>(), 'D', {}, {},
         {"FJERNDOKUMENTFRAHENDELSE(14)", "FJERNDOKUMENT(13)"}},
        {"object's document", Kind<TDokumentGjstand>(), 'I', {}, {{"tittel", "T"}, {"gjenstandid", 15}},
         {"LAGDOKUMENT(null, T, null)", "INSERTGJENSTANDDOKUMENT(15, 400)"}},
        {"object's document removed", Kind<TDokumentGjstand>(), 'D', {}, {},
         {"FJERNGJENSTANDDOKUMENT(15, 13)", "FJERNDOKUMENT(13)"}},
        {"document of no event", Kind<TDokumentHendelse>(), 'I', {}, {{"tittel", "T"}}, {}, "Hendelsen må være et heltall"},
    };
    for (const Case& c : cases)
        Run(c);
}

TEST_F(LagreHandlereCases, TheFactoryMakesANewHandlerOfItsKindPerCall)
{
    auto hids = Hids();
    const auto til = TViewerHandler::GetTilStedHandler(services, hids);
    const auto tilbake = TViewerHandler::GetTilbakeStedHandler(services, hids);
    // Each getter returns a handler of its own; the handler for the way back is a TTilSted, not a
    // TutlaanTilSted.
    EXPECT_NE(til, tilbake);
    EXPECT_NE(dynamic_cast<TTilSted*>(tilbake.get()), nullptr);
    EXPECT_EQ(dynamic_cast<TutlaanTilSted*>(tilbake.get()), nullptr);
    // Two calls for the same kind give two different handlers.
    EXPECT_NE(TViewerHandler::GetMnrHandler(services, hids), TViewerHandler::GetMnrHandler(services, hids));
    EXPECT_NE(dynamic_cast<TTilstandsbeskr*>(TViewerHandler::GetTilstandsbeskrHandler(services, hids).get()), nullptr);
    EXPECT_NE(dynamic_cast<TDokumentGjstand*>(TViewerHandler::GetDokumentGjstandHandler(services, hids).get()), nullptr);
    // A kind asked for an operation it lacks says so.
    const QString error = NaxLagreTest::Raised([&] { TViewerHandler::SetValue(*TViewerHandler::GetMnrHandler(services, hids), "x"); });
    EXPECT_TRUE(error.contains("SetValue er ikke implementert for TMnr")) << error.toStdString();
}
