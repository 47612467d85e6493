#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleGridLink.h"
#include "bench_oracle_support.h"

#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <benchmark/benchmark.h>
#include <array>

// A grid over 100 000 rows of a dataset, on the offscreen platform, against the same grid
// over a bare table model that holds the same rows as QStrings (Qt alone): jumping from
// the first row to the last and back, and paging through every row, each page painted;
// and every cell read through the model.

namespace {

using namespace BenchOracle;

// The rows as a plain vector of texts, fetched by bare libpq.
class TBareModel : public QAbstractTableModel {
public:
    explicit TBareModel(PGconn* connection)
    {
        PGresult* result = PQexec(connection, kLargeSelect);
        for (int row = 0; row < PQntuples(result); ++row) {
            std::array<QString, 3> values;
            for (int column = 0; column < 3; ++column)
                values[size_t(column)] = QString::fromUtf8(PQgetvalue(result, row, column), PQgetlength(result, row, column));
            m_rows.push_back(std::move(values));
        }
        PQclear(result);
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(m_rows[size_t(index.row())][size_t(index.column())]) : QVariant();
    }

private:
    std::vector<std::array<QString, 3>> m_rows;
};

struct TDataSetGrid {
    std::unique_ptr<TOracleSession> session = LayerSession();
    TOracleDataSet dataSet;
    TOracleDataSetModel model{&dataSet};
    QTableView view;
    TDataSetGrid()
    {
        dataSet.SetSession(session.get());
        dataSet.SetSQL(kLargeSelect);
        dataSet.Open();
        new TOracleGridLink(&view, &model);
    }
};

struct TBareGrid {
    TBareConnection connection;
    TBareModel model{connection.connection};
    QTableView view;
    TBareGrid() { view.setModel(&model); }
};

void ShowView(QTableView& view)
{
    view.resize(800, 600);
    view.show();
    view.setFocus();
    view.setCurrentIndex(view.model()->index(0, 0));
    QCoreApplication::processEvents();
}

// Ctrl+End and Ctrl+Home, as a user goes to the last row and back; each painted.
template <typename TGrid>
void BM_Grid_JumpFirstToLastAndBack(benchmark::State& state)
{
    TGrid grid;
    ShowView(grid.view);
    for (auto _ : state) {
        QTest::keyClick(&grid.view, Qt::Key_End, Qt::ControlModifier);
        grid.view.viewport()->repaint();
        QTest::keyClick(&grid.view, Qt::Key_Home, Qt::ControlModifier);
        grid.view.viewport()->repaint();
    }
    if (grid.view.currentIndex().row() != 0)
        state.SkipWithError("the grid did not come back to the first row");
}

// The scroll bar moved one page at a time from the top to the bottom, each page painted.
template <typename TGrid>
void BM_Grid_PageThroughAllRows(benchmark::State& state)
{
    TGrid grid;
    ShowView(grid.view);
    QScrollBar* bar = grid.view.verticalScrollBar();
    qint64 pages = 0;
    for (auto _ : state) {
        for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
            bar->setValue(value);
            grid.view.viewport()->repaint();
            ++pages;
        }
        bar->setValue(0);
    }
    state.counters["pages"] = benchmark::Counter(double(pages), benchmark::Counter::kAvgIterations);
}

// Every cell's display text read through the model, as an export of the grid reads them.
template <typename TGrid>
void BM_Model_ReadEveryCell(benchmark::State& state)
{
    TGrid grid;
    const QAbstractItemModel& model = *grid.view.model();
    for (auto _ : state) {
        qsizetype length = 0;
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column)
                length += model.data(model.index(row, column)).toString().size();
        }
        benchmark::DoNotOptimize(length);
    }
}

BENCHMARK_TEMPLATE(BM_Model_ReadEveryCell, TDataSetGrid)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Model_ReadEveryCell, TBareGrid)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Grid_JumpFirstToLastAndBack, TDataSetGrid)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Grid_JumpFirstToLastAndBack, TBareGrid)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Grid_PageThroughAllRows, TDataSetGrid)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Grid_PageThroughAllRows, TBareGrid)->Unit(benchmark::kMillisecond);

} // namespace
