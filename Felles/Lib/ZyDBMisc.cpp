#include "ZyDBMisc.h"

#include "NaxException.h"
#include "OracleLob.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "ZyBasis.h"

#include <QHash>

std::unique_ptr<TOracleQuery> ZyExecuteNewQuery(TOracleSession* session, const QString& sql,
                                                const QVariantMap& stringBinds)
{
    auto query = std::make_unique<TOracleQuery>();
    query->SetSession(session);
    query->SetSQL(sql);
    for (auto bind = stringBinds.cbegin(); bind != stringBinds.cend(); ++bind) {
        query->DeclareVariable(bind.key(), otString);
        query->SetVariable(bind.key(), bind.value());
    }
    query->Execute();
    return query;
}

std::unique_ptr<TOracleQuery> ZyOpenQuery(TOracleSession* session, const QString& sql)
{
    const IZyWaitCursorProcess wait = ZyWaitCursor().CreateWaitProcess();
    return ZyExecuteNewQuery(session, sql);
}

void ZyExecSQL(TOracleSession* session, const QString& sql)
{
    NAX_ASSERT(session);
    ZyOpenQuery(session, sql);
}

QString ZySelectString(TOracleSession* session, const QString& sql)
{
    const auto query = ZyOpenQuery(session, sql);
    return query->Eof() ? QString() : query->FieldAsString(0);
}

qint64 ZyGetNextSequenceValue(TOracleSession* session, const QString& sequenceName)
{
    const QString text = ZySelectString(session, QStringLiteral("SELECT ") + sequenceName + QStringLiteral(".NextVal FROM DUAL"));
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

bool ReadLOBFieldToCallback(TOracleQuery* query, const QString& parameterName, qint64 value,
                            const QString& lobFieldName, const std::function<void(QIODevice&)>& callback)
{
    NAX_ASSERT(callback);
    NAX_ASSERT(query);
    struct TCloseAnyway {
        TOracleQuery* query;
        ~TCloseAnyway() { query->Close(); }
    } closeAnyway{query};
    query->SetVariable(parameterName, value);
    query->Execute();
    if (query->Eof() || query->FieldIsNull(lobFieldName))
        return false;
    // A CLOB column arrives as its text, a BLOB column as its large object's oid.
    const QVariant field = query->Field(lobFieldName);
    const bool clob = field.typeId() == QMetaType::QString;
    TLOBLocator locator(query->Session(), clob ? otCLOB : otBLOB);
    locator.SetFromServer(clob ? field.toString().toUtf8() : QByteArray::number(field.toLongLong()));
    if (!locator.open(QIODevice::ReadOnly) || locator.size() <= 0)
        return false;
    locator.seek(0);
    callback(locator);
    return true;
}

bool ZyFieldAsBoolean(const TOracleField* field, bool defaultValue)
{
    NAX_ASSERT(field);
    if (field->IsNull())
        return defaultValue;
    const QString text = field->AsString();
    if (text == QLatin1String("0"))
        return false;
    if (text == QLatin1String("1"))
        return true;
    throw Exception(QStringLiteral("Forventet boolsk verdi (av type streng) i feltet: ") + field->FieldName()
                    + QStringLiteral(", men verdien var: ") + text);
}

TFieldType ZyFieldTypeNameToFieldType(const QString& typeName)
{
    static const QHash<QString, TFieldType> types{
        {"VARCHAR2", ftString}, {"CHAR", ftString},    {"ROWID", ftString},          {"NUMBER", ftFloat},
        {"FLOAT", ftFloat},     {"INTEGER", ftInteger}, {"DATE", ftDate},            {"BOOLEAN", ftBoolean},
        {"PL/SQL BOOLEAN", ftBoolean}, {"LONG", ftMemo}, {"LONG RAW", ftMemo},       {"CLOB", ftOraClob},
        {"XMLTYPE", ftOraClob}, {"BLOB", ftOraBlob},    {"BFILE", ftOraBlob},        {"ORDIMAGE", ftBlob},
        {"ORDAUDIO", ftBlob},   {"ORDVIDEO", ftBlob},
    };
    const QString name = typeName.toUpper();
    const auto type = types.constFind(name);
    if (type == types.cend())
        throw Exception(QStringLiteral("The routine ZyFieldTypeNameToFieldType in unit ZyDBMisc doesn't implement "
                                       "casting of the type '")
                        + name + QStringLiteral("'.\r\nThis routine must be extended to handle this type."));
    return *type;
}

bool ZyIsStringFieldType(TFieldType fieldType)
{
    switch (fieldType) {
    case ftString:
    case ftSmallint:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftOraClob: return true;
    default: return false;
    }
}
