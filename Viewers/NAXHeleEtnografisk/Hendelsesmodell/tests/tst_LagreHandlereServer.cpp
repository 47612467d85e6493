// The save handlers on the server, as the curator: the rows that an apply leaves, and the
// guest's refusal.

#include "NAXE_HendInfo.h"
#include "NAXE_LagreAlt.h"
#include "NAXE_ViewerHandler.h"
#include "NAX_DOADBServices_Imp.h"
#include "NaxLagreTestSupport.h"
#include "OracleDataSet.h"
#include "OracleTestSupport.h"

using namespace OracleTest;

namespace {

// Each test gets a fresh accession event for new events to join, one existing object, and a
// THendInfo whose other HIDs read "-1". TearDown rolls the session back, so each test's rows are
// gone before the next test starts.
class LagreHandlereServerTest : public OracleDatabaseTest {
protected:
    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        session = LogOn();
        services = std::make_shared<TNAXDOADBServices>(session.get(), false);
        hids = std::make_shared<THendInfo>();
        // The smallest existing object id, as text. Every link the tests write goes to this
        // object, so gjenstand must hold at least one row.
        object = Value("select min(gjenstandid) from gjenstand");
        // A new accession, as the accession viewer makes it.
        accession = Value("select nextval('hendelser_seq')");
        // The accession event is made through the reception handler before any test applies,
        // because the events the handlers create are expected to carry this id in del_av.
        TViewerHandler::CreateEvent(accession, "innkomst.aksesjon", *TViewerHandler::GetMottakHandler(services, hids));
        // Each listed HID starts at "-1", the value a test compares against after an apply to see
        // that a handler made and stored its own event.
        for (auto set : {&IHendInfo::SetAksesjonsnrHID, &IHendInfo::SetTilstandskommentarHID, &IHendInfo::SetBehandlingHID,
                         &IHendInfo::SetTotalvurderingHID, &IHendInfo::SetMuseumsnrHID, &IHendInfo::SetObservasjonHID})
            ((*hids).*set)("-1");
        // Both the innkomst HID and the current event HID name the accession. The condition case
        // later sets the innkomst HID back to "-1" and then gets an event with no del_av.
        hids->SetInnkomstHID(accession);
        hids->SetHendelseHID(accession);
        hids->SetGjenstandID(object);
    }
    void TearDown() override
    {
        // Rolls back the test session's open transaction before the base class tears down.
        session->Rollback();
        OracleDatabaseTest::TearDown();
    }

    // Value returns the first column of the select as text and Number returns it as a 64-bit
    // integer, both on the test session. Number is used for the counts.
    QString Value(const QString& sql) { return Select(*session, sql).toString(); }
    qint64 Number(const QString& sql) { return Select(*session, sql).toLongLong(); }

    // A dataset of link rows whose applies go to the handler.
    std::unique_ptr<TOracleDataSet> Links(const QString& sql, const std::shared_ptr<IDatasethandling>& handler)
    {
        auto links = std::make_unique<TOracleDataSet>();
        links->SetSession(session.get());
        links->SetSQL(sql);
        // With cached updates, Append, Edit, Delete and Post only record the change. Nothing
        // reaches the server until ApplyUpdates.
        links->SetCachedUpdates(true);
        links->SetLockingMode(lmNone);
        // Each cached record is applied through the handler's apply event, so the handler, not the
        // dataset's own statements, decides which rows are written.
        links->SetOnApplyRecord(TViewerHandler::ApplyRecordEvent(handler));
        links->Open();
        return links;
    }

    // Applies a new row of an actor grid with one field given; the refusal, which must
    // leave the record unapplied with its row id.
    static QString InsertPerson(TOracleSession& on, IDatasethandling& handler, const QString& field, const QVariant& value)
    {
        TOracleDataSet row;
        row.SetSession(&on);
        // The "where 1 = 0" select opens with no rows, so the appended record is the only one and
        // has no row id of its own.
        row.SetSQL("select rowid, aktorid, navn from person where 1 = 0");
        row.SetCachedUpdates(true);
        row.Open();
        row.Append();
        row.FieldByName(field)->SetValue(value);
        bool applied = false;
        // The start value "ingen" lets the test tell whether ApplyRecord wrote a row id. A refusal
        // must leave both it and applied untouched.
        QString rowId = "ingen";
        // Calls the apply directly with action 'I' and returns the message it raised, or an empty
        // string when nothing was raised.
        const QString error = NaxLagreTest::Raised([&] { TViewerHandler::ApplyRecord(&row, 'I', applied, rowId, handler); });
        EXPECT_FALSE(applied);
        EXPECT_EQ(rowId, "ingen");
        return error;
    }

