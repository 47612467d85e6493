#pragma once

#include "OracleDataSet.h"
#include "OracleFieldHooks.h"

#include <QChar>
#include <QString>
#include <memory>

class IDatasethandling;
class IHendInfo;
class INaxDBServices;

// A viewer's way into the save layer: it routes its datasets' apply events, its cell
// validations and its look-up buttons to the save handler of the data's kind. Owned and
// freed by the viewer, which makes it with its database services; the adapters keep no
// state of their own.
class TViewerHandler {
public:
    explicit TViewerHandler(const std::shared_ptr<INaxDBServices>& services);

    // The handlers of the kinds: each call makes a new one, on the viewer's services and
    // sharing its HIDs (the event viewer's to-place and return-place handlers are two).
    using THandler = std::shared_ptr<IDatasethandling>;
    using TServices = std::shared_ptr<INaxDBServices>;
    using THendInfo = std::shared_ptr<IHendInfo>;
    static THandler GetMottakHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetDeponeringHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetLaanHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetTotalvurderingHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetIdentifyAksesjonsnrHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetMnrHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetObservasjonHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetKonserveringHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetTilstandsbeskrHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetHendelsepersonsaktorHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetHendelseorgsaktorHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetTilstandsaktorHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetObservasjonssaktorHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetLeverteHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetMottakerHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetMagasinforvalterHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetKonservatorHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetDepfraOrgHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetDepfraPersonHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetSamlingsansHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetTilStedHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetTilbakeStedHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetUtlaanTilStedHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetDatoHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetLevertdatoHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetTilvekstdatoHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetTilstandsdatoHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetObservasjonsdatoHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetDokumentHendelseHandler(const TServices& services, const THendInfo& hendInfo);
    static THandler GetDokumentGjstandHandler(const TServices& services, const THendInfo& hendInfo);

    // A dataset's apply-record event. Only inserts, updates and deletes go to the handler;
    // any other action (the lock check 'L') leaves applied and the row id as they came, so
    // that the dataset does its default. Otherwise applied := whether the handler wrote the
    // record, and when it did, the row id := the one it gave.
    static void ApplyRecord(TOracleDataSet* dataset, QChar action, bool& applied, QString& newRowId,
                            IDatasethandling& handler);
    // Post and look-up act only on a dataset in edit or insert state.
    static void Post(IDatasethandling& handler, TOracleDataSet* dataset);
    static void ButtonClick(IDatasethandling& handler, TOracleDataSet* dataset);
    static void SetValue(IDatasethandling& handler, const QString& value);
    static void CreateEvent(const QString& hid, const QString& eventTypeName, IDatasethandling& handler);

    // The same adapters as the dataset's and the field hooks' events, for the viewer to
    // install; each keeps its handler.
    static TOracleDataSet::TApplyRecordEvent ApplyRecordEvent(const std::shared_ptr<IDatasethandling>& handler);
    // A typed value is written to the field and the record posted at once; a failed post
    // refuses the value, and the record shows what is stored.
    static TOracleFieldHooks::TValidate PostOnValidate(const std::shared_ptr<IDatasethandling>& handler,
                                                       TOracleDataSet* dataset);
    static TOracleFieldHooks::TFieldNotify ButtonClickEvent(const std::shared_ptr<IDatasethandling>& handler,
                                                            TOracleDataSet* dataset);
};
