#include "OracleCatalogSnapshot.h"

namespace {

// Schemas of the server itself: nothing in them is an Oracle package or table.
const char* const kUserSchemas = "n.nspname NOT IN ('pg_catalog', 'information_schema', 'pg_toast') "
                                 "AND n.nspname NOT LIKE 'pg\\_%'";

QString withUserSchemas(const char* sql)
{
    return QString::fromLatin1(sql).arg(QLatin1StringView(kUserSchemas));
}

} // namespace

std::shared_ptr<TOracleCatalogSnapshot> TOracleCatalogSnapshot::Load(const TSelect& select)
{
    auto snapshot = std::make_shared<TOracleCatalogSnapshot>();
    const auto functions = select(withUserSchemas(
        "SELECT n.nspname, p.proname, "
        "  CASE WHEN n.nspname = ANY (current_schemas(false)) AND NOT EXISTS ("
        "    SELECT 1 FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid"
        "    WHERE a.attname = p.proname AND a.attnum > 0 AND c.relkind IN ('r', 'v', 'm', 'p', 'f'))"
        "  AND NOT EXISTS (SELECT 1 FROM pg_class c WHERE c.relname = p.proname)"
        "  THEN '1' ELSE '0' END "
        "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
        "WHERE p.prokind = 'f' AND p.pronargs = p.pronargdefaults "
        "AND p.prorettype NOT IN ('trigger'::regtype, 'event_trigger'::regtype) AND %1"));
    for (const auto& row : functions)
        snapshot->AddParameterlessFunction(row.value(0), row.value(1), row.value(2) == u"1");

    const auto procedures = select(withUserSchemas(
        "SELECT n.nspname, p.proname, CASE WHEN n.nspname = ANY (current_schemas(false)) THEN '1' ELSE '0' END, "
        "  array_to_string(ARRAY(SELECT format_type(t, NULL) FROM unnest(coalesce(p.proallargtypes, p.proargtypes::oid[])) WITH ORDINALITY u(t, i) "
        "    ORDER BY i), ';'), "
        "  coalesce(array_to_string(p.proargmodes, ''), repeat('i', p.pronargs)) "
        "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE p.prokind = 'p' AND %1"));
    for (const auto& row : procedures) {
        snapshot->AddProcedure(row.value(0), row.value(1), row.value(2) == u"1",
                               row.value(3).isEmpty() ? QStringList() : row.value(3).split(QLatin1Char(';')), row.value(4));
    }

    const auto functionsWithOut = select(withUserSchemas(
        "SELECT n.nspname, p.proname, CASE WHEN n.nspname = ANY (current_schemas(false)) THEN '1' ELSE '0' END, "
        "  array_to_string(ARRAY(SELECT a.name FROM unnest(p.proargnames, p.proargmodes) a(name, mode) WHERE a.mode = 'o'), ';') "
        "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE p.prokind = 'f' AND 'o' = ANY (p.proargmodes) AND %1"));
    for (const auto& row : functionsWithOut)
        snapshot->AddFunctionOutParameters(row.value(0), row.value(1), row.value(2) == u"1", row.value(3).split(QLatin1Char(';')));

    // Overloads are chosen by the server: a name reads only when all of them do.
    const auto routines = select(withUserSchemas(
        "SELECT n.nspname, p.proname, bool_and(p.prokind = 'f' AND p.provolatile IN ('s', 'i')) "
        "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE %1 GROUP BY n.nspname, p.proname"));
    for (const auto& row : routines) {
        snapshot->AddPackage(row.value(0));
        if (row.value(2) == u"t")
            snapshot->AddReadingFunction(row.value(0), row.value(1));
    }

    const auto objectColumns = select(withUserSchemas(
        "SELECT n.nspname, c.relname, a.attname, tn.nspname, t.typname, "
        "  CASE WHEN n.nspname = ANY (current_schemas(false)) THEN '1' ELSE '0' END "
        "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
        "JOIN pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_type t ON t.oid = a.atttypid JOIN pg_namespace tn ON tn.oid = t.typnamespace "
        "WHERE a.attnum > 0 AND NOT a.attisdropped AND c.relkind IN ('r', 'v', 'm', 'p', 'f') "
        "AND t.typtype = 'c' AND %1"));
    for (const auto& row : objectColumns) {
        const TObjectType type{row.value(3), row.value(4)};
        snapshot->AddObjectColumn(row.value(0) + QLatin1Char('.') + row.value(1), row.value(2), type);
        if (row.value(5) == u"1")
            snapshot->AddObjectColumn(row.value(1), row.value(2), type);
    }

    return snapshot;
}

