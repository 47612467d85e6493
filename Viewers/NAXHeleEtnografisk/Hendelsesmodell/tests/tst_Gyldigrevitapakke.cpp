/*
 * Integration tests for TGyldigrevitapakke, the client of the server package GYLDIGREVITAPAKKE.
 * They call its methods through the fixture's pakke and read the effects back with SQL through the
 * fixture's Number, Value and Exec helpers. The kCalls table calls each of the 55 methods with
 * sentinel arguments. The first test compares those calls with the client's signature table and
 * the server's, and the guest test uses kReaders to split the same calls into routines the guest
 * may run and routines it must be refused. Several tests finish by reading through the Superuser
 * session, to show that the curator's changes are still inside an open transaction.
 */
#include "NAXE_Gyldigrevitapakke.h"
#include "OracleTestSupport.h"
#include "PackageTestSupport.h"

#include <QSet>

using namespace OracleTest;

namespace {

// Arguments that a call hands back unchanged: an IN variable still holds one after the call,
// an OUT variable does not (booleans, which travel through the block's local variables, the
// signature reads as IN by themselves).
const QVariant kNumber = 424242;
// The same digits as text go to the text parameters, so PassedIn recognizes an argument that comes
// back unchanged in either form.
const QVariant kText = QStringLiteral("424242");
// Only FLYTTOBJECT gets this value. PassedIn does not match it, so the boolean's mode comes from
// the signature, as the comment above says.
const QVariant kTrue = true;

// Handed to PackageSignatures::Clients to decide whether a variable still holds its argument after
// the call, which marks it as an IN parameter rather than an OUT one.
bool PassedIn(const QVariant& value)
{
    // Anything else, including a null a routine wrote back or a value it replaced the argument
    // with, counts as not passed in.
    return value == kNumber || value == kText;
}

// One row of kCalls: the server routine's name, and a lambda that calls the matching method on a
// given package object.
struct Call {
    // Plain C string: the guest test looks it up in the QSet<QString> kReaders and streams it into
    // failure messages.
    const char* routine;
    // Takes the package by reference so the same table can run against whichever session the test
    // has set on pakke.
    std::function<void(TGyldigrevitapakke&)> call;
};

// Every method, with those arguments.
const Call kCalls[] = {
    {"NYKLASSIFIKASJON", [](TGyldigrevitapakke& p) { p.NYKLASSIFIKASJON(kNumber); }},
    {"SISTEKLASSIFIKASJONHID", [](TGyldigrevitapakke& p) { p.SISTEKLASSIFIKASJONHID(kNumber); }},
    {"NYKONSERVERINGSHID", [](TGyldigrevitapakke& p) { p.NYKONSERVERINGSHID(); }},
    {"NYMAALHID", [](TGyldigrevitapakke& p) { p.NYMAALHID(); }},
    {"NYMATERIALEHID", [](TGyldigrevitapakke& p) { p.NYMATERIALEHID(); }},
    {"NYTILSTANDSHID", [](TGyldigrevitapakke& p) { p.NYTILSTANDSHID(); }},
    {"FINNSISTEKONSERVERINGSHID", [](TGyldigrevitapakke& p) { p.FINNSISTEKONSERVERINGSHID(kNumber); }},
    {"FINNSISTEMAALHID", [](TGyldigrevitapakke& p) { p.FINNSISTEMAALHID(kNumber); }},
    {"FINNSISTEMATERIALEHID", [](TGyldigrevitapakke& p) { p.FINNSISTEMATERIALEHID(kNumber); }},
    {"FINNSISTETILSTANDSHID", [](TGyldigrevitapakke& p) { p.FINNSISTETILSTANDSHID(kNumber); }},
    {"SJEKKERAVSLUTTET", [](TGyldigrevitapakke& p) { p.SJEKKERAVSLUTTET(kNumber); }},
    {"SKJULGJENSTANDHENDELSE", [](TGyldigrevitapakke& p) { p.SKJULGJENSTANDHENDELSE(kNumber, kNumber); }},
    {"AVSLUTTGJSTANDREVITAHENDELSER", [](TGyldigrevitapakke& p) { p.AVSLUTTGJSTANDREVITAHENDELSER(kNumber); }},
    {"AVSLUTTHENDELSE", [](TGyldigrevitapakke& p) { p.AVSLUTTHENDELSE(kNumber); }},
    {"UPDATEDIVKOLONNERIHEND", [](TGyldigrevitapakke& p) { p.UPDATEDIVKOLONNERIHEND(kText, kNumber, kText, kText); }},
    {"UPDATETID", [](TGyldigrevitapakke& p) { p.UPDATETID(kNumber, kText, kText, kNumber); }},
    {"UPDATEGJENSTAND", [](TGyldigrevitapakke& p) { p.UPDATEGJENSTAND(kNumber, kText, kText); }},
    {"LAGATTRIBUTTIHENDELSE", [](TGyldigrevitapakke& p) { p.LAGATTRIBUTTIHENDELSE(kNumber, kText, kText); }},
    {"UPDATEATTRIBUTTVERDI", [](TGyldigrevitapakke& p) { p.UPDATEATTRIBUTTVERDI(kNumber, kText, kText, kNumber, kText); }},
    {"FJERNATTRIBUTT", [](TGyldigrevitapakke& p) { p.FJERNATTRIBUTT(kNumber, kNumber, kText); }},
    {"FINNATTRIBUTTIDTILHID", [](TGyldigrevitapakke& p) { p.FINNATTRIBUTTIDTILHID(kNumber, kText, kText); }},
    {"KOPIERATTRIBUTTTILNYHID", [](TGyldigrevitapakke& p) { p.KOPIERATTRIBUTTTILNYHID(kNumber, kNumber, kText, kNumber); }},
    {"OPPDATERDWHMEDVERDIER", [](TGyldigrevitapakke& p) { p.OPPDATERDWHMEDVERDIER(kNumber, kNumber, kText, kText); }},
    {"NYGJENSTANDTILHENDELSE", [](TGyldigrevitapakke& p) { p.NYGJENSTANDTILHENDELSE(kNumber, kNumber, kNumber, kText); }},
    {"LEGGTILGJSTANDBEHANDLING", [](TGyldigrevitapakke& p) { p.LEGGTILGJSTANDBEHANDLING(kNumber, kNumber, kNumber, kText, kText); }},
    {"LEGGTILGJSTANDGJTERM", [](TGyldigrevitapakke& p) { p.LEGGTILGJSTANDGJTERM(kNumber, kNumber, kNumber, kText, kText); }},
    {"LEGGTILGJSTANDGJTYPE", [](TGyldigrevitapakke& p) { p.LEGGTILGJSTANDGJTYPE(kNumber, kNumber, kNumber, kText, kText); }},
    {"LEGGTILGJSTANDMATERIALE", [](TGyldigrevitapakke& p) { p.LEGGTILGJSTANDMATERIALE(kNumber, kNumber, kNumber, kText, kText); }},
    {"LEGGTILGJSTANDOCM", [](TGyldigrevitapakke& p) { p.LEGGTILGJSTANDOCM(kNumber, kNumber, kNumber, kText, kText); }},
    {"LEGGTILGJSTANDTILSTAND", [](TGyldigrevitapakke& p) { p.LEGGTILGJSTANDTILSTAND(kNumber, kNumber, kNumber, kText, kText); }},
    {"LEGGTILIHENDMANGETABELLENE", [](TGyldigrevitapakke& p) { p.LEGGTILIHENDMANGETABELLENE(kNumber, kNumber, kText, kText); }},
    {"FJERNREFERANSEFRAGJSTAND", [](TGyldigrevitapakke& p) { p.FJERNREFERANSEFRAGJSTAND(kNumber, kNumber, kNumber, kText, kText); }},
    {"FJERNREFERANSEFRAHENDELSEN", [](TGyldigrevitapakke& p) { p.FJERNREFERANSEFRAHENDELSEN(kNumber, kNumber, kText, kText); }},
    {"LEGGACTORTILHENDELSE", [](TGyldigrevitapakke& p) { p.LEGGACTORTILHENDELSE(kNumber, kNumber, kText); }},
    {"FJERNAKTORFRAHENDELSE", [](TGyldigrevitapakke& p) { p.FJERNAKTORFRAHENDELSE(kNumber, kNumber, kText); }},
    {"LEGGUSERTILHENDELSE", [](TGyldigrevitapakke& p) { p.LEGGUSERTILHENDELSE(kNumber, kText); }},
    {"NYPERSON", [](TGyldigrevitapakke& p) { p.NYPERSON(kText); }},
    {"FINNROLLEID", [](TGyldigrevitapakke& p) { p.FINNROLLEID(kText); }},
    {"LEGGSTEDHENDROLLE", [](TGyldigrevitapakke& p) { p.LEGGSTEDHENDROLLE(kNumber, kNumber, kText); }},
    {"FJERNSTEDFRAHENDELSE", [](TGyldigrevitapakke& p) { p.FJERNSTEDFRAHENDELSE(kNumber, kNumber, kText); }},
    {"FLYTTOBJECT", [](TGyldigrevitapakke& p) { p.FLYTTOBJECT(kNumber, kNumber, kNumber, kTrue); }},
    {"SISTEFLYTTEHID", [](TGyldigrevitapakke& p) { p.SISTEFLYTTEHID(kNumber); }},
    {"LAGSTEDER", [](TGyldigrevitapakke& p) { p.LAGSTEDER(kNumber, kText, kNumber); }},
    {"FINNSTEDSTI", [](TGyldigrevitapakke& p) { p.FINNSTEDSTI(kNumber); }},
    {"ERTOPPSTEDNODE", [](TGyldigrevitapakke& p) { p.ERTOPPSTEDNODE(kNumber); }},
    {"FINNLAGUNIKIDFOROBJEKT", [](TGyldigrevitapakke& p) { p.FINNLAGUNIKIDFOROBJEKT(kNumber, kText, kNumber, kText); }},
    {"LAGSTREKKODELAPP", [](TGyldigrevitapakke& p) { p.LAGSTREKKODELAPP(kNumber, kNumber, kText); }},
    {"SJEKKOMSTREKKODEFINNES", [](TGyldigrevitapakke& p) { QVariant o; p.SJEKKOMSTREKKODEFINNES(kNumber, o); }},
    {"GETSTREKKODEOBJEKTTYPE", [](TGyldigrevitapakke& p) { p.GETSTREKKODEOBJEKTTYPE(kNumber); }},
    {"SISTEIDENTIFYMNRHID", [](TGyldigrevitapakke& p) { p.SISTEIDENTIFYMNRHID(kNumber); }},
    {"LAGIDENTIFIERASSIGMHENDELSE", [](TGyldigrevitapakke& p) { p.LAGIDENTIFIERASSIGMHENDELSE(kNumber); }},
    {"UPDATEMNRIDENTIFY", [](TGyldigrevitapakke& p) { p.UPDATEMNRIDENTIFY(kNumber, kText, kText); }},
    {"SETTMUSEUMSNR", [](TGyldigrevitapakke& p) { p.SETTMUSEUMSNR(kNumber, kNumber, kText, kText); }},
    {"SLAA_SAMMEN_OBJEKTER", [](TGyldigrevitapakke& p) { QVariant o; p.SLAA_SAMMEN_OBJEKTER(kText, kText, o); }},
    {"FINNETNOKORTMEDIAFILER", [](TGyldigrevitapakke& p) { p.FINNETNOKORTMEDIAFILER(kText); }},
};

// Routines the guest test expects to run without error 1031, while every other kCalls entry must
// fail with 1031. The set holds 16 names, and each must match its kCalls spelling exactly, because
// a misspelt name would quietly move that routine to the writers' side.
const QSet<QString> kReaders{"SISTEKLASSIFIKASJONHID", "FINNSISTEKONSERVERINGSHID", "FINNSISTEMAALHID",
                             "FINNSISTEMATERIALEHID", "FINNSISTETILSTANDSHID", "SJEKKERAVSLUTTET",
                             "FINNATTRIBUTTIDTILHID", "FINNROLLEID", "SISTEFLYTTEHID", "FINNSTEDSTI", "ERTOPPSTEDNODE",
                             "LAGSTREKKODELAPP", "SJEKKOMSTREKKODEFINNES", "GETSTREKKODEOBJEKTTYPE",
                             "SISTEIDENTIFYMNRHID", "FINNETNOKORTMEDIAFILER"};

// The message of what the action raises.
QString MessageOf(const std::function<void()>& action)
{
    // Only EOracleError is caught here. Any other exception leaves the test through MessageOf.
    try {
        action();
    } catch (const EOracleError& e) {
        // The server's message text, which the tests compare by prefix or in full.
        return e.Message();
    }
    // An empty string when the action succeeds, so a startsWith check on it fails instead of
    // passing.
    return QString();
}

// Empty fixture: the tests use the pakke, curator, session and query helpers it inherits from
// PackageClientTest.
class GyldigrevitapakkeTest : public PackageClientTest<TGyldigrevitapakke> {};

} // namespace

