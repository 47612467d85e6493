#pragma once

#include <QString>
#include <memory>
#include <vector>

class INAXMetaData;
class INAXTableJoin;
class INaxManualXMLWriter;
class INaxMetaData_FieldPairs;
class INaxTableNodes;
class TNAXPathExpression;
class TNAXPathExpressionAtom;
class TNaxMetaData_Field;
class TNaxMetaData_ForeignKey;
class TNaxMetaData_Table;

// The tree every query, search layout and field layout is formulated over: the root is the
// table searched, every other node one occurrence of a table reached from its parent over
// one foreign key. The same table may occur many times, each occurrence a node of its own
// with its own alias and id.
//
// A parent holds its children and each child its join; a child refers to its parent
// without holding it. So a tree lives as long as its root is held, and whoever keeps nodes
// of a tree keeps its root too (the query builder, the field layout). A node whose root is
// gone has no parent any more.

// One occurrence of a table in a query tree.
class INaxTableNode {
public:
    virtual ~INaxTableNode() = default;

    virtual TNaxMetaData_Table* GetTable() const = 0;
    // None for the root.
    virtual std::shared_ptr<INaxTableNode> GetParent() const = 0;
    virtual std::shared_ptr<INaxTableNodes> GetChildren() const = 0;
    // The join to the parent; none for the root.
    virtual std::shared_ptr<INAXTableJoin> GetJoin() const = 0;
    // The key's display name when the node is reached over a key towards the key's
    // to-table; otherwise (the root, a node reached over an inverse key, a key without a
    // display name) the table's.
    virtual QString GetDisplayName() const = 0;
    // The SQL alias; empty until the query builder gives one.
    virtual QString GetAlias() const = 0;
    virtual void SetAlias(const QString& alias) = 0;
    // 0 until numbered.
    virtual int GetID() const = 0;
    virtual void SetID(int id) = 0;

    // A new child reached over the key, which must touch this node's table.
    virtual std::shared_ptr<INaxTableNode> CreateChildFromForeignKey(TNaxMetaData_ForeignKey* key) = 0;
    // The node the path leads to from this one; the path's first table must be this node's.
    // With reuse, a step that an existing child already takes goes to that child, so that
    // walking a path twice gives the same node; without, every walk adds new nodes.
    virtual std::shared_ptr<INaxTableNode> FindNodeByPathExpression(const TNAXPathExpression& path, bool reuse) = 0;
    // The same for a path text, such as "GJENSTAND.MAAL_HID" or "STED->FOTOARK"; a text that
    // does not resolve raises before anything is added to the tree.
    virtual std::shared_ptr<INaxTableNode> FindNodeByPath(const QString& path, bool reuse) = 0;
    // A child of the table over the first key between the two tables (a warning when there
    // are several, an error when there is none). With reuse, an existing child of that
    // table, or else the parent when it is of that table.
    virtual std::shared_ptr<INaxTableNode> GetChildForTable(TNaxMetaData_Table* table, bool reuse) = 0;
    // A child over the step's key; with reuse, the first existing child over that key.
    virtual std::shared_ptr<INaxTableNode> GetChildForForeignKey(const TNAXPathExpressionAtom& atom, bool reuse) = 0;
    virtual std::shared_ptr<INAXMetaData> GetMetaData() const = 0;

    // Expands the foreign keys to the depth, then fills the list with the whole tree in
    // pre-order and numbers the nodes 1, 2, 3 ... in that order.
    virtual void BuildTree(INaxTableNodes& nodes, int depth) = 0;
    // Adds a child for every key the query system follows from this node's table, each
    // expanded in turn to one level less; depth 0 adds nothing. A key is followed from its
    // from-table unless it is marked inverse, and from its to-table only when it is; never
    // back to the table of the given parent. Expanding a node that has children adds a
    // second set.
    virtual void ExpandForeignKeys(const INaxTableNode* parent, int depth) = 0;
};

// An ordered list of nodes that holds them. Duplicates are possible where not said
// otherwise; "present" means that very node.
class INaxTableNodes {
public:
    virtual ~INaxTableNodes() = default;
    virtual int GetCount() const = 0;
    virtual std::shared_ptr<INaxTableNode> GetItem(int index) const = 0;
    virtual void Add(const std::shared_ptr<INaxTableNode>& node) = 0;
    // Appends the other list's nodes, those present only with allowDuplicates; returns the
    // number appended.
    virtual int AddNodes(const INaxTableNodes* other, bool allowDuplicates) = 0;
    // The node and then its descendants, in pre-order.
    virtual void AddRecursive(const std::shared_ptr<INaxTableNode>& node) = 0;
    // For each node present at the start, appends its parent and the parent's ancestors
    // up to the first one present.
    virtual void AddMissingAncestors() = 0;
    virtual bool ContainsTable(const TNaxMetaData_Table* table) const = 0;
    virtual bool Contains(const INaxTableNode* node) const = 0;
    // The first node of the table; none when there is none.
    virtual std::shared_ptr<INaxTableNode> FindByTable(const TNaxMetaData_Table* table) const = 0;
    // The first node joined over the key; none when there is none.
    virtual std::shared_ptr<INaxTableNode> FindByForeignKey(const TNaxMetaData_ForeignKey* key) const = 0;
    virtual void Clear() = 0;
    // Node i (from 0) gets the id start + i.
    virtual void AssignIDs(int start) = 0;
};

