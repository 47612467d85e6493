/*
 * Checks the client class for the laghendelser server routines against a live database, one test
 * per concern. Each method's call is checked against the routine's server signature, the block
 * text it sends, and the values and rows the routine hands back or writes. Most tests call through
 * the fixture's `pakke` on the curator session. The signature and privilege tests instead drive
 * the `kCalls` table with made-up arguments, under an administrator session that is rolled back or
 * under a guest session. Superuser queries read the server state and catalogue, and tear down work
 * that a test commits.
 */
#include "NAXE_GjenstandPackage.h"
#include "NAXE_Laghendelser.h"
#include "NAXE_MuseumPackages.h"
#include "OracleLob.h"
#include "OracleTestSupport.h"
#include "PackageTestSupport.h"

#include <QSet>

using namespace OracleTest;

namespace {

// Arguments that a call hands back unchanged: an IN variable still holds one after the call,
// an OUT variable does not.
const QVariant kNumber = 424242;
// The predicates given to PackageSignatures count a variable as IN when it still holds kNumber,
// kText or kDate after the call, so every argument in `kCalls` is one of these three.
const QVariant kText = QStringLiteral("424242");
const QVariant kDate = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6));

// One entry per client method. `routine` is spelled as the server's upper-case routine name and as
// the entries of `kReaders`, so the guest test can match the two.
struct Call {
    const char* routine;
    // Calls the method on the given client with the shared made-up arguments and throws away any
    // result or OUT value.
    std::function<void(TLaghendelser&)> call;
};

// Every method, with those arguments.
const Call kCalls[] = {
    {"NYINNKOMST", [](TLaghendelser& p) { p.NYINNKOMST(kText, kText); }},
    {"NY_DEPONERING", [](TLaghendelser& p) { p.NY_DEPONERING(kText, kText); }},
    {"NYTT_LAAN", [](TLaghendelser& p) { p.NYTT_LAAN(kText, kText); }},
    {"NYKONSERVERING", [](TLaghendelser& p) { p.NYKONSERVERING(kText, kText); }},
    {"NYOBSERVASJON", [](TLaghendelser& p) { p.NYOBSERVASJON(kText, kText); }},
    {"NY_TOTALVURDERING", [](TLaghendelser& p) { p.NY_TOTALVURDERING(kText, kText); }},
    {"NYANNENBESKRIVELSE", [](TLaghendelser& p) { p.NYANNENBESKRIVELSE(kText, kText); }},
    {"NYIDENTIFYASSIGNMENT", [](TLaghendelser& p) { p.NYIDENTIFYASSIGNMENT(kText, kText, kText); }},
    {"NY_FORVALTNINGSHENDELSE", [](TLaghendelser& p) { p.NY_FORVALTNINGSHENDELSE(kText); }},
    {"FINN_LAG_HENDELSESTYPE", [](TLaghendelser& p) { p.FINN_LAG_HENDELSESTYPE(kText); }},
    {"DELAVHENDELSE", [](TLaghendelser& p) { p.DELAVHENDELSE(kNumber, kNumber); }},
    {"AVSLUTTHENDELSE", [](TLaghendelser& p) { p.AVSLUTTHENDELSE(kNumber); }},
    {"AVSLUTTALLEDELAVHENDELSER", [](TLaghendelser& p) { p.AVSLUTTALLEDELAVHENDELSER(kNumber); }},
    {"ERAVSLUTTET", [](TLaghendelser& p) { p.ERAVSLUTTET(kNumber); }},
    {"HENTSAKSNROGHASNOTE", [](TLaghendelser& p) { QVariant o; std::unique_ptr<TLOBLocator> c; p.HENTSAKSNROGHASNOTE(kNumber, kNumber, o, c); }},
    {"UPDATEDIVKOLONNERIHEND", [](TLaghendelser& p) { p.UPDATEDIVKOLONNERIHEND(kText, kNumber, kText, kText); }},
    {"NYGJENSTANDTILHENDELSE", [](TLaghendelser& p) { p.NYGJENSTANDTILHENDELSE(kNumber, kNumber, kNumber, kText); }},
    {"FJERNGJENSTANDFRAHENDELSE", [](TLaghendelser& p) { p.FJERNGJENSTANDFRAHENDELSE(kNumber, kNumber); }},
    {"UPDATEFLEREGJENSTANDER", [](TLaghendelser& p) { p.UPDATEFLEREGJENSTANDER(kText, kNumber, kText); }},
    {"ERUTLAANT", [](TLaghendelser& p) { p.ERUTLAANT(kNumber); }},
    {"UPDATEDIVKOLONNEIGJSTAND", [](TLaghendelser& p) { p.UPDATEDIVKOLONNEIGJSTAND(kText, kNumber, kText); }},
    {"UPDATEDEPTILGJSTAND", [](TLaghendelser& p) { p.UPDATEDEPTILGJSTAND(kNumber, kNumber); }},
    {"UPDATELAANTILGJSTAND", [](TLaghendelser& p) { p.UPDATELAANTILGJSTAND(kNumber, kNumber); }},
    {"UPDATEGJAKSESJONSNR", [](TLaghendelser& p) { p.UPDATEGJAKSESJONSNR(kNumber); }},
    {"UPDATEGJBESKRIVELSE", [](TLaghendelser& p) { p.UPDATEGJBESKRIVELSE(kNumber); }},
    {"UPDATEGJGJBESKR", [](TLaghendelser& p) { p.UPDATEGJGJBESKR(kNumber); }},
    {"UPDATEGJTILSTANDSBESKR", [](TLaghendelser& p) { p.UPDATEGJTILSTANDSBESKR(kNumber); }},
    {"KOPIERAKSESJONTIDOGAKTOR", [](TLaghendelser& p) { p.KOPIERAKSESJONTIDOGAKTOR(kNumber); }},
    {"KNYTTAKSESJONTILGJENSTAND", [](TLaghendelser& p) { p.KNYTTAKSESJONTILGJENSTAND(kNumber, kNumber, kNumber, kNumber); }},
    {"KNYTTBEHANDLINGTILGJENSTAND", [](TLaghendelser& p) { p.KNYTTBEHANDLINGTILGJENSTAND(kNumber, kNumber, kNumber, kNumber); }},
    {"KNYTTGJBESKRTILGJENSTAND", [](TLaghendelser& p) { p.KNYTTGJBESKRTILGJENSTAND(kNumber, kNumber, kNumber, kNumber); }},
    {"KNYTTTILSTANDTILGJENSTAND", [](TLaghendelser& p) { p.KNYTTTILSTANDTILGJENSTAND(kNumber, kNumber, kNumber, kNumber); }},
    {"NYPERSON", [](TLaghendelser& p) { p.NYPERSON(kText, kText, kText, kText, kNumber, kText); }},
    {"NYORGANISASJON", [](TLaghendelser& p) { p.NYORGANISASJON(kText, kText, kNumber, kText); }},
    {"LAGAKTORUTENHIDTILKN", [](TLaghendelser& p) { p.LAGAKTORUTENHIDTILKN(kText, kText, kText, kText); }},
    {"LEGGTILHIDROLLEAKTOR", [](TLaghendelser& p) { p.LEGGTILHIDROLLEAKTOR(kNumber, kNumber, kNumber); }},
    {"FJERNAKTORFRAHENDELSE", [](TLaghendelser& p) { p.FJERNAKTORFRAHENDELSE(kNumber, kNumber, kNumber); }},
    {"LEGGTILDEFAULTAKTOROGTID", [](TLaghendelser& p) { p.LEGGTILDEFAULTAKTOROGTID(kNumber, kNumber); }},
    {"NYTTSTED", [](TLaghendelser& p) { p.NYTTSTED(kText, kNumber, kNumber, kNumber, kText); }},
    {"FINNLAGSTED", [](TLaghendelser& p) { p.FINNLAGSTED(kText, kText); }},
    {"LEGGTILHENDSTEDROLLE", [](TLaghendelser& p) { p.LEGGTILHENDSTEDROLLE(kNumber, kNumber, kNumber); }},
    {"FJERNSTEDFRAHENDELSE", [](TLaghendelser& p) { p.FJERNSTEDFRAHENDELSE(kNumber, kNumber, kNumber); }},
    {"FINNROLLEID", [](TLaghendelser& p) { p.FINNROLLEID(kText); }},
    {"SETMOTTAKSDESKSOMTILSTED", [](TLaghendelser& p) { p.SETMOTTAKSDESKSOMTILSTED(kNumber); }},
    {"SETSISTESTEDTILGJSTAND", [](TLaghendelser& p) { p.SETSISTESTEDTILGJSTAND(kNumber, kNumber, kText); }},
    {"KNYTTGJENSTANDTILMAGASIN", [](TLaghendelser& p) { p.KNYTTGJENSTANDTILMAGASIN(kNumber, kNumber, kNumber); }},
    {"FINNSTEDFORGJENSTAND", [](TLaghendelser& p) { p.FINNSTEDFORGJENSTAND(kNumber); }},
    {"FINNSTEDSTI", [](TLaghendelser& p) { p.FINNSTEDSTI(kNumber); }},
    {"ERTOPPSTEDNODE", [](TLaghendelser& p) { p.ERTOPPSTEDNODE(kNumber); }},
    {"NYSTARTTID", [](TLaghendelser& p) { p.NYSTARTTID(kNumber, kDate, kDate, kText, kText); }},
    {"FJERNTIDFRAHENDELSE", [](TLaghendelser& p) { p.FJERNTIDFRAHENDELSE(kNumber, kNumber, kNumber); }},
    {"SETSLUTTDATO", [](TLaghendelser& p) { p.SETSLUTTDATO(kNumber, kDate); }},
    {"LAGDOKUMENT", [](TLaghendelser& p) { p.LAGDOKUMENT(kText, kText, kText); }},
    {"FJERNDOKUMENT", [](TLaghendelser& p) { p.FJERNDOKUMENT(kNumber); }},
    {"LEGGTILDOKUMENTHENDROLLE", [](TLaghendelser& p) { p.LEGGTILDOKUMENTHENDROLLE(kNumber, kNumber, kNumber); }},
    {"FJERNDOKUMENTFRAHENDELSE", [](TLaghendelser& p) { p.FJERNDOKUMENTFRAHENDELSE(kNumber); }},
    {"INSERTGJENSTANDDOKUMENT", [](TLaghendelser& p) { p.INSERTGJENSTANDDOKUMENT(kNumber, kNumber); }},
    {"FJERNGJENSTANDDOKUMENT", [](TLaghendelser& p) { p.FJERNGJENSTANDDOKUMENT(kNumber, kNumber); }},
    {"INSERTHENDMANGEFORHOLD", [](TLaghendelser& p) { p.INSERTHENDMANGEFORHOLD(kNumber, kNumber, kText, kText); }},
    {"FJERNREFERANSEFRAHENDELSEN", [](TLaghendelser& p) { p.FJERNREFERANSEFRAHENDELSEN(kNumber, kNumber, kText, kText); }},
    {"LEGGTILGJSTANDBEHANDLING", [](TLaghendelser& p) { p.LEGGTILGJSTANDBEHANDLING(kNumber, kNumber, kNumber, kText, kText); }},
    {"LEGGTILGJSTANDTILSTAND", [](TLaghendelser& p) { p.LEGGTILGJSTANDTILSTAND(kNumber, kNumber, kNumber, kText, kText); }},
    {"FJERNREFERANSEFRAGJSTAND", [](TLaghendelser& p) { p.FJERNREFERANSEFRAGJSTAND(kNumber, kNumber, kNumber, kText, kText); }},
    {"FINNLAGUNIKIDFOROBJEKT", [](TLaghendelser& p) { p.FINNLAGUNIKIDFOROBJEKT(kNumber, kText, kNumber, kText); }},
    {"LAGSTREKKODELAPP", [](TLaghendelser& p) { p.LAGSTREKKODELAPP(kText, kNumber, kText); }},
    {"SJEKKOMSTREKKODEFINNES", [](TLaghendelser& p) { QVariant o; p.SJEKKOMSTREKKODEFINNES(kNumber, o); }},
    {"GETSTREKKODEOBJEKTTYPE", [](TLaghendelser& p) { p.GETSTREKKODEOBJEKTTYPE(kNumber); }},
};

