/*
 * Builds the call tables of the two package clients from their routine lists; the plain package
 * names no schema, the property-group package names NAX_ETNO_GJENSTAND_O.
 */
#include "NAXE_GjenstandPackage.h"

NAX_PACKAGE_TABLE(TGjenstandPackage, NAX_GJENSTAND_PACKAGE_ROUTINES)
NAX_PACKAGE_TABLE(TGjenstand_Package_Auto, NAX_GJENSTAND_PACKAGE_AUTO_ROUTINES)

TGjenstandPackage::TGjenstandPackage(QObject* parent)
    : TOracleCustomPackage(QString(), QStringLiteral("GJENSTAND_PACKAGE"), Table(), parent)
{
}

TGjenstand_Package_Auto::TGjenstand_Package_Auto(QObject* parent)
    : TOracleCustomPackage(QStringLiteral("NAX_ETNO_GJENSTAND_O"), QStringLiteral("GJENSTAND_PACKAGE_AUTO"), Table(), parent)
{
}
