/*
 * Tests the server packages that the HTML object view, the picture loader and the translation
 * viewer call, through the client's own session and query classes. A fixture table made once per
 * suite holds two pictures and a canary row. Buffer and Pieces read a document piece by piece
 * until an empty piece comes back, AsHtml renders an object and returns its size, and Picture
 * prepares a picture with retrievelob and then reads it with readlob until a short piece. Tests
 * log on as guest or curator, prepare data as superuser, and read each refusal as an error number
 * through ErrorCodeOf.
 */
#include "OracleError.h"
#include "OracleTestSupport.h"

#include <gtest/gtest.h>

using namespace OracleTest;
using namespace NaxTest;

namespace {

// The blocks as the HTML view and the translation viewer send them.
const QString kFirstBuffer = QStringLiteral("begin NAX_ETNO_GJENSTAND_O.Nax_ObjectPresentation.FirstBuffer(:Buffer); end;");
// NextBuffer goes on from where the previous call on the same session stopped; Pieces depends on
// that order.
const QString kNextBuffer = QStringLiteral("begin NAX_ETNO_GJENSTAND_O.Nax_ObjectPresentation.NextBuffer(:Buffer); end;");
// Buffer and Size are both outputs; the block is called again and again after retrievelob.
const QString kReadLob = QStringLiteral("begin nax.nax_lobconvert.readlob(:Buffer, :Size); end;");
// Sent with the viewer's exact quoting and layout, named argument included.
const QString kDropString = QStringLiteral("begin\n  \"NAX_TRANSLATION_ADMIN\".\"DROP_STRING\"(ID => :ID);\nend;");

// A picture table of the test's own: one picture of 10 000 bytes, one of three; and a
// canary row that a statement smuggled into a picture request would remove.
const char* const kFixture = R"sql(
CREATE TABLE nax_felles.test_bilde (bilde_id integer PRIMARY KEY, bilde bytea, navn text);
INSERT INTO nax_felles.test_bilde VALUES (1, decode(repeat('ab', 10000), 'hex'), 'ti tusen'),
                                         (2, '\x010203', 'tre'), (3, NULL, 'kanari');
GRANT SELECT ON nax_felles.test_bilde TO naxr_samling_les;
)sql";

class SharedViewerSchemaTest : public OracleDatabaseTest {
public:
    static void SetUpTestSuite()
    {
        // The base setup runs first, so Superuser can connect; the fixture is then made once for
        // the suite, not once per test.
        OracleDatabaseTest::SetUpTestSuite();
        Superuser().Query(QString::fromUtf8(kFixture));
    }

protected:
    // Runs a block whose only bind is the output string Buffer and returns what the server left in
    // it.
    static QString Buffer(TOracleSession& session, const QString& block)
    {
        TOracleQuery query;
        query.SetSession(&session);
        query.SetSQL(block);
        query.DeclareVariable(QStringLiteral("Buffer"), otString);
        query.Execute();
        return query.GetVariable(QStringLiteral("Buffer")).toString();
    }

    // The whole document in its pieces, as the view reads it.
    static QStringList Pieces(TOracleSession& session)
    {
        QStringList pieces;
        // The first empty piece ends the loop, so an empty document gives an empty list.
        for (QString piece = Buffer(session, kFirstBuffer); !piece.isEmpty(); piece = Buffer(session, kNextBuffer))
            pieces << piece;
        return pieces;
    }

    // Renders the row of table with the given key into the session's document and returns its
    // size; a refused table or key comes out of Execute as an error, which ErrorCodeOf turns into
    // its number.
    static qint64 AsHtml(TOracleSession& session, const QString& table, const QString& key)
    {
        TOracleQuery query;
        query.SetSession(&session);
        query.SetSQL(QStringLiteral("begin select NAX_ETNO_GJENSTAND_O.Nax_ObjectPresentation.AsHtml(:TABELL, :NOKKEL, "
                                    "'QT') into :BufferSize from dual; end;"));
        query.DeclareVariable(QStringLiteral("TABELL"), otString);
        query.DeclareVariable(QStringLiteral("NOKKEL"), otString);
        query.DeclareVariable(QStringLiteral("BufferSize"), otInteger);
        query.SetVariable(QStringLiteral("TABELL"), table);
        query.SetVariable(QStringLiteral("NOKKEL"), key);
        query.Execute();
        return query.GetVariable(QStringLiteral("BufferSize")).toLongLong();
    }

