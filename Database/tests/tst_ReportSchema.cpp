/*
 * Tests the report procedures and the stylesheet transformation against a test database. SetUp
 * inserts three objects as superuser: one with markup characters and an emic name, one with only a
 * description, and one named by terms of its classification event. It also adds three terms with
 * negative ids, and TearDown deletes all of these rows again. Report runs a report procedure as a
 * chosen user and returns the XML it writes, and Transform sends XML and a stylesheet path to the
 * apply procedure through a logged-on session. Several tests chain the two, building XML with
 * Report and then turning it into HTML with Transform.
 */
#include "OracleError.h"
#include "OracleTestSupport.h"

using namespace OracleTest;

namespace {

// The bind names here must match the three variables that Transform declares and sets.
const QString kApply = QStringLiteral(
    "begin\n  \"NAX_METADATA\".\"NAX_RAPPORT\".\"APPLY_STYLESHEET1\"(\n    I_XML => :I_XML,\n"
    "    I_STYLESHEETURL => :I_STYLESHEETURL,\n    O_RESULT => :O_RESULT);\nend;");

// The fixture keeps the ids of its three objects as text, in the form returned by INSERT ...
// RETURNING, so they can be put straight into SQL through arg.
class ReportSchemaTest : public OracleDatabaseTest {
protected:
    // The base SetUp runs first, because Superuser needs the connection it prepares.
    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        auto server = Superuser();
        // The description holds <, > and &, so the tests can check that they are escaped in both
        // XML and HTML.
        m_odd = server.Value(QStringLiteral(
            "INSERT INTO nax_etno_gjenstand_o.gjenstand (museumsnr, gjenstandsbeskrivelse, emisk) "
            "VALUES ('T-1', 'Kniv <stor> & skarp', 'kniv') RETURNING gjenstandid"));
        m_plain = server.Value(QStringLiteral(
            "INSERT INTO nax_etno_gjenstand_o.gjenstand (museumsnr, gjenstandsbeskrivelse) "
            "VALUES ('T-2', 'Skje') RETURNING gjenstandid"));
        // The CTE creates a hendelser row and stores its hid as the object's gjterm_hid, so only
        // terms linked under that hid count as the object's current terms.
        m_named = server.Value(QStringLiteral(
            "WITH h AS (INSERT INTO nax_etno_gjenstand_o.hendelser DEFAULT VALUES RETURNING hid) "
            "INSERT INTO nax_etno_gjenstand_o.gjenstand (museumsnr, gjterm_hid, emisk) "
            "SELECT 'T-3', hid, 'kalabash' FROM h RETURNING gjenstandid"));
        // Both %1 markers become m_named. Terms -1 and -2 are linked under gjterm_hid. Term -3
        // gets a fresh hendelser row, so it must not appear in the object's name.
        server.Query(QStringLiteral(
            "INSERT INTO nax_etno_gjenstand_o.gjenstandstermer (gjenstandstermid, gjenstandsterm) VALUES "
            "(-1, 'Øse'), (-2, 'Kalebass'), (-3, 'Skål'); "
            "INSERT INTO nax_etno_gjenstand_o.gjenstand_gjterm (gjenstandid, hid, gjenstandstermid) "
            "SELECT gjenstandid, gjterm_hid, t FROM nax_etno_gjenstand_o.gjenstand, unnest(ARRAY[-1, -2]) t "
            "WHERE gjenstandid = %1; "
            // A term of an earlier classification is no longer the object's name.
            "WITH h AS (INSERT INTO nax_etno_gjenstand_o.hendelser DEFAULT VALUES RETURNING hid) "
            "INSERT INTO nax_etno_gjenstand_o.gjenstand_gjterm (gjenstandid, hid, gjenstandstermid) "
            "SELECT %1, hid, -3 FROM h").arg(m_named));
    }

    void TearDown() override
    {
        // The negative term ids let TearDown remove the test terms by gjenstandstermid < 0 without
        // touching any other terms.
        Superuser().Query(QStringLiteral("DELETE FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid IN (%1, %2, %3); "
                                         "DELETE FROM nax_etno_gjenstand_o.gjenstandstermer WHERE gjenstandstermid < 0")
                              .arg(m_odd, m_plain, m_named));
        OracleDatabaseTest::TearDown();
    }