// The routines a guest may call without being refused. The guest test expects exactly this set of
// ten names to be marked non-volatile in the server catalogue.
const QSet<QString> kReaders{"ERAVSLUTTET", "ERUTLAANT", "FINNROLLEID", "FINNSTEDFORGJENSTAND", "FINNSTEDSTI",
                             "ERTOPPSTEDNODE", "GETSTREKKODEOBJEKTTYPE", "SJEKKOMSTREKKODEFINNES",
                             "HENTSAKSNROGHASNOTE", "LAGSTREKKODELAPP"};

// Returns the error code of whatever the call throws, or 0 when it returns. Because every
// exception is caught, tests use it both to read an expected refusal and to let a call fail while
// they inspect what it sent.
int ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (...) {
        // ErrorCode reads the code out of the caught exception, whatever its type.
        return ErrorCode(std::current_exception());
    }
    return 0;
}

// The fixture supplies the `pakke` client, the `curator` session it runs on unless a test sets
// another, and the LogOn, Superuser, Number, Value and Exec helpers.
class LaghendelserTest : public PackageClientTest<TLaghendelser> {};

} // namespace

TEST_F(LaghendelserTest, EveryMethodCallsItsServerRoutineWithItsParametersModesTypesAndResult)
{
    // One signature string per routine in the server schema, in the form
    // NAME|kind|PARAM:mode:type,...|result that the drift test's expected text shows.
    const QStringList server = PackageSignatures::Server(Superuser(), QStringLiteral("laghendelser"));
    // 67 is the number of entries in `kCalls`, so adding or dropping a routine on the server stops
    // the test here rather than in the comparisons below.
    ASSERT_EQ(server.size(), 67);
    // Drifted lists a line for each routine whose signature in the client's table differs from the
    // server's, so an empty list means all match.
    EXPECT_EQ(PackageSignatures::Drifted(TLaghendelser::Table(), server), QStringList());

    // An administrator session, so that writing routines are not refused on privilege before their
    // call is recorded.
    auto administrator = LogOn(NaxTest::kAdministrator);
    pakke.SetSession(administrator.get());
    // Clients runs each `kCalls` entry and renders the signature the client actually bound. The
    // predicate tells it which variables were IN by whether they still hold one of the three sent
    // values.
    const QStringList client =
        PackageSignatures::Clients(pakke, kCalls, [](const QVariant& v) { return v == kNumber || v == kText || v == kDate; });
    // The made-up arguments may have written rows; the rollback discards them.
    administrator->Rollback();
    // The client's calls must render exactly as the static table does, entry for entry.
    EXPECT_EQ(client, PackageSignatures::Table(TLaghendelser::Table())) << "each method calls its routine as its line says";
}

