/*
 * Expands the shared package-init macro for the object display package.
 */
#include "NAXP_InitNAXEtnoObjektPackage.h"

NAX_PACKAGE_INIT(NAXP_InitNAXEtnoObjektPackage)
