#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TableNodes.h"
#include "bench_demo_model.h"

#include <benchmark/benchmark.h>

// The query tree that a search window builds when it opens: the root table expanded along
// its foreign keys to the query builder's depth (5) and numbered. Measured for the table of
// the demo application (NAX_BENCH_APPLICATION, default -1) whose tree is the largest, at
// each depth from 1 to 5; the counter "nodes" is the size of the tree. The tree grows as
// the keys of each level multiply, so the figures to watch are the nodes and the time at
// depth 5, which must stay far below what a user notices when a window opens.

namespace {

using namespace BenchOracle;

int TreeSize(TNaxMetaData_Table* table, int depth)
{
    TNaxTableNodes nodes;
    TNaxTableNode::CreateRoot(table)->BuildTree(nodes, depth);
    return nodes.GetCount();
}

TNaxMetaData_Table* TableWithTheLargestTree()
{
    const TNAXMetaData& model = *DemoModel();
    TNaxMetaData_Table* largest = nullptr;
    int largestSize = 0;
    for (int i = 0; i < model.GetTableCount(); ++i) {
        if (const int size = TreeSize(model.GetTable(i), 5); size > largestSize) {
            largest = model.GetTable(i);
            largestSize = size;
        }
    }
    return largest;
}

void BM_QueryTree_BuildTree(benchmark::State& state)
{
    TNaxMetaData_Table* table = TableWithTheLargestTree();
    const int depth = int(state.range(0));
    int nodes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(nodes = TreeSize(table, depth));
    state.counters["nodes"] = nodes;
    state.SetLabel(table->GetName().toStdString());
}
BENCHMARK(BM_QueryTree_BuildTree)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

} // namespace
