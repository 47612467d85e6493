#pragma once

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

} // namespace NaxTest