// Checks the client against the server from both ends. The server's routine list must match the
// client's table, and the calls that the methods actually make must match the table too.
TEST_F(GyldigrevitapakkeTest, EveryMethodCallsItsServerRoutineWithItsParametersModesTypesAndResult)
{
    // Read through the superuser session so the server's own signatures are seen whatever grants
    // the test users have.
    const QStringList server = PackageSignatures::Server(Superuser(), QStringLiteral("gyldigrevitapakke"));
    // 55 is also the number of kCalls entries, so a routine added on the server fails here before
    // the comparison below.
    ASSERT_EQ(server.size(), 55);
    // An empty list means no routine differs between the client's table and the server.
    EXPECT_EQ(PackageSignatures::Drifted(TGyldigrevitapakke::Table(), server), QStringList());

    // The administrator runs the calls so that no permission error stops a routine before its call
    // is recorded.
    auto administrator = LogOn(NaxTest::kAdministrator);
    pakke.SetSession(administrator.get());
    // Runs each kCalls entry and builds a signature line per method from the recorded call, using
    // PassedIn to tell IN variables from OUT ones.
    const QStringList client = PackageSignatures::Clients(pakke, kCalls, PassedIn);
    // The sentinel calls may have changed rows, and rolling back discards whatever they did in
    // this session.
    administrator->Rollback();
    // Both sides are rendered as text lines, so a mismatch shows the method whose line differs.
    EXPECT_EQ(client, PackageSignatures::Table(TGyldigrevitapakke::Table())) << "each method calls its routine as its line says";
}

// Pins the exact PL/SQL text of the generated anonymous blocks for the four shapes: no parameters,
// a BOOLEAN parameter, a BOOLEAN result beside an OUT parameter, and an OUT parameter alone.
TEST_F(GyldigrevitapakkeTest, TheBlocksReadAsTheGeneratedPattern)
{
    // Receives OUT values for the two calls that have one, so both blocks can be built.
    QVariant out;
    // Each entry pairs a call with the block text that LastCall must hold after it. The whitespace
    // and quoting are compared character for character.
    const struct {
        std::function<void()> call;
        const char* block;
    } blocks[] = {
        // Without parameters: no parentheses.
        {[&] { pakke.NYMAALHID(); }, "begin\n  :function_result := \"GYLDIGREVITAPAKKE\".\"NYMAALHID\";\nend;"},
        // A BOOLEAN parameter through the block's own variable.
        {[&] { pakke.FLYTTOBJECT(1, 2, 3, false); },
         "declare\n  I_STED boolean;\nbegin\n  I_STED := sys.diutil.int_to_bool(:I_STED);\n"
         "  \"GYLDIGREVITAPAKKE\".\"FLYTTOBJECT\"(\n    I_OID => :I_OID,\n    I_FRASTEDID => :I_FRASTEDID,\n"
         "    I_TILSTEDID => :I_TILSTEDID,\n    I_STED => I_STED);\nend;"},
        // A BOOLEAN result beside an OUT parameter.
        {[&] { pakke.SJEKKOMSTREKKODEFINNES(1, out); },
         "declare\n  function_result boolean;\nbegin\n"
         "  function_result := \"GYLDIGREVITAPAKKE\".\"SJEKKOMSTREKKODEFINNES\"(\n    I_OBJEKTID => :I_OBJEKTID,\n"
         "    O_STREKKODEID => :O_STREKKODEID);\n  :function_result := sys.diutil.bool_to_int(function_result);\nend;"},
        {[&] { pakke.SLAA_SAMMEN_OBJEKTER("1#", "1#2#", out); },
         "begin\n  \"GYLDIGREVITAPAKKE\".\"SLAA_SAMMEN_OBJEKTER\"(\n    I_KILDER => :I_KILDER,\n"
         "    I_SKALLAGE => :I_SKALLAGE,\n    O_HARLAGET => :O_HARLAGET);\nend;"},
    };
    // The calls use throwaway ids, so they may fail on the server. ErrorCodeOf swallows that, and
    // only the SQL of the last call is checked.
    for (const auto& b : blocks) {
        ErrorCodeOf(b.call);
        EXPECT_EQ(pakke.LastCall().SQL(), b.block);
    }
    // The boolean travels as an integer; a null one reaches the server as null, which refuses it.
    EXPECT_EQ(ErrorCodeOf([&] { pakke.FLYTTOBJECT(99999999, 0, Number("select min(stedid) from sted"), false); }), 20302);
    // false is bound as an integer variable, which the block turns into a BOOLEAN with
    // int_to_bool.
    EXPECT_EQ(pakke.LastCall().VariableType("I_STED"), otInteger);
    // false arrives as 0, as the int_to_bool conversion in the block expects.
    EXPECT_EQ(pakke.LastCall().GetVariable("I_STED"), QVariant(0));
    // A null QVariant for the boolean is not turned into 0. The server gets null and refuses it
    // with 20308.
    EXPECT_EQ(ErrorCodeOf([&] { pakke.FLYTTOBJECT(1, 0, 2, QVariant()); }), 20308);
    // The bound variable stays null, which confirms the client did not substitute a default.
    EXPECT_TRUE(pakke.LastCall().GetVariable("I_STED").isNull());
}

