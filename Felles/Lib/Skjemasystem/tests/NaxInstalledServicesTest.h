#pragma once

#include "NAX_DatabaseConnection.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataOperations.h"
#include "NaxCuratorConnection.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"
#include "OracleSession.h"

namespace NaxTest {

// A suite's own database with the suite's case rows, the curator's connection to it, and
// models built there with the graphic symbols and the operations installed, as the program
// builds them.
class InstalledServicesTest : public DatabaseTest {
protected:
    static void SetUpSuite(const QString& caseSql)
    {
        DatabaseTest::SetUpTestSuite();
        const auto result = Connection(database().asSuperuser()).execute(caseSql);
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        serviceFile = std::make_unique<ServiceFile>(kService, database().as(kCurator));
        connection = NewCuratorConnection(kService);
        NaxInstallGraphicSymbols();
        NaxInstallOperations();
    }
    static void TearDownTestSuite()
    {
        NaxMetaDataServiceFactories() = {};
        connection.reset();
        serviceFile.reset();
        DatabaseTest::TearDownTestSuite();
    }

    static std::shared_ptr<TNAXMetaData> Build(int applicationId)
    {
        auto metaData = TNAXMetaData::Create();
        metaData->BuildFromDatabaseConnection(connection, applicationId);
        return metaData;
    }

    static inline const QString kService = QStringLiteral("nax_installed_services_test");
    static inline std::unique_ptr<ServiceFile> serviceFile;
    static inline std::shared_ptr<INAXDatabaseConnection> connection;
};

} // namespace NaxTest
