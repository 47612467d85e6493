#pragma once

#include "OracleDataSetField.h"
#include "ZyBindValues.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

class INaxDBServices;
class QIODevice;
class QImage;
class TLOBLocator;
class TOracleDataSet;
class TOracleQuery;
class TOracleSession;

// A new query of the session with the text, executed; the binds are declared as variables
// of their types and set first. When creating or executing fails, the query is freed and
// the exception passes on. The caller owns the query.
std::unique_ptr<TOracleQuery> ZyExecuteNewQuery(TOracleSession* session, const QString& sql,
                                                const TZyBindValues& binds = {});
// Declares each bind as a variable of the dataset, of its type, and sets it.
void ZyDeclareBindValues(TOracleDataSet& dataSet, const TZyBindValues& binds);

// New datasets of the services' session with the texts and their binds, opened together in
// one round trip (see TOracleDataSet::OpenTogether), in the order given; services that are
// no Oracle session's own (a wrapper) open each with OpenDataSet. The first that fails raises.
struct TZySelect {
    QString sql;
    TZyBindValues binds;
};
std::vector<std::unique_ptr<TOracleDataSet>> ZyOpenDataSetsTogether(INaxDBServices& services,
                                                                    std::span<const TZySelect> selects);
std::vector<std::unique_ptr<TOracleDataSet>> ZyOpenDataSetsTogether(INaxDBServices& services,
                                                                    std::initializer_list<TZySelect> selects);

// The in-house library's direct SQL on a session, each under the in-house hourglass.
std::unique_ptr<TOracleQuery> ZyOpenQuery(TOracleSession* session, const QString& sql);
void ZyExecSQL(TOracleSession* session, const QString& sql);
// Empty when there is no row.
QString ZySelectString(TOracleSession* session, const QString& sql);

// Schema and sequence names are written as Oracle writes them (unquoted, in any case) and
// checked against the catalogue: an unknown name raises the error Oracle gives for it, and
// nothing that names it is sent.

// The next value of a sequence, schema.sequence or one found on the search path; ORA-02289
// when there is none. ZyGetNextSequenceValue runs under the in-house hourglass.
qint64 ZyNextSequenceValue(TOracleSession* session, const QString& sequenceName);
qint64 ZyGetNextSequenceValue(TOracleSession* session, const QString& sequenceName);
// Unqualified names resolve in the schema first from now on; ORA-01435 when there is none.
void ZySetCurrentSchema(TOracleSession* session, const QString& schema);

// A locator opened for reading over the LOB of a column value as queries and datasets
// deliver it: a CLOB column's text, a BLOB column's large-object oid. None when the value is
// null or the LOB cannot be opened.
std::unique_ptr<TLOBLocator> ZyOpenLOBForReading(TOracleSession* session, const QVariant& columnValue);

// The picture in the LOB of a column value; false when the value is null or holds no
// picture that can be read.
bool ZyLoadPictureFromLOB(TOracleSession* session, const QVariant& columnValue, QImage& picture);

// The picture in a BLOB field of the dataset's current record, its class chosen by the
// content; false when the field is empty or holds no picture of a known format.
bool LoadPictureFromBlobField(const TOracleField& field, QImage& picture);

// The picture in the LOB's bytes, read from the start; false when they cannot be read as a
// picture.
bool LoadPictureFromLOBLocator(TLOBLocator& locator, QImage& picture);

// Sets the integer variable of the prepared query and executes it; when the named LOB
// column of the first row holds at least one byte, the callback reads it as a stream at
// position 0. Returns whether it called. The query is closed in every case.
bool ReadLOBFieldToCallback(TOracleQuery* query, const QString& parameterName, qint64 value,
                            const QString& lobFieldName, const std::function<void(QIODevice&)>& callback);

// The named field of the dataset's current row, as text or as a whole number; a dataset
// without the field raises.
QString ZyFieldText(const TOracleDataSet& dataSet, const char* name);
int ZyFieldInteger(const TOracleDataSet& dataSet, const char* name);
// A flag stored as "0" or "1"; the default when the field is null; any other text raises.
bool ZyFieldAsBoolean(const TOracleField* field, bool defaultValue);
// The dataset field type of an Oracle type name (any case); an unknown name raises.
TFieldType ZyFieldTypeNameToFieldType(const QString& typeName);
bool ZyIsStringFieldType(TFieldType fieldType);
