#pragma once

#include "NAX_DatabaseConnection.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataOperations.h"
#include "NAX_MetaDataServices.h"
#include "NaxCuratorConnection.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace NaxTest {

// A suite's own database, with the suite's case rows, that the curator reaches through a
// service of the suite's own; with SetUpCuratorModel also the curator's connection, logged
// on, and the model of one application built over it. Call one of the two from the suite's
// SetUpTestSuite.
class CuratorModelTest : public DatabaseTest {
public:
    static void TearDownTestSuite()
    {
        metaData.reset();
        connection.reset();
        serviceFile.reset();
        DatabaseTest::TearDownTestSuite();
    }

protected:
    // The case rows (none when empty) are run as the superuser.
    static void SetUpCuratorService(const QString& service, const QString& caseSql = {})
    {
        DatabaseTest::SetUpTestSuite();
        if (!caseSql.isEmpty()) {
            const auto result = Connection(database().asSuperuser()).execute(caseSql);
            ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        }
        serviceFile = std::make_unique<ServiceFile>(service, database().as(kCurator));
    }

    static void SetUpCuratorModel(const QString& service, int applicationId, const QString& caseSql = {})
    {
        SetUpCuratorService(service, caseSql);
        connection = NewCuratorConnection(service);
        metaData = Build(applicationId);
    }

    // A new model of the application over the suite's connection.
    static std::shared_ptr<TNAXMetaData> Build(int applicationId)
    {
        auto model = TNAXMetaData::Create();
        model->BuildFromDatabaseConnection(connection, applicationId);
        return model;
    }

    static inline std::unique_ptr<ServiceFile> serviceFile;
    static inline std::shared_ptr<TNAXDatabaseConnection> connection;
    static inline std::shared_ptr<TNAXMetaData> metaData;
};

// The suite's service with the graphic symbols and the operations installed, as the program
// installs them, and taken away again after the suite.
class InstalledServicesSuite : public CuratorModelTest {
public:
    static void TearDownTestSuite()
    {
        NaxMetaDataServiceFactories() = {};
        CuratorModelTest::TearDownTestSuite();
    }

protected:
    static void SetUpInstalledServices(const QString& service, const QString& caseSql)
    {
        SetUpCuratorService(service, caseSql);
        NaxInstallGraphicSymbols();
        NaxInstallOperations();
    }
};

} // namespace NaxTest
