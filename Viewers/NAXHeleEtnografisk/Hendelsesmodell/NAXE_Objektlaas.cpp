#include "NAXE_Objektlaas.h"

#include "Nax_ObjectLockAction.h"
#include "OracleDataSet.h"
#include "OracleError.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "OracleTransaction.h"

namespace {

const QString kSavepoint = QStringLiteral("NAX_NY_VERSJON");

// A select of the object's row "g", bound as :gjenstandid, run on the session.
void Select(TOracleQuery& query, TOracleSession& session, const QString& columns, qint64 objectId)
{
    query.SetSession(&session);
    query.SetSQL(QStringLiteral("select %1 from nax_etno_gjenstand_o.gjenstand g where g.gjenstandid = :gjenstandid")
                     .arg(columns));
    query.DeclareVariable(QStringLiteral("gjenstandid"), otInteger);
    query.SetVariable(QStringLiteral("gjenstandid"), objectId);
    query.Execute();
}

} // namespace

void NaxHoldObjekt(TOracleSession& session, qint64 objectId)
{
    // A block, not a query: what the routine locks and marks must stay in the transaction.
    TOracleQuery hold;
    hold.SetSession(&session);
    hold.SetSQL(QStringLiteral("begin select case when nax_felles.nax_hold_row(g.tableoid, g.gjenstandid) then 1 else 0 "
                               "end into :held from nax_etno_gjenstand_o.gjenstand g where g.gjenstandid = :gjenstandid; "
                               "end;"));
    hold.DeclareVariable(QStringLiteral("held"), otInteger);
    hold.DeclareVariable(QStringLiteral("gjenstandid"), otInteger);
    hold.SetVariable(QStringLiteral("gjenstandid"), objectId);
    try {
        hold.Execute();
    } catch (const EOracleError& error) {
        if (error.ErrorCode() == 1403)
            throw ERecordRefused(TOracleTextRole::RecordDeleted);
        throw;
    }
    if (hold.GetVariable(QStringLiteral("held")).toInt() == 1)
        return;
    TOracleQuery holder;
    Select(holder, session, QStringLiteral("nax_felles.nax_row_held_by(g.tableoid, g.gjenstandid, g.xmax)"), objectId);
    const QString login = holder.Eof() ? QString() : holder.FieldAsString(0);
    if (login.isEmpty())
        throw ERecordRefused(TOracleTextRole::RecordLocked);
    throw ERecordRefused(TOracleTextRole::RecordLocked, TNaxObjectLockAction::HeldByText(login));
}

void NaxHoldObjektVedRedigering(TOracleDataSet& dataSet, std::function<qint64()> objectId)
{
    dataSet.SetOnApplyRecord([objectId = std::move(objectId)](TOracleDataSet* edited, QChar action, bool&, QString&) {
        if (action == u'L')
            NaxHoldObjekt(*edited->Session(), objectId());
    });
}

void NaxKrevUendretObjekt(TOracleSession& session, qint64 objectId, const QString& current, qint64 shown)
{
    TOracleSavepointScope check(session, kSavepoint);
    NaxHoldObjekt(session, objectId);
    // Read after the lock, so that what another user committed before it is seen. Event ids
    // come from one sequence, so a current event newer than the one shown is a version that
    // another user made since, and its maker is named; a version taken away names nobody.
    TOracleQuery now;
    Select(now, session,
           QStringLiteral("coalesce(%1, 0), (select nax_compat.row_written_by(h.rowid) from "
                          "nax_etno_gjenstand_o.hendelser h where h.hid = %1)")
               .arg(current),
           objectId);
    const qint64 newest = now.FieldAsInteger(0);
    if (newest != qMax<qint64>(shown, 0))
        throw ERecordRefused::By(TOracleTextRole::RecordChanged, newest > shown ? now.FieldAsString(1) : QString());
    check.Release();
}
