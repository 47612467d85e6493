/*
 * Tests that a request a worker thread puts on TOracleGuiRequestQueue runs on the GUI thread, both
 * while that thread is blocked in a database statement and while it idles in its event loop. In
 * the first test another connection holds a row lock, so the GUI thread's update blocks. Meanwhile
 * a worker asks a dialog question, types into the question and into an earlier window, tries the
 * busy session, and only then commits to free the lock. The test expects that only the question's
 * editor got input and that the session refused reuse with the busy code. It also expects that
 * timer and socket events waited until the statement ended and still arrived afterwards.
 */
#include "OracleGuiRequestQueue.h"
#include "OracleQuestionFilter.h"
#include "OracleTestSupport.h"

#include <QDialog>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <future>
#include <sys/socket.h>
#include <unistd.h>

using namespace OracleTest;

namespace {

class OracleGuiWaitTest : public OracleDatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        OracleDatabaseTest::SetUpTestSuite();
        // Installed once for the whole suite, after the base class has set up the database.
        OracleInstallQuestionFilter();
    }
};

// Filled by the question's code on the GUI thread; the test reads it only after asker.get() has
// joined the worker.
struct TQuestionSeen {
    int busyCode = 0;
    QString earlierEditText;
    QString questionEditText;
};

} // namespace

TEST_F(OracleGuiWaitTest, ABlockedStatementAnswersQuestionsAndHoldsTheRestBack)
{
    Superuser().Query("INSERT INTO oratest.t VALUES (1, 'en', NULL)");
    auto session = LogOn();
    // The holder's open transaction locks row 1, so the update at the end of the test blocks until
    // the worker commits.
    PgClient holder = Curator();
    holder.Query("BEGIN");
    holder.Query("SELECT * FROM oratest.t WHERE id = 1 FOR UPDATE");

    // What else lives on the GUI thread: a timer that would use the session, a socket
    // notifier with data waiting, and a window with an editor.
    int timerShots = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++timerShots;
        Select(*session, "select 1 from dual");
    });
    timer.start();
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    // One byte is written so the read end is readable at once; a notifier shot during the
    // statement would mean socket events were not held back.
    ASSERT_EQ(write(sockets[1], "x", 1), 1);
    QSocketNotifier notifier(sockets[0], QSocketNotifier::Read);
    int notifierShots = 0;
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] { ++notifierShots; });
    QLineEdit earlierEdit;
    earlierEdit.show();

    TQuestionSeen seen;
    const int backend = session->SessionId();
    auto asker = std::async(std::launch::async, [&] {
        // The question is asked only once the session's backend is blocked, so it reaches the GUI
        // thread while that thread is inside Exec.
        EXPECT_TRUE(WaitUntilBlocked(backend));
        const QVariant answer = TOracleGuiRequestQueue::Instance().Ask([&] {
            QDialog question;
            auto* edit = new QLineEdit(&question);
            auto* close = new QTimer(&question);
            close->setSingleShot(true);
            QObject::connect(close, &QTimer::timeout, &question, &QDialog::accept);
            // The dialog accepts itself after 200 ms, so exec returns QDialog::Accepted without a
            // user.
            close->start(200);
            // A zero single shot runs once the dialog's own loop is running, so the typing and the
            // second statement happen while the question is shown.
            QTimer::singleShot(0, &question, [&] {
                QTest::keyClicks(&earlierEdit, "abc");
                QTest::keyClicks(edit, "ja");
                seen.earlierEditText = earlierEdit.text();
                seen.questionEditText = edit->text();
                try {
                    // The session is still in the blocked update, so this statement is expected to
                    // fail with kBusy.
                    Select(*session, "select 1 from dual");
                } catch (const EOracleError& error) {
                    seen.busyCode = error.ErrorCode();
                }
            });
            return QVariant(question.exec());
        });
        // The lock is released only after the question is answered, so the update cannot finish
        // before it.
        holder.Query("COMMIT");
        return answer;
    });

    Exec(*session, "update oratest.t set navn = 'endret' where id = 1");
    // Taken as soon as Exec returns, before the event loop runs again.
    const int timerShotsDuringStatement = timerShots;
    const int notifierShotsDuringStatement = notifierShots;
    EXPECT_EQ(asker.get().toInt(), QDialog::Accepted);
    EXPECT_EQ(seen.busyCode, OracleErrorCode::kBusy);
    EXPECT_EQ(seen.earlierEditText, "");
    EXPECT_EQ(seen.questionEditText, "ja");
    EXPECT_EQ(timerShotsDuringStatement, 0);
    EXPECT_EQ(notifierShotsDuringStatement, 0);

    // Held back, not lost.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timerShots > 0 && notifierShots > 0; }, NaxTest::kHungAfterMs));
    timer.stop();
    close(sockets[0]);
    close(sockets[1]);
    session->Commit();
    EXPECT_EQ(Superuser().Value("SELECT navn FROM oratest.t WHERE id = 1"), "endret");
}

TEST_F(OracleGuiWaitTest, AQuestionFromAnIdleGuiThreadIsAnsweredByTheEventLoop)
{
    // The GUI thread is idle here, so the answer comes only when qWaitFor runs the event loop.
    auto asker = std::async(std::launch::async, [] {
        return TOracleGuiRequestQueue::Instance().Ask([] { return QVariant(42); });
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return asker.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                NaxTest::kHungAfterMs));
    EXPECT_EQ(asker.get().toInt(), 42);
    // An exception of the request reaches the thread that asked.
    auto failing = std::async(std::launch::async, [] {
        // The throw happens on the GUI thread; Ask is expected to carry it back so that get()
        // rethrows it.
        return TOracleGuiRequestQueue::Instance().Ask([]() -> QVariant { throw Exception("nei"); });
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return failing.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                NaxTest::kHungAfterMs));
    EXPECT_THROW(failing.get(), Exception);
}
