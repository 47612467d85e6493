#pragma once

#include "NAX_Treeview.h"
#include "ZyBindValues.h"

#include <vector>

class INAXMetaData;
class TOracleDataSet;

// A relation row from a parent type to a child type; the types are named by ID only.
class TNaxTreeNodeType_ParentChildInfo final : public INaxTreeNodeRelation,
                                               public INaxTreeNodeChildFactory,
                                               public std::enable_shared_from_this<TNaxTreeNodeType_ParentChildInfo> {
public:
    TNaxTreeNodeType_ParentChildInfo(int parentNodeTypeId, int childNodeTypeId, const QString& refreshQuery,
                                     const QString& childQuery, const QString& hasChildrenQuery);
    int GetChildNodeTypeID() const override { return m_childNodeTypeId; }
    QString GetChildQuery() const override { return m_childQuery; }
    QString GetRefreshQuery() const override { return m_refreshQuery; }
    QString GetHasChildrenQuery() const override { return m_hasChildrenQuery; }
    std::shared_ptr<INaxTreeNodeChildFactory> GetChildFactory() override;
    int CreateChildren(INaxTreeNode& parent, INaxTreeNodeType& childType) override;
    // Not knowing counts as yes: without a has-children query the answer is true.
    bool HasChildren(INaxTreeNode& parent, INaxTreeNodeType& childType) override;

private:
    int m_parentNodeTypeId;
    int m_childNodeTypeId;
    QString m_refreshQuery;
    QString m_childQuery;
    QString m_hasChildrenQuery;
};

class TNaxWeaklyReferencedTreeNodeTypeList final : public INaxTreeNodeTypeList {
public:
    int GetCount() const override { return int(m_types.size()); }
    INaxTreeNodeType* GetItem(int index) const override;
    void Add(INaxTreeNodeType* nodeType) override;

private:
    std::vector<INaxTreeNodeType*> m_types;
};

class TNaxTreeNodeType final : public INaxTreeNodeType_Internal {
public:
    TNaxTreeNodeType(int id, const QString& name, TNaxMetaData_Table* table);

    QString GetName() const override { return m_name; }
    std::shared_ptr<INaxTreeNodeTypeHandler> GetHandler() const override { return m_handler; }
    INaxTreeNodeTypeList& GetChildNodeTypes() override { return m_childNodeTypes; }
    int GetID() const override { return m_id; }
    int GetTableID() const override;
    TNaxMetaData_Table* GetTable() const override { return m_table; }
    QString GetSymbolName() const override { return m_symbolName; }
    void SetSymbolName(const QString& name) override;
    std::shared_ptr<INAXGraphicSymbol> GetSymbol() const override { return m_symbol; }
    QString GetDisplayName() const override;
    void SetDisplayName(const QString& displayName) override { m_displayName = displayName; }
    std::shared_ptr<INaxTreeNodeRelation> FindRelationToChildType(const INaxTreeNodeType* childType) const override;
    void AddRelation(const std::shared_ptr<INaxTreeNodeRelation>& relation) override;
    std::shared_ptr<INaxTreeNodeChildFactory> GetChildFactoryFor(INaxTreeNode* parent) override;
    int CreateChildren(INaxTreeNode& parent) override;
    void SetHandler(const std::shared_ptr<INaxTreeNodeTypeHandler>& handler) override { m_handler = handler; }

private:
    int m_id;
    QString m_name;
    QString m_displayName;
    QString m_symbolName;
    std::shared_ptr<INAXGraphicSymbol> m_symbol;
    TNaxMetaData_Table* m_table;
    std::shared_ptr<INaxTreeNodeTypeHandler> m_handler;
    TNaxWeaklyReferencedTreeNodeTypeList m_childNodeTypes;
    std::vector<std::shared_ptr<INaxTreeNodeRelation>> m_relations;
};

// Owns the types, in insertion order, with an index by name sorted at the first look-up
// after any number of additions.
class TNaxStronglyReferencedTreeNodeTypeList final {
public:
    int GetCount() const { return int(m_types.size()); }
    INaxTreeNodeType* GetItem(int index) const;
    INaxTreeNodeType* Add(std::unique_ptr<INaxTreeNodeType> nodeType);
    // The first type with the ID, or none; mustExist changes nothing.
    INaxTreeNodeType* FindByID(int id, bool mustExist) const;
    // Without regard to case; a missing name with mustExist raises.
    INaxTreeNodeType* FindByName(const QString& name, bool mustExist);

private:
    std::vector<std::unique_ptr<INaxTreeNodeType>> m_types;
    std::vector<std::pair<QString, INaxTreeNodeType*>> m_nameIndex;
    bool m_nameIndexUnsorted = false;
};

class TNaxTreeViewSystem : public INaxTreeViewSystem {
public:
    explicit TNaxTreeViewSystem(INAXMetaData* metaData);
    ~TNaxTreeViewSystem() override;

    INaxTreeNodeType* FindNodeTypeByID(int id, bool mustExist) override { return m_nodeTypes.FindByID(id, mustExist); }
    INaxTreeNodeType* FindNodeTypeByName(const QString& name, bool mustExist) override
    {
        return m_nodeTypes.FindByName(name, mustExist);
    }
    // The node types, then their relations.
    std::vector<TZySelect> SelectsToLoad() const override;
    void LoadFrom(std::span<TOracleDataSet* const> dataSets) override;
    void RegisterNodeTypeHandler(const QString& nodeTypeName,
                                 const std::shared_ptr<INaxTreeNodeTypeHandler>& handler) override;
    INaxTreeNodeType* CreateNodeType(const QString& name) override;

    INAXMetaData& GetMetaData() const;

private:
    void LoadNodeTypes(TOracleDataSet& dataSet);
    void LoadRelations(TOracleDataSet& dataSet);
    void ApplyHandler(const QString& nodeTypeName, const std::shared_ptr<INaxTreeNodeTypeHandler>& handler);

    struct TNaxNodeTypeHandlerWaitingToBeRegistered {
        QString nodeTypeName;
        std::shared_ptr<INaxTreeNodeTypeHandler> handler;
    };

    INAXMetaData* m_metaData;
    TNaxStronglyReferencedTreeNodeTypeList m_nodeTypes;
    std::vector<TNaxNodeTypeHandlerWaitingToBeRegistered> m_pendingHandlers;
    bool m_loaded = false;
};

// Makes the model's tree-view system and makes it the process-wide one.
std::shared_ptr<INaxTreeViewSystem> CreateNaxTreeViewSystem(INAXMetaData* metaData);

// The child query of a BARN_QUERY: every "[%%...%%]" section cut out, markers included.
QString RemoveQuerySections(const QString& text);
// The refresh query of a BARN_QUERY: only the markers removed.
QString RemoveQuerySectionMarkers(const QString& text);

// A query of the tree with its node ids in it.
struct TNaxNodeQuery {
    QString sql;
    TZyBindValues binds;
};

// Puts the parent node's ID for every "[%ParentID%]" and, with a node, the node's ID for
// every "[%ID%]" (both found without regard to case). An ID comes from a database row and
// may hold anything, so it never becomes SQL text: outside a string literal the placeholder
// becomes a bind variable, and inside one (where the query writes the quotes itself) the
// ID with its quotes doubled. Placeholders in comments and quoted names stay as written.
TNaxNodeQuery SubstituteNodePlaceholders(const INaxTreeNode& parent, const INaxTreeNode* node, const QString& query);
