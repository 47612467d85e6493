/*
 * Sets up the package init object of U_ViewFellesInit through the NAX_PACKAGE_INIT macro.
 */
#include "U_ViewFellesInit.h"

NAX_PACKAGE_INIT(U_ViewFellesInit)
