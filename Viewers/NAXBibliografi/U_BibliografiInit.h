#pragma once

#include "NAX_PackageInitInclude.h"

// The package NAXBibliografi.bpl: the bibliography viewer.
namespace U_BibliografiInit {

// The package's init object; its viewer units add their classes to it.
TNaxPackageInit& PackageInit();

} // namespace U_BibliografiInit