    // The picture's bytes and the sizes each readlob call gave.
    static QByteArray Picture(TOracleSession& session, const QString& sql, QList<qint64>& sizes)
    {
        // The SQL is sent inside a quoted literal, so its single quotes are doubled: where navn =
        // 'x' goes out as where navn = ''x''.
        TOracleQuery retrieve;
        retrieve.SetSession(&session);
        retrieve.SetSQL(QStringLiteral("begin nax.nax_lobconvert.retrievelob('%1', 'BLOB', 'image/bmp', 'image/jpeg', "
                                       ":BufferSize, 0, 0);end;")
                            .arg(QString(sql).replace(QLatin1Char('\''), QStringLiteral("''"))));
        retrieve.DeclareVariable(QStringLiteral("BufferSize"), otInteger);
        retrieve.Execute();
        QByteArray bytes;
        // A size of zero or less means there is nothing to read, and readlob is never called.
        if (retrieve.GetVariable(QStringLiteral("BufferSize")).toLongLong() <= 0)
            return bytes;
        TOracleQuery read;
        read.SetSession(&session);
        read.SetSQL(kReadLob);
        read.DeclareVariable(QStringLiteral("Buffer"), otBLOB);
        read.DeclareVariable(QStringLiteral("Size"), otInteger);
        qint64 size = 0;
        do {
            read.Execute();
            size = read.GetVariable(QStringLiteral("Size")).toLongLong();
            sizes << size;
            // The BLOB buffer can hold more than Size bytes; only the first Size bytes belong to
            // this piece.
            bytes += read.GetVariable(QStringLiteral("Buffer")).toByteArray().left(int(size));
        } while (size > 9999);
        return bytes;
    }
};

TEST_F(SharedViewerSchemaTest, PiecesJoinExactlyAcrossMultiByteBorders)
{
    auto session = LogOn(kGuest);
    // Borders fall inside "æøå" twice; the first piece may also be empty.
    const QString document = QString(32511, QLatin1Char('x')) + QStringLiteral("æøå") + QString(32509, QLatin1Char('y'))
        + QStringLiteral("æøå") + QStringLiteral("slutt");
    // Puts the document in the session setting that the presentation package reads; false keeps it
    // for the session, not just the transaction.
    QueryRows(*session, QStringLiteral("select set_config('nax.objpres_side', :D, false) from dual"),
              {{QStringLiteral("D"), document}});
    const QStringList pieces = Pieces(*session);
    // The document has 32511 + 3 + 32509 + 3 + 5 = 65031 characters; a first piece of 32512 ends
    // right after the first 'æ', a second of the same length ends right after the second, and
    // "øåslutt" is left for the third.
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces[0].size(), 32512);
    EXPECT_EQ(pieces.join(QString()), document);
    // An empty setting must give an empty first piece, so the view reads nothing.
    QueryRows(*session, QStringLiteral("select set_config('nax.objpres_side', '', false) from dual"));
    EXPECT_TRUE(Pieces(*session).isEmpty());
}