// Follows an object through a classification revision, new versions of its measurement, condition,
// conservation and material events, closing the events, and editing time rows.
TEST_F(GyldigrevitapakkeTest, RevisionsAndNewVersionsOfTheGroups)
{
    // An object with measurements and the other description, and the terms of a revision.
    const qint64 id = Number("select min(g.gjenstandid) from gjenstand g where maal_hid is not null "
                             "and tilstandskommentar_hid is not null and exists (select 1 from gjenstand_gjterm t "
                             "where t.gjenstandid = g.gjenstandid and t.hid = g.klassifikasjon_hid) "
                             "and exists (select 1 from attributter a where a.hid = g.klassifikasjon_hid)");
    // Text form of the id, for splicing into the SQL strings below.
    const QString gid = QString::number(id);
    // The revision currently linked to the object, which the new revision is compared with later.
    const qint64 oldRevision = Number("select klassifikasjon_hid from gjenstand where gjenstandid = " + gid);
    // SISTEKLASSIFIKASJONHID finds the same revision as the object's column.
    EXPECT_EQ(pakke.SISTEKLASSIFIKASJONHID(id).toLongLong(), oldRevision);
    // An unknown object gives 0 rather than an error.
    EXPECT_EQ(pakke.SISTEKLASSIFIKASJONHID(99999999).toLongLong(), 0);

    // A new revision: the old one hidden, the new one holds the old terms.
    pakke.SKJULGJENSTANDHENDELSE(id, oldRevision);
    // The order matters: the old revision is hidden first, then a new one is made and the object's
    // column is pointed at it, and only then are the terms copied over.
    const QVariant revision = pakke.NYKLASSIFIKASJON(id);
    // Without this update, SISTEKLASSIFIKASJONHID and the column check below would not see the new
    // revision.
    pakke.UPDATEGJENSTAND(id, "klassifikasjon_hid", revision);
    // Copies the three attribute kinds of a classification from the old revision to the new one,
    // one call per kind.
    for (const char* type : {"gjenstandsterm", "gjenstandstype", "ocmkode"})
        pakke.KOPIERATTRIBUTTTILNYHID(oldRevision, revision, type, id);
    // After linking, the finder returns the new revision.
    EXPECT_EQ(pakke.SISTEKLASSIFIKASJONHID(id), revision);
    // The object's column holds the new revision too.
    EXPECT_EQ(Number("select klassifikasjon_hid from gjenstand where gjenstandid = " + gid), revision.toLongLong());
    // The attributes are compared as one aggregated name=value text, ordered by attributtid. The
    // new revision must hold the same list in the same order as the old one.
    EXPECT_EQ(Value(QStringLiteral("select string_agg(attributtnavn || '=' || attributtverdi, ',' order by attributtid) "
                                   "from attributter where hid = %1").arg(oldRevision)),
              Value("select string_agg(attributtnavn || '=' || attributtverdi, ',' order by attributtid) "
                    "from attributter where hid = " + revision.toString()));
    // The revision-level term rows are copied one for one.
    EXPECT_EQ(Number("select count(*) from klassifikasjon_gjterm where hid = " + revision.toString()),
              Number(QStringLiteral("select count(*) from klassifikasjon_gjterm where hid = %1").arg(oldRevision)));
    // The object-level term rows exist for the new revision. Only their presence is checked, not
    // their number.
    EXPECT_GT(Number("select count(*) from gjenstand_gjterm where hid = " + revision.toString()), 0);

    // New versions of the groups: the finders see them once linked, and the old ones again
    // when the new ones are hidden.
    using Create = QVariant (TGyldigrevitapakke::*)();
    using Find = QVariant (TGyldigrevitapakke::*)(const QVariant&);
    // For each group: the method that makes a new version, the finder for the latest one, and the
    // role and link table passed to NYGJENSTANDTILHENDELSE. type is the event type text expected
    // on the new event. Condition and material share role 170 and the same link table.
    const struct {
        Create create;
        Find find;
        int role;
        const char* link;
        const char* type;
    } groups[] = {
        {&TGyldigrevitapakke::NYMAALHID, &TGyldigrevitapakke::FINNSISTEMAALHID, 169, "gjenstandens_maal", "maal"},
        {&TGyldigrevitapakke::NYTILSTANDSHID, &TGyldigrevitapakke::FINNSISTETILSTANDSHID, 170, "gjenstandens_annen_beskr", "annen_beskrivelse"},
        {&TGyldigrevitapakke::NYKONSERVERINGSHID, &TGyldigrevitapakke::FINNSISTEKONSERVERINGSHID, 171, "gjenstandens_konservering", "konservering"},
        {&TGyldigrevitapakke::NYMATERIALEHID, &TGyldigrevitapakke::FINNSISTEMATERIALEHID, 170, "gjenstandens_annen_beskr", "materiale"},
    };
    // For each group, the finder's answer must follow the link, and must fall back to the previous
    // version once the new one is hidden.
    for (const auto& g : groups) {
        // The version current before this round, which the finder must return again at the end.
        const QVariant before = (pakke.*g.find)(id);
        // Creating an event does not attach it to any object.
        const QVariant hid = (pakke.*g.create)();
        // Joins the event to its type and appends avsluttet. For the measurement group the
        // expected text is "maal0", which means the right type and still open.
        EXPECT_EQ(Value("select t.hendelsestype || h.avsluttet from hendelser h join hendelse_hendelsestyper ht on ht.hid = h.hid "
                        "join hendelsestyper t on t.hendelsestypeid = ht.hendelsestypeid where h.hid = " + hid.toString()),
                  QString(g.type) + "0");
        // Creation alone does not change what the finder returns.
        EXPECT_EQ((pakke.*g.find)(id), before) << g.type << ": not linked yet";
        // Links the new event to the object in the group's table and role.
        pakke.NYGJENSTANDTILHENDELSE(id, hid, g.role, g.link);
        // Once linked, the finder returns the new version.
        EXPECT_EQ((pakke.*g.find)(id), hid) << g.type;
        // Hiding the link makes the finder skip the new version.
        pakke.SKJULGJENSTANDHENDELSE(id, hid);
        // The finder is back at the earlier version, so hidden links are ignored rather than
        // breaking the search.
        EXPECT_EQ((pakke.*g.find)(id), before) << g.type;
    }
    // The materials of the old condition come along to a new material event.
    const QVariant materials = pakke.FINNSISTEMATERIALEHID(id);
    // A fresh material event that will receive copies of the current material rows.
    const QVariant material = pakke.NYMATERIALEHID();
    // Linked first, so that the new event belongs to the object when the copy runs.
    pakke.NYGJENSTANDTILHENDELSE(id, material, 170, "gjenstandens_annen_beskr");
    // Copies from the object's current material event to the new one, with the object id given.
    pakke.KOPIERATTRIBUTTTILNYHID(materials, material, "materiale", id);
    // Compares the material ids of both events as sorted comma lists, so the sets must be equal.
    EXPECT_EQ(Value("select string_agg(matrid::text, ',' order by matrid) from gjenstand_materiale where hid = " + material.toString()),
              Value("select string_agg(matrid::text, ',' order by matrid) from gjenstand_materiale where hid = " + materials.toString()));
    // A new measurement event that will receive the copied values.
    const QVariant measurement = pakke.NYMAALHID();
    // Written as the curator with known values, so the copy has something checkable to carry over.
    Exec(*curator, QStringLiteral("update maal set lengde = 12.5, annetmaal = 'skaft 3 cm' where hid = %1")
                       .arg(Number("select maal_hid from gjenstand where gjenstandid = " + gid)));
    // The source is read from the object's current maal_hid, which is the row just changed.
    pakke.KOPIERATTRIBUTTTILNYHID(Number("select maal_hid from gjenstand where gjenstandid = " + gid), measurement, "maal", id);
    // Both the number and the free text arrive: 12.5 and "skaft 3 cm" join to "12.5 skaft 3 cm".
    EXPECT_EQ(Value("select lengde || ' ' || annetmaal from maal where hid = " + measurement.toString()), "12.5 skaft 3 cm");
    // A source of 0 stands for no earlier version. The call must complete without an exception.
    pakke.KOPIERATTRIBUTTTILNYHID(0, measurement, "maal", id); // no old version: nothing to take over

    // Closing: the check stops a change of a closed event, and the revision closes at once.
    pakke.SJEKKERAVSLUTTET(revision);
    // Closes the object's open revision events, which includes both the new revision and the new
    // material event.
    pakke.AVSLUTTGJSTANDREVITAHENDELSER(id);
    // Both events now have avsluttet set to 1.
    for (const QVariant& hid : {revision, material})
        EXPECT_EQ(Value("select avsluttet from hendelser where hid = " + hid.toString()), "1");
    // Once the revision is closed, SJEKKERAVSLUTTET raises 20301.
    EXPECT_EQ(ErrorCodeOf([&] { pakke.SJEKKERAVSLUTTET(revision); }), 20301);
    // An unknown event gives a different code, 20102, so callers can tell the two cases apart.
    EXPECT_EQ(ErrorCodeOf([&] { pakke.SJEKKERAVSLUTTET(99999999); }), 20102);
    // A measurement event that is not linked to any object.
    const QVariant open = pakke.NYMAALHID();
    // AVSLUTTHENDELSE closes a single event by its id, with no object involved.
    pakke.AVSLUTTHENDELSE(open);
    // The single event reads as closed in the same way.
    EXPECT_EQ(ErrorCodeOf([&] { pakke.SJEKKERAVSLUTTET(open); }), 20301);
    // An unknown object gives 20302 here, the same code FLYTTOBJECT uses.
    EXPECT_EQ(ErrorCodeOf([&] { pakke.AVSLUTTGJSTANDREVITAHENDELSER(99999999); }), 20302);

    // The time rows of an event: a date and its text, or the text alone.
    const qint64 tid = Number("select min(tidid) from hendelse_tid_rolle where hid = " + QString::number(
                                  Number("select min(hid) from hendelse_tid_rolle")));
    // An event that owns the chosen time row, since UPDATETID checks that the row belongs to the
    // event it is given.
    const qint64 tidHid = Number(QStringLiteral("select min(hid) from hendelse_tid_rolle where tidid = %1").arg(tid));
    // A date column given as dd.mm.yyyy text. The test below expects the parsed date stored in the
    // column and the text kept beside it.
    pakke.UPDATETID(tid, "date_slutt", "24.12.2025", tidHid);
    // A period column takes plain text with no date.
    pakke.UPDATETID(tid, "periode", "1920-årene", tidHid);
    // 24.12.2025 is stored as 2025-12-24 in date_slutt, the text 24.12.2025 in string_slutt, and
    // the period text unchanged.
    EXPECT_EQ(Value(QStringLiteral("select to_char(date_slutt, 'YYYY-MM-DD') || ' ' || string_slutt || ' ' || periode "
                                   "from tid where tidid = %1").arg(tid)),
              "2025-12-24 24.12.2025 1920-årene");
    // 31.02 is no calendar date, so it is refused with 20305.
    EXPECT_EQ(ErrorCodeOf([&] { pakke.UPDATETID(tid, "date_start", "31.02.2025", tidHid); }), 20305);
    // The revision does not own this time row, which gives 20304 before the date is looked at.
    EXPECT_EQ(ErrorCodeOf([&] { pakke.UPDATETID(tid, "date_start", "2025", revision); }), 20304);
    // The arguments are column, event, table and value, which is not the order the other update
    // methods use.
    pakke.UPDATEDIVKOLONNERIHEND("has_note", revision, "klassifikasjon", "Se baksiden.");
    // The note lands in the revision's row of the named table.
    EXPECT_EQ(Value("select has_note from klassifikasjon where hid = " + revision.toString()), "Se baksiden.");
}

