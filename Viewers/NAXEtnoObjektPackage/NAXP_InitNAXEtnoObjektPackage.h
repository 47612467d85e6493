#pragma once

#include "NAX_PackageInitInclude.h"

// The package NAXEtnoObjektPackage.bpl: the object display.
namespace NAXP_InitNAXEtnoObjektPackage {

// The package's init object; its viewer units add their classes to it.
TNaxPackageInit& PackageInit();

} // namespace NAXP_InitNAXEtnoObjektPackage
