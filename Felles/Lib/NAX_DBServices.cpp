#include "NAX_DBServices.h"

#include "NaxException.h"

#include <QHash>

void NaxExecSQLCommittedOnClone(INaxDBServices& services, const QString& sql, const TZyBindValues& binds)
{
    const std::shared_ptr<INaxDBServices> clone = services.Clone();
    NAX_ASSERT(clone);
    clone->ExecSQL(sql, binds, true);
    clone->Commit();
}

QString NaxSelectStringOncePerLogon(INaxDBServices& services, const QString& sql, const TZyBindValues& binds)
{
    static QHash<QString, QString> known;
    QString key = services.GetLogonDatabase() + QLatin1Char('\n') + services.GetLogonUsername().toLower()
        + QLatin1Char('\n') + sql;
    for (const TZyBindValue& bind : binds)
        key += QLatin1Char('\n') + bind.name + QLatin1Char('=') + bind.value.toString();
    const auto found = known.constFind(key);
    if (found != known.cend())
        return *found;
    const QString answer = services.SelectString(sql, binds, QString());
    known.insert(key, answer);
    return answer;
}
