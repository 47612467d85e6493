/*
 * Helpers over the Oracle-style session, query and data set classes: statements with bind values,
 * opening several data sets together, reading LOBs and pictures, sequence values, switching schema
 * and converting fields. Bind values reach a statement through DeclareBindValues, which declares
 * each name with the type BindType derives from its QVariant and then sets the value;
 * ZyExecuteNewQuery and ZyOpenDataSetsTogether both go this way. Sequence and schema names are
 * first looked up in the catalogue through bound queries, and a missing one is raised as
 * EOracleError with Oracle's code. ZyOpenQuery and ZyGetNextSequenceValue hold the library's wait
 * cursor while they run.
 */
#include "ZyDBMisc.h"

#include "NAX_DBServices.h"
#include "NAX_Graphics.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleError.h"
#include "OracleLob.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "ZyBasis.h"

#include <QHash>

namespace {

// Oracle's codes for names it does not know.
constexpr int kUserDoesNotExist = 1435; // a schema is a user to Oracle
// Used when the catalogue has no sequence of the asked name.
constexpr int kSequenceDoesNotExist = 2289;

// The sequence is drawn only when the catalogue has one of that name, found as the server
// resolves names; the name travels as values and never becomes part of the text.
const QString kNextValueOfKnownSequence = QStringLiteral(
    "select nextval(c.oid) from pg_class c where c.relkind = 'S' and c.oid = "
    "to_regclass(concat_ws('.', quote_ident(lower(:schema_name)), quote_ident(lower(:sequence_name))))");

// A name with a double quote in it could not be written as one quoted name.
const QString kSchemaInCatalogue = QStringLiteral(
    "select nspname from pg_namespace where nspname = lower(:schema_name) and strpos(nspname, '\"') = 0");

// A null QVariant has no type and binds as a string; booleans fall in with the whole numbers. Any
// other type raises an internal error naming the variable and the type, and since that raiser
// never returns the switch needs no return after it.
TOracleVariableType BindType(const TZyBindValue& bind)
{
    switch (bind.value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::QString:
    case QMetaType::QChar:
        return otString;
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return otInteger;
    case QMetaType::Float:
    case QMetaType::Double:
        return otFloat;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return otDate;
    case QMetaType::QByteArray:
        return otBLOB;
    default:
        ZyRaiseInternalError(QStringLiteral("Verdien for :%1 er av en type som ikke kan bindes: %2")
                                 .arg(bind.name, QString::fromLatin1(bind.value.typeName())));
    }
}

// Works for any statement with DeclareVariable and SetVariable, here both queries and data sets.
// Each name is declared before its value is set, in the list's order.
template <typename TStatement>
void DeclareBindValues(TStatement& statement, const TZyBindValues& binds)
{
    for (const TZyBindValue& bind : binds) {
        statement.DeclareVariable(bind.name, BindType(bind));
        statement.SetVariable(bind.name, bind.value);
    }
}

} // namespace

// The query has already run when returned; the caller owns it and can read its rows.
std::unique_ptr<TOracleQuery> ZyExecuteNewQuery(TOracleSession* session, const QString& sql, const TZyBindValues& binds)
{
    auto query = std::make_unique<TOracleQuery>();
    query->SetSession(session);
    query->SetSQL(sql);
    DeclareBindValues(*query, binds);
    query->Execute();
    return query;
}

void ZyDeclareBindValues(TOracleDataSet& dataSet, const TZyBindValues& binds)
{
    DeclareBindValues(dataSet, binds);
}

std::vector<std::unique_ptr<TOracleDataSet>> ZyOpenDataSetsTogether(INaxDBServices& services,
                                                                    std::initializer_list<TZySelect> selects)
{
    // The span views the initializer list, which lives for the length of this call.
    return ZyOpenDataSetsTogether(services, std::span(selects.begin(), selects.size()));
}

// The returned data sets are in the order of the selects.
std::vector<std::unique_ptr<TOracleDataSet>> ZyOpenDataSetsTogether(INaxDBServices& services,
                                                                    std::span<const TZySelect> selects)
{
    std::vector<std::unique_ptr<TOracleDataSet>> dataSets;
    auto* oracle = dynamic_cast<INaxOracleDOADBServices*>(&services);
    // Services that are not Oracle's open each select on their own, one after the other.
    if (!oracle) {
        for (const TZySelect& select : selects)
            dataSets.push_back(services.OpenDataSet(select.sql, select.binds));
        return dataSets;
    }
    TOracleSession* session = oracle->GetSession();
    // Raw pointers into the data sets the vector owns; all are prepared first so that OpenTogether
    // can open them as one step.
    std::vector<TOracleDataSet*> opening;
    for (const TZySelect& select : selects) {
        auto& dataSet = dataSets.emplace_back(std::make_unique<TOracleDataSet>());
        dataSet->SetSession(session);
        dataSet->SetSQL(select.sql);
        ZyDeclareBindValues(*dataSet, select.binds);
        opening.push_back(dataSet.get());
    }
    TOracleDataSet::OpenTogether(opening);
    return dataSets;
}

std::unique_ptr<TOracleQuery> ZyOpenQuery(TOracleSession* session, const QString& sql)
{
    // The guard keeps the hourglass on until the function returns.
    const IZyWaitCursorProcess wait = ZyWaitCursor().CreateWaitProcess();
    return ZyExecuteNewQuery(session, sql);
}

void ZyExecSQL(TOracleSession* session, const QString& sql)
{
    NAX_ASSERT(session);
    // The query runs and is dropped at once; any rows are ignored.
    ZyOpenQuery(session, sql);
}