TEST_F(LaghendelserTest, ARoutineWhoseServerSignatureDriftsFailsByItsName)
{
    // Changed on the server in a transaction that ends with the connection.
    PgClient drifting = Superuser();
    // The change stays uncommitted, so it is visible only through this connection and is gone once
    // the connection ends.
    drifting.Query(QStringLiteral("BEGIN"));
    drifting.Query(QStringLiteral("DROP PROCEDURE laghendelser.setsluttdato(numeric, timestamp)"));
    // Only the second parameter's type changes, from timestamp to text, while the name and mode
    // stay as they were.
    drifting.Query(QStringLiteral("CREATE PROCEDURE laghendelser.setsluttdato(i_tidid numeric, i_sluttdato text) "
                                  "LANGUAGE sql AS 'SELECT 1'"));
    // The connection is moved into Server, so it reads its own uncommitted change and then ends.
    // The expected line names the routine and gives the table's and the server's signatures side
    // by side.
    EXPECT_EQ(PackageSignatures::Drifted(TLaghendelser::Table(), PackageSignatures::Server(std::move(drifting), QStringLiteral("laghendelser"))),
              QStringList{"SETSLUTTDATO: table SETSLUTTDATO|p|I_TIDID:i:numeric,I_SLUTTDATO:i:timestamp without time zone|-, "
                          "server SETSLUTTDATO|p|I_TIDID:i:numeric,I_SLUTTDATO:i:text|-"});
}

TEST_F(LaghendelserTest, TheBlocksReadAsTheGeneratedPattern)
{
    // Hendelse 1 may not suit the server; ErrorOf ignores the failure because only the block text
    // is checked.
    ErrorOf([&] { pakke.AVSLUTTHENDELSE(1); });
    // A call with one parameter is written on a single line.
    EXPECT_EQ(pakke.LastCall().SQL(), "begin\n  \"NAX_ETNO_GJENSTAND_O\".\"LAGHENDELSER\".\"AVSLUTTHENDELSE\"(I_HID => :I_HID);\nend;");
    ErrorOf([&] { pakke.DELAVHENDELSE(1, 2); });
    // With two or more parameters, each named binding goes on its own indented line.
    EXPECT_EQ(pakke.LastCall().SQL(), "begin\n  \"NAX_ETNO_GJENSTAND_O\".\"LAGHENDELSER\".\"DELAVHENDELSE\"(\n"
                                      "    I_DELAVHID => :I_DELAVHID,\n    I_INNEHOLDERHID => :I_INNEHOLDERHID);\nend;");
    // A function with a boolean result has no bind type for it. The block therefore converts it
    // with sys.diutil.bool_to_int, and the client binds the result as an integer.
    pakke.ERAVSLUTTET(1);
    EXPECT_EQ(pakke.LastCall().SQL(), "declare\n  function_result boolean;\nbegin\n"
                                      "  function_result := \"NAX_ETNO_GJENSTAND_O\".\"LAGHENDELSER\".\"ERAVSLUTTET\"(I_HID => :I_HID);\n"
                                      "  :function_result := sys.diutil.bool_to_int(function_result);\nend;");
    EXPECT_EQ(pakke.LastCall().VariableType("function_result"), otInteger);
    // A numeric parameter is bound as a float.
    EXPECT_EQ(pakke.LastCall().VariableType("I_HID"), otFloat);
    // The holders' package objects carry a session and no routine.
    TStrekkoder strekkoder;
    // TStrekkoder is shown holding only a session: it keeps the one it was given and has an empty
    // package name.
    strekkoder.SetSession(curator.get());
    EXPECT_EQ(strekkoder.Session(), curator.get());
    EXPECT_TRUE(strekkoder.PackageName().isEmpty());
}

TEST_F(LaghendelserTest, CreatingFunctionsWriteTheEventItsTypeAndItsKindRow)
{
    using Create = QVariant (TLaghendelser::*)(const QVariant&, const QVariant&);
    // Each row pairs a creating method with the event type it is given and the kind table that
    // must get a row for the new HID.
    const struct {
        Create create;
        const char* type;
        const char* table;
    } kinds[] = {
        {&TLaghendelser::NYINNKOMST, "innkomst.aksesjon", "innkomster"},
        {&TLaghendelser::NY_DEPONERING, "innkomst.deponering", "deponering"},
        {&TLaghendelser::NYTT_LAAN, "innkomst.laan", "laan"},
        {&TLaghendelser::NYKONSERVERING, "konservering", "konservering"},
        {&TLaghendelser::NYOBSERVASJON, "observasjon", "observasjoner"},
        {&TLaghendelser::NY_TOTALVURDERING, "totalvurdering", "totalvurdering"},
        {&TLaghendelser::NYANNENBESKRIVELSE, "annen_beskrivelse", "annen_beskrivelse"},
    };
    for (const auto& kind : kinds) {
        // A new HID from the sequence, and a given one.
        for (const QVariant& given : {QVariant(QString()), QVariant(QString::number(90000000 + Number("select nextval('hendelser_seq')")))}) {
            const QString hid = (pakke.*kind.create)(given, kind.type).toString();
            // Only a given HID has a known value to compare against.
            if (!given.toString().isEmpty()) {
                EXPECT_EQ(hid, given.toString());
            }
            // The event row must carry the type, be open (avsluttet 0) and have been started
            // within the last day. For example, "innkomst.aksesjon:0" is expected.
            EXPECT_EQ(Value(QStringLiteral("select t.hendelsestype || ':' || h.avsluttet from hendelser h "
                                           "join hendelse_hendelsestyper ht on ht.hid = h.hid "
                                           "join hendelsestyper t on t.hendelsestypeid = ht.hendelsestypeid "
                                           "where h.hid = %1 and h.start_dato > sysdate - 1")
                                .arg(hid)),
                      QStringLiteral("%1:0").arg(kind.type));
            // Exactly one row in the kind's own table, named in the failure output.
            EXPECT_EQ(Number(QStringLiteral("select count(*) from %1 where hid = %2").arg(kind.table, hid)), 1) << kind.table;
            // Creating again with the HID just made is refused with 20105.
            EXPECT_EQ(ErrorOf([&] { (pakke.*kind.create)(hid, kind.type); }), 20105) << "a HID in use";
        }
        // An unknown event type is refused with 20103, checked for each kind.
        EXPECT_EQ(ErrorOf([&] { (pakke.*kind.create)(QString(), "ingen slik type"); }), 20103);
    }
    // The third argument ends up in the nrtype column of the new identifyassignment row.
    const QString nummer = pakke.NYIDENTIFYASSIGNMENT(QString(), "identifyassignment", "museumsnr").toString();
    EXPECT_EQ(Value("select nrtype from identifyassignment where hid = " + nummer), "museumsnr");
    // A number type other than the listed ones is refused with 20108.
    EXPECT_EQ(ErrorOf([&] { pakke.NYIDENTIFYASSIGNMENT(QString(), "identifyassignment", "annet"); }), 20108);

    // The HID comes back as a double, not as text as from the creating functions above.
    const QVariant utlaan = pakke.NY_FORVALTNINGSHENDELSE("utlaan");
    EXPECT_EQ(utlaan.typeId(), QMetaType::Double);
    EXPECT_EQ(Number(QStringLiteral("select count(*) from utlaan where hid = %1").arg(utlaan.toLongLong())), 1);
    // An accession of each kind is found as one: its type in innkomster, its kind's row, and
    // the reception desk as the place its objects go to.
    for (const auto& [kind, table] : {std::pair{"innkomst.mottak", "innkomster"}, {"innkomst.deponering", "deponering"},
                                      {"innkomst.laan", "laan"}}) {
        // Labels every failure inside the loop with the kind being checked.
        SCOPED_TRACE(kind);
        const qint64 hid = pakke.NY_FORVALTNINGSHENDELSE(kind).toLongLong();
        // For all three kinds the innkomster row holds the kind name itself, even for deponering
        // and laan, which also get their own table's row.
        EXPECT_EQ(Value(QStringLiteral("select innkomsttyper from innkomster where hid = %1").arg(hid)), kind);
        EXPECT_EQ(Number(QStringLiteral("select count(*) from %1 where hid = %2").arg(table).arg(hid)), 1);
        // Role 1 is the one FINNROLLEID returns for "til sted" later on, so the reception desk is
        // linked as the place the event's objects go to.
        EXPECT_EQ(Value(QStringLiteral("select s.stedtekst from hendelse_sted_rolle r join sted s on s.stedid = r.stedid "
                                       "where r.hid = %1 and r.rolleid = 1")
                            .arg(hid)),
                  "mottaksdesken");
    }
    // Finds the type or makes it. The second call must return the same id rather than a new row.
    const QVariant type = pakke.FINN_LAG_HENDELSESTYPE("befaring");
    EXPECT_EQ(pakke.FINN_LAG_HENDELSESTYPE("befaring"), type);
    // An existing type comes back with its stored id, here 16 for "utlaan".
    EXPECT_EQ(pakke.FINN_LAG_HENDELSESTYPE("utlaan").toInt(), 16);
}

