#pragma once

#include "NAX_Dialogs.h"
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

// Answers the framework's dialogs for as long as it lives.
class DialogAnswers {
public:
    explicit DialogAnswers(TNaxDialogHook hook) : m_previous(SetNaxDialogHook(std::move(hook))) {}
    ~DialogAnswers() { SetNaxDialogHook(m_previous); }
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

private:
    TNaxDialogHook m_previous;
};

} // namespace NaxTest