    // The document a report procedure writes for the ids, run by the user.
    static QString Report(const QString& user, const QString& procedure, const QStringList& ids)
    {
        // Each id becomes a quoted text literal with its quotes doubled, so 1' or '1'='1 stays one
        // array element and an empty QString becomes ''.
        QStringList quoted;
        for (const QString& id : ids)
            quoted << QLatin1Char('\'') + QString(id).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        PgClient client(database().as(user));
        // The writer's buffer (or '' if it is null) is copied into a session setting, with false
        // keeping it past the block. This lets the SELECT on the same connection return it as a
        // value.
        return client.Value(QStringLiteral(
            "DO $$ DECLARE w nax_metadata.nax_writer_t := ROW(''); BEGIN "
            "CALL nax_rapport.%1(CAST(ARRAY[%2]::text[] AS nax_metadata.objekt_id_liste_t), w); "
            "PERFORM set_config('nax.report_test', coalesce(w.resultatbuffer, ''), false); END $$; "
            "SELECT current_setting('nax.report_test')").arg(procedure, quoted.join(QLatin1Char(','))));
    }

    // Errors from Execute reach the caller; the stylesheet test catches them as EOracleError.
    static QString Transform(TOracleSession& session, const QString& xml, const QString& url)
    {
        TOracleQuery query;
        query.SetSession(&session);
        query.SetSQL(kApply);
        query.DeclareVariable(QStringLiteral("I_XML"), otCLOB);
        query.DeclareVariable(QStringLiteral("I_STYLESHEETURL"), otString);
        query.DeclareVariable(QStringLiteral("O_RESULT"), otCLOB);
        query.SetVariable(QStringLiteral("I_XML"), xml);
        query.SetVariable(QStringLiteral("I_STYLESHEETURL"), url);
        query.Execute();
        return query.GetVariable(QStringLiteral("O_RESULT")).toString();
    }

    QString m_odd;
    QString m_plain;
    QString m_named;
};

} // namespace