TEST_F(SharedViewerSchemaTest, PagesEscapeWhatUsersTypedAndLinkWithEncodedValues)
{
    auto server = Superuser();
    // The museum number and description carry markup, quotes and a SQL comment marker; RETURNING
    // gives the new key.
    const QString id = server.Value(QStringLiteral(
        "INSERT INTO nax_etno_gjenstand_o.gjenstand (museumsnr, gjenstandsbeskrivelse) "
        "VALUES ('T<9>', '<img src=\"internal://database/display.cgi?exec=x\"> ''); drop table x; --') "
        "RETURNING gjenstandid"));
    auto session = LogOn(kGuest);
    EXPECT_GT(AsHtml(*session, QStringLiteral("GJENSTAND"), id), 0);
    const QString page = Pieces(*session).join(QString());
    // What the user typed must appear escaped as HTML entities, never as live markup.
    EXPECT_TRUE(page.contains(QStringLiteral("Museumsnr. T&lt;9&gt;")));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;img src=&quot;internal://database/display.cgi?exec=x&quot;&gt; "
                                             "&#39;); drop table x; --")));
    EXPECT_FALSE(page.contains(QStringLiteral("<img src=\"internal://database/display.cgi")));

    // A person's page links its objects by a call with literal arguments, percent-encoded.
    const QString person = server.Value(QStringLiteral("SELECT min(aktorid) FROM nax_etno_gjenstand_o.hendelse_aktor_rolle "
                                                       "WHERE aktorid IN (SELECT aktorid FROM nax_felles.person)"));
    // Any actor who is a person and is linked to an event; min picks one the same way on every
    // run.
    EXPECT_GT(AsHtml(*session, QStringLiteral("PERSON"), person), 0);
    // The link's arguments are percent-encoded, %28 for '(' and %27 for the quote, and the
    // separator between query parameters is written &amp;.
    EXPECT_TRUE(Pieces(*session).join(QString()).contains(
        QStringLiteral("display.cgi?schema=NAX_ETNO_GJENSTAND_O.Nax_ObjectPresentation&amp;exec=AsHtml%28%27GJENSTAND%27")));
    // Removes the test object so later tests see the demo data as it was.
    server.Query(QStringLiteral("DELETE FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = ") + id);
}

// An object's events are listed by date, kind and actors, without the database's own
// numbers of the events.
TEST_F(SharedViewerSchemaTest, AnObjectsEventsShowNoInternalNumbers)
{
    auto server = Superuser();
    const QString id = server.Value(QStringLiteral(
        "INSERT INTO nax_etno_gjenstand_o.gjenstand (museumsnr) VALUES ('T-hendelse') RETURNING gjenstandid"));
    const QString hid = server.Value(QStringLiteral(
        "INSERT INTO nax_etno_gjenstand_o.hendelser (start_dato) VALUES ('1880-10-12') RETURNING hid"));
    // Links the new object to the new event with the lowest role number, so the page lists exactly
    // this event.
    server.Query(QStringLiteral("INSERT INTO nax_etno_gjenstand_o.gjenstand_hendelse_rolle (gjenstandid, hid, rolleid) "
                                "SELECT %1, %2, min(rolleid) FROM nax_etno_gjenstand_o.rolle").arg(id, hid));
    auto session = LogOn(kGuest);
    ASSERT_GT(AsHtml(*session, QStringLiteral("GJENSTAND"), id), 0);
    const QString page = Pieces(*session).join(QString());
    // The event date shows as day.month.year in the first cell of the events table.
    EXPECT_TRUE(page.contains(QStringLiteral("<h2>Hendelser</h2><table><tr><td>12.10.1880</td>"))) << qPrintable(page);
    // The event's own key must not appear as a table cell.
    EXPECT_FALSE(page.contains(QStringLiteral("<td>") + hid + QStringLiteral("</td>"))) << qPrintable(page);
    server.Query(QStringLiteral("DELETE FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = %1; "
                                "DELETE FROM nax_etno_gjenstand_o.hendelser WHERE hid = %2").arg(id, hid));
}

TEST_F(SharedViewerSchemaTest, UnknownTablesKeysAndObjectsAreRefused)
{
    auto session = LogOn(kGuest);
    // 20702 for a table the view does not render, 20703 for a malformed or empty key, 20704 for a
    // number that matches no row, for objects and persons alike.
    const struct {
        const char* table;
        const char* key;
        int code;
    } cases[] = {
        {"HENDELSER", "1", 20702},
        {"GJENSTAND", "1 or 1=1", 20703},
        {"GJENSTAND", "", 20703},
        {"GJENSTAND", "999999999", 20704},
        {"PERSON", "999999999", 20704},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorCodeOf([&] { AsHtml(*session, QString::fromUtf8(c.table), QString::fromUtf8(c.key)); }), c.code)
            << c.table << " " << c.key;
}

