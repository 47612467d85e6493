/*
 * Defines the routine table from the list and names the server package
 * NAX_FELLES.MEDIA_FILE_UTILITIES.
 */
#include "NAX_MediaFileUtilities.h"

NAX_PACKAGE_TABLE(TMediaFileUtilities, NAX_MEDIA_FILE_UTILITIES_ROUTINES)

TMediaFileUtilities::TMediaFileUtilities(QObject* parent)
    : TOracleCustomPackage(QStringLiteral("NAX_FELLES"), QStringLiteral("MEDIA_FILE_UTILITIES"), Table(), parent)
{
}
