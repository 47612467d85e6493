/*
 * Builds the demo application's metadata once, over its own session, and returns that same shared
 * model on every call.
 */
#include "bench_demo_model.h"

#include "NAX_DatabaseConnection.h"
#include "bench_oracle_support.h"

namespace BenchOracle {

const std::shared_ptr<TNAXMetaData>& DemoModel()
{
    // A function-local static, so the build runs only on the first call.
    static const std::shared_ptr<TNAXMetaData> model = [] {
        auto connection = std::make_shared<TNAXDatabaseConnection>(LayerSession().release(), true);
        auto metaData = TNAXMetaData::Create();
        metaData->BuildFromDatabaseConnection(connection, BenchApplicationId());
        return metaData;
    }();
    return model;
}

} // namespace BenchOracle
