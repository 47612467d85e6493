#pragma once

#include "NAX_PackageInitInclude.h"

// The package NAXFellesViewer.bpl: the HTML object view.
namespace U_ViewFellesInit {

// The package's init object; its viewer units add their classes to it.
TNaxPackageInit& PackageInit();

} // namespace U_ViewFellesInit
