#pragma once

#include <QStringList>
#include <QVariant>

class TOracleQuery;

// The members of a saved list as the server package adds and removes them. Both are all or
// nothing: a server error undoes the call's own work on the session (not what came before),
// is shown in a message box and ends the operation with the silent abort; an id that is not
// a number is refused with a message naming it before anything is sent.

// Adds the ids not in the list yet and returns those, as text.
QStringList NaxInsertListObjects(TOracleQuery& query, int listId, int tableId, const QStringList& objectIds);
// Removes the ids in one statement.
void NaxRemoveListObjects(TOracleQuery& query, int listId, int tableId, const QStringList& objectIds);

// The id for a package call, or null when it is 0 or below (no table, no target).
QVariant NaxIdOrNull(int id);
