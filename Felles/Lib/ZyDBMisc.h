#pragma once

#include "OracleDataSetField.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class QIODevice;
class TOracleQuery;
class TOracleSession;

// A new query of the session with the text, executed; `stringBinds` are declared as string
// variables and set first. When creating or executing fails, the query is freed and the
// exception passes on. The caller owns the query.
std::unique_ptr<TOracleQuery> ZyExecuteNewQuery(TOracleSession* session, const QString& sql,
                                                const QVariantMap& stringBinds = {});

// The in-house library's direct SQL on a session, each under the in-house hourglass.
std::unique_ptr<TOracleQuery> ZyOpenQuery(TOracleSession* session, const QString& sql);
void ZyExecSQL(TOracleSession* session, const QString& sql);
// Empty when there is no row.
QString ZySelectString(TOracleSession* session, const QString& sql);
// A result that is not a whole number (also no row) raises the conversion error.
qint64 ZyGetNextSequenceValue(TOracleSession* session, const QString& sequenceName);

// Sets the integer variable of the prepared query and executes it; when the named LOB
// column of the first row holds at least one byte, the callback reads it as a stream at
// position 0. Returns whether it called. The query is closed in every case.
bool ReadLOBFieldToCallback(TOracleQuery* query, const QString& parameterName, qint64 value,
                            const QString& lobFieldName, const std::function<void(QIODevice&)>& callback);

// A flag stored as "0" or "1"; the default when the field is null; any other text raises.
bool ZyFieldAsBoolean(const TOracleField* field, bool defaultValue);
// The dataset field type of an Oracle type name (any case); an unknown name raises.
TFieldType ZyFieldTypeNameToFieldType(const QString& typeName);
bool ZyIsStringFieldType(TFieldType fieldType);
