/*
 * Tests the collection's SQL against the demo data through a curator's session. The first test
 * runs each text the viewers use to read the collection, binding values taken from a seed query,
 * and expects rows back. The second compares the free-text search through Contains with what a
 * superuser's plain PostgreSQL pattern over the same descriptions finds. It also checks that
 * malformed search queries raise a server error, and that the search is answered by the text
 * index.
 */
#include "OracleTestSupport.h"


using namespace OracleTest;

namespace {

// A text the viewers send to read the collection, as they send it. Its bind values come from
// the first row of a plain query on the demo data, so that the text is tried on rows that
// exist: each column of that row binds the variable of the same name, except the column
// named in `appended`, whose value the viewer appends to the text instead.
struct ReadingCase {
    // Passed to SCOPED_TRACE, so a failure names the viewer's text it came from.
    const char* name;
    // Sent unchanged, including spelling and spacing, such as the trailing space in
    // "gjenstandid=:id " or the bind name ":HID".
    QString sql;
    // Column names or aliases must match the text's variables: "measurements" selects gjenstandid
    // as id and maal_hid as hid to bind :id and :hid.
    QString seed;
    // Left empty, every column of the seed row is bound; set, that column is removed from the
    // binds and its value is concatenated onto the text.
    QString appended = {};
};

// A dataset's text is a list of lines; the layer receives them joined by line breaks.
QString Lines(std::initializer_list<const char*> lines)
{
    // Lines are joined with '\n' and no trailing break, so {"a", "b"} gives "a\nb".
    QStringList joined;
    for (const char* line : lines)
        joined << QString::fromUtf8(line);
    return joined.join('\n');
}

// Adds nothing to OracleDatabaseTest; it exists so the tests below share that fixture.
class CollectionSqlTest : public OracleDatabaseTest {};

} // namespace