    // ApplyUpdates sends every pending change through the handler, then CommitUpdates runs. The
    // retry test calls ApplyUpdates alone, because its apply throws and its changes must stay
    // pending.
    static void Apply(TOracleDataSet& links)
    {
        links.ApplyUpdates();
        links.CommitUpdates();
    }

    // Appends one record, sets each named field in order, and posts it to the cache.
    static void Add(TOracleDataSet& links, const QList<QPair<QString, QVariant>>& values)
    {
        links.Append();
        for (const auto& [field, value] : values)
            links.FieldByName(field)->SetValue(value);
        links.Post();
    }

    std::unique_ptr<TOracleSession> session;
    std::shared_ptr<TNAXDOADBServices> services;
    std::shared_ptr<THendInfo> hids;
    QString object;
    QString accession;
};

} // namespace

TEST_F(LagreHandlereServerTest, AMuseumNumberMakesItsAssignmentOnceAndWritesTheNumbers)
{
    // The museum number handler reads and writes the shared THendInfo, so the HID it stores is
    // read back below.
    auto mnr = TViewerHandler::GetMnrHandler(services, hids);
    TOracleDataSet row;
    row.SetSession(session.get());
    // Opens the object's own row, where the handler's Post writes museumsnr, unr and
    // museumsnr_hid.
    row.SetSQL("select rowid, gjenstandid, museumsnr, unr, museumsnr_hid from gjenstand where gjenstandid = " + object);
    row.Open();
    // Two numbers are posted in turn. The first post must make the assignment event and the second
    // must reuse it, so the row ends with "NY-2" and there is only one assignment.
    for (const char* number : {"NY-1", "NY-2"}) {
        row.Edit();
        row.FieldByName("museumsnr")->SetValue(number);
        row.FieldByName("unr")->SetValue("a");
        TViewerHandler::Post(*mnr, &row);
    }
    const QString hid = hids->GetMuseumsnrHID();
    ASSERT_NE(hid, "-1");
    // The event's type joined to its parent shows that the assignment joined the accession, e.g.
    // "identifyassignment in 4711" when the accession is 4711.
    EXPECT_EQ(Value("select t.hendelsestype || ' in ' || h.del_av from hendelser h join hendelse_hendelsestyper ht "
                    "on ht.hid = h.hid join hendelsestyper t on t.hendelsestypeid = ht.hendelsestypeid where h.hid = " + hid),
              "identifyassignment in " + accession);
    // Exactly one object link of role 92 and one identify row exist for the event, even though
    // Post ran twice.
    EXPECT_EQ(Number(QStringLiteral("select count(*) from gjenstand_hendelse_rolle where gjenstandid = %1 and hid = %2 "
                                    "and rolleid = 92").arg(object, hid)), 1);
    EXPECT_EQ(Number(QStringLiteral("select count(*) from gjenstandens_identify where gjenstandid = %1 and hid = %2")
                         .arg(object, hid)), 1);
    EXPECT_EQ(Value("select museumsnr_hid || ' ' || museumsnr from gjenstand where gjenstandid = " + object), hid + " NY-2");
    // The assignment row holds the number type, the second number and the sub number, as
    // "museumsnr NY-2/a".
    EXPECT_EQ(Value("select nrtype || ' ' || nummer || '/' || unr from identifyassignment where hid = " + hid),
              "museumsnr NY-2/a");
    // The second post made no second assignment.
    EXPECT_EQ(Number(QStringLiteral("select count(*) from identifyassignment where hid > %1").arg(accession)), 1);
}

