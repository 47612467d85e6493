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

} // namespace

void NaxMerkObjektHoldt(TOracleSession& session, qint64 objectId)
{
    TOracleQuery mark;
    Select(mark, session, QStringLiteral("nax_felles.nax_mark_row_held(g.tableoid, g.gjenstandid)"), QString(), objectId);
}

ENaxEndretAvAnnenBruker NaxObjektHoldtAvAnnen(TOracleSession& session, qint64 objectId)
{
    TOracleQuery holder;
    Select(holder, session, QStringLiteral("nax_felles.nax_row_held_by(g.tableoid, g.gjenstandid, g.xmax)"), QString(),
           objectId);
    const QString login = holder.Eof() ? QString() : holder.FieldAsString(0);
    return ENaxEndretAvAnnenBruker(login.isEmpty() ? OracleText(TOracleTextRole::RecordLocked)
                                                   : TNaxObjectLockAction::HeldByText(login));
}

void NaxKrevUendretObjekt(TOracleSession& session, qint64 objectId, const QString& current, qint64 shown)
{
    TOracleSavepointScope check(session, kSavepoint);
    TOracleQuery lock;
    try {
        Select(lock, session, QStringLiteral("1"), QStringLiteral("for update nowait"), objectId);
    } catch (const EOracleError& error) {
        if (error.ErrorCode() != 54)
            throw;
        throw NaxObjektHoldtAvAnnen(session, objectId);
    }
    if (lock.Eof())
        throw ENaxEndretAvAnnenBruker(OracleText(TOracleTextRole::RecordDeleted));
    NaxMerkObjektHoldt(session, objectId);
    // Read after the lock, so that what another user committed before it is seen.
    TOracleQuery now;
    Select(now, session, QStringLiteral("coalesce(%1, 0)").arg(current), QString(), objectId);
    if (now.FieldAsInteger(0) != qMax<qint64>(shown, 0))
        throw ENaxEndretAvAnnenBruker(OracleText(TOracleTextRole::RecordChanged));
    check.Release();
}
