#pragma once

#include "OracleTexts.h"

#include <QString>
#include <QtGlobal>
#include <functional>

class TOracleDataSet;
class TOracleSession;

// The object's row held by this session for an edit or a new version: locked without
// waiting and marked by the server as held by this session until the transaction ends (or a
// savepoint before it is rolled back to), so that another user who is refused is told who
// holds it. A lock taken under a savepoint names no session to the others without the mark,
// so every lock that an editor takes on an object's row is taken here. When another session
// holds the row, ERecordRefused (RecordLocked) names its user where the server can tell; a
// row gone is RecordDeleted. A refusal takes nothing; the editors refused read the object
// again.
void NaxHoldObjekt(TOracleSession& session, qint64 objectId);

// The dataset edits an object's row (objectId tells which): every lock that its edits take
// on the row holds it as above first, and the dataset's own lock then checks that nobody
// changed the row since it was read. The dataset must have no other apply handler.
void NaxHoldObjektVedRedigering(TOracleDataSet& dataSet, std::function<qint64()> objectId);

// Before a new version of one of an object's groups is made: the object's row is held (see
// above), and the group's current event as the server has it now (current: an SQL
// expression over the object's row "g", null read as 0) is compared with the one the viewer
// showed. Another user who holds the row, or who made a version since the viewer read it,
// is refused (ERecordRefused: RecordLocked, RecordChanged or RecordDeleted, naming the holder
// or the version's maker where the server can tell), and no lock is
// kept. Otherwise the row stays held until the transaction ends, so that nobody else makes
// a version of the object meanwhile.
void NaxKrevUendretObjekt(TOracleSession& session, qint64 objectId, const QString& current, qint64 shown);
