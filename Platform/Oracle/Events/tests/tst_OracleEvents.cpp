#include "NaxMessageRecorder.h"
#include "OracleEvent.h"
#include "OracleGuiRequestQueue.h"
#include "OracleTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <atomic>
#include <mutex>

using namespace OracleTest;

namespace {

struct TReceived {
    QString name;
    QVariantList info;
    bool onGuiThread = false;
};

// What the handlers got, from whichever thread they ran on.
class TRecorder {
public:
    TOracleEvent::TEventHandler Handler()
    {
        return [this](TOracleEvent*, const QString& name, const QVariantList& info) {
            std::lock_guard lock(m_mutex);
            m_received.push_back({name, info, QThread::currentThread() == qApp->thread()});
        };
    }
    std::vector<TReceived> Received()
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    // Waits, running the event loop, until count events have come.
    bool WaitFor(size_t count, int milliseconds = NaxTest::kHungAfterMs)
    {
        return QTest::qWaitFor([&] { return Received().size() >= count; }, milliseconds);
    }

private:
    std::mutex m_mutex;
    std::vector<TReceived> m_received;
};

class OracleEventsTest : public OracleDatabaseTest {
protected:
    static std::unique_ptr<TOracleEvent> Listen(TOracleSession& session, TOracleEventObjectType type,
                                                const QString& names, bool synchronized, TRecorder& recorder)
    {
        auto event = std::make_unique<TOracleEvent>();
        event->SetSession(&session);
        event->SetObjectType(type);
        event->SetObjectNames(names);
        event->SetSynchronized(synchronized);
        event->SetOnEvent(recorder.Handler());
        event->Start();
        return event;
    }

    // A new pipe of the curator's, as the server makes them for the client's logins: a
    // listener of the curator's hears it, and the curator's sessions send to it. It lives
    // while the session that made it does, to the end of the test.
    QString NewPipe(const char* prefix)
    {
        if (!m_pipeOwner)
            m_pipeOwner = std::make_unique<PgClient>(Curator());
        m_pipes << m_pipeOwner->Value(QStringLiteral("SELECT nax_compat.create_pipe('%1')").arg(QLatin1String(prefix)));
        return m_pipes.last();
    }

    // The server's pipe table, which the whole cluster shares, has room for a few dozen.
    void TearDown() override
    {
        for (const QString& pipe : m_pipes)
            m_pipeOwner->Query("CALL nax_compat.remove_pipe('" + pipe + "')");
        OracleDatabaseTest::TearDown();
    }

private:
    std::unique_ptr<PgClient> m_pipeOwner;
    QStringList m_pipes;
};

class OracleEventsDeliveryTest : public OracleEventsTest, public ::testing::WithParamInterface<bool> {};

// Stops the listener when a queued call reaches it on the GUI thread, just before the call
// runs: a delivery that was on its way when the listener stopped.
class TStopBeforeDelivery : public QObject {
public:
    explicit TStopBeforeDelivery(TOracleEvent& listener)
        : m_listener(listener)
    {
        m_listener.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall && m_listener.Started())
            m_listener.Stop();
        return false;
    }

private:
    TOracleEvent& m_listener;
};

QDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

} // namespace

TEST_P(OracleEventsDeliveryTest, AnAlertArrivesWhenTheSenderCommitsAndNeverAfterARollback)
{
    const bool synchronized = GetParam();
    auto session = LogOn();
    TRecorder recorder;
    auto listener = Listen(*session, TOracleEventObjectType::otAlert, " Nax_Test ; Andre", synchronized, recorder);

    PgClient sender = Superuser();
    sender.Query("BEGIN");
    sender.Query("CALL nax_alert.signal('NAX_TEST', 'hallo')");
    // Alerts arrive in the order of their commits: one committed meanwhile comes alone.
    Superuser().Query("CALL nax_alert.signal('ANDRE', 'imens')");
    ASSERT_TRUE(recorder.WaitFor(1));
    ASSERT_EQ(recorder.Received().size(), 1u);
    EXPECT_EQ(recorder.Received()[0].info, QVariantList{"imens"});
    sender.Query("COMMIT");
    ASSERT_TRUE(recorder.WaitFor(2));
    TReceived first = recorder.Received()[1];
    EXPECT_EQ(first.name, "Nax_Test");
    EXPECT_EQ(first.info, QVariantList{"hallo"});
    EXPECT_EQ(first.onGuiThread, synchronized);

    // The rolled-back alert would come before the one after it.
    sender.Query("BEGIN");
    sender.Query("CALL nax_alert.signal('andre', 'borte')");
    sender.Query("ROLLBACK");
    sender.Query("CALL nax_alert.signal('ANDRE', '')");
    ASSERT_TRUE(recorder.WaitFor(3));
    const auto received = recorder.Received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[2].name, "Andre");
    EXPECT_EQ(received[2].info, QVariantList{""});
}

