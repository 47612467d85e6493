/*
 * Runs the object package routines against the test database on a curator session. The tests cover
 * copying an event's rows into a new open event, first versions made with no old event, linking a
 * new event to an object, finding an object's current event, writing value rows by rowid, and the
 * guest being refused. The fixture points both package clients at one curator session, so their
 * calls share its transaction. Number and Value read through that same session, so they see its
 * uncommitted work, while Superuser reads stand for another session. Failures are checked by the
 * codes ErrorCodeOf returns.
 */
#include "NAXE_GjenstandPackage.h"
#include "OracleTestSupport.h"

using namespace OracleTest;

namespace {

class GjenstandPackageTest : public OracleDatabaseTest {
protected:
    // The base SetUp must run first. Both clients get only the raw pointer of curator, which keeps
    // ownership and must outlive their calls.
    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        curator = LogOn();
        pakke.SetSession(curator.get());
        auto_.SetSession(curator.get());
    }

    // Both helpers select on the curator session. Number yields 0 for an empty or non-numeric
    // result.
    qint64 Number(const QString& sql) { return Select(*curator, sql).toLongLong(); }
    QString Value(const QString& sql) { return Select(*curator, sql).toString(); }

    std::unique_ptr<TOracleSession> curator;
    TGjenstandPackage pakke;
    TGjenstand_Package_Auto auto_;
};

// A copy and the same query for the copied rows of the old and of the new event.
struct Copy {
    const char* name;
    // Runs the copy under test on the fixture's clients with the old event id and returns the new
    // event's id; each lambda uses whichever client owns its routine.
    std::function<QVariant(TGjenstandPackage&, TGjenstand_Package_Auto&, const QVariant& old)> copy;
    const char* oldHid;    // a select of an old event with rows to copy
    const char* rows;      // rows of an event %1, as one text
    const char* eventType; // of the new event
};

} // namespace

