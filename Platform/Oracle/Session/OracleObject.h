#pragma once

#include "OraclePgConnection.h"
#include "OracleVariables.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class TOracleSession;

// The variable type of an object or collection instance: the variable's value is the
// instance (QVariant::fromValue(object)), which gives the bind's type and takes the OUT value.
inline constexpr TOracleVariableType otObject = static_cast<TOracleVariableType>(otBLOB + 1);

// An instance of a server object type or collection, as the pack's object: made on a session
// for a type named as the server knows it (schema.type, any case), bound to a query variable
// of type otObject (QVariant::fromValue(object)) as IN or OUT value, and read back after the
// statement ran. An object type is a composite type; its attributes are set and read by
// name. A collection is an array type (or a domain over one); its elements are set and read
// by index from 0. Values travel as the server's text of the attribute or element.
// A new instance is null; setting an attribute or element, or clearing a collection, makes
// it a value.
class TOracleObject : public QObject {
    Q_DISABLE_COPY_MOVE(TOracleObject)
public:
    // Reads the type from the server's catalogue; an unknown type is ORA-04043.
    TOracleObject(TOracleSession* session, const QString& typeName, QObject* parent = nullptr);

    TOracleSession* Session() const { return m_session; }
    // As the server names it.
    const QString& ObjectType() const { return m_typeName; }
    bool IsCollection() const { return m_collection; }
    bool IsNull() const { return m_null; }

    // Attributes by name, case-insensitive; an unknown name is ORA-22806.
    QVariant GetAttr(const QString& name) const;
    void SetAttr(const QString& name, const QVariant& value);
    QStringList AttrNames() const { return m_attributeNames; }

    int ElementCount() const { return int(m_values.size()); }
    void Clear();
    QVariant GetElement(int index) const;
    // Index ElementCount() appends.
    void SetElement(int index, const QVariant& value);

    // The bind value and an OUT value from the server.
    TPgValue BindValue() const;
    void SetFromServer(const TPgValue& value);
    QByteArray SqlType() const { return m_typeName.toUtf8(); }

private:
    int AttributeIndex(const QString& name) const;
    void RequireCollection(bool collection) const;

    QPointer<TOracleSession> m_session;
    QString m_typeName;
    bool m_collection = false;
    QStringList m_attributeNames; // lower case, in the type's order
    QVariantList m_values;        // attributes in order, or the elements
    bool m_null = true;
};

Q_DECLARE_METATYPE(TOracleObject*)

// The server's text forms of a row (composite) and a one-dimensional array, both ways;
// null values are invalid QVariants. A malformed text raises EOracleError.
QByteArray OracleRecordText(const QVariantList& values);
QVariantList OracleParseRecordText(const QByteArray& text);
QByteArray OracleArrayText(const QVariantList& values);
QVariantList OracleParseArrayText(const QByteArray& text);
