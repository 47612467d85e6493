/*
 * Builds the save handler for each data kind of the event model and connects it to a viewer's
 * dataset and field-hook events. Each Get…Handler call makes a fresh handler through NewHandler,
 * bound to the services and HID info it is given. The event factories wrap a handler in a lambda
 * that holds its shared pointer, so the handler lives as long as the installed event. Control runs
 * from the dataset or field hook, through the static adapters, into the handler's ApplyRecord,
 * Post or ButtonClick. The adapters keep nothing between calls.
 */
#include "NAXE_ViewerHandler.h"

#include "NAXE_AktorHandlere.h"
#include "NAXE_HendelseHandlere.h"
#include "NAXE_LagreAlt.h"
#include "NAXE_LagreArgs.h"
#include "NAXE_LenkeHandlere.h"
#include "NAXE_TermHandlere.h"
#include "NAX_DBServices.h"
#include "NaxException.h"

namespace {

// Every handler kind made here must be constructible from services and HID info alone;
// TKonservering's third, defaulted argument stays empty through this path.
template <class THandlerClass>
std::shared_ptr<IDatasethandling> NewHandler(const std::shared_ptr<INaxDBServices>& services,
                                             const std::shared_ptr<IHendInfo>& hendInfo)
{
    return std::make_shared<THandlerClass>(services, hendInfo);
}

// Edit and insert are the only states in which Post and ButtonClick below pass anything on to the
// handler.
bool Editing(const TOracleDataSet* dataset)
{
    return dataset->State() == dsEdit || dataset->State() == dsInsert;
}

} // namespace

// The constructor only checks that services were given and stores nothing. Every other member is
// static and takes its services or handler per call.
TViewerHandler::TViewerHandler(const std::shared_ptr<INaxDBServices>& services)
{
    NAX_ASSERT(services);
}

TViewerHandler::THandler TViewerHandler::GetMottakHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<Tmottak>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetDeponeringHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TDeponering>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetLaanHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TLaan>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetTotalvurderingHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TTotalvurdering>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetIdentifyAksesjonsnrHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TIdentifyAksesjonsnr>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetMnrHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TMnr>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetObservasjonHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TObservasjon>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetKonserveringHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TKonservering>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetTilstandsbeskrHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TTilstandsbeskr>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetHendelsepersonsaktorHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<THendelsepersonsaktor>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetHendelseorgsaktorHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<THendelseorgsaktor>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetTilstandsaktorHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TTilstandsaktor>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetObservasjonssaktorHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TObservasjonssaktor>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetLeverteHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<Tleverte>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetMottakerHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<Tmottaker>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetMagasinforvalterHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TMagasinforvalter>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetKonservatorHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TKonservator>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetDepfraOrgHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TDepfraOrg>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetDepfraPersonHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TDepfraPerson>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetSamlingsansHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TSamlingsans>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetTilStedHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TTilSted>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetTilbakeStedHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TTilSted>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetUtlaanTilStedHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TutlaanTilSted>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetDatoHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TDato>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetLevertdatoHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TLevertdato>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetTilvekstdatoHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TTilvekstdato>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetTilstandsdatoHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TTilstandsdato>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetObservasjonsdatoHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TObservasjonsdato>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetDokumentHendelseHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TDokumentHendelse>(services, hendInfo);
}

TViewerHandler::THandler TViewerHandler::GetDokumentGjstandHandler(const TServices& services, const THendInfo& hendInfo)
{
    return NewHandler<TDokumentGjstand>(services, hendInfo);
}

void TViewerHandler::ApplyRecord(TOracleDataSet* dataset, QChar action, bool& applied, QString& newRowId,
                                 IDatasethandling& handler)
{
    if (action != u'I' && action != u'U' && action != u'D')
        return;
    // The handler reports back through the args rather than through the caller's references, and
    // those are read only after it returns.
    TApplyRecordsArgs args(dataset, applied, action, newRowId);
    handler.ApplyRecord(args);
    // Example: an 'U' the handler writes gives applied true and the row id from GetRowId. An 'I'
    // it leaves unhandled gives applied false and leaves newRowId as it came.
    applied = args.GetHandled();
    if (applied)
        newRowId = args.GetRowId();
}

void TViewerHandler::Post(IDatasethandling& handler, TOracleDataSet* dataset)
{
    NAX_ASSERT(dataset);
    // A dataset in browse state has no pending record, so the handler is not called at all.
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
    // Look-ups get the same args type as posts: just the dataset, whose current record the handler
    // reads.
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
    // The lambda copies the shared pointer, so the handler stays alive for as long as the dataset
    // keeps this event, even after the viewer drops its own reference.
    return [handler](TOracleDataSet* dataset, QChar action, bool& applied, QString& newRowId) {
        ApplyRecord(dataset, action, applied, newRowId, *handler);
    };
}

TOracleFieldHooks::TValidate TViewerHandler::PostOnValidate(const std::shared_ptr<IDatasethandling>& handler,
                                                            TOracleDataSet* dataset)
{
    NAX_ASSERT(handler && dataset);
    // The dataset is captured as a raw pointer, so it must outlive the field hook that holds this
    // lambda.
    return [handler, dataset](TOracleFieldValidation& validation) {
        // Edit comes first so that Post's edit-state check passes. Otherwise a value typed into a
        // browsing record would be set and never saved.
        if (!Editing(dataset))
            dataset->Edit();
        validation.field->SetValue(validation.value);
        // Marking the validation handled tells the field hooks the value is already in the field,
        // so they do not write it a second time.
        validation.handled = true;
        // Post runs after the value is set, so the handler sees the typed value in the current
        // record.
        Post(*handler, dataset);
    };
}

TOracleFieldHooks::TFieldNotify TViewerHandler::ButtonClickEvent(const std::shared_ptr<IDatasethandling>& handler,
                                                                 TOracleDataSet* dataset)
{
    NAX_ASSERT(handler && dataset);
    // The field argument is ignored; the handler works from the dataset alone.
    return [handler, dataset](TOracleField&) { ButtonClick(*handler, dataset); };
}
