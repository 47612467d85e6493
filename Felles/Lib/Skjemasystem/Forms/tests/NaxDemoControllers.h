#pragma once

#include "NAX_GUIController.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaController.h"
#include "NAX_MetaDataOperations.h"
#include "NaxCuratorConnection.h"
#include "OraclePackage.h"
#include "OracleSession.h"

namespace NaxTest {

// The meta controller of the demo's standard application over a session of the service (the
// curator's, unless another demo login is named), with the merge's package and a standard GUI
// controller, as the program sets them up (the graphic symbols and operations installed); all
// owned by the owner. It is not yet active, so that the caller can give the GUI controller
// its viewers first.
inline TNAX_DOAMetaController* NewDemoMetaController(QObject* owner, const QString& service,
                                                     const QString& user = kCurator)
{
    NaxInstallGraphicSymbols();
    NaxInstallOperations();
    TOracleSession* session = NewCuratorSession(service);
    session->SetLogonUsername(user);
    session->setParent(owner);
    session->LogOn();
    auto* package = new TOraclePackage(owner);
    package->SetSession(session);
    auto* metaController = new TNAX_DOAMetaController(owner);
    metaController->SetSession(session);
    metaController->SetGenericOperationsPackage(package);
    metaController->SetApplicationID(-1);
    auto* guiController = new TNAXStandardGUIController(owner);
    metaController->SetGUIController(guiController);
    guiController->SetMetaController(metaController);
    return metaController;
}

} // namespace NaxTest