TEST_F(LaghendelserTest, EventsNestCloseAndCarryTheirCaseNumberAndNote)
{
    const QVariant innkomst = pakke.NYINNKOMST(QString(), "innkomst.aksesjon");
    const QVariant del = pakke.NYKONSERVERING(QString(), "konservering");
    const QVariant delAvDel = pakke.NY_FORVALTNINGSHENDELSE("notat");
    // Builds a chain of three: delAvDel is part of del, which is part of innkomst.
    pakke.DELAVHENDELSE(del, innkomst);
    pakke.DELAVHENDELSE(delAvDel, del);
    // Making the top event part of the bottom one would close a loop, so the server refuses it
    // with 20109.
    EXPECT_EQ(ErrorOf([&] { pakke.DELAVHENDELSE(innkomst, delAvDel); }), 20109) << "a loop";
    EXPECT_EQ(pakke.ERAVSLUTTET(del), QVariant(false));
    // Closing a part leaves the event that contains it open.
    pakke.AVSLUTTHENDELSE(del);
    EXPECT_EQ(pakke.ERAVSLUTTET(del), QVariant(true));
    EXPECT_EQ(pakke.ERAVSLUTTET(innkomst), QVariant(false));
    // Closes the event and all its parts down the chain. delAvDel is two levels below innkomst, so
    // more than direct parts are reached.
    pakke.AVSLUTTALLEDELAVHENDELSER(innkomst);
    for (const QVariant& hid : {innkomst, del, delAvDel})
        EXPECT_EQ(pakke.ERAVSLUTTET(hid), QVariant(true));
    // An unknown HID gives 20102 and a null HID gives 20101, even for this reading function.
    EXPECT_EQ(ErrorOf([&] { pakke.ERAVSLUTTET(99999999); }), 20102);
    EXPECT_EQ(ErrorOf([&] { pakke.ERAVSLUTTET(QVariant()); }), 20101);

    // Arguments are column, HID, table and value; the value lands in the named column of that
    // table's row for the HID.
    pakke.UPDATEDIVKOLONNERIHEND("saksnr", innkomst, "innkomster", "2026/7");
    EXPECT_EQ(Value("select saksnr from innkomster where hid = " + innkomst.toString()), "2026/7");
    // The case number and the note of the event row; both texts, never null.
    Exec(*curator, "update hendelser set saksnr = 'S-9', has_note = '" + QString(5000, QLatin1Char('n')) + "' where hid = "
                       + innkomst.toString());
    // The note written just before is 5000 characters long. It comes back through a LOB locator
    // that the call fills in.
    QVariant saksnr;
    std::unique_ptr<TLOBLocator> note;
    pakke.HENTSAKSNROGHASNOTE(innkomst, 4, saksnr, note);
    EXPECT_EQ(saksnr, QVariant("S-9"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->AsString(), QString(5000, QLatin1Char('n')));
    // With 16 as the second argument, the same event yields an empty case number and an empty
    // note, yet a locator is still returned.
    pakke.HENTSAKSNROGHASNOTE(innkomst, 16, saksnr, note);
    EXPECT_EQ(saksnr.toString(), QString());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->AsString(), QString());
}

TEST_F(LaghendelserTest, ObjectsAreLinkedOnceAndTheirGroupPointersMove)
{
    // Picks an object that already has a behandling_hid, so the link below has an old pointer to
    // move away from.
    const qint64 gjenstand = Number("select min(gjenstandid) from gjenstand where behandling_hid is not null");
    const qint64 gammel = Number(QStringLiteral("select behandling_hid from gjenstand where gjenstandid = %1").arg(gjenstand));
    const QVariant innkomst = pakke.NYINNKOMST(QString(), "innkomst.aksesjon");
    const QVariant ny = pakke.NYKONSERVERING(QString(), "konservering");
    const auto links = [&](const QString& table, const QVariant& hid) {
        return Number(QStringLiteral("select count(*) from %1 where gjenstandid = %2 and hid = %3").arg(table).arg(gjenstand).arg(hid.toLongLong()));
    };
    pakke.NYGJENSTANDTILHENDELSE(gjenstand, innkomst, 58, "gjenstandens_innkomst");
    // Linking the same object to the same event twice must leave one row in each link table.
    pakke.NYGJENSTANDTILHENDELSE(gjenstand, innkomst, 58, "gjenstandens_innkomst");
    EXPECT_EQ(links("gjenstandens_innkomst", innkomst), 1);
    EXPECT_EQ(links("gjenstand_hendelse_rolle", innkomst), 1);
    // A null HID is refused with 20101 before anything is linked.
    EXPECT_EQ(ErrorOf([&] { pakke.NYGJENSTANDTILHENDELSE(gjenstand, QVariant(), 58, ""); }), 20101);

    // Arguments are object, old HID, new HID and containing event. The object's pointer moves to
    // the new HID, the old link is kept but hidden (skjule 1), the new link is made, and the new
    // event becomes part of innkomst.
    pakke.KNYTTBEHANDLINGTILGJENSTAND(gjenstand, gammel, ny, innkomst);
    EXPECT_EQ(Number(QStringLiteral("select behandling_hid from gjenstand where gjenstandid = %1").arg(gjenstand)), ny.toLongLong());
    EXPECT_EQ(Value(QStringLiteral("select skjule from gjenstandens_konservering where gjenstandid = %1 and hid = %2").arg(gjenstand).arg(gammel)), "1");
    EXPECT_EQ(links("gjenstandens_konservering", ny), 1);
    EXPECT_EQ(Number("select del_av from hendelser where hid = " + ny.toString()), innkomst.toLongLong());

    // Setting the status column to "utlaant" is what ERUTLAANT reports as true.
    pakke.UPDATEDIVKOLONNEIGJSTAND("status", gjenstand, "utlaant");
    EXPECT_EQ(pakke.ERUTLAANT(gjenstand), QVariant(true));
    // Writes the column on every object linked to innkomst, which includes this one through the
    // link made above.
    pakke.UPDATEFLEREGJENSTANDER("status", innkomst, "tilbakelevert");
    EXPECT_EQ(pakke.ERUTLAANT(gjenstand), QVariant(false));
    // An empty text stores null. nvl maps null to "tom" so that it can be compared.
    pakke.UPDATEDIVKOLONNEIGJSTAND("deponerings_hid", gjenstand, "");
    EXPECT_EQ(Value(QStringLiteral("select nvl(to_char(deponerings_hid), 'tom') from gjenstand where gjenstandid = %1").arg(gjenstand)), "tom");

    pakke.INSERTHENDMANGEFORHOLD(ny, 1, "konservering_behandling", "behandlingid");
    // The second identical insert adds no second row.
    pakke.INSERTHENDMANGEFORHOLD(ny, 1, "konservering_behandling", "behandlingid");
    pakke.LEGGTILGJSTANDBEHANDLING(gjenstand, 1, ny, "gjenstand_behandling", "behandlingid");
    EXPECT_EQ(Number("select count(*) from konservering_behandling where hid = " + ny.toString()), 1);
    EXPECT_EQ(links("gjenstand_behandling", ny), 1);
    pakke.FJERNREFERANSEFRAGJSTAND(gjenstand, 1, ny, "gjenstand_behandling", "behandlingid");
    pakke.FJERNREFERANSEFRAHENDELSEN(1, ny, "konservering_behandling", "behandlingid");
    // Both removals together must leave no rows, so the sum is 0.
    EXPECT_EQ(links("gjenstand_behandling", ny) + Number("select count(*) from konservering_behandling where hid = " + ny.toString()), 0);

    pakke.FJERNGJENSTANDFRAHENDELSE(gjenstand, innkomst);
    // Unlinking removes the row from both tables that linking wrote.
    EXPECT_EQ(links("gjenstandens_innkomst", innkomst) + links("gjenstand_hendelse_rolle", innkomst), 0);
}

