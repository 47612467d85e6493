#include "NAXF_FSQL.h"
#include "NaxMessageRecorder.h"
#include "NaxResultGrid.h"
#include "OracleDataSet.h"
#include "OracleLogonDialogs.h"
#include "OracleTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

namespace {

// A table that the curator may change and the guest only read.
const char* const kSchema = R"SQL(
CREATE SCHEMA sqltest;
GRANT USAGE ON SCHEMA sqltest TO PUBLIC;
CREATE TABLE sqltest.t (id integer PRIMARY KEY, navn text);
GRANT SELECT ON sqltest.t TO PUBLIC;
GRANT INSERT, UPDATE, DELETE ON sqltest.t TO naxr_etnografisk_rediger, developer;
)SQL";

const QString kQueriesOnly = QStringLiteral("Du har bare tilgang til å utføre spørringer mot databasen");

class SQLWindowTest : public OracleTest::OracleDatabaseTest {
public:
    static void SetUpTestSuite()
    {
        OracleDatabaseTest::SetUpTestSuite();
        Superuser().Query(QString::fromUtf8(kSchema));
    }

protected:
    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        // The logon history goes to settings of the test's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        Superuser().Query("TRUNCATE sqltest.t; INSERT INTO sqltest.t VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    }

    // A window logged on as the user; an empty password means the password file.
    static std::unique_ptr<TNAXFormSQL> Window(const QString& user, const QString& password = {})
    {
        auto window = std::make_unique<TNAXFormSQL>();
        window->Session()->SetLogonUsername(user);
        window->Session()->SetLogonPassword(password);
        window->Session()->SetLogonDatabase(kService);
        EXPECT_TRUE(window->LogOn());
        return window;
    }

    static void Run(TNAXFormSQL& window, const QString& text)
    {
        window.MemoSQL()->setPlainText(text);
        window.ActionRun()->trigger();
    }

    static QString Names() { return Superuser().Value("SELECT string_agg(navn, ',' ORDER BY id) FROM sqltest.t"); }

private:
    QTemporaryDir m_settings;
};

// A login whose name holds a quote, as no text may splice it; dropped when it goes.
struct QuotedLogin {
    explicit QuotedLogin(OracleTest::PgClient superuser)
        : superuser(std::move(superuser))
    {
        this->superuser.Query(QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%2' IN ROLE naxr_samling_les").arg(name, password));
    }
    ~QuotedLogin() { superuser.Query(QStringLiteral("DROP ROLE \"%1\"").arg(name)); }
    QuotedLogin(const QuotedLogin&) = delete;
    QuotedLogin& operator=(const QuotedLogin&) = delete;

    OracleTest::PgClient superuser;
    const QString name = "nax_o'sql_" + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
};

} // namespace