// The same rows query, read for the old id and for the new id, must give equal text, and the old
// event must keep its rows, so a copy duplicates the rows rather than moving them.
TEST_F(GjenstandPackageTest, ACopyIsANewOpenEventWithTheOldRowsTheUserAndToday)
{
    const Copy copies[] = {
        {"behandling", [](auto& p, auto&, const QVariant& o) { return p.NYBEHANDLINGKOPIERGAMMEL(o, true); },
         "select min(hid) from gjenstand_behandling",
         "select (select string_agg(behandlingid::text, ',' order by behandlingid) from konservering_behandling where hid = %1) || '/' || "
         "(select string_agg(gjenstandid || ':' || behandlingid, ',' order by behandlingid) from gjenstand_behandling where hid = %1)",
         "konservering"},
        {"tilstand", [](auto& p, auto&, const QVariant& o) { return p.NYTILSTANDKOPIERGAMMEL(o, true); },
         "select min(hid) from annen_beskrivelse_tilstand",
         "select (select tilstandskode || tilstandskommentar from annen_beskrivelse where hid = %1) || '/' || "
         "(select string_agg(tilstandsbeskrid::text, ',' order by tilstandsbeskrid) from annen_beskrivelse_tilstand where hid = %1) || '/' || "
         "(select string_agg(gjenstandid || ':' || tilstandsbeskrid, ',' order by tilstandsbeskrid) from gjenstand_tilstand where hid = %1)",
         "annen_beskrivelse"},
        {"beskrivelse", [](auto& p, auto&, const QVariant& o) { return p.NYGJBESKRKOPIERGAMMEL(o, true); },
         "select min(hid) from gjenstandsbeskrivelser where beskrivelse is not null",
         "select beskrivelse from gjenstandsbeskrivelser where hid = %1", "gjenstandsbeskrivelse"},
        {"maal", [](auto&, auto& a, const QVariant& o) { return a.MAAL_NYKOPIERGAMMEL(o, true); },
         "select min(hid) from maal where lengde is not null",
         "select lengde || ';' || bredde || ';' || annetmaal from maal where hid = %1", "maal"},
        {"gjterm", [](auto&, auto& a, const QVariant& o) { return a.GJTERM_NYEKOPIERGAMLE(o, true); },
         "select min(hid) from gjenstand_gjterm",
         "select string_agg(gjenstandid || ':' || gjenstandstermid || ':' || klasshid, ',') from gjenstand_gjterm where hid = %1",
         "klassifikasjon"},
        {"spraak", [](auto&, auto& a, const QVariant& o) { return a.SPRAAK_NYEKOPIERGAMLE(o, true); },
         "select min(hid) from gjenstand_spraak",
         "select string_agg(gjenstandid || ':' || spraak, ',') from gjenstand_spraak where hid = %1", "spraak"},
    };
    for (const Copy& c : copies) {
        SCOPED_TRACE(c.name);
        // Takes the lowest event that has rows of this kind. A failing ASSERT returns from the
        // whole test body, so the remaining kinds are not checked either.
        const qint64 old = Number(c.oldHid);
        ASSERT_GT(old, 0);
        // Some row queries use %1 two or three times; arg fills every occurrence with the same id.
        const QString before = Value(QString::fromLatin1(c.rows).arg(old));
        ASSERT_FALSE(before.isEmpty());
        const QVariant ny = c.copy(pakke, auto_, old);
        // The new id must come back typed Double; toLongLong then gives the integer pasted into
        // the queries.
        ASSERT_EQ(ny.typeId(), QMetaType::Double);
        EXPECT_EQ(Value(QString::fromLatin1(c.rows).arg(ny.toLongLong())), before);
        EXPECT_EQ(Value(QString::fromLatin1(c.rows).arg(old)), before) << "the old event keeps its rows";
        // Expects avsluttet 0, the kind's event type and the server's local date, for example
        // "0:maal:" followed by today. The expected date is also read from the server, so the
        // client's clock plays no part.
        EXPECT_EQ(Value(QStringLiteral("select h.avsluttet || ':' || t.hendelsestype || ':' || to_char(h.start_dato, 'YYYY-MM-DD') "
                                       "from hendelser h join hendelse_hendelsestyper ht on ht.hid = h.hid "
                                       "join hendelsestyper t on t.hendelsestypeid = ht.hendelsestypeid where h.hid = %1")
                            .arg(ny.toLongLong())),
                  QStringLiteral("0:%1:%2").arg(c.eventType, Value(QStringLiteral("select to_char(localtimestamp, 'YYYY-MM-DD')"))))
            << "the server dates the copy by its own clock";
        // Exactly one actor role row must tie the new event to the person whose username is
        // KURATOR, the logged-on curator. Exactly one time role row with rolleid 113 must be on
        // the event too.
        EXPECT_EQ(Number(QStringLiteral("select count(*) from hendelse_aktor_rolle r join person p on p.aktorid = r.aktorid "
                                        "where r.hid = %1 and p.username = 'KURATOR'")
                             .arg(ny.toLongLong())),
                  1);
        EXPECT_EQ(Number(QStringLiteral("select count(*) from hendelse_tid_rolle where hid = %1 and rolleid = 113").arg(ny.toLongLong())), 1);
    }
}

TEST_F(GjenstandPackageTest, AFirstVersionHasAnEmptyKindRowAndNoValues)
{
    // A null old event makes a first version; passing false leaves out the actor row, as the next
    // check shows.
    const QVariant maal = auto_.MAAL_NYKOPIERGAMMEL(QVariant(), false);
    EXPECT_EQ(Value("select count(*) || ':' || count(lengde) from maal where hid = " + maal.toString()), "1:0");
    EXPECT_EQ(Number("select count(*) from hendelse_aktor_rolle where hid = " + maal.toString()), 0) << "no actor asked for";
    // Even with true, a first version gets no gjenstand_epokestil rows, since there is nothing to
    // copy.
    const QVariant epoke = auto_.EPOKESTIL_NYEKOPIERGAMLE(QVariant(), true);
    EXPECT_EQ(Number("select count(*) from gjenstand_epokestil where hid = " + epoke.toString()), 0);
    // An old event id that matches no event must raise 20102.
    EXPECT_EQ(ErrorCodeOf([&] { auto_.MAAL_NYKOPIERGAMMEL(99999999, true); }), 20102) << "an unknown old event";
}

