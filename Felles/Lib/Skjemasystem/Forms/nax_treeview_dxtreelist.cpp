/*
 * Binds tree-node objects to the nodes of a tree list control. Each visible node keeps its list
 * node and stores itself as that node's data, so lookups work both ways. The root node has no list
 * node and stands for the control itself. Each node's children vector mirrors the control's order
 * and is re-synced after sorting. Batched adds create detached list nodes and append them
 * together. Deleted nodes are marked so that later access fails. The tree view wraps control
 * properties, selection and focus, and brackets updates on both the view and the control.
 */
#include "nax_treeview_dxtreelist.h"

#include "NAX_Basis.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_PlatformImageList.h"
#include "NaxException.h"
#include "NaxTreeList.h"
#include "ZyDebugWindow.h"

#include <algorithm>

namespace {

INaxTreeNode_Internal& Internal(const INaxTreeNodePtr& node)
{
    // Every child is expected to implement the internal interface; the assertion catches any that
    // does not.
    auto* internal = dynamic_cast<INaxTreeNode_Internal*>(node.get());
    NAX_ASSERT(internal);
    return *internal;
}

QString FireText(bool fireChangeNode)
{
    // Only feeds the trace text of the delete methods.
    return fireChangeNode ? QStringLiteral("1") : QStringLiteral("0");
}

// Runs the work between the list's begin-update and end-update, ended also on error.
template <typename Work>
void InListUpdate(TNaxTreeList& control, Work work)
{
    control.beginUpdate();
    try {
        work();
    } catch (...) {
        control.endUpdate();
        throw;
    }
    control.endUpdate();
}

} // namespace

INaxTreeNodePtr TreeNodeOfTreeListNode(TNaxTreeListNode* treeListNode)
{
    NAX_ASSERT(treeListNode);
    // Recovers the tree node stored by AttachTreeNodeToTreeListNode, or null when the data is not
    // a TNaxTreeNodeBase. shared_from_this needs the node to be owned by a shared_ptr;
    // AddChildNode and AddSibling create nodes with make_shared.
    auto* node = dynamic_cast<TNaxTreeNodeBase*>(static_cast<INaxDXTreelistNode*>(treeListNode->nodeData()));
    return node ? node->shared_from_this() : nullptr;
}

INaxTreeNodePtr TreeNodeOfTreeListNodeOrNone(TNaxTreeListNode* treeListNode)
{
    return treeListNode ? TreeNodeOfTreeListNode(treeListNode) : nullptr;
}

TNaxTreeListNode* TreeListNodeOfTreeNode(const INaxTreeNodePtr& node)
{
    const auto* visible = dynamic_cast<const INaxDXTreelistNode*>(node.get());
    // Null for the root and for nodes that are not bound to this kind of list. After MarkDeleted
    // it is also null for a deleted node, since its pointer has been cleared.
    return visible ? visible->GetTreeListNode() : nullptr;
}

void AttachTreeNodeToTreeListNode(TNaxTreeListNode* treeListNode, INaxDXTreelistNode* node)
{
    NAX_ASSERT(treeListNode);
    treeListNode->setNodeData(node);
}

// ---- What the root and the visible nodes share

INaxTreeNodePtr TNaxTreeNode_DXTreelistBase::GetChild(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetChildCount());
    return m_children[size_t(index)];
}

INaxTreeNodePtr TNaxTreeNode_DXTreelistBase::AddChildNode(INaxTreeNodeType* nodeType)
{
    NAX_ASSERT(nodeType);
    TNaxTreeList* control = GetTreeListControl();
    // Inside a batch, newNode makes a list node that is not yet placed, and EndAddingChildren
    // appends all of them at once. Outside a batch, addNode places it under the parent
    // immediately.
    TNaxTreeListNode* treeListNode = m_firstAdding >= 0 ? control->newNode() : control->addNode(ChildListParent());
    m_children.push_back(std::make_shared<TNaxTreeNode_DXTreelist>(this, nodeType, treeListNode));
    return m_children.back();
}

