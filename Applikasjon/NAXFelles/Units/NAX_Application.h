#pragma once

#include <QString>
#include <memory>

class INAXMetaData;
class INaxDBServices;
class INaxOperationHandler;
class INaxViewerFactory;

// The main data module's services as every viewer package receives them when it registers.
// The module implements it; packages keep it for their own code.
//
// The post office, the meta controller, the directory controller, the per-user register,
// new sessions and the application events join this interface with the main data module,
// together with the subsystems that provide them.
class INaxApplication {
public:
    virtual ~INaxApplication() = default;

    // None before the meta controller is active.
    virtual std::shared_ptr<INAXMetaData> GetMetaData() = 0;
    virtual INaxViewerFactory& GetViewerFactory() = 0;
    // The services of the main session.
    virtual std::shared_ptr<INaxDBServices> GetDBServices() = 0;
    // Sets the handler on every metadata operation of that name (compared exactly); false
    // when no operation has the name.
    virtual bool RegisterOperationHandler(const QString& operationName,
                                          std::shared_ptr<INaxOperationHandler> handler) = 0;
};
