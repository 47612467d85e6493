/*
 * Defines this package's init object through the shared package-init macro.
 */
#include "NAXP_InitEtnoMottakPackage.h"

NAX_PACKAGE_INIT(NAXP_InitEtnoMottakPackage)