TEST_F(SharedViewerSchemaTest, PicturesComeInPiecesOfTenThousandBytes)
{
    auto session = LogOn(kGuest);
    QList<qint64> sizes;
    const QByteArray bytes
        = Picture(*session, QStringLiteral("select bilde from nax_felles.test_bilde where bilde_id = 1"), sizes);
    // 10 000 bytes of 0xab, as the fixture decodes 'ab' repeated 10 000 times from hex.
    EXPECT_EQ(bytes, QByteArray(10000, char(0xab)));
    EXPECT_EQ(sizes, (QList<qint64> {10000, 0}));
    sizes.clear();
    sizes.clear();
    EXPECT_EQ(Picture(*session, QStringLiteral("select bilde from nax_felles.test_bilde where bilde_id = 2"), sizes),
              QByteArray("\x01\x02\x03"));
    EXPECT_EQ(sizes, (QList<qint64> {3}));
    // A card picture of the demo, stored as the image type.
    const QString mediaFile = Superuser().Value(QStringLiteral(
        "SELECT min(f.mediafil_id) FROM nax_felles.felles__media_fil f JOIN nax_felles.felles__media_objekt o "
        "USING (media_objekt_id) WHERE o.samlingsid = 'etnokort'"));
    sizes.clear();
    // The bytes must start with "BM", the header of a BMP file.
    EXPECT_TRUE(
        Picture(*session, QStringLiteral("select bilde from nax_felles.felles__media_fil where mediafil_id = ") + mediaFile,
                sizes)
            .startsWith("BM"));
}

TEST_F(SharedViewerSchemaTest, PictureRequestsRunNothingButOnePictureSelect)
{
    // Logged on as the curator, who may read the fixture table.
    auto session = LogOn(kCurator);
    // 20711 for anything beyond one plain select with a key comparison (a second statement, an or,
    // a subquery, a function call), 20712 for an unknown table, 20713 for selecting navn or a row
    // of pg_authid, 20714 for a filter on a column other than the key.
    const struct {
        const char* sql;
        int code;
    } cases[] = {
        {"select bilde from nax_felles.test_bilde where bilde_id = 1; delete from nax_felles.test_bilde", 20711},
        {"select bilde from nax_felles.test_bilde where bilde_id = 1 or 1=1", 20711},
        {"select (select bilde from nax_felles.test_bilde) from nax_felles.test_bilde where bilde_id = 1", 20711},
        {"select bilde from nax_felles.test_bilde where bilde_id = nax_felles.slett()", 20711},
        {"select bilde from nax_felles.ingen_slik where bilde_id = 1", 20712},
        {"select navn from nax_felles.test_bilde where bilde_id = 1", 20713},
        {"select bilde from nax_felles.test_bilde where navn = 1", 20714},
        {"select rolpassword from pg_authid where oid = 10", 20713},
    };
    for (const auto& c : cases) {
        QList<qint64> sizes;
        EXPECT_EQ(ErrorCodeOf([&] { Picture(*session, QString::fromUtf8(c.sql), sizes); }), c.code) << c.sql;
    }
    // Three rows means the smuggled delete never ran and the canary is still there.
    EXPECT_EQ(Superuser().Value(QStringLiteral("SELECT count(*) FROM nax_felles.test_bilde")), QStringLiteral("3"));
    // The session goes on.
    QList<qint64> sizes;
    // After the refusals the same session still delivers a picture.
    EXPECT_EQ(Picture(*session, QStringLiteral("select bilde from nax_felles.test_bilde where bilde_id = 2"), sizes).size(),
              3);
}