// Classification attributes of a revision: creating them, finding them, duplicates, renames and
// removals, and the warehouse text built from them.
TEST_F(GyldigrevitapakkeTest, AttributesAndTheWarehouseText)
{
    // Any object will do here. A fresh revision keeps the checks from depending on existing
    // attributes.
    const qint64 id = Number("select min(gjenstandid) from gjenstand");
    const QVariant revision = pakke.NYKLASSIFIKASJON(id);
    // LAGATTRIBUTTIHENDELSE returns the new attribute's id.
    const QVariant first = pakke.LAGATTRIBUTTIHENDELSE(revision, "gjenstandsterm", "kurv");
    const QVariant second = pakke.LAGATTRIBUTTIHENDELSE(revision, "gjenstandsterm", "bolle");
    // The id is positive.
    EXPECT_GT(first.toLongLong(), 0);
    // Finds an attribute by its value and type within the revision.
    EXPECT_EQ(pakke.FINNATTRIBUTTIDTILHID(revision, "bolle", "gjenstandsterm"), second);
    // The same value under another type is not found, which gives 0 rather than an error.
    EXPECT_EQ(pakke.FINNATTRIBUTTIDTILHID(revision, "bolle", "ocmkode").toLongLong(), 0);
    // The caller shows the message up to its first full stop.
    const QString duplicate = MessageOf([&] { pakke.LAGATTRIBUTTIHENDELSE(revision, "gjenstandsterm", "kurv"); });
    // Only the first sentence is compared, since the caller displays the message up to its first
    // full stop.
    EXPECT_TRUE(duplicate.startsWith("Denne typen er allerede registrert.")) << duplicate.toStdString();

    // The warehouse keeps the event's values of the name as one "/" text.
    const QString dwh = QStringLiteral("select gjenstandsterm from dwh_klassifikasjon_etno where objectid = %1").arg(id);
    // Only "bolle<v/>" is passed, yet the warehouse ends up with "bolle/kurv". The text is
    // therefore rebuilt from the revision's stored values, not taken from the argument.
    pakke.OPPDATERDWHMEDVERDIER(id, revision, "gjenstandsterm", "bolle<v/>");
    // Both attribute values, joined with "/".
    EXPECT_EQ(Value(dwh), "bolle/kurv");
    // The arguments are the attribute id, the new value, the type, the revision and the old value,
    // and the old value must still match the stored one.
    pakke.UPDATEATTRIBUTTVERDI(first, "vifte", "gjenstandsterm", revision, "kurv");
    pakke.OPPDATERDWHMEDVERDIER(id, revision, "gjenstandsterm", "vifte<v/>");
    // The attribute made first now reads vifte, yet it comes after bolle, so the order follows the
    // values rather than the attribute ids.
    EXPECT_EQ(Value(dwh), "bolle/vifte");
    // "kurv" is no longer the stored value, so the rename is refused with 20307.
    EXPECT_EQ(ErrorCodeOf([&] { pakke.UPDATEATTRIBUTTVERDI(first, "ny", "gjenstandsterm", revision, "kurv"); }), 20307)
        << "the old value is gone";
    // Renaming to a value the revision already holds under this type gives 20004.
    EXPECT_EQ(ErrorCodeOf([&] { pakke.UPDATEATTRIBUTTVERDI(first, "bolle", "gjenstandsterm", revision, "vifte"); }), 20004);
    // Removes the bolle attribute by revision, attribute id and value.
    pakke.FJERNATTRIBUTT(revision, second, "bolle");
    pakke.OPPDATERDWHMEDVERDIER(id, revision, "gjenstandsterm", "bolle<v/>");
    // The rebuild after the removal leaves only "vifte", even though "bolle<v/>" was passed again.
    EXPECT_EQ(Value(dwh), "vifte");

    // A closed revision takes no new values; 20005 is read as the duplicate is.
    pakke.AVSLUTTHENDELSE(revision);
    // Closing the revision makes any new value fail.
    const QString closed = MessageOf([&] { pakke.LAGATTRIBUTTIHENDELSE(revision, "ocmkode", "290"); });
    // The message is compared by its first sentence, as the duplicate's is above.
    EXPECT_TRUE(closed.startsWith("Revisjonen er avsluttet.")) << closed.toStdString();
}

// A term changed in a revision, saved as the storage-revision viewer saves it, is what the
// searches find the object by, in the saving transaction.
TEST_F(GyldigrevitapakkeTest, ATermChangedInARevisionIsSearchedByTheNewTerm)
{
    // An object that is still live, has a warehouse row, and has exactly one term on its current
    // revision, so replacing that term leaves no other term to match.
    const qint64 id = Number("select min(g.gjenstandid) from gjenstand g where g.status is distinct from 'erstattet' "
                             "and exists (select 1 from dwh_klassifikasjon_etno d where d.objectid = g.gjenstandid) "
                             "and (select count(*) from gjenstand_gjterm t where t.gjenstandid = g.gjenstandid "
                             "and t.hid = g.klassifikasjon_hid) = 1");
    // Text form of the id, for splicing into the SQL strings below.
    const QString gid = QString::number(id);
    // The revision the object points at before the change.
    const qint64 oldRevision = Number("select klassifikasjon_hid from gjenstand where gjenstandid = " + gid);
    // The one term the query above guarantees.
    const qint64 oldTerm = Number(QStringLiteral("select gjenstandstermid from gjenstand_gjterm where gjenstandid = %1 "
                                                 "and hid = %2").arg(id).arg(oldRevision));
    // The old term's text, which the search views are checked against.
    const QString oldText = Value(QStringLiteral("select gjenstandsterm from gjenstandstermer where gjenstandstermid = %1").arg(oldTerm));
    // The new term must not contain the old text. Otherwise the ilike search for the old text
    // below would still match after the change.
    const qint64 newTerm = Number(QStringLiteral("select min(gjenstandstermid) from gjenstandstermer "
                                                 "where strpos(gjenstandsterm, '%1') = 0").arg(oldText));
    // The new term's text, which the views must find after the change.
    const QString newText = Value(QStringLiteral("select gjenstandsterm from gjenstandstermer where gjenstandstermid = %1").arg(newTerm));
    // Counts rows of the view for this object whose term contains the text, ignoring case.
    const auto found = [&](const char* view, const QString& term) {
        return Number(QStringLiteral("select count(*) from %1 where gjenstandid = %2 and gjenstandsterm ilike '%' || '%3' || '%'")
                          .arg(view)
                          .arg(id)
                          .arg(term));
    };
    // Both searches must reflect the change.
    const char* views[] = {"view_etno_magasinrevisjon", "vgjenstand_etno"};
    // Before the change, each view finds the object once by its old term.
    for (const char* view : views)
        ASSERT_EQ(found(view, oldText), 1) << view;
    // Qualified with the schema so that the superuser session can run it as well.
    const QString shown = QStringLiteral("select gjenstandsterm from nax_etno_gjenstand_o.view_etno_magasinrevisjon "
                                         "where gjenstandid = %1").arg(id);
    // The view's term text before the change, kept for the comparison at the end.
    const QString before = Value(shown);

    // A new revision that takes over the old terms, and the term replaced in it.
    pakke.SKJULGJENSTANDHENDELSE(id, oldRevision);
    // The same steps the revision viewer takes: a new revision, the object pointed at it, and the
    // old terms copied over.
    const QVariant revision = pakke.NYKLASSIFIKASJON(id);
    pakke.UPDATEGJENSTAND(id, "klassifikasjon_hid", revision);
    // Copies only the term attribute, which is the one being replaced.
    pakke.KOPIERATTRIBUTTTILNYHID(oldRevision, revision, "gjenstandsterm", id);
    // Removes the old term from the revision's own table, then from the object's.
    pakke.FJERNREFERANSEFRAHENDELSEN(oldTerm, revision, "klassifikasjon_gjterm", "gjenstandstermid");
    pakke.FJERNREFERANSEFRAGJSTAND(id, oldTerm, revision, "gjenstand_gjterm", "gjenstandstermid");
    // Adds the new term to the object table and then to the revision table, the reverse of the
    // removal order.
    pakke.LEGGTILGJSTANDGJTERM(id, newTerm, revision, "gjenstand_gjterm", "gjenstandstermid");
    pakke.LEGGTILIHENDMANGETABELLENE(newTerm, revision, "klassifikasjon_gjterm", "gjenstandstermid");
    // In the same transaction, both views find the new text and no longer the old one.
    for (const char* view : views) {
        EXPECT_EQ(found(view, newText), 1) << view;
        EXPECT_EQ(found(view, oldText), 0) << view;
    }

    // Nothing is committed: another session still finds the old term.
    EXPECT_TRUE(curator->InTransaction());
    // The superuser session still reads the earlier text, so the whole change sits uncommitted in
    // the curator's transaction.
    EXPECT_EQ(Superuser().Value(shown), before);
}

