#pragma once

#include "NAX_DatabaseConnection.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NaxCuratorConnection.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"
#include "OracleSession.h"

namespace NaxTest {

// The demo database of the suite, a curator's connection to it and the model of the demo's
// standard application.
class FormsTest : public DatabaseTest {
public:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        serviceFile = std::make_unique<ServiceFile>(kService, database().as(kCurator));
        connection = NewCuratorConnection(kService);
        metaData = TNAXMetaData::Create();
        metaData->BuildFromDatabaseConnection(connection, kStandardApplication);
    }
    static void TearDownTestSuite()
    {
        metaData.reset();
        connection.reset();
        serviceFile.reset();
        DatabaseTest::TearDownTestSuite();
    }

protected:
    static TNaxMetaData_Table* Table(int tableId) { return metaData->FindTableByID(tableId); }

    static inline const QString kService = QStringLiteral("nax_forms_test");
    static inline const int kStandardApplication = -1;
    static inline std::unique_ptr<ServiceFile> serviceFile;
    static inline std::shared_ptr<TNAXDatabaseConnection> connection;
    static inline std::shared_ptr<TNAXMetaData> metaData;
};

} // namespace NaxTest
