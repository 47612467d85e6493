#pragma once

#include "NAX_PackageInitInclude.h"

// The package EtnoGjenstandPackage.bpl: the object editor.
namespace NAXP_InitEtnoGjenstandPackage {

// The package's init object; its viewer units add their classes to it.
TNaxPackageInit& PackageInit();

} // namespace NAXP_InitEtnoGjenstandPackage
