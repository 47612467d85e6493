#pragma once

#include "NAX_EventHandlers.h"

#include <QString>
#include <memory>

class INAXMetaControllerEx;
class INAXMetaData;
class INAXPostOfficeEx;
class INaxDBServices;
class INaxDirectoryController;
class INaxOperationHandler;
class INaxViewerFactory;
class INax_DBregister;
class QObject;
class TOracleSession;

// The idle event of the application: the sender and "done", which a handler clears when it
// wants to be called again before the program waits for input.
using TNaxIdleHandler = TNaxEventHandler<QObject*, bool&>;
// A notify event: only the sender.
using TNaxNotifyHandler = TNaxEventHandler<QObject*>;

// Handlers of the application's idle time and of the moving and sizing of its main windows.
// A handler is added once however often it is added, and removing it removes it entirely.
class INaxApplicationEvents {
public:
    virtual ~INaxApplicationEvents() = default;

    virtual void AddIdleHandler(const TNaxIdleHandler& handler) = 0;
    virtual void RemoveIdleHandler(const TNaxIdleHandler& handler) = 0;
    virtual void AddEnterSizeMoveHandler(const TNaxNotifyHandler& handler) = 0;
    virtual void RemoveEnterSizeMoveHandler(const TNaxNotifyHandler& handler) = 0;
    virtual void AddExitSizeMoveHandler(const TNaxNotifyHandler& handler) = 0;
    virtual void RemoveExitSizeMoveHandler(const TNaxNotifyHandler& handler) = 0;
    // Called by the main window and the search window with themselves when the user starts
    // and ends moving or sizing them; every handler of the list is called with the sender.
    virtual void NotifyEnterSizeMove(QObject* sender) = 0;
    virtual void NotifyExitSizeMove(QObject* sender) = 0;
};

// The main data module's services as every viewer package receives them when it registers,
// and as the program's own windows reach them through GetNaxApplication. Handing out the
// interface never frees the module.
class INaxApplication {
public:
    virtual ~INaxApplication() = default;

    virtual std::shared_ptr<INAXPostOfficeEx> GetPostOffice() = 0;
    virtual std::shared_ptr<INAXMetaControllerEx> GetMetaController() = 0;
    // None before the meta controller is active.
    virtual std::shared_ptr<INAXMetaData> GetMetaData() = 0;
    // The explorer tree's controller; packages reach the tree through it.
    virtual std::shared_ptr<INaxDirectoryController> GetDirectoryController() = 0;
    virtual INaxViewerFactory& GetViewerFactory() = 0;
    // The per-user register on the main session.
    virtual std::shared_ptr<INax_DBregister> GetDBRegister() = 0;
    // The services of the main session.
    virtual std::shared_ptr<INaxDBServices> GetDBServices() = 0;
    virtual INaxApplicationEvents& GetApplicationEvents() = 0;
    // A session of the caller's own with the main session's logon, enabled roles and schema,
    // connected.
    virtual std::unique_ptr<TOracleSession> NewSession() = 0;
    // Sets the handler on every metadata operation of that name (compared exactly); false
    // when no operation has the name.
    virtual bool RegisterOperationHandler(const QString& operationName,
                                          std::shared_ptr<INaxOperationHandler> handler) = 0;
    // Gives the session the main session's logon, enabled roles and schema, and connects it;
    // session must be an Oracle session (an assertion failure otherwise).
    virtual void ConnectSession(QObject* session) = 0;
    virtual void AddIdleHandler(const TNaxIdleHandler& handler) = 0;
    virtual void RemoveIdleHandler(const TNaxIdleHandler& handler) = 0;
};

// The application of the one main data module; an assertion failure while there is none.
std::shared_ptr<INaxApplication> GetNaxApplication();
// Set by the main data module while it exists; none clears it.
void SetNaxApplication(std::shared_ptr<INaxApplication> application);
