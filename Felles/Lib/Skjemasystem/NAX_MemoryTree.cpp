/*
 * Keeps a tree of nodes in memory, together with the treeview's selection and focus. Nodes own
 * their children through shared pointers, hold raw pointers to their parent and treeview, and load
 * their children on the first expansion. Removing children marks them deleted, then asks the
 * treeview to drop deleted nodes from its selection and focus. A change-node event may then fire
 * if the focus moved. Selecting a node is routed to the treeview, which also moves the focus.
 */
#include "NAX_MemoryTree.h"

#include "NAX_GraphicSymbols.h"
#include "NaxException.h"

#include <algorithm>

TNaxMemoryTreeNode::TNaxMemoryTreeNode(INaxTreeNodeType* nodeType, TNaxMemoryTreeview* treeview,
                                       TNaxMemoryTreeNode* parent)
    : TNaxTreeNodeBase(nodeType), m_treeview(treeview), m_parent(parent)
{
    NAX_ASSERT(treeview);
}

INaxTreeNodePtr TNaxMemoryTreeNode::AddChild(INaxTreeNodeType* nodeType)
{
    // The new child shares this node's treeview and points back to this node through a raw
    // pointer.
    m_children.push_back(std::make_shared<TNaxMemoryTreeNode>(nodeType, m_treeview, this));
    return m_children.back();
}

INaxTreeNodePtr TNaxMemoryTreeNode::AddSibling(INaxTreeNodeType* nodeType)
{
    NAX_ASSERT(m_parent);
    auto sibling = std::make_shared<TNaxMemoryTreeNode>(nodeType, m_treeview, m_parent);
    // shared_from_this needs this node to be owned by a shared pointer, which AddChild and
    // CreateRootNode ensure. The sibling goes directly before this node.
    m_parent->InsertChildBefore(sibling, shared_from_this());
    return sibling;
}

INaxTreeNodePtr TNaxMemoryTreeNode::GetChild(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetChildCount());
    return m_children[size_t(index)];
}

void TNaxMemoryTreeNode::SetExpanded(bool expanded)
{
    // Children are loaded only on expanding; collapsing keeps the ones already loaded.
    if (expanded)
        LoadChildrenIfNeeded();
    m_expanded = expanded;
}

bool TNaxMemoryTreeNode::GetSelected() const
{
    return m_treeview->IsSelected(this);
}

void TNaxMemoryTreeNode::SetSelected(bool selected)
{
    if (selected)
        m_treeview->AddToSelection(shared_from_this());
    else
        m_treeview->RemoveFromSelection(this);
}

int TNaxMemoryTreeNode::LoadChildren()
{
    // The flag is set before the base call, so it stays set even if loading throws.
    m_childrenLoaded = true;
    return TNaxTreeNodeBase::LoadChildren();
}

int TNaxMemoryTreeNode::LoadChildrenIfNeeded()
{
    // A node already loaded, or one without children, returns 0 without loading.
    if (m_childrenLoaded || !m_hasChildren)
        return 0;
    return LoadChildren();
}

void TNaxMemoryTreeNode::ExpandAll()
{
    SetExpanded(true);
    // The loop runs over a copy, so changes to this node's child list while the children expand
    // cannot invalidate it.
    for (const INaxTreeNodePtr& child : std::vector(m_children))
        child->ExpandAll();
}

void TNaxMemoryTreeNode::CollapseAll()
{
    // Children collapse before their parent, the reverse of ExpandAll.
    for (const INaxTreeNodePtr& child : m_children)
        child->CollapseAll();
    SetExpanded(false);
}

INaxTreeview* TNaxMemoryTreeNode::GetTreeview() const
{
    return m_treeview;
}

void TNaxMemoryTreeNode::RemoveChild(const INaxTreeNodePtr& child, bool fireChangeNode)
{
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    // The child must be a direct child of this node.
    NAX_ASSERT(found != m_children.end());
    m_children.erase(found);
    DetachChildren({child}, fireChangeNode);
}

void TNaxMemoryTreeNode::Internal_DeleteChildren(bool fireChangeNode)
{
    // Deleted children are loaded again at the next expansion.
    m_childrenLoaded = false;
    // std::exchange empties m_children before detaching, so the node already has no children when
    // the treeview forgets the deleted nodes.
    DetachChildren(std::exchange(m_children, {}), fireChangeNode);
}

