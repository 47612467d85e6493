#pragma once

#include "NAX_PackageInitInclude.h"

// The package NAXTranslationPackage.bpl: the translation viewer.
namespace NAXP_InitNAXTranslationPackage {

// The package's init object; its viewer units add their classes to it.
TNaxPackageInit& PackageInit();

} // namespace NAXP_InitNAXTranslationPackage