TEST_F(LaghendelserTest, ActorsPlacesTimesAndDocumentsOfAnEvent)
{
    const QVariant hid = pakke.NY_FORVALTNINGSHENDELSE("utlaan");
    // Substitutes the event's HID into a count query's %1.
    const auto count = [&](const QString& sql) { return Number(sql.arg(hid.toLongLong())); };
    // A person is made only without an actor id; the HID comes as text.
    const QString ny = pakke.NYPERSON("Ny Person", "Gate 1", "123", QString(), 16, hid.toString()).toString();
    EXPECT_EQ(Value("select navn from person where aktorid = " + ny), "Ny Person");
    // With an existing actor id no person is made, the same id comes back, and no second role row
    // is added, as the count of 1 shows.
    EXPECT_EQ(pakke.NYPERSON("Ny Person", "Gate 1", "123", ny, 16, hid.toString()).toString(), ny);
    EXPECT_EQ(count("select count(*) from hendelse_aktor_rolle where hid = %1"), 1);
    const QString org = pakke.NYORGANISASJON("Nytt Lag", QString(), 17, hid.toString()).toString();
    EXPECT_EQ(Value("select orgnavn from organisasjoner where aktorid = " + org), "Nytt Lag");
    pakke.FJERNAKTORFRAHENDELSE(hid, org, 17);
    // Makes an actor of the named type without linking it to any event, and returns its id.
    EXPECT_EQ(pakke.LAGAKTORUTENHIDTILKN("Frittstående", QString(), QString(), "person").toLongLong() > 0, true);
    // An actor type other than the accepted ones is refused with 20112.
    EXPECT_EQ(ErrorOf([&] { pakke.LAGAKTORUTENHIDTILKN("X", QString(), QString(), "robot"); }), 20112);
    // The default actor is the session's own person, KURATOR, linked with the given role.
    pakke.LEGGTILDEFAULTAKTOROGTID(hid, 182);
    EXPECT_EQ(count("select count(*) from hendelse_aktor_rolle r join person p on p.aktorid = r.aktorid "
                    "where r.hid = %1 and p.username = 'KURATOR' and r.rolleid = 182"), 1);

    const QVariant sted = pakke.FINNLAGSTED("Lånerens lager", "utlaansted");
    // Finds the place by name and type or makes it, so a repeated call returns the same id.
    EXPECT_EQ(pakke.FINNLAGSTED("Lånerens lager", "utlaansted"), sted);
    // Object ids and place ids must not collide; the storage test checks that no object id equals
    // a place id.
    EXPECT_GE(sted.toLongLong(), 10000000) << "place ids are apart from object ids";
    // With an existing place id, NYTTSTED returns that id.
    EXPECT_EQ(pakke.NYTTSTED("Lånerens lager", sted, 1, hid, "utlaansted"), sted);
    pakke.LEGGTILHENDSTEDROLLE(hid, sted, 1);
    EXPECT_EQ(count("select count(*) from hendelse_sted_rolle where hid = %1"), 1);
    pakke.FJERNSTEDFRAHENDELSE(hid, sted, 1);
    // Links the reception desk, the place whose stedstype is MOTTAK, to the event.
    pakke.SETMOTTAKSDESKSOMTILSTED(hid);
    EXPECT_EQ(Value(QStringLiteral("select s.stedstype from hendelse_sted_rolle r join sted s on s.stedid = r.stedid where r.hid = %1").arg(hid.toLongLong())), "MOTTAK");
    EXPECT_EQ(pakke.FINNROLLEID("til sted").toInt(), 1);
    // An unknown role name is refused with 20106.
    EXPECT_EQ(ErrorOf([&] { pakke.FINNROLLEID("ingen slik rolle"); }), 20106);

    const QDateTime start(QDate(2026, 1, 2), QTime(0, 0));
    // Starts a time row for the event with a start date, no end and the display text "2.1.2026",
    // and returns its tidid.
    const QString tid = pakke.NYSTARTTID(hid, start, QVariant(), "2.1.2026", QVariant()).toString();
    // Setting the end three days after 2 January writes both date_slutt and its text form. The
    // query joins them: "2026-01-05" followed by "05.01.2026".
    pakke.SETSLUTTDATO(tid, start.addDays(3));
    EXPECT_EQ(Value("select to_char(date_slutt, 'YYYY-MM-DD') || string_slutt from tid where tidid = " + tid), "2026-01-0505.01.2026");
    // Removing the time from the event deletes the tid row itself, not only its link.
    pakke.FJERNTIDFRAHENDELSE(hid, tid, 113);
    EXPECT_EQ(Number("select count(*) from tid where tidid = " + tid), 0);

    const QVariant dok = pakke.LAGDOKUMENT("brev", "Lånekontrakt", "Arkivet");
    pakke.LEGGTILDOKUMENTHENDROLLE(dok, hid, 16);
    // A repeated link of the same document, event and role leaves one row.
    pakke.LEGGTILDOKUMENTHENDROLLE(dok, hid, 16);
    EXPECT_EQ(count("select count(*) from dokument_hendelse_rolle where hid = %1"), 1);
    // The removal takes the link row's own id, dokhidrolleid, which is read from the table here
    // rather than passing the document id.
    pakke.FJERNDOKUMENTFRAHENDELSE(Number("select dokhidrolleid from dokument_hendelse_rolle where dokid = " + dok.toString()));
    pakke.INSERTGJENSTANDDOKUMENT(1, dok);
    pakke.FJERNGJENSTANDDOKUMENT(1, dok);
    // The document row is deleted after its links to the event and the object are gone.
    pakke.FJERNDOKUMENT(dok);
    EXPECT_EQ(Number("select count(*) from dokumenter where dokid = " + dok.toString()), 0);
}

