#pragma once

#include <QString>
#include <functional>
#include <memory>

class INAXObjectViewer;
class INaxApplication;
class INaxOperationHandler;
class QObject;
class TNAX_MetaController;

// A viewer frame class as a package offers it: the class name and its constructor for a
// table. The frame it makes is owned by the owner it is given.
struct TNaxViewerFrameClass {
    QString className;
    std::function<INAXObjectViewer*(QObject* owner, TNAX_MetaController* metaController, int tableId)> create;
};

// The arguments with which a package constructs a viewer. The meta controller and the owner
// are not owned.
class INaxLoadablePackageViewerData {
public:
    virtual ~INaxLoadablePackageViewerData() = default;
    virtual TNAX_MetaController* GetMetaController() const = 0;
    virtual int GetTableId() const = 0;
    virtual QObject* GetOwner() const = 0;
};

// A viewer package as the shell sees it.
class INAXDynamicLoadPackage {
public:
    virtual ~INAXDynamicLoadPackage() = default;
    // The viewer of the class (its name compared without regard to case); nothing when the
    // package does not offer the class.
    virtual INAXObjectViewer* CreateViewer(const QString& viewerClassName, const INaxLoadablePackageViewerData& data) = 0;
    virtual bool HasViewer(const QString& viewerClassName) const = 0;
    // The class names in the order they were added, separated by ", ".
    virtual QString GetViewerClassNames() const = 0;
};

// The package object as its package's init unit keeps it and RegisterPackage hands it out.
class INAXDynamicLoadPackageEx : public INAXDynamicLoadPackage {
public:
    // The class's index; a class already listed keeps its index.
    virtual int AddViewerClass(const TNaxViewerFrameClass& viewerClass) = 0;
    virtual int AddOperationHandler(const QString& operationName, std::shared_ptr<INaxOperationHandler> handler) = 0;
    // Hands every handler to the application's operations of its name.
    virtual void RegisterOperationHandlers(INaxApplication& application) = 0;
    // Nobody but the package's own init unit holds the package, nor any of its handlers.
    virtual bool CanUnload() const = 0;
    // An assertion failure unless the init unit's reference is the only one left.
    virtual void CheckReleased() const = 0;
};
