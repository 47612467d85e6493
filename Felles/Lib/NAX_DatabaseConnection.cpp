/*
 * Builds the database connection over an Oracle session and creates query datasets bound to that
 * same session.
 */
#include "NAX_DatabaseConnection.h"

#include "NaxException.h"

TNAXDatabaseConnection::TNAXDatabaseConnection(TOracleSession* session, bool ownsSession)
    : TNAXDOADBServices(session, ownsSession)
{
    NAX_ASSERT(GetSession() == session);
}

std::shared_ptr<IZyQueryDataset> TNAXDatabaseConnection::CreateQueryDataset()
{
    NAX_ASSERT(GetSession());
    return std::make_shared<TZyDOAQueryDataset>(GetSession());
}
