/*
 * Tests the HTML object viewer against a curator model database. The parsing of view URLs and
 * linked calls is tested on its own; the other tests drive docked viewers on object and person
 * pages: card pictures, the source window, going back, refused links, pictures over HTTP with a
 * timeout, and font and print settings. ViewHTMLTest builds one model per suite, including the
 * kanari table, and points user settings at a temporary folder for each test. Fixture values such
 * as which object to show are read as superuser through Stored before the viewer is driven.
 */
#include "F_NAX_HTMLPrint.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_ExternalLinks.h"
#include "NAX_MetaData.h"
#include "NaxCuratorModelTest.h"
#include "NaxException.h"
#include "NaxObjectViewHTML.h"
#include "NaxRaises.h"
#include "NaxViewHTML.h"
#include "NaxViewerHost.h"
#include "OracleError.h"
#include "OracleSession.h"
#include "ZyStatusReporter.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QDialog>
#include <QFile>
#include <QFontComboBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using namespace NaxTest;

// A row that a statement smuggled in through a link would remove.
const char* const kCaseRows = R"sql(
CREATE TABLE nax_felles.kanari (navn text);
INSERT INTO nax_felles.kanari VALUES ('lever');
GRANT SELECT, INSERT, UPDATE, DELETE ON nax_felles.kanari TO naxr_samling_les, naxr_etnografisk_rediger;
)sql";

// Pictures come whole or in one piece each, as the caller asks.
QByteArray PngBytes()
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The buffer writes into bytes, so bytes holds the encoded PNG once save returns; the 8x4 size
    // and red fill are what the picture tests compare against after decoding.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// gtest builds a new fixture for each test, so each test gets its own temporary settings folder
// while the model is shared by the whole suite.
class ViewHTMLTest : public CuratorModelTest {
public:
    // The kanari rows are created with the model, so the link test can count them after its
    // refused requests.
    static void SetUpTestSuite() { SetUpCuratorModel(kService, -1, QString::fromUtf8(kCaseRows)); }

protected:
    static inline const QString kService = QStringLiteral("nax_view_html_test");

    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test writes settings to the real user
        // scope when the folder could not be made.
        ASSERT_TRUE(m_settings.isValid());
        // Native-format user-scope settings, such as the font SelectFont keeps, are read and
        // written in this test's folder from here on.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    std::unique_ptr<TNaxViewHTML> Viewer(int tableId = 1, const QString& user = kCurator)
    {
        // The table is looked up by id and opened for the given user; tests use table 1 for
        // objects and table 30, as kGuest, for persons.
        return NaxTest::DockedViewer<TNaxViewHTML>(kService, user, *metaData->FindTableByID(tableId));
    }

    // Runs the query as superuser and returns its value as text, so picking test data does not
    // depend on the grants of the viewer's user.
    static QString Stored(const QString& sql) { return Connection(database().asSuperuser()).value(sql); }
    // An object of the first museum numbers, which have their catalogue cards scanned.
    static QString CardObject()
    {
        // min() returns the lowest matching id, so repeated calls within a run pick the same
        // object.
        return Stored(QStringLiteral(
            "SELECT min(g.gjenstandid) FROM nax_etno_gjenstand_o.gjenstand g JOIN nax_felles.felles__media_objekt o "
            "ON o.samlingsid = 'etnokort' AND o.id_i_samling = g.museumsnr"));
    }

    // A person with events beyond an accession, whose page links to objects' pages.
    static QString LinkingPerson()
    {
        // The smallest matching id keeps the choice stable between calls.
        return Stored(QStringLiteral("SELECT min(aktorid) FROM nax_etno_gjenstand_o.hendelse_aktor_rolle "
                                     "WHERE aktorid IN (SELECT aktorid FROM nax_felles.person) "
                                     "AND rolleid NOT IN (120, 127, 177, 184)")); // not only an accession's
    }
    // Follows the page's first link to another of the database's pages.
    static void FollowFirstLink(TNaxObjectViewHTML& panel)
    {
        // The link is taken from the HTML text, up to the closing quote of its attribute.
        const QString page = panel.Browser()->toHtml();
        const qsizetype link = page.indexOf(QStringLiteral("internal://database/display.cgi"));
        // An ASSERT in this helper returns only from the helper; the calling test goes on and
        // fails at its own later checks.
        ASSERT_GT(link, 0);
        const QString href =
            page.mid(link, page.indexOf(QLatin1Char('"'), link) - link).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // Emitting anchorClicked runs the panel's link handling as a click would, without a mouse
        // event.
        emit panel.Browser()->anchorClicked(QUrl(href));
    }

