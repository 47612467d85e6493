#pragma once

#include "NAX_PackageInitInclude.h"

// The package NAXFellesMediagrupper.bpl: the media-group frame as a viewer of its own table.
namespace NAXV_Felles_MediagrupperInit {

// The package's init object; its viewer unit adds the frame class to it.
TNaxPackageInit& PackageInit();

} // namespace NAXV_Felles_MediagrupperInit