TEST(SQLWindow, WhatRunsAsAQuery)
{
    struct Case {
        const char* text;
        bool query;
    } cases[] = {
        {"select * from dual", true},
        {"  \n\tSeLeCt 1 from dual", true},
        {"SELECT\n1 from dual", true},
        {"with x as (select 1 from dual) select * from x", false},
        {"(select 1 from dual)", false},
        {"update sqltest.t set navn = 'x'", false},
        {"begin null; end;", false},
        {"selec", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TNAXFormSQL::IsQuery(QString::fromUtf8(c.text)), c.query) << c.text;
}

TEST_F(SQLWindowTest, MayUpdateByTheEnabledRoleOrARowOfTheView)
{
    // The view's rows are in upper case, as Oracle writes user names; the logons are not.
    EXPECT_TRUE(Window(NaxTest::kCurator)->MayUpdate());
    EXPECT_FALSE(Window(NaxTest::kGuest)->MayUpdate()) << "a row without the right";

    const TLogin developer = NewLogin();
    Superuser().Query("GRANT developer TO " + developer.name);
    const auto window = Window(developer.name, developer.password);
    EXPECT_FALSE(window->MayUpdate()) << "the role is not enabled on the window's session";
    Exec(*window->Session(), "begin nax_role_admin.enable_roles('developer'); end;");
    EXPECT_TRUE(window->HasRole("developer"));
    EXPECT_TRUE(window->MayUpdate());

    // The user name is bound, never written into the check's text.
    const QuotedLogin quoted(Superuser());
    Superuser().Query(QStringLiteral("INSERT INTO nax_metadata.sql_vindu__tilgang VALUES ('%1', 1)")
                          .arg(quoted.name.toUpper().replace("'", "''")));
    EXPECT_TRUE(Window(quoted.name, quoted.password)->MayUpdate());
}

TEST_F(SQLWindowTest, AQueryFillsTheGridAndLeavesTheWindowFreeWhileItFetches)
{
    const auto window = Window(NaxTest::kGuest);
    Run(*window, "  select id, navn from sqltest.t order by id desc");
    EXPECT_FALSE(window->ActionRun()->isEnabled()) << "the session is the fetch's until it ends";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->StatusPanelText(0).isEmpty(); }, NaxTest::kHungAfterMs));
    EXPECT_EQ(window->StatusPanelText(0), "Spørring utført");
    EXPECT_TRUE(window->ActionRun()->isEnabled());
    TNaxResultGrid* grid = window->DBGrid();
    ASSERT_EQ(grid->ColumnCount(), 2);
    EXPECT_EQ(grid->Column(1).fieldName, "NAVN");
    QStringList names;
    for (const int row : grid->DataSetRowsInDisplayOrder())
        names << window->DataSet()->RowText(row, *window->DataSet()->FieldByName("NAVN"));
    EXPECT_EQ(names, (QStringList{"c", "b", "a"}));

    // A failing query tells only its message, in panel 2.
    NaxTest::MessageRecorder messages;
    Run(*window, "select nothing from sqltest.t");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->StatusPanelText(2).isEmpty(); }, NaxTest::kHungAfterMs));
    EXPECT_TRUE(window->StatusPanelText(2).contains("(ORA-00904")) << window->StatusPanelText(2).toStdString();
    EXPECT_TRUE(window->StatusPanelText(0).isEmpty());
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(SQLWindowTest, AStatementCountsItsRowsAndWaitsForCommitOrRollback)
{
    NaxTest::MessageRecorder messages;
    const auto window = Window(NaxTest::kCurator);
    EXPECT_FALSE(window->ActionCommit()->isEnabled());

    Run(*window, "update sqltest.t set navn = 'endret' where id <= 2");
    EXPECT_EQ(window->StatusPanelText(0), "2 rader endret");
    EXPECT_TRUE(window->ActionCommit()->isEnabled());
    EXPECT_TRUE(window->ActionRollback()->isEnabled());
    EXPECT_EQ(Names(), "a,b,c") << "not committed yet";
    window->ActionCommit()->trigger();
    EXPECT_FALSE(window->ActionCommit()->isEnabled());
    EXPECT_FALSE(window->ActionRollback()->isEnabled());
    EXPECT_EQ(Names(), "endret,endret,c");

    Run(*window, "delete from sqltest.t");
    EXPECT_EQ(window->StatusPanelText(0), "3 rader endret");
    window->ActionRollback()->trigger();
    EXPECT_FALSE(window->ActionRollback()->isEnabled());
    EXPECT_EQ(Names(), "endret,endret,c");

    // Server errors and texts the translation refuses alike: the message in panel 2.
    Run(*window, "update sqltest.t set id = 1");
    EXPECT_TRUE(window->StatusPanelText(2).contains("(ORA-00001")) << window->StatusPanelText(2).toStdString();
    EXPECT_TRUE(window->StatusPanelText(0).isEmpty());
    Run(*window, "begin for r in (select 1 from dual) loop null; end loop; end;");
    EXPECT_TRUE(window->StatusPanelText(2).startsWith("SQL-teksten kan ikke oversettes")) << window->StatusPanelText(2).toStdString();
    EXPECT_TRUE(messages.texts.isEmpty());

    window->ActionClear()->trigger();
    EXPECT_TRUE(window->MemoSQL()->toPlainText().isEmpty());
}

TEST_F(SQLWindowTest, ClosingTheWindowRollsBackWhatItHasNotCommitted)
{
    QMdiArea area;
    auto* window = Window(NaxTest::kCurator).release();
    area.addSubWindow(window)->setAttribute(Qt::WA_DeleteOnClose);
    Run(*window, "update sqltest.t set navn = 'ulagret'");
    ASSERT_EQ(window->StatusPanelText(0), "3 rader endret");
    QPointer<TNAXFormSQL> open(window);
    area.closeAllSubWindows();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, NaxTest::kHungAfterMs));
    EXPECT_EQ(Names(), "a,b,c");
}

TEST_F(SQLWindowTest, TheGuestIsRefusedByTheWindowAndByTheServer)
{
    NaxTest::MessageRecorder messages;
    const auto window = Window(NaxTest::kGuest);
    Run(*window, "update sqltest.t set navn = 'gjest'");
    EXPECT_EQ(messages.texts, QStringList{kQueriesOnly});
    EXPECT_FALSE(window->Session()->InTransaction()) << "nothing was sent";

    // Were the window's check wrong, the guest's grants would still refuse the statement.
    Superuser().Query("UPDATE nax_metadata.sql_vindu__tilgang SET kan_oppdatere = 1 WHERE usr = 'GJEST'");
    Run(*window, "update sqltest.t set navn = 'gjest'");
    Superuser().Query("UPDATE nax_metadata.sql_vindu__tilgang SET kan_oppdatere = 0 WHERE usr = 'GJEST'");
    EXPECT_TRUE(window->StatusPanelText(2).contains("(ORA-01031")) << window->StatusPanelText(2).toStdString();
    EXPECT_EQ(messages.texts, QStringList{kQueriesOnly});
    EXPECT_EQ(Names(), "a,b,c");
}