    // Deleted with the fixture, taking this test's settings and the printed PDF with it.
    QTemporaryDir m_settings;
};

TEST(ViewHTMLURL, PartsAndDecodedParameters)
{
    const struct {
        const char* url;
        const char* protocol;
        const char* host;
        const char* script;
        QList<QPair<QString, QString>> parameters;
    } cases[] = {
        {"internal://database/objectviewer.cgi?tabid=1&primarykey=42", "internal", "database", "objectviewer.cgi",
         {{"tabid", "1"}, {"primarykey", "42"}}},
        {"internal://x/display.cgi?schema=A.B&exec=AsHtml%28%27P%27%2C%20%27%C3%A6%27%29", "internal", "x",
         "display.cgi", {{"schema", "A.B"}, {"exec", QString::fromUtf8("AsHtml('P', 'æ')")}}},
        {"HTTP://example.org/a/b.png", "HTTP", "example.org", "a/b.png", {}},
        {"images.cgi?w", "", "images.cgi?w", "", {}},
        {"internal://database/images.cgi?sql=&w=", "internal", "database", "images.cgi", {{"sql", ""}, {"w", ""}}},
    };
    // Each case is checked field by field. Worked example: "images.cgi?w" has no "://", so it
    // yields an empty protocol, the whole text as host, no script and no parameters. Empty values
    // such as sql= and w= are kept as empty strings, not dropped.
    for (const auto& c : cases) {
        const TNaxHTMLViewURL url = TNaxHTMLViewURL::Parse(QString::fromUtf8(c.url));
        EXPECT_EQ(url.protocol, QString::fromUtf8(c.protocol)) << c.url;
        EXPECT_EQ(url.host, QString::fromUtf8(c.host)) << c.url;
        EXPECT_EQ(url.script, QString::fromUtf8(c.script)) << c.url;
        EXPECT_EQ(url.parameters, c.parameters) << c.url;
    }
    // A parameter that is absent returns the default passed in.
    const TNaxHTMLViewURL image = TNaxHTMLViewURL::Parse(QStringLiteral("internal://d/images.cgi?sql=x"));
    EXPECT_EQ(image.Parameter(QStringLiteral("mimeout"), QStringLiteral("image/jpeg")), QStringLiteral("image/jpeg"));
    EXPECT_EQ(image.Parameter(QStringLiteral("W"), QStringLiteral("0")), QStringLiteral("0"));
}

TEST(ViewHTMLURL, LinkedCallsTakeOnlyLiterals)
{
    // Surrounding spaces are dropped, a doubled quote inside a literal becomes one quote, and a
    // signed decimal is kept as the text -4.5.
    const TNaxHTMLViewCall call = TNaxHTMLViewCall::Parse(QStringLiteral(" AsHtml('PERSON', 'O''Neil', -4.5 ) "));
    EXPECT_EQ(call.function, QStringLiteral("AsHtml"));
    EXPECT_EQ(call.arguments, (QStringList {QStringLiteral("PERSON"), QStringLiteral("O'Neil"), QStringLiteral("-4.5")}));
    // Empty parentheses give an empty argument list rather than an error.
    EXPECT_TRUE(TNaxHTMLViewCall::Parse(QStringLiteral("Side()")).arguments.isEmpty());
    // Each text breaks the form name(literal, literal, ...): something after the call, a bare
    // name, a trailing comma, two literals without a comma, an unclosed quote, a qualified name,
    // an expression or a subquery. Each must throw Exception.
    for (const char* refused : {"AsHtml('a') || x", "AsHtml('a'); delete from t", "AsHtml(x)", "AsHtml('a',)",
                                "AsHtml('a' 'b')", "AsHtml('a)", "x.y('a')", "AsHtml(1+1)", "(select 1)"})
        EXPECT_THROW(TNaxHTMLViewCall::Parse(QString::fromUtf8(refused)), Exception) << refused;
}

