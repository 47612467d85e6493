/*
 * Instantiates the package-init macro for the namespace whose PackageInit() viewer units register
 * with.
 */
#include "NAXP_InitNAXHeleEtnografisk.h"

NAX_PACKAGE_INIT(NAXP_InitNAXHeleEtnografisk)