void TNaxMemoryTreeNode::DetachChildren(std::vector<INaxTreeNodePtr> children, bool fireChangeNode)
{
    // The focus is read before any marking. If the focused child is deleted, ForgetDeletedNodes
    // resets the focus, and the event compares that child with null.
    const INaxTreeNodePtr focused = m_treeview->GetFocusedNode();
    for (const INaxTreeNodePtr& child : children) {
        auto* internal = dynamic_cast<INaxTreeNode_Internal*>(child.get());
        NAX_ASSERT(internal);
        internal->MarkDeleted();
    }
    m_treeview->ForgetDeletedNodes();
    if (fireChangeNode)
        MaybeFireChangeNodeEvent(focused, m_treeview->GetFocusedNode());
}

void TNaxMemoryTreeNode::InsertChildBefore(const INaxTreeNodePtr& newChild, const INaxTreeNodePtr& existingChild)
{
    NAX_ASSERT(newChild);
    const auto found = std::find(m_children.begin(), m_children.end(), existingChild);
    NAX_ASSERT(found != m_children.end());
    m_children.insert(found, newChild);
}

void TNaxMemoryTreeNode::SortChildren(const TNaxTreeNodeCompare& compare, bool recursive)
{
    SortTreeNodeList(m_children, compare);
    if (!recursive)
        return;
    for (const INaxTreeNodePtr& child : m_children) {
        auto* internal = dynamic_cast<INaxTreeNode_Internal*>(child.get());
        NAX_ASSERT(internal);
        internal->SortChildren(compare, recursive);
    }
}

TNaxMemoryTreeview::TNaxMemoryTreeview(std::shared_ptr<INaxDBServices> services)
    : TNaxTreeview(QStringLiteral("TNaxMemoryTreeview")), m_services(std::move(services))
{
}

std::shared_ptr<INaxImageList> TNaxMemoryTreeview::GetImageList()
{
    return GraphicSymbolProvider()->FindImageList(QStringLiteral("16x16"), true);
}

INaxTreeNodePtr TNaxMemoryTreeview::GetSelectedNode() const
{
    // The first selected node is returned, or the focused node when nothing is selected.
    return m_selected.empty() ? m_focused : m_selected.front();
}

void TNaxMemoryTreeview::SelectNode(const INaxTreeNodePtr& node)
{
    ClearSelection();
    if (node)
        node->SetSelected(true);
}

void TNaxMemoryTreeview::SetFocusedNode(const INaxTreeNodePtr& node)
{
    const INaxTreeNodePtr old = std::exchange(m_focused, node);
    // Setting the same node again fires no event.
    if (old == node)
        return;
    TNaxTreeview_ChangeNodeEventArgs args(old, node);
    GetEventTrigger().FireChangeNodeEvent(this, nullptr, args, false);
}

std::shared_ptr<INaxTreeNodeList> TNaxMemoryTreeview::GetSelectedNodes() const
{
    auto list = std::make_shared<TNaxTreeNodeList>();
    for (const INaxTreeNodePtr& node : m_selected)
        list->Add(node);
    return list;
}

INaxTreeNodePtr TNaxMemoryTreeview::CreateRootNode(INaxTreeNodeType* nodeType)
{
    auto root = std::make_shared<TNaxMemoryTreeNode>(nodeType, this, nullptr);
    root->SetDBServices(m_services);
    SetRootNode(root);
    return root;
}

void TNaxMemoryTreeview::EndUpdate()
{
    TNaxTreeview::EndUpdate();
    // Change-node events held back during the update fire only after the base EndUpdate has run.
    FirePendingChangeNode();
}

bool TNaxMemoryTreeview::IsSelected(const INaxTreeNode* node) const
{
    return std::any_of(m_selected.begin(), m_selected.end(), [&](const auto& selected) { return selected.get() == node; });
}

void TNaxMemoryTreeview::AddToSelection(const INaxTreeNodePtr& node)
{
    // Without multi-select, adding replaces the whole selection.
    if (!m_multiSelect)
        m_selected.clear();
    if (!IsSelected(node.get()))
        m_selected.push_back(node);
    // The focus follows the node added most recently.
    SetFocusedNode(node);
}

void TNaxMemoryTreeview::RemoveFromSelection(const INaxTreeNode* node)
{
    std::erase_if(m_selected, [&](const auto& selected) { return selected.get() == node; });
    // Deselecting the focused node also clears the focus, which fires a change to null.
    if (m_focused.get() == node)
        SetFocusedNode(nullptr);
}

void TNaxMemoryTreeview::ForgetDeletedNodes()
{
    const auto isDeleted = [](const INaxTreeNodePtr& node) {
        const auto* internal = dynamic_cast<const INaxTreeNode_Internal*>(node.get());
        // A node that does not implement the internal interface never counts as deleted.
        return internal && internal->IsDeleted();
    };
    std::erase_if(m_selected, isDeleted);
    if (m_focused && isDeleted(m_focused))
        m_focused.reset();
}
