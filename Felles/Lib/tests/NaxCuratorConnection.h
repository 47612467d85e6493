#pragma once

#include "NAX_DatabaseConnection.h"
#include "NaxTestDatabase.h"
#include "OracleSession.h"

#include <memory>

namespace NaxTest {

// The demo curator's session on the suite's database, reached through a service of the
// test's own (a ServiceFile of that name); not yet logged on.
inline TOracleSession* NewCuratorSession(const QString& service)
{
    auto* session = new TOracleSession;
    session->SetLogonUsername(kCurator);
    session->SetLogonDatabase(service);
    return session;
}

// The curator's session logged on and held by the framework's connection, which owns it:
// what the tests of the metadata model and the screens above it start from.
inline std::shared_ptr<TNAXDatabaseConnection> NewCuratorConnection(const QString& service)
{
    TOracleSession* session = NewCuratorSession(service);
    auto connection = std::make_shared<TNAXDatabaseConnection>(session, true);
    session->LogOn();
    return connection;
}

} // namespace NaxTest
