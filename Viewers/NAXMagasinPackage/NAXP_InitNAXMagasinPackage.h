#pragma once

#include "NAX_PackageInitInclude.h"

// The package NAXMagasinPackage.bpl: storage handling, which offers no viewer of its own.
namespace NAXP_InitNAXMagasinPackage {

// The package's init object; its viewer units add their classes to it.
TNaxPackageInit& PackageInit();

} // namespace NAXP_InitNAXMagasinPackage