void TOracleCatalogSnapshot::AddParameterlessFunction(const QString& schema, const QString& name, bool callableUnqualified)
{
    m_parameterlessFunctions.insert((schema + QLatin1Char('.') + name).toUpper());
    if (callableUnqualified)
        m_parameterlessFunctions.insert(name.toUpper());
}

void TOracleCatalogSnapshot::AddProcedure(const QString& schema, const QString& name, bool callableUnqualified,
                                          const QStringList& parameterTypes, const QString& parameterModes)
{
    const QString suffix = QLatin1Char('/') + QString::number(parameterTypes.size());
    for (const QString& key : {(schema + QLatin1Char('.') + name).toUpper(), name.toUpper()}) {
        if (key == name.toUpper() && !callableUnqualified)
            continue;
        m_procedures.insert(key);
        // Overloads of one arity: the server chooses, so no types are known.
        const auto known = m_procedureTypes.constFind(key + suffix);
        m_procedureTypes.insert(key + suffix, known == m_procedureTypes.cend() ? parameterTypes : QStringList());
        m_procedureModes.insert(key + suffix, known == m_procedureTypes.cend() ? parameterModes : QString());
    }
}

QStringList TOracleCatalogSnapshot::ProcedureParameterTypes(const QString& schema, const QString& name, int count) const
{
    return m_procedureTypes.value((schema.isEmpty() ? name : schema + QLatin1Char('.') + name) + QLatin1Char('/')
                                  + QString::number(count));
}

QString TOracleCatalogSnapshot::ProcedureParameterModes(const QString& schema, const QString& name, int count) const
{
    return m_procedureModes.value((schema.isEmpty() ? name : schema + QLatin1Char('.') + name) + QLatin1Char('/')
                                  + QString::number(count));
}

bool TOracleCatalogSnapshot::IsProcedure(const QString& schema, const QString& name) const
{
    return m_procedures.contains(schema.isEmpty() ? name : schema + QLatin1Char('.') + name);
}

void TOracleCatalogSnapshot::AddFunctionOutParameters(const QString& schema, const QString& name, bool callableUnqualified,
                                                      const QStringList& outNames)
{
    // Overloads add up: an argument named like an OUT parameter of any of them is no input.
    for (const QString& key : {(schema + QLatin1Char('.') + name).toUpper(), name.toUpper()}) {
        if (key == name.toUpper() && !callableUnqualified)
            continue;
        QSet<QString>& names = m_functionOutParameters[key];
        for (const QString& outName : outNames)
            names.insert(outName.toUpper());
    }
}

QSet<QString> TOracleCatalogSnapshot::FunctionOutParameters(const QString& schema, const QString& name) const
{
    return m_functionOutParameters.value(schema.isEmpty() ? name : schema + QLatin1Char('.') + name);
}

void TOracleCatalogSnapshot::AddPackage(const QString& schema)
{
    m_packages.insert(schema.toUpper());
}

void TOracleCatalogSnapshot::AddReadingFunction(const QString& schema, const QString& name)
{
    m_readingFunctions.insert((schema + QLatin1Char('.') + name).toUpper());
}

bool TOracleCatalogSnapshot::IsReadingFunction(const QString& schema, const QString& name) const
{
    return m_readingFunctions.contains(schema + QLatin1Char('.') + name);
}

void TOracleCatalogSnapshot::AddObjectColumn(const QString& relation, const QString& column, const TObjectType& type)
{
    m_objectColumns.insert((relation + QLatin1Char('.') + column).toUpper(), type);
}

bool TOracleCatalogSnapshot::IsParameterlessFunction(const QString& schema, const QString& name) const
{
    return m_parameterlessFunctions.contains(schema.isEmpty() ? name : schema + QLatin1Char('.') + name);
}

std::optional<TOracleCatalogSnapshot::TObjectType> TOracleCatalogSnapshot::ObjectColumnType(const QString& relation,
                                                                                            const QString& column) const
{
    const auto it = m_objectColumns.constFind(relation + QLatin1Char('.') + column);
    if (it == m_objectColumns.cend())
        return std::nullopt;
    return *it;
}
