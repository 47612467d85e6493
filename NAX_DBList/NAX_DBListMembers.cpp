/*
 * Turns the caller's id texts into integers and hands them to the list package's insert and remove
 * procedures as bound PL/SQL tables. IntegerIds checks every id before any statement is built.
 * RunAllOrNothing then wraps the execution in a savepoint, rolls back to it on a server error,
 * shows the message and throws the silent abort. NaxIdOrNull maps ids of 0 or below to a null
 * value for package calls.
 */
#include "NAX_DBListMembers.h"

#include "MessageDlg.h"
#include "NaxException.h"
#include "OracleError.h"
#include "OracleQuery.h"
#include "OracleSession.h"

namespace {

// Both calls set this same savepoint name, so a rollback reaches back only to the start of the
// current call.
const QString kSavepoint = QStringLiteral("nax_list_members");

// Parses every id before returning, so one bad id such as "12a" throws and nothing is sent.
// Surrounding spaces are trimmed, so " 42 " gives 42. An empty input gives an empty list.
QVariantList IntegerIds(const QStringList& objectIds)
{
    QVariantList ids;
    ids.reserve(objectIds.size());
    for (const QString& text : objectIds) {
        bool ok = false;
        const qint64 id = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw Exception(QStringLiteral("Objekt-ID-en «%1» er ikke et tall. Ingenting ble endret i lista.").arg(text));
        ids.append(id);
    }
    return ids;
}

// Runs the statement under a savepoint of its own.
void RunAllOrNothing(TOracleQuery& query)
{
    TOracleSession& session = *query.Session();
    // Set right before execution, so the rollback below keeps whatever the session did earlier and
    // uncommitted.
    session.Savepoint(kSavepoint);
    try {
        query.Execute();
    } catch (const EOracleError& error) {
        session.RollbackToSavepoint(kSavepoint);
        ShowMessage(error.Message());
        // The message has already been shown, so the caller ends quietly through EAbort rather
        // than reporting the error again.
        throw EAbort();
    }
    // Once the call has succeeded, its work stays on the session and the savepoint is no longer
    // needed.
    session.ReleaseSavepoint(kSavepoint);
}

} // namespace

QStringList NaxInsertListObjects(TOracleQuery& query, int listId, int tableId, const QStringList& objectIds)
{
    const QVariantList ids = IntegerIds(objectIds);
    // No ids means no server call at all, and nothing is reported as added.
    if (ids.isEmpty())
        return {};
    query.DeleteVariables();
    // The list and table ids come from ints and go into the text as plain numbers; only the two id
    // arrays are bound.
    query.SetSQL(QStringLiteral("begin lister__pakke.liste_sett_inn (") + QString::number(listId) + QStringLiteral(", ")
                 + QString::number(tableId) + QStringLiteral(", ") + QStringLiteral(":p_addIDs, :p_addedIDs); end;"));
    query.DeclareVariable(QStringLiteral("p_addIDs"), otInteger);
    // Both arrays are sized to the input count, so the output can hold every id when none of them
    // is in the list yet.
    query.DimPLSQLTable(QStringLiteral("p_addIDs"), int(ids.size()));
    query.DeclareVariable(QStringLiteral("p_addedIDs"), otInteger);
    query.DimPLSQLTable(QStringLiteral("p_addedIDs"), int(ids.size()));
    query.SetVariable(QStringLiteral("p_addIDs"), ids);
    RunAllOrNothing(query);
    QStringList added;
    for (const QVariant& id : query.GetVariable(QStringLiteral("p_addedIDs")).toList())
        added << id.toString();
    return added;
}

void NaxRemoveListObjects(TOracleQuery& query, int listId, int tableId, const QStringList& objectIds)
{
    const QVariantList ids = IntegerIds(objectIds);
    if (ids.isEmpty())
        return;
    query.DeleteVariables();
    // Unlike the insert, all three values are bound as variables.
    query.SetSQL(QStringLiteral("begin lister__pakke.liste_ta_ut (:p_listId, :p_tableId, :p_objectIds); end;"));
    query.DeclareVariable(QStringLiteral("p_listId"), otInteger);
    query.DeclareVariable(QStringLiteral("p_tableId"), otInteger);
    query.DeclareVariable(QStringLiteral("p_objectIds"), otInteger);
    query.DimPLSQLTable(QStringLiteral("p_objectIds"), int(ids.size()));
    query.SetVariable(QStringLiteral("p_listId"), listId);
    query.SetVariable(QStringLiteral("p_tableId"), tableId);
    query.SetVariable(QStringLiteral("p_objectIds"), ids);
    RunAllOrNothing(query);
}

QVariant NaxIdOrNull(int id)
{
    // For example, 0 and -1 give a null QVariant, while 7 gives the 64-bit value 7.
    return id > 0 ? QVariant(qint64(id)) : QVariant();
}