void TNaxTreeNode_DXTreelistBase::BeginAddingChildren(qsizetype expectedCount)
{
    NAX_ASSERT(m_firstAdding < 0);
    // Remembers where the batch starts; the assertion forbids nested batches. Example: with 3
    // existing children this records 3, and two adds become children 3 and 4.
    m_firstAdding = qsizetype(m_children.size());
    m_children.reserve(m_children.size() + size_t(expectedCount));
}

void TNaxTreeNode_DXTreelistBase::EndAddingChildren()
{
    NAX_ASSERT(m_firstAdding >= 0);
    // m_firstAdding is reset before the append, so the batch counts as ended even if the append
    // throws.
    const qsizetype first = std::exchange(m_firstAdding, -1);
    GetTreeListControl()->appendNodes(ChildListParent(), ChildTreeListNodes(first));
}

QList<TNaxTreeListNode*> TNaxTreeNode_DXTreelistBase::ChildTreeListNodes(qsizetype first) const
{
    QList<TNaxTreeListNode*> nodes;
    nodes.reserve(qsizetype(m_children.size()) - first);
    // Collects the list nodes from index first onward, in vector order, which is the order the
    // control is given.
    for (auto child = m_children.begin() + first; child != m_children.end(); ++child) {
        TNaxTreeListNode* treeListNode = TreeListNodeOfTreeNode(*child);
        NAX_ASSERT(treeListNode);
        nodes.append(treeListNode);
    }
    return nodes;
}

void TNaxTreeNode_DXTreelistBase::ForgetChildren()
{
    // Empties the vector before marking each child, and leaves the list nodes alone. Callers have
    // already deleted those, or the list owns them.
    for (const INaxTreeNodePtr& child : std::exchange(m_children, {}))
        Internal(child).MarkDeleted();
}

void TNaxTreeNode_DXTreelistBase::RemoveChild(const INaxTreeNodePtr& child, bool fireChangeNode)
{
    NAX_ASSERT(child);
    // Wraps the plain removal in a view update and compares the focused node before and after, so
    // a change-node event can fire. That happens on success and on failure.
    if (fireChangeNode) {
        INaxTreeview* treeview = GetTreeview();
        NAX_ASSERT(treeview);
        const INaxTreeNodePtr before = treeview->GetFocusedNode();
        treeview->BeginUpdate();
        try {
            RemoveChild(child, false);
        } catch (...) {
            treeview->EndUpdate();
            MaybeFireChangeNodeEvent(before, treeview->GetFocusedNode());
            throw;
        }
        treeview->EndUpdate();
        MaybeFireChangeNodeEvent(before, treeview->GetFocusedNode());
        return;
    }
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    NAX_ASSERT(found != m_children.end());
    // Grandchildren go first and without events, then the list node. The child is marked deleted
    // only after it has left the vector.
    Internal(child).Internal_DeleteChildren(false);
    TNaxTreeListNode* treeListNode = TreeListNodeOfTreeNode(child);
    NAX_ASSERT(treeListNode);
    GetTreeListControl()->deleteNode(treeListNode);
    m_children.erase(found);
    Internal(child).MarkDeleted();
}

void TNaxTreeNode_DXTreelistBase::InsertChildBefore(const INaxTreeNodePtr& newChild, const INaxTreeNodePtr& existingChild)
{
    NAX_ASSERT(newChild);
    NAX_ASSERT(existingChild);
    const auto found = std::find(m_children.begin(), m_children.end(), existingChild);
    if (found == m_children.end())
        RaiseInternalError(QStringLiteral("Klarte ikke finne barn for en subnode som skulle hatt denne."));
    // Only the vector changes here; the caller places the list node itself, as AddSibling does
    // with insertNodeBefore.
    m_children.insert(found, newChild);
}

