#include "NAXE_ViewerHandler.h"

#include "NAXE_LagreAlt.h"
#include "NAXE_LagreArgs.h"
#include "NAX_DBServices.h"
#include "NaxException.h"

namespace {

bool Editing(const TOracleDataSet* dataset)
{
    return dataset->State() == dsEdit || dataset->State() == dsInsert;
}

} // namespace

TViewerHandler::TViewerHandler(const std::shared_ptr<INaxDBServices>& services)
{
    NAX_ASSERT(services);
}

void TViewerHandler::ApplyRecord(TOracleDataSet* dataset, QChar action, bool& applied, QString& newRowId,
                                 IDatasethandling& handler)
{
    if (action != u'I' && action != u'U' && action != u'D')
        return;
    TApplyRecordsArgs args(dataset, applied, action, newRowId);
    handler.ApplyRecord(args);
    applied = args.GetHandled();
    if (applied)
        newRowId = args.GetRowId();
}

void TViewerHandler::Post(IDatasethandling& handler, TOracleDataSet* dataset)
{
    NAX_ASSERT(dataset);
    if (!Editing(dataset))
        return;
    TPostArgs args(dataset);
    handler.Post(args);
}

void TViewerHandler::ButtonClick(IDatasethandling& handler, TOracleDataSet* dataset)
{
    NAX_ASSERT(dataset);
    if (!Editing(dataset))
        return;
    TPostArgs args(dataset);
    handler.ButtonClick(args);
}

void TViewerHandler::SetValue(IDatasethandling& handler, const QString& value)
{
    handler.SetValue(value);
}

void TViewerHandler::CreateEvent(const QString& hid, const QString& eventTypeName, IDatasethandling& handler)
{
    handler.CreateEvent(hid, eventTypeName);
}

TOracleDataSet::TApplyRecordEvent TViewerHandler::ApplyRecordEvent(const std::shared_ptr<IDatasethandling>& handler)
{
    NAX_ASSERT(handler);
    return [handler](TOracleDataSet* dataset, QChar action, bool& applied, QString& newRowId) {
        ApplyRecord(dataset, action, applied, newRowId, *handler);
    };
}

TOracleFieldHooks::TValidate TViewerHandler::PostOnValidate(const std::shared_ptr<IDatasethandling>& handler,
                                                            TOracleDataSet* dataset)
{
    NAX_ASSERT(handler && dataset);
    return [handler, dataset](TOracleFieldValidation& validation) {
        if (!Editing(dataset))
            dataset->Edit();
        validation.field->SetValue(validation.value);
        validation.handled = true;
        Post(*handler, dataset);
    };
}

TOracleFieldHooks::TFieldNotify TViewerHandler::ButtonClickEvent(const std::shared_ptr<IDatasethandling>& handler,
                                                                 TOracleDataSet* dataset)
{
    NAX_ASSERT(handler && dataset);
    return [handler, dataset](TOracleField&) { ButtonClick(*handler, dataset); };
}
