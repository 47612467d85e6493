#pragma once

#include "NAX_Properties.h"
#include "NAX_Treeview.h"

#include <vector>

class TOracleDataSet;
class TOracleField;

// The control-independent part of a node: its type, ID, properties, symbol and services,
// the loading of its children through the child queries, refresh, find and delete. The
// concrete node keeps the caption, the parent, the children and the expanded and selected
// states where its control wants them.
class TNaxTreeNodeBase : public INaxTreeNode_Internal, public std::enable_shared_from_this<TNaxTreeNodeBase> {
public:
    explicit TNaxTreeNodeBase(INaxTreeNodeType* nodeType);

    int GetImageIndex() const override;
    std::shared_ptr<INAXGraphicSymbol> GetSymbol() const override { return m_symbol; }
    void SetSymbol(const std::shared_ptr<INAXGraphicSymbol>& symbol) override;
    QString GetSymbolName() const override;
    void SetSymbolName(const QString& name) override;
    INaxTreeNodeType* GetNodeType() const override { return m_nodeType; }
    QString GetID() const override { return m_id; }
    std::shared_ptr<INaxDBServices> GetDBServices() const override;
    QString GetSchemaName() const override;
    std::shared_ptr<INaxDBServices> GetOwnDBServices() const override { return m_ownServices; }
    QString GetOwnSchemaName() const override { return m_ownSchemaName; }
    int GetTableID() const override;
    void Sort(const TNaxTreeNodeCompare& compare, bool recursive) override;
    INaxTreeNodePtr FindChild(const QString& id, INaxTreeNodeType* nodeType, int depth, bool mustExist) override;
    void SetDBServices(const std::shared_ptr<INaxDBServices>& services) override { m_ownServices = services; }
    void SetOwnSchemaName(const QString& schemaName) override { m_ownSchemaName = schemaName; }
    void SetID(const QString& id) override { m_id = id; }
    std::shared_ptr<void> GetLinkedObject() const override { return m_linkedObject; }
    void SetLinkedObject(const std::shared_ptr<void>& object) override { m_linkedObject = object; }
    INaxProperties& GetProperties() override { return m_properties; }
    int LoadChildren() override;
    int AddChildrenFromQuery(const QString& query, INaxTreeNodeType* childType) override;
    bool QueryReturnsRows(const QString& query) override;
    void RefreshNode() override;
    void ReloadChildren() override;
    bool HasChildren() override;
    TNaxMetaData_Table* GetTable() const override;
    void Focus() override;
    void Delete() override;
    void DeleteChildren() override { Internal_DeleteChildren(true); }
    void MarkDeleted() override;
    void MarkChildrenDeleted() override;
    bool IsDeleted() const override { return m_deleted; }

protected:
    // Children added between these two are shown together at the end, as one insertion
    // into the control, instead of one by one; until then they may be filled but not used on
    // screen. The expected count only reserves room.
    virtual void BeginAddingChildren(qsizetype /*expectedCount*/) {}
    virtual void EndAddingChildren() {}

    virtual QString ClassName() const = 0;
    // A node that is used after it left its tree is an internal error.
    virtual void VerifyNotDeleted() const;
    virtual void SymbolChanged() {}
    // ChangeNode after a deletion moved the focus.
    void MaybeFireChangeNodeEvent(const INaxTreeNodePtr& oldFocused, const INaxTreeNodePtr& newFocused);

private:
    INaxTreeNodeType* m_nodeType;
    QString m_id;
    std::shared_ptr<void> m_linkedObject;
    std::shared_ptr<INaxDBServices> m_ownServices;
    QString m_ownSchemaName;
    TNaxProperties m_properties;
    bool m_deleted = false;
    std::shared_ptr<INAXGraphicSymbol> m_symbol;
};

// Sorts in place by quicksort; equal nodes may change their order.
void SortTreeNodeList(std::vector<INaxTreeNodePtr>& list, const TNaxTreeNodeCompare& compare);
