#pragma once

#include <QString>
#include <memory>

class INAXMetaData;
class INaxInternalIDMapping;
class INaxManualXMLWriter;
class INaxMetaData_FieldLayout;
class INaxMetaData_FieldsInLayout;
class INaxNodeField;
class INaxTableNode;
class INaxTableNodes;
class QDomElement;
class TNaxMetaData_Field;
class TNaxMetaData_Table;

// The query system: a search is a tree of table nodes (NAX_TableNodes.h) and a list of
// constraints, each a condition on one field reached through one node. What a typed value
// becomes is decided by the registered constraint handlers (the highest score wins); what a
// saved <Constraint> element becomes by the registered readers (found by type name). Both
// registries are open, so that the start-up and viewer packages can add types of their own.

// One condition of a search and its piece of the WHERE clause.
class INaxQueryConstraint {
public:
    virtual ~INaxQueryConstraint() = default;
    // The nodes the condition needs in FROM.
    virtual std::shared_ptr<INaxTableNodes> GetTableNodes() const = 0;
    // Oracle SQL over the nodes' aliases. A typed value that the field cannot hold raises
    // ENaxQueryInputError.
    virtual QString GetSQLConstraint() const = 0;
    // The Constraint element of the saved query: Type, Value and FieldRef.
    virtual void WriteToXML(INaxManualXMLWriter& writer) const = 0;
};

// A constraint that the search inspector shows as one of its rows and edits in place.
class INaxInspectorEditableQueryConstraint : public virtual INaxQueryConstraint {
public:
    virtual std::shared_ptr<INaxTableNode> GetTableNode() const = 0;
    virtual TNaxMetaData_Field* GetField() const = 0;
    virtual QString GetValue() const = 0;
};

// The constraints of one search, in order.
class INaxQueryConstraints {
public:
    virtual ~INaxQueryConstraints() = default;
    virtual int GetCount() const = 0;
    virtual std::shared_ptr<INaxQueryConstraint> GetItem(int index) const = 0;
    // Every constraint's SQL in order, joined by " AND "; empty for no constraints.
    virtual QString GetSQL() const = 0;
    virtual void Add(const std::shared_ptr<INaxQueryConstraint>& constraint) = 0;
    // The constraint the best handler makes of the value; it is not added.
    virtual std::shared_ptr<INaxQueryConstraint> CreateConstraintFor(const INaxNodeField& nodeField,
                                                                     const QString& value) const = 0;
    virtual void Clear() = 0;
    // The Constraints element holding every constraint's element.
    virtual void WriteToXML(INaxManualXMLWriter& writer) const = 0;
    // The first inspector-editable constraint on that very node and field; none when none.
    virtual std::shared_ptr<INaxInspectorEditableQueryConstraint> FindInspectorConstraint(
        const INaxTableNode* node, const TNaxMetaData_Field* field) const = 0;
};

// Makes constraints of one type from saved Constraint elements.
class INaxQueryConstraintReader {
public:
    virtual ~INaxQueryConstraintReader() = default;
    virtual QString GetTypeName() const = 0;
    virtual std::shared_ptr<INaxQueryConstraint> CreateFromDOMConstraint(const QDomElement& element,
                                                                         const INaxInternalIDMapping& mapping) const = 0;
};

// Offers to turn a typed value into a constraint of its type.
class INaxQueryConstraintHandler {
public:
    virtual ~INaxQueryConstraintHandler() = default;
    virtual int GetScore(const INaxNodeField& nodeField, const QString& value) const = 0;
    virtual std::shared_ptr<INaxQueryConstraint> CreateConstraint(const INaxNodeField& nodeField,
                                                                  const QString& value) const = 0;
};

class INaxQueryConstraintReaders {
public:
    virtual ~INaxQueryConstraintReaders() = default;
    // A reader whose type name another reader has (ignoring case) is an assertion failure.
    virtual void AddReader(const std::shared_ptr<INaxQueryConstraintReader>& reader) = 0;
    // The reader of the type name, ignoring ASCII case; none when none.
    virtual std::shared_ptr<INaxQueryConstraintReader> FindReader(const QString& typeName) const = 0;
};

class INaxQueryConstraintHandlers {
public:
    virtual ~INaxQueryConstraintHandlers() = default;
    // The handler with the highest score; of equal scores the one registered first. None
    // only when every score is -1000 or less.
    virtual std::shared_ptr<INaxQueryConstraintHandler> FindBestHandler(const INaxNodeField& nodeField,
                                                                        const QString& value) const = 0;
    virtual void AddHandler(const std::shared_ptr<INaxQueryConstraintHandler>& handler) = 0;
};

// The process-wide registries. Each is made on first use with the built-in types
// registered (readers Range, Context, String, InSubQuery, Normal, NULL; handlers Context,
// String, Range, Normal, Null, in that order), so registering never depends on the order
// in which the program's parts start.
INaxQueryConstraintReaders& NaxQueryConstraintReaders();
INaxQueryConstraintHandlers& NaxQueryConstraintHandlers();
void NaxRegisterConstraintReader(const std::shared_ptr<INaxQueryConstraintReader>& reader);
void NaxRegisterConstraintHandler(const std::shared_ptr<INaxQueryConstraintHandler>& handler);

