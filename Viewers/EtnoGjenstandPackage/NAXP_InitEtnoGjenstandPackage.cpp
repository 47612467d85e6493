/*
 * Defines the package's init object, declared in its header, through NAX_PACKAGE_INIT.
 */
#include "NAXP_InitEtnoGjenstandPackage.h"

NAX_PACKAGE_INIT(NAXP_InitEtnoGjenstandPackage)
