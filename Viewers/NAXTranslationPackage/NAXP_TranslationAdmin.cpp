/*
 * Binds the client to the NAX_TRANSLATION_ADMIN package, with the routine table that the macro
 * builds.
 */
#include "NAXP_TranslationAdmin.h"

NAX_PACKAGE_TABLE(TNaxTranslationAdmin, NAX_TRANSLATION_ADMIN_ROUTINES)

TNaxTranslationAdmin::TNaxTranslationAdmin(QObject* parent)
    : TOracleCustomPackage(QString(), QStringLiteral("NAX_TRANSLATION_ADMIN"), Table(), parent)
{
}
