#pragma once

#include "NAX_QuerySystem.h"

#include <functional>
#include <vector>

// The built-in constraint types, their readers and handlers, and the constraint list.

// The base of every constraint type: one field reached through one node, and the value as
// it was given (not trimmed).
class TNaxSimpleQueryConstraint : public virtual INaxQueryConstraint {
public:
    TNaxSimpleQueryConstraint(std::shared_ptr<INaxTableNode> node, const QString& value, TNaxMetaData_Field* field);

    std::shared_ptr<INaxTableNodes> GetTableNodes() const override { return m_tableNodes; }
    void WriteToXML(INaxManualXMLWriter& writer) const override;

    std::shared_ptr<INaxTableNode> GetNode() const { return m_node; }
    TNaxMetaData_Field* GetMetaField() const { return m_field; }
    // The value as saved and shown.
    virtual QString GetValue() const { return m_value; }
    // The Type attribute of the saved element.
    virtual QString GetTypeName() const = 0;

protected:
    // The node's alias, "." and the field's NAVN.
    QString Column() const;
    const QString& RawValue() const { return m_value; }
    TNaxMetaData_Field& Field() const { return *m_field; }

private:
    void WriteFieldRef(INaxManualXMLWriter& writer) const;

    std::shared_ptr<INaxTableNodes> m_tableNodes;
    TNaxMetaData_Field* m_field;
    QString m_value;
    std::shared_ptr<INaxTableNode> m_node;
};

// A constraint that the search inspector edits as one of its rows.
class TNaxInspectorEditableSimpleQueryConstraint : public TNaxSimpleQueryConstraint,
                                                    public INaxInspectorEditableQueryConstraint {
public:
    using TNaxSimpleQueryConstraint::TNaxSimpleQueryConstraint;
    std::shared_ptr<INaxTableNode> GetTableNode() const override { return GetNode(); }
    TNaxMetaData_Field* GetField() const override { return GetMetaField(); }
    QString GetValue() const override { return TNaxSimpleQueryConstraint::GetValue(); }
};

// A free-text search of a context field through the server's Contains.
class TNaxContextConstraint : public TNaxInspectorEditableSimpleQueryConstraint {
public:
    using TNaxInspectorEditableSimpleQueryConstraint::TNaxInspectorEditableSimpleQueryConstraint;
    QString GetSQLConstraint() const override;
    QString GetTypeName() const override { return QStringLiteral("Context"); }
};

// Equality, or LIKE when the value holds "%", in the field's character case.
class TNaxSimpleStringConstraint : public TNaxInspectorEditableSimpleQueryConstraint {
public:
    using TNaxInspectorEditableSimpleQueryConstraint::TNaxInspectorEditableSimpleQueryConstraint;
    QString GetSQLConstraint() const override;
    QString GetTypeName() const override { return QStringLiteral("String"); }
};

class TNaxNullConstraint : public TNaxInspectorEditableSimpleQueryConstraint {
public:
    using TNaxInspectorEditableSimpleQueryConstraint::TNaxInspectorEditableSimpleQueryConstraint;
    QString GetSQLConstraint() const override;
    QString GetTypeName() const override { return QStringLiteral("Null"); }
};

// Equality with the value as the field's type takes it.
class TNaxSimpleNormalConstraint : public TNaxInspectorEditableSimpleQueryConstraint {
public:
    using TNaxInspectorEditableSimpleQueryConstraint::TNaxInspectorEditableSimpleQueryConstraint;
    QString GetSQLConstraint() const override;
    QString GetTypeName() const override { return QStringLiteral("Normal"); }
};

// lower..upper, either bound may be left out.
class TNaxSimpleRangeConstraint : public TNaxInspectorEditableSimpleQueryConstraint {
public:
    // Splits the value at its first "..", which it must hold.
    TNaxSimpleRangeConstraint(std::shared_ptr<INaxTableNode> node, const QString& value, TNaxMetaData_Field* field);
    TNaxSimpleRangeConstraint(std::shared_ptr<INaxTableNode> node, const QString& lower, const QString& upper,
                              TNaxMetaData_Field* field);
    QString GetValue() const override { return m_lower + QStringLiteral("..") + m_upper; }
    QString GetSQLConstraint() const override;
    QString GetTypeName() const override { return QStringLiteral("Range"); }

private:
    QString m_lower;
    QString m_upper;
};

// The field's value among the rows of a sub-query, which is SQL of the program's own.
class TNaxInSubQueryConstraint : public TNaxSimpleQueryConstraint {
public:
    using TNaxSimpleQueryConstraint::TNaxSimpleQueryConstraint;
    QString GetSQLConstraint() const override;
    QString GetTypeName() const override { return QStringLiteral("InSubQuery"); }
};

