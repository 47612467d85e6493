#include "DataSetViewTestSupport.h"
#include "OracleDataSetFetch.h"
#include "OracleDataSetModel.h"
#include "OracleGridLink.h"

#include <QTableView>
#include <QTest>

using namespace OracleTest;

namespace {

class OracleDataSetThreadTest : public DataSetViewTest {
protected:
    // Starts an open on a worker thread.
    void Start()
    {
        done = false;
        error = nullptr;
        dataSet.OpenInThread([this](std::exception_ptr failure) {
            done = true;
            error = failure;
        });
    }
    // Runs the event loop until the open has ended.
    bool Wait(int milliseconds = 60000) { return QTest::qWaitFor([this] { return done; }, milliseconds); }
    std::exception_ptr OpenAndWait()
    {
        Start();
        EXPECT_TRUE(dataSet.Opening());
        EXPECT_TRUE(Wait());
        return error;
    }

    // Starts an open whose select sends half its rows at once and then waits a minute on
    // the server; returns when the server runs it.
    void StartStalledOpen()
    {
        backend = session->SessionId();
        dataSet.SetSQL("select g, pg_sleep(case when g = 50000 then 60 else 0 end) from generate_series(1, 100000) g");
        Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return BackendState() == "active:true"; }, 30000)) << BackendState().toStdString();
    }
    // The server's state of the session's backend, and whether its last query was the stalled one.
    QString BackendState() const
    {
        return Server(QStringLiteral("SELECT state || ':' || (query LIKE '%%pg_sleep%%') FROM pg_stat_activity WHERE pid = %1")
                          .arg(backend));
    }

    void OpenTenRows()
    {
        dataSet.SetSQL("select g, 'gjenstand ' || g as navn from generate_series(1, 10) g");
        ASSERT_FALSE(OpenAndWait());
    }
    // Starts an open of 10 000 rows with the columns of OpenTenRows whose rows from the 5000th
    // on wait for a lock that the test takes here; the 5000th fails once the lock is let go
    // when so asked.
    void StartOpenHeldByLock(PgClient& lock, bool fails)
    {
        lock.Value("select pg_advisory_lock(4711)::text");
        done = false;
        dataSet.OpenInThread(QStringLiteral("select case when g = 5000 then (select g / %1 from pg_advisory_xact_lock(4711)) "
                                            "else g end as g, 'gjenstand ' || g as navn from generate_series(1, 10000) g")
                                 .arg(fails ? 0 : 1),
                             [this](std::exception_ptr failure) {
                                 done = true;
                                 error = failure;
                             });
    }

    bool done = false;
    std::exception_ptr error;
    int backend = 0;
};

} // namespace

TEST_F(OracleDataSetThreadTest, RowsFetchedOnAWorkerReachTheModelOnTheGuiThreadOnly)
{
    TOracleDataSetModel model(&dataSet);
    QTableView grid;
    new TOracleGridLink(&grid, &model);
    SignalThreads modelSignals(&model);
    SignalThreads dataSetSignals(&dataSet);
    dataSet.SetSQL("select g, 'gjenstand ' || g, g * 1.5 from generate_series(1, 100000) g");
    Start();

    // While the rows come, the dataset refuses to be used, and its session serves nobody else.
    const auto refused = [&](const std::function<void()>& use) {
        try {
            use();
        } catch (const EOracleError& busy) {
            return busy.ErrorCode() == OracleErrorCode::kBusy;
        } catch (const Exception& refusal) {
            return refusal.message().contains("being opened");
        }
        return false;
    };
    EXPECT_TRUE(refused([&] { dataSet.Open(); }));
    EXPECT_TRUE(refused([&] { dataSet.Close(); }));
    EXPECT_TRUE(refused([&] { dataSet.Next(); }));
    EXPECT_TRUE(refused([&] { dataSet.SetSQL("select 1 from dual"); }));
    EXPECT_TRUE(refused([&] { dataSet.OpenInThread({}); }));
    EXPECT_EQ(model.rowCount(), 0);

    ASSERT_TRUE(Wait());
    EXPECT_FALSE(error);
    EXPECT_FALSE(dataSet.Opening());
    EXPECT_EQ(dataSet.RecordCount(), 100000);
    EXPECT_EQ(model.rowCount(), 100000);
    EXPECT_EQ(model.data(model.index(99999, 1)).toString(), "gjenstand 100000");
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), "3");
    EXPECT_EQ(grid.currentIndex().row(), 0);
    dataSet.Last();
    EXPECT_EQ(grid.currentIndex().row(), 99999);

    EXPECT_GT(modelSignals.count, 0);
    EXPECT_GT(dataSetSignals.count, 0);
    EXPECT_EQ(modelSignals.offThread, 0);
    EXPECT_EQ(dataSetSignals.offThread, 0);
}