TEST_F(SharedViewerSchemaTest, TranslationPackageKeepsTextsLiterallyAndRefusesWhatIsMissing)
{
    auto session = LogOn(kCurator);
    // Runs a block with its binds and throws away any rows.
    const auto call = [&](const QString& block, const Row& binds) { QueryRows(*session, block, binds); };
    const QString addString
        = QStringLiteral("begin nax_translation_admin.add_string(:ID, :CATEGORY, :LANGUAGE, :TEXT); end;");
    // Quotes, a semicolon and a comment marker must be stored exactly as typed, not interpreted.
    const QString quoted = QStringLiteral("O'Brien's ''tekst'' ; end; --");
    call(addString, {{QStringLiteral("ID"), QStringLiteral("TEST'ID")}, {QStringLiteral("CATEGORY"), QStringLiteral("Meny")},
                     {QStringLiteral("LANGUAGE"), QStringLiteral("nob")}, {QStringLiteral("TEXT"), quoted}});
    // The id TEST'ID is written 'TEST''ID' inside the SQL literal.
    EXPECT_EQ(Select(*session, QStringLiteral("select string from v_nax_trans_translations where id = 'TEST''ID'")),
              quoted);
    const QString add = QStringLiteral(
        "begin\n  \"NAX_TRANSLATION_ADMIN\".\"ADD_TRANSLATION\"(\n    ID => :ID,\n    LANG_CODE => :LANG_CODE,\n"
        "    STRING => :STRING);\nend;");
    const QString replace = QStringLiteral(
        "begin\n  \"NAX_TRANSLATION_ADMIN\".\"REPLACE_TRANSLATION\"(\n    ID => :ID,\n    LANG_CODE => :LANG_CODE,\n"
        "    STRING => :STRING);\nend;");
    const QString drop = QStringLiteral(
        "begin\n  \"NAX_TRANSLATION_ADMIN\".\"DROP_TRANSLATION\"(\n    ID => :ID,\n    LANG_CODE => :LANG_CODE);\nend;");
    // Added here, then sent again among the refusals, where it must fail with 20723 because the
    // translation already exists.
    const Row eng {{QStringLiteral("ID"), QStringLiteral("TEST'ID")}, {QStringLiteral("LANG_CODE"), QStringLiteral("eng")},
                   {QStringLiteral("STRING"), QStringLiteral("it's")}};
    call(add, eng);
    call(replace, {{QStringLiteral("ID"), QStringLiteral("TEST'ID")}, {QStringLiteral("LANG_CODE"), QStringLiteral("eng")},
                   {QStringLiteral("STRING"), QStringLiteral("it is")}});
    EXPECT_EQ(Select(*session, QStringLiteral("select string from v_nax_trans_translations where lang_code = 'eng' "
                                              "and id = 'TEST''ID'")),
              QStringLiteral("it is"));

    const Row unknownString {{QStringLiteral("ID"), QStringLiteral("FINNES_IKKE")},
                             {QStringLiteral("LANG_CODE"), QStringLiteral("eng")}, {QStringLiteral("STRING"), QStringLiteral("x")}};
    const Row unknownLanguage {{QStringLiteral("ID"), QStringLiteral("TEST'ID")}, {QStringLiteral("LANG_CODE"), QStringLiteral("xx")},
                               {QStringLiteral("STRING"), QStringLiteral("x")}};
    const Row missing {{QStringLiteral("ID"), QStringLiteral("TEST'ID")}, {QStringLiteral("LANG_CODE"), QStringLiteral("nno")},
                       {QStringLiteral("STRING"), QStringLiteral("x")}};
    // 20721 unknown string id, 20722 unknown language, 20723 translation already there, 20724
    // translation missing, 20725 empty id, 20726 id already taken; block refers to strings that
    // live until the test ends.
    const struct {
        const QString& block;
        Row binds;
        int code;
    } refusals[] = {
        {add, unknownString, 20721},
        {add, unknownLanguage, 20722},
        {add, eng, 20723},
        {replace, missing, 20724},
        {drop, {{QStringLiteral("ID"), QStringLiteral("TEST'ID")}, {QStringLiteral("LANG_CODE"), QStringLiteral("nno")}}, 20724},
        {addString, {{QStringLiteral("ID"), QString()}, {QStringLiteral("CATEGORY"), QStringLiteral("Meny")},
                     {QStringLiteral("LANGUAGE"), QStringLiteral("nob")}, {QStringLiteral("TEXT"), QStringLiteral("x")}}, 20725},
        {addString, {{QStringLiteral("ID"), QStringLiteral("TEST'ID")}, {QStringLiteral("CATEGORY"), QStringLiteral("Meny")},
                     {QStringLiteral("LANGUAGE"), QStringLiteral("nob")}, {QStringLiteral("TEXT"), QStringLiteral("x")}}, 20726},
        {addString, {{QStringLiteral("ID"), QStringLiteral("NY")}, {QStringLiteral("CATEGORY"), QStringLiteral("Meny")},
                     {QStringLiteral("LANGUAGE"), QStringLiteral("xx")}, {QStringLiteral("TEXT"), QStringLiteral("x")}}, 20722},
        {kDropString, {{QStringLiteral("ID"), QStringLiteral("FINNES_IKKE")}}, 20721},
    };
    for (const auto& r : refusals)
        EXPECT_EQ(ErrorCodeOf([&] { call(r.block, r.binds); }), r.code) << qPrintable(r.block);

    // Drops the translation, then the string, and checks that no translation of the id is left.
    call(drop, {{QStringLiteral("ID"), QStringLiteral("TEST'ID")}, {QStringLiteral("LANG_CODE"), QStringLiteral("eng")}});
    call(kDropString, {{QStringLiteral("ID"), QStringLiteral("TEST'ID")}});
    EXPECT_EQ(Select(*session, QStringLiteral("select count(*) from v_nax_trans_translations where id = 'TEST''ID'")).toInt(),
              0);
    // Rolls back the session's work, so nothing of this test stays in the database.
    session->Rollback();
}

