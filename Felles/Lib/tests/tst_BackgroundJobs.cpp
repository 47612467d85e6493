/*
 * Runs the database services' background jobs against the suite's test database and checks what
 * their windows show and what the server allows. Each test logs on a curator through a service
 * file made for the suite and starts jobs through the services. It takes the job's window as the
 * last such top-level widget and waits for its job to end before reading the caption, status, bar,
 * log and recorded message boxes. TearDown stops and deletes every job window left behind.
 */
#include "NAX_DBBackgroundThread.h"
#include "NAX_DOADBBackgroundThread.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_Dialogs.h"
#include "NaxException.h"
#include "NaxMessageRecorder.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"
#include "NaxTestWait.h"
#include "OracleError.h"
#include "OracleSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The service that the suite's service file names; every LogOn connects through it, whatever the
// login.
const QString kService = QStringLiteral("nax_background_test");

// Every caption a job window had, in order, from its first.
class CaptionRecorder : public QObject {
public:
    // A filter on the application sees every object's events, windows made later included; the
    // destructor removes it so that no filter outlives the recorder.
    CaptionRecorder() { qApp->installEventFilter(this); }
    ~CaptionRecorder() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only job windows count, and returning false lets each event go on unchanged.
        if (event->type() == QEvent::WindowTitleChange && qobject_cast<TNaxDOADBBackgroundThreadWindow*>(watched))
            captions << static_cast<QWidget*>(watched)->windowTitle();
        return false;
    }
    QStringList captions;
};

// Answers the stop question with the button of that caption.
class StopAnswer {
public:
    // While the object lives, the hook stands in for the program's dialogs. It records each
    // dialog's title and clicks the button whose text, ampersand included, equals the one given.
    // The destructor restores the hook it replaced, so answers set in nested scopes unwind in
    // order.
    explicit StopAnswer(const QString& button)
        : m_previous(SetNaxDialogHook([this, button](QDialog& dialog) {
            questions << dialog.windowTitle();
            for (QAbstractButton* candidate : dialog.findChildren<QAbstractButton*>())
                if (candidate->text() == button)
                    candidate->click();
        }))
    {
    }
    ~StopAnswer() { SetNaxDialogHook(m_previous); }
    QStringList questions;

private:
    TNaxDialogHook m_previous;
};

// A job of the test's own making.
class FunctionJob : public INaxDBBackgroundThread {
public:
    // The body runs as the job; tests read what it captured only after WaitForEnd.
    explicit FunctionJob(std::function<void(INaxDBBackgroundThreadArgument&)> body)
        : m_body(std::move(body))
    {
    }
    QString GetName() override { return QStringLiteral("Testjobb"); }
    QString GetDescription() override { return {}; }
    void Execute(INaxDBBackgroundThreadArgument& argument) override { m_body(argument); }

private:
    std::function<void(INaxDBBackgroundThreadArgument&)> m_body;
};

class BackgroundJobsTest : public NaxTest::DatabaseTest {
public:
    static void SetUpTestSuite()
    {
        // The base suite's setup comes first because database() depends on it; tear-down removes
        // the service file before the base ends.
        DatabaseTest::SetUpTestSuite();
        serviceFile = std::make_unique<NaxTest::ServiceFile>(kService, database().as(NaxTest::kCurator));
    }
    static void TearDownTestSuite()
    {
        serviceFile.reset();
        DatabaseTest::TearDownTestSuite();
    }

protected:
    void SetUp() override { services = LogOn(NaxTest::kCurator); }

