/*
 * Tests OpenDataSetInThread, which opens a dataset's query on another thread and then calls back
 * with the outcome. Search starts a search whose callback fills a THeard, WaitUntilHeard runs the
 * event loop until that callback has come, and Texts reads the first column of each row. The cases
 * cover a search stopped through its session, a second search refused while one runs, two sessions
 * at once, empty SQL, a failure outside the database, and a dataset freed while its failure
 * message is up. A MessageRecorder collects every message shown.
 */
#include "ZySearchThread.h"

#include "NaxException.h"
#include "NaxQtPrinters.h"
#include "NaxMessageRecorder.h"
#include "OracleDataSet.h"
#include "OracleTestSupport.h"

#include <QTest>
#include <gmock/gmock.h>

using namespace OracleTest;
using ::testing::StartsWith;

namespace {

// What the caller of a search heard.
struct THeard {
    // The count lets a test tell one callback from none or several.
    int calls = 0;
    bool failed = false;
    QString errorMessage;
};

class SearchThreadTest : public OracleDatabaseTest {
protected:
    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        session = LogOn();
        dataSet.SetSession(session.get());
    }

    static void Search(TOracleDataSet& dataSet, const QString& sql, THeard& heard)
    {
        // The tests expect this callback once for each started search, and never for a refused
        // search or one whose dataset was freed.
        OpenDataSetInThread(&dataSet, sql, [&heard](TNAXDataSetThread& search) {
            ++heard.calls;
            heard.failed = search.Failed();
            heard.errorMessage = search.ErrorMessage();
        });
    }

    static bool WaitUntilHeard(const THeard& heard)
    {
        // Returns false if no callback came within the hang limit, so the caller can ASSERT on it.
        return QTest::qWaitFor([&] { return heard.calls > 0; }, NaxTest::kHungAfterMs);
    }

    static QStringList Texts(const TOracleDataSet& dataSet)
    {
        QStringList texts;
        for (int row = 0; row < dataSet.RowCount(); ++row)
            texts << dataSet.RowText(row, *dataSet.Fields(0));
        return texts;
    }

    NaxTest::MessageRecorder messages;
    std::unique_ptr<TOracleSession> session;
    TOracleDataSet dataSet;
};

} // namespace

TEST_F(SearchThreadTest, AStoppedSearchFailsOnceAndFreesItsSessionWhileASecondIsRefused)
{
    const int backend = session->SessionId();
    THeard stopped;
    // A 60-second sleep keeps this search running while the rest of the test acts on it.
    Search(dataSet, "select pg_sleep(60) from dual", stopped);
    ASSERT_TRUE(WaitUntilRunning(backend, "pg_sleep"));

    THeard refused;
    // A second search on the same dataset throws at once, and the first keeps running on the
    // server.
    EXPECT_THAT([&] { Search(dataSet, "select 'annen' from dual", refused); },
                ::testing::ThrowsMessage<Exception>(
                    ::testing::StrEq("Kan ikkje starte søk før det forrige er avslutta eller avbrutt")));
    EXPECT_TRUE(IsSessionSearching(session.get()));
    EXPECT_TRUE(WaitUntilRunning(backend, "pg_sleep")) << "the running search goes on";

    // Breaking the execution fails the running search. Its callback runs once with the cancel
    // error, the error is shown once, and the session is then free for the next search.
    session->BreakExecution();
    ASSERT_TRUE(WaitUntilHeard(stopped));
    EXPECT_EQ(stopped.calls, 1);
    EXPECT_TRUE(stopped.failed);
    EXPECT_THAT(stopped.errorMessage.toStdString(), ::testing::EndsWith("(ORA-01013)"));
    EXPECT_EQ(messages.texts, QStringList{stopped.errorMessage}) << "the stop is shown once";
    EXPECT_FALSE(IsSessionSearching(session.get()));
    EXPECT_EQ(refused.calls, 0);

    THeard next;
    Search(dataSet, "select 'neste' from dual", next);
    ASSERT_TRUE(WaitUntilHeard(next));
    EXPECT_FALSE(next.failed);
    EXPECT_EQ(Texts(dataSet), QStringList{"neste"});
}

