#pragma once

#include "OraclePackage.h"

// The client of the server's package of the accession viewer's boxes (see the package client
// base for the form of a line). No call commits.
#define NAX_ETNOLAGBOKSERSOMSTED_ROUTINES(FUNCTION, PROCEDURE) \
    /* New boxes or moving containers; without a parent at the reception desk. */ \
    PROCEDURE(LAGSTEDER, (I_ANTALL, In, Number), (I_TYPE, In, String), (I_OVERORDNETSTEDID, In, Number))

class TEtnolagboksersomsted : public TOracleCustomPackage {
    Q_OBJECT
public:
    explicit TEtnolagboksersomsted(QObject* parent = nullptr);
    NAX_PACKAGE_METHODS(NAX_ETNOLAGBOKSERSOMSTED_ROUTINES)
};