void TNaxTreeNode_DXTreelistBase::SortChildren(const TNaxTreeNodeCompare& compare, bool recursive)
{
    NAX_ASSERT(compare);
    SortTreeNodeList(m_children, compare);
    // Moving every list node to the end in the sorted order makes the control match the vector.
    // The loops iterate a copy, so they stay valid if the vector changes during the calls.
    SyncChildOrder();
    if (!recursive)
        return;
    for (const INaxTreeNodePtr& child : std::vector(m_children))
        Internal(child).SortChildren(compare, recursive);
}

void TNaxTreeNode_DXTreelistBase::CollapseChildren()
{
    for (const INaxTreeNodePtr& child : std::vector(m_children))
        child->CollapseAll();
}

void TNaxTreeNode_DXTreelistBase::ExpandChildren()
{
    for (const INaxTreeNodePtr& child : std::vector(m_children))
        child->ExpandAll();
}

// ---- The root

TNaxTreeRootNode_DXTreelist::TNaxTreeRootNode_DXTreelist(std::shared_ptr<INaxDBServices> services,
                                                         const QString& schemaName, TNaxTreeList* control,
                                                         INaxTreeNodeType* nodeType, INaxTreeview_Internal* treeview)
    : TNaxTreeNode_DXTreelistBase(nodeType), m_control(control), m_treeview(treeview)
{
    NAX_ASSERT(control);
    NAX_ASSERT(services);
    NAX_ASSERT(!schemaName.isEmpty());
    NAX_ASSERT(treeview);
    SetDBServices(std::move(services));
    SetOwnSchemaName(schemaName);
}

std::shared_ptr<INaxDBServices> TNaxTreeRootNode_DXTreelist::GetDBServices() const
{
    NAX_ASSERT(GetOwnDBServices());
    return GetOwnDBServices();
}

QString TNaxTreeRootNode_DXTreelist::GetSchemaName() const
{
    NAX_ASSERT(!GetOwnSchemaName().isEmpty());
    return GetOwnSchemaName();
}

INaxTreeNodePtr TNaxTreeRootNode_DXTreelist::AddChild(INaxTreeNodeType* nodeType)
{
    return AddChildNode(nodeType);
}

INaxTreeNodePtr TNaxTreeRootNode_DXTreelist::AddSibling(INaxTreeNodeType*)
{
    // The root has no parent, so it cannot have siblings.
    RaiseInternalError(QStringLiteral("Forsøk på å legge til et søsken til den virtuelle rotnoden. Gir ingen mening."));
}

void TNaxTreeRootNode_DXTreelist::Internal_DeleteChildren(bool fireChangeNode)
{
    const QString traceText = QStringLiteral("TNaxTreeRootNode_DXTreelist.Internal_DeleteChildren: ") + FireText(fireChangeNode);
    TNaxTraceSection trace(traceText);
    TNaxTreeList* control = GetTreeListControl();
    // Unlike a visible node, the root fires no change-node event itself; the fire flag only
    // brackets the clearing in a list update.
    if (fireChangeNode) {
        InListUpdate(*control, [&] { Internal_DeleteChildren(false); });
        return;
    }
    {
        TNaxTraceSection clearing(QStringLiteral("fNativeTreeView.ClearNodes"));
        // Clearing the whole control drops every list node at once. ForgetChildren then marks the
        // tree nodes.
        control->clearNodes();
    }
    ForgetChildren();
}

void TNaxTreeRootNode_DXTreelist::SyncChildOrder()
{
    // The root's children are the control's top-level nodes, so no parent node is passed.
    GetTreeListControl()->moveNodesToEnd(nullptr, ChildTreeListNodes());
}

TNaxTreeList* TNaxTreeRootNode_DXTreelist::GetTreeListControl() const
{
    NAX_ASSERT(m_control);
    return m_control;
}

// ---- A visible node

TNaxTreeNode_DXTreelist::TNaxTreeNode_DXTreelist(INaxTreeNode* parent, INaxTreeNodeType* nodeType,
                                                 TNaxTreeListNode* treeListNode)
    : TNaxTreeNode_DXTreelistBase(nodeType), m_treeListNode(treeListNode), m_parent(parent)
{
    NAX_ASSERT(parent);
    NAX_ASSERT(treeListNode);
    // Stores this node as the list node's data, so TreeNodeOfTreeListNode can find it from the
    // control.
    AttachTreeNodeToTreeListNode(treeListNode, this);
}

