#include "NaxGridExport.h"
#include "NaxGridModel.h"
#include "NaxGridView.h"
#include "NaxResultGrid.h"
#include "OracleDataSet.h"
#include "bench_oracle_support.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

// The result grid over 100 000 rows of a dataset, on the offscreen platform: grouping by a
// column of 50 values until the grouped view is painted, against the bare walk of the
// dataset that grouping needs at the least (every row's text of the column); and exporting
// every row to .xlsx, against libxlsxwriter writing the same cells from values at hand.

namespace {

using namespace BenchOracle;

const char* const kRows = "select g, 'gruppe ' || (g % 50), g * 1.5, date '2020-01-01' + (g % 1000) "
                          "from generate_series(1, 100000) g";

struct TGrid {
    std::unique_ptr<TOracleSession> session = LayerSession();
    TOracleDataSet dataSet;
    TOracleDataSetModel model{&dataSet};
    TNaxResultGrid grid{&model};
    TGrid()
    {
        dataSet.SetSession(session.get());
        dataSet.SetSQL(kRows);
        dataSet.Open();
        grid.AddDefaultColumns();
        grid.SetGroupMode(true);
        grid.resize(800, 600);
        grid.show();
    }
};

void BM_Grid_GroupByColumn(benchmark::State& state)
{
    TGrid grid;
    for (auto _ : state) {
        grid.grid.GroupByColumn(1);
        grid.grid.View()->viewport()->repaint();
        state.PauseTiming();
        grid.grid.ClearGrouping();
        state.ResumeTiming();
    }
}

void BM_Bare_WalkDataSet(benchmark::State& state)
{
    TGrid grid;
    const TOracleField& field = *grid.dataSet.Fields(1);
    for (auto _ : state) {
        qsizetype length = 0;
        for (int row = 0; row < grid.dataSet.RowCount(); ++row)
            length += grid.dataSet.RowText(row, field).size();
        benchmark::DoNotOptimize(length);
    }
}

void BM_Grid_ExportXlsx(benchmark::State& state)
{
    TGrid grid;
    QTemporaryDir folder;
    const TNaxGridExportContent content = grid.grid.ExportContent(true);
    for (auto _ : state)
        NaxWriteGridAsExcel(content, folder.filePath("grid.xlsx"));
}

void BM_Bare_LibXlsxWriter(benchmark::State& state)
{
    struct TRow {
        double number;
        QByteArray text;
        double decimal;
        lxw_datetime date;
    };
    std::vector<TRow> rows;
    for (int g = 1; g <= 100000; ++g) {
        const QDate date = QDate(2020, 1, 1).addDays(g % 1000);
        rows.push_back({double(g), "gruppe " + QByteArray::number(g % 50), g * 1.5, {date.year(), date.month(), date.day(), 0, 0, 0}});
    }
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath("bare.xlsx"));
    for (auto _ : state) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* workbook = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
        lxw_format* dateFormat = workbook_add_format(workbook);
        format_set_num_format(dateFormat, "dd.mm.yyyy");
        for (size_t row = 0; row < rows.size(); ++row) {
            TRow& values = rows[row];
            worksheet_write_number(sheet, lxw_row_t(row + 1), 0, values.number, nullptr);
            worksheet_write_string(sheet, lxw_row_t(row + 1), 1, values.text.constData(), nullptr);
            worksheet_write_number(sheet, lxw_row_t(row + 1), 2, values.decimal, nullptr);
            worksheet_write_datetime(sheet, lxw_row_t(row + 1), 3, &values.date, dateFormat);
        }
        workbook_close(workbook);
    }
}

BENCHMARK(BM_Grid_GroupByColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_WalkDataSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grid_ExportXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_LibXlsxWriter)->Unit(benchmark::kMillisecond);

} // namespace