TEST_F(ViewHTMLTest, ShowsTheObjectPageWithItsCardPictureOnceForAKey)
{
    auto viewer = Viewer();
    TNaxObjectViewHTML* panel = viewer->NaxObjectViewHTML();
    // Source view is on before the page loads, so the source window holds the HTML the page was
    // built from.
    panel->SetViewSource(true);
    const QString id = CardObject();
    viewer->ShowObject(id, nullptr);
    const QString html = panel->Browser()->toHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("Museumsnr.")));
    QTextDocument* document = panel->Browser()->document();
    const QString page = panel->SourceWindow()->Memo()->toPlainText();
    // The image URL is read from the source text, where the attribute appears as the page wrote
    // it.
    const qsizetype at = page.indexOf(QStringLiteral("internal://database/images.cgi?"));
    ASSERT_GT(at, 0);
    const QString source = page.mid(at, page.indexOf(QLatin1Char('"'), at) - at).replace(QStringLiteral("&amp;"),
                                                                                          QStringLiteral("&"));
    // resource() returns what the document holds or loads for the URL; a null image means no card
    // picture came for it.
    const QImage card = document->resource(QTextDocument::ImageResource, QUrl(source)).value<QImage>();
    EXPECT_FALSE(card.isNull());
    // The test requires the card picture no wider than 480 pixels.
    EXPECT_LE(card.width(), 480);
    EXPECT_TRUE(page.startsWith(QStringLiteral("***********************")));

    // The same key again reads nothing; clearing keeps the page.
    panel->Browser()->setHtml(QStringLiteral("<p>merke</p>"));
    viewer->ShowObject(id, nullptr);
    viewer->ClearObject(false);
    EXPECT_EQ(panel->Browser()->toPlainText(), QStringLiteral("merke"));

    // A person's page, and a link to an object's page followed from it.
    auto persons = Viewer(30, kGuest);
    persons->ShowObject(LinkingPerson(), nullptr);
    FollowFirstLink(*persons->NaxObjectViewHTML());
    // Museumsnr. is text of object pages, so finding it shows the followed link led from the
    // person page to an object page.
    EXPECT_TRUE(persons->NaxObjectViewHTML()->Browser()->toPlainText().contains(QStringLiteral("Museumsnr.")));
}

// The events of an object are listed by their kinds' captions, as the viewers name them, not
// by the stored type names.
TEST_F(ViewHTMLTest, EventsAreListedByTheirKindsCaptions)
{
    // Shared FROM and WHERE clauses: event rows not marked skjule, whose kind has a caption that,
    // in lower case, differs from the stored type name, so the caption and the code can be told
    // apart on the page.
    const QString kinds = QStringLiteral(
        "FROM nax_etno_gjenstand_o.gjenstand_hendelse_rolle ghr "
        "JOIN nax_etno_gjenstand_o.hendelse_hendelsestyper hh ON hh.hid = ghr.hid "
        "JOIN nax_etno_gjenstand_o.hendelsestyper ht ON ht.hendelsestypeid = hh.hendelsestypeid "
        "WHERE ghr.skjule IS NULL "
        "AND lower(nax_etno_gjenstand_o.hendelsestype_tekst(ht.hendelsestype)) <> ht.hendelsestype");
    // The object must have at least two such kinds, so more than one caption is checked.
    const QString object =
        Stored("SELECT min(gjenstandid) FROM (SELECT ghr.gjenstandid " + kinds
               + " GROUP BY ghr.gjenstandid HAVING count(DISTINCT ht.hendelsestype) >= 2) x");
    ASSERT_FALSE(object.isEmpty());
    // Each kind comes back as code=caption, joined with '|' and split back into a list.
    const QStringList shown = Stored("SELECT string_agg(DISTINCT ht.hendelsestype || '=' || "
                                     "nax_etno_gjenstand_o.hendelsestype_tekst(ht.hendelsestype), '|') "
                                     + kinds + " AND ghr.gjenstandid = " + object)
                                  .split(QLatin1Char('|'));
    ASSERT_GE(shown.size(), 2);

    auto viewer = Viewer();
    viewer->ShowObject(object, nullptr);
    const QString page = viewer->NaxObjectViewHTML()->Browser()->toPlainText();
    for (const QString& kind : shown) {
        const QString code = kind.section(QLatin1Char('='), 0, 0);
        EXPECT_TRUE(page.contains(kind.section(QLatin1Char('='), 1))) << qPrintable(kind) << "\n" << qPrintable(page);
        // The stored code must not appear as a whole word; escape() takes its characters literally
        // and \b keeps it from matching inside a longer word.
        EXPECT_FALSE(page.contains(QRegularExpression("\\b" + QRegularExpression::escape(code) + "\\b")))
            << qPrintable(kind) << "\n" << qPrintable(page);
    }
}

