#pragma once

#include "NAX_MetaDataTable.h"
#include "NaxCuratorModelTest.h"

namespace NaxTest {

// The demo database of the suite, a curator's connection to it and the model of the demo's
// standard application.
class FormsTest : public CuratorModelTest {
public:
    static void SetUpTestSuite() { SetUpCuratorModel(kService, kStandardApplication); }

protected:
    static TNaxMetaData_Table* Table(int tableId) { return metaData->FindTableByID(tableId); }

    static inline const QString kService = QStringLiteral("nax_forms_test");
    static inline const int kStandardApplication = -1;
};

} // namespace NaxTest
