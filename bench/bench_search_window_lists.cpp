/*
 * Times a pick list holding every demo object in the search window, each case against bare libpq
 * work done right after it. TBenchMetaController wires one logged-on session, a meta controller
 * and a GUI controller under a single QObject owner, while TAdminConnection fills and drops lists
 * directly on the server, past the program's own layer. Each case builds its source list with
 * EveryObjectList and opens windows through OpenListWindow, which uses WaitFor to wait until the
 * search ends. Only the window's work goes into the iteration time; the bare work is summed apart
 * into the bare_ms and ratio counters.
 */
#include "F_ObjektRedigering.h"
#include "NAX_DBList.h"
#include "NAX_GUIController.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataOperations.h"
#include "NaxGridView.h"
#include "NaxResultGrid.h"
#include "OracleDataSet.h"
#include "OraclePackage.h"
#include "OracleStatementTranslation.h"
#include "bench_oracle_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <functional>
#include <stdexcept>

// A pick list of the 60 000 objects of the full demo collection in the search window:
// "open" times the list's window from the request to its search done, against bare libpq
// fetching the window's generated SQL as the server gets it (every value as text, the faster
// of single-row mode and a cursor in chunks). "save_and_cut" times the window's marked rows
// (all of them) saved into a new pick list and cut out of it again in a window of that list,
// against the same rows written with one INSERT … unnest and one DELETE … = ANY on bare libpq
// as the administrator login NAX_BENCH_ADMIN (default nax_dba). Each ratio divides by the bare
// work done right after, so that both see the same load of the machine.