// Actors, the logged-in user and places attached to an event by role name, and refusals for
// unknown role names.
TEST_F(GyldigrevitapakkeTest, ActorsPlacesAndRolesByName)
{
    // A fresh revision, so the row counts below start from the rows created here.
    const QVariant hid = pakke.NYKLASSIFIKASJON(Number("select min(gjenstandid) from gjenstand"));
    // Counts the rows of a link table that belong to this event.
    const auto count = [&](const QString& table) { return Number(QStringLiteral("select count(*) from %1 where hid = %2").arg(table, hid.toString())); };
    // NYPERSON returns the new person's actor id.
    const QVariant person = pakke.NYPERSON("Ny Revisor");
    // The name is stored exactly as given.
    EXPECT_EQ(Value("select navn from person where aktorid = " + person.toString()), "Ny Revisor");
    // Added twice on purpose. The count of 0 after one removal below shows that the second add
    // made no extra row.
    pakke.LEGGACTORTILHENDELSE(hid, person, "revisor");
    pakke.LEGGACTORTILHENDELSE(hid, person, "revisor");
    // The stored role id is the one FINNROLLEID gives for the role name.
    EXPECT_EQ(Number("select rolleid from hendelse_aktor_rolle where hid = " + hid.toString()), pakke.FINNROLLEID("revisor").toLongLong());
    // A single removal is enough to leave no actor row.
    pakke.FJERNAKTORFRAHENDELSE(hid, person, "revisor");
    EXPECT_EQ(count("hendelse_aktor_rolle"), 0);
    // Links the person whose username is the session login.
    pakke.LEGGUSERTILHENDELSE(hid, "ble klassifisert av");
    // The login here is KURATOR, so its person is the one linked.
    EXPECT_EQ(Value("select p.username from hendelse_aktor_rolle r join person p on p.aktorid = r.aktorid where r.rolleid = 7 and r.hid = "
                    + hid.toString()),
              "KURATOR");
    // Once no person has the login's username, the same call fails with 20303.
    Exec(*curator, "update person set username = null where username = 'KURATOR'");
    EXPECT_EQ(ErrorCodeOf([&] { pakke.LEGGUSERTILHENDELSE(hid, "ble klassifisert av"); }), 20303) << "the login is no person";

    // The first shelf place.
    const qint64 sted = Number("select min(stedid) from sted where stedstype = 'HYLLE'");
    // The arguments are place, event and role name, which is not the order of the actor methods.
    pakke.LEGGSTEDHENDROLLE(sted, hid, "feil sted");
    // One place row for the event after adding.
    EXPECT_EQ(count("hendelse_sted_rolle"), 1);
    // Removing by event, place and role name leaves none.
    pakke.FJERNSTEDFRAHENDELSE(hid, sted, "feil sted");
    // No place rows remain.
    EXPECT_EQ(count("hendelse_sted_rolle"), 0);
    // An unknown role name changes nothing.
    EXPECT_EQ(ErrorCodeOf([&] { pakke.LEGGACTORTILHENDELSE(hid, person, "ingen slik rolle"); }), 20106);
    // A null role name is refused with the same 20106 as an unknown one.
    EXPECT_EQ(ErrorCodeOf([&] { pakke.LEGGSTEDHENDROLLE(sted, hid, QVariant()); }), 20106);
    // The one row left is the user link made earlier, so the refused actor add wrote nothing.
    EXPECT_EQ(count("hendelse_aktor_rolle"), 1);
}

// Moves objects and boxes between places, checks the refused moves, the place path and top node,
// and the creation of numbered places.
TEST_F(GyldigrevitapakkeTest, ObjectsBoxesAndNewPlacesMove)
{
    // Any object will do as the object to move.
    const qint64 id = Number("select min(gjenstandid) from gjenstand");
    // Text form of the id, for splicing into the SQL strings below.
    const QString gid = QString::number(id);
    // The first box place.
    const qint64 box = Number("select min(stedid) from sted where stedstype = 'BOKS'");
    // A shelf other than the box's current parent, so moving the box onto it visibly changes
    // del_av.
    const qint64 shelf = Number(QStringLiteral("select max(stedid) from sted where stedstype = 'HYLLE' "
                                               "and stedid <> (select del_av from sted where stedid = %1)").arg(box));
    // The place recorded under the named role on a move event, read as the lowest place id.
    const auto toPlace = [&](const QVariant& hid, const char* role) {
        return Number(QStringLiteral("select min(r.stedid) from hendelse_sted_rolle r join rolle o on o.rolleid = r.rolleid "
                                     "where r.hid = %1 and o.rolle = '%2'").arg(hid.toString(), role));
    };

    // An object into the box, then on to the shelf: from and to places, current place and text.
    pakke.FLYTTOBJECT(id, 0, box, false);
    // SISTEFLYTTEHID returns the move event just recorded.
    const QVariant first = pakke.SISTEFLYTTEHID(id);
    // The box is recorded as the to-place.
    EXPECT_EQ(toPlace(first, "til sted"), box);
    // A from-place of 0 leaves the fra sted lookup at 0.
    EXPECT_EQ(toPlace(first, "fra sted"), 0);
    // The second move starts from the box, so a new move event is expected.
    pakke.FLYTTOBJECT(id, box, shelf, false);
    // The latest move event after the second move.
    const QVariant second = pakke.SISTEFLYTTEHID(id);
    // The second move made a new event rather than reusing the first.
    EXPECT_NE(second, first);
    // The box is now the from-place.
    EXPECT_EQ(toPlace(second, "fra sted"), box);
    // The object's current-place column points at the latest move event.
    EXPECT_EQ(Number("select currentplace_hid from gjenstand where gjenstandid = " + gid), second.toLongLong());
    // The place text is whatever the server's finnstedsti gives for the shelf.
    EXPECT_EQ(Value("select currentplace from gjenstand where gjenstandid = " + gid),
              Value(QStringLiteral("select laghendelser.finnstedsti(%1) from dual").arg(shelf)));
    // The warehouse's place text ends with the shelf's place type, after a comma.
    EXPECT_TRUE(Value("select mag_plassering from dwh_klassifikasjon_etno where objectid = " + gid).endsWith(",HYLLE"));

    // The box, with an object in it, onto the shelf: its parent and the object's place text follow.
    pakke.FLYTTOBJECT(id, shelf, box, false);
    // The true flag moves a place instead of an object, so the box itself goes onto the shelf.
    pakke.FLYTTOBJECT(box, 0, shelf, true);
    // The box's parent is now the shelf.
    EXPECT_EQ(Number(QStringLiteral("select del_av from sted where stedid = %1").arg(box)), shelf);
    // The path ends with "#", so section(-2,-2) picks the last id: for "10#20#" it gives "20", the
    // parent.
    EXPECT_EQ(pakke.FINNSTEDSTI(box).toString().section('#', -2, -2).toLongLong(), shelf);
    // The object inside the box gets a new place text built from the box's path.
    EXPECT_EQ(Value("select currentplace from gjenstand where gjenstandid = " + gid),
              Value(QStringLiteral("select laghendelser.finnstedsti(%1) from dual").arg(box)));
    // Builds the id list from the box's path plus the box, so "10#20#" and box 30 become
    // "10,20,30". Each place gives "text,type", joined with "/" in id order.
    EXPECT_EQ(Value("select mag_plassering from dwh_klassifikasjon_etno where objectid = " + gid),
              Value(QStringLiteral("select string_agg(stedtekst || ',' || stedstype, '/' order by stedid) from sted "
                                   "where stedid in (%1)").arg(pakke.FINNSTEDSTI(box).toString().replace('#', ',') + QString::number(box))));
    // Each row holds what to move, where to, the flag, and the expected code. All rows move from
    // place 0.
    const struct {
        qint64 what;
        qint64 to;
        QVariant place;
        int error;
    } refused[] = {
        {box, box, true, 20311},      // into itself
        {shelf, box, true, 20310},    // a shelf is no box
        {id, 1, false, 20309},        // no such place
        {99999999, box, false, 20302}, // no such object
        {id, box, QVariant(), 20308},
    };
    // The object id is streamed into the message so the failing row can be told apart.
    for (const auto& r : refused)
        EXPECT_EQ(ErrorCodeOf([&] { pakke.FLYTTOBJECT(r.what, 0, r.to, r.place); }), r.error) << r.what;
    // An unknown from-place is refused with the same 20309 as an unknown to-place.
    EXPECT_EQ(ErrorCodeOf([&] { pakke.FLYTTOBJECT(id, 1, box, false); }), 20309) << "from no such place";
    // The latest move still matches the current place, so none of the refused moves recorded an
    // event.
    EXPECT_EQ(pakke.SISTEFLYTTEHID(id).toLongLong(), Number("select currentplace_hid from gjenstand where gjenstandid = " + gid));

    // The path from the top down to the parent; empty for the top itself.
    const qint64 building = Number("select stedid from sted where stedstype = 'BYGNING'");
    // The path of the box starts at the building.
    EXPECT_TRUE(pakke.FINNSTEDSTI(box).toString().startsWith(QString::number(building) + "#"));
    // The path ends with "#".
    EXPECT_TRUE(pakke.FINNSTEDSTI(box).toString().endsWith("#"));
    // The top node has an empty path, because the path lists only the places above a node.
    EXPECT_TRUE(pakke.FINNSTEDSTI(building).toString().isEmpty());
    // ERTOPPSTEDNODE answers true only for the node with no parent, as the building and box cases
    // show.
    EXPECT_EQ(pakke.ERTOPPSTEDNODE(building), QVariant(true));
    // The box is not a top node.
    EXPECT_EQ(pakke.ERTOPPSTEDNODE(box), QVariant(false));

    // Three boxes under the storage building, numbered on.
    const qint64 highest = Number("select max(substr(stedtekst, 6)::integer) from sted where stedstype = 'BOKS'");
    // With a null parent, the new places go under the building. The mixed-case type "Boks" is
    // accepted and stored as BOKS.
    pakke.LAGSTEDER(3, "Boks", QVariant());
    // Numbering continues from the highest existing box, padded to four digits. If the highest is
    // 42, the names are "Boks 0043,Boks 0044,Boks 0045".
    EXPECT_EQ(Value(QStringLiteral("select string_agg(stedtekst, ',' order by stedid) from sted where stedstype = 'BOKS' "
                                   "and del_av = %1").arg(building)),
              QStringLiteral("Boks %1,Boks %2,Boks %3").arg(highest + 1, 4, 10, QChar('0')).arg(highest + 2, 4, 10, QChar('0')).arg(highest + 3, 4, 10, QChar('0')));
    // With a parent given, the new place goes under it.
    pakke.LAGSTEDER(1, "FLYTTEKONTAINER", shelf);
    // One new place of that type under the shelf.
    EXPECT_EQ(Number(QStringLiteral("select count(*) from sted where stedstype = 'FLYTTEKONTAINER' and del_av = %1").arg(shelf)), 1);
    // Each row holds the count, type and parent, and the expected code. A refused type gives
    // 20312, a count that is not a positive whole number gives 20313, and an unknown parent gives
    // 20309.
    const struct {
        QVariant count;
        QVariant type;
        QVariant parent;
        int error;
    } badBoxes[] = {
        {3, "hylle", QVariant(), 20312}, {3, QVariant(), QVariant(), 20312}, {0, "BOKS", QVariant(), 20313},
        {-1, "BOKS", QVariant(), 20313}, {1.5, "BOKS", QVariant(), 20313}, {1, "BOKS", 1, 20309},
    };
    // The count is streamed into the message so the failing row can be told apart.
    for (const auto& b : badBoxes)
        EXPECT_EQ(ErrorCodeOf([&] { pakke.LAGSTEDER(b.count, b.type, b.parent); }), b.error) << b.count.toString().toStdString();
}

