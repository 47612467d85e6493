/*
 * Applies NAX_PACKAGE_INIT to the package namespace; the viewer unit registers its frame through
 * the PackageInit() declared in the header.
 */
#include "NAXV_Felles_MediagrupperInit.h"

NAX_PACKAGE_INIT(NAXV_Felles_MediagrupperInit)
