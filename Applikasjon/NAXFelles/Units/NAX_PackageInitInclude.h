#pragma once

#include "NAX_DynamicLoadViewers.h"

#include <QtGlobal>
#include <memory>

// What every viewer package has once: its package object, made when the package starts, and
// the application it was registered with. A package keeps one instance in a function of its
// init unit (so that its viewer units can add their classes whatever the order of their
// initialisation) and exports the two entry points (NAX_PACKAGE_INIT).
//
// A package is a shared library that links no framework library: the program that loads it
// provides the framework, so the package works on the program's one copy of every
// process-wide object (cmake/NaxPackages.cmake).
class TNaxPackageInit {
public:
    TNaxPackageInit();
    // The package's finalisation: the shell must have released the package by now.
    ~TNaxPackageInit();
    TNaxPackageInit(const TNaxPackageInit&) = delete;
    TNaxPackageInit& operator=(const TNaxPackageInit&) = delete;

    // Each viewer unit of the package adds its viewer frame class.
    void RegisterViewerClass(const TNaxViewerFrameClass& viewerClass);
    // The same for a frame made by its table constructor (owner, meta controller, table id).
    template <class TViewer>
    bool RegisterViewer(const QString& className)
    {
        RegisterViewerClass({className, [](QObject* owner, TNAX_MetaController* metaController, int tableId) -> INAXObjectViewer* {
                                 return new TViewer(owner, metaController, tableId);
                             }});
        return true;
    }
    // Each unit adds the handlers of the operations it carries out; they go to the
    // application's operations of that name when the package registers.
    void RegisterOperationHandler(const QString& operationName, std::shared_ptr<INaxOperationHandler> handler);

    // Keeps the application for the package's own code, hands the package's operation
    // handlers to it and gives out the package object.
    void RegisterPackage(const std::shared_ptr<INaxApplication>& application,
                         std::shared_ptr<INAXDynamicLoadPackageEx>& package);
    // True when nobody else holds the package; the init unit then lets it go.
    bool UnRegisterPackage();

    // None before RegisterPackage.
    const std::shared_ptr<INaxApplication>& GetApplication() const { return m_application; }
    // None after a successful UnRegisterPackage.
    const std::shared_ptr<INAXDynamicLoadPackageEx>& GetPackage() const { return m_package; }

private:
    std::shared_ptr<INAXDynamicLoadPackageEx> m_package;
    std::shared_ptr<INaxApplication> m_application;
};

// The signatures of the two entry points, as the shell resolves them by name.
using TNaxRegisterPackageEntry = void (*)(const std::shared_ptr<INaxApplication>& application,
                                          std::shared_ptr<INAXDynamicLoadPackageEx>& package);
using TNaxUnRegisterPackageEntry = bool (*)();
// Their exported names.
inline constexpr char kNaxRegisterPackageName[] = "RegisterPackage";
inline constexpr char kNaxUnRegisterPackageName[] = "UnRegisterPackage";

// The init unit's function that holds the package's one init object, made on first use,
// and the package's entry points over it.
#define NAX_PACKAGE_INIT(initUnit)                   \
    TNaxPackageInit& initUnit::PackageInit()         \
    {                                                \
        static TNaxPackageInit packageInit;          \
        return packageInit;                          \
    }                                                \
    NAX_PACKAGE_ENTRY_POINTS(initUnit::PackageInit())

// Exports RegisterPackage and UnRegisterPackage, with C linkage so that the shell finds them
// by these names, over the package's init object. Every package has its own pair; code never
// calls them by name, so the pairs of several packages in one process do not meet.
#define NAX_PACKAGE_ENTRY_POINTS(packageInit)                                                      \
    extern "C" Q_DECL_EXPORT void RegisterPackage(const std::shared_ptr<INaxApplication>& application, \
                                                  std::shared_ptr<INAXDynamicLoadPackageEx>& package)  \
    {                                                                                              \
        (packageInit).RegisterPackage(application, package);                                       \
    }                                                                                              \
    extern "C" Q_DECL_EXPORT bool UnRegisterPackage() { return (packageInit).UnRegisterPackage(); }