// Makes the constraint of one type for a node, field and value.
using TNaxConstraintFactory =
    std::function<std::shared_ptr<INaxQueryConstraint>(std::shared_ptr<INaxTableNode>, TNaxMetaData_Field*, const QString&)>;

template <class TConstraint>
TNaxConstraintFactory NaxConstraintFactory()
{
    return [](std::shared_ptr<INaxTableNode> node, TNaxMetaData_Field* field, const QString& value) {
        return std::make_shared<TConstraint>(std::move(node), value, field);
    };
}

// Reads the saved Constraint elements of one type name.
class TNaxSimpleQueryConstraintReader final : public INaxQueryConstraintReader {
public:
    TNaxSimpleQueryConstraintReader(const QString& typeName, TNaxConstraintFactory factory);
    QString GetTypeName() const override { return m_typeName; }
    std::shared_ptr<INaxQueryConstraint> CreateFromDOMConstraint(const QDomElement& element,
                                                                 const INaxInternalIDMapping& mapping) const override;

private:
    QString Place() const;

    QString m_typeName;
    TNaxConstraintFactory m_factory;
};

// Reads the saved text constraints ("String"). A text constraint type of its own derives
// from it with its type name and makes its constraint from the same node, field and value.
class TNaxSimpleStringConstraintReader : public INaxQueryConstraintReader {
public:
    QString GetTypeName() const override { return QStringLiteral("String"); }
    std::shared_ptr<INaxQueryConstraint> CreateFromDOMConstraint(const QDomElement& element,
                                                                 const INaxInternalIDMapping& mapping) const override;

protected:
    virtual std::shared_ptr<INaxQueryConstraint> CreateConstraint(std::shared_ptr<INaxTableNode> node,
                                                                   TNaxMetaData_Field* field, const QString& value) const;
};

// Scores a typed value for its constraint type and makes the constraint.
class TNaxQueryConstraintHandler final : public INaxQueryConstraintHandler {
public:
    using TScore = std::function<int(TNaxMetaData_Field& field, const QString& value)>;
    TNaxQueryConstraintHandler(TScore score, TNaxConstraintFactory factory);
    int GetScore(const INaxNodeField& nodeField, const QString& value) const override;
    std::shared_ptr<INaxQueryConstraint> CreateConstraint(const INaxNodeField& nodeField,
                                                          const QString& value) const override;

private:
    TScore m_score;
    TNaxConstraintFactory m_factory;
};

class TNaxQueryConstraints final : public INaxQueryConstraints {
public:
    int GetCount() const override { return int(m_items.size()); }
    std::shared_ptr<INaxQueryConstraint> GetItem(int index) const override;
    QString GetSQL() const override;
    void Add(const std::shared_ptr<INaxQueryConstraint>& constraint) override;
    std::shared_ptr<INaxQueryConstraint> CreateConstraintFor(const INaxNodeField& nodeField,
                                                             const QString& value) const override;
    void Clear() override { m_items.clear(); }
    void WriteToXML(INaxManualXMLWriter& writer) const override;
    std::shared_ptr<INaxInspectorEditableQueryConstraint> FindInspectorConstraint(
        const INaxTableNode* node, const TNaxMetaData_Field* field) const override;

private:
    std::vector<std::shared_ptr<INaxQueryConstraint>> m_items;
};

// The registries in registration order; the process-wide ones are NaxQueryConstraintReaders
// and NaxQueryConstraintHandlers.
class TNAXQueryConstraintReaders final : public INaxQueryConstraintReaders {
public:
    void AddReader(const std::shared_ptr<INaxQueryConstraintReader>& reader) override;
    std::shared_ptr<INaxQueryConstraintReader> FindReader(const QString& typeName) const override;

private:
    std::vector<std::shared_ptr<INaxQueryConstraintReader>> m_readers;
};

class TNAXQueryConstraintHandlers final : public INaxQueryConstraintHandlers {
public:
    std::shared_ptr<INaxQueryConstraintHandler> FindBestHandler(const INaxNodeField& nodeField,
                                                                const QString& value) const override;
    void AddHandler(const std::shared_ptr<INaxQueryConstraintHandler>& handler) override;

private:
    std::vector<std::shared_ptr<INaxQueryConstraintHandler>> m_handlers;
};

// Adds the built-in types in their order: readers Range, Context, String, InSubQuery,
// Normal, NULL; handlers Context, String, Range, Normal, Null.
void NaxAddBuiltInReaders(INaxQueryConstraintReaders& readers);
void NaxAddBuiltInHandlers(INaxQueryConstraintHandlers& handlers);
