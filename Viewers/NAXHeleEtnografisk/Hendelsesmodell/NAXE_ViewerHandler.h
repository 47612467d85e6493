#pragma once

#include "OracleDataSet.h"
#include "OracleFieldHooks.h"

#include <QChar>
#include <QString>
#include <memory>

class IDatasethandling;
class INaxDBServices;

// A viewer's way into the save layer: it routes its datasets' apply events, its cell
// validations and its look-up buttons to the save handler of the data's kind. Owned and
// freed by the viewer, which makes it with its database services; the adapters keep no
// state of their own.
class TViewerHandler {
public:
    explicit TViewerHandler(const std::shared_ptr<INaxDBServices>& services);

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
