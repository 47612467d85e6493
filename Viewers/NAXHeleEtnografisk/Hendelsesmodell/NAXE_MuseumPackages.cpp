/*
 * Constructs three package objects with empty names, passing only the Qt parent on to
 * TOracleCustomPackage.
 */
#include "NAXE_MuseumPackages.h"

TNaxMuseumPackage::TNaxMuseumPackage(QObject* parent)
    : TOracleCustomPackage(QString(), QString(), parent)
{
}

TStrekkoder::TStrekkoder(QObject* parent)
    : TOracleCustomPackage(QString(), QString(), parent)
{
}

TNaxMuseumBarcode::TNaxMuseumBarcode(QObject* parent)
    : TOracleCustomPackage(QString(), QString(), parent)
{
}
