#include "MessageDlg.h"
#include "NAXV_HeleEtnografisk.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_Dialogs.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaData.h"
#include "NAX_TableObjectsDrag.h"
#include "NAX_Treeview.h"
#include "NaxViewerHost.h"
#include "PgStatementLog.h"
#include "bench_demo_model.h"
#include "bench_oracle_support.h"

#include <QPushButton>
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <vector>

// 200 demo objects dropped on the open demo loan without objects in the event viewer: the
// question answered Yes, the loan's one link role, a link call per object, the objects'
// loan and status, their place, and the event shown again with its links discarded at the
// save question, so that every drop starts from the same loan. Against bare libpq running
// the same statements: the selects and package calls the viewer sent during one drop,
// recorded where it calls libpq (prepared ones by the text they were prepared with), each
// sent with its parameters and read whole, in a transaction rolled back as the viewer's is.
// Besides the time, the round trips: the viewer's exchanges (each pipeline sync or flush
// one), and on the bare side one per statement.

namespace {

using namespace BenchOracle;

constexpr int kObjects = 200;
constexpr int kEventTable = 5;
constexpr int kObjectTable = 1;

struct TStatement {
    QByteArray sql;
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
};

std::vector<TStatement> g_statements;

// What the viewer itself asks for; the layer's own statements (savepoints, transaction
// ends, cursors' ends) are left out of the bare side, which brackets the drop itself.
QByteArray ViewerStatement(const QByteArray& sql)
{
    const QByteArray head = sql.trimmed().left(6).toLower();
    return head == "select" || head.startsWith("call ") ? sql : QByteArray();
}

void KeepViewerStatements(const TPgStatementLog& log)
{
    g_statements.clear();
    for (const TPgStatementLog::TStatement& sent : log.statements) {
        const QByteArray sql = ViewerStatement(sent.sql);
        if (sql.isEmpty())
            continue;
        TStatement statement{sql, {}, {}};
        for (const std::optional<QByteArray>& value : sent.values) {
            statement.values.push_back(value.value_or(QByteArray()));
            statement.nulls.push_back(!value);
        }
        g_statements.push_back(std::move(statement));
    }
}

QStringList DemoObjects()
{
    TBareConnection bare;
    QStringList ids;
    for (const QByteArray& id : BareColumn(bare.connection,
                                           "select gjenstandid from nax_etno_gjenstand_o.gjenstand order by gjenstandid "
                                           "limit 200",
                                           {}))
        ids << QString::fromUtf8(id);
    if (ids.size() < kObjects)
        throw std::runtime_error("the demo has fewer than 200 objects");
    return ids;
}

QString DemoLoan()
{
    TBareConnection bare;
    return QString::fromUtf8(
        BareValue(bare.connection, "select min(hid) from nax_etno_gjenstand_o.hendelser where saksnr = 'DEMO-utlaan-tom'", {}));
}

void BM_Viewer_Drop200OnLoan(benchmark::State& state)
{
    // The model makes its symbols and tree views by what is installed when it is built.
    NaxInstallGraphicSymbols();
    NaxInstallTreeViews();
    const std::shared_ptr<TNAXMetaData>& model = DemoModel();
    SetNaxGraphicSymbolProvider(model->GetGraphicSymbolProvider());
    SetNaxTreeViewSystem(model->GetTreeViewSystem());
    const QString loan = DemoLoan();
    if (loan.isEmpty()) {
        state.SkipWithError("the demo has no loan without objects");
        return;
    }
    TNaxTableObjectsDragObject drag(nullptr, model->FindTableByID(kObjectTable));
    drag.GetObjectIDs() = DemoObjects();

    auto services = std::make_shared<TNAXDatabaseConnection>(LayerSession().release(), true);
    EnableRolesForMetaTable(*services, *model->FindTableByID(kEventTable));
    services->SetCurrentSchema(QStringLiteral("NAX_ETNO_GJENSTAND_O"));
    TNAXV_HeleEtnografisk viewer(nullptr, NaxTest::ViewerMetaController(), kEventTable);
    viewer.SetBrowser(std::make_shared<NaxTest::ServicesBrowser>(services));
    viewer.ShowObject(loan, nullptr);
    if (!viewer.AcceptsDrag(&drag)) {
        state.SkipWithError("the viewer refuses the drag: the user may not edit events");
        return;
    }
    // Yes to linking them; the save question after the drop discards the links.
    const TMessageDlgHook previousMessage = SetMessageDlgHook([](const TMessageDlgRequest&) { return mrYes; });
    const TNaxDialogHook previousDialog = SetNaxDialogHook([](QDialog& dialog) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == QLatin1String("&Forkast")) {
                button->click();
                return;
            }
        dialog.reject();
    });
    // The first drop translates the statements; the second is recorded for the bare side.
    viewer.DropObjects(&drag);
    {
        TPgStatementLog log;
        viewer.DropObjects(&drag);
        KeepViewerStatements(log);
    }
    const int before = TPgStatementLog::AllRoundTrips();
    for (auto _ : state)
        viewer.DropObjects(&drag);
    state.counters["round_trips"] = double(TPgStatementLog::AllRoundTrips() - before) / double(state.iterations());
    state.counters["statements"] = double(g_statements.size());
    SetNaxDialogHook(previousDialog);
    SetMessageDlgHook(previousMessage);
}
BENCHMARK(BM_Viewer_Drop200OnLoan)->Unit(benchmark::kMillisecond);

void BM_Bare_SameStatements(benchmark::State& state)
{
    if (g_statements.empty()) {
        state.SkipWithError("the viewer's benchmark records the statements; run it first");
        return;
    }
    TBareConnection bare;
    bare.Exec("SET search_path = nax_etno_gjenstand_o, nax_felles, oracle, pg_catalog, public");
    int roundTrips = 0;
    for (auto _ : state) {
        bare.Exec("BEGIN");
        for (const TStatement& statement : g_statements) {
            std::vector<const char*> values;
            for (size_t i = 0; i < statement.values.size(); ++i)
                values.push_back(statement.nulls[i] ? nullptr : statement.values[i].constData());
            PGresult* result = PQexecParams(bare.connection, statement.sql.constData(), int(values.size()), nullptr,
                                            values.data(), nullptr, nullptr, 0);
            const ExecStatusType status = PQresultStatus(result);
            if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
                const std::string error = PQresultErrorMessage(result);
                PQclear(result);
                bare.Exec("ROLLBACK");
                state.SkipWithError(error.c_str());
                return;
            }
            for (int row = 0; row < PQntuples(result); ++row)
                for (int column = 0; column < PQnfields(result); ++column)
                    benchmark::DoNotOptimize(QString::fromUtf8(PQgetvalue(result, row, column)));
            PQclear(result);
        }
        bare.Exec("ROLLBACK");
        roundTrips += int(g_statements.size()) + 2;
    }
    state.counters["round_trips"] = double(roundTrips) / double(state.iterations());
}
BENCHMARK(BM_Bare_SameStatements)->Unit(benchmark::kMillisecond);

} // namespace
