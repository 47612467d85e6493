/*
 * Builds the argument objects that save handlers receive, and asserts on construction that each
 * one is given a dataset.
 */
#include "NAXE_LagreArgs.h"

#include "NaxException.h"

TApplyRecordsArgs::TApplyRecordsArgs(TOracleDataSet* dataset, bool handled, QChar action, const QString& rowId)
    : m_dataset(dataset)
    , m_handled(handled)
    , m_action(action)
    , m_rowId(rowId)
{
    NAX_ASSERT(m_dataset);
}

TPostArgs::TPostArgs(TOracleDataSet* dataset)
    : m_dataset(dataset)
{
    NAX_ASSERT(m_dataset);
}