// The join of a node to its parent over a foreign key.
class INAXTableJoin {
public:
    virtual ~INAXTableJoin() = default;
    virtual TNaxMetaData_ForeignKey* GetForeignKey() const = 0;
    virtual std::shared_ptr<INaxTableNode> GetParentNode() const = 0;
    virtual std::shared_ptr<INaxTableNode> GetChildNode() const = 0;
    virtual bool GetOuter() const = 0;
    virtual void SetOuter(bool outer) = 0;
    // The key's pairs.
    virtual INaxMetaData_FieldPairs& GetFieldPairs() const = 0;
    // The join condition in the client's Oracle SQL, over the two nodes' aliases: one
    // parent.field=child.field per field pair, joined by " AND ", each with "(+)" on the
    // child's side when the join is outer.
    virtual QString GetSQL() const = 0;
};

class INAXTableJoins {
public:
    virtual ~INAXTableJoins() = default;
    virtual int GetCount() const = 0;
    virtual std::shared_ptr<INAXTableJoin> GetItem(int index) const = 0;
    virtual void Add(const std::shared_ptr<INAXTableJoin>& join) = 0;
    virtual void Clear() = 0;
    // The joins' conditions joined by " AND "; empty for no joins.
    virtual QString GetSQL() const = 0;
};

// A field as reached through a node of a query tree: what constraints, search-layout
// fields and inspector rows search.
class INaxNodeField {
public:
    virtual ~INaxNodeField() = default;
    virtual std::shared_ptr<INaxTableNode> GetTableNode() const = 0;
    virtual TNaxMetaData_Field* GetField() const = 0;
};

class TNaxTableNode final : public INaxTableNode, public std::enable_shared_from_this<TNaxTableNode> {
public:
    // A new root of the table.
    static std::shared_ptr<TNaxTableNode> CreateRoot(TNaxMetaData_Table* table);

    TNaxMetaData_Table* GetTable() const override { return m_table; }
    std::shared_ptr<INaxTableNode> GetParent() const override { return m_parent.lock(); }
    std::shared_ptr<INaxTableNodes> GetChildren() const override { return m_children; }
    std::shared_ptr<INAXTableJoin> GetJoin() const override { return m_join; }
    QString GetDisplayName() const override;
    QString GetAlias() const override { return m_alias; }
    void SetAlias(const QString& alias) override { m_alias = alias; }
    int GetID() const override { return m_id; }
    void SetID(int id) override { m_id = id; }
    std::shared_ptr<INaxTableNode> CreateChildFromForeignKey(TNaxMetaData_ForeignKey* key) override;
    std::shared_ptr<INaxTableNode> FindNodeByPathExpression(const TNAXPathExpression& path, bool reuse) override;
    std::shared_ptr<INaxTableNode> FindNodeByPath(const QString& path, bool reuse) override;
    std::shared_ptr<INaxTableNode> GetChildForTable(TNaxMetaData_Table* table, bool reuse) override;
    std::shared_ptr<INaxTableNode> GetChildForForeignKey(const TNAXPathExpressionAtom& atom, bool reuse) override;
    std::shared_ptr<INAXMetaData> GetMetaData() const override;
    void BuildTree(INaxTableNodes& nodes, int depth) override;
    void ExpandForeignKeys(const INaxTableNode* parent, int depth) override;

private:
    explicit TNaxTableNode(TNaxMetaData_Table* table);

    TNaxMetaData_Table* m_table;
    std::weak_ptr<INaxTableNode> m_parent;
    std::shared_ptr<INaxTableNodes> m_children;
    std::shared_ptr<INAXTableJoin> m_join;
    QString m_alias;
    int m_id = 0;
};

class TNaxTableNodes final : public INaxTableNodes {
public:
    int GetCount() const override { return int(m_nodes.size()); }
    std::shared_ptr<INaxTableNode> GetItem(int index) const override;
    void Add(const std::shared_ptr<INaxTableNode>& node) override;
    int AddNodes(const INaxTableNodes* other, bool allowDuplicates) override;
    void AddRecursive(const std::shared_ptr<INaxTableNode>& node) override;
    void AddMissingAncestors() override;
    bool ContainsTable(const TNaxMetaData_Table* table) const override;
    bool Contains(const INaxTableNode* node) const override;
    std::shared_ptr<INaxTableNode> FindByTable(const TNaxMetaData_Table* table) const override;
    std::shared_ptr<INaxTableNode> FindByForeignKey(const TNaxMetaData_ForeignKey* key) const override;
    void Clear() override { m_nodes.clear(); }
    void AssignIDs(int start) override;

private:
    std::vector<std::shared_ptr<INaxTableNode>> m_nodes;
};

class TNAXTableJoins final : public INAXTableJoins {
public:
    int GetCount() const override { return int(m_joins.size()); }
    std::shared_ptr<INAXTableJoin> GetItem(int index) const override;
    void Add(const std::shared_ptr<INAXTableJoin>& join) override;
    void Clear() override { m_joins.clear(); }
    QString GetSQL() const override;

private:
    std::vector<std::shared_ptr<INAXTableJoin>> m_joins;
};

class TNaxNodeField final : public INaxNodeField {
public:
    TNaxNodeField(std::shared_ptr<INaxTableNode> node, TNaxMetaData_Field* field);
    std::shared_ptr<INaxTableNode> GetTableNode() const override { return m_node; }
    TNaxMetaData_Field* GetField() const override { return m_field; }

private:
    std::shared_ptr<INaxTableNode> m_node;
    TNaxMetaData_Field* m_field;
};

// Writes the root's Node element (attributes ID and TableID) with, nested inside it, the
// elements of those of its descendants that are in `written`; a node that is not in it is
// left out with its whole subtree. Saved queries and layouts carry the part of the tree
// they use this way, so that a reader can map their node ids onto its own tree.
void NaxWriteNodeTree(INaxManualXMLWriter& writer, const INaxTableNode& root, const INaxTableNodes& written);
