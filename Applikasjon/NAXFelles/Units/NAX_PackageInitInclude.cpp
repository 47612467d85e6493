#include "NAX_PackageInitInclude.h"

#include "NAX_DynamicLoadViewers_Imp.h"
#include "NaxException.h"

TNaxPackageInit::TNaxPackageInit() : m_package(std::make_shared<TNaxDynamicLoadPackage>()) {}

TNaxPackageInit::~TNaxPackageInit()
{
    if (!m_package)
        return;
    // A destructor cannot raise, and this one may run after the application object is gone:
    // a package still held elsewhere is reported on standard error and lives on with its
    // last holder.
    try {
        m_package->CheckReleased();
    } catch (const std::exception& error) {
        qCritical("%s", error.what());
    }
}

void TNaxPackageInit::RegisterViewerClass(const TNaxViewerFrameClass& viewerClass)
{
    m_package->AddViewerClass(viewerClass);
}

void TNaxPackageInit::RegisterOperationHandler(const QString& operationName,
                                               std::shared_ptr<INaxOperationHandler> handler)
{
    m_package->AddOperationHandler(operationName, std::move(handler));
}

void TNaxPackageInit::RegisterPackage(const std::shared_ptr<INaxApplication>& application,
                                      std::shared_ptr<INAXDynamicLoadPackageEx>& package)
{
    NAX_ASSERT(application);
    NAX_ASSERT(m_package);
    m_application = application;
    m_package->RegisterOperationHandlers(*application);
    package = m_package;
}

bool TNaxPackageInit::UnRegisterPackage()
{
    if (!m_package)
        return true;
    if (!m_package->CanUnload())
        return false;
    m_package.reset();
    return true;
}
