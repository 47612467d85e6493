#pragma once

#include "NAX_PackageInitInclude.h"

// The package EtnoMottakPackage.bpl: the accession viewer.
namespace NAXP_InitEtnoMottakPackage {

// The package's init object; its viewer units add their classes to it.
TNaxPackageInit& PackageInit();

} // namespace NAXP_InitEtnoMottakPackage
