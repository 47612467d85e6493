/*
 * Loads from PostgreSQL's system catalogues the facts Oracle translation asks about: parameterless
 * functions, procedures with their parameter types and modes, OUT parameters of functions, the
 * routines of each schema taken as a package, composite-typed columns and object-type attributes.
 * Load runs one UNION ALL select through the caller's callback, tags each row by kind and feeds it
 * to the Add methods. Those methods store upper-cased keys of the form SCHEMA.NAME, plus a bare
 * NAME when the object is reachable unqualified. Every query method except IsObjectTypeAttribute
 * compares its arguments with those keys as given, so callers pass upper-case names. Shared keeps
 * one snapshot per key while some session holds it.
 */
#include "OracleCatalogSnapshot.h"

#include <mutex>

namespace {

// Schemas of the server itself: nothing in them is an Oracle package or table.
const char* const kUserSchemas = "n.nspname NOT IN ('pg_catalog', 'information_schema', 'pg_toast') "
                                 "AND n.nspname NOT LIKE 'pg\\_%'";

// Fills each %1 of a catalogue query with the schema filter; QString::arg replaces every
// occurrence of the lowest-numbered marker, so one argument serves all six parts of the union. The
// escaped underscore in 'pg\_%' drops only names that literally begin with "pg_".
QString withUserSchemas(const char* sql)
{
    return QString::fromLatin1(sql).arg(QLatin1StringView(kUserSchemas));
}

// The mutex guards byKey. Its weak pointers never keep a snapshot alive, and an expired entry
// stays until it is replaced or forgotten.
struct TSharedSnapshots {
    std::mutex mutex;
    QHash<QString, std::weak_ptr<const TOracleCatalogSnapshot>> byKey;
};

// A function-local static, built on first use; C++ makes that initialisation thread-safe.
TSharedSnapshots& SharedSnapshots()
{
    static TSharedSnapshots shared;
    return shared;
}

} // namespace

// Returns the live snapshot stored under key, or calls load and publishes its result. The load
// runs outside the lock, so a slow catalogue query does not block other keys. Two sessions missing
// the same key may both load; the later one discards its own result and returns the earlier one.
std::shared_ptr<const TOracleCatalogSnapshot> TOracleCatalogSnapshot::Shared(const QString& key, const TLoad& load)
{
    TSharedSnapshots& shared = SharedSnapshots();
    {
        std::lock_guard lock(shared.mutex);
        // lock() yields null both for an absent key, whose value() is an empty weak pointer, and
        // for a snapshot every holder has released.
        if (std::shared_ptr<const TOracleCatalogSnapshot> held = shared.byKey.value(key).lock())
            return held;
    }
    std::shared_ptr<const TOracleCatalogSnapshot> loaded = load();
    std::lock_guard lock(shared.mutex);
    // Another session may have loaded it meanwhile: the first one stays shared.
    if (std::shared_ptr<const TOracleCatalogSnapshot> held = shared.byKey.value(key).lock())
        return held;
    // Overwrites any expired entry for the key.
    shared.byKey.insert(key, loaded);
    return loaded;
}

// The next Shared call for this key loads again; sessions already holding the old snapshot keep
// using it until they release it.
void TOracleCatalogSnapshot::ForgetShared(const QString& key)
{
    TSharedSnapshots& shared = SharedSnapshots();
    std::lock_guard lock(shared.mutex);
    shared.byKey.remove(key);
}

