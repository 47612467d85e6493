#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// What the translator needs to know of the server catalogue, read once per session and
// refreshed on demand. All names are the server's (lower case).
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

    // A function that Oracle SQL may call without brackets (it takes no argument, or
    // defaults them all). Unqualified calls are recognised only for functions on the
    // search path whose name is no column's name, since Oracle reads such a name as
    // the column.
    void AddParameterlessFunction(const QString& schema, const QString& name, bool callableUnqualified);
    // A schema that holds functions or procedures: an Oracle package.
    void AddPackage(const QString& schema);
    // relation may be written with or without its schema, as FROM clauses name it.
    void AddObjectColumn(const QString& relation, const QString& column, const TObjectType& type);

    bool IsParameterlessFunction(const QString& schema, const QString& name) const;
    bool IsPackage(const QString& schema) const { return m_packages.contains(schema); }
    std::optional<TObjectType> ObjectColumnType(const QString& relation, const QString& column) const;

private:
    QSet<QString> m_parameterlessFunctions; // "schema.name", and "name" for unqualified calls
    QSet<QString> m_packages;
    QHash<QString, TObjectType> m_objectColumns; // "relation.column"
};
