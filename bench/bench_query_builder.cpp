#include "NAXF_UAdvancedQueryHandling.h"
#include "NAX_FieldLayouts.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_QueryBuilder.h"
#include "NAX_TableNodes.h"
#include "OracleCatalogSnapshot.h"
#include "OracleStatementTranslation.h"
#include "bench_demo_model.h"

#include <benchmark/benchmark.h>

// A search over five tables as a search window makes it before each search: the objects
// with constraints on the object's number and on its height (through the measures), and a
// layout that shows the classification, the photograph and the current place. Measured: the
// builder going back to state 1, taking the two typed values through the handlers and
// writing the SELECT; the same with the translation to PostgreSQL; and, as the floor, the
// bare concatenation of the finished text from its pieces.

namespace {

using namespace BenchOracle;

struct TFiveTableSearch {
    TFiveTableSearch()
        : builder(DemoModel(), DemoModel()->TableByName(QStringLiteral("GJENSTAND"), QString()))
    {
        NaxRegisterAdvancedStringConstraint();
        const auto nodes = builder.GetAllTableNodes();
        const auto node = [&](const char* table) {
            return nodes->FindByTable(DemoModel()->TableByName(QString::fromLatin1(table), QString()));
        };
        const auto root = builder.GetRootTableNode();
        number = std::make_unique<TNaxNodeField>(root, root->GetTable()->MustFindFieldByName(QStringLiteral("MUSEUMSNR")));
        const auto measures = node("MAAL");
        height = std::make_unique<TNaxNodeField>(measures, measures->GetTable()->MustFindFieldByName(QStringLiteral("høyde")));
        auto layout = TNaxMetaData_FieldLayout::Create(DemoModel());
        layout->SetRootNode(root);
        const auto show = [&](const std::shared_ptr<INaxTableNode>& shown) {
            const auto item = layout->GetFieldsInLayout()->AddNew();
            item->SetNode(shown);
            item->SetField(shown->GetTable()->GetField(0));
        };
        show(node("KLASSIFIKASJON"));
        show(node("FELLES__MEDIAGRUPPE_ENHET"));
        show(node("HENDELSER"));
        builder.SetFieldLayout(layout);
        builder.SetUseOuterJoins(true);
        builder.SetOrderByMode(1);
    }

    QString Sql()
    {
        builder.EnsureState(kNaxQueryStateNew);
        builder.EnsureState(kNaxQueryStateConstraints);
        const auto constraints = builder.GetConstraints();
        constraints->Add(constraints->CreateConstraintFor(*number, QStringLiteral("UM-12%")));
        constraints->Add(constraints->CreateConstraintFor(*height, QStringLiteral("10,5..40")));
        return builder.GetSQL();
    }

    TNaxQueryBuilder builder;
    std::unique_ptr<TNaxNodeField> number;
    std::unique_ptr<TNaxNodeField> height;
};

void BM_QueryBuilder_FiveTableSearch(benchmark::State& state)
{
    TFiveTableSearch search;
    for (auto _ : state)
        benchmark::DoNotOptimize(search.Sql());
    // The tables of the FROM clause.
    const QString from = search.Sql().section(QStringLiteral(" FROM "), 1).section(QStringLiteral(" WHERE "), 0, 0);
    state.counters["tables"] = double(from.count(QStringLiteral(", ")) + 1);
}
BENCHMARK(BM_QueryBuilder_FiveTableSearch)->Unit(benchmark::kMicrosecond);

void BM_QueryBuilder_FiveTableSearchTranslated(benchmark::State& state)
{
    TFiveTableSearch search;
    const auto catalog = std::make_shared<TOracleCatalogSnapshot>();
    for (auto _ : state)
        benchmark::DoNotOptimize(TranslateOracleStatement(search.Sql(), catalog.get()));
}
BENCHMARK(BM_QueryBuilder_FiveTableSearchTranslated)->Unit(benchmark::kMicrosecond);

// The floor: the finished text joined from its clause texts.
void BM_BareConcatenation(benchmark::State& state)
{
    TFiveTableSearch search;
    const QString sql = search.Sql();
    const QStringList pieces = sql.split(u' ');
    for (auto _ : state)
        benchmark::DoNotOptimize(pieces.join(u' '));
}
BENCHMARK(BM_BareConcatenation)->Unit(benchmark::kMicrosecond);

} // namespace
