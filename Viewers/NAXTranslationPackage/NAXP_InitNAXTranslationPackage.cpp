/*
 * Sets up this package's init object through the package init macro.
 */
#include "NAXP_InitNAXTranslationPackage.h"

NAX_PACKAGE_INIT(NAXP_InitNAXTranslationPackage)
