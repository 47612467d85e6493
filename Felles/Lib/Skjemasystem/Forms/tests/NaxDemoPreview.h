#pragma once

// The local demo database as the curator sees it, for the programs that show one form over
// it to look at; none of them is part of the program. The password comes from the libpq
// password file.

#include "NAX_DatabaseConnection.h"
#include "NAX_MetaData.h"
#include "OracleSession.h"

#include <memory>

struct NaxDemoPreview {
    std::shared_ptr<TNAXDatabaseConnection> connection;
    std::shared_ptr<TNAXMetaData> metaData;
};

inline NaxDemoPreview NaxOpenDemoPreview(int applicationId)
{
    auto* session = new TOracleSession;
    session->SetLogonUsername(QStringLiteral("kurator"));
    session->SetLogonDatabase(QStringLiteral("nax_demo"));
    NaxDemoPreview preview{std::make_shared<TNAXDatabaseConnection>(session, true), TNAXMetaData::Create()};
    session->LogOn();
    preview.metaData->BuildFromDatabaseConnection(preview.connection, applicationId);
    return preview;
}