// Changes an object's museum number through its number event, then merges two objects and splits
// the result, and checks the refusals and that nothing is committed.
TEST_F(GyldigrevitapakkeTest, MuseumNumbersMergesAndSplits)
{
    // An object with a subnumber, and the next object id after it.
    const qint64 a = Number("select min(gjenstandid) from gjenstand where unr is not null");
    const qint64 b = Number(QStringLiteral("select min(gjenstandid) from gjenstand where gjenstandid > %1").arg(a));
    // Renders "museumsnr/unr museumsnr_tall status" with "-" for nulls, so one compare covers the
    // number, its sorting value and the replaced mark.
    const auto row = [&](const QVariant& id) {
        return Value("select museumsnr || '/' || coalesce(unr, '-') || ' ' || museumsnr_tall || ' ' || coalesce(status, '-') "
                     "from gjenstand where gjenstandid = " + id.toString());
    };

    // A new museum number of an object: the number event, the row and its sorting number.
    const QVariant old = pakke.SISTEIDENTIFYMNRHID(a);
    // The object already has a number event.
    EXPECT_GT(old.toLongLong(), 0);
    // The old event is hidden before the new one is made, as with revisions.
    pakke.SKJULGJENSTANDHENDELSE(a, old);
    // LAGIDENTIFIERASSIGMHENDELSE makes a new number event for the object.
    const QVariant number = pakke.LAGIDENTIFIERASSIGMHENDELSE(a);
    // An empty subnumber is stored as null, which shows as "-" below.
    pakke.UPDATEMNRIDENTIFY(number, "99001", "");
    // The number, subnumber and event link are written to the object one column at a time.
    pakke.UPDATEGJENSTAND(a, "museumsnr", "99001");
    pakke.UPDATEGJENSTAND(a, "unr", "");
    pakke.UPDATEGJENSTAND(a, "museumsnr_hid", number);
    // SISTEIDENTIFYMNRHID returns the new number event.
    EXPECT_EQ(pakke.SISTEIDENTIFYMNRHID(a), number);
    // The event holds the new number with no subnumber.
    EXPECT_EQ(Value("select nummer || '/' || coalesce(unr, '-') from identifyassignment where hid = " + number.toString()), "99001/-");
    // The sorting number follows the text: "99001" gives 99001.
    EXPECT_EQ(row(a).section(' ', 0, 1), "99001/- 99001");
    // A measurement event is not a number event, so 20315 is raised.
    EXPECT_EQ(ErrorCodeOf([&] { pakke.UPDATEMNRIDENTIFY(pakke.NYMAALHID(), "1", ""); }), 20315);

    // Two objects merged into one, and that one split into two: the sources stay, marked.
    const qint64 objects = Number("select count(*) from gjenstand");
    // Set to a non-null value so the test can see that the routine overwrites it.
    QVariant made = 5;
    // Sources and targets are "#"-terminated lists. Each target is a number#subnumber# pair, so
    // "99002##" is one target with no subnumber.
    pakke.SLAA_SAMMEN_OBJEKTER(QStringLiteral("%1#%2#").arg(a).arg(b), "99002##", made);
    // One new object for one target.
    const QStringList merged = made.toString().split('#', Qt::SkipEmptyParts);
    // Exactly one new object is reported.
    ASSERT_EQ(merged.size(), 1) << made.toString().toStdString();
    // The answer is "#"-terminated too.
    EXPECT_TRUE(made.toString().endsWith('#'));
    // The new object carries the target's number and sorting value.
    EXPECT_EQ(row(merged[0]).section(' ', 0, 1), "99002/- 99002");
    // The sources remain as rows, marked erstattet.
    EXPECT_EQ(row(a).section(' ', -1), "erstattet");
    // The second source is marked the same way.
    EXPECT_EQ(row(b).section(' ', -1), "erstattet");
    // Every event of the sources is linked; the museum number shown is the new one.
    EXPECT_EQ(Number("select count(distinct hid) from gjenstand_hendelse_rolle where gjenstandid = " + merged[0]),
              Number(QStringLiteral("select count(distinct hid) from gjenstand_hendelse_rolle where gjenstandid in (%1, %2)").arg(a).arg(b)) + 1);
    // The new object's latest number event holds the new number.
    EXPECT_EQ(Value("select nummer from identifyassignment where hid = " + pakke.SISTEIDENTIFYMNRHID(merged[0]).toString()), "99002");
    // The warehouse has exactly one row with the new number.
    EXPECT_EQ(Number("select count(*) from dwh_klassifikasjon_etno where museumsnr = '99002'"), 1);

    // One source and two targets: "99002#1#99002#2#" is two pairs with subnumbers 1 and 2.
    pakke.SLAA_SAMMEN_OBJEKTER(merged[0] + "#", "99002#1#99002#2#", made);
    // The answer lists the new objects.
    const QStringList split = made.toString().split('#', Qt::SkipEmptyParts);
    // Two objects are reported for the two targets.
    ASSERT_EQ(split.size(), 2);
    // The new objects appear in target order, with subnumbers 1 and 2.
    EXPECT_EQ(row(split[0]).section(' ', 0, 1), "99002/1 99002");
    EXPECT_EQ(row(split[1]).section(' ', 0, 1), "99002/2 99002");
    // One merged and two split objects: three more rows in all.
    EXPECT_EQ(Number("select count(*) from gjenstand"), objects + 3);
    // The searches list only the objects that replaced the others.
    for (const char* view : {"view_etno_magasinrevisjon", "vgjenstand_etno"})
        EXPECT_EQ(Value(QStringLiteral("select string_agg(gjenstandid::text, '#' order by gjenstandid) || '#' from %1 "
                                       "where gjenstandid in (%2, %3, %4, %5, %6)")
                            .arg(view)
                            .arg(a)
                            .arg(b)
                            .arg(merged[0], split[0], split[1])),
                  made.toString())
            << view;

    // A bad merge makes nothing and leaves the answer unassigned.
    const qint64 other = Number(QStringLiteral("select min(gjenstandid) from gjenstand where gjenstandid > %1 and unr is null").arg(b));
    // A live object with no subnumber, so "held##" asks for a number that is already taken.
    const QString held = Value(QStringLiteral("select museumsnr from gjenstand where gjenstandid = %1").arg(other));
    // Empty, unknown, non-numeric or already replaced sources give 20316. Empty, odd-length,
    // number-less or repeated targets give 20317. A taken number gives 20318.
    const struct {
        QString sources;
        QString targets;
        int error;
    } bad[] = {
        {"", "1#2#", 20316},
        {"99999999#", "1#2#", 20316},
        {"abc#", "1#2#", 20316},
        {QString::number(a) + "#", "1#2#", 20316}, // replaced already
        {split[0] + "#", "", 20317},
        {split[0] + "#", "99003#", 20317},
        {split[0] + "#", "#1#", 20317},
        {split[0] + "#", "99003#1#99003#1#", 20317},
        {split[0] + "#", held + "##", 20318},
    };
    // Each case starts from the same output value.
    for (const auto& c : bad) {
        // Reset before each case, so the null check below is meaningful.
        made = 5;
        EXPECT_EQ(ErrorCodeOf([&] { pakke.SLAA_SAMMEN_OBJEKTER(c.sources, c.targets, made); }), c.error)
            << c.sources.toStdString() << " " << c.targets.toStdString();
        // A failed merge sets the output to null instead of leaving the previous value.
        EXPECT_TRUE(made.isNull());
    }
    // The count is unchanged: none of the bad merges made objects.
    EXPECT_EQ(Number("select count(*) from gjenstand"), objects + 3);
    // The source of the bad cases was not marked replaced.
    EXPECT_NE(row(split[0]).section(' ', -1), "erstattet");

    // Nothing is committed: another session sees none of it.
    EXPECT_TRUE(curator->InTransaction());
    // Another session sees none of the numbers starting with 9900, so nothing has been committed.
    EXPECT_EQ(Superuser().Value("select count(*) from nax_etno_gjenstand_o.gjenstand where museumsnr like '9900_'"), "0");
}

