/*
 * Expands the shared package-init macro for this bibliography viewer package.
 */
#include "U_BibliografiInit.h"

NAX_PACKAGE_INIT(U_BibliografiInit)
