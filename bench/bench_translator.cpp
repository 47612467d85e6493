#include "OracleCatalogSnapshot.h"
#include "OracleSqlSyntax.h"
#include "OracleSqlTranslator.h"
#include "OracleStatementTranslation.h"
#include "bench_oracle_support.h"

#include <QHash>
#include <benchmark/benchmark.h>

// A query-builder select with five joins (one inner, four outer), constraints, an object
// column and ORDER BY: the typical text of a search.
static const QString kSearch = QStringLiteral(
    "SELECT GJENSTAND.rowid, GJENSTAND.GJENSTAND_ID, GJENSTAND.NAVN, STED.NAVN, FYLKE.NAVN, PERSON.NAVN, "
    "MATERIALE.NAVN, BILDE.BILDE.GetBFile() FROM SAMLING.STED STED, SAMLING.GJENSTAND GJENSTAND, "
    "SAMLING.FYLKE FYLKE, SAMLING.PERSON PERSON, SAMLING.MATERIALE MATERIALE, SAMLING.BILDE BILDE "
    "WHERE GJENSTAND.STED_ID=STED.STED_ID AND STED.FYLKE_ID=FYLKE.FYLKE_ID(+) AND "
    "GJENSTAND.INNSAMLER_ID=PERSON.PERSON_ID(+) AND GJENSTAND.MATERIALE_ID=MATERIALE.MATERIALE_ID(+) AND "
    "GJENSTAND.GJENSTAND_ID=BILDE.GJENSTAND_ID(+) AND upper(STED.NAVN) LIKE 'TROMS%' AND "
    "GJENSTAND.REGISTRERT BETWEEN 1990 AND 2000 ORDER BY GJENSTAND.GJENSTAND_ID");

// A short text of the kind built by hand in many places.
static const QString kShort = QStringLiteral(
    "select katalog_id, namn from lister__katalog where forelder_id = :directory_id and katalog_id <> forelder_id");

static std::shared_ptr<const TOracleCatalogSnapshot> catalog()
{
    auto snapshot = std::make_shared<TOracleCatalogSnapshot>();
    snapshot->AddObjectColumn(QStringLiteral("samling.bilde"), QStringLiteral("bilde"),
                              {QStringLiteral("ordsys"), QStringLiteral("ordimage")});
    // The image type's method that the search calls, as the server's catalogue lists it.
    snapshot->AddRoutine(QStringLiteral("ordsys"), QStringLiteral("getbfile"));
    snapshot->AddPackage(QStringLiteral("nax_role_admin"));
    return snapshot;
}

static void BM_TranslateCachedText(benchmark::State& state)
{
    TOracleSqlTranslator translator(catalog());
    translator.Translate(kSearch);
    for (auto _ : state)
        benchmark::DoNotOptimize(translator.Translate(kSearch));
}
BENCHMARK(BM_TranslateCachedText);

// The bare library: one look-up of the same text in a hash.
static void BM_BareHashLookup(benchmark::State& state)
{
    QHash<QString, std::shared_ptr<const TTranslatedStatement>> hash;
    hash.insert(kSearch, std::make_shared<const TTranslatedStatement>());
    for (auto _ : state)
        benchmark::DoNotOptimize(hash.value(kSearch));
}
BENCHMARK(BM_BareHashLookup);

static void BM_TranslateNewText(benchmark::State& state)
{
    const auto snapshot = catalog();
    for (auto _ : state)
        benchmark::DoNotOptimize(TranslateOracleStatement(kSearch, snapshot.get()));
}
BENCHMARK(BM_TranslateNewText);

static void BM_TranslateNewShortText(benchmark::State& state)
{
    const auto snapshot = catalog();
    for (auto _ : state)
        benchmark::DoNotOptimize(TranslateOracleStatement(kShort, snapshot.get()));
}
BENCHMARK(BM_TranslateNewShortText);

// A select with depth subqueries nested in its select list, the kind of nesting that takes
// most work for each level.
static QString nestedSubqueries(int depth)
{
    return QStringLiteral("select ") + QStringLiteral("(select ").repeated(depth) + QStringLiteral("1")
        + QStringLiteral(" from dual)").repeated(depth) + QStringLiteral(" from dual");
}

// A select with columns columns, each a call around a subquery with a CASE and a bind,
// and as many conditions: a long text, nested a few levels everywhere.
static QString longSelect(int columns)
{
    QStringList items;
    QStringList conditions;
    for (int i = 0; i < columns; ++i) {
        items << QStringLiteral("nvl((select max(a) from t where b = case when c = :c%1 then 1 end), 0) || 'x' k%1").arg(i);
        conditions << QStringLiteral("(d%1 = :d%1 or decode(e%1, 1, 'a', 2, 'b') = 'a')").arg(i);
    }
    return QStringLiteral("select ") + items.join(QStringLiteral(", ")) + QStringLiteral(" from t where ")
        + conditions.join(QStringLiteral(" and "));
}

// Both grow in proportion to the length of the text: the complexity reported is against
// the number of characters.
static void BM_TranslateNestedSubqueries(benchmark::State& state)
{
    const QString sql = nestedSubqueries(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TranslateOracleStatement(sql, nullptr));
    state.SetComplexityN(sql.size());
}
BENCHMARK(BM_TranslateNestedSubqueries)->RangeMultiplier(2)->Range(8, 128)->Arg(TSqlNestingLevel::kMaximumDepth)->Complexity(benchmark::oN);

static void BM_TranslateLongSelect(benchmark::State& state)
{
    const QString sql = longSelect(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TranslateOracleStatement(sql, nullptr));
    state.SetComplexityN(sql.size());
}
BENCHMARK(BM_TranslateLongSelect)->RangeMultiplier(4)->Range(16, 4096)->Complexity(benchmark::oN);

// The bare library: one round trip of the smallest query to the demo database, as the other
// benchmarks reach it, which is what a new text is weighed against.
static void BM_ServerRoundTrip(benchmark::State& state)
{
    BenchOracle::TBareConnection bare;
    for (auto _ : state)
        bare.Exec("SELECT 1");
}
BENCHMARK(BM_ServerRoundTrip);