// Every routine that writes a museum number, and the table itself, refuses the number and
// subnumber of another live object and leaves the object, its number event and the
// warehouse's copy as they were; a replaced object's number is free.
TEST_F(GyldigrevitapakkeTest, ATakenMuseumNumberIsRefusedOnEveryPathAndChangesNothing)
{
    // A's number with another subnumber is B's; another number with A's subnumber is C's.
    const qint64 a = Number("select min(g.gjenstandid) from gjenstand g where g.unr is not null and exists (select 1 from "
                            "gjenstand o where o.museumsnr = g.museumsnr and o.unr <> g.unr)");
    // .arg(a) fills %1 now and leaves %2 and %3 free. Each later .arg(column, condition) fills
    // those two, picking a column of the first object that meets the condition.
    const QString number = QStringLiteral("select %2 from gjenstand where gjenstandid = (select min(o.gjenstandid) from "
                                          "gjenstand o, gjenstand g where g.gjenstandid = %1 and %3)")
                               .arg(a);
    // B's number and subnumber, and B's id.
    const QString mnrB = Value(number.arg("museumsnr", "o.museumsnr = g.museumsnr and o.unr <> g.unr"));
    const QString unrB = Value(number.arg("unr", "o.museumsnr = g.museumsnr and o.unr <> g.unr"));
    const qint64 b = Number(number.arg("gjenstandid", "o.museumsnr = g.museumsnr and o.unr <> g.unr"));
    // C's number, which pairs with A's subnumber.
    const QString mnrC = Value(number.arg("museumsnr", "o.unr = g.unr and o.museumsnr <> g.museumsnr"));
    // The refusal of the number alone needs such an object to exist.
    ASSERT_FALSE(mnrC.isEmpty());
    // A fresh number event for A, with a number of its own.
    const QVariant event = pakke.LAGIDENTIFIERASSIGMHENDELSE(a);
    pakke.UPDATEMNRIDENTIFY(event, "99011", "");
    // One text of A's columns, the warehouse copy and the event's numbers, so a partial write on
    // any path changes it.
    const QString state = QStringLiteral(
        "select concat_ws(' ', g.museumsnr, g.unr, g.museumsnr_tall, g.unr_tall, g.museumsnr_hid, d.museumsnr, d.unr, "
        "(select string_agg(concat_ws('/', nummer, unr), ',') from identifyassignment where hid = %2)) "
        "from gjenstand g left join dwh_klassifikasjon_etno d on d.objectid = g.gjenstandid where g.gjenstandid = %1")
                              .arg(a)
                              .arg(event.toLongLong());
    // The state before any of the attempts.
    const QString before = Value(state);
    // Each path tries to give A a pair held by another live object. On the SETTMUSEUMSNR path, a
    // space in front of the subnumber does not get the pair past the check. The direct table
    // update is expected to fail with code 1 rather than a package code.
    const struct {
        const char* path;
        std::function<void()> write;
        int error;
    } paths[] = {
        {"the subnumber alone", [&] { pakke.UPDATEGJENSTAND(a, "unr", unrB); }, 20318},
        {"the number alone", [&] { pakke.UPDATEGJENSTAND(a, "museumsnr", mnrC); }, 20318},
        {"the pair with its event", [&] { pakke.SETTMUSEUMSNR(a, event, mnrB, " " + unrB); }, 20318},
        {"the event", [&] { pakke.UPDATEMNRIDENTIFY(event, mnrB, unrB); }, 20318},
        {"the table",
         [&] {
             // Run as the curator straight on the table, without the package.
             Exec(*curator, QStringLiteral("update gjenstand set museumsnr = '%1', unr = '%2' where gjenstandid = %3")
                                .arg(mnrB, unrB)
                                .arg(a));
         },
         1},
    };
    // Every path is tried against the same starting state.
    for (const auto& p : paths) {
        // The path's name is streamed into the message so a failing path can be told apart.
        EXPECT_EQ(ErrorCodeOf(p.write), p.error) << p.path;
        // A refused write leaves the object, its event and the warehouse row exactly as they were.
        EXPECT_EQ(Value(state), before) << p.path;
    }
    // The full message names the taken pair as number/subnumber.
    EXPECT_EQ(MessageOf([&] { pakke.SETTMUSEUMSNR(a, event, mnrB, unrB); }),
              QStringLiteral("Museumsnummeret %1/%2 brukes av en annen gjenstand.").arg(mnrB, unrB));

    // The number of a replaced object may be given again, and an object keeps its own.
    QVariant made;
    // Merging B alone marks it replaced, which frees its number and subnumber.
    pakke.SLAA_SAMMEN_OBJEKTER(QStringLiteral("%1#").arg(b), "99012##", made);
    // The pair that was refused above is now accepted.
    pakke.SETTMUSEUMSNR(a, event, mnrB, unrB);
    // Setting the subnumber A already holds is not a conflict with itself.
    pakke.UPDATEGJENSTAND(a, "unr", unrB);
    // A now carries B's former pair.
    EXPECT_EQ(Value(state).section(' ', 0, 1), mnrB + " " + unrB);
    // The event passed must be A's own number event, so a measurement event gives 20315.
    EXPECT_EQ(ErrorCodeOf([&] { pakke.SETTMUSEUMSNR(a, pakke.NYMAALHID(), "99013", ""); }), 20315) << "not the object's event";
}

// Barcodes: checking for one, making one, reading it back, and printing its label.
TEST_F(GyldigrevitapakkeTest, Barcodes)
{
    // An object without a barcode.
    const qint64 id = Number("select min(gjenstandid) from gjenstand where strekkodeid is null");
    // Non-null so the test can see the OUT parameter cleared.
    QVariant barcode = 5;
    // With no barcode, the answer is false.
    EXPECT_EQ(pakke.SJEKKOMSTREKKODEFINNES(id, barcode), QVariant(false));
    // The OUT value is set to null.
    EXPECT_TRUE(barcode.isNull());
    // The object type is taken from GETSTREKKODEOBJEKTTYPE, and the third argument is passed as
    // null.
    const QVariant made = pakke.FINNLAGUNIKIDFOROBJEKT(id, "etnografi zorva", QVariant(), pakke.GETSTREKKODEOBJEKTTYPE(id));
    // The check now finds the barcode.
    EXPECT_EQ(pakke.SJEKKOMSTREKKODEFINNES(id, barcode), QVariant(true));
    // The OUT value is the id that was just made.
    EXPECT_EQ(barcode.toLongLong(), made.toLongLong());
    // The barcode id goes as a number here and reads as a whole number on the label.
    const QString label = pakke.LAGSTREKKODELAPP(made, id, "gjenstand").toString();
    // The label must hold a line with this fixed prefix followed by the barcode id, framed by
    // CRLF.
    EXPECT_TRUE(label.contains("\r\n1E1108001300020" + made.toString() + "\r\n")) << label.toStdString();
}