TEST_F(LaghendelserTest, StoragePlacesAndBarcodes)
{
    const qint64 boks = Number("select min(stedid) from sted where stedstype = 'BOKS'");
    // A box has a parent, while the building is a top node.
    EXPECT_EQ(pakke.ERTOPPSTEDNODE(boks), QVariant(false));
    EXPECT_EQ(pakke.ERTOPPSTEDNODE(Number("select stedid from sted where stedstype = 'BYGNING'")), QVariant(true));
    // The path ends with the place's own text.
    EXPECT_TRUE(pakke.FINNSTEDSTI(boks).toString().endsWith(Value(QStringLiteral("select stedtekst from sted where stedid = %1").arg(boks))));
    // No object id equals any place id.
    EXPECT_EQ(Number("select count(*) from gjenstand g join sted s on s.stedid = g.gjenstandid"), 0);

    // An object without a barcode, so that the barcode calls below start from none.
    const qint64 gjenstand = Number("select min(gjenstandid) from gjenstand where strekkodeid is null");
    // Places the object in the box with no HID given. The HID of the move event that comes back
    // becomes the object's currentplace_hid.
    const QVariant flytting = pakke.KNYTTGJENSTANDTILMAGASIN(gjenstand, QVariant(), boks);
    EXPECT_EQ(pakke.FINNSTEDFORGJENSTAND(gjenstand).toLongLong(), boks);
    EXPECT_EQ(Number(QStringLiteral("select currentplace_hid from gjenstand where gjenstandid = %1").arg(gjenstand)), flytting.toLongLong());
    // Sets the object's currentplace text to the given name.
    pakke.SETSISTESTEDTILGJSTAND(flytting, boks, "Et sted");
    EXPECT_EQ(Value(QStringLiteral("select currentplace from gjenstand where gjenstandid = %1").arg(gjenstand)), "Et sted");

    // An object without a barcode gets one, once; its id comes back with the result.
    QVariant id = 5;
    // The OUT id started as 5, so finding it null shows the call cleared it when no barcode
    // exists.
    EXPECT_EQ(pakke.SJEKKOMSTREKKODEFINNES(gjenstand, id), QVariant(false));
    EXPECT_TRUE(id.isNull());
    // Finds or makes the object's barcode id; the repeat returns the same id instead of making a
    // second one.
    const QVariant ny = pakke.FINNLAGUNIKIDFOROBJEKT(gjenstand, "etnografisk", flytting, "gjenstand");
    EXPECT_EQ(pakke.FINNLAGUNIKIDFOROBJEKT(gjenstand, "etnografisk", flytting, "gjenstand"), ny);
    // Now the barcode exists, and the OUT id carries the same id that FINNLAGUNIKIDFOROBJEKT
    // returned.
    EXPECT_EQ(pakke.SJEKKOMSTREKKODEFINNES(gjenstand, id), QVariant(true));
    EXPECT_EQ(id.toLongLong(), ny.toLongLong());
    // Reports what kind of thing a given id is: "gjenstand" for the object and "boks" for the box.
    EXPECT_EQ(pakke.GETSTREKKODEOBJEKTTYPE(gjenstand), QVariant("gjenstand"));
    EXPECT_EQ(pakke.GETSTREKKODEOBJEKTTYPE(boks), QVariant("boks"));
    const QString lapp = pakke.LAGSTREKKODELAPP(ny.toString(), gjenstand, "gjenstand").toString();
    // The label text holds the barcode line between CRLF pairs, made of a fixed prefix followed by
    // the id.
    EXPECT_TRUE(lapp.contains("\r\n1E1108001300020" + ny.toString() + "\r\n")) << lapp.toStdString();
    // An object type other than the accepted ones is refused with 20116.
    EXPECT_EQ(ErrorOf([&] { pakke.FINNLAGUNIKIDFOROBJEKT(gjenstand, "etnografisk", flytting, "palle"); }), 20116);
}

TEST_F(LaghendelserTest, NamesOffTheListAreRefusedAndWriteNothing)
{
    const QVariant hid = pakke.NY_TOTALVURDERING(QString(), "totalvurdering");
    const struct {
        const char* table;
        const char* column;
    } refused[] = {
        {"totalvurdering", "hid"}, {"\"totalvurdering\"", "vurdering"}, {"totalvurdering", "\"vurdering\""},
        {"hendelser", "avsluttet"}, {"totalvurdering; drop table gjenstand", "vurdering"}, {"", ""},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(ErrorOf([&] { pakke.UPDATEDIVKOLONNERIHEND(r.column, hid, r.table, "kassasjon"); }), 20110) << r.table;
        EXPECT_EQ(ErrorOf([&] { pakke.INSERTHENDMANGEFORHOLD(hid, 1, r.table, r.column); }), 20110) << r.table;
        EXPECT_EQ(ErrorOf([&] { pakke.LEGGTILGJSTANDTILSTAND(1, 1, hid, r.table, r.column); }), 20110) << r.table;
    }
    // A column of the object table outside the accepted ones is refused too.
    EXPECT_EQ(ErrorOf([&] { pakke.UPDATEDIVKOLONNEIGJSTAND("gjenstandid", 1, "2"); }), 20110);
    // The last argument names the link table, and "gjenstand" is not one the server accepts.
    EXPECT_EQ(ErrorOf([&] { pakke.NYGJENSTANDTILHENDELSE(1, hid, 181, "gjenstand"); }), 20110);
    // After all those refusals the column is still null.
    EXPECT_EQ(Value("select nvl(vurdering, 'tom') from totalvurdering where hid = " + hid.toString()), "tom");
    // The same writer with a listed table and column stores the value.
    pakke.UPDATEDIVKOLONNERIHEND("vurdering", hid, "totalvurdering", "kassasjon");
    EXPECT_EQ(Value("select vurdering from totalvurdering where hid = " + hid.toString()), "kassasjon");
}

