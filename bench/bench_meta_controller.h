/*
 * Builds the demo application's meta controller over a layer session for benchmarks. The field
 * initializers create the session and both controllers as children of owner. The constructor then
 * logs on and wires package, session, application id and the two controllers to each other before
 * activating.
 */
#pragma once

#include "NAX_GUIController.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataOperations.h"
#include "NAX_MetaDataTable.h"
#include "OraclePackage.h"
#include "bench_oracle_support.h"

#include <QObject>

namespace BenchOracle {

// The meta controller of the demo application over the layer's session, as the program
// sets it up.
struct TBenchMetaController {
    // Declared first, so it exists when the later initializers pass it as parent, and deletes them
    // when it is destroyed last.
    QObject owner;
    // Released from its unique pointer; setParent below makes owner delete it.
    TOracleSession* session = LayerSession().release();
    TNAX_DOAMetaController* metaController = new TNAX_DOAMetaController(&owner);
    TNAXStandardGUIController* guiController = new TNAXStandardGUIController(&owner);

    TBenchMetaController()
    {
        NaxInstallGraphicSymbols();
        NaxInstallOperations();
        session->setParent(&owner);
        session->LogOn();
        auto* package = new TOraclePackage(&owner);
        package->SetSession(session);
        metaController->SetSession(session);
        metaController->SetGenericOperationsPackage(package);
        metaController->SetApplicationID(BenchApplicationId());
        metaController->SetGUIController(guiController);
        guiController->SetMetaController(metaController);
        metaController->SetActive(true);
    }
    TNaxMetaData_Table* Table(int tableId) const { return metaController->GetMetaData()->FindTableByID(tableId); }
};

} // namespace BenchOracle