TEST_F(GyldigrevitapakkeTest, CatalogueCardsOfAMuseumNumber)
{
    // A number with a front and a back, in page order, each a picture of the media store.
    const QString number = Value("select min(m.id_i_samling) from nax_felles.felles__media_objekt m where m.samlingsid = 'etnokort' "
                                 "and (select count(*) from nax_felles.felles__media_objekt x where x.samlingsid = 'etnokort' "
                                 "and x.id_i_samling = m.id_i_samling) = 2");
    // The test needs such a number in the media data.
    ASSERT_FALSE(number.isEmpty());
    // A "#"-terminated list of media file ids.
    const QString cards = pakke.FINNETNOKORTMEDIAFILER(number).toString();
    // The ids, without the empty piece after the trailing "#".
    const QStringList ids = cards.split('#', Qt::SkipEmptyParts);
    // Two ids for the front and the back.
    ASSERT_EQ(ids.size(), 2) << cards.toStdString();
    EXPECT_TRUE(cards.endsWith('#'));
    // Both files are BMP and 240 wide, listed in page order 1 then 2.
    EXPECT_EQ(Value(QStringLiteral("select string_agg(f.mediafil_id || ':' || g.sidenr || ':' || f.filformat || ':' || f.bredde, ',' "
                                   "order by g.sidenr) from nax_felles.felles__media_fil f "
                                   "join nax_felles.felles__media_objekt m on m.media_objekt_id = f.media_objekt_id "
                                   "join nax_felles.felles__opptak o on o.opptaks_id = m.opptaks_id "
                                   "join nax_felles.felles__mediagruppe_enhet g on g.mediagruppe_enhets_id = o.mediagruppe_enhets_id "
                                   "where f.mediafil_id in (%1)").arg(ids.join(','))),
              QStringLiteral("%1:1:BMP:240,%2:2:BMP:240").arg(ids[0], ids[1]));
    // Spaces around the number are ignored.
    EXPECT_EQ(pakke.FINNETNOKORTMEDIAFILER(" " + number + " ").toString(), cards);
    // None for a number without cards, nor for the other media of the collection.
    for (const QString& none : {QStringLiteral("99999"), QString(), Value("select max(museumsnr) from gjenstand")})
        EXPECT_TRUE(pakke.FINNETNOKORTMEDIAFILER(none).toString().isEmpty()) << none.toStdString();
}

TEST_F(GyldigrevitapakkeTest, NamesOffTheListsAreRefusedAndWriteNothing)
{
    // Any object will do here.
    const qint64 id = Number("select min(gjenstandid) from gjenstand");
    // A fresh revision that the refused calls target.
    const QVariant hid = pakke.NYKLASSIFIKASJON(id);
    // A time row for the UPDATETID case.
    const qint64 tid = Number("select min(tidid) from tid");
    // Each call names a table or column outside the routine's allowed list, including a table name
    // with extra text after it. All must fail with 20110.
    const std::function<void()> refused[] = {
        [&] { pakke.UPDATEGJENSTAND(id, "gjenstandid", "1"); },
        [&] { pakke.UPDATEGJENSTAND(id, "museumsnr_tall", "1"); },
        [&] { pakke.UPDATEDIVKOLONNERIHEND("avsluttet", hid, "hendelser", "1"); },
        [&] { pakke.UPDATEDIVKOLONNERIHEND("has_note", hid, "klassifikasjon; drop table gjenstand", "x"); },
        [&] { pakke.UPDATETID(tid, "tidid", "1", Number(QStringLiteral("select min(hid) from hendelse_tid_rolle where tidid = %1").arg(tid))); },
        [&] { pakke.KOPIERATTRIBUTTTILNYHID(hid, hid, "gjenstand", id); },
        [&] { pakke.OPPDATERDWHMEDVERDIER(id, hid, "museumsnr", "1"); },
        [&] { pakke.LEGGTILGJSTANDGJTERM(id, 1, hid, "gjenstand_gjterm", "gjenstandid"); },
        [&] { pakke.LEGGTILGJSTANDOCM(id, 1, hid, "gjenstand", "ocmid"); },
        [&] { pakke.LEGGTILIHENDMANGETABELLENE(1, hid, "klassifikasjon_ocm", "hid"); },
        [&] { pakke.FJERNREFERANSEFRAGJSTAND(id, 1, hid, "gjenstand_hendelse_rolle", "rolleid"); },
        [&] { pakke.FJERNREFERANSEFRAHENDELSEN(1, hid, "hendelser", "del_av"); },
        [&] { pakke.NYGJENSTANDTILHENDELSE(id, hid, 8, "gjenstand"); },
    };
    // The index is streamed into the message so a failing call can be told apart.
    for (size_t i = 0; i < std::size(refused); ++i)
        EXPECT_EQ(ErrorCodeOf(refused[i]), 20110) << i;
    // The refused OCM call wrote no OCM row for the revision.
    EXPECT_EQ(Number(QStringLiteral("select count(*) from gjenstand_ocm where hid = %1").arg(hid.toLongLong())), 0);

    // The names on the lists work.
    pakke.LEGGTILGJSTANDGJTERM(id, 1, hid, "gjenstand_gjterm", "gjenstandstermid");
    // The same calls with listed names go through.
    pakke.LEGGTILIHENDMANGETABELLENE(1, hid, "klassifikasjon_gjterm", "gjenstandstermid");
    // One row in each table adds up to 2.
    EXPECT_EQ(Number("select count(*) from gjenstand_gjterm where gjenstandstermid = 1 and hid = " + hid.toString())
                  + Number("select count(*) from klassifikasjon_gjterm where gjenstandstermid = 1 and hid = " + hid.toString()),
              2);
    // Removal through the listed names works as well.
    pakke.FJERNREFERANSEFRAGJSTAND(id, 1, hid, "gjenstand_gjterm", "gjenstandstermid");
    pakke.FJERNREFERANSEFRAHENDELSEN(1, hid, "klassifikasjon_gjterm", "gjenstandstermid");
    // The revision table row is gone again.
    EXPECT_EQ(Number("select count(*) from klassifikasjon_gjterm where hid = " + hid.toString()), 0);
}

// A guest may run the reading routines, but every other routine is refused, and nothing changes
// even after a commit.
TEST_F(GyldigrevitapakkeTest, TheGuestReadsButChangesNothing)
{
    // A guest session, set on pakke for the calls below.
    auto guest = LogOn(NaxTest::kGuest);
    pakke.SetSession(guest.get());
    // Counts of three tables in one text, schema-qualified so the superuser session can run it.
    const QString sql = "select (select count(*) from nax_etno_gjenstand_o.hendelser) || '/' || "
                        "(select count(*) from nax_etno_gjenstand_o.sted) || '/' || (select count(*) from nax_etno_gjenstand_o.gjenstand)";
    // The counts before the guest's calls.
    const QString before = Superuser().Value(sql);
    // Readers must not fail with 1031, and every other routine must.
    for (const Call& c : kCalls) {
        // The failure code of the call, if it fails.
        const int error = ErrorCodeOf([&] { c.call(pakke); });
        // The kReaders lookup decides which expectation applies.
        if (kReaders.contains(c.routine))
            EXPECT_NE(error, 1031) << c.routine;
        else
            EXPECT_EQ(error, 1031) << c.routine;
    }
    // Committing would make visible anything the guest had written.
    guest->Commit();
    // The counts are unchanged.
    EXPECT_EQ(Superuser().Value(sql), before);
    // Read as the superuser, since the guest reads through the package.
    const QString demo = Superuser().Value("select min(gjenstandid) from nax_etno_gjenstand_o.gjenstand");
    // The guest can read an object's latest revision.
    EXPECT_GT(pakke.SISTEKLASSIFIKASJONHID(demo).toLongLong(), 0);
    // The guest can look up a role id by name.
    EXPECT_EQ(pakke.FINNROLLEID("til sted").toInt(), 1);
}

// The storage revision under way is the latest open "magasinrevisjon" event, which every
// reader may ask for; new revisions of objects are parts of it, and without one they stand
// alone.
TEST_F(GyldigrevitapakkeTest, NewRevisionsArePartsOfTheOpenStorageRevision)
{
    // finnrevitahid gives the open storage revision event.
    const qint64 container = Number("select finnrevitahid from dual");
    // A storage revision must be open for the test to mean anything.
    ASSERT_GT(container, 0);
    // The event is open.
    EXPECT_EQ(Value("select avsluttet from hendelser where hid = " + QString::number(container)), "0");
    // The same function, run in a guest session.
    auto guest = LogOn(NaxTest::kGuest);
    // The guest gets the same event.
    EXPECT_EQ(Select(*guest, "select finnrevitahid from dual").toLongLong(), container);

    // Any object will do here.
    const qint64 id = Number("select min(gjenstandid) from gjenstand");
    // The new revision is made while the storage revision is still open.
    const QVariant revision = pakke.NYKLASSIFIKASJON(id);
    // The new revision is a part of the open storage revision.
    EXPECT_EQ(Number("select del_av from hendelser where hid = " + revision.toString()), container);

    // The storage revision is closed directly, as the curator.
    Exec(*curator, QStringLiteral("update hendelser set avsluttet = '1' where hid = %1").arg(container));
    // With none open, the function gives -1.
    EXPECT_EQ(Number("select finnrevitahid from dual"), -1);
    // A new revision made now.
    const QVariant alone = pakke.NYKLASSIFIKASJON(id);
    // The new revision has no parent event: del_av is null, which reads as an empty text.
    EXPECT_EQ(Value("select del_av from hendelser where hid = " + alone.toString()), "");
}