TEST_F(LaghendelserTest, AColumnWriterRefusesATextTooLongForTheColumnNamingItAndCutsNothing)
{
    const QVariant hid = pakke.NYANNENBESKRIVELSE(QString(), "annen_beskrivelse");
    const qint64 gjenstand = Number("select min(gjenstandid) from gjenstand");
    // Linking the object to the event is what lets UPDATEFLEREGJENSTANDER reach it through the
    // HID.
    pakke.NYGJENSTANDTILHENDELSE(gjenstand, hid, 58, "gjenstandens_annen_beskr");
    const QString iGjenstand = QStringLiteral(" from gjenstand where gjenstandid = %1").arg(gjenstand);
    // For each writer: its name, a call writing a given text, the query reading the stored value
    // back, and the column and relation the error message must name.
    const struct {
        const char* writer;
        std::function<void(const QString&)> write;
        QString stored;
        const char* named;
    } writers[] = {
        {"UPDATEDIVKOLONNERIHEND", [&](const QString& v) { pakke.UPDATEDIVKOLONNERIHEND("tilstandskommentar", hid, "annen_beskrivelse", v); },
         "select tilstandskommentar from annen_beskrivelse where hid = " + hid.toString(),
         "in column \"tilstandskommentar\" of relation \"annen_beskrivelse\""},
        {"UPDATEDIVKOLONNEIGJSTAND", [&](const QString& v) { pakke.UPDATEDIVKOLONNEIGJSTAND("tilstandskommentar", gjenstand, v); },
         "select tilstandskommentar" + iGjenstand, "in column \"tilstandskommentar\" of relation \"gjenstand\""},
        {"UPDATEFLEREGJENSTANDER", [&](const QString& v) { pakke.UPDATEFLEREGJENSTANDER("gjenstandsbeskrivelse", hid, v); },
         "select gjenstandsbeskrivelse" + iGjenstand, "in column \"gjenstandsbeskrivelse\" of relation \"gjenstand\""},
    };
    // 4000 characters is the longest text the columns take, and it is stored whole.
    const QString full(4000, QLatin1Char('x'));
    for (const auto& w : writers) {
        w.write(full);
        EXPECT_EQ(Value(w.stored), full) << w.writer;
        // One character too many and 1048576 characters, both past the limit.
        for (const int length : {4001, 1 << 20}) {
            try {
                w.write(QString(length, QLatin1Char('y')));
                // Reached only when the write did not throw.
                ADD_FAILURE() << w.writer << " stored " << length << " characters";
            } catch (const EOracleError& error) {
                EXPECT_EQ(error.ErrorCode(), 12899) << w.writer;
                // The message must name the column and relation, as in column "tilstandskommentar"
                // of relation "gjenstand".
                EXPECT_TRUE(error.Message().contains("(ORA-12899: value too long for type character varying(4000) " + QString::fromUtf8(w.named)))
                    << error.Message().toStdString();
            }
            // The rejected write leaves the full 4000 x's in place, so nothing was cut to fit.
            EXPECT_EQ(Value(w.stored), full) << w.writer << " " << length;
        }
    }
}

TEST_F(LaghendelserTest, TheGuestReadsButChangesNothing)
{
    auto guest = LogOn(NaxTest::kGuest);
    pakke.SetSession(guest.get());
    // The superuser count is taken before, so the guest's calls can be shown to have added no
    // event rows.
    const QString before = Superuser().Value("select count(*) from nax_etno_gjenstand_o.hendelser");
    for (const Call& c : kCalls) {
        // Each call gets the made-up arguments. Only the error code matters: writers must give
        // 1031 and readers any other code or none.
        const int error = ErrorOf([&] { c.call(pakke); });
        if (kReaders.contains(c.routine))
            EXPECT_NE(error, 1031) << c.routine;
        else
            EXPECT_EQ(error, 1031) << c.routine;
    }
    // The commit would make visible anything the guest's calls had written, so an unchanged count
    // shows nothing was written.
    guest->Commit();
    EXPECT_EQ(Superuser().Value("select count(*) from nax_etno_gjenstand_o.hendelser"), before);
    // What a reader may call, the server marks as only reading (a STABLE function, also in
    // a procedure's shape): the client then calls it in one round trip, without a transaction.
    const QStringList marked = Superuser().Query(QStringLiteral(
        "select upper(proname) from pg_proc where pronamespace = 'laghendelser'::regnamespace and provolatile <> 'v'"));
    // Non-volatile routines (provolatile other than 'v') must be exactly the reader set, no more
    // and no fewer.
    EXPECT_EQ(QSet<QString>(marked.begin(), marked.end()), kReaders);
    EXPECT_EQ(pakke.FINNROLLEID("til sted").toInt(), 1);
    // A reader's boolean result reaches the guest as a bool-typed QVariant.
    EXPECT_EQ(pakke.ERAVSLUTTET(Superuser().Value("select min(hid) from nax_etno_gjenstand_o.hendelser")).typeId(), QMetaType::Bool);
}

TEST_F(LaghendelserTest, CallsRunInTheCallersTransaction)
{
    const QString hid = pakke.NYOBSERVASJON(QString(), "observasjon").toString();
    // A failed call leaves the transaction's earlier work, and the next call works.
    EXPECT_EQ(ErrorOf([&] { pakke.NYOBSERVASJON(hid, "observasjon"); }), 20105);
    // The call after the failure still works in the same transaction.
    pakke.UPDATEDIVKOLONNERIHEND("tilstede", hid, "observasjoner", "J");
    // The pakke calls ran on the curator session, which is now inside an open transaction.
    EXPECT_TRUE(curator->InTransaction());
    const QString seen = "select count(*) from nax_etno_gjenstand_o.observasjoner where hid = " + hid;
    // The superuser's own connection cannot see the uncommitted row.
    EXPECT_EQ(Superuser().Value(seen), "0") << "nothing is seen before the commit";
    curator->Commit();
    EXPECT_EQ(Superuser().Value(seen), "1");
    // The committed event is out of the rollback's reach, so the superuser deletes it.
    Superuser().Query("delete from nax_etno_gjenstand_o.hendelser where hid = " + hid);
}