TEST_F(LagreHandlereServerTest, TermsOfOneEventGetTheirOwnRowIdsAndAReplacedTermLeavesBothTables)
{
    // The treatment handler stores its event in BehandlingHID, which starts as "-1".
    auto handler = TViewerHandler::GetKonserveringHandler(services, hids);
    // The links select the object's rows for the accession, which has none yet, so the dataset
    // holds only the two added records.
    auto links = Links("select rowid, gjenstandid, hid, behandlingid from gjenstand_behandling where gjenstandid = "
                           + object + " and hid = " + accession, handler);
    // The smallest and the largest treatment ids. They differ only when behandlinger holds at
    // least two rows, which the row id comparison below needs.
    const QString first = Value("select min(behandlingid) from behandlinger");
    const QString second = Value("select max(behandlingid) from behandlinger");
    Add(*links, {{"behandlingid", first}});
    Add(*links, {{"behandlingid", second}});
    Apply(*links);

    const QString hid = hids->GetBehandlingHID();
    ASSERT_NE(hid, "-1");
    // The new treatment event is part of the accession.
    EXPECT_EQ(Value("select del_av from hendelser where hid = " + hid), accession);
    // The join needs both the object-role link of role 171 and the conservation row for the same
    // object and event, and must find exactly one match.
    EXPECT_EQ(Number(QStringLiteral("select count(*) from gjenstand_hendelse_rolle r join gjenstandens_konservering k "
                                    "using (gjenstandid, hid) where gjenstandid = %1 and hid = %2 and rolleid = 171")
                         .arg(object, hid)), 1);
    // The object points at the new treatment event.
    EXPECT_EQ(Value("select behandling_hid from gjenstand where gjenstandid = " + object), hid);
    // Looks up, as text, the server's row id for a term's link, to compare with the row id the
    // dataset holds.
    const auto rowOf = [&](const QString& term) {
        return Value(QStringLiteral("select rowid from gjenstand_behandling where gjenstandid = %1 and hid = %2 "
                                    "and behandlingid = %3").arg(object, hid, term));
    };
    // After the apply, each record holds the row id of its own link, and later edits and deletes
    // of that record depend on it.
    links->First();
    EXPECT_EQ(links->RowId(), rowOf(first));
    links->Next();
    EXPECT_EQ(links->RowId(), rowOf(second));
    EXPECT_NE(rowOf(first), rowOf(second));

    // Replace the second, delete the first: each leaves both tables.
    const QString third = Value(QStringLiteral("select min(behandlingid) from behandlinger where behandlingid > %1").arg(first));
    // The cursor is still on the second record after Next, so this edit replaces the second term
    // with the next id above the first.
    links->Edit();
    links->FieldByName("behandlingid")->SetValue(third);
    links->Post();
    links->First();
    // Deletes the first record. Both changes go to the server in one apply.
    links->Delete();
    Apply(*links);
    // Each table should then hold only the third term for the event, one link row and one
    // conservation row, read as "id id".
    const QString both = QStringLiteral("%1 %2").arg(third, third);
    // string_agg joins the ids from both tables, so a term left behind in either table would add a
    // third id.
    EXPECT_EQ(Value(QStringLiteral("select string_agg(behandlingid::text, ' ') from (select behandlingid from "
                                   "gjenstand_behandling where hid = %1 union all select behandlingid from "
                                   "konservering_behandling where hid = %1) x").arg(hid)),
              both);

    // The object editor's condition term: no accession, so its event stands alone.
    hids->SetInnkomstHID("-1");
    // With the innkomst HID cleared, the condition handler's event gets no parent.
    auto condition = TViewerHandler::GetTilstandsbeskrHandler(services, hids);
    // Opens empty. The one added term makes the condition event, stored under
    // TilstandskommentarHID.
    auto terms = Links("select rowid, gjenstandid, hid, tilstandsbeskrid from gjenstand_tilstand where 1 = 0", condition);
    Add(*terms, {{"tilstandsbeskrid", Value("select min(tilstandsbeskrid) from tilstandsbeskrivelser")}});
    Apply(*terms);
    const QString conditionHid = hids->GetTilstandskommentarHID();
    // coalesce turns a missing del_av into "ingen".
    EXPECT_EQ(Value("select coalesce(del_av::text, 'ingen') from hendelser where hid = " + conditionHid), "ingen");
    EXPECT_EQ(Value("select tilstandskommentar_hid from gjenstand where gjenstandid = " + object), conditionHid);
}

