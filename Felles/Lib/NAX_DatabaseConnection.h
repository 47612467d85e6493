#pragma once

#include "NAX_DOADBServices_Imp.h"
#include "ZyQueryDataset.h"

// The database services plus a factory of query datasets: what the metadata model receives.
class INAXDatabaseConnection : public virtual INaxDBServices {
public:
    // A new query dataset of the session.
    virtual std::shared_ptr<IZyQueryDataset> CreateQueryDataset() = 0;
    virtual TOracleSession* GetSessionComponent() = 0;
};

// Nothing asks for it, but the connection answers to it.
class INAXDOADatabaseConnection : public INAXDatabaseConnection {};

class TNAXDatabaseConnection : public TNAXDOADBServices, public INAXDOADatabaseConnection {
public:
    TNAXDatabaseConnection(TOracleSession* session, bool ownsSession);

    std::shared_ptr<IZyQueryDataset> CreateQueryDataset() override;
    TOracleSession* GetSessionComponent() override { return GetSession(); }

protected:
    QString ClassName() const override { return QStringLiteral("TNAXDatabaseConnection"); }
};