TNaxTreeListNode* TNaxTreeNode_DXTreelist::OwnTreeListNode() const
{
    // VerifyNotDeleted runs first, so any use of a deleted node fails there before the null
    // assertion.
    VerifyNotDeleted();
    NAX_ASSERT(m_treeListNode);
    return m_treeListNode;
}

TNaxTreeList* TNaxTreeNode_DXTreelist::Control() const
{
    // The control is taken from the list node's widget, so a visible node keeps no pointer of its
    // own to it.
    auto* control = qobject_cast<TNaxTreeList*>(OwnTreeListNode()->treeWidget());
    NAX_ASSERT(control);
    return control;
}

TNaxTreeList* TNaxTreeNode_DXTreelist::GetTreeListControl() const
{
    return Control();
}

TNaxTreeListNode* TNaxTreeNode_DXTreelist::GetTreeListNode() const
{
    // Unlike OwnTreeListNode this does not check deletion, and it returns null once the node is
    // marked deleted.
    return m_treeListNode;
}

QString TNaxTreeNode_DXTreelist::GetCaption() const
{
    return OwnTreeListNode()->text(0);
}

void TNaxTreeNode_DXTreelist::SetCaption(const QString& caption)
{
    OwnTreeListNode()->setText(0, caption);
    INaxTreeview* treeview = GetTreeview();
    // Inside a view update the repaint is left to the update's end.
    if (!treeview->IsUpdating())
        treeview->Repaint();
}

INaxTreeview* TNaxTreeNode_DXTreelist::GetTreeview() const
{
    // Walks up the parents to the root, which holds the tree view.
    return GetParent()->GetTreeview();
}

INaxTreeNode* TNaxTreeNode_DXTreelist::GetParent() const
{
    NAX_ASSERT(m_parent);
    return m_parent;
}

INaxTreeNodePtr TNaxTreeNode_DXTreelist::AddChild(INaxTreeNodeType* nodeType)
{
    // Loads lazy children first. Otherwise the new child would give the list node children, and
    // LoadChildrenIfNeeded would then skip loading.
    LoadChildrenIfNeeded();
    return AddChildNode(nodeType);
}

INaxTreeNodePtr TNaxTreeNode_DXTreelist::AddSibling(INaxTreeNodeType* nodeType)
{
    NAX_ASSERT(nodeType);
    auto* parent = dynamic_cast<TNaxTreeNode_DXTreelistBase*>(GetParent());
    NAX_ASSERT(parent);
    // Both the list node and the vector entry go before this node, so the sibling appears directly
    // in front of it.
    auto sibling = std::make_shared<TNaxTreeNode_DXTreelist>(parent, nodeType, Control()->insertNodeBefore(OwnTreeListNode()));
    parent->InsertChildBefore(sibling, shared_from_this());
    return sibling;
}

bool TNaxTreeNode_DXTreelist::GetExpanded() const
{
    return OwnTreeListNode()->isExpanded();
}

void TNaxTreeNode_DXTreelist::SetExpanded(bool expanded)
{
    OwnTreeListNode()->setExpanded(expanded);
}

bool TNaxTreeNode_DXTreelist::GetSelected() const
{
    return OwnTreeListNode()->isSelected();
}

void TNaxTreeNode_DXTreelist::SetSelected(bool selected)
{
    Control()->setNodeSelected(OwnTreeListNode(), selected);
}

void TNaxTreeNode_DXTreelist::SetHasChildren(bool hasChildren)
{
    Control()->setHasChildren(OwnTreeListNode(), hasChildren);
}

void TNaxTreeNode_DXTreelist::ExpandAll()
{
    // ExpandAll opens this node before its children; CollapseAll closes the children first and
    // this node last.
    SetExpanded(true);
    ExpandChildren();
}