QString ZySelectString(TOracleSession* session, const QString& sql)
{
    const auto query = ZyOpenQuery(session, sql);
    // Only the first column of the first row is read; no row gives a null QString.
    return query->Eof() ? QString() : query->FieldAsString(0);
}

qint64 ZyNextSequenceValue(TOracleSession* session, const QString& sequenceName)
{
    // Splits at the last dot: "kul.nr_seq" gives schema "kul" and sequence "nr_seq"; a name
    // without a dot sends an empty schema text and the whole name as the sequence.
    const qsizetype dot = sequenceName.lastIndexOf(QLatin1Char('.'));
    const auto query = ZyExecuteNewQuery(session, kNextValueOfKnownSequence,
                                         {{QStringLiteral("schema_name"), dot < 0 ? QString() : sequenceName.left(dot)},
                                          {QStringLiteral("sequence_name"), sequenceName.mid(dot + 1)}});
    // No row means the catalogue has no sequence by that name, so nothing was drawn.
    if (query->Eof())
        throw EOracleError(kSequenceDoesNotExist, QStringLiteral("sequence does not exist (%1)").arg(sequenceName));
    return query->FieldAsInteger(0);
}

qint64 ZyGetNextSequenceValue(TOracleSession* session, const QString& sequenceName)
{
    const IZyWaitCursorProcess wait = ZyWaitCursor().CreateWaitProcess();
    return ZyNextSequenceValue(session, sequenceName);
}

void ZySetCurrentSchema(TOracleSession* session, const QString& schema)
{
    // The schema is matched in lower case, and names with a double quote in them are never found,
    // so the name written below cannot break out of its quotes.
    const auto known = ZyExecuteNewQuery(session, kSchemaInCatalogue, {{QStringLiteral("schema_name"), schema}});
    if (known->Eof())
        throw EOracleError(kUserDoesNotExist, QStringLiteral("user does not exist (%1)").arg(schema));
    // ALTER SESSION takes no bind: the catalogue's name goes in, quoted, so that it is read as
    // one name whatever characters it has.
    ZyExecuteNewQuery(session, QStringLiteral("alter session set current_schema = \"%1\"").arg(known->FieldAsString(0)));
}

// Returns false when the query gives no row or the LOB is null, cannot be opened or is empty; the
// callback runs only when there is content. The query is closed on every way out, exceptions
// included.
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
    if (query->Eof())
        return false;
    const std::unique_ptr<TLOBLocator> locator = ZyOpenLOBForReading(query->Session(), query->Field(lobFieldName));
    if (!locator || locator->size() <= 0)
        return false;
    callback(*locator);
    return true;
}

// A null column value gives no locator. Text becomes a CLOB locator set from its UTF-8 bytes; any
// other value is read as a whole number and passed on as its decimal text for a BLOB. A locator
// that cannot be opened gives null; one that opens is set back to its start.
std::unique_ptr<TLOBLocator> ZyOpenLOBForReading(TOracleSession* session, const QVariant& columnValue)
{
    if (columnValue.isNull())
        return nullptr;
    const bool clob = columnValue.typeId() == QMetaType::QString;
    auto locator = std::make_unique<TLOBLocator>(session, clob ? otCLOB : otBLOB);
    locator->SetFromServer(clob ? columnValue.toString().toUtf8() : QByteArray::number(columnValue.toLongLong()));
    if (!locator->open(QIODevice::ReadOnly))
        return nullptr;
    locator->seek(0);
    return locator;
}

bool ZyLoadPictureFromLOB(TOracleSession* session, const QVariant& columnValue, QImage& picture)
{
    const std::unique_ptr<TLOBLocator> content = ZyOpenLOBForReading(session, columnValue);
    // False when there is no LOB or the picture cannot be loaded from it.
    return content && LoadPictureFromStream(*content, picture);
}

bool LoadPictureFromBlobField(const TOracleField& field, QImage& picture)
{
    const std::unique_ptr<TLOBLocator> content = ZyOpenLOBForReading(field.DataSet()->Session(), field.Value());
    // Unlike ZyLoadPictureFromLOB, content of no known format gives false rather than an
    // exception.
    return content && LoadPictureFromLOBLocator(*content, picture);
}

bool LoadPictureFromLOBLocator(TLOBLocator& locator, QImage& picture)
{
    // An unopened locator is opened here, and reading always starts from the beginning.
    if (locator.IsNull() || (!locator.isOpen() && !locator.open(QIODevice::ReadOnly)) || !locator.seek(0))
        return false;
    // Content of no known format is an answer here, not an error.
    try {
        return LoadPictureFromStream(locator, picture);
    } catch (const Exception&) {
        return false;
    }
}

QString ZyFieldText(const TOracleDataSet& dataSet, const char* name)
{
    return dataSet.FieldByName(QLatin1String(name))->AsString();
}

int ZyFieldInteger(const TOracleDataSet& dataSet, const char* name)
{
    // The integer value is narrowed to int.
    return int(dataSet.FieldByName(QLatin1String(name))->AsInteger());
}

bool ZyFieldAsBoolean(const TOracleField* field, bool defaultValue)
{
    NAX_ASSERT(field);
    // A null field gives the default; only the texts "0" and "1" count, so "J" or "true" raises
    // with the field's name and value.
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
    // Built once, on first call. Names are upper-cased before the look-up, so "varchar2" finds
    // ftString; a name not in the table raises.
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
    // True only for the types listed; every other field type gives false.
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
