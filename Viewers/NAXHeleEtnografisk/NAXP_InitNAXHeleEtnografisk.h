#pragma once

#include "NAX_PackageInitInclude.h"

// The package NAXHeleEtnografisk.bpl: the event viewer.
namespace NAXP_InitNAXHeleEtnografisk {

// The package's init object; its viewer units add their classes to it.
TNaxPackageInit& PackageInit();

} // namespace NAXP_InitNAXHeleEtnografisk
