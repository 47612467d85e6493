#pragma once

#include "NAX_Application.h"
#include "NAX_ViewerFactory.h"

#include <QStringList>

namespace NaxTest {

// The application the shell's tests register packages with: it hands out what the test gives
// it and writes down the operation handlers it is asked to attach.
class TestApplication final : public INaxApplication {
public:
    std::shared_ptr<INAXMetaData> metaData;
    std::shared_ptr<INaxDBServices> services;
    INaxViewerFactory* factory = nullptr;
    QStringList handledOperations;

    std::shared_ptr<INAXMetaData> GetMetaData() override { return metaData; }
    INaxViewerFactory& GetViewerFactory() override { return *factory; }
    std::shared_ptr<INaxDBServices> GetDBServices() override { return services; }
    bool RegisterOperationHandler(const QString& operationName, std::shared_ptr<INaxOperationHandler>) override
    {
        handledOperations << operationName;
        return true;
    }
};

} // namespace NaxTest
