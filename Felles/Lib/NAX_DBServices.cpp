/*
 * Helpers over the database services: a write committed on a fresh clone, a memo of single-value
 * selects kept per logon, and table rights read through that memo. NaxTableRights asks one select
 * whose answer NaxSelectStringOncePerLogon keeps in a hash for the whole run. The hash key is
 * built from the database, the lowercased user, the statement and the binds, so a repeated
 * question reaches the server only once.
 */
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
    // Lives for the whole run and is never emptied, so an answer stays until the program ends,
    // even if the rights change on the server.
    static QHash<QString, QString> known;
    // The parts are joined by newlines, with one extra line per bind, e.g. database, user, the
    // select, then table_name=ORDERS. The user is lowered, so two spellings of the same logon name
    // share one entry.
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

TNaxTableRights NaxTableRights(INaxDBServices& services, const QString& table)
{
    const QString granted = NaxSelectStringOncePerLogon(
        services,
        QStringLiteral("select case when has_table_privilege(t.r, 'INSERT') then 'J' else 'N' end || "
                       "case when has_table_privilege(t.r, 'UPDATE') then 'J' else 'N' end || "
                       "case when has_table_privilege(t.r, 'DELETE') then 'J' else 'N' end "
                       "from (select to_regclass(:table_name) r) t"),
        {{QStringLiteral("table_name"), table}});
    // granted holds three letters, J or N, for insert, update and delete. An empty answer (no row)
    // makes every mid() empty, so all three rights are false.
    const auto may = [&](int index) { return granted.mid(index, 1) == QLatin1String("J"); };
    return {may(0), may(1), may(2)};
}