// In the 'f' part, pronargs = pronargdefaults admits functions whose every argument has a default,
// zero arguments included. In the 'p' part, proallargtypes also lists OUT parameters, so a
// procedure's arity counts all its parameters. A null proargmodes (all IN) becomes one 'i' per
// argument, e.g. 'iii' for three. Composite types in the 'c' part include table row types, while
// the 'a' part takes only standalone composite types (relkind 'c').
std::shared_ptr<TOracleCatalogSnapshot> TOracleCatalogSnapshot::Load(const TSelect& select)
{
    // One select, so that a session's first statement waits for one round trip and not five:
    // each part's rows are tagged in the first column and padded to the same six text columns.
    const auto rows = select(withUserSchemas(
        // A parameterless function: schema, name, callable unqualified. The names of columns
        // and relations are uncorrelated sets, which the server hashes once; a correlated
        // test would scan the catalogue's columns for every function.
        "SELECT 'f', n.nspname::text, p.proname::text, "
        "  CASE WHEN n.nspname = ANY (current_schemas(false)) AND p.proname NOT IN ("
        "    SELECT a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid"
        "    WHERE a.attnum > 0 AND c.relkind IN ('r', 'v', 'm', 'p', 'f'))"
        "  AND p.proname NOT IN (SELECT c.relname FROM pg_class c)"
        "  THEN '1' ELSE '0' END, NULL::text, NULL::text "
        "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
        "WHERE p.prokind = 'f' AND p.pronargs = p.pronargdefaults "
        "AND p.prorettype NOT IN ('trigger'::regtype, 'event_trigger'::regtype) AND %1 "
        // A procedure: schema, name, callable unqualified, parameter types, parameter modes.
        "UNION ALL "
        "SELECT 'p', n.nspname::text, p.proname::text, CASE WHEN n.nspname = ANY (current_schemas(false)) THEN '1' ELSE '0' END, "
        "  array_to_string(ARRAY(SELECT format_type(t, NULL) FROM unnest(coalesce(p.proallargtypes, p.proargtypes::oid[])) WITH ORDINALITY u(t, i) "
        "    ORDER BY i), ';'), "
        "  coalesce(array_to_string(p.proargmodes, ''), repeat('i', p.pronargs)) "
        "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE p.prokind = 'p' AND %1 "
        // A function with OUT parameters: schema, name, callable unqualified, their names.
        "UNION ALL "
        "SELECT 'o', n.nspname::text, p.proname::text, CASE WHEN n.nspname = ANY (current_schemas(false)) THEN '1' ELSE '0' END, "
        "  array_to_string(ARRAY(SELECT a.name FROM unnest(p.proargnames, p.proargmodes) a(name, mode) WHERE a.mode = 'o'), ';'), "
        "  NULL::text "
        "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE p.prokind = 'f' AND 'o' = ANY (p.proargmodes) AND %1 "
        // A routine name of a package: schema, name, whether it only reads. Overloads are
        // chosen by the server: a name reads only when all of them do.
        "UNION ALL "
        "SELECT 'r', n.nspname::text, p.proname::text, "
        "  CASE WHEN bool_and(p.prokind = 'f' AND p.provolatile IN ('s', 'i')) THEN '1' ELSE '0' END, NULL::text, NULL::text "
        "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE %1 GROUP BY n.nspname, p.proname "
        // An object column: schema, relation, column, the type's schema and name, and
        // whether the relation is on the search path.
        "UNION ALL "
        "SELECT 'c' || CASE WHEN n.nspname = ANY (current_schemas(false)) THEN '1' ELSE '0' END, n.nspname::text, "
        "  c.relname::text, a.attname::text, tn.nspname::text, t.typname::text "
        "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
        "JOIN pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_type t ON t.oid = a.atttypid JOIN pg_namespace tn ON tn.oid = t.typnamespace "
        "WHERE a.attnum > 0 AND NOT a.attisdropped AND c.relkind IN ('r', 'v', 'm', 'p', 'f') "
        "AND t.typtype = 'c' AND %1 "
        // An attribute of an object type: the type's schema and name, the attribute.
        "UNION ALL "
        "SELECT 'a', n.nspname::text, t.typname::text, a.attname::text, NULL::text, NULL::text "
        "FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace JOIN pg_class c ON c.oid = t.typrelid "
        "JOIN pg_attribute a ON a.attrelid = c.oid "
        "WHERE c.relkind = 'c' AND a.attnum > 0 AND NOT a.attisdropped AND %1"));

    auto snapshot = std::make_shared<TOracleCatalogSnapshot>();
    for (const auto& row : rows) {
        const QString kind = row.value(0);
        const QString schema = row.value(1);
        const QString name = row.value(2);
        // Callable unqualified, or for a routine name whether it reads.
        const bool flag = row.value(3) == u"1";
        // Column 3 is a flag only in 'f', 'p', 'o' and 'r' rows; in 'c' and 'a' rows it holds a
        // column or attribute name, and flag goes unused.
        if (kind == u"f") {
            snapshot->AddParameterlessFunction(schema, name, flag);
        } else if (kind == u"p") {
            // array_to_string gives '' for a procedure without parameters. Splitting '' would
            // yield one empty type and arity 1, so an empty string becomes an empty list.
            snapshot->AddProcedure(schema, name, flag,
                                   row.value(4).isEmpty() ? QStringList() : row.value(4).split(QLatin1Char(';')), row.value(5));
        } else if (kind == u"o") {
            snapshot->AddFunctionOutParameters(schema, name, flag, row.value(4).split(QLatin1Char(';')));
        } else if (kind == u"r") {
            // The 'r' part groups overloads, so each routine name arrives once, and every schema
            // holding one is recorded as a package.
            snapshot->AddPackage(schema);
            snapshot->AddRoutine(schema, name);
            if (flag)
                snapshot->AddReadingFunction(schema, name);
        } else if (kind.startsWith(u'c')) {
            // The column's type schema and name come from columns 4 and 5.
            const TObjectType type{row.value(4), row.value(5)};
            // Always recorded as schema.relation.column; tag 'c1' marks a relation on the search
            // path, which is also recorded as relation.column.
            snapshot->AddObjectColumn(schema + QLatin1Char('.') + name, row.value(3), type);
            if (kind == u"c1")
                snapshot->AddObjectColumn(name, row.value(3), type);
        } else if (kind == u"a") {
            // Registers the type itself as well as the attribute, so ObjectType knows exactly the
            // types that have attributes.
            snapshot->AddObjectTypeAttribute({schema, name}, row.value(3));
        }
    }
    return snapshot;
}

