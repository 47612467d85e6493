/*
 * Expands the shared package-init macro for the NAXV_SystemSakInit namespace declared in its
 * header.
 */
#include "NAXV_SystemSakInit.h"

NAX_PACKAGE_INIT(NAXV_SystemSakInit)
