#pragma once

#include "NAX_Application.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataOperations.h"
#include "NAX_ViewerFactory.h"
#include "OracleSession.h"

#include <QStringList>

namespace NaxTest {

// The application the shell's tests register packages with: it hands out what the test gives
// it (none of the rest) and writes down the operation handlers it is asked to attach; with a
// model that has operations it attaches them there too, as the program's application does.
class TestApplication final : public INaxApplication, public INaxApplicationEvents {
public:
    std::shared_ptr<INAXMetaData> metaData;
    std::shared_ptr<INaxDBServices> services;
    INaxViewerFactory* factory = nullptr;
    QStringList handledOperations;

    std::shared_ptr<INAXPostOfficeEx> GetPostOffice() override { return nullptr; }
    std::shared_ptr<INAXMetaControllerEx> GetMetaController() override { return nullptr; }
    std::shared_ptr<INAXMetaData> GetMetaData() override { return metaData; }
    std::shared_ptr<INaxDirectoryController> GetDirectoryController() override { return nullptr; }
    INaxViewerFactory& GetViewerFactory() override { return *factory; }
    std::shared_ptr<INax_DBregister> GetDBRegister() override { return nullptr; }
    std::shared_ptr<INaxDBServices> GetDBServices() override { return services; }
    INaxApplicationEvents& GetApplicationEvents() override { return *this; }
    std::unique_ptr<TOracleSession> NewSession() override { return nullptr; }
    void ConnectSession(QObject*) override {}
    void AddIdleHandler(const TNaxIdleHandler&) override {}
    void RemoveIdleHandler(const TNaxIdleHandler&) override {}
    void AddEnterSizeMoveHandler(const TNaxNotifyHandler&) override {}
    void RemoveEnterSizeMoveHandler(const TNaxNotifyHandler&) override {}
    void AddExitSizeMoveHandler(const TNaxNotifyHandler&) override {}
    void RemoveExitSizeMoveHandler(const TNaxNotifyHandler&) override {}
    void NotifyEnterSizeMove(QObject*) override {}
    void NotifyExitSizeMove(QObject*) override {}
    bool RegisterOperationHandler(const QString& operationName, std::shared_ptr<INaxOperationHandler> handler) override
    {
        handledOperations << operationName;
        const std::shared_ptr<INaxOperationSystem> operations = metaData ? metaData->GetOperationSystem() : nullptr;
        return !operations || operations->RegisterHandler(operationName, handler);
    }
};

} // namespace NaxTest
