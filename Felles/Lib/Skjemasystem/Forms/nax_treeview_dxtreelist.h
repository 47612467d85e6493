#pragma once

#include "NAX_TreeNodes_Imp.h"
#include "NAX_Treeview_Imp.h"

#include <QPointer>
#include <vector>

class TNaxTreeList;
class TNaxTreeListNode;

// An object tree on screen: every visible node is one node of a tree list, and an
// invisible root node stands for the list itself, so that its children are the list's
// top-level nodes. The tree list belongs to its frame (TfraMetaTreeview), which also turns
// the list's events into the tree view's. The list owns its nodes; a parent's child list
// owns the tree nodes. Main thread only.

// What a visible node answers besides being a tree node.
class INaxDXTreelistNode {
public:
    virtual ~INaxDXTreelistNode() = default;
    virtual TNaxTreeListNode* GetTreeListNode() const = 0;
};

// What the root and the visible nodes share: the child list and its mirror in the list.
class TNaxTreeNode_DXTreelistBase : public TNaxTreeNodeBase {
public:
    using TNaxTreeNodeBase::TNaxTreeNodeBase;

    int GetChildCount() const override { return int(m_children.size()); }
    INaxTreeNodePtr GetChild(int index) const override;
    void RemoveChild(const INaxTreeNodePtr& child, bool fireChangeNode) override;
    void InsertChildBefore(const INaxTreeNodePtr& newChild, const INaxTreeNodePtr& existingChild) override;
    void SortChildren(const TNaxTreeNodeCompare& compare, bool recursive) override;

    // Puts the list's nodes of the children in child-list order.
    virtual void SyncChildOrder() = 0;
    virtual void CollapseChildren();
    virtual void ExpandChildren();
    virtual TNaxTreeList* GetTreeListControl() const = 0;

protected:
    // A new last child of the type with a list node of its own.
    INaxTreeNodePtr AddChildNode(INaxTreeNodeType* nodeType);
    // The list node the children's list nodes go under; none for the top level.
    virtual TNaxTreeListNode* ChildListParent() const = 0;
    void BeginAddingChildren(qsizetype expectedCount) override;
    void EndAddingChildren() override;
    // The list nodes of the children from the first given on.
    QList<TNaxTreeListNode*> ChildTreeListNodes(qsizetype first = 0) const;
    // Empties the child list, marking every child deleted; their list nodes are gone already.
    void ForgetChildren();

private:
    std::vector<INaxTreeNodePtr> m_children;
    // While children are being added: the first of them, whose list nodes are not yet in
    // the list; -1 otherwise.
    qsizetype m_firstAdding = -1;
};

class TNaxTreeview_DXTreeList;

class TNaxTreeRootNode_DXTreelist final : public TNaxTreeNode_DXTreelistBase {
public:
    TNaxTreeRootNode_DXTreelist(std::shared_ptr<INaxDBServices> services, const QString& schemaName,
                                TNaxTreeList* control, INaxTreeNodeType* nodeType, INaxTreeview_Internal* treeview);

    QString GetCaption() const override { return m_caption; }
    void SetCaption(const QString& caption) override { m_caption = caption; }
    std::shared_ptr<INaxDBServices> GetDBServices() const override;
    QString GetSchemaName() const override;
    INaxTreeview* GetTreeview() const override { return m_treeview; }
    INaxTreeNode* GetParent() const override { return nullptr; }
    INaxTreeNodePtr AddChild(INaxTreeNodeType* nodeType) override;
    INaxTreeNodePtr AddSibling(INaxTreeNodeType* nodeType) override;
    bool GetExpanded() const override { return true; }
    void SetExpanded(bool) override {}
    bool GetSelected() const override { return false; }
    void SetSelected(bool) override {}
    void SetHasChildren(bool) override {}
    void ExpandAll() override { ExpandChildren(); }
    void CollapseAll() override { CollapseChildren(); }
    int LoadChildrenIfNeeded() override { return 0; }
    void Internal_DeleteChildren(bool fireChangeNode) override;
    void SyncChildOrder() override;
    TNaxTreeList* GetTreeListControl() const override;

protected:
    QString ClassName() const override { return QStringLiteral("TNaxTreeRootNode_DXTreelist"); }
    TNaxTreeListNode* ChildListParent() const override { return nullptr; }

private:
    QString m_caption;
    QPointer<TNaxTreeList> m_control;
    INaxTreeview_Internal* m_treeview;
};

