#pragma once

#include "NAX_MetaData.h"

#include <memory>

namespace BenchOracle {

// The model of the demo application (BenchApplicationId) built once per program over a
// session of its own: what the benchmarks of the query tree and the query builder work on.
const std::shared_ptr<TNAXMetaData>& DemoModel();

} // namespace BenchOracle
