#include "NAXE_Objektlaas.h"

#include "Nax_ObjectLockAction.h"
#include "OracleError.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "OracleTexts.h"
#include "OracleTransaction.h"

namespace {

const QString kSavepoint = QStringLiteral("NAX_NY_VERSJON");

// A select of the object's row "g", bound as :gjenstandid, run on the session.
void Select(TOracleQuery& query, TOracleSession& session, const QString& columns, const QString& rest, qint64 objectId)
{
    query.SetSession(&session);
    query.SetSQL(QStringLiteral("select %1 from nax_etno_gjenstand_o.gjenstand g where g.gjenstandid = :gjenstandid %2")
                     .arg(columns, rest));
    query.DeclareVariable(QStringLiteral("gjenstandid"), otInteger);
    query.SetVariable(QStringLiteral("gjenstandid"), objectId);
    query.Execute();
}

// The login whose session holds the object's row; empty when the server cannot tell.
QString Holder(TOracleSession& session, qint64 objectId)
{
    TOracleQuery holder;
    Select(holder, session, QStringLiteral("nax_felles.nax_row_held_by(g.tableoid, g.gjenstandid, g.xmax)"), QString(),
           objectId);
    return holder.Eof() ? QString() : holder.FieldAsString(0);
}

} // namespace

void NaxKrevUendretObjekt(TOracleSession& session, qint64 objectId, const QString& current, qint64 shown)
{
    TOracleSavepointScope check(session, kSavepoint);
    TOracleQuery lock;
    try {
        Select(lock, session, QStringLiteral("1"), QStringLiteral("for update nowait"), objectId);
    } catch (const EOracleError& error) {
        if (error.ErrorCode() != 54)
            throw;
        const QString holder = Holder(session, objectId);
        throw ENaxEndretAvAnnenBruker(holder.isEmpty() ? OracleText(TOracleTextRole::RecordLocked)
                                                       : TNaxObjectLockAction::HeldByText(holder));
    }
    if (lock.Eof())
        throw ENaxEndretAvAnnenBruker(OracleText(TOracleTextRole::RecordDeleted));
    // The lock is taken under a savepoint, which hides this session from the others: the
    // mark names it to the one refused, until the transaction ends.
    TOracleQuery mark;
    Select(mark, session, QStringLiteral("nax_felles.nax_mark_row_held(g.tableoid, g.gjenstandid)"), QString(), objectId);
    // Read after the lock, so that what another user committed before it is seen.
    TOracleQuery now;
    Select(now, session, QStringLiteral("coalesce(%1, 0)").arg(current), QString(), objectId);
    if (now.FieldAsInteger(0) != qMax<qint64>(shown, 0))
        throw ENaxEndretAvAnnenBruker(OracleText(TOracleTextRole::RecordChanged));
    check.Release();
}
