#pragma once

#include "NAX_TreeNodes_Imp.h"
#include "NAX_Treeview_Imp.h"

#include <vector>

class TNaxMemoryTreeview;

// A node kept in memory only: what a tree needs without a control (tests, and the model
// that a tree-list control shows). A node's expand button is its has-children flag; its
// children load at the first expansion of a node that shows the button.
class TNaxMemoryTreeNode final : public TNaxTreeNodeBase {
public:
    TNaxMemoryTreeNode(INaxTreeNodeType* nodeType, TNaxMemoryTreeview* treeview, TNaxMemoryTreeNode* parent);

    QString GetCaption() const override { return m_caption; }
    void SetCaption(const QString& caption) override { m_caption = caption; }
    INaxTreeNodePtr AddChild(INaxTreeNodeType* nodeType) override;
    INaxTreeNodePtr AddSibling(INaxTreeNodeType* nodeType) override;
    int GetChildCount() const override { return int(m_children.size()); }
    INaxTreeNodePtr GetChild(int index) const override;
    bool GetExpanded() const override { return m_expanded; }
    void SetExpanded(bool expanded) override;
    bool GetSelected() const override;
    void SetSelected(bool selected) override;
    int LoadChildren() override;
    int LoadChildrenIfNeeded() override;
    void ExpandAll() override;
    void CollapseAll() override;
    INaxTreeNode* GetParent() const override { return m_parent; }
    INaxTreeview* GetTreeview() const override;
    void SetHasChildren(bool hasChildren) override { m_hasChildren = hasChildren; }
    // The expand button shows.
    bool GetHasChildren() const { return m_hasChildren; }
    void RemoveChild(const INaxTreeNodePtr& child, bool fireChangeNode) override;
    void Internal_DeleteChildren(bool fireChangeNode) override;
    void InsertChildBefore(const INaxTreeNodePtr& newChild, const INaxTreeNodePtr& existingChild) override;
    void SortChildren(const TNaxTreeNodeCompare& compare, bool recursive) override;

protected:
    QString ClassName() const override { return QStringLiteral("TNaxMemoryTreeNode"); }
    void SymbolChanged() override { VerifyNotDeleted(); }

private:
    // Takes the children out of the tree; the focus leaves them, with ChangeNode when asked.
    void DetachChildren(std::vector<INaxTreeNodePtr> children, bool fireChangeNode);

    TNaxMemoryTreeview* m_treeview;
    TNaxMemoryTreeNode* m_parent;
    QString m_caption;
    std::vector<INaxTreeNodePtr> m_children;
    bool m_expanded = false;
    bool m_hasChildren = false;
    bool m_childrenLoaded = false;
};

// A tree view without a control: focus and selection in memory, the image list of the
// "16x16" format. Every root it makes uses the services it was given.
class TNaxMemoryTreeview : public TNaxTreeview {
public:
    explicit TNaxMemoryTreeview(std::shared_ptr<INaxDBServices> services);

    std::shared_ptr<INaxImageList> GetImageList() override;
    void ClearSelection() override { m_selected.clear(); }
    bool GetHideFocusRect() const override { return m_hideFocusRect; }
    bool GetHideSelection() const override { return m_hideSelection; }
    void SetHideFocusRect(bool hide) override { m_hideFocusRect = hide; }
    void SetHideSelection(bool hide) override { m_hideSelection = hide; }
    QObject* GetTreeListControl() const override { return nullptr; }
    bool GetMultiSelect() const override { return m_multiSelect; }
    void SetMultiSelect(bool multiSelect) override { m_multiSelect = multiSelect; }
    INaxTreeNodePtr GetSelectedNode() const override;
    void SelectNode(const INaxTreeNodePtr& node) override;
    INaxTreeNodePtr GetFocusedNode() const override { return m_focused; }
    // Fires ChangeNode (from the node focused before) when the focus moves.
    void SetFocusedNode(const INaxTreeNodePtr& node) override;
    int GetSelectedCount() const override { return int(m_selected.size()); }
    std::shared_ptr<INaxTreeNodeList> GetSelectedNodes() const override;
    void Repaint() override {}
    INaxTreeNodePtr CreateRootNode(INaxTreeNodeType* nodeType) override;
    void EndUpdate() override;

    bool IsSelected(const INaxTreeNode* node) const;
    // Adds the node to the selection (in place of it without multi-select) and focuses it.
    void AddToSelection(const INaxTreeNodePtr& node);
    void RemoveFromSelection(const INaxTreeNode* node);
    // Deleted nodes leave the selection and the focus, without ChangeNode.
    void ForgetDeletedNodes();

private:
    std::shared_ptr<INaxDBServices> m_services;
    INaxTreeNodePtr m_focused;
    std::vector<INaxTreeNodePtr> m_selected;
    bool m_multiSelect = false;
    bool m_hideFocusRect = false;
    bool m_hideSelection = false;
};