TEST_F(LagreHandlereServerTest, AFailedApplyThatUndidTheNewEventMakesItAgainOnTheRetry)
{
    // BehandlingHID starts as "-1", so the first apply creates the treatment event.
    auto handler = TViewerHandler::GetKonserveringHandler(services, hids);
    auto links = Links("select rowid, gjenstandid, hid, behandlingid from gjenstand_behandling where 1 = 0", handler);
    Add(*links, {{"behandlingid", Value("select min(behandlingid) from behandlinger")}});
    Add(*links, {{"behandlingid", 987654321}}); // no such treatment: the server refuses it
    // The second record's id has no treatment, so the apply throws. ApplyUpdates is called without
    // CommitUpdates, and both records stay pending.
    EXPECT_FALSE(NaxLagreTest::Raised([&] { links->ApplyUpdates(); }).isEmpty());
    // The HID still names the event the failed apply made, and no hendelser row with that id
    // remains.
    const QString undone = hids->GetBehandlingHID();
    EXPECT_EQ(Number("select count(*) from hendelser where hid = " + undone), 0);

    // The last record is the refused one, and deleting it leaves the valid term for the retry.
    links->Last();
    links->Delete();
    Apply(*links);
    const QString hid = hids->GetBehandlingHID();
    // The retry makes a fresh event rather than reusing the id that no longer exists, and both the
    // object and its one link point at the new event.
    EXPECT_NE(hid, undone);
    EXPECT_EQ(Value("select behandling_hid from gjenstand where gjenstandid = " + object), hid);
    EXPECT_EQ(Number("select count(*) from gjenstand_behandling where hid = " + hid), 1);
}

TEST_F(LagreHandlereServerTest, ActorRowsAreLinksThatMoveWithTheRowAndNeverChangeTheActor)
{
    // The two smallest actor ids in person. The test needs at least two people.
    const QString ola = Value("select min(aktorid) from person");
    const QString kari = Value(QStringLiteral("select min(aktorid) from person where aktorid > %1").arg(ola));
    // The accession's actor links, joined to each person's name, address and phone, ordered by
    // actor id.
    const QString linkSql = QStringLiteral("select r.rowid, r.aktorid, r.rolleid, r.hid, p.navn, p.adresse, p.telefon "
                                           "from hendelse_aktor_rolle r join person p on p.aktorid = r.aktorid "
                                           "where r.hid = %1 order by r.aktorid").arg(accession);
    // Space-joined actor ids linked to the accession in one role. The string is empty when no link
    // has that role.
    const auto linked = [&](const QString& role) {
        return Value(QStringLiteral("select string_agg(aktorid::text, ' ' order by aktorid) from hendelse_aktor_rolle "
                                    "where hid = %1 and rolleid = %2").arg(accession, role));
    };

    // Recipient records are written in role 127.
    auto mottaker = Links(linkSql, TViewerHandler::GetMottakerHandler(services, hids));
    Add(*mottaker, {{"aktorid", ola}});
    Apply(*mottaker);
    EXPECT_EQ(linked("127"), ola);
    mottaker->First();
    // The record holds the row id of the link it made.
    EXPECT_EQ(mottaker->RowId(), Value(QStringLiteral("select rowid from hendelse_aktor_rolle where hid = %1 and rolleid = 127")
                                           .arg(accession)));
    // Changing the actor moves the link to the other person. No person row changes.
    mottaker->Edit();
    mottaker->FieldByName("aktorid")->SetValue(kari);
    mottaker->Post();
    Apply(*mottaker);
    EXPECT_EQ(linked("127"), kari);
    // Deleting the record removes only the link. The person stays.
    mottaker->Delete();
    Apply(*mottaker);
    EXPECT_EQ(linked("127"), "");
    EXPECT_EQ(Number("select count(*) from person where aktorid = " + kari), 1);

    // A new deliverer is registered with the row's address and phone.
    auto leverte = Links(linkSql, TViewerHandler::GetLeverteHandler(services, hids));
    // No actor id is given, so the handler registers a new person from the name, address and phone
    // and links it in role 120.
    Add(*leverte, {{"navn", "Ny Leverandør"}, {"adresse", "Storgata 1"}, {"telefon", "12345678"}});
    Apply(*leverte);
    EXPECT_EQ(Value(QStringLiteral("select p.adresse || ' ' || p.telefon from person p join hendelse_aktor_rolle r "
                                   "using (aktorid) where r.hid = %1 and r.rolleid = 120").arg(accession)),
              "Storgata 1 12345678");

    // The event viewer's row that changes role loses its old link.
    auto personer = Links(linkSql, TViewerHandler::GetHendelsepersonsaktorHandler(services, hids));
    // The event viewer's records name their own role and event.
    Add(*personer, {{"aktorid", ola}, {"rolleid", 110}, {"hid", accession}});
    Apply(*personer);
    // Locate needs the record with role 110 to exist.
    ASSERT_TRUE(personer->Locate("rolleid", 110));
    personer->Edit();
    // Moving the record to role 111 must leave one link, in the new role.
    personer->FieldByName("rolleid")->SetValue(111);
    personer->Post();
    Apply(*personer);
    EXPECT_EQ(linked("110"), "");
    EXPECT_EQ(linked("111"), ola);
}