    static std::shared_ptr<TNAXDOADBServices> LogOn(const QString& user)
    {
        auto* session = new TOracleSession;
        session->SetLogonUsername(user);
        session->SetLogonDatabase(kService);
        auto logon = std::make_shared<TNAXDOADBServices>(session, true);
        session->LogOn();
        return logon;
    }
    void TearDown() override
    {
        // topLevelWidgets returns a copy, so deleting windows inside the loop leaves the list
        // being walked intact.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TNaxDOADBBackgroundThreadWindow*>(widget)) {
                // A running job is stopped through the window's own question, answered with Stopp,
                // before its window is deleted.
                if (window->JobRunning()) {
                    StopAnswer stop(QStringLiteral("&Stopp"));
                    window->AskStop();
                    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->JobRunning(); }, NaxTest::kHungAfterMs));
                }
                delete window;
            }
    }

    // The window of the job the services started last.
    static TNaxDOADBBackgroundThreadWindow* LastWindow()
    {
        TNaxDOADBBackgroundThreadWindow* last = nullptr;
        // Null when no job window exists, which the test of the guest's refused job checks;
        // otherwise the last one in the application's list.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TNaxDOADBBackgroundThreadWindow*>(widget))
                last = window;
        return last;
    }

    static bool WaitForEnd(TNaxDOADBBackgroundThreadWindow* window)
    {
        // Returns false when the job still runs after kHungAfterMs, so a hung job fails the test
        // rather than blocking it.
        return QTest::qWaitFor([&] { return !window->JobRunning(); }, NaxTest::kHungAfterMs);
    }

    static QString Status(QWidget* window) { return window->findChild<QLabel*>("status")->text(); }
    static int Position(QWidget* window) { return window->findChild<QProgressBar*>()->value(); }
    static QStringList LogLines(QWidget* window)
    {
        const auto* log = window->findChild<QPlainTextEdit*>("log");
        // split turns an empty text into one empty line, so a count of 2 means two real lines have
        // arrived.
        return log ? log->toPlainText().split('\n') : QStringList();
    }

    static inline std::unique_ptr<NaxTest::ServiceFile> serviceFile;
    std::shared_ptr<TNAXDOADBServices> services;
};

} // namespace

TEST_F(BackgroundJobsTest, TheDemoJobReportsWhileItRunsAndAStopEndsItWithoutAnError)
{
    NaxTest::MessageRecorder boxes;
    CaptionRecorder captions;
    services->StartBackgroundSQLJob("begin nax_background.demo_job(1000, 0.05); end;", "Demojobb",
                                    "Viser fremdrift");
    TNaxDOADBBackgroundThreadWindow* window = LastWindow();
    ASSERT_TRUE(window);
    // The window's first two captions: starting, then active, each followed by the job's name.
    EXPECT_EQ(captions.captions.mid(0, 2), QStringList({"Starter - Demojobb", "Aktiv - Demojobb"}));

    // Status, percentage and log lines arrive while the job still runs.
    const QRegularExpression percentCaption("^[0-9]+([.,][0-9])?% - Demojobb$");
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogLines(window).size() >= 2; }, NaxTest::kHungAfterMs));
    EXPECT_TRUE(window->JobRunning());
    EXPECT_TRUE(percentCaption.match(window->windowTitle()).hasMatch()) << window->windowTitle().toStdString();
    EXPECT_TRUE(Status(window).startsWith("Steg ")) << Status(window).toStdString();
    EXPECT_EQ(LogLines(window).first(), "Steg 1 er ferdig");

    {
        // Answering Fortsett to the stop button's question lets the job go on, so the log must
        // keep growing.
        StopAnswer carryOn(QStringLiteral("&Fortsett"));
        window->findChild<QToolButton*>("stop")->click();
        EXPECT_EQ(carryOn.questions, QStringList{"Avslutt operasjon"});
        const qsizetype lines = LogLines(window).size();
        EXPECT_TRUE(QTest::qWaitFor([&] { return LogLines(window).size() > lines; }, NaxTest::kHungAfterMs))
            << "the job goes on";
        EXPECT_TRUE(window->JobRunning());
    }

    // Closing while the job runs is refused with exactly one message box, and the window stays
    // open.
    window->close();
    EXPECT_EQ(boxes.texts, QStringList{"Du har en aktiv prosess. Avbryt denne før du kan lukke vinduet"});
    EXPECT_TRUE(window->isVisible());

    // Answering Stopp ends the job as Avbrutt. The box count stays at 1, so the stop raised no
    // error message, and the stop button turns disabled.
    StopAnswer stop(QStringLiteral("&Stopp"));
    window->findChild<QToolButton*>("stop")->click();
    ASSERT_TRUE(WaitForEnd(window));
    EXPECT_EQ(window->windowTitle(), "Avbrutt - Demojobb");
    EXPECT_EQ(boxes.texts.size(), 1) << "a stop is no error";
    EXPECT_FALSE(window->findChild<QToolButton*>("stop")->isEnabled());

    // The QPointer turns null when the window is deleted, so the wait shows that closing the
    // window of an ended job destroys it.
    QPointer<QWidget> closed = window;
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, NaxTest::kHungAfterMs)) << "closes when the job has ended";
}

