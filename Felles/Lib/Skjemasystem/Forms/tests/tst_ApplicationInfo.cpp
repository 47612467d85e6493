/*
 * Checks the application-info lookups HasApplicationInfo and GetApplicationInfoText, and the
 * TfraApplicationInfo frame, against a test database. Once per suite, the real server functions
 * are moved into the infotest schema. Wrappers take their place: they count text fetches in one
 * sequence, store the calling backend's pid in another and keep the statement text in a session
 * setting. Each test gets a freshly logged-on services object, a fetch-count baseline taken in
 * SetUp, and a link opener that only records URLs and is restored in TearDown. Tests then compare
 * counts, callers, statements and what the frame's view shows.
 */
#include "NaxViewerProtocolTest.h"

#include "F_ApplicationInfo.h"
#include "NAX_ApplicationInfo.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_ExternalLinks.h"
#include "NAX_MetaDataTable.h"
#include "NaxQtPrinters.h"
#include "OracleError.h"
#include "OracleLob.h"
#include "OracleQuery.h"

#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <gmock/gmock.h>

namespace {

// Matches applikasjon_id = -1 of the text rows, both in the inserted link row and in StoredText's
// query.
constexpr int kStandardApplication = -1;
// Matches plattform_id = 1 of the same rows, so a platform of 2 finds no text.
constexpr int kClientPlatform = 1;
// A demo table with a text of links put in by the suite.
constexpr int kLinkTable = 12;

// The server package behind wrappers that count the fetches of texts and write down, on
// sequences (which no rollback undoes), the backend that called last, and in a setting of
// the calling session the statement that reached the server.
const QString kCountingPackage = QStringLiteral(R"SQL(
CREATE SCHEMA infotest;
GRANT USAGE ON SCHEMA infotest TO PUBLIC;
CREATE SEQUENCE infotest.get_info_calls;
CREATE SEQUENCE infotest.last_caller;
GRANT ALL ON ALL SEQUENCES IN SCHEMA infotest TO PUBLIC;
ALTER FUNCTION nax_application_info.get_info(numeric, numeric, numeric) SET SCHEMA infotest;
ALTER FUNCTION nax_application_info.has_info(numeric, numeric, numeric) SET SCHEMA infotest;
CREATE FUNCTION nax_application_info.get_info(i_object_type numeric, i_application_id numeric, i_platform_id numeric)
RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  PERFORM nextval('infotest.get_info_calls');
  PERFORM setval('infotest.last_caller', pg_backend_pid());
  PERFORM set_config('infotest.last_statement', current_query(), false);
  RETURN infotest.get_info(i_object_type, i_application_id, i_platform_id);
END
$$;
CREATE FUNCTION nax_application_info.has_info(i_object_type numeric, i_application_id numeric, i_platform_id numeric)
RETURNS integer LANGUAGE plpgsql AS $$
BEGIN
  PERFORM setval('infotest.last_caller', pg_backend_pid());
  PERFORM set_config('infotest.last_statement', current_query(), false);
  RETURN infotest.has_info(i_object_type, i_application_id, i_platform_id);
END
$$;
INSERT INTO nax_metadata.skjema__tabell_info (tabell_id, applikasjon_id, plattform_id, tekst) VALUES (12, -1, 1,
  '<p>Se <a href="https://museum.example.no/typer">nettsiden</a>, <a href="http://museum.example.no/gammel">den gamle siden</a>,
   skriv til <a href="mailto:samling@museum.example.no">samlingen</a>, eller prøv <a href="file:///usr/bin/xterm">programmet</a>,
   <a href="javascript:alert(1)">skriptet</a> og <a href="typer.html">naboteksten</a>.</p>');
)SQL");

// The counting package is installed once per suite, while the services object, fetch baseline and
// link opener are renewed for each test.
class ApplicationInfoTest : public NaxTest::ViewerProtocolTest {
public:
    // Calls the base first, since the package alters functions in the database the base prepares.
    // If the statements fail, the assertion ends the setup and reports the server's error text.
    static void SetUpTestSuite()
    {
        ViewerProtocolTest::SetUpTestSuite();
        // Runs as superuser, the role used here to create the schema, move the functions and grant
        // on the sequences.
        const auto result = SuperUser().execute(kCountingPackage);
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    }

protected:
    void SetUp() override
    {
        // Each test gets a new logged-on services object, so session state such as the stored
        // statement setting does not carry over from earlier tests.
        services = NewServices();
        // The sequences are not undone by rollback and keep counting across tests, so Fetches
        // subtracts this baseline. For example, 7 fetches before the test and 9 now give 2.
        fetchesBefore = FetchCount();
        // The lambda captures this, so TearDown must put the previous opener back before the
        // fixture is destroyed. Until then every link the frame opens only lands in opened.
        previousOpener = SetExternalLinkOpener([this](const QUrl& url) { opened << url.toString(); });
    }
    void TearDown() override { SetExternalLinkOpener(previousOpener); }

    static NaxTest::Connection SuperUser() { return NaxTest::Connection(database().asSuperuser()); }
    static std::shared_ptr<TNAXDOADBServices> NewServices()
    {
        // LogOn runs before the object is returned, so every test starts with an open session
        // whose SessionId can be compared with the caller the wrappers record.
        auto result = std::make_shared<TNAXDOADBServices>(NewSession(), true);
        result->GetSession()->LogOn();
        return result;
    }
    // The fetches of texts since the test began.
    int Fetches() const { return FetchCount() - fetchesBefore; }
    // A sequence that nextval has never touched has is_called false and last_value at its start,
    // so the CASE turns that into 0. After two calls, is_called is true and last_value is 2,
    // giving 2.
    static int FetchCount()
    {
        return SuperUser().value(QStringLiteral("SELECT CASE WHEN is_called THEN last_value ELSE 0 END "
                                                "FROM infotest.get_info_calls")).toInt();
    }
    // The wrappers store pg_backend_pid() with setval, so last_value is the pid of the backend
    // that last called either wrapper.
    static int LastCaller()
    {
        return SuperUser().value(QStringLiteral("SELECT last_value FROM infotest.last_caller")).toInt();
    }
    // Reads the text row directly for the keys -1 and 1, without going through the wrapped
    // functions, so it never changes the fetch count.
    static QString StoredText(int tableId)
    {
        return SuperUser().value(QStringLiteral("SELECT tekst FROM nax_metadata.skjema__tabell_info WHERE tabell_id = %1 "
                                                "AND applikasjon_id = -1 AND plattform_id = 1").arg(tableId));
    }
    // set_config with false keeps the value for the rest of the session that ran the wrapper, so
    // the setting has to be read back through the services' own session.
    QString LastStatement()
    {
        return services->SelectString(QStringLiteral("SELECT current_setting('infotest.last_statement') FROM dual"),
                                      QString());
    }
    // Returns the first QTextBrowser among the frame's children, or null if the frame has none.
    static QTextBrowser* View(TfraApplicationInfo& frame) { return frame.findChild<QTextBrowser*>(); }

    std::shared_ptr<TNAXDOADBServices> services;
    QStringList opened;

private:
    // The fetch count at SetUp, subtracted in Fetches.
    int fetchesBefore = 0;
    // The opener that was in force before SetUp, put back by TearDown.
    TExternalLinkOpener previousOpener;
};

// Only the first case has the full key of a stored text; each other case changes one part: table,
// application or platform. The has_info wrapper does not advance get_info_calls, so a count of
// zero shows that HasApplicationInfo never fetches the text itself.
TEST_F(ApplicationInfoTest, OnlyTablesWithATextForTheApplicationAndPlatformHaveOne)
{
    struct Case {
        int tableId;
        int applicationId;
        int platformId;
        bool hasInfo;
    };
    for (const Case& c : {Case{NaxTest::kObjectTable, kStandardApplication, kClientPlatform, true},
                          Case{NaxTest::kReferenceTable, kStandardApplication, kClientPlatform, false},
                          Case{NaxTest::kObjectTable, 2, kClientPlatform, false},
                          Case{NaxTest::kObjectTable, kStandardApplication, 2, false}}) {
        // Names the case in any failure, so the four checks of the loop can be told apart.
        SCOPED_TRACE(testing::Message() << "table " << c.tableId << ", application " << c.applicationId << ", platform "
                                        << c.platformId);
        EXPECT_EQ(HasApplicationInfo(services, c.tableId, c.applicationId, c.platformId), c.hasInfo);
    }
    EXPECT_EQ(Fetches(), 0) << "asking whether there is a text fetches none";
}

TEST_F(ApplicationInfoTest, ALongTextArrivesWholeAndUnchanged)
{
    const QString stored = StoredText(NaxTest::kObjectTable);
    // Guards that the stored text is over 32 KiB in UTF-8, so a fetch that cut the text at some
    // buffer size would show up as a mismatch.
    ASSERT_GT(stored.toUtf8().size(), 32 * 1024);
    EXPECT_EQ(GetApplicationInfoText(services, NaxTest::kObjectTable, kStandardApplication, kClientPlatform), stored);
    // A table without a text gives an empty string rather than an error.
    EXPECT_EQ(GetApplicationInfoText(services, NaxTest::kReferenceTable, kStandardApplication, kClientPlatform), QString());
}

// The client's block of the package call, as the pack's generated package writes it; the
// wrapper's call reaches the server as the same statement and gives the same answer.
TEST_F(ApplicationInfoTest, TheCallsAreTheBlocksOfThePackage)
{
    // Builds the named-argument block, putting the function name in through %1. The wrapper's
    // statement has to equal this text for the comparison to pass.
    const auto block = [](const QString& function) {
        return QStringLiteral("begin\n"
                              "  :function_result := \"NAX_METADATA\".\"NAX_APPLICATION_INFO\".\"%1\"(\n"
                              "    I_OBJECT_TYPE => :I_OBJECT_TYPE,\n"
                              "    I_APPLICATION_ID => :I_APPLICATION_ID,\n"
                              "    I_PLATFORM_ID => :I_PLATFORM_ID);\n"
                              "end;")
            .arg(function);
    };
    // Runs the block on the services' session, so LastStatement afterwards reads the same session
    // setting. The inputs are bound as otFloat for the numeric parameters. For GET_INFO, a
    // temporary CLOB locator is bound as the result for the server to fill.
    const auto runBlock = [&](const QString& function, TOracleVariableType resultType, TLOBLocator* clob) {
        TOracleQuery query;
        query.SetSession(services->GetSession());
        query.SetSQL(block(function));
        query.DeclareVariable(QStringLiteral("function_result"), resultType);
        if (clob)
            query.SetVariable(QStringLiteral("function_result"), QVariant::fromValue(clob));
        for (const auto& [name, value] : {std::pair{QStringLiteral("I_OBJECT_TYPE"), NaxTest::kObjectTable},
                                          std::pair{QStringLiteral("I_APPLICATION_ID"), kStandardApplication},
                                          std::pair{QStringLiteral("I_PLATFORM_ID"), kClientPlatform}}) {
            query.DeclareVariable(name, otFloat);
            query.SetVariable(name, value);
        }
        query.Execute();
        return query.GetVariable(QStringLiteral("function_result"));
    };

    const QString text = GetApplicationInfoText(services, NaxTest::kObjectTable, kStandardApplication, kClientPlatform);
    // Captured before runBlock, since the block runs the same wrapper and overwrites the setting.
    const QString textStatement = LastStatement();
    std::unique_ptr<TLOBLocator> clob(TLOBLocator::CreateTemporary(services->GetSession(), otCLOB));
    runBlock(QStringLiteral("GET_INFO"), otCLOB, clob.get());
    // Equal statements show that the wrapper sent exactly this block.
    EXPECT_EQ(LastStatement(), textStatement);
    EXPECT_EQ(clob->AsString(), text);

    ASSERT_TRUE(HasApplicationInfo(services, NaxTest::kObjectTable, kStandardApplication, kClientPlatform));
    const QString hasStatement = LastStatement();
    // has_info returns an integer, read back through a float variable; 1 means the table has a
    // text.
    EXPECT_EQ(runBlock(QStringLiteral("HAS_INFO"), otFloat, nullptr).toDouble(), 1.0);
    EXPECT_EQ(LastStatement(), hasStatement);
}

// The steps alternate between two sessions, so a stale pid left by the previous step cannot
// satisfy the next check. Each step passes only when the recorded backend pid equals that caller's
// SessionId.
TEST_F(ApplicationInfoTest, EveryCallRunsOnTheSessionOfItsCaller)
{
    const auto other = NewServices();
    const auto has = [](const std::shared_ptr<TNAXDOADBServices>& caller) {
        HasApplicationInfo(caller, NaxTest::kObjectTable, kStandardApplication, kClientPlatform);
    };
    const auto get = [](const std::shared_ptr<TNAXDOADBServices>& caller) {
        GetApplicationInfoText(caller, NaxTest::kObjectTable, kStandardApplication, kClientPlatform);
    };
    struct Step {
        const char* what;
        std::function<void(const std::shared_ptr<TNAXDOADBServices>&)> call;
        std::shared_ptr<TNAXDOADBServices> caller;
    };
    for (const Step& step : {Step{"has_info, first session", has, services}, Step{"has_info, second session", has, other},
                             Step{"get_info, first session", get, services}, Step{"get_info, second session", get, other},
                             Step{"has_info, first session again", has, services}}) {
        SCOPED_TRACE(step.what);
        step.call(step.caller);
        EXPECT_EQ(LastCaller(), step.caller->GetSession()->SessionId());
    }
}

// Init only wires the frame up: the count stays 0 and the view stays empty until LoadInfo. Each
// LoadInfo fetches again, so the count goes 0, 1, 2.
TEST_F(ApplicationInfoTest, TheFrameFetchesTheTextOnlyWhenLoaded)
{
    TfraApplicationInfo frame;
    frame.Init(services, metaData->FindTableByID(NaxTest::kObjectTable), kClientPlatform, kStandardApplication);
    EXPECT_EQ(Fetches(), 0);
    EXPECT_TRUE(View(frame)->toPlainText().isEmpty());

    frame.LoadInfo();
    EXPECT_EQ(Fetches(), 1);
    // Both sides go through QTextDocument plain text, since the browser's HTML is its own
    // rendering and differs from the stored markup.
    QTextDocument expected;
    expected.setHtml(StoredText(NaxTest::kObjectTable));
    EXPECT_EQ(View(frame)->toPlainText(), expected.toPlainText());

    // The window loads once; the frame itself fetches on every call.
    frame.LoadInfo();
    EXPECT_EQ(Fetches(), 2);
}

TEST_F(ApplicationInfoTest, AFailedFetchReachesTheCallerAndLeavesTheFrameEmpty)
{
    // The texts' table unreadable for the time of the test, as for a user without the right.
    struct Revoked {
        // Revoking in the constructor and granting back in the destructor restores the right even
        // when a check fails, since EXPECT_THROW catches the error and the object is destroyed at
        // the end of the scope.
        Revoked() { Run(QStringLiteral("REVOKE SELECT ON nax_metadata.skjema__tabell_info FROM naxr_samling_les")); }
        ~Revoked() { Run(QStringLiteral("GRANT SELECT ON nax_metadata.skjema__tabell_info TO naxr_samling_les")); }
        static void Run(const QString& sql) { EXPECT_EQ(SuperUser().execute(sql).error, QString()); }
    } revoked;
    TfraApplicationInfo frame;
    frame.Init(services, metaData->FindTableByID(NaxTest::kObjectTable), kClientPlatform, kStandardApplication);
    // The error leaves LoadInfo as EOracleError rather than being swallowed, and the view stays
    // empty.
    EXPECT_THROW(frame.LoadInfo(), EOracleError);
    EXPECT_TRUE(View(frame)->toPlainText().isEmpty());
}

// Six links with differing schemes. The https, http and mailto links reach the opener once each;
// the file, javascript and relative links are ignored, and no click navigates the view.
TEST_F(ApplicationInfoTest, OnlyWebAndMailLinksOpenAndTheViewStaysAsItIs)
{
    TfraApplicationInfo frame;
    frame.Init(services, metaData->FindTableByID(kLinkTable), kClientPlatform, kStandardApplication);
    frame.LoadInfo();
    // The frame must be shown and exposed before cursorRect and mouse clicks give real viewport
    // coordinates.
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QTextBrowser* view = View(frame);
    // The HTML before any click, compared again after each one.
    const QString shown = view->toHtml();

    struct Case {
        QString anchorText;
        QString opened; // empty: ignored
    };
    for (const Case& c : {Case{QStringLiteral("nettsiden"), QStringLiteral("https://museum.example.no/typer")},
                          Case{QStringLiteral("den gamle siden"), QStringLiteral("http://museum.example.no/gammel")},
                          Case{QStringLiteral("samlingen"), QStringLiteral("mailto:samling@museum.example.no")},
                          Case{QStringLiteral("programmet"), QString()}, Case{QStringLiteral("skriptet"), QString()},
                          Case{QStringLiteral("naboteksten"), QString()}}) {
        SCOPED_TRACE(c.anchorText.toStdString());
        // Cleared for each case, so each expectation sees only that case's click.
        opened.clear();
        const QTextCursor found = view->document()->find(c.anchorText);
        ASSERT_FALSE(found.isNull());
        QTextCursor inside(view->document());
        // One character into the found text puts the point inside the anchor rather than on its
        // edge.
        inside.setPosition(found.selectionStart() + 1);
        // Ensures the click point lies on a link, so an empty opened list means the link was
        // ignored, not missed.
        ASSERT_FALSE(view->anchorAt(view->cursorRect(inside).center()).isEmpty());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(inside).center());
        EXPECT_EQ(opened, c.opened.isEmpty() ? QStringList() : QStringList{c.opened});
        // The view keeps its HTML and gets no source and no history, so a click never navigates
        // it.
        EXPECT_EQ(view->toHtml(), shown);
        EXPECT_TRUE(view->source().isEmpty());
        EXPECT_FALSE(view->isBackwardAvailable());
    }
}

} // namespace