TEST_F(LagreHandlereServerTest, AConservatorWithoutTreatmentIsRefusedBeforeAnythingIsWritten)
{
    // The handler is asked to insert a new person while no treatment event exists in this test,
    // and the refusal must come before anything is written.
    auto konservator = TViewerHandler::GetKonservatorHandler(services, hids);
    const QString error = InsertPerson(*session, *konservator, "navn", "Ny Konservator");
    EXPECT_TRUE(error.contains("HID er tom")) << error.toStdString();
    // No person by that name exists afterwards, so no person was created and left behind.
    EXPECT_EQ(Number("select count(*) from person where navn = 'Ny Konservator'"), 0);
}

TEST_F(LagreHandlereServerTest, TheGuestsApplyFailsWithTheServersRefusalAndWritesNothing)
{
    // An existing reception event, so the guest's link would go to a real event.
    const QString event = Value("select min(hid) from innkomster");
    // The link count, read as text through the curator session, to compare after the guest's
    // attempt.
    const QString before = Value("select count(*) from hendelse_aktor_rolle where hid = " + event);
    auto guest = LogOn(NaxTest::kGuest);
    // The guest gets its own services and THendInfo, with only the innkomst HID set.
    auto guestServices = std::make_shared<TNAXDOADBServices>(guest.get(), false);
    auto guestHids = std::make_shared<THendInfo>();
    guestHids->SetInnkomstHID(event);
    auto mottaker = TViewerHandler::GetMottakerHandler(guestServices, guestHids);
    // The error comes from the server refusing the guest's write. InsertPerson checks that applied
    // and the row id stay unset.
    EXPECT_FALSE(InsertPerson(*guest, *mottaker, "aktorid", Value("select min(aktorid) from person")).isEmpty());
    // Rolls back whatever the guest's session opened. The curator's count must then be unchanged.
    guest->Rollback();
    EXPECT_EQ(Value("select count(*) from hendelse_aktor_rolle where hid = " + event), before);
}