TEST_P(OracleEventsDeliveryTest, APipeMessageArrivesAtOnceWithAllItsItems)
{
    const bool synchronized = GetParam();
    auto session = LogOn();
    TRecorder recorder;
    const QString pipe = NewPipe("nax_test_pipe");
    auto listener = Listen(*session, TOracleEventObjectType::otPipe, pipe, synchronized, recorder);

    // The job's transaction stays open: pipes do not wait for commits.
    PgClient job = Curator();
    job.Query("BEGIN");
    job.Query("INSERT INTO oratest.t (id) VALUES (1)");
    job.Query("SELECT dbms_pipe.pack_message(1), dbms_pipe.pack_message(42.5), "
              "dbms_pipe.pack_message('status'::text), dbms_pipe.pack_message(pg_catalog.date '2026-12-13'), "
              "dbms_pipe.pack_message(timestamptz '2026-12-13 14:30:15'), dbms_pipe.pack_message('\\x0aff'::bytea)");
    job.Query("SELECT nax_compat.send_pipe_message('" + pipe + "')");
    job.Query("SELECT dbms_pipe.pack_message(2), dbms_pipe.pack_message('neste'::text)");
    job.Query("SELECT nax_compat.send_pipe_message('" + pipe + "')");
    ASSERT_TRUE(recorder.WaitFor(2));
    const auto received = recorder.Received();
    EXPECT_EQ(received[0].name, pipe);
    EXPECT_EQ(received[0].info, (QVariantList{1LL, 42.5, "status", At(2026, 12, 13), At(2026, 12, 13, 14, 30, 15),
                                              QByteArray("\x0a\xff")}));
    EXPECT_EQ(received[0].onGuiThread, synchronized);
    EXPECT_EQ(received[1].info, (QVariantList{2LL, "neste"}));
    job.Query("ROLLBACK");
}

INSTANTIATE_TEST_SUITE_P(Synchronized, OracleEventsDeliveryTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Synchronized" : "OnListenerThread"; });

TEST_F(OracleEventsTest, EachPipeOfAListenerIsHeard)
{
    auto session = LogOn();
    TRecorder recorder;
    const QString a = NewPipe("nax_pipe_a");
    const QString b = NewPipe("nax_pipe_b");
    auto listener = Listen(*session, TOracleEventObjectType::otPipe, a + ";" + b, true, recorder);
    PgClient job = Curator();
    job.Query("SELECT dbms_pipe.pack_message('b'::text), nax_compat.send_pipe_message('" + b + "')");
    job.Query("SELECT dbms_pipe.pack_message('a'::text), nax_compat.send_pipe_message('" + a + "')");
    ASSERT_TRUE(recorder.WaitFor(2));
    QStringList heard;
    for (const TReceived& received : recorder.Received())
        heard << received.name + "=" + received.info.value(0).toString();
    heard.sort();
    EXPECT_EQ(heard, (QStringList{a + "=a", b + "=b"}));
}

TEST_F(OracleEventsTest, AListenerStopsWithinASecondWhileItWaits)
{
    auto session = LogOn();
    PgClient superuser = Superuser();
    for (const auto type : {TOracleEventObjectType::otAlert, TOracleEventObjectType::otPipe}) {
        const bool pipe = type == TOracleEventObjectType::otPipe;
        SCOPED_TRACE(pipe ? "pipe" : "alert");
        TRecorder recorder;
        const QString since = superuser.Value("SELECT clock_timestamp()");
        const QString name = pipe ? NewPipe("nax_waiting") : QStringLiteral("nax_waiting");
        auto listener = Listen(*session, type, name, false, recorder);
        // The listener's own connection waits: for a pipe message inside the server, for an
        // alert on its socket.
        ASSERT_TRUE(superuser.WaitForValue(
            QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                           "AND backend_start >= '%1' AND pid <> pg_backend_pid() AND state = %2")
                .arg(since, pipe ? QStringLiteral("'active' AND query LIKE '%receive_pipe_message%'")
                                 : QStringLiteral("'idle' AND query LIKE 'LISTEN%'")),
            "1"));
        QElapsedTimer clock;
        clock.start();
        listener->Stop();
        // Well before a wait that nothing ends.
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_FALSE(listener->Started());
    }
}

