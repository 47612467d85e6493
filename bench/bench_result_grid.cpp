#include "NaxGridExport.h"
#include "NaxGridModel.h"
#include "NaxGridView.h"
#include "NaxResultGrid.h"
#include "OracleDataSet.h"
#include "bench_oracle_support.h"

#include <QCollator>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <numeric>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

// The result grid over 100 000 rows of a dataset, on the offscreen platform: sorting by a
// number column (its values in no order) until the sorted view is painted, against
// std::stable_sort of the same doubles; grouping by a column of 50 values until the grouped
// view is painted, against a bare grouping with the same collation (every row's text of the
// column read, the distinct texts collated, the rows put in their groups' order) and
// against the bare walk of the dataset that any grouping needs at the least (every row's
// text of the column); and exporting every row to .xlsx, against libxlsxwriter writing the
// same cells from values at hand.

namespace {

using namespace BenchOracle;

const char* const kRows = "select g, 'gruppe ' || (g % 50), g * 1.5, date '2020-01-01' + (g % 1000) "
                          "from generate_series(1, 100000) g";

// A number in no order: a permutation of 0 .. 100 002 times a quarter.
const char* const kScrambledNumbers = "select g, mod(g * 7919, 100003) * 0.25 from generate_series(1, 100000) g";

struct TGrid {
    std::unique_ptr<TOracleSession> session = LayerSession();
    TOracleDataSet dataSet;
    TOracleDataSetModel model{&dataSet};
    TNaxResultGrid grid{&model};
    explicit TGrid(const char* sql = kRows)
    {
        dataSet.SetSession(session.get());
        dataSet.SetSQL(sql);
        dataSet.Open();
        grid.AddDefaultColumns();
        grid.SetGroupMode(true);
        grid.resize(800, 600);
        grid.show();
    }
};

void BM_Grid_SortByNumberColumn(benchmark::State& state)
{
    TGrid grid(kScrambledNumbers);
    grid.grid.SetGroupMode(false);
    for (auto _ : state) {
        // Ascending and descending in turn, as clicks on the column's header.
        grid.grid.SortByColumn(1, false);
        grid.grid.View()->viewport()->repaint();
    }
}

void BM_Bare_StableSortDoubles(benchmark::State& state)
{
    std::vector<double> numbers;
    for (int g = 1; g <= 100000; ++g)
        numbers.push_back(double((qint64(g) * 7919) % 100003) * 0.25);
    bool ascending = true;
    for (auto _ : state) {
        std::vector<double> sorted = numbers;
        if (ascending)
            std::stable_sort(sorted.begin(), sorted.end());
        else
            std::stable_sort(sorted.begin(), sorted.end(), std::greater<double>());
        ascending = !ascending;
        benchmark::DoNotOptimize(sorted.data());
    }
}

// Groups by a column and shows the groups, again and again. With refetch, the rows are fetched
// anew between groupings, so that each grouping is the first since a change and reads the
// column's texts again (a grouping after another one, or after a sort by the column, uses
// what that read).
void GroupByColumn(benchmark::State& state, bool refetch)
{
    TGrid grid;
    for (auto _ : state) {
        grid.grid.GroupByColumn(1);
        grid.grid.View()->viewport()->repaint();
        state.PauseTiming();
        grid.grid.ClearGrouping();
        if (refetch)
            grid.dataSet.Refresh();
        state.ResumeTiming();
    }
}

void BM_Grid_GroupByColumn(benchmark::State& state)
{
    GroupByColumn(state, false);
}

void BM_Grid_GroupByColumnAfterAChange(benchmark::State& state)
{
    GroupByColumn(state, true);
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

void BM_Bare_GroupWithCollation(benchmark::State& state)
{
    TGrid grid;
    const TOracleField& field = *grid.dataSet.Fields(1);
    for (auto _ : state) {
        const int count = grid.dataSet.RowCount();
        QHash<QString, int> groupOfText;
        QStringList texts;
        std::vector<int> groupOfRow(static_cast<size_t>(count));
        for (int row = 0; row < count; ++row) {
            const QString text = grid.dataSet.RowText(row, field);
            auto at = groupOfText.constFind(text);
            if (at == groupOfText.cend()) {
                at = groupOfText.insert(text, int(texts.size()));
                texts << text;
            }
            groupOfRow[size_t(row)] = *at;
        }
        QCollator collator;
        collator.setNumericMode(true);
        std::vector<int> order(size_t(texts.size()));
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return collator.compare(texts[a], texts[b]) < 0; });
        std::vector<std::vector<int>> groups(order.size());
        for (int row = 0; row < count; ++row)
            groups[size_t(groupOfRow[size_t(row)])].push_back(row);
        std::vector<int> rows;
        rows.reserve(size_t(count));
        for (const int group : order)
            rows.insert(rows.end(), groups[size_t(group)].begin(), groups[size_t(group)].end());
        benchmark::DoNotOptimize(rows.data());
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

BENCHMARK(BM_Grid_SortByNumberColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_StableSortDoubles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grid_GroupByColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grid_GroupByColumnAfterAChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_GroupWithCollation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_WalkDataSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grid_ExportXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_LibXlsxWriter)->Unit(benchmark::kMillisecond);

} // namespace