void TOracleCatalogSnapshot::AddParameterlessFunction(const QString& schema, const QString& name, bool callableUnqualified)
{
    // The bare name is added only when the query found the function on the search path and not
    // shadowed by any column or relation name.
    m_parameterlessFunctions.insert((schema + QLatin1Char('.') + name).toUpper());
    if (callableUnqualified)
        m_parameterlessFunctions.insert(name.toUpper());
}

void TOracleCatalogSnapshot::AddProcedure(const QString& schema, const QString& name, bool callableUnqualified,
                                          const QStringList& parameterTypes, const QString& parameterModes)
{
    // Types and modes are keyed by name and parameter count, e.g. PKG.SAVE/3, so overloads of
    // different arities keep their own lists.
    const QString suffix = QLatin1Char('/') + QString::number(parameterTypes.size());
    for (const QString& key : {(schema + QLatin1Char('.') + name).toUpper(), name.toUpper()}) {
        // The bare name is stored only for procedures reachable through the search path.
        if (key == name.toUpper() && !callableUnqualified)
            continue;
        m_procedures.insert(key);
        // Overloads of one arity: the server chooses, so no types are known.
        const auto known = m_procedureTypes.constFind(key + suffix);
        // Example: PKG.P(integer) stores PKG.P/1 → [integer]; a later PKG.P(text) finds that key
        // and stores an empty list and empty modes, which stay empty for any further overload of
        // arity 1. The bare key behaves the same when two schemas on the search path share a name
        // and arity.
        m_procedureTypes.insert(key + suffix, known == m_procedureTypes.cend() ? parameterTypes : QStringList());
        m_procedureModes.insert(key + suffix, known == m_procedureTypes.cend() ? parameterModes : QString());
    }
}

