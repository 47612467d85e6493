#pragma once

#include "NAX_Treeview.h"
#include "NaxCuratorModelTest.h"

namespace NaxTest {

// A suite's own database with the suite's case rows, the curator's connection to it, and
// models built there with the graphic symbols and the operations installed, as the program
// builds them.
class InstalledServicesTest : public InstalledServicesSuite {
protected:
    static void SetUpSuite(const QString& caseSql)
    {
        SetUpInstalledServices(kService, caseSql);
        connection = NewCuratorConnection(kService);
    }

    static inline const QString kService = QStringLiteral("nax_installed_services_test");
};

// With the tree views installed too, and the model of every application built once for the
// suite, as the program's object trees find it.
class InstalledTreeViewsTest : public InstalledServicesTest {
public:
    static void TearDownTestSuite()
    {
        demo.reset();
        InstalledServicesTest::TearDownTestSuite();
    }

protected:
    static void SetUpTreeViews(const QString& caseSql)
    {
        SetUpSuite(caseSql);
        NaxInstallTreeViews();
        demo = Build(-1);
    }

    static inline std::shared_ptr<TNAXMetaData> demo;
};

} // namespace NaxTest