// The user cancels the window's logon: the window stays open, not connected, and offers no
// logon of its own. A query fails with the connection layer's error in panel 2; a statement
// already in the right check, whose error the program's handler shows.
TEST_F(SQLWindowTest, AfterACancelledLogonWhatRunsFailsWithTheConnectionError)
{
    NaxTest::MessageRecorder messages;
    TNAXFormSQL window;
    int logons = 0;
    const auto cancelNextLogon = [&logons] {
        QTimer::singleShot(0, [&logons] {
            if (auto* dialog = qobject_cast<TOracleLogonDialog*>(QApplication::activeModalWidget())) {
                ++logons;
                dialog->reject();
            }
        });
    };
    cancelNextLogon();
    EXPECT_FALSE(window.LogOn());
    EXPECT_EQ(logons, 1);

    cancelNextLogon();
    Run(window, "select id from sqltest.t");
    QTest::qWait(50);
    EXPECT_EQ(logons, 1) << "no logon offered";
    EXPECT_TRUE(window.StatusPanelText(2).contains("(ORA-03114")) << window.StatusPanelText(2).toStdString();
    EXPECT_TRUE(window.StatusPanelText(0).isEmpty());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();

    Run(window, "update sqltest.t set navn = 'x'");
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("(ORA-03114")) << messages.texts[0].toStdString();
    EXPECT_FALSE(window.Session()->Connected());
    EXPECT_EQ(Names(), "a,b,c");
}

// The server ends the window's session (as a restart does): the next "Utfør", a query or a
// statement, runs on a session recovered with the window's logon, and the user is told once
// that the connection was lost and is back.
TEST_F(SQLWindowTest, AfterARestartTheNextRunRuns)
{
    NaxTest::MessageRecorder messages;
    const auto window = Window(NaxTest::kCurator);
    const QString back = "Forbindelsen til databasen ble brutt, og er gjenopprettet.";
    struct Case {
        const char* text;
        const char* outcome;
    } cases[] = {
        {"select id from sqltest.t", "Spørring utført"},
        {"update sqltest.t set navn = 'etter' where id = 1", "1 rader endret"},
    };
    for (const Case& c : cases) {
        messages.texts.clear();
        Superuser().Query(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(window->Session()->SessionId()));
        Run(*window, c.text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->StatusPanelText(0) == c.outcome || !window->StatusPanelText(2).isEmpty(); },
                                    NaxTest::kHungAfterMs))
            << c.text;
        EXPECT_EQ(window->StatusPanelText(0), c.outcome) << window->StatusPanelText(2).toStdString();
        EXPECT_EQ(window->StatusPanelText(2), QString()) << c.text;
        EXPECT_EQ(messages.texts, QStringList{back}) << messages.texts.join('|').toStdString();
    }
    window->ActionCommit()->trigger();
    EXPECT_EQ(Names(), "etter,b,c");
}

// The server restarts while the window holds a change not saved ("1 rader endret", "Lagre
// endringer" on), and is back at once or after a while. With no click, as soon as the server
// is back, the user is told that the change is lost, and nothing is offered for saving.
TEST_F(SQLWindowTest, AChangeLostInARestartIsToldAsSoonAsTheServerIsBack)
{
    NaxTest::MessageRecorder messages;
    const auto window = Window(NaxTest::kCurator);
    for (const bool awayAWhile : {false, true}) {
        SCOPED_TRACE(awayAWhile ? "away a while" : "back at once");
        messages.texts.clear();
        Run(*window, "update sqltest.t set navn = 'tapt' where id = 1");
        ASSERT_EQ(window->StatusPanelText(0), "1 rader endret");
        ASSERT_TRUE(window->ActionCommit()->isEnabled());
        {
            NaxTest::ServerAway away(database(), {int(window->Session()->SessionId())});
            if (awayAWhile) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return window->Session()->LostUncommittedWork(); }, NaxTest::kHungAfterMs))
                    << "the window's check finds the connection gone";
            }
            EXPECT_TRUE(messages.texts.isEmpty()) << "nothing to tell before the server is back";
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.texts.isEmpty(); }, NaxTest::kHungAfterMs)) << "told without a click";
        EXPECT_EQ(messages.texts, QStringList{"Forbindelsen til databasen ble brutt, og er gjenopprettet.\n\n"
                                              "Endringene i SQL-vinduet var ikke lagret og er tapt."});
        EXPECT_EQ(window->StatusPanelText(0), QString());
        EXPECT_FALSE(window->ActionCommit()->isEnabled());
        EXPECT_EQ(Names(), "a,b,c");
    }
}