TEST_F(SharedViewerSchemaTest, TheGuestReadsPagesAndWritesNothing)
{
    auto session = LogOn(kGuest);
    // Writes through the translation package, tables and views, all of which a guest must be
    // refused.
    const QString writes[] = {
        QStringLiteral("begin nax_translation_admin.add_string('X', 'Meny', 'nob', 'x'); end;"),
        kDropString,
        QStringLiteral("update nax_felles.bibliografi set \"logg#laast\" = 'N' where bibl_id = 0"),
        QStringLiteral("insert into nax_felles.bibl_litt_felt (bibl_id, feltkode, lpnr_felt, ind1, ind2) "
                       "values (0, 500, 9, 'B', 'B')"),
        QStringLiteral("delete from nax_felles.v_bibl_litt_delfelt where bibl_id = 0"),
        QStringLiteral("insert into nax_felles.systemsak (saksnr) values (999)"),
        QStringLiteral("update nax_felles.v_nax_trans_translations set string = 'x'"),
    };
    // Only a block that names :ID gets a bind, so every statement binds correctly and only the
    // write itself can be refused, each time with 1031.
    for (const QString& sql : writes)
        EXPECT_EQ(ErrorCodeOf([&] { QueryRows(*session, sql, sql.contains(QLatin1String(":ID"))
                                                                 ? Row {{QStringLiteral("ID"), QStringLiteral("SPRAAK_BOKMAAL")}}
                                                                 : Row {}); }),
                  1031)
            << qPrintable(sql);
}

// Both packages run with their callers' rights; the translation package is the editors'.
TEST_F(SharedViewerSchemaTest, PackagesRunWithTheCallersRights)
{
    auto server = Superuser();
    // prosecdef false for every routine in the three schemas means none runs with its owner's
    // rights.
    EXPECT_EQ(server.Value(QStringLiteral(
                  "SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                  "WHERE n.nspname IN ('nax_objectpresentation', 'nax_lobconvert', 'nax_translation_admin') "
                  "AND p.prosecdef")),
              QStringLiteral("0"));
    // aclexplode lists every EXECUTE grantee; leaving out the schema's owner, the editor role must
    // be the only one.
    EXPECT_EQ(server.Value(QStringLiteral(
                  "SELECT string_agg(DISTINCT r.rolname, ',' ORDER BY r.rolname) FROM pg_proc p "
                  "JOIN pg_namespace n ON n.oid = p.pronamespace, aclexplode(p.proacl) a "
                  "JOIN pg_roles r ON r.oid = a.grantee WHERE n.nspname = 'nax_translation_admin' "
                  "AND a.privilege_type = 'EXECUTE' AND r.rolname <> n.nspowner::regrole::text")),
              QStringLiteral("naxr_etnografisk_rediger"));
}

} // namespace
