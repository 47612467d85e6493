/*
 * Brackets a reload of many steps: the constructor announces a reset on each dataset whose signals
 * are not blocked, then blocks them. Release, run at latest by the destructor, unblocks them and
 * emits reset, state and current row once each.
 */
#include "OracleControlsHold.h"

#include "OracleDataSet.h"

#include <utility>

TOracleControlsHold::TOracleControlsHold(const QList<TOracleDataSet*>& dataSets)
{
    for (TOracleDataSet* dataSet : dataSets) {
        if (!dataSet || dataSet->signalsBlocked())
            continue;
        Q_EMIT dataSet->aboutToReset();
        dataSet->blockSignals(true);
        m_dataSets << dataSet;
    }
}

TOracleControlsHold::~TOracleControlsHold()
{
    Release();
}

void TOracleControlsHold::Release()
{
    // The list is emptied before signals go out, so a second call (the destructor after an early
    // Release) emits nothing again.
    const QList<QPointer<TOracleDataSet>> held = std::exchange(m_dataSets, {});
    for (const QPointer<TOracleDataSet>& dataSet : held) {
        if (!dataSet)
            continue;
        dataSet->blockSignals(false);
        Q_EMIT dataSet->reset();
        Q_EMIT dataSet->stateChanged();
        Q_EMIT dataSet->currentRowChanged(dataSet->CurrentRow());
    }
}