TEST_F(SearchThreadTest, TwoSessionsSearchAtTheSameTime)
{
    Superuser().Query("INSERT INTO oratest.t VALUES (1, 'en', NULL)");
    auto otherSession = LogOn();
    TOracleDataSet otherDataSet;
    otherDataSet.SetSession(otherSession.get());
    // Both searches wait for the table until the holder lets it go: both run at once.
    PgClient holder = Superuser();
    holder.Query("BEGIN");
    holder.Query("LOCK TABLE oratest.t IN ACCESS EXCLUSIVE MODE");

    THeard first;
    THeard second;
    Search(dataSet, "select navn from oratest.t", first);
    Search(otherDataSet, "select navn from oratest.t", second);
    EXPECT_TRUE(WaitUntilBlocked(session->SessionId()));
    EXPECT_TRUE(WaitUntilBlocked(otherSession->SessionId()));
    holder.Query("COMMIT");

    ASSERT_TRUE(WaitUntilHeard(first));
    ASSERT_TRUE(WaitUntilHeard(second));
    EXPECT_FALSE(first.failed);
    EXPECT_FALSE(second.failed);
    EXPECT_EQ(Texts(dataSet), QStringList{"en"});
    EXPECT_EQ(Texts(otherDataSet), QStringList{"en"});
}

TEST_F(SearchThreadTest, AnEmptyTextReopensTheDataSetsOwnAndNoRowsIsNoFailure)
{
    const QString own = QStringLiteral("select 'egen' from dual");
    const struct {
        QString sql;
        QString sqlAfter;
        QStringList rows;
    } cases[] = {
        {QString(), own, {"egen"}},
        {"select 'ny' from dual", "select 'ny' from dual", {"ny"}},
        {"select 'ingen' from dual where 1 = 0", "select 'ingen' from dual where 1 = 0", {}},
    };
    // Empty SQL reopens the dataset's own statement and leaves it in place, while other SQL
    // replaces it. Zero rows still leave the dataset open, and that is not a failure.
    for (const auto& search : cases) {
        dataSet.SetSQL(own);
        THeard heard;
        Search(dataSet, search.sql, heard);
        ASSERT_TRUE(WaitUntilHeard(heard)) << search.sql.toStdString();
        EXPECT_FALSE(heard.failed) << search.sql.toStdString();
        EXPECT_TRUE(dataSet.Active()) << search.sql.toStdString();
        EXPECT_EQ(dataSet.SQL(), search.sqlAfter);
        EXPECT_EQ(Texts(dataSet), search.rows) << search.sql.toStdString();
    }
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(SearchThreadTest, AFailureOutsideTheDatabaseFailsTheSearchToo)
{
    // An exception from the AfterOpen event counts as a failure of the search: its message is
    // passed to the callback and shown once.
    dataSet.SetEvent(TDataSetEvent::AfterOpen,
                     [](TOracleDataSet*) { throw Exception(QStringLiteral("Feil i visningen")); });
    THeard heard;
    Search(dataSet, "select 'en' from dual", heard);
    ASSERT_TRUE(WaitUntilHeard(heard));
    EXPECT_TRUE(heard.failed);
    EXPECT_EQ(heard.errorMessage, "Feil i visningen");
    EXPECT_EQ(messages.texts, QStringList{"Feil i visningen"});
    EXPECT_FALSE(IsSessionSearching(session.get()));
}

// The failure message runs an event loop in which the caller may close its window and so
// free the dataset and the search with it: the search then calls nobody.
TEST_F(SearchThreadTest, ASearchFreedWhileItsFailureIsShownCallsNobody)
{
    auto ownDataSet = std::make_unique<TOracleDataSet>();
    ownDataSet->SetSession(session.get());
    // The message-box hook frees the dataset while the failure message is up. The previous hook it
    // returns is restored afterwards.
    const TMessageDlgHook recorder = SetMessageDlgHook([&](const TMessageDlgRequest&) {
        ownDataSet.reset();
        return mrOk;
    });
    THeard heard;
    Search(*ownDataSet, "select no_such_column from dual", heard);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ownDataSet; }, NaxTest::kHungAfterMs));
    // Lets any queued callback run before the test checks that none reached the caller.
    QCoreApplication::processEvents();
    SetMessageDlgHook(recorder);
    EXPECT_EQ(heard.calls, 0);
    EXPECT_FALSE(IsSessionSearching(session.get()));
}
