/*
 * Builds the storage-revision package client from its routine table, naming no schema.
 */
#include "NAXE_Gyldigrevitapakke.h"

NAX_PACKAGE_TABLE(TGyldigrevitapakke, NAX_GYLDIGREVITAPAKKE_ROUTINES)

TGyldigrevitapakke::TGyldigrevitapakke(QObject* parent)
    : TOracleCustomPackage(QString(), QStringLiteral("GYLDIGREVITAPAKKE"), Table(), parent)
{
}
