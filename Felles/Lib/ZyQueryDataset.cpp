/*
 * Wraps one dataset that it creates, owns and binds to the session given at construction; the SQL,
 * the binds, opening and closing all go straight to that dataset.
 */
#include "ZyQueryDataset.h"

#include "NaxException.h"
#include "OracleDataSet.h"
#include "ZyBasis.h"
#include "ZyDBMisc.h"

TZyBaseDOAQueryDataset::TZyBaseDOAQueryDataset(TOracleSession* session)
    : m_dataSet(std::make_unique<TOracleDataSet>())
{
    NAX_ASSERT(session);
    m_dataSet->SetSession(session);
}

TZyBaseDOAQueryDataset::~TZyBaseDOAQueryDataset() = default;

QString TZyBaseDOAQueryDataset::GetSQL() const
{
    return m_dataSet->SQL().trimmed();
}

void TZyBaseDOAQueryDataset::SetSQL(const QString& sql)
{
    m_dataSet->SetSQL(sql);
}

void TZyBaseDOAQueryDataset::SetSQL(const QString& sql, const TZyBindValues& binds)
{
    SetSQL(sql);
    // The earlier text's variables go before the new binds are declared, so no old name lingers.
    m_dataSet->DeleteVariables();
    ZyDeclareBindValues(*m_dataSet, binds);
}

void TZyBaseDOAQueryDataset::SetDataset(TOracleDataSet*)
{
    ZyRaiseInternalError(ClassName() + QStringLiteral(".SetDataset is not meant to be called."));
}

void TZyBaseDOAQueryDataset::Open()
{
    m_dataSet->SetActive(true);
}

void TZyBaseDOAQueryDataset::Close()
{
    m_dataSet->SetActive(false);
}