TEST_F(ReportSchemaTest, TheObjectListKeepsTheOrderOfTheIdsAndItsTextsStayText)
{
    const QString xml = Report(NaxTest::kGuest, QStringLiteral("gjenstandsliste"), {m_plain, m_odd});
    // The ids are passed as T-2, then T-1, so the XML must list T-2 first.
    EXPECT_LT(xml.indexOf(QStringLiteral("T-2")), xml.indexOf(QStringLiteral("T-1")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<beskrivelse>Kniv &lt;stor&gt; &amp; skarp</beskrivelse>"))) << qPrintable(xml);

    auto session = LogOn(NaxTest::kGuest);
    const QString html = Transform(*session, xml, QStringLiteral("rapport/gjenstandsliste.xsl"));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>Kniv &lt;stor&gt; &amp; skarp</td>"))) << qPrintable(html);
    EXPECT_TRUE(html.contains(QStringLiteral("Antall gjenstander: 2")));
}

// An object's name in the list and on the card is its current object terms, else its emic
// name, else nothing.
TEST_F(ReportSchemaTest, TheObjectsAreNamedByTheirTermsOrTheirEmicName)
{
    // T-3 is named by its two current terms, joined as Kalebass/Øse, and leaves out term -3. T-1
    // falls back to its emic name, and T-2 has no navn element, so beskrivelse follows museumsnr
    // directly.
    const QString xml = Report(NaxTest::kGuest, QStringLiteral("gjenstandsliste"), {m_named, m_odd, m_plain});
    const QString names[] = {QStringLiteral("<museumsnr>T-3</museumsnr><navn>Kalebass/Øse</navn>"),
                             QStringLiteral("<museumsnr>T-1</museumsnr><navn>kniv</navn>"),
                             QStringLiteral("<museumsnr>T-2</museumsnr><beskrivelse>")};
    for (const QString& name : names)
        EXPECT_TRUE(xml.contains(name)) << qPrintable(name) << "\n" << qPrintable(xml);
    // The card report must build the name the same way as the list.
    EXPECT_TRUE(Report(NaxTest::kGuest, QStringLiteral("gjenstandskort"), {m_named})
                    .contains(QStringLiteral("<navn>Kalebass/Øse</navn>")));
}

TEST_F(ReportSchemaTest, IdsThatAreNoObjectIdsChangeNothing)
{
    const QString alone = Report(NaxTest::kGuest, QStringLiteral("gjenstandskort"), {m_plain});
    EXPECT_TRUE(alone.contains(QStringLiteral("T-2")));
    // A quoted string, "x" and an empty id match no object, so the report must equal the one for
    // m_plain alone.
    EXPECT_EQ(Report(NaxTest::kGuest, QStringLiteral("gjenstandskort"),
                     {QStringLiteral("1' or '1'='1"), m_plain, QStringLiteral("x"), QString()}),
              alone);
    // With no ids, the card report is only the empty root element.
    EXPECT_EQ(Report(NaxTest::kGuest, QStringLiteral("gjenstandskort"), {}), QStringLiteral("<kort/>"));
}

TEST_F(ReportSchemaTest, TheTransformationFindsItsStylesheetOnlyOnTheServer)
{
    auto session = LogOn(NaxTest::kGuest);
    // If no error is thrown, the lambda records a failure and returns code 0 with an empty
    // message, so the caller's checks fail instead of reading an error that does not exist.
    const auto failure = [&](const QString& xml, const QString& url) {
        try {
            Transform(*session, xml, url);
        } catch (const EOracleError& error) {
            return error;
        }
        ADD_FAILURE() << "no error for " << qPrintable(url);
        return EOracleError(0, {});
    };
    // The URL has no row in the server's stylesheet table, so the call must fail with code 20044
    // and name the URL.
    const EOracleError unknown = failure(QStringLiteral("<gjenstander/>"), QStringLiteral("http://example.org/a.xsl"));
    EXPECT_EQ(unknown.ErrorCode(), 20044);
    EXPECT_TRUE(unknown.Message().contains(QStringLiteral("http://example.org/a.xsl"))) << qPrintable(unknown.Message());
    // The root element is never closed, so the parser must reject the input.
    EXPECT_TRUE(failure(QStringLiteral("<gjenstander>"), QStringLiteral("rapport/gjenstandsliste.xsl"))
                    .Message()
                    .contains(QStringLiteral("error parsing XML")));

    // A stylesheet may not read files of the server.
    Superuser().Query(QStringLiteral(
        "INSERT INTO nax_metadata.rapport__stylesheet_dokument VALUES ('test/fil.xsl', "
        "'<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:template match=\"/\"><x><xsl:copy-of select=\"document(''file:///etc/hostname'')\"/></x>"
        "</xsl:template></xsl:stylesheet>')"));
    // The inserted stylesheet calls document() on a file URL, and the error must mention the
    // stylesheet.
    EXPECT_TRUE(failure(QStringLiteral("<a/>"), QStringLiteral("test/fil.xsl")).Message().contains(QStringLiteral("stylesheet")));
    // The session goes on after the failures.
    EXPECT_TRUE(Transform(*session, QStringLiteral("<gjenstander/>"), QStringLiteral("rapport/gjenstandsliste.xsl"))
                    .contains(QStringLiteral("Antall gjenstander: 0")));
}

TEST_F(ReportSchemaTest, EveryoneReadsTheCatalogueAndOnlyAdministratorsWriteIt)
{
    const QString change = QStringLiteral("update rapport__rapport set tittel = 'Ny' where rapportnavn = 'ADRESSELISTE'");
    for (const QString& user : {NaxTest::kGuest, NaxTest::kCurator}) {
        SCOPED_TRACE(qPrintable(user));
        auto session = LogOn(user);
        // Guest and curator both see the two catalogue rows for tabell_id 1, but each one's update
        // throws.
        EXPECT_EQ(Select(*session, QStringLiteral("select count(*) from rapport__rapport_objekttype where tabell_id = 1")).toInt(), 2);
        EXPECT_THROW(Exec(*session, change), EOracleError);
    }
    auto administrator = LogOn(NaxTest::kAdministrator);
    Exec(*administrator, change);
    EXPECT_EQ(Select(*administrator, QStringLiteral("select tittel from rapport__rapport where rapportnavn = 'ADRESSELISTE'")),
              QVariant(QStringLiteral("Ny")));
    // Rollback undoes the administrator's change to the title, so the catalogue is the same for
    // the tests that follow.
    administrator->Rollback();
}
