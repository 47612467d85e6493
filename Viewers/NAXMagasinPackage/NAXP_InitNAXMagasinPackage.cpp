/*
 * Expands the shared NAX_PACKAGE_INIT macro for this package's init namespace.
 */
#include "NAXP_InitNAXMagasinPackage.h"

NAX_PACKAGE_INIT(NAXP_InitNAXMagasinPackage)
