#pragma once

#include "NAX_GUIController.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaDataServices.h"
#include "NAX_MetaController.h"
#include "NaxCuratorConnection.h"
#include "NaxMessageRecorder.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"
#include "OraclePackage.h"
#include "OracleSession.h"

#include <gtest/gtest.h>

namespace NaxTest {

// The suite's database with the demo lists and the case rows, the curator's list session
// with an active meta controller over it, and a plain connection that sees only what the
// session committed.
class DBListTest : public DatabaseTest {
public:
    static void SetUpLists(const QString& service, const QString& caseSql)
    {
        DatabaseTest::SetUpTestSuite();
        if (!caseSql.isEmpty()) {
            const auto result = Connection(database().asSuperuser()).execute(caseSql);
            ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        }
        serviceFile = std::make_unique<ServiceFile>(service, database().as(kCurator));
        // The table icons come from the graphic symbols, as in the program.
        NaxInstallGraphicSymbols();
        controllers = new QObject;
        session = LogOnAs(service, kCurator);
        auto* package = new TOraclePackage(controllers);
        package->SetSession(session);
        metaController = new TNAX_DOAMetaController(controllers);
        metaController->SetSession(session);
        metaController->SetGenericOperationsPackage(package);
        metaController->SetApplicationID(-1);
        auto* guiController = new TNAXStandardGUIController(controllers);
        metaController->SetGUIController(guiController);
        guiController->SetMetaController(metaController);
        metaController->SetActive(true);
    }
    static void TearDownTestSuite()
    {
        delete controllers;
        NaxMetaDataServiceFactories() = {};
        serviceFile.reset();
        DatabaseTest::TearDownTestSuite();
    }

protected:
    static TOracleSession* LogOnAs(const QString& service, const QString& user)
    {
        TOracleSession* logged = NewCuratorSession(service);
        logged->setParent(controllers);
        logged->SetLogonUsername(user);
        logged->LogOn();
        return logged;
    }
    // What another session sees: only what was committed.
    static QString Committed(const QString& sql) { return Connection(database().as(kCurator)).value(sql); }

    static inline std::unique_ptr<ServiceFile> serviceFile;
    static inline QObject* controllers = nullptr;
    static inline TOracleSession* session = nullptr;
    static inline TNAX_DOAMetaController* metaController = nullptr;
};

} // namespace NaxTest