// Each case passes when its text returns at least one row for binds that exist in the demo data.
TEST_F(CollectionSqlTest, TheViewersReadingTextsReturnRowsOfTheDemoData)
{
    // The two view cases end in "gjenstandid=" with no variable, so their seed value is appended
    // and nothing is bound.
    const QList<ReadingCase> cases = {
        {"object terms of the revision",
         Lines({"select g.rowid,gjenstandsterm,gjenstandid,g.gjenstandstermid", "from gjenstand_gjterm g, gjenstandstermer gt",
                "where gjenstandid=:id", "and g.hid=:hid", "and g.gjenstandstermid=gt.gjenstandstermid"}),
         "select gjenstandid id, hid from gjenstand_gjterm"},
        {"measurements",
         Lines({"select m.rowid,gjenstandid,lengde,bredde,høyde,tykkelse,stl,stb,sth,stt,diameter,stm,tvm,vekt,annetmaal,hid",
                "from maal m,gjenstand g", "where gjenstandid=:id ", "and maal_hid=:hid", "and maal_hid=m.hid"}),
         "select gjenstandid id, maal_hid hid from gjenstand where maal_hid is not null"},
        {"condition descriptions",
         Lines({"select gt.rowid,tilstandsbeskrivelse,gjenstandid,gt.tilstandsbeskrid, hid",
                "from gjenstand_tilstand gt, tilstandsbeskrivelser tb", "where gjenstandid=:id", "and gt.hid=:hid",
                "and gt.tilstandsbeskrid=tb.tilstandsbeskrId"}),
         "select gjenstandid id, hid from gjenstand_tilstand"},
        {"materials",
         Lines({"select gm.rowid,gm.matrid,gm.hid,materiale,materialtype,materialelement",
                "from  materialer m, gjenstand_materiale gm", "where gm.gjenstandid=:id", "and gm.hid=:hid",
                "and gm.matrid = m.matrid"}),
         "select gjenstandid id, hid from gjenstand_materiale"},
        {"classification note flag", Lines({"select rowid,has_note", "from klassifikasjon", "where hid=:hid"}),
         "select hid from klassifikasjon"},
        {"object description",
         Lines({"select a.rowid,a.beskrivelse,a.hid", "from gjenstandsbeskrivelser a,gjenstand ga",
                "where ga.gjenstandid =:gjenstandid", "and ga.gjenstandsbeskrivelse_hid=a.hid"}),
         "select gjenstandid from gjenstand where gjenstandsbeskrivelse_hid is not null"},
        {"revisers",
         Lines({"select ha.rowid,t2.navn,ha.aktorid,r.rolle,h.start_dato",
                "from gjenstand_hendelse_rolle gh, hendelser h,person t2, hendelse_aktor_rolle ha, rolle r",
                "where gh.gjenstandid=:gjenstandid", "and h.del_av=:hid", "and gh.hid=h.hid", "and gh.hid=ha.hid",
                "and ha.rolleid=r.rolleid", "and ha.aktorid=t2.aktorid", "order by start_dato desc"}),
         "select gh.gjenstandid, h.del_av hid from gjenstand_hendelse_rolle gh, hendelser h, hendelse_aktor_rolle ha, "
         "person p where gh.hid = h.hid and ha.hid = h.hid and ha.aktorid = p.aktorid and h.del_av is not null"},
        {"valid places of use", "select * from v_app_objekt_gyldig_sted t where gjenstandid=",
         "select gjenstandid from v_app_objekt_gyldig_sted", "GJENSTANDID"},
        {"valid people groups", "select * from v_app_objekt_gyldig_folk t where gjenstandid=",
         "select gjenstandid from v_app_objekt_gyldig_folk", "GJENSTANDID"},
        {"object header",
         Lines({"SELECT rowid,museumsnr,unr,strekkodeid,emisk, gjenstandid,antall,status,currentplace,currentplace_hid, "
                "maal_hid, gjenstandsbeskrivelse_hid",
                "FROM  gjenstand", "where gjenstandid=:gjenstandid"}),
         "select gjenstandid from gjenstand"},
        {"date of the current placement",
         Lines({"select start_dato", "from hendelser h,gjenstand g", "where g.gjenstandid=:gjenstandid",
                "and g.currentplace_hid = h.hid"}),
         "select gjenstandid from gjenstand where currentplace_hid is not null"},
        {"current loan",
         Lines({"select u.hid,u.saksnr,forfallsdato,start_dato utlaansdato,utlaansnr", "from gjenstand g, utlaan u,hendelser h",
                "where g.gjenstandid=:gjenstandid", "and g.utlaan_hid=u.hid", "and u.hid=h.hid"}),
         "select gjenstandid from gjenstand where utlaan_hid is not null"},
        {"management history",
         Lines({"select h.hendelsestype, he.hid,hd.start_dato, h.hendelsestypeid",
                "from gjenstand_hendelse_rolle g, hendelser hd,hendelse_hendelsestyper he,hendelsestyper h",
                "where gjenstandid=:gjenstandid", "and g.hid= hd.hid", "and hd.hid=he.hid",
                "and he.hendelsestypeid=h.hendelsestypeid", "order by hid desc"}),
         "select g.gjenstandid from gjenstand_hendelse_rolle g, hendelse_hendelsestyper he where g.hid = he.hid"},
        {"actors of an event",
         Lines({"select ha.rowid,ha.hid,navn,rolle", "from hendelse_aktor_rolle ha,person p, rolle r", "where ha.hid=:hid",
                "and ha.rolleid=r.rolleid", "and ha.aktorid=p.aktorid"}),
         "select ha.hid from hendelse_aktor_rolle ha, person p where ha.aktorid = p.aktorid"},
        {"places of an event",
         Lines({"select he.hid,rolle,stedtekst", "from hendelse_sted_rolle he,rolle,sted ", "where he.hid=:hID",
                "and he.rolleid = rolle.rolleid", "and rolle.rolle = 'til sted'", "and he.stedid = sted.stedid"}),
         "select he.hid from hendelse_sted_rolle he, rolle r where he.rolleid = r.rolleid and r.rolle = 'til sted'"},
        {"date of an event",
         Lines({"select he.rowid,he.tidid,date_start", "from tid  t,hendelse_tid_rolle he", "where hid =:HID",
                "and he.tidid=t.tidid"}),
         "select hid from hendelse_tid_rolle"},
        {"closed flag of an event", Lines({"select rowid,hid,avsluttet", "from hendelser", "where hid=:hid"}),
         "select hid from hendelser"},
    };

    // One curator session runs every seed and every text, so both see the data through the same
    // rights.
    auto session = LogOn(NaxTest::kCurator);
    for (const ReadingCase& reading : cases) {
        SCOPED_TRACE(reading.name);
        // Each case is caught on its own, so one failing text is reported and the loop goes on to
        // the next.
        try {
            const QList<Row> seeds = QueryRows(*session, reading.seed);
            // With no seed row there is nothing to bind, so the case fails and the text is not
            // run.
            if (seeds.isEmpty()) {
                ADD_FAILURE() << "no demo rows for " << qPrintable(reading.seed);
                continue;
            }
            // A copy, so take below removes the appended column from the binds without touching
            // seeds.
            Row binds = seeds.first();
            QString sql = reading.sql;
            // For "valid places of use", the GJENSTANDID value is taken out and concatenated after
            // "gjenstandid=".
            if (!reading.appended.isEmpty())
                sql += binds.take(reading.appended).toString();
            // Only emptiness is checked; the row values are not compared with anything.
            EXPECT_FALSE(QueryRows(*session, sql, binds).isEmpty());
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// The free-text search of the objects' descriptions as users write it, each query against
// what a plain pattern over the same column finds: a term finds the words that begin with it,
// so "perle" finds "perler"; the wildcards, the operators, a phrase, upper case.
TEST_F(CollectionSqlTest, FreeTextFindsWhatThePatternsOverTheTextFind)
{
    // One query as a user would type it, paired with the condition that should select the same
    // objects.
    struct FreeTextCase {
        const char* query;
        // In these patterns, \m anchors the start of a word and \M its end: "%erler" becomes
        // 'erler\M', so the term must end a word, while "p_rler" becomes '\mp.rler\M', a whole
        // word with any one letter in the second place.
        const char* pattern; // a condition on d, the description, in the server's own SQL
        // Without this flag, two empty lists would pass as equal; "kniv & tre" expects none.
        bool rows;           // the demo data hold some
    };
    const QList<FreeTextCase> cases = {
        {"perle", "d ~* '\\mperle'", true},
        {"%perle%", "d ILIKE '%perle%'", true},
        {"PERLER", "d ~* '\\mperler'", true},
        {"%erler", "d ~* 'erler\\M'", true},
        {"p_rler", "d ~* '\\mp.rler\\M'", true},
        {"kniv & tre", "d ~* '\\mkniv' AND d ~* '\\mtre'", false},
        {"kniv and fra", "d ~* '\\mkniv' AND d ~* '\\mfra'", true},
        {"kniv | perle", "d ~* '\\mkniv' OR d ~* '\\mperle'", true},
        {"kniv or perle", "d ~* '\\mkniv' OR d ~* '\\mperle'", true},
        {"kniv ~ tre", "d ~* '\\mkniv' AND d !~* '\\mtre'", true},
        {"kniv not perler", "d ~* '\\mkniv' AND d !~* '\\mperler'", true},
        {"påsydde perler", "d ~* '\\mpåsydde perler'", true},
        {"\"Påsydde perler\"", "d ~* '\\mpåsydde perler'", true},
        {"(kniv | øks) & %perle%", "(d ~* '\\mkniv' OR d ~* '\\møks') AND d ILIKE '%perle%'", true},
    };
    // Only the search runs as curator; the expected ids come from the superuser, who reads the
    // table directly.
    auto session = LogOn(NaxTest::kCurator);
    // The query is placed inside single quotes in the Contains call unchanged, and the ids come
    // back as strings in gjenstandid order, in the same form as the superuser's list.
    const auto found = [&session](const QString& query) {
        QStringList ids;
        for (const Row& row : QueryRows(*session, QStringLiteral("select gjenstandid from gjenstand where "
                                                                 "Contains(gjenstandsbeskrivelse, '%1') > 0 order by 1")
                                                      .arg(query)))
            ids << row.first().toString();
        return ids;
    };
    for (const FreeTextCase& c : cases) {
        SCOPED_TRACE(c.query);
        // The subquery renames the description to d, so every pattern can refer to the column by
        // that one name.
        const QStringList expected = Superuser().Query(
            QStringLiteral("SELECT gjenstandid FROM (SELECT gjenstandid, gjenstandsbeskrivelse d FROM "
                           "nax_etno_gjenstand_o.gjenstand) g WHERE %1 ORDER BY 1").arg(QString::fromUtf8(c.pattern)));
        // Compares ordered lists, so a missing or extra object fails even when the counts match.
        EXPECT_EQ(found(QString::fromUtf8(c.query)), expected);
        EXPECT_EQ(!expected.isEmpty(), c.rows);
    }
    // Unbalanced brackets, a dangling operator, an unclosed quote and a lone wildcard must each be
    // rejected, not searched.
    for (const char* unreadable : {"(kniv", "kniv)", "kniv &", "| kniv", "\"kniv", "%"}) {
        SCOPED_TRACE(unreadable);
        // If found returns, even with an empty list, the query was accepted, and the test fails.
        try {
            found(QString::fromUtf8(unreadable));
            ADD_FAILURE() << "an unreadable query found rows";
        } catch (const EOracleError& error) {
            // Either of the server's two messages is accepted; any other EOracleError text fails
            // and is printed, and other exception types leave the test.
            EXPECT_TRUE(error.Message().contains(QStringLiteral("kan ikke tolkes"))
                        || error.Message().contains(QStringLiteral("minst én bokstav")))
                << error.Message().toStdString();
        }
    }
    // The text index answers the search, not a reading of every description.
    const QString plan = Superuser().Query(QStringLiteral(
        "SET enable_seqscan = off; EXPLAIN SELECT gjenstandid FROM nax_etno_gjenstand_o.gjenstand g "
        "WHERE nax_charutil.text_matches(g.gjenstandsbeskrivelse, 'kniv | %perle%')")).join(QLatin1Char('\n'));
    // The plan lines are joined with '\n' first, so the index may be named on any line of the
    // plan.
    EXPECT_TRUE(plan.contains(QStringLiteral("gjenstand_beskrivelse_text_idx"))) << plan.toStdString();
}
