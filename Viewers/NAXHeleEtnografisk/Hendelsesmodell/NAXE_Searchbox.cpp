/*
 * Builds a one-pick search dialog for one field of an edited dataset and copies the picked row
 * back into the record being saved. The constructor configures the dialog on the dataset's
 * session, with one header column, a hidden column, a key field and an optional custom button.
 * execute() runs the dialog, aborts on cancel, and then writes the picked key and header value
 * into the args' dataset.
 */
#include "NAXE_Searchbox.h"

#include "NAXE_LagreArgs.h"
#include "NAX_Basis.h"
#include "NAX_SearchDialog.h"
#include "NaxException.h"
#include "OracleDataSet.h"

TsearchboxHandler::TsearchboxHandler(TOracleDataSet* dataset, const QString& header, const QString& headerFieldName,
                                     const QString& hiddenFieldName, const QString& keyFieldName,
                                     const QString& caption, bool allowNew)
    : m_dataset(dataset)
    , m_dialog(std::make_unique<TNaxSearchDialog>())
{
    // Only the session is taken from this dataset; execute() writes into the dataset that the args
    // carry.
    NAX_ASSERT(m_dataset);
    m_dialog->SetSession(m_dataset->Session());
    m_dialog->SetWidth(380);
    m_dialog->SetHeigth(280);
    m_dialog->Position = dpActiveFormCenter;
    m_dialog->FieldAutoWidth = true;
    m_dialog->AutoSearch = true;
    m_dialog->SetAutoReturn(true);
    m_dialog->ReopenPosition = roRelativeLastPosition;
    m_dialog->FocusedField = ffDefault;
    // One record takes one pick: several selected rows would all be written into it.
    m_dialog->SetMultiSelect(false);
    m_dialog->SetCaption(caption);
    m_dialog->SetKeyField(keyFieldName);
    addHeaderFields(header, headerFieldName);
    if (allowNew)
        addButton();
    m_dialog->HiddenFields.append(hiddenFieldName);
}

TsearchboxHandler::~TsearchboxHandler() = default;

bool TsearchboxHandler::execute(INaxPostArgs& args)
{
    // A cancelled dialog raises the abort, so the rest of this method never runs with an empty
    // pick.
    if (!m_dialog->Execute())
        RaiseOperationAborted();
    // The constructor appends the first header, so later addHeaderFields calls never change which
    // column is written back.
    const QString headerField = m_dialog->Headers.first().FieldName;
    const QString keyField = m_dialog->KeyField();
    TOracleDataSet* dataset = args.GetDataset();
    if (dataset->State() == dsInsert || dataset->State() == dsEdit) {
        // The key comes back as a variant, is read as a 64-bit number and is stored through
        // SetAsInteger.
        dataset->FieldByName(keyField)->SetAsInteger(m_dialog->GetValue(keyField).toLongLong());
        dataset->FieldByName(headerField)->SetAsString(m_dialog->GetValue(headerField).toString());
    }
    return true;
}

void TsearchboxHandler::addHeaderFields(const QString& header, const QString& fieldName)
{
    m_dialog->Headers.append({fieldName, header});
}

void TsearchboxHandler::addButton()
{
    // A second call replaces the pointer returned by Button() with the newer button.
    m_button = m_dialog->AddCustomButton();
    m_button->SetCaption(QStringLiteral("legg til ny"));
}
