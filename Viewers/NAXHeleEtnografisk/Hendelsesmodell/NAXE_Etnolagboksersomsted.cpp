/*
 * Binds the client to the server package ETNOLAGBOKSERSOMSTED and its routine table.
 */
#include "NAXE_Etnolagboksersomsted.h"

NAX_PACKAGE_TABLE(TEtnolagboksersomsted, NAX_ETNOLAGBOKSERSOMSTED_ROUTINES)

TEtnolagboksersomsted::TEtnolagboksersomsted(QObject* parent)
    : TOracleCustomPackage(QString(), QStringLiteral("ETNOLAGBOKSERSOMSTED"), Table(), parent)
{
}