TEST_F(GjenstandPackageTest, AUserWhoIsNoPersonCannotBeAddedToTheCopy)
{
    // Within the transaction of a first call, which the test rolls back.
    EXPECT_NO_THROW(auto_.VARIANT_NYEKOPIERGAMLE(QVariant(), false));
    // The update below must run inside this transaction so that the rollback undoes it.
    ASSERT_TRUE(curator->InTransaction());
    Exec(*curator, "update person set username = null where username = 'KURATOR'");
    // Once the curator's username is cleared, asking for the user to be added (true) raises 20113.
    EXPECT_EQ(ErrorCodeOf([&] { auto_.VARIANT_NYEKOPIERGAMLE(QVariant(), true); }), 20113);
    curator->Rollback();
    // This read is made on another session, so it shows the rollback restored the person.
    EXPECT_EQ(Superuser().Value("select count(*) from nax_felles.person where username = 'KURATOR'"), "1");
}

TEST_F(GjenstandPackageTest, LinkingMovesThePointerHidesTheOldLinkAndNestsTheEvent)
{
    // Takes the lowest object that already has a religion event; that current hid becomes the old
    // event of the copy.
    const qint64 gjenstand = Number("select min(gjenstandid) from gjenstand where religion_hid is not null");
    const qint64 gammel = Number(QStringLiteral("select religion_hid from gjenstand where gjenstandid = %1").arg(gjenstand));
    const QVariant ny = auto_.RELIGION_NYEKOPIERGAMLE(gammel, true);
    const QVariant revisjon = 1;
    auto_.RELIGION_KNYTTTILGJENSTAND(gjenstand, gammel, ny, revisjon);
    // After linking, the object's current religion event is the new one.
    EXPECT_EQ(auto_.RELIGION_GJELDENDEHID(gjenstand).toLongLong(), ny.toLongLong());
    // The old link must be hidden (skjule 1) and the new one shown; coalesce counts a null skjule
    // as 0. For example, old 5 and new 9 give "5:1,9:0".
    EXPECT_EQ(Value(QStringLiteral("select string_agg(hid || ':' || coalesce(skjule, 0), ',' order by hid) from gjenstand_hendelse_rolle "
                                   "where gjenstandid = %1 and hid in (%2, %3)")
                        .arg(gjenstand)
                        .arg(gammel)
                        .arg(ny.toLongLong())),
              QStringLiteral("%1:1,%2:0").arg(gammel).arg(ny.toLongLong()));
    // The new religion event must have del_av 1.
    EXPECT_EQ(Number("select del_av from hendelser where hid = " + ny.toString()), 1);

    // An event group with a link table of its kind; the first version of an object.
    const qint64 utenBruk = Number("select min(gjenstandid) from gjenstand where typisk_bruk_hid is null");
    // A first version, linked with a null old hid and a null revision.
    const QVariant bruk = auto_.TYPISK_BRUK_NYKOPIERGAMMEL(QVariant(), true);
    auto_.TYPISK_BRUK_KNYTTTILGJENSTAND(utenBruk, QVariant(), bruk, QVariant());
    EXPECT_EQ(Number(QStringLiteral("select typisk_bruk_hid from gjenstand where gjenstandid = %1").arg(utenBruk)), bruk.toLongLong());
    // Typisk bruk also gets a row in its own link table for the object and the event.
    EXPECT_EQ(Number(QStringLiteral("select count(*) from gjenstandens_typisk_bruk where gjenstandid = %1 and hid = %2")
                         .arg(utenBruk)
                         .arg(bruk.toLongLong())),
              1);
    // Unlike religion, this event stays unnested: a null del_av shows as "ingen".
    EXPECT_EQ(Value("select coalesce(del_av::text, 'ingen') from hendelser where hid = " + bruk.toString()), "ingen");
    // Object id -1 matches no object and must raise 20107.
    EXPECT_EQ(ErrorCodeOf([&] { auto_.MAAL_KNYTTTILGJENSTAND(-1, QVariant(), bruk, QVariant()); }), 20107);
}

