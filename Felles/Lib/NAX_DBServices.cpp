#include "NAX_DBServices.h"

#include "NaxException.h"

void NaxExecSQLCommittedOnClone(INaxDBServices& services, const QString& sql, const TZyBindValues& binds)
{
    const std::shared_ptr<INaxDBServices> clone = services.Clone();
    NAX_ASSERT(clone);
    clone->ExecSQL(sql, binds, true);
    clone->Commit();
}