namespace {

using namespace BenchOracle;

// Passed as the second argument of both CreateNew calls here, for the source list and for each
// target list.
constexpr int kObjects = 1;
// The curator's own root directory in the demo data.
constexpr int kDirectory = 2;

// Spins the Qt event loop until the condition holds, for at most 600 000 ms (ten minutes), and
// returns false on timeout. WaitForMoreEvents blocks until an event arrives, so the condition is
// checked again only after some event has been handled; it must become true as the result of an
// event.
bool WaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timeout;
    timeout.start();
    while (!condition()) {
        if (timeout.elapsed() > 600000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Fields are built in declaration order, so owner exists before anything is parented to it. It is
// destroyed last and, as a QObject, deletes its children: the session, both controllers and the
// package.
struct TBenchMetaController {
    QObject owner;
    // Released from the smart pointer that LayerSession returns, then given to owner in the
    // constructor.
    TOracleSession* session = LayerSession().release();
    TNAX_DOAMetaController* metaController = new TNAX_DOAMetaController(&owner);
    TNAXStandardGUIController* guiController = new TNAXStandardGUIController(&owner);

    // Symbols and operations are installed before any wiring. The session logs on before the
    // package and the meta controller get it, and SetActive comes last, after the two controllers
    // know each other.
    TBenchMetaController()
    {
        NaxInstallGraphicSymbols();
        NaxInstallOperations();
        session->setParent(&owner);
        session->LogOn();
        auto* package = new TOraclePackage(&owner);
        package->SetSession(session);
        metaController->SetSession(session);
        metaController->SetGenericOperationsPackage(package);
        metaController->SetApplicationID(BenchApplicationId());
        metaController->SetGUIController(guiController);
        guiController->SetMetaController(metaController);
        metaController->SetActive(true);
    }
};

// Reads the service from NAX_BENCH_SERVICE (default nax_demo). It is not copyable, because it owns
// the PGconn that it finishes on destruction.
class TAdminConnection {
public:
    TAdminConnection()
    {
        const QByteArray service = qEnvironmentVariable("NAX_BENCH_SERVICE", QStringLiteral("nax_demo")).toUtf8();
        const QByteArray user = qEnvironmentVariable("NAX_BENCH_ADMIN", QStringLiteral("nax_dba")).toUtf8();
        const char* keywords[] = {"service", "user", nullptr};
        const char* values[] = {service.constData(), user.constData(), nullptr};
        m_connection = PQconnectdbParams(keywords, values, 0);
        if (PQstatus(m_connection) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(m_connection));
    }
    ~TAdminConnection() { PQfinish(m_connection); }
    TAdminConnection(const TAdminConnection&) = delete;
    TAdminConnection& operator=(const TAdminConnection&) = delete;

    // Sends no parameter when parameter is null, which is the default, and otherwise sends
    // parameter as $1 in text form; an empty but non-null array is still sent. Returns the first
    // column of the first row, such as the liste_id of an INSERT … RETURNING, or an empty array
    // when there is no row. Any status other than rows or command-ok throws, after the result is
    // cleared.
    QByteArray Run(const QByteArray& sql, const QByteArray& parameter = {})
    {
        const char* values[] = {parameter.constData()};
        PGresult* result =
            PQexecParams(m_connection, sql.constData(), parameter.isNull() ? 0 : 1, nullptr, values, nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        QByteArray value;
        if (status == PGRES_TUPLES_OK && PQntuples(result) > 0)
            value = PQgetvalue(result, 0, 0);
        PQclear(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            throw std::runtime_error(PQerrorMessage(m_connection));
        return value;
    }

private:
    PGconn* m_connection;
};

// A new pick list of the curator holding every object.
std::shared_ptr<TNaxDBList> EveryObjectList(TBenchMetaController& controller, TAdminConnection& admin)
{
    // Created through the program's layer so that the list gets an id under kDirectory, then
    // filled in one server-side INSERT … SELECT, so the rows never pass through the client.
    auto list = std::make_shared<TNaxDBList>(controller.session, controller.metaController);
    list->CreateNew(kDirectory, kObjects);
    admin.Run("INSERT INTO nax_felles.lister__listedata (liste_id, tabell_id, objekt_id, usr) SELECT "
              + QByteArray::number(list->GetListId()) + ", 1, gjenstandid, 'KURATOR' FROM nax_etno_gjenstand_o.gjenstand");
    return list;
}

void DeleteList(TAdminConnection& admin, int listId)
{
    admin.Run("DELETE FROM nax_felles.lister__liste WHERE liste_id = " + QByteArray::number(listId));
}

TfrmObjektRedigering* OpenListWindow(TBenchMetaController& controller, const std::shared_ptr<INaxDBList>& list)
{
    TfrmObjektRedigering* window = TfrmObjektRedigering::BrowseList(*controller.metaController, list);
    // The size is set before the wait, so the grid lays out at the same size in every run. The
    // caller owns the returned window.
    window->resize(1000, 700);
    if (!WaitFor([&] { return !window->IsSearching(); }))
        throw std::runtime_error("the list's search did not end");
    return window;
}

// Times each bare method once, one after the other on the same connection, and returns the faster.
// For example, 120 ms in single-row mode and 95 ms through the cursor give 95.
double BareFetchMs(TBareConnection& bare, const QByteArray& sql, int columns)
{
    const auto timed = [](const auto& fetch) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(fetch());
        return double(timer.nsecsElapsed()) / 1e6;
    };
    return std::min(timed([&] { return BareFetchSingleRow(bare.connection, sql.constData(), columns); }),
                    timed([&] { return BareFetchChunkedCursor(bare.connection, sql.constData(), columns); }));
}

void BM_PickList_Open(benchmark::State& state)
{
    TBenchMetaController controller;
    TAdminConnection admin;
    const auto list = EveryObjectList(controller, admin);
    delete OpenListWindow(controller, list); // the translator's cache and the server's pages warm
    TBareConnection bare;
    double windowMs = 0;
    double bareMs = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TfrmObjektRedigering* window = OpenListWindow(controller, list);
        const double openMs = double(timer.nsecsElapsed()) / 1e6;
        windowMs += openMs;
        // Overwritten in each iteration, so the count from the last open is the one reported.
        rows = window->ResultDataSet()->RecordCount();
        // The statement as the server receives it, so the bare fetch runs the same SQL; the extra
        // column counted on the next line is the row id.
        const QByteArray sql = TranslateOracleStatement(window->ResultDataSet()->SQL(), nullptr).sql.toUtf8();
        const int columns = window->ResultDataSet()->FieldCount() + 1;
        delete window;
        bareMs += BareFetchMs(bare, sql, columns);
        state.SetIterationTime(openMs / 1000);
    }
    DeleteList(admin, list->GetListId());
    state.counters["rows"] = rows;
    // Sums are averaged over the iterations for bare_ms, and ratio divides one sum by the other.
    // For example, 5 opens totalling 2000 ms against bare fetches totalling 500 ms give a bare_ms
    // of 100 and a ratio of 4.
    state.counters["bare_ms"] = benchmark::Counter(bareMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = windowMs / bareMs;
}
BENCHMARK(BM_PickList_Open)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// Builds a PostgreSQL array literal from each row's key text: keys 7, 8 and 9 give {7,8,9}, and no
// rows give {}. The bare statements receive it as $1 cast to bigint[].
QByteArray IdArray(TOracleDataSet& result, const TOracleField& key)
{
    QByteArray text = "{";
    for (int row = 0; row < result.RecordCount(); ++row)
        text += (row > 0 ? "," : "") + result.RowText(row, key).toUtf8();
    return text + "}";
}

void BM_PickList_SaveAndCut(benchmark::State& state)
{
    TBenchMetaController controller;
    TAdminConnection admin;
    const auto source = EveryObjectList(controller, admin);
    TfrmObjektRedigering* window = OpenListWindow(controller, source);
    // SaveSelectedInPickList saves the grid's selection, so all rows are selected once, before the
    // loop starts.
    window->grid1->View()->selectAll();
    const QByteArray ids = IdArray(*window->ResultDataSet(), *window->GetKeyField());
    double windowMs = 0;
    double bareMs = 0;
    for (auto _ : state) {
        // Made before the timer starts, so creating the list is not timed.
        auto target = std::make_shared<TNaxDBList>(controller.session, controller.metaController);
        target->CreateNew(kDirectory, kObjects);
        QElapsedTimer timer;
        timer.start();
        window->SaveSelectedInPickList(*target);
        double ms = double(timer.nsecsElapsed()) / 1e6;
        // Opening the cut window is not timed. The window's time is the save plus the cut alone.
        TfrmObjektRedigering* cut = OpenListWindow(controller, target);
        cut->grid1->View()->selectAll();
        timer.restart();
        cut->DeleteSelection();
        // The cut counts only after the search has ended with no rows left; any row left skips the
        // case.
        if (!WaitFor([&] { return !cut->IsSearching(); }) || cut->ResultDataSet()->RecordCount() != 0) {
            state.SkipWithError("the cut left rows");
            return;
        }
        ms += double(timer.nsecsElapsed()) / 1e6;
        windowMs += ms;
        delete cut;
        DeleteList(admin, target->GetListId());

        // Made outside the timing. Run returns liste_id as text, which is spliced into both
        // statements and later parsed with toInt to delete the list.
        const QByteArray bareList = admin.Run("INSERT INTO nax_felles.lister__liste (katalog_id, namn, usr, tabell_id) "
                                              "VALUES (2, 'Benchmark', 'KURATOR', 1) RETURNING liste_id");
        timer.restart();
        // This is the bare counterpart of the save and the cut: one unnest insert and one = ANY
        // delete, both fed the same array.
        admin.Run("INSERT INTO nax_felles.lister__listedata (liste_id, tabell_id, objekt_id) SELECT " + bareList
                      + ", 1, unnest($1::bigint[]) ON CONFLICT DO NOTHING RETURNING objekt_id",
                  ids);
        admin.Run("DELETE FROM nax_felles.lister__listedata WHERE liste_id = " + bareList
                      + " AND tabell_id = 1 AND objekt_id = ANY ($1::bigint[])",
                  ids);
        bareMs += double(timer.nsecsElapsed()) / 1e6;
        DeleteList(admin, bareList.toInt());
        state.SetIterationTime(ms / 1000);
    }
    // Removed only after the loop, because every iteration saves from this same window.
    delete window;
    DeleteList(admin, source->GetListId());
    // The array holds one more id than it has commas, so n ids count as n.
    state.counters["rows"] = double(ids.count(',') + 1);
    state.counters["bare_ms"] = benchmark::Counter(bareMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = windowMs / bareMs;
}
BENCHMARK(BM_PickList_SaveAndCut)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
