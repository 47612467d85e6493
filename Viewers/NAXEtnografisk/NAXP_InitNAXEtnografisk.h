#pragma once

#include "NAX_PackageInitInclude.h"

// The package NAXEtnografisk.bpl: the storage-revision viewer.
namespace NAXP_InitNAXEtnografisk {

// The package's init object; its viewer units add their classes to it.
TNaxPackageInit& PackageInit();

} // namespace NAXP_InitNAXEtnografisk
