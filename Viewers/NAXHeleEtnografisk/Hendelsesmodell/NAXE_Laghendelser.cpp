/*
 * Defines the event package client's routine table and binds it to
 * NAX_ETNO_GJENSTAND_O.LAGHENDELSER.
 */
#include "NAXE_Laghendelser.h"

NAX_PACKAGE_TABLE(TLaghendelser, NAX_LAGHENDELSER_ROUTINES)

TLaghendelser::TLaghendelser(QObject* parent)
    : TOracleCustomPackage(QStringLiteral("NAX_ETNO_GJENSTAND_O"), QStringLiteral("LAGHENDELSER"), Table(), parent)
{
}
