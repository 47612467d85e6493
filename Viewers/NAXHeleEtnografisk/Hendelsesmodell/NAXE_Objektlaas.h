#pragma once

#include "NaxException.h"

#include <QString>
#include <QtGlobal>

class TOracleSession;

// Before a new version of one of an object's groups is made: the object's row is locked
// without waiting, and the group's current event as the server has it now (current: an SQL
// expression over the object's row "g", null read as 0) is compared with the one the viewer
// showed. Another user who holds the row, or who made a version since the viewer read it,
// is refused (ENaxEndretAvAnnenBruker, the "locked" one NaxObjektHoldtAvAnnen), and no lock
// is kept. Otherwise the row stays locked, and marked, until the transaction ends, so that
// nobody else makes a version of the object meanwhile.
void NaxKrevUendretObjekt(TOracleSession& session, qint64 objectId, const QString& current, qint64 shown);

// The refusal above because of another user (locked, changed or deleted): the viewer reads
// the object again.
class ENaxEndretAvAnnenBruker : public Exception {
public:
    using Exception::Exception;
};

// A lock on the object's row that this session took under a savepoint names no session to
// the others: the mark names it until the transaction ends (or a savepoint before it is
// rolled back to). The editors mark every lock they take on the row.
void NaxMerkObjektHoldt(TOracleSession& session, qint64 objectId);
// The refusal of a lock that found the object's row held: it names the user whose session
// holds it where the server can tell.
ENaxEndretAvAnnenBruker NaxObjektHoldtAvAnnen(TOracleSession& session, qint64 objectId);
