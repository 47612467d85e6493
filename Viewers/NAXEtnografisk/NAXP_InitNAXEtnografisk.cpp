/*
 * Instantiates the package-init macro for this package's init namespace.
 */
#include "NAXP_InitNAXEtnografisk.h"

NAX_PACKAGE_INIT(NAXP_InitNAXEtnografisk)