void TNaxTreeNode_DXTreelist::CollapseAll()
{
    CollapseChildren();
    SetExpanded(false);
}

int TNaxTreeNode_DXTreelist::LoadChildrenIfNeeded()
{
    TNaxTreeListNode* treeListNode = OwnTreeListNode();
    TNaxTreeList* control = Control();
    // Loads only when the control marks the node as having children yet it has none in the list,
    // which is a node waiting for lazy loading. The flag is left on only if children actually
    // arrived.
    if (!control->hasChildren(treeListNode) || treeListNode->childCount() > 0)
        return 0;
    // Off while loading, so that the children's AddChild does not load again.
    control->setHasChildren(treeListNode, false);
    const int count = LoadChildren();
    control->setHasChildren(treeListNode, treeListNode->childCount() > 0);
    return count;
}

void TNaxTreeNode_DXTreelist::Internal_DeleteChildren(bool fireChangeNode)
{
    const QString traceText = QStringLiteral("TNaxTreeNode_DXTreelist.Internal_DeleteChildren: ") + FireText(fireChangeNode);
    TNaxTraceSection trace(traceText);
    TNaxTreeList* control = Control();
    if (fireChangeNode) {
        INaxTreeview* treeview = GetTreeview();
        InListUpdate(*control, [&] {
            // The focus is compared inside the list update, before the update ends.
            const INaxTreeNodePtr before = treeview->GetFocusedNode();
            Internal_DeleteChildren(false);
            MaybeFireChangeNodeEvent(before, treeview->GetFocusedNode());
        });
        return;
    }
    // The control deletes the list children before ForgetChildren marks the tree nodes deleted.
    control->deleteChildren(OwnTreeListNode());
    ForgetChildren();
}

void TNaxTreeNode_DXTreelist::MarkDeleted()
{
    TNaxTreeNode_DXTreelistBase::MarkDeleted();
    // The list node went with the deletion, or goes with the list.
    m_treeListNode = nullptr;
}

void TNaxTreeNode_DXTreelist::SyncChildOrder()
{
    Control()->moveNodesToEnd(OwnTreeListNode(), ChildTreeListNodes());
}

void TNaxTreeNode_DXTreelist::SymbolChanged()
{
    VerifyNotDeleted();
    // Repaints just this node's row.
    Control()->repaintNode(OwnTreeListNode());
}

// ---- The tree view

TNaxTreeview_DXTreeList::TNaxTreeview_DXTreeList(std::shared_ptr<INaxDBServices> services, TNaxTreeList* control,
                                                 const QString& rootSchemaName)
    : TNaxTreeview(QStringLiteral("TNaxTreeview_DXTreeList"))
    , m_control(control)
    , m_services(std::move(services))
    , m_rootSchemaName(rootSchemaName)
{
    NAX_ASSERT(control);
    NAX_ASSERT(m_services);
    control->setHideSelection(false);
    // The 16x16 symbol list must exist. The image source lambda keeps that list pointer for every
    // icon the control asks for.
    m_imageList = GraphicSymbolProvider()->FindImageList(QStringLiteral("16x16"), false);
    NAX_ASSERT(m_imageList);
    control->setImageSource([images = m_imageList](int index) { return NaxImageListIcon(&images->GetImageList(), index); });
}

TNaxTreeview_DXTreeList::~TNaxTreeview_DXTreeList()
{
    // Nodes the list still shows must not point at tree nodes that go with this view.
    if (auto* root = dynamic_cast<INaxTreeNode_Internal*>(GetRootNode().get())) {
        // While the control exists, its child nodes are deleted too. Without it, only the tree
        // nodes are marked deleted.
        if (m_control)
            root->Internal_DeleteChildren(false);
        else
            root->MarkChildrenDeleted();
    }
}

TNaxTreeList* TNaxTreeview_DXTreeList::Control() const
{
    NAX_ASSERT(m_control);
    return m_control;
}