TEST_F(ViewHTMLTest, TheSourceWindowOpensWithThePageOnScreen)
{
    auto viewer = Viewer();
    TNaxObjectViewHTML* panel = viewer->NaxObjectViewHTML();
    viewer->ShowObject(CardObject(), nullptr);
    // Source view is switched on only after the page is shown, so the window must be filled from
    // the page already on screen, not from a later load.
    panel->SetViewSource(true);
    const QString source = panel->SourceWindow()->Memo()->toPlainText();
    EXPECT_TRUE(source.startsWith(QStringLiteral("***********************")));
    EXPECT_TRUE(source.contains(QStringLiteral("Museumsnr."))) << qPrintable(source);
}

TEST_F(ViewHTMLTest, BackReturnsFromAFollowedLinkToThePageBefore)
{
    auto persons = Viewer(30, kGuest);
    TNaxObjectViewHTML* panel = persons->NaxObjectViewHTML();
    persons->ShowObject(LinkingPerson(), nullptr);
    const QString personPage = panel->Browser()->toPlainText();
    EXPECT_FALSE(panel->CanGoBack()) << "nothing before an object's own page";
    FollowFirstLink(*panel);
    ASSERT_NE(panel->Browser()->toPlainText(), personPage);
    ASSERT_TRUE(panel->CanGoBack());

    // Alt+Left is sent straight to the browser and must go back exactly one page, leaving nothing
    // further back.
    QKeyEvent altLeft(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
    QApplication::sendEvent(panel->Browser(), &altLeft);
    EXPECT_EQ(panel->Browser()->toPlainText(), personPage) << "Alt+Left";
    EXPECT_FALSE(panel->CanGoBack());

    // The link is followed again so the menu's back action has a page to return from.
    FollowFirstLink(*panel);
    QAction* back = nullptr;
    // The action is found by its visible text, including the & that marks its shortcut letter; if
    // the text differs, back stays null and the ASSERT below stops the test.
    for (QAction* item : panel->PopupMenu()->actions())
        if (item->text() == QStringLiteral("&Tilbake"))
            back = item;
    ASSERT_NE(back, nullptr);
    back->trigger();
    EXPECT_EQ(panel->Browser()->toPlainText(), personPage) << "the menu's Tilbake";
}

// An uploaded card picture has its bytes in the media store only, as every upload leaves them.
TEST_F(ViewHTMLTest, ShowsACardPictureWhoseBytesAreInTheMediaStore)
{
    // An object with a nonblank museum number and no etnokort card yet, so the card inserted below
    // is the only one it has.
    const QString object = Stored(QStringLiteral(
        "SELECT min(g.gjenstandid) FROM nax_etno_gjenstand_o.gjenstand g WHERE btrim(g.museumsnr) <> '' AND NOT EXISTS "
        "(SELECT 1 FROM nax_felles.felles__media_objekt o WHERE o.samlingsid = 'etnokort' "
        "AND o.id_i_samling = btrim(g.museumsnr))"));
    const QByteArray png = PngBytes();
    // The DO block stores the PNG as a large object, grants read on it to the viewer roles,
    // records it in mediearkiv, then adds a media group, a recording, a media object under
    // etnokort for the trimmed museum number, and a media file whose ordimage source refers to the
    // mediearkiv name. %1 is the PNG as hex, decoded back to bytes by decode(..., 'hex'); %2 is
    // its byte count, used for storrelse and in the image row; %3 is the chosen object.
    const auto result = Connection(database().asSuperuser()).execute(QStringLiteral(R"sql(
DO $$
DECLARE
  v_innhold oid := lo_from_bytea(0, decode('%1', 'hex'));
  v_navn text := 'mediearkiv/1/orig/lagret_kort';
  v_gruppe bigint;
  v_opptak bigint;
  v_objekt bigint;
BEGIN
  EXECUTE format('GRANT SELECT ON LARGE OBJECT %s TO naxr_samling_les, naxr_etnografisk_rediger', v_innhold);
  INSERT INTO nax_felles.mediearkiv (navn, format_id, tabell_id, innhold, storrelse, skrevet)
  VALUES (v_navn, 1, 1, v_innhold, %2, localtimestamp(0));
  INSERT INTO nax_felles.felles__mediagruppe_enhet (tittel) VALUES ('Lagret kort') RETURNING mediagruppe_enhets_id INTO v_gruppe;
  INSERT INTO nax_felles.felles__opptak (mediagruppe_enhets_id) VALUES (v_gruppe) RETURNING opptaks_id INTO v_opptak;
  INSERT INTO nax_felles.felles__media_objekt (opptaks_id, samlingsid, id_i_samling, tittel)
  SELECT v_opptak, 'etnokort', btrim(museumsnr), 'Lagret kort' FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = %3
  RETURNING media_objekt_id INTO v_objekt;
  INSERT INTO nax_felles.felles__media_fil (media_objekt_id, filnavn, innholdstype, bredde, mediatype, bilde)
  VALUES (v_objekt, v_navn, 'bilde', 8, 'image/png',
          ROW(ROW(NULL, 'FILE', 'MEDIEARKIV', v_navn, localtimestamp(0), 0)::ordsys.ordsource, 4, 8, %2, 'PNG', NULL, NULL,
              'image/png')::ordsys.ordimage);
END
$$)sql")
                                                                         .arg(QString::fromLatin1(png.toHex()))
                                                                         .arg(png.size())
                                                                         .arg(object));
    // On failure the database's message is printed with the assertion.
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();

    auto viewer = Viewer();
    TNaxObjectViewHTML* panel = viewer->NaxObjectViewHTML();
    panel->SetViewSource(true);
    viewer->ShowObject(object, nullptr);
    const QString page = panel->SourceWindow()->Memo()->toPlainText();
    const qsizetype at = page.indexOf(QStringLiteral("internal://database/images.cgi?"));
    ASSERT_GT(at, 0);
    const QString source = page.mid(at, page.indexOf(QLatin1Char('"'), at) - at).replace(QStringLiteral("&amp;"),
                                                                                          QStringLiteral("&"));
    const QImage card = panel->Browser()->document()->resource(QTextDocument::ImageResource, QUrl(source)).value<QImage>();
    ASSERT_FALSE(card.isNull());
    // The exact 8x4 size and the red first pixel show that the picture shown is the one whose
    // bytes were stored above.
    EXPECT_EQ(card.size(), QSize(8, 4));
    EXPECT_EQ(card.pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(ViewHTMLTest, LinksRunNothingButWhatTheCatalogueOffers)
{
    auto viewer = Viewer();
    TNaxObjectViewHTML* panel = viewer->NaxObjectViewHTML();
    // A trailing statement that would delete the kanari row if any case passed it on to the
    // database.
    const QString canary = QStringLiteral("; delete from nax_felles.kanari");
    // Percent-encoded so it travels inside a URL parameter and is decoded with it.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(canary));
    // image chooses ImageRequest over DocumentRequest; expected is the text RaisesWith checks the
    // raised error against.
    const struct {
        QString url;
        bool image;
        const char* expected;
    } cases[] = {
        {"internal://database/objectviewer.cgi?tabid=1&primarykey=1'%29" + encoded, false, "Ugyldig nøkkel for GJENSTAND"},
        {"internal://database/display.cgi?schema=NAX_FELLES.Nax_ObjectPresentation&exec=AsHtml('PERSON','1','QT')"
             + encoded,
         false, "uttrykk som ikke kan kjøres"},
        {"internal://database/display.cgi?schema=NAX_FELLES.Nax_ObjectPresentation" + encoded
             + "&exec=AsHtml('PERSON','1','QT')",
         false, "ukjent pakke"},
        {"internal://database/display.cgi?schema=pg_catalog&exec=pg_sleep(1)", false, "ukjent pakke"},
        {"internal://database/display.cgi?schema=NAX_FELLES.Nax_ObjectPresentation&exec=pg_sleep(1)", false,
         "ukjent pakke eller funksjon"},
        {"internal://database/images.cgi?sql=select%20bilde%20from%20nax_felles.felles__media_fil%20where%20mediafil_id"
         "%20%3D%201"
             + encoded,
         true, "Kan ikke hente bilde med spørringen"},
        {"internal://database/images.cgi?sql=select%20navn%20from%20nax_felles.kanari%20where%20navn%20%3D%201", true,
         "er ingen bildekolonne i nax_felles.kanari"},
        {"internal://database/images.cgi?sql=x&w=0%29" + encoded, true, "Ugyldig verdi for w"},
        {"internal://database/objectviewer.cgi?tabid=abc&primarykey=1", false, "Ukjent tabell-id: abc"},
        {"internal://database/objectviewer.cgi?tabid=9999&primarykey=1", false, "Ukjent tabell-id: 9999"},
        {"internal://database/slett.cgi?x=1", false, "Kan ikke håndtere skript [slett.cgi], protokoll [internal]"},
        {"internal://database/objectviewer.cgi?tabid=1", true,
         "Kan ikke håndtere skript [objectviewer.cgi], protokoll [internal]"},
    };
    for (const auto& c : cases) {
        // The conditional picks the request kind per case; every case must raise, not return.
        EXPECT_THAT([&] { c.image ? panel->ImageRequest(c.url) : panel->DocumentRequest(c.url); },
                    RaisesWith(QString::fromUtf8(c.expected)))
            << qPrintable(c.url);
    }
    // The kanari row is still there, counted as 1, so no case ran the appended delete.
    EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) FROM nax_felles.kanari")), QStringLiteral("1"));
    // Other schemes are left to the browser, and the session still answers.
    EXPECT_FALSE(panel->DocumentRequest(QStringLiteral("file:///etc/passwd")).isValid());
    EXPECT_FALSE(panel->ImageRequest(QStringLiteral("file:///etc/passwd")).isValid());
    // Showing an object after the refused requests checks that the database session still serves
    // pages.
    viewer->ShowObject(CardObject(), nullptr);
    EXPECT_TRUE(panel->Browser()->toPlainText().contains(QStringLiteral("Museumsnr.")));
}

TEST_F(ViewHTMLTest, WebPicturesComeOverHttpWithinTheTimeOut)
{
    auto viewer = Viewer();
    TNaxObjectViewHTML* panel = viewer->NaxObjectViewHTML();
    const QByteArray png = PngBytes();
    QTcpServer answering;
    ASSERT_TRUE(answering.listen(QHostAddress::LocalHost));
    // A local server that, on the first data from a client, answers with the PNG and its
    // Content-Length and then closes the connection.
    QObject::connect(&answering, &QTcpServer::newConnection, &answering, [&] {
        QTcpSocket* socket = answering.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, png] {
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(png.size()) + "\r\n\r\n" + png);
            socket->disconnectFromHost();
        });
    });
    const QString url = QStringLiteral("http://127.0.0.1:%1/bilde.png").arg(answering.serverPort());
    // Server and viewer share this thread, so the reply can only arrive if ImageRequest processes
    // events while it waits.
    EXPECT_EQ(panel->ImageRequest(url).value<QImage>().size(), QSize(8, 4));

    // This server listens but never answers, so the fetch can only end by the timeout.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // The short timeout keeps the failing fetch quick; the usual 30000 is set again right after
    // the check.
    GetHTMLPrintForm().SetFetchTimeout(300);
    const QString slow = QStringLiteral("HTTP://127.0.0.1:%1/treg.png").arg(silent.serverPort());
    EXPECT_THAT([&] { panel->ImageRequest(slow); },
                RaisesWith(QStringLiteral("Problemer med å hente ressursen: ") + slow + QStringLiteral(" via HTTP\r\n\r\n")));
    GetHTMLPrintForm().SetFetchTimeout(30000);

    // Links to the web go to the desktop's opener; local files do not.
    QList<QUrl> opened;
    // The opener is swapped for one that records links, so no desktop program is started, and the
    // previous opener is restored after the two clicks.
    const TExternalLinkOpener previous = SetExternalLinkOpener([&](const QUrl& link) { opened << link; });
    emit panel->Browser()->anchorClicked(QUrl(QStringLiteral("https://example.org/side")));
    emit panel->Browser()->anchorClicked(QUrl(QStringLiteral("file:///bin/sh")));
    SetExternalLinkOpener(previous);
    // Only the https link reaches the opener; the file link is not passed on.
    EXPECT_EQ(opened, QList<QUrl> {QUrl(QStringLiteral("https://example.org/side"))});
}