// The builder states.
enum : int { kNaxQueryStateNew = 0, kNaxQueryStateConstraints = 1, kNaxQueryStatePrepared = 2 };

// Turns a search into one Oracle SELECT text over a root table's foreign-key tree.
class INaxQueryBuilder {
public:
    virtual ~INaxQueryBuilder() = default;
    virtual std::shared_ptr<INaxTableNode> GetRootTableNode() const = 0;
    virtual std::shared_ptr<INaxQueryConstraints> GetConstraints() const = 0;
    virtual bool GetIncludeRowID() const = 0;
    virtual void SetIncludeRowID(bool include) = 0;
    // A new root is expanded five levels deep and numbered in pre-order; nothing else is
    // reset.
    virtual void SetRootTableNode(const std::shared_ptr<INaxTableNode>& node) = 0;
    virtual TNaxMetaData_Table* GetRootTable() const = 0;
    virtual void SetRootTable(TNaxMetaData_Table* table) = 0;
    // Forgets the tree, the constraints and the prepared lists; the state stays.
    virtual void Clear() = 0;
    virtual QString GetSQL() = 0;
    virtual std::shared_ptr<INaxTableNodes> GetAllTableNodes() const = 0;
    // 0 none, 1 the root's primary key, 2 the named field of the root.
    virtual int GetOrderByMode() const = 0;
    virtual void SetOrderByMode(int mode) = 0;
    virtual QString GetOrderByFieldName() const = 0;
    virtual void SetOrderByFieldName(const QString& name) = 0;
    virtual bool GetUseOuterJoins() const = 0;
    virtual void SetUseOuterJoins(bool use) = 0;
    virtual std::shared_ptr<INaxMetaData_FieldLayout> GetFieldLayout() const = 0;
    // Takes effect when the builder next enters state 1.
    virtual void SetFieldLayout(const std::shared_ptr<INaxMetaData_FieldLayout>& layout) = 0;
    virtual int GetState() const = 0;
    // Steps to the state; going back passes through state 1 again, which empties the
    // constraints.
    virtual void EnsureState(int state) = 0;
    // The select list's fields; none without a field layout or before state 1.
    virtual std::shared_ptr<INaxMetaData_FieldsInLayout> GetFieldsInLayout() const = 0;
    // The saved query: the nodes the constraints need, with their ancestors and always the
    // root, as nested Node elements, then the Constraints element. Prepares the builder.
    virtual QString SaveToXML() = 0;
    // Replaces the constraints with those of a saved query, its node ids mapped onto this
    // builder's tree; the tree, field layout and options stay, and the builder is left in
    // state 1. An error leaves the constraints read before it.
    virtual void LoadFromXML(const QString& text) = 0;
};

class INaxInspectorRow;
class INaxSearchTreeLayout;
class QWidget;

// Binds a search inspector control to the query system: rows built from a search layout,
// their texts turned into the builder's constraints and back, and written into a layout.
class INaxQueryInspector {
public:
    virtual ~INaxQueryInspector() = default;
    // The bound control; nullptr until set.
    virtual QWidget* GetInspector() const = 0;
    // Only a search inspector control or nullptr is accepted.
    virtual void SetInspector(QWidget* control) = 0;
    // Shows the builder's inspector constraints in the rows; rows without one are emptied.
    virtual void ReadFromQuery(INaxQueryBuilder& builder) = 0;
    // Replaces the builder's constraints by those of the non-empty rows.
    virtual void WriteToQuery(INaxQueryBuilder& builder) = 0;
    // Rewrites the layout's root group from the rows.
    virtual void SaveToLayout(INaxSearchTreeLayout& layout) = 0;
    // Clears the control and builds the rows of the layout.
    virtual void LoadFromLayout(INaxSearchTreeLayout& layout) = 0;
    // The row that holds this very node field; nullptr when none, unless raiseWhenMissing.
    virtual INaxInspectorRow* FindRow(const INaxNodeField& nodeField, bool raiseWhenMissing) = 0;
    // The row whose node field has this very table node and this field.
    virtual INaxInspectorRow* FindRowEx(const INaxTableNode& tableNode, const TNaxMetaData_Field& field,
        bool raiseWhenMissing) = 0;
    virtual void SetRowSearchText(const INaxNodeField& nodeField, const QString& text) = 0;
    // Posts the value being edited first.
    virtual QString GetRowSearchText(const INaxNodeField& nodeField) = 0;
};

// The SELECT of the object ids (the root's primary key) that a query saved for the table
// selects.
QString BuildSQLFromQueryXML(const std::shared_ptr<INAXMetaData>& metaData, int tableId, const QString& queryXml);