TEST_F(GjenstandPackageTest, TheCurrentEventIsZeroForNone)
{
    const qint64 uten = Number("select min(gjenstandid) from gjenstand where spraak_hid is null");
    // The finder answers 0 as a double, not null, both for an object with no event and for an id
    // that matches no object.
    EXPECT_EQ(auto_.SPRAAK_GJELDENDEHID(uten), QVariant(0.0));
    EXPECT_EQ(auto_.SPRAAK_GJELDENDEHID(-1), QVariant(0.0)) << "no such object";
    const qint64 med = Number("select min(gjenstandid) from gjenstand where ocm_hid is not null");
    EXPECT_EQ(auto_.OCM_GJELDENDEHID(med).toLongLong(), Number(QStringLiteral("select ocm_hid from gjenstand where gjenstandid = %1").arg(med)));
}

TEST_F(GjenstandPackageTest, ValueRowsAreWrittenByRowidOfTheirOwnTable)
{
    const qint64 gjenstand = Number("select min(gjenstandid) from gjenstand");
    // A first version of the inscription event, made without the actor, to hold the rows.
    const QVariant hid = auto_.INNSKRIPSJON_NYEKOPIERGAMLE(QVariant(), false);
    // INSERT answers the rowid of the new gjenstand_sign row as text, and the selects below paste
    // it straight into their where clauses.
    const QString tekst = auto_.INNSKRIPSJON_INSERT(hid, gjenstand, "Merke under foten").toString();
    EXPECT_EQ(Value("select sign || ':' || hid || ':' || gjenstandid from gjenstand_sign where rowid = " + tekst),
              QStringLiteral("Merke under foten:%1:%2").arg(hid.toLongLong()).arg(gjenstand));
    auto_.INNSKRIPSJON_UPDATE(tekst, "Merke på siden");
    EXPECT_EQ(Value("select sign from gjenstand_sign where rowid = " + tekst), "Merke på siden");

    const QVariant klass = auto_.GJTYPE_NYEKOPIERGAMLE(QVariant(), false);
    // Follows the same pattern on gjenstand_gjenstandstype: type 2 is inserted, then updated to 3.
    const QString type = auto_.GJTYPE_INSERT(klass, gjenstand, 2).toString();
    auto_.GJTYPE_UPDATE(type, 3);
    EXPECT_EQ(Number("select gjtypeid from gjenstand_gjenstandstype where rowid = " + type), 3);

    // Another table's rowid, an unknown one and no rowid at all are refused and change nothing.
    for (const QVariant& rowid : {QVariant(type), QVariant("999999999999"), QVariant("1 or 1=1"), QVariant()}) {
        SCOPED_TRACE(rowid.toString().toStdString());
        // A rowid that contains a space, or no rowid at all, gets 20130; the others get 20131. For
        // example, "1 or 1=1" gets 20130 and "999999999999" gets 20131.
        const int expected = rowid.toString().contains(' ') || rowid.isNull() ? 20130 : 20131;
        EXPECT_EQ(ErrorCodeOf([&] { auto_.INNSKRIPSJON_UPDATE(rowid, "x"); }), expected);
        EXPECT_EQ(ErrorCodeOf([&] { auto_.INNSKRIPSJON_DELETE(rowid); }), expected);
    }
    // The gjenstandstype row still holds 3, so the inscription routines given its rowid changed
    // nothing.
    EXPECT_EQ(Number("select gjtypeid from gjenstand_gjenstandstype where rowid = " + type), 3);
    // A null event makes the insert fail with 20101.
    EXPECT_EQ(ErrorCodeOf([&] { auto_.GJTYPE_INSERT(QVariant(), gjenstand, 2); }), 20101) << "a row needs its event";

    // Removes both rows through the routines themselves, then checks that each delete took its row
    // away.
    auto_.INNSKRIPSJON_DELETE(tekst);
    auto_.GJTYPE_DELETE(type);
    EXPECT_EQ(Number("select count(*) from gjenstand_sign where rowid = " + tekst), 0);
    EXPECT_EQ(Number("select count(*) from gjenstand_gjenstandstype where rowid = " + type), 0);
}

