#include "F_SearchTreeLayoutEditor.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_MetaData_ExpressInspector.h"
#include "NAX_SearchTreeLayout.h"
#include "NAX_TableNodes.h"
#include "NaxInspector.h"
#include "bench_demo_model.h"

#include <benchmark/benchmark.h>

// The search-layout editor opening on the objects (Gjenstand, table 1) of the demo
// application: its left inspector shows every field of the table's search tree, the root
// table expanded along its foreign keys to depth 5.
// - BareTree: the tree alone, expanded as the editor expands it (the reference; counter
//   "nodes": the tables in it);
// - SourceInspector: the tree and the inspector filled from its default layout, which is
//   the editor's own work (counter "rows": the inspector's rows);
// - Open: the whole opening, with the editor's own session and its stored layouts.

namespace {

using namespace BenchOracle;

constexpr int kObjects = 1;
constexpr int kDepth = 5;

TNaxMetaData_Table* Objects()
{
    return DemoModel()->FindTableByID(kObjects);
}

std::shared_ptr<INaxTableNode> ExpandedTree()
{
    auto root = TNaxTableNode::CreateRoot(Objects());
    root->ExpandForeignKeys(nullptr, kDepth);
    return root;
}

void BM_SearchLayoutEditor_BareTree(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpandedTree());
    TNaxTableNodes nodes;
    TNaxTableNode::CreateRoot(Objects())->BuildTree(nodes, kDepth);
    state.counters["nodes"] = nodes.GetCount();
}
BENCHMARK(BM_SearchLayoutEditor_BareTree)->Unit(benchmark::kMillisecond);

void BM_SearchLayoutEditor_SourceInspector(benchmark::State& state)
{
    TNaxInspector inspector;
    TNaxQueryInspector binding(nullptr);
    binding.SetInspector(&inspector);
    for (auto _ : state)
        binding.LoadFromLayout(*TNaxSearchTreeLayout::CreateForRootNode(ExpandedTree()));
    state.counters["rows"] = double(inspector.allRows().size());
}
BENCHMARK(BM_SearchLayoutEditor_SourceInspector)->Unit(benchmark::kMillisecond);

void BM_SearchLayoutEditor_Open(benchmark::State& state)
{
    for (auto _ : state) {
        auto* editor = new TfrmSearchTreeLayoutEditor;
        editor->SetupFor(DemoModel(), Objects());
        state.PauseTiming();
        delete editor;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SearchLayoutEditor_Open)->Unit(benchmark::kMillisecond);

} // namespace