TEST_F(BackgroundJobsTest, AJobThatEndsShowsFerdigAndKeepsWhatTheServerSent)
{
    NaxTest::MessageRecorder boxes;
    // With an empty description the window makes no description label, which is checked at the
    // end.
    services->StartBackgroundSQLJob("begin nax_background.demo_job(2, 0); end;", "Kort", "");
    TNaxDOADBBackgroundThreadWindow* window = LastWindow();
    ASSERT_TRUE(WaitForEnd(window));
    EXPECT_EQ(window->windowTitle(), "Ferdig - Kort");
    // The final status may arrive after the end is seen, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status(window) == "Demojobben er ferdig"; }, NaxTest::kHungAfterMs));
    EXPECT_EQ(LogLines(window), QStringList({"Steg 1 er ferdig", "Steg 2 er ferdig"}));
    // The last percentage still moves the bar to 100, while the caption keeps Ferdig.
    EXPECT_EQ(Position(window), 100);
    EXPECT_EQ(window->windowTitle(), "Ferdig - Kort") << "percentages after the end leave the caption";
    EXPECT_TRUE(boxes.texts.isEmpty());
    EXPECT_FALSE(window->findChild<QLabel*>("description")) << "no description, no label";
}

TEST_F(BackgroundJobsTest, EveryFailureIsShownAndCaptionedFeilet)
{
    // Each case names the failure, a job that produces it and the one message box that must
    // follow.
    struct Case {
        const char* what;
        std::shared_ptr<INaxDBBackgroundThread> job;
        QString message;
    };
    const Case cases[] = {
        {"an application error of the server",
         std::make_shared<TNaxDBSimpleBackgroundThread>("begin nax_background.demo_job(3, 0, 2); end;", "Testjobb", ""),
         "Demojobben feilet i steg 2 av 3"},
        {"an error of the client",
         std::make_shared<FunctionJob>([](INaxDBBackgroundThreadArgument&) { throw Exception("Jobben ga opp"); }),
         "Jobben ga opp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A recorder per case counts each case's boxes on their own, and deleting the window
        // afterwards lets LastWindow find the next case's window.
        NaxTest::MessageRecorder boxes;
        services->StartBackgroundJob(c.job);
        TNaxDOADBBackgroundThreadWindow* window = LastWindow();
        ASSERT_TRUE(WaitForEnd(window));
        EXPECT_EQ(window->windowTitle(), "Feilet - Testjobb");
        EXPECT_EQ(boxes.texts, QStringList{c.message});
        delete window;
    }
}

TEST_F(BackgroundJobsTest, TheJobRunsWithTheCallersRolesAndSchemaOnItsOwnSession)
{
    // Roles and schema are set on the caller's session before the start. The job's services must
    // report the same, uppercased as the server returns them, on a session of their own.
    services->ExecSQL("begin nax_metadata.nax_role_admin.enable_roles('naxr_etnografisk_rediger'); end;", false);
    services->SetCurrentSchema("nax_background");
    QString roles;
    QString schema;
    QString pipeName;
    qint64 sessionId = 0;
    services->StartBackgroundJob(std::make_shared<FunctionJob>([&](INaxDBBackgroundThreadArgument& argument) {
        auto jobServices = std::dynamic_pointer_cast<INaxOracleDBServices>(argument.GetDBServices());
        roles = jobServices->GetRoles();
        schema = jobServices->GetCurrentSchema();
        sessionId = jobServices->GetSessionID();
        pipeName = argument.GetPipeName();
    }));
    ASSERT_TRUE(WaitForEnd(LastWindow()));
    EXPECT_EQ(LastWindow()->windowTitle(), "Ferdig - Testjobb");
    EXPECT_EQ(roles, "NAXR_ETNOGRAFISK_REDIGER");
    EXPECT_EQ(schema, "NAX_BACKGROUND");
    EXPECT_NE(sessionId, services->GetSessionID());
    // The pipe name carries the job's own session id between "NAX_BACKGROUND$" and a further "$".
    EXPECT_TRUE(pipeName.startsWith("NAX_BACKGROUND$" + QString::number(sessionId) + "$")) << pipeName.toStdString();
}

TEST_F(BackgroundJobsTest, AProgressMessageIsReadPairByPair)
{
    // A default-built QLocale is the current default, kept for restoring at the end; Bokmål gives
    // the decimal comma in "42,5%".
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
    services->StartBackgroundSQLJob("begin nax_background.demo_job(1, 600); end;", "Tabell", "Om jobben");
    TNaxDOADBBackgroundThreadWindow* window = LastWindow();
    QWidget* description = window->findChild<QLabel*>("description");
    ASSERT_TRUE(description);
    // What the job itself sends first, before the messages of the table.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status(window) == "Demojobben starter"; }, NaxTest::kHungAfterMs));

    struct Case {
        QVariantList message;
        int position;
        QString caption;
        QString status;
        QStringList log;
    };
    // A message is a flat list read as kind and value in turn: 1 is a percentage (42.5 shows 42 on
    // the bar and "42,5%" in the caption), 0 a status, 2 a log line. The third case expects the
    // unknown kind 9 to be skipped with its value and the trailing 1 without a value to be
    // ignored; the empty list changes nothing.
    const Case cases[] = {
        {{1, 42.5, 0, "Halvveis", 2, "En linje"}, 42, "42,5% - Tabell", "Halvveis", {"En linje"}},
        {{2, "Andre linje", 1, 7}, 7, "7% - Tabell", "Halvveis", {"En linje", "Andre linje"}},
        {{0, "Ny status", 9, "ukjent art", 1}, 7, "7% - Tabell", "Ny status", {"En linje", "Andre linje"}},
        {{}, 7, "7% - Tabell", "Ny status", {"En linje", "Andre linje"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QDebug::toString(c.message).toStdString());
        window->PipeMessage(c.message);
        EXPECT_EQ(Position(window), c.position);
        EXPECT_EQ(window->windowTitle(), c.caption);
        EXPECT_EQ(Status(window), c.status);
        EXPECT_EQ(LogLines(window), c.log);
    }
    // The log went below the description, which keeps a strip at the top.
    auto* layout = static_cast<QVBoxLayout*>(window->layout());
    // The description keeps index 0 at a height of 40, and the log takes index 1 below it.
    EXPECT_EQ(layout->indexOf(description), 0);
    EXPECT_EQ(layout->indexOf(window->findChild<QPlainTextEdit*>("log")), 1);
    EXPECT_EQ(description->height(), 40);

    StopAnswer stop(QStringLiteral("&Stopp"));
    window->AskStop();
    ASSERT_TRUE(WaitForEnd(window));
    // After the stop, a percentage still moves the bar, but the caption stays Avbrutt.
    window->PipeMessage({1, 80});
    EXPECT_EQ(Position(window), 80);
    EXPECT_EQ(window->windowTitle(), "Avbrutt - Tabell");
    QLocale::setDefault(previous);
}

// A job's progress names what it works on and steers its window: no other login reads,
// sends to, empties or removes the pipe of a curator's job, neither through the server's
// pipe routines nor through the pipe package itself.
TEST_F(BackgroundJobsTest, AnotherLoginCanNeitherReadNorWriteAJobsPipe)
{
    // The curator's connection makes a job's pipe and puts a status report into it, for the
    // guest's attempts to aim at.
    NaxTest::Connection job(database().as(NaxTest::kCurator));
    const QString pipe = job.value(QStringLiteral("SELECT nax_background.get_pipename()"));
    ASSERT_EQ(job.execute(QStringLiteral("CALL nax_background.report_status('/bilder/gave.tif')")).error, QString());

    NaxTest::Connection guest(database().as(NaxTest::kGuest));
    // Each attempt, whether through the server's pipe routines or through the pipe package
    // directly, must end in an error for the guest; even counting the pipe by name is refused.
    const QStringList attempts{"SELECT nax_compat.receive_pipe_message('%1', 0)",
                               "SELECT dbms_pipe.pack_message('falsk'::text), nax_compat.send_pipe_message('%1')",
                               "CALL nax_compat.remove_pipe('%1')",
                               "SELECT dbms_pipe.receive_message('%1', 0)",
                               "SELECT dbms_pipe.pack_message('falsk'::text), dbms_pipe.send_message('%1', 0)",
                               "SELECT dbms_pipe.purge('%1')", "SELECT dbms_pipe.remove_pipe('%1')",
                               "SELECT count(*) FROM dbms_pipe.db_pipes WHERE name = '%1'"};
    for (const QString& attempt : attempts)
        EXPECT_NE(guest.execute(attempt.arg(pipe)).error, QString()) << attempt.toStdString();

    // The curator's own listener gets the job's report, and nothing else.
    NaxTest::Connection listener(database().as(NaxTest::kCurator));
    // A receive returns 0 when a message came; it holds kind 0, a status, with the reported text.
    // The second receive, which does not wait, returns 1 because the pipe holds nothing more.
    EXPECT_EQ(listener.value(QStringLiteral("SELECT nax_compat.receive_pipe_message('%1', 0)").arg(pipe)), "0");
    EXPECT_EQ(listener.value(QStringLiteral("SELECT dbms_pipe.unpack_message_number()")), "0");
    EXPECT_EQ(listener.value(QStringLiteral("SELECT dbms_pipe.unpack_message_text()")), "/bilder/gave.tif");
    EXPECT_EQ(listener.value(QStringLiteral("SELECT nax_compat.receive_pipe_message('%1', 0)").arg(pipe)), "1");
    // The pipe is removed so that it leaves no entry in the cluster's shared table.
    EXPECT_EQ(listener.execute(QStringLiteral("CALL nax_compat.remove_pipe('%1')").arg(pipe)).error, QString());
}

// Pipes are made one at a time, in a turn that no login can take and keep: the guest, trying
// the advisory lock whose key any login knows, keeps no curator's job from starting.
TEST_F(BackgroundJobsTest, NoLoginKeepsAJobFromStarting)
{
    NaxTest::Connection guest(database().as(NaxTest::kGuest));
    // The guest takes the advisory lock on a key that any login can compute and keeps it held on
    // its connection while the curator's job starts.
    guest.execute("SELECT pg_advisory_lock(('x' || left(md5('nax_compat.pipe:'), 16))::bit(64)::bigint)");
    ASSERT_EQ(guest.execute("BEGIN").error, QString());
    // Locking pipe_maker, the turn in which pipes are made, is refused to the guest.
    EXPECT_NE(guest.execute("SELECT FROM nax_compat.pipe_maker FOR UPDATE").error, QString());
    guest.execute("ROLLBACK");

    services->StartBackgroundSQLJob("begin nax_background.demo_job(1, 0); end;", "Kuratorjobb", "");
    TNaxDOADBBackgroundThreadWindow* window = LastWindow();
    ASSERT_TRUE(window);
    // The job still ends as Ferdig, so making its pipe did not wait for the guest's lock.
    ASSERT_TRUE(WaitForEnd(window));
    EXPECT_EQ(window->windowTitle(), "Ferdig - Kuratorjobb");
}

TEST_F(BackgroundJobsTest, AJobsPipeGoesWhenItsWindowCloses)
{
    QString pipe;
    services->StartBackgroundJob(std::make_shared<FunctionJob>(
        [&](INaxDBBackgroundThreadArgument& argument) { pipe = argument.GetPipeName(); }));
    TNaxDOADBBackgroundThreadWindow* window = LastWindow();
    ASSERT_TRUE(WaitForEnd(window));
    NaxTest::Connection superuser(database().asSuperuser());
    const QString exists = QStringLiteral("SELECT count(*) FROM dbms_pipe.db_pipes WHERE name = '%1'").arg(pipe);
    // Counts other active backends running a receive on a pipe, which is the window's listener
    // once it waits in the server.
    const auto receiving = [&] {
        return superuser.value("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                               "AND state = 'active' AND query LIKE '%receive_pipe_message%' AND pid <> pg_backend_pid()");
    };
    ASSERT_EQ(superuser.value(exists), "1");
    // The window closes while its listener waits in the server.
    ASSERT_TRUE(NaxTest::WaitUntil([&] { return receiving() == "1"; }));

    QPointer<QWidget> closed = window;
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, NaxTest::kHungAfterMs));
    // Closing the window removes the pipe. The second check, made once no receive runs, shows that
    // the listener's ended receive did not make the pipe again.
    EXPECT_EQ(superuser.value(exists), "0");
    // The stopped listener's receive has ended on the server without making the pipe again.
    ASSERT_TRUE(NaxTest::WaitUntil([&] { return receiving() == "0"; }));
    EXPECT_EQ(superuser.value(exists), "0");
}

// The cluster's pipe table has room for 30 pipes, and a call that needs one more never
// returns and takes every pipe call of the cluster with it. Logins that fill it are refused
// with a clear message while there is room, the client's job among them, and a curator's job
// still starts in the room kept for the staff.
TEST_F(BackgroundJobsTest, LoginsThatFillThePipeTableAreRefusedAndACuratorsJobStillStarts)
{
    const QString loginFull = QStringLiteral(
        "Du har allerede fem bakgrunnsjobber åpne. Lukk vinduet til en jobb som er ferdig, og prøv igjen.");
    const QString serverFull = QStringLiteral(
        "Databasetjeneren har ikke plass til flere bakgrunnsjobber nå. Prøv igjen når andre jobber er ferdige.");

    // The test's pipes and readers go when it ends, however it ends: the table is the
    // cluster's, which the other tests share.
    struct Filler {
        // Cleanup lives in the destructor, so pipes and roles go even when an ASSERT returns
        // early.
        NaxTest::Connection superuser{database().asSuperuser()};
        QStringList pipes;
        QStringList readers;
        ~Filler()
        {
            superuser.execute(QStringLiteral("RESET SESSION AUTHORIZATION"));
            // A pipe is its maker's alone: the owner of the routines that make them.
            superuser.execute(QStringLiteral("SET ROLE nax_rutineeier"));
            for (const QString& pipe : pipes)
                superuser.execute(QStringLiteral("SELECT dbms_pipe.remove_pipe('%1')").arg(pipe));
            superuser.execute(QStringLiteral("RESET ROLE"));
            for (const QString& reader : readers)
                superuser.execute(QStringLiteral("DROP ROLE %1").arg(reader));
        }
        int InUse() { return superuser.value(QStringLiteral("SELECT count(*) FROM dbms_pipe.db_pipes")).toInt(); }
    } filler;
    // A timeout ends no call that waits for a full table, and a table that filled up would
    // stay full: the test never makes so many pipes that it could fill it.
    int room = 30 - 4 - filler.InUse();
    // fill makes pipes on the connection until room runs out or the server refuses, returning the
    // refusal's text or an empty one. room is shared, so each call goes on where the last one
    // stopped; 4 of the 30 places stay free beside those already in use, so with 3 in use at most
    // 23 are made.
    const auto fill = [&](NaxTest::Connection& connection) {
        connection.execute(QStringLiteral("SET statement_timeout = '20s'"));
        for (; room > 0; --room) {
            const auto made = connection.execute(QStringLiteral("SELECT nax_background.get_pipename()"));
            if (!made.error.isEmpty())
                return made.error;
            filler.pipes << made.rows.value(0).value(0);
        }
        return QString();
    };

    NaxTest::Connection guest(database().as(NaxTest::kGuest));
    // The guest is refused at its login's limit, NX351, before room runs out.
    EXPECT_EQ(fill(guest), "NX351 " + loginFull);
    // The guest's job window does not open.
    try {
        // Starting the guest's job raises the same refusal as Oracle error 20351 carrying the bare
        // message, and no window opens.
        LogOn(NaxTest::kGuest)->StartBackgroundSQLJob("begin nax_background.demo_job(1, 0); end;", "Gjestejobb", "");
        ADD_FAILURE() << "the guest's job started";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), 20351);
        EXPECT_EQ(error.Message(), loginFull);
    }
    EXPECT_FALSE(LastWindow());

    // Other readers fill the table until the server refuses them all.
    QString refusal = "NX351 " + loginFull;
    // Each round makes a fresh NOLOGIN role in the reading group, acts as it and fills until
    // refused. Rounds go on while the refusals are per login and room remains.
    while (refusal == "NX351 " + loginFull && room > 0) {
        const QString reader = "nax_reader_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
        filler.readers << reader;
        filler.superuser.execute(QStringLiteral("CREATE ROLE %1 NOLOGIN IN ROLE naxr_samling_les").arg(reader));
        filler.superuser.execute(QStringLiteral("SET SESSION AUTHORIZATION %1").arg(reader));
        refusal = fill(filler.superuser);
        filler.superuser.execute(QStringLiteral("RESET SESSION AUTHORIZATION"));
    }
    // The last refusal is the server's own, NX352, with fewer than 28 pipes in use.
    EXPECT_EQ(refusal, "NX352 " + serverFull);
    EXPECT_LT(filler.InUse(), 30 - 2) << "room is left";

    // In the room left, the curator's job still starts, ends and logs its two lines.
    services->StartBackgroundSQLJob("begin nax_background.demo_job(2, 0); end;", "Kuratorjobb", "");
    TNaxDOADBBackgroundThreadWindow* window = LastWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitForEnd(window));
    EXPECT_EQ(window->windowTitle(), "Ferdig - Kuratorjobb");
    EXPECT_TRUE(QTest::qWaitFor([&] { return LogLines(window).size() == 2; }, NaxTest::kHungAfterMs));
}