void TNaxTreeview_DXTreeList::ClearSelection()
{
    Control()->clearSelection();
}

bool TNaxTreeview_DXTreeList::GetHideFocusRect() const
{
    return Control()->hideFocusRect();
}

bool TNaxTreeview_DXTreeList::GetHideSelection() const
{
    return Control()->hideSelection();
}

void TNaxTreeview_DXTreeList::SetHideFocusRect(bool hide)
{
    Control()->setHideFocusRect(hide);
}

void TNaxTreeview_DXTreeList::SetHideSelection(bool hide)
{
    Control()->setHideSelection(hide);
}

QObject* TNaxTreeview_DXTreeList::GetTreeListControl() const
{
    return Control();
}

bool TNaxTreeview_DXTreeList::GetMultiSelect() const
{
    return Control()->multiSelect();
}

void TNaxTreeview_DXTreeList::SetMultiSelect(bool multiSelect)
{
    Control()->setMultiSelect(multiSelect);
}

INaxTreeNodePtr TNaxTreeview_DXTreeList::GetSelectedNode() const
{
    const QList<TNaxTreeListNode*> selected = Control()->selectedNodes();
    // Falls back to the focused node when nothing is selected.
    if (!selected.isEmpty())
        return TreeNodeOfTreeListNode(selected.first());
    return GetFocusedNode();
}

void TNaxTreeview_DXTreeList::SelectNode(const INaxTreeNodePtr& node)
{
    ClearSelection();
    if (node)
        node->SetSelected(true);
}

INaxTreeNodePtr TNaxTreeview_DXTreeList::GetFocusedNode() const
{
    return TreeNodeOfTreeListNodeOrNone(Control()->focusedNode());
}

void TNaxTreeview_DXTreeList::SetFocusedNode(const INaxTreeNodePtr& node)
{
    if (!node) {
        // Clearing the focus calls the control only when something is focused. A node without a
        // list node, such as the root, leaves the focus unchanged.
        if (Control()->focusedNode())
            Control()->setFocusedNode(nullptr);
        return;
    }
    if (TNaxTreeListNode* treeListNode = TreeListNodeOfTreeNode(node))
        Control()->setFocusedNode(treeListNode);
}

int TNaxTreeview_DXTreeList::GetSelectedCount() const
{
    return Control()->selectedCount();
}

std::shared_ptr<INaxTreeNodeList> TNaxTreeview_DXTreeList::GetSelectedNodes() const
{
    auto list = std::make_shared<TNaxTreeNodeList>();
    for (TNaxTreeListNode* selected : Control()->selectedNodes())
        list->Add(TreeNodeOfTreeListNode(selected));
    // With nothing selected, the list holds the node from GetSelectedNode, which is the focused
    // one, if there is one.
    if (list->GetCount() == 0) {
        if (const INaxTreeNodePtr node = GetSelectedNode())
            list->Add(node);
    }
    return list;
}

void TNaxTreeview_DXTreeList::Repaint()
{
    Control()->viewport()->update();
}

INaxTreeNodePtr TNaxTreeview_DXTreeList::CreateRootNode(INaxTreeNodeType* nodeType)
{
    NAX_ASSERT(!m_rootSchemaName.isEmpty());
    // The old root's children are deleted through DeleteChildren before the new root replaces it.
    if (const INaxTreeNodePtr old = GetRootNode())
        old->DeleteChildren();
    auto root = std::make_shared<TNaxTreeRootNode_DXTreelist>(m_services, m_rootSchemaName, Control(), nodeType, this);
    SetRootNode(root);
    return root;
}

void TNaxTreeview_DXTreeList::BeginUpdate()
{
    TNaxTreeview::BeginUpdate();
    // The view's update level and the control's update are entered and left together.
    Control()->beginUpdate();
}

void TNaxTreeview_DXTreeList::EndUpdate()
{
    TNaxTreeview::EndUpdate();
    Control()->endUpdate();
    // Pending change-node events fire only after the control has finished its update.
    FirePendingChangeNode();
}