TEST_F(GjenstandPackageTest, TheGuestReadsTheCurrentEventButWritesNothing)
{
    auto guest = LogOn(NaxTest::kGuest);
    // Both clients move to the guest session, while Value still reads through the curator.
    auto_.SetSession(guest.get());
    pakke.SetSession(guest.get());
    const QString rowid = Value("select min(rowid)::text from gjenstand_epokestil");
    // The superuser counts the events beforehand, for comparison after the guest commits.
    const QString before = Superuser().Value("select count(*) from nax_etno_gjenstand_o.hendelser");
    const std::function<void()> writers[] = {
        [&] { auto_.EPOKESTIL_INSERT(1, 1, "x"); },
        [&] { auto_.EPOKESTIL_UPDATE(rowid, "x"); },
        [&] { auto_.EPOKESTIL_DELETE(rowid); },
        [&] { auto_.EPOKESTIL_NYEKOPIERGAMLE(QVariant(), false); },
        [&] { auto_.EPOKESTIL_KNYTTTILGJENSTAND(1, QVariant(), 1, QVariant()); },
        [&] { auto_.MAAL_NYKOPIERGAMMEL(QVariant(), false); },
        [&] { auto_.MAAL_KNYTTTILGJENSTAND(1, QVariant(), 1, QVariant()); },
        [&] { pakke.NYBEHANDLINGKOPIERGAMMEL(QVariant(), false); },
        [&] { pakke.NYGJBESKRKOPIERGAMMEL(QVariant(), false); },
        [&] { pakke.NYTILSTANDKOPIERGAMMEL(QVariant(), false); },
    };
    // Each writer must fail on the guest with code 1031, whether it inserts, updates, deletes,
    // makes a version or links.
    for (const auto& write : writers)
        EXPECT_EQ(ErrorCodeOf(write), 1031);
    // Of all the routines, the reading role may run the current-event finders only.
    EXPECT_EQ(Superuser().Value("select string_agg(p.proname, ',' order by p.proname) from pg_proc p "
                                "where p.pronamespace in ('gjenstand_package'::regnamespace, 'gjenstand_package_auto'::regnamespace) "
                                "and has_function_privilege('naxr_samling_les', p.oid, 'EXECUTE')"),
              "epokestil_gjeldendehid,gjemisk_gjeldendehid,gjterm_gjeldendehid,gjtype_gjeldendehid,innskripsjon_gjeldendehid,"
              "materiale_gjeldendehid,matremisk_gjeldendehid,ocm_gjeldendehid,religion_gjeldendehid,spraak_gjeldendehid,"
              "variant_gjeldendehid");
    // The guest's commit would store anything a writer had left behind, so the superuser count
    // that follows shows no new events.
    guest->Commit();
    EXPECT_EQ(Superuser().Value("select count(*) from nax_etno_gjenstand_o.hendelser"), before);
    // A current-event finder still runs for the guest and answers a Double.
    EXPECT_EQ(auto_.EPOKESTIL_GJELDENDEHID(1).typeId(), QMetaType::Double);
}