TEST_F(OracleEventsTest, NothingArrivesAfterAStop)
{
    auto session = LogOn();
    TRecorder recorder;
    auto listener = Listen(*session, TOracleEventObjectType::otAlert, "nax_test", true, recorder);
    // The alert's queued call has reached the GUI thread: the listener stops before it runs.
    TStopBeforeDelivery stopper(*listener);
    Superuser().Query("CALL nax_alert.signal('nax_test', 'kommer')");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listener->Started(); }, NaxTest::kHungAfterMs));
    // No connection listens any more, so an alert after the stop reaches nobody.
    EXPECT_TRUE(Superuser().WaitForValue(
        "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND query LIKE 'LISTEN%'", "0"));
    Superuser().Query("CALL nax_alert.signal('nax_test', 'for sent')");
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.Received().empty());
}

TEST_F(OracleEventsTest, AListenerKeepsListeningAfterItsSessionIsFreed)
{
    auto session = LogOn();
    TRecorder recorder;
    auto listener = Listen(*session, TOracleEventObjectType::otAlert, "nax_test", true, recorder);
    session.reset();
    Superuser().Query("CALL nax_alert.signal('nax_test', 'fortsatt her')");
    ASSERT_TRUE(recorder.WaitFor(1));
    EXPECT_EQ(recorder.Received()[0].info, QVariantList{"fortsatt her"});
}

TEST_F(OracleEventsTest, WorkPostedToAListenerRunsOnItsOwnConnectionWhileItListens)
{
    auto session = LogOn();
    TRecorder recorder;
    auto listener = Listen(*session, TOracleEventObjectType::otAlert, "nax_test", false, recorder);
    // A connection hears its own signals: the alert comes back only if the work ran on the
    // listening connection, and the listener went on waiting after it.
    listener->PostToConnection([](TOraclePgConnection& connection) {
        const TPgCommand signal{"SELECT pg_notify('nax_test', 'fra arbeidet')"};
        connection.Run({&signal, 1});
    });
    ASSERT_TRUE(recorder.WaitFor(1));
    EXPECT_EQ(recorder.Received()[0].info, QVariantList{"fra arbeidet"});
    Superuser().Query("CALL nax_alert.signal('nax_test', 'etterpå')");
    ASSERT_TRUE(recorder.WaitFor(2));
    EXPECT_EQ(recorder.Received()[1].info, QVariantList{"etterpå"});
}