class TNaxTreeNode_DXTreelist final : public TNaxTreeNode_DXTreelistBase, public INaxDXTreelistNode {
public:
    TNaxTreeNode_DXTreelist(INaxTreeNode* parent, INaxTreeNodeType* nodeType, TNaxTreeListNode* treeListNode);

    QString GetCaption() const override;
    void SetCaption(const QString& caption) override;
    INaxTreeview* GetTreeview() const override;
    INaxTreeNode* GetParent() const override;
    INaxTreeNodePtr AddChild(INaxTreeNodeType* nodeType) override;
    INaxTreeNodePtr AddSibling(INaxTreeNodeType* nodeType) override;
    bool GetExpanded() const override;
    void SetExpanded(bool expanded) override;
    bool GetSelected() const override;
    void SetSelected(bool selected) override;
    void SetHasChildren(bool hasChildren) override;
    void ExpandAll() override;
    void CollapseAll() override;
    // Loads the children the first time a node that shows its expand button is opened; a
    // node whose child queries give nothing loses the button.
    int LoadChildrenIfNeeded() override;
    void Internal_DeleteChildren(bool fireChangeNode) override;
    void MarkDeleted() override;
    void SyncChildOrder() override;
    TNaxTreeList* GetTreeListControl() const override;
    TNaxTreeListNode* GetTreeListNode() const override;

protected:
    QString ClassName() const override { return QStringLiteral("TNaxTreeNode_DXTreelist"); }
    void SymbolChanged() override;
    TNaxTreeListNode* ChildListParent() const override { return OwnTreeListNode(); }

private:
    // The node's list node; a deleted node has none, and using it is an internal error.
    TNaxTreeListNode* OwnTreeListNode() const;
    TNaxTreeList* Control() const;

    TNaxTreeListNode* m_treeListNode;
    INaxTreeNode* m_parent;
};

// The tree view over a tree list.
class TNaxTreeview_DXTreeList final : public TNaxTreeview {
public:
    TNaxTreeview_DXTreeList(std::shared_ptr<INaxDBServices> services, TNaxTreeList* control, const QString& rootSchemaName);
    ~TNaxTreeview_DXTreeList() override;

    std::shared_ptr<INaxImageList> GetImageList() override { return m_imageList; }
    void ClearSelection() override;
    bool GetHideFocusRect() const override;
    bool GetHideSelection() const override;
    void SetHideFocusRect(bool hide) override;
    void SetHideSelection(bool hide) override;
    QObject* GetTreeListControl() const override;
    bool GetMultiSelect() const override;
    void SetMultiSelect(bool multiSelect) override;
    INaxTreeNodePtr GetSelectedNode() const override;
    void SelectNode(const INaxTreeNodePtr& node) override;
    INaxTreeNodePtr GetFocusedNode() const override;
    // The root has no list node: focusing it changes nothing.
    void SetFocusedNode(const INaxTreeNodePtr& node) override;
    int GetSelectedCount() const override;
    std::shared_ptr<INaxTreeNodeList> GetSelectedNodes() const override;
    void Repaint() override;
    // A root made while another one still shows nodes empties the list first.
    INaxTreeNodePtr CreateRootNode(INaxTreeNodeType* nodeType) override;
    void BeginUpdate() override;
    void EndUpdate() override;

private:
    TNaxTreeList* Control() const;

    QPointer<TNaxTreeList> m_control;
    std::shared_ptr<INaxDBServices> m_services;
    QString m_rootSchemaName;
    std::shared_ptr<INaxImageList> m_imageList;
};

// The tree node a list node of a tree stands for; the tolerant form gives none for none.
INaxTreeNodePtr TreeNodeOfTreeListNode(TNaxTreeListNode* treeListNode);
INaxTreeNodePtr TreeNodeOfTreeListNodeOrNone(TNaxTreeListNode* treeListNode);
// None for none and for the root.
TNaxTreeListNode* TreeListNodeOfTreeNode(const INaxTreeNodePtr& node);
void AttachTreeNodeToTreeListNode(TNaxTreeListNode* treeListNode, INaxDXTreelistNode* node);