TEST_F(LagreHandlereServerTest, PlacesTimesAndDocumentsOfAnEvent)
{
    // The to place, in the role the server names "til sted".
    const QString place = Value("select min(stedid) from sted where stedstype = 'flyttested'");
    // The to-place handler writes the link under the role the server names "til sted".
    auto places = Links("select r.rowid, r.stedid, s.stedtekst from hendelse_sted_rolle r join sted s using (stedid) "
                        "where r.hid = " + accession, TViewerHandler::GetTilStedHandler(services, hids));
    Add(*places, {{"stedid", place}});
    Apply(*places);
    places->First();
    // The record's row id names the link made for the place.
    EXPECT_EQ(places->RowId(), Value(QStringLiteral("select r.rowid from hendelse_sted_rolle r join rolle o using (rolleid) "
                                                    "where r.hid = %1 and r.stedid = %2 and o.rolle = 'til sted'")
                                         .arg(accession, place)));

    // A time with the end date of the event viewer; a changed start replaces the time row.
    auto dato = TViewerHandler::GetDatoHandler(services, hids);
    // The time's start string is exposed as date_start, the field the record sets.
    auto times = Links("select r.rowid, r.tidid, t.string_start date_start from hendelse_tid_rolle r join tid t "
                       "using (tidid) where r.hid = " + accession, dato);
    // The handler gets the end date before the apply, and the record supplies the start.
    TViewerHandler::SetValue(*dato, "2003-02-05");
    Add(*times, {{"date_start", "2003-02-01"}});
    Apply(*times);
    const QString timeOf = QStringLiteral("select %1 from hendelse_tid_rolle r join tid t using (tidid) "
                                          "where r.hid = %2 and r.rolleid = 113");
    // The time row, in role 113, holds both dates and both strings: "2003-02-01 2003-02-05
    // 2003-02-01 2003-02-05".
    EXPECT_EQ(Value(timeOf.arg("to_char(t.date_start, 'YYYY-MM-DD') || ' ' || to_char(t.date_slutt, 'YYYY-MM-DD') "
                               "|| ' ' || t.string_start || ' ' || t.string_slutt", accession)),
              "2003-02-01 2003-02-05 2003-02-01 2003-02-05");
    times->First();
    // Kept to show that the replacement row differs from the first.
    const QString firstRowId = times->RowId();
    EXPECT_EQ(firstRowId, Value(timeOf.arg("r.rowid", accession)));
    times->Edit();
    // A changed start replaces the time row: the record's row id moves to the new link, and the
    // new time carries no end, so string_slutt reads "ingen".
    times->FieldByName("date_start")->SetValue("2004-01-01");
    times->Post();
    Apply(*times);
    EXPECT_NE(times->RowId(), firstRowId);
    EXPECT_EQ(times->RowId(), Value(timeOf.arg("r.rowid", accession)));
    EXPECT_EQ(Value(timeOf.arg("t.string_start || ' ' || coalesce(t.string_slutt, 'ingen')", accession)), "2004-01-01 ingen");
    // Again: the record's time id is still none, its row id names the replacement.
    times->Edit();
    // Applying once more must replace that row again, not add a second one.
    times->FieldByName("date_start")->SetValue("2005-01-01");
    times->Post();
    Apply(*times);
    // Only one time row is left for the event, so string_agg yields just "2005-01-01".
    EXPECT_EQ(Value(timeOf.arg("string_agg(t.string_start, ' ')", accession)), "2005-01-01");

    // A document of the event, its title stored as typed, and deleted with its link.
    auto documents = Links("select r.rowid, r.dokhidrolleid, r.hid, d.dokid, d.doktype, d.tittel, d.oppbevaringssted "
                           "from dokument_hendelse_rolle r join dokumenter d using (dokid) where r.hid = " + accession,
                           TViewerHandler::GetDokumentHendelseHandler(services, hids));
    // The quote, semicolon and dashes in the title must be stored unchanged.
    const QString title = "Kari's brev; drop table dokumenter --";
    Add(*documents, {{"doktype", "brev"}, {"tittel", title}, {"hid", accession}});
    Apply(*documents);
    // The document link is in role 58.
    const QString document = Value("select dokid from dokument_hendelse_rolle where rolleid = 58 and hid = " + accession);
    documents->First();
    EXPECT_EQ(documents->RowId(), Value("select rowid from dokument_hendelse_rolle where hid = " + accession));
    EXPECT_EQ(Value("select tittel from dokumenter where dokid = " + document), title);
    // The inserted record holds no document id: its row id names it.
    documents->Edit();
    // An apostrophe and guillemets. The changed title must reach the same document and leave its
    // type as "brev".
    documents->FieldByName("tittel")->SetValue("O'Neills «notat»");
    documents->Post();
    Apply(*documents);
    EXPECT_EQ(Value("select tittel || ' ' || doktype from dokumenter where dokid = " + document), "O'Neills «notat» brev");
    // Deleting the record removes both the document and its link.
    documents->Delete();
    Apply(*documents);
    EXPECT_EQ(Number("select count(*) from dokumenter where dokid = " + document), 0);
    EXPECT_EQ(Number("select count(*) from dokument_hendelse_rolle where hid = " + accession), 0);

    // A document of the object keeps the row id of the document row.
    auto objectDocuments = Links("select d.rowid, o.gjenstandid, d.dokid, d.doktype, d.tittel, d.oppbevaringssted "
                                 "from gjenstandens_dokumenter o join dokumenter d using (dokid) where 1 = 0",
                                 TViewerHandler::GetDokumentGjstandHandler(services, hids));
    // Only the object and title are given, and the handler makes both the document and its link to
    // the object.
    Add(*objectDocuments, {{"gjenstandid", object}, {"tittel", "Kort"}});
    Apply(*objectDocuments);
    objectDocuments->First();
    EXPECT_EQ(objectDocuments->RowId(),
              Value("select d.rowid from gjenstandens_dokumenter o join dokumenter d using (dokid) where d.tittel = 'Kort' "
                    "and o.gjenstandid = " + object));
}
