#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// What the translator needs to know of the server catalogue, read once per session and
// refreshed on demand. Names are added as the server has them (lower case) and looked up
// as Oracle names them (upper case unless quoted), so that the translator never folds
// the case of a name just to look it up.
class TOracleCatalogSnapshot {
public:
    // Runs one plain SELECT without binds and returns its rows, every value as text.
    using TSelect = std::function<QList<QStringList>(const QString& sql)>;

    // The type of an object column: its methods are functions in the type's schema that
    // take the object as their first argument.
    struct TObjectType {
        QString schema;
        QString name;
        friend bool operator==(const TObjectType&, const TObjectType&) = default;
    };

    static std::shared_ptr<TOracleCatalogSnapshot> Load(const TSelect& select);

    // Sessions of one user on one database see the same catalogue, so they share one
    // snapshot (the key names the user and the database): load makes it when no session of
    // the key holds one, and it lives as long as one does. Thread-safe; load runs outside
    // the lock, so that a slow read holds up no other key.
    using TLoad = std::function<std::shared_ptr<const TOracleCatalogSnapshot>()>;
    static std::shared_ptr<const TOracleCatalogSnapshot> Shared(const QString& key, const TLoad& load);
    // The next session of the key reads the catalogue anew.
    static void ForgetShared(const QString& key);

    // A function that Oracle SQL may call without brackets (it takes no argument, or
    // defaults them all). Unqualified calls are recognised only for functions on the
    // search path whose name is no column's or table's name, since Oracle reads such a
    // name as the column or table.
    void AddParameterlessFunction(const QString& schema, const QString& name, bool callableUnqualified);
    // A procedure: a block calls it with CALL, where it calls a function with PERFORM.
    // Its parameters' types (OUT ones included), as the server names them: a variable
    // passed for an OUT parameter must have the parameter's type; and their modes, one
    // letter each as the server writes them ('i' in, 'o' out, 'b' in out, 'v' variadic).
    void AddProcedure(const QString& schema, const QString& name, bool callableUnqualified, const QStringList& parameterTypes,
                      const QString& parameterModes);
    // A function with OUT parameters (names as the server has them): Oracle passes a variable
    // for each, where the server returns them as columns beside the result and takes only
    // the IN arguments.
    void AddFunctionOutParameters(const QString& schema, const QString& name, bool callableUnqualified, const QStringList& outNames);
    // A schema that holds functions or procedures: an Oracle package.
    void AddPackage(const QString& schema);
    // A function of a package that only reads: the server marks it STABLE or IMMUTABLE,
    // and so every routine of its name in the package.
    void AddReadingFunction(const QString& schema, const QString& name);
    // Any function or procedure of a schema: the members of the schema's object types.
    void AddRoutine(const QString& schema, const QString& name);
    // An attribute of an object type (a composite type of its own, not a table's row).
    void AddObjectTypeAttribute(const TObjectType& type, const QString& attribute);
    // relation may be written with or without its schema, as FROM clauses name it
    // ("schema.table" or "table").
    void AddObjectColumn(const QString& relation, const QString& column, const TObjectType& type);

    // Oracle's names: schema empty for an unqualified call.
    bool IsParameterlessFunction(const QString& schema, const QString& name) const;
    bool IsProcedure(const QString& schema, const QString& name) const;
    // The parameter types of the one procedure of that name with that many parameters;
    // empty when there is none or several.
    QStringList ProcedureParameterTypes(const QString& schema, const QString& name, int count) const;
    // Their modes, likewise; empty when there is none or several.
    QString ProcedureParameterModes(const QString& schema, const QString& name, int count) const;
    // The OUT parameters of a function, upper case; empty when it has none.
    QSet<QString> FunctionOutParameters(const QString& schema, const QString& name) const;
    bool IsPackage(const QString& schema) const { return m_packages.contains(schema); }
    bool IsReadingFunction(const QString& schema, const QString& name) const;
    std::optional<TObjectType> ObjectColumnType(const QString& relation, const QString& column) const;
    bool IsRoutine(const QString& schema, const QString& name) const;
    // The object type of that name, as the server names it.
    std::optional<TObjectType> ObjectType(const QString& schema, const QString& name) const;
    bool IsObjectTypeAttribute(const TObjectType& type, const QString& attribute) const;

private:
    // In upper case, as Oracle names them:
    QSet<QString> m_parameterlessFunctions; // "SCHEMA.NAME", and "NAME" for unqualified calls
    QSet<QString> m_procedures;             // as m_parameterlessFunctions
    QHash<QString, QStringList> m_procedureTypes; // "SCHEMA.NAME/count"; empty when overloaded
    QHash<QString, QString> m_procedureModes;     // as m_procedureTypes
    QHash<QString, QSet<QString>> m_functionOutParameters; // as m_parameterlessFunctions
    QSet<QString> m_packages;
    QSet<QString> m_readingFunctions; // "SCHEMA.NAME"
    QHash<QString, TObjectType> m_objectColumns; // "RELATION.COLUMN"
    QSet<QString> m_routines; // "SCHEMA.NAME"
    QHash<QString, TObjectType> m_objectTypes; // "SCHEMA.TYPE"
    QSet<QString> m_objectTypeAttributes; // "SCHEMA.TYPE.ATTRIBUTE"
};