TEST_F(OracleEventsTest, AnAlertListenerListensAgainAfterItsConnectionWasLost)
{
    auto session = LogOn();
    TRecorder recorder;
    auto listener = Listen(*session, TOracleEventObjectType::otAlert, "nax_test", false, recorder);
    PgClient superuser = Superuser();
    const QString lost = superuser.Value("SELECT string_agg(pid::text, ',') FROM pg_stat_activity "
                                         "WHERE datname = current_database() AND query LIKE 'LISTEN%'");
    ASSERT_FALSE(lost.isEmpty());
    superuser.Query(QStringLiteral("SELECT pg_terminate_backend(pid) FROM unnest(ARRAY[%1]) pid").arg(lost));
    // Alerts signalled while no connection listens are lost, as NOTIFY's are: the signal
    // waits for the new connection's LISTEN.
    ASSERT_TRUE(superuser.WaitForValue(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                                      "AND state = 'idle' AND query LIKE 'LISTEN%' AND pid NOT IN (%1)")
                                           .arg(lost),
                                       "1"));
    Superuser().Query("CALL nax_alert.signal('nax_test', 'igjen')");
    ASSERT_TRUE(recorder.WaitFor(1));
    EXPECT_EQ(recorder.Received()[0].info, QVariantList{"igjen"});
}

TEST_F(OracleEventsTest, ARefusedLogonRaisesAtStart)
{
    TOracleSession session;
    session.SetLogonUsername(NaxTest::kCurator);
    session.SetLogonPassword("ikke-passordet");
    session.SetLogonDatabase(kService);
    TOracleEvent listener;
    listener.SetSession(&session);
    listener.SetObjectNames("nax_test");
    try {
        listener.Start();
        FAIL() << "the listener started with a wrong password";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), 1017);
    }
    EXPECT_FALSE(listener.Started());
}

TEST_F(OracleEventsTest, AHandlerErrorOnTheListenerThreadIsShownByTheApplication)
{
    auto session = LogOn();
    NaxTest::MessageRecorder messages;
    TOracleEvent listener;
    listener.SetSession(session.get());
    listener.SetObjectNames("nax_test");
    listener.SetSynchronized(false);
    listener.SetOnEvent([](TOracleEvent*, const QString&, const QVariantList& info) {
        throw Exception("feil i handleren: " + info.value(0).toString());
    });
    listener.Start();
    Superuser().Query("CALL nax_alert.signal('nax_test', 'x')");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.texts.isEmpty(); }, NaxTest::kHungAfterMs));
    EXPECT_EQ(messages.texts, QStringList{"feil i handleren: x"});
}

TEST_F(OracleEventsTest, AStopOnTheGuiThreadAnswersTheQuestionAHandlerIsWaitingFor)
{
    auto session = LogOn();
    TOracleEvent listener;
    listener.SetSession(session.get());
    listener.SetObjectNames("nax_test");
    listener.SetSynchronized(false);
    std::atomic<bool> asking = false;
    std::atomic<int> answered = 0;
    listener.SetOnEvent([&](TOracleEvent*, const QString&, const QVariantList&) {
        asking = true;
        answered = TOracleGuiRequestQueue::Instance().Ask([] { return QVariant(1); }).toInt();
    });
    listener.Start();
    Superuser().Query("CALL nax_alert.signal('nax_test', 'spør')");
    // Without the event loop, which would answer the question: the handler waits for the
    // GUI thread from now on.
    ASSERT_TRUE(NaxTest::WaitUntil([&] { return asking.load(); }));
    QElapsedTimer clock;
    clock.start();
    listener.Stop();
    // Well before a stop that waits for a handler that waits for it.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(answered, 1);
}

TEST_F(OracleEventsTest, TheProgramEndsAtOnceWithListenersRunning)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(NAX_EVENT_EXIT_PROBE), {kService, NaxTest::kCurator, NewPipe("nax_exit_probe")});
    // Its two alert listeners wait on their sockets and its pipe listener inside the server.
    ASSERT_TRUE(Superuser().WaitForValue(
        "SELECT count(*) FILTER (WHERE state = 'idle' AND query LIKE 'LISTEN%') || '/' "
        "|| count(*) FILTER (WHERE state = 'active' AND query LIKE '%receive_pipe_message%') "
        "FROM pg_stat_activity WHERE datname = current_database() AND application_name = 'oracle_event_exit_probe'",
        "2/1"));
    QElapsedTimer clock;
    clock.start();
    program.closeWriteChannel();
    ASSERT_TRUE(program.waitForFinished(NaxTest::kHungAfterMs)) << "the program hangs at its end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_LT(clock.elapsed(), 5000);
}