TEST_F(OracleDataSetThreadTest, FailuresAndTheSessionsNewsReachTheCallerOnItsThread)
{
    dataSet.SetSQL("select * from dvtest.finnes_ikke");
    EXPECT_NE(ErrorCode(OpenAndWait()), -1);
    EXPECT_FALSE(dataSet.Active());
    // A select that locks opens a transaction: the session says so on its own thread.
    QThread* told = nullptr;
    session->SetOnChange([&](TOracleSession*) { told = QThread::currentThread(); });
    dataSet.SetSQL("select navn from dvtest.gjenstand where id = 1 for update");
    EXPECT_FALSE(OpenAndWait());
    EXPECT_TRUE(session->InTransaction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return told != nullptr; }, 10000));
    EXPECT_EQ(told, QThread::currentThread());
    session->SetOnChange({});
    // A search that finds nothing is no failure.
    dataSet.SetSQL("select navn from dvtest.gjenstand where id < 0");
    EXPECT_FALSE(OpenAndWait());
    EXPECT_TRUE(dataSet.Active());
    EXPECT_TRUE(dataSet.IsEmpty());
}

// A search that fails leaves the rows of the last good one where the user reads them.
TEST_F(OracleDataSetThreadTest, AFailedOpenKeepsTheRowsItHad)
{
    TOracleDataSetModel model(&dataSet);
    dataSet.SetSQL("select navn from dvtest.gjenstand order by id");
    ASSERT_FALSE(OpenAndWait());
    const int rows = dataSet.RecordCount();
    ASSERT_GT(rows, 0);
    done = false;
    dataSet.OpenInThread("select * from dvtest.finnes_ikke", [this](std::exception_ptr failure) {
        done = true;
        error = failure;
    });
    EXPECT_EQ(model.rowCount(), rows) << "the rows stay while the search runs";
    ASSERT_TRUE(Wait());
    EXPECT_NE(ErrorCode(error), -1);
    EXPECT_TRUE(dataSet.Active());
    EXPECT_EQ(dataSet.RecordCount(), rows);
    EXPECT_EQ(model.rowCount(), rows);
    EXPECT_EQ(dataSet.FieldCount(), 1);
    EXPECT_EQ(dataSet.SQL(), QStringLiteral("select navn from dvtest.gjenstand order by id")) << "the rows' own text";
}

// The rows of the last search go and the new ones come as one change: a view never lays out
// an empty result in between, and a model that keeps its columns keeps them.
TEST_F(OracleDataSetThreadTest, AnOpenOnAWorkerReplacesTheRowsInOneChange)
{
    for (const bool keepColumns : {false, true}) {
        SCOPED_TRACE(keepColumns ? "columns kept" : "columns reset");
        TOracleDataSetModel model(&dataSet);
        model.SetKeepColumnsOnReopen(keepColumns);
        dataSet.SetSQL("select g, 'gjenstand ' || g from generate_series(1, 3000) g");
        ASSERT_FALSE(OpenAndWait());
        QList<int> rowsAfterEachChange;
        const auto counted = [&] { rowsAfterEachChange << model.rowCount(); };
        QObject::connect(&model, &QAbstractItemModel::modelReset, &dataSet, counted);
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &dataSet, counted);
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &dataSet, counted);
        int closes = 0;
        dataSet.SetEvent(TDataSetEvent::AfterClose, [&](TOracleDataSet*) { ++closes; });
        done = false;
        dataSet.OpenInThread("select g, 'gjenstand ' || g from generate_series(1, 2500) g", [this](std::exception_ptr failure) {
            done = true;
            error = failure;
        });
        ASSERT_TRUE(Wait());
        ASSERT_FALSE(error);
        EXPECT_EQ(closes, 1) << "the dataset still closes before its new rows";
        // The first rows may be shown ahead of the rest, as the same kind of change.
        const int first = TOracleDataSetFetch::kFirstRows;
        const QList<int> changes = keepColumns ? QList<int>{0, 2500} : QList<int>{2500};
        const QList<int> withFirstRows = keepColumns ? QList<int>{0, first, 0, 2500} : QList<int>{first, 2500};
        EXPECT_TRUE(rowsAfterEachChange == changes || rowsAfterEachChange == withFirstRows) << rowsAfterEachChange.size();
        EXPECT_EQ(model.columnCount(), 2);
        EXPECT_EQ(model.data(model.index(2499, 1)).toString(), "gjenstand 2500");
        dataSet.SetEvent(TDataSetEvent::AfterClose, {});
        dataSet.Close();
    }
}

