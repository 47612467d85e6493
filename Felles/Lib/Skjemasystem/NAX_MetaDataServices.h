#pragma once

#include "NAX_GraphicSymbols.h"
#include "NAX_MetaDataOperations.h"
#include "NAX_Reports.h"

#include <functional>
#include <memory>

class INAXDatabaseConnection;
class INAXMetaData;
class INaxDBServices;
class INaxTreeViewSystem;
class TNaxMetaData_Table;

// The services that hang on the metadata model and are built with it. Each belongs to a
// subsystem of its own (operations, graphic symbols, object trees, reports), which fills its
// factory below when it is linked into the program. The model holds what the factories
// make; a service whose factory is empty is absent, and the model says so in its trace
// instead of pretending to have it.

struct TNaxMetaDataServiceFactories {
    // Also makes the provider the process-wide one.
    std::function<std::shared_ptr<INaxGraphicSymbolProvider>()> graphicSymbolProvider;
    std::function<std::shared_ptr<INaxOperationSystem>()> operationSystem;
    // Also makes the system the process-wide one.
    std::function<std::shared_ptr<INaxTreeViewSystem>(INAXMetaData& metaData)> treeViewSystem;
    std::function<std::shared_ptr<INaxReports>()> reports;
    std::function<std::shared_ptr<INaxReportsForObjectType>(TNaxMetaData_Table& table)> reportsForObjectType;
};

// Filled by the subsystems at start-up, before the first model is made.
TNaxMetaDataServiceFactories& NaxMetaDataServiceFactories();