TEST_F(LaghendelserTest, ThePropertyGroupClientsCallTheirServerRoutines)
{
    using P = TGjenstand_Package_Auto;
    using Value = QVariant (P::*)(const QVariant&, const QVariant&, const QVariant&);
    using Update = void (P::*)(const QVariant&, const QVariant&);
    using Delete = void (P::*)(const QVariant&);
    using Find = QVariant (P::*)(const QVariant&);
    using Link = void (P::*)(const QVariant&, const QVariant&, const QVariant&, const QVariant&);
    using Copy = QVariant (P::*)(const QVariant&, const QVariant&);
    // One row per property group. Every group has a link and a copy function; the value functions
    // are left null for groups that have none.
    const struct {
        Link link;
        Copy copy;
        Value insert = nullptr; // the rest only for a value group
        Update update = nullptr;
        Delete remove = nullptr;
        Find find = nullptr;
        // Whether the group's value parameter is text. It decides whether the insert and update
        // calls get kText or kNumber.
        bool text = false;
    } groups[] = {
        {&P::EPOKESTIL_KNYTTTILGJENSTAND, &P::EPOKESTIL_NYEKOPIERGAMLE, &P::EPOKESTIL_INSERT, &P::EPOKESTIL_UPDATE, &P::EPOKESTIL_DELETE, &P::EPOKESTIL_GJELDENDEHID, true},
        {&P::GJEMISK_KNYTTTILGJENSTAND, &P::GJEMISK_NYEKOPIERGAMLE, &P::GJEMISK_INSERT, &P::GJEMISK_UPDATE, &P::GJEMISK_DELETE, &P::GJEMISK_GJELDENDEHID, true},
        {&P::GJTERM_KNYTTTILGJENSTAND, &P::GJTERM_NYEKOPIERGAMLE, &P::GJTERM_INSERT, &P::GJTERM_UPDATE, &P::GJTERM_DELETE, &P::GJTERM_GJELDENDEHID},
        {&P::GJTYPE_KNYTTTILGJENSTAND, &P::GJTYPE_NYEKOPIERGAMLE, &P::GJTYPE_INSERT, &P::GJTYPE_UPDATE, &P::GJTYPE_DELETE, &P::GJTYPE_GJELDENDEHID},
        {&P::INNSKRIPSJON_KNYTTTILGJENSTAND, &P::INNSKRIPSJON_NYEKOPIERGAMLE, &P::INNSKRIPSJON_INSERT, &P::INNSKRIPSJON_UPDATE, &P::INNSKRIPSJON_DELETE, &P::INNSKRIPSJON_GJELDENDEHID, true},
        {&P::MATERIALE_KNYTTTILGJENSTAND, &P::MATERIALE_NYEKOPIERGAMLE, &P::MATERIALE_INSERT, &P::MATERIALE_UPDATE, &P::MATERIALE_DELETE, &P::MATERIALE_GJELDENDEHID},
        {&P::MATREMISK_KNYTTTILGJENSTAND, &P::MATREMISK_NYEKOPIERGAMLE, &P::MATREMISK_INSERT, &P::MATREMISK_UPDATE, &P::MATREMISK_DELETE, &P::MATREMISK_GJELDENDEHID, true},
        {&P::OCM_KNYTTTILGJENSTAND, &P::OCM_NYEKOPIERGAMLE, &P::OCM_INSERT, &P::OCM_UPDATE, &P::OCM_DELETE, &P::OCM_GJELDENDEHID},
        {&P::RELIGION_KNYTTTILGJENSTAND, &P::RELIGION_NYEKOPIERGAMLE, &P::RELIGION_INSERT, &P::RELIGION_UPDATE, &P::RELIGION_DELETE, &P::RELIGION_GJELDENDEHID, true},
        {&P::SPRAAK_KNYTTTILGJENSTAND, &P::SPRAAK_NYEKOPIERGAMLE, &P::SPRAAK_INSERT, &P::SPRAAK_UPDATE, &P::SPRAAK_DELETE, &P::SPRAAK_GJELDENDEHID, true},
        {&P::VARIANT_KNYTTTILGJENSTAND, &P::VARIANT_NYEKOPIERGAMLE, &P::VARIANT_INSERT, &P::VARIANT_UPDATE, &P::VARIANT_DELETE, &P::VARIANT_GJELDENDEHID},
        {&P::FAKTISK_BRUK_KNYTTTILGJENSTAND, &P::FAKTISK_BRUK_NYKOPIERGAMMEL},
        {&P::GJBESKR_KNYTTTILGJENSTAND, &P::GJBESKR_NYKOPIERGAMMEL},
        {&P::MAAL_KNYTTTILGJENSTAND, &P::MAAL_NYKOPIERGAMMEL},
        {&P::PRODUKSJON_KNYTTTILGJENSTAND, &P::PRODUKSJON_NYKOPIERGAMMEL},
        {&P::TYPISK_BRUK_KNYTTTILGJENSTAND, &P::TYPISK_BRUK_NYKOPIERGAMMEL},
    };
    const auto isIn = [](const QVariant& v) { return v == kNumber || v == kText || v == kDate; };
    auto administrator = LogOn(NaxTest::kAdministrator);
    P auto_;
    auto_.SetSession(administrator.get());
    QStringList client;
    // Runs one call and appends the signature the client bound for it, so each group contributes
    // two or six entries.
    const auto record = [&](const std::function<void()>& call) {
        ErrorOf(call); // the server may refuse the made-up values
        client << PackageSignatures::Client(auto_, isIn);
    };
    for (const auto& g : groups) {
        const QVariant value = g.text ? kText : kNumber;
        record([&] { (auto_.*g.link)(kNumber, kNumber, kNumber, kNumber); });
        record([&] { (auto_.*g.copy)(kNumber, true); });
        // A group without value functions stops after link and copy.
        if (!g.insert)
            continue;
        record([&] { (auto_.*g.insert)(kNumber, kNumber, value); });
        record([&] { (auto_.*g.update)(kText, value); });
        record([&] { (auto_.*g.remove)(kText); });
        record([&] { (auto_.*g.find)(kNumber); });
    }
    // Sorted so the comparison with the table does not depend on the order of the groups above.
    client.sort();
    const QStringList server = PackageSignatures::Server(Superuser(), QStringLiteral("gjenstand_package_auto"));
    // 76 = 11 value groups with six functions each plus 5 groups with two each.
    ASSERT_EQ(server.size(), 76);
    EXPECT_EQ(PackageSignatures::Drifted(P::Table(), server), QStringList());
    EXPECT_EQ(client, PackageSignatures::Table(P::Table()));

    // A local client of the other package, hiding the fixture's `pakke` for the rest of the test.
    TGjenstandPackage pakke;
    pakke.SetSession(administrator.get());
    client.clear();
    for (const auto& copy : {&TGjenstandPackage::NYBEHANDLINGKOPIERGAMMEL, &TGjenstandPackage::NYGJBESKRKOPIERGAMMEL,
                             &TGjenstandPackage::NYTILSTANDKOPIERGAMMEL}) {
        // Each copy function gets a number and true, so the boolean parameter shows up in its
        // recorded signature.
        ErrorOf([&] { (pakke.*copy)(kNumber, true); });
        client << PackageSignatures::Client(pakke, isIn);
    }
    // Discards whatever the made-up arguments wrote in either package.
    administrator->Rollback();
    client.sort();
    EXPECT_EQ(PackageSignatures::Drifted(TGjenstandPackage::Table(), PackageSignatures::Server(Superuser(), QStringLiteral("gjenstand_package"))),
              QStringList());
    EXPECT_EQ(client, PackageSignatures::Table(TGjenstandPackage::Table()));

    // The blocks as the pattern writes them; the copy's boolean goes through sys.diutil.
    ErrorOf([&] { auto_.EPOKESTIL_INSERT(1, 2, "x"); });
    // A function with a string result assigns it straight to the bound :function_result, without a
    // declare block.
    EXPECT_EQ(auto_.LastCall().SQL(), "begin\n  :function_result := \"NAX_ETNO_GJENSTAND_O\".\"GJENSTAND_PACKAGE_AUTO\".\"EPOKESTIL_INSERT\"(\n"
                                      "    I_HID => :I_HID,\n    I_GJENSTANDID => :I_GJENSTANDID,\n    I_EPOKESTIL => :I_EPOKESTIL);\nend;");
    EXPECT_EQ(auto_.LastCall().VariableType("function_result"), otString);
    EXPECT_EQ(auto_.LastCall().VariableType("I_EPOKESTIL"), otString);
    // Only the block text matters here, so the null HID and a server refusal are both ignored.
    ErrorOf([&] { pakke.NYBEHANDLINGKOPIERGAMMEL(QVariant(), true); });
    // A boolean IN parameter is declared locally and filled from an integer bind through
    // sys.diutil.int_to_bool. Here the routine is named by package and routine, with no schema
    // prefix.
    EXPECT_EQ(pakke.LastCall().SQL(), "declare\n  I_LEGGTILAKTOROGTID boolean;\nbegin\n"
                                      "  I_LEGGTILAKTOROGTID := sys.diutil.int_to_bool(:I_LEGGTILAKTOROGTID);\n"
                                      "  :function_result := \"GJENSTAND_PACKAGE\".\"NYBEHANDLINGKOPIERGAMMEL\"(\n"
                                      "    I_ORIGBEHANDLINGSHID => :I_ORIGBEHANDLINGSHID,\n"
                                      "    I_LEGGTILAKTOROGTID => I_LEGGTILAKTOROGTID);\nend;");
}