// The end of one open leaves the session to the next, which the caller may start from done.
TEST_F(OracleDataSetThreadTest, TheNextOpenMayStartFromDone)
{
    dataSet.SetSQL("select g from generate_series(1, 100000) g");
    int ended = 0;
    std::exception_ptr next;
    dataSet.OpenInThread([&](std::exception_ptr first) {
        EXPECT_FALSE(first);
        ++ended;
        dataSet.OpenInThread([&](std::exception_ptr failure) {
            next = failure;
            ++ended;
        });
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 2; }, 60000));
    EXPECT_FALSE(next);
    EXPECT_EQ(dataSet.RecordCount(), 100000);
}

TEST_F(OracleDataSetThreadTest, ABreakStopsTheFetchOnTheServer)
{
    ASSERT_NO_FATAL_FAILURE(StartStalledOpen());
    session->BreakExecution();
    ASSERT_TRUE(Wait(10000));
    EXPECT_EQ(ErrorCode(error), 1013);
    EXPECT_FALSE(dataSet.Active());
    EXPECT_TRUE(QTest::qWaitFor([&] { return BackendState() == "idle:true"; }, 10000)) << BackendState().toStdString();
    // The session is free for the next search.
    EXPECT_EQ(Select(*session, "select count(*) from dvtest.gjenstand").toInt(), 5);
}

// A window that closes during its search destroys its session while the worker uses it.
TEST_F(OracleDataSetThreadTest, ASessionDestroyedDuringTheOpenStopsItFirst)
{
    ASSERT_NO_FATAL_FAILURE(StartStalledOpen());
    session.reset();
    ASSERT_TRUE(Wait(10000));
    EXPECT_EQ(ErrorCode(error), 1013);
    EXPECT_FALSE(dataSet.Active());
    EXPECT_TRUE(QTest::qWaitFor([&] { return BackendState().isEmpty(); }, 10000)) << BackendState().toStdString();
}

// A long search shows its first rows while the rest still come, in a model that shows the
// rows in the dataset's order; the dataset holds the rows it had until all have come.
TEST_F(OracleDataSetThreadTest, TheFirstRowsOfALongOpenAreShownBeforeTheRest)
{
    TOracleDataSetModel model(&dataSet);
    TOracleDataSetModel sorted(&dataSet);
    ASSERT_NO_FATAL_FAILURE(OpenTenRows());
    sorted.SortBy({{QStringLiteral("G"), Qt::DescendingOrder}});
    PgClient lock = Superuser();
    StartOpenHeldByLock(lock, false);

    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == TOracleDataSetFetch::kFirstRows; }, 30000));
    EXPECT_TRUE(dataSet.Opening());
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "gjenstand 1");
    EXPECT_EQ(model.data(model.index(TOracleDataSetFetch::kFirstRows - 1, 0)).toString(), "256");
    EXPECT_EQ(model.DataSetRow(0), -1) << "no row shown is the dataset's yet";
    EXPECT_EQ(dataSet.RecordCount(), 10);
    EXPECT_EQ(dataSet.FieldByName("NAVN")->AsString(), "gjenstand 1");
    EXPECT_EQ(sorted.rowCount(), 10) << "sorted rows wait for all";
    EXPECT_EQ(sorted.data(sorted.index(0, 0)).toString(), "10");

    lock.Value("select pg_advisory_unlock(4711)::text");
    ASSERT_TRUE(Wait());
    EXPECT_FALSE(error);
    EXPECT_EQ(model.rowCount(), 10000);
    EXPECT_EQ(model.DataSetRow(9999), 9999);
    EXPECT_EQ(model.data(model.index(9999, 1)).toString(), "gjenstand 10000");
    EXPECT_EQ(sorted.data(sorted.index(0, 0)).toString(), "10000");
}

// A search stopped or failed after its first rows were shown shows the rows from before again.
TEST_F(OracleDataSetThreadTest, AStoppedOrFailedOpenShowsTheRowsFromBeforeAgain)
{
    for (const bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "stopped" : "failed");
        TOracleDataSetModel model(&dataSet);
        ASSERT_NO_FATAL_FAILURE(OpenTenRows());
        PgClient lock = Superuser();
        StartOpenHeldByLock(lock, !stopped);
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == TOracleDataSetFetch::kFirstRows; }, 30000));
        if (stopped)
            session->BreakExecution();
        lock.Value("select pg_advisory_unlock(4711)::text");
        ASSERT_TRUE(Wait());
        EXPECT_EQ(ErrorCode(error), stopped ? 1013 : 1476);
        EXPECT_EQ(model.rowCount(), 10);
        EXPECT_EQ(model.DataSetRow(9), 9);
        EXPECT_EQ(model.data(model.index(9, 1)).toString(), "gjenstand 10");
        EXPECT_EQ(dataSet.RecordCount(), 10);
    }
}