TEST_F(ViewHTMLTest, ChosenFontIsKeptForLaterPanelsAndPrintingRefusesASelection)
{
    auto viewer = Viewer();
    TNaxObjectViewHTML* panel = viewer->NaxObjectViewHTML();
    viewer->ShowObject(CardObject(), nullptr);
    // The hook runs instead of showing the dialog: it sets size 17, presses Apply and then
    // rejects, so the size must take effect from Apply alone.
    TNaxObjectViewHTML::SetFontRun([](QDialog& dialog) {
        dialog.findChild<QSpinBox*>(QStringLiteral("spnSize"))->setValue(17);
        dialog.findChild<QPushButton*>(QStringLiteral("btnApply"))->click();
        dialog.reject();
    });
    panel->SelectFont();
    // An empty function clears the hook for later tests.
    TNaxObjectViewHTML::SetFontRun({});
    EXPECT_EQ(panel->DefFontSize, 17);
    EXPECT_EQ(panel->Browser()->document()->defaultFont().pointSize(), 17);
    // later is a new panel, so size 17 and the font name must come from what SelectFont kept, not
    // from panel.
    TNaxObjectViewHTML later;
    EXPECT_EQ(later.DefFontSize, 17);
    EXPECT_EQ(later.DefFontName, panel->DefFontName);

    // NaxPrinter is the shared printer; its file name is saved here and put back after printing.
    QPrinter& printer = NaxPrinter();
    const QString previousFile = printer.outputFileName();
    const QString pdf = m_settings.filePath(QStringLiteral("side.pdf"));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // range is captured by reference, so setting it to AllPages later changes what the print hook
    // sets.
    QAbstractPrintDialog::PrintRange range = QAbstractPrintDialog::Selection;
    TNaxObjectViewHTML::SetPrintRun([&](QPrintDialog& dialog) {
        dialog.setPrintRange(range);
        return true;
    });
    // Printing a selection is refused with an error, and no PDF may be written.
    EXPECT_THAT([&] { panel->PrintDocument(); }, Raises(QStringLiteral("Kan ikke skrive deler av dokumentet")));
    EXPECT_FALSE(QFile::exists(pdf));
    range = QAbstractPrintDialog::AllPages;
    QMainWindow main;
    QStatusBar* statusLine = main.statusBar();
    // Status messages go to this window's status bar, so the message that names the printed file
    // can be read back.
    ZyReportOnStatusBar(statusLine);
    panel->PrintDocument();
    TNaxObjectViewHTML::SetPrintRun({});
    printer.setOutputFileName(previousFile);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    EXPECT_EQ(statusLine->currentMessage(), QStringLiteral("Lagret i filen ") + pdf) << "where the print went";
}

} // namespace