// Empty when the name and arity are unknown or ambiguous between overloads; an empty schema looks
// up the bare-name key.
QStringList TOracleCatalogSnapshot::ProcedureParameterTypes(const QString& schema, const QString& name, int count) const
{
    return m_procedureTypes.value((schema.isEmpty() ? name : schema + QLatin1Char('.') + name) + QLatin1Char('/')
                                  + QString::number(count));
}

// Same key as ProcedureParameterTypes; the result has one mode letter per parameter.
QString TOracleCatalogSnapshot::ProcedureParameterModes(const QString& schema, const QString& name, int count) const
{
    return m_procedureModes.value((schema.isEmpty() ? name : schema + QLatin1Char('.') + name) + QLatin1Char('/')
                                  + QString::number(count));
}

// Matches the name whatever the arity.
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
        // operator[] creates the entry, so the key exists even when outNames is empty.
        QSet<QString>& names = m_functionOutParameters[key];
        for (const QString& outName : outNames)
            names.insert(outName.toUpper());
    }
}

// An empty set for an unknown name or a function without OUT parameters.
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

void TOracleCatalogSnapshot::AddRoutine(const QString& schema, const QString& name)
{
    m_routines.insert((schema + QLatin1Char('.') + name).toUpper());
}

// Needs a schema: routines are stored only as SCHEMA.NAME.
bool TOracleCatalogSnapshot::IsRoutine(const QString& schema, const QString& name) const
{
    return m_routines.contains(schema + QLatin1Char('.') + name);
}

// Keys the type as SCHEMA.NAME and each attribute as SCHEMA.NAME.ATTRIBUTE; re-inserting the type
// for every attribute leaves one entry.
void TOracleCatalogSnapshot::AddObjectTypeAttribute(const TObjectType& type, const QString& attribute)
{
    const QString key = (type.schema + QLatin1Char('.') + type.name).toUpper();
    m_objectTypes.insert(key, type);
    m_objectTypeAttributes.insert(key + QLatin1Char('.') + attribute.toUpper());
}

std::optional<TOracleCatalogSnapshot::TObjectType> TOracleCatalogSnapshot::ObjectType(const QString& schema, const QString& name) const
{
    const auto it = m_objectTypes.constFind(schema + QLatin1Char('.') + name);
    if (it == m_objectTypes.cend())
        return std::nullopt;
    return *it;
}

// The only lookup that upper-cases its own key, so mixed-case type fields and attribute names
// still match.
bool TOracleCatalogSnapshot::IsObjectTypeAttribute(const TObjectType& type, const QString& attribute) const
{
    return m_objectTypeAttributes.contains((type.schema + QLatin1Char('.') + type.name + QLatin1Char('.') + attribute).toUpper());
}

// Qualified names only; true when every overload of the name is a stable or immutable function.
bool TOracleCatalogSnapshot::IsReadingFunction(const QString& schema, const QString& name) const
{
    return m_readingFunctions.contains(schema + QLatin1Char('.') + name);
}

// relation is either schema.relation or a bare relation name, as Load passes it.
void TOracleCatalogSnapshot::AddObjectColumn(const QString& relation, const QString& column, const TObjectType& type)
{
    m_objectColumns.insert((relation + QLatin1Char('.') + column).toUpper(), type);
}

// An empty schema looks up the bare name, which is present only for functions callable
// unqualified.
bool TOracleCatalogSnapshot::IsParameterlessFunction(const QString& schema, const QString& name) const
{
    return m_parameterlessFunctions.contains(schema.isEmpty() ? name : schema + QLatin1Char('.') + name);
}

// Looks up RELATION.COLUMN or SCHEMA.RELATION.COLUMN as given; the result names the column's
// composite type.
std::optional<TOracleCatalogSnapshot::TObjectType> TOracleCatalogSnapshot::ObjectColumnType(const QString& relation,
                                                                                            const QString& column) const
{
    const auto it = m_objectColumns.constFind(relation + QLatin1Char('.') + column);
    if (it == m_objectColumns.cend())
        return std::nullopt;
    return *it;
}
