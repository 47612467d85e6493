#pragma once

#include "NAX_PackageInitInclude.h"

// The package NAXSystemSakPackage.bpl: the case-record viewer.
namespace NAXV_SystemSakInit {

// The package's init object; its viewer units add their classes to it.
TNaxPackageInit& PackageInit();

} // namespace NAXV_SystemSakInit
