#pragma once

#include "OraclePackage.h"

// The client of the server's translation package: one method per routine, in the form of
// the package client base. The package is named without a schema, so the session's search
// path finds it. Every value is text. No call commits.
#define NAX_TRANSLATION_ADMIN_ROUTINES(FUNCTION, PROCEDURE) \
    PROCEDURE(ADD_TRANSLATION, (ID, In, String), (LANG_CODE, In, String), (STRING, In, String)) \
    PROCEDURE(DROP_STRING, (ID, In, String)) \
    PROCEDURE(DROP_TRANSLATION, (ID, In, String), (LANG_CODE, In, String)) \
    PROCEDURE(REPLACE_TRANSLATION, (ID, In, String), (LANG_CODE, In, String), (STRING, In, String))

class TNaxTranslationAdmin : public TOracleCustomPackage {
    Q_OBJECT
public:
    explicit TNaxTranslationAdmin(QObject* parent = nullptr);
    NAX_PACKAGE_METHODS(NAX_TRANSLATION_ADMIN_ROUTINES)
};
