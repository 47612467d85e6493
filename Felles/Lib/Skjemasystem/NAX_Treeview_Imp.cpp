/*
 * Keeps one process-wide tree view system behind a getter and a setter, and releases it when the
 * Qt application shuts down. It also provides the event system that passes tree view events on to
 * registered handlers, and the control-independent tree view base with its update bracket. While a
 * bracket is open, a ChangeNode event waits; FirePendingChangeNode fires it once, from the node
 * focused when the bracket began to the node focused now. The drag helpers group the selected
 * nodes' table rows with CollectSelectedTableObjects, and CreateTreeviewDragObject chooses the
 * drag object class from how many tables the rows belong to. The drag arguments read those rows
 * back by testing the drag source with dynamic_cast.
 */
#include "NAX_Treeview_Imp.h"

#include "NAX_GraphicSymbols.h"
#include "NaxException.h"
#include "ZyDebugWindow.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace {

// The system is a function-local static, so it exists from the first call on, however static
// initialisation is ordered.
std::shared_ptr<INaxTreeViewSystem>& CurrentTreeViewSystem()
{
    static std::shared_ptr<INaxTreeViewSystem> system;
    return system;
}

// This is a plain function because qAddPostRoutine takes a function pointer. Qt runs it when the
// QCoreApplication is destroyed, which releases the system before static destruction begins.
void ClearCurrentTreeViewSystem()
{
    CurrentTreeViewSystem().reset();
}

// A list that either kind of table-objects drag carries, read by get; none for another source.
template <typename Get>
auto ListOfTableObjectsDrag(const QObject* source, Get get)
    -> decltype(get(std::declval<const TNaxTableObjectsDragObject_SingleType&>()))
{
    // The result type is whatever get returns for the single-type drag. The mixed branch's result
    // and nullptr must therefore convert to that type.
    if (const auto* single = dynamic_cast<const TNaxTableObjectsDragObject_SingleType*>(source))
        return get(*single);
    if (const auto* mixed = dynamic_cast<const TNaxObjectsDragObject_SingleOrMultiTypeOrNone*>(source))
        return get(*mixed);
    return nullptr;
}

} // namespace

std::shared_ptr<INaxTreeViewSystem> GetNaxTreeViewSystem()
{
    // Reports a missing SetNaxTreeViewSystem. Returns a shared copy, so the caller keeps the
    // system alive even if it is replaced later.
    NAX_ASSERT(CurrentTreeViewSystem());
    return CurrentTreeViewSystem();
}

void SetNaxTreeViewSystem(const std::shared_ptr<INaxTreeViewSystem>& system)
{
    // The static is initialised once, so the post routine is registered only on the first call,
    // however often the system is replaced.
    static const bool clearedAtShutdown = [] {
        qAddPostRoutine(ClearCurrentTreeViewSystem);
        return true;
    }();
    Q_UNUSED(clearedAtShutdown);
    CurrentTreeViewSystem() = system;
}

template <typename Call>
void TNaxTreeviewEventSystem::CallEachHandler(Call call)
{
    // A handler that is removed during the loop is still called in this round; a handler that is
    // added is first called on the next fire.
    const auto handlers = m_handlers;
    for (const auto& handler : handlers)
        call(*handler);
}

void TNaxTreeviewEventSystem::FireClickEvent(INaxTreeview* treeview, QObject* sender)
{
    NAX_ASSERT(treeview);
    CallEachHandler([&](INaxTreeviewEventHandler& handler) { handler.Click(treeview, sender); });
}

void TNaxTreeviewEventSystem::FireChangeNodeEvent(INaxTreeview* treeview, QObject* sender,
                                                  INaxTreeview_ChangeNodeEventArgs& args, bool force)
{
    NAX_ASSERT(treeview);
    // The suppression and pending flags live on the internal interface, so every tree view passed
    // here must implement it.
    auto* internal = dynamic_cast<INaxTreeview_Internal*>(treeview);
    NAX_ASSERT(internal);
    // Suppression lasts for one event only: the first ChangeNode after SetSuppressChangeNode(true)
    // is swallowed and the flag is cleared.
    if (internal->GetSuppressChangeNode()) {
        internal->SetSuppressChangeNode(false);
        return;
    }
    // Inside a bracket only the pending flag is set and these args are dropped.
    // FirePendingChangeNode builds new args from the remembered and focused nodes.
    if (force || !treeview->IsUpdating())
        CallEachHandler([&](INaxTreeviewEventHandler& handler) { handler.ChangeNode(treeview, sender, args); });
    else
        internal->SetChangeNodePending();
}

void TNaxTreeviewEventSystem::FireStartDragEvent(INaxTreeview* treeview, QObject* sender,
                                                 INaxTreeview_StartDragEventArgs& args)
{
    NAX_ASSERT(treeview);
    CallEachHandler([&](INaxTreeviewEventHandler& handler) { handler.StartDrag(treeview, sender, args); });
}

void TNaxTreeviewEventSystem::FireDragOverEvent(INaxTreeview* treeview, QObject* sender,
                                                INaxTreeview_DragOverEventArgs* args)
{
    NAX_ASSERT(treeview);
    NAX_ASSERT(args);
    // Before each handler runs, accept is reset to true, so a handler that leaves it alone counts
    // as accepting. The result is true if any handler accepted. For example, reject, accept,
    // reject gives true. With no handlers the result is false.
    bool accepted = false;
    CallEachHandler([&](INaxTreeviewEventHandler& handler) {
        args->SetAccept(true);
        handler.DragOver(treeview, sender, *args);
        accepted = accepted || args->GetAccept();
    });
    args->SetAccept(accepted);
}

void TNaxTreeviewEventSystem::FireDragDropEvent(INaxTreeview* treeview, QObject* sender,
                                                INaxTreeview_DragDropEventArgs* args)
{
    NAX_ASSERT(treeview);
    NAX_ASSERT(args);
    CallEachHandler([&](INaxTreeviewEventHandler& handler) { handler.DragDrop(treeview, sender, *args); });
}

void TNaxTreeviewEventSystem::FireNodeAddedEvent(INaxTreeview* treeview, QObject* sender,
                                                 INaxTreeview_NodeAddedEventArgs& args)
{
    NAX_ASSERT(treeview);
    CallEachHandler([&](INaxTreeviewEventHandler& handler) { handler.NodeAdded(treeview, sender, args); });
}

void TNaxTreeviewEventSystem::AddHandler(const std::shared_ptr<INaxTreeviewEventHandler>& handler)
{
    NAX_ASSERT(handler);
    // Duplicates are kept: a handler added twice is called twice, and it takes two RemoveHandler
    // calls to remove it.
    m_handlers.push_back(handler);
}

bool TNaxTreeviewEventSystem::RemoveHandler(const std::shared_ptr<INaxTreeviewEventHandler>& handler)
{
    NAX_ASSERT(handler);
    // Compares by pointer identity and removes only the first match.
    const auto found = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (found == m_handlers.end())
        return false;
    m_handlers.erase(found);
    return true;
}

TNaxTreeview::TNaxTreeview(const QString& className)
    : m_className(className), m_graphicSymbols(NaxGraphicSymbolProvider())
{
    NAX_ASSERT(m_graphicSymbols);
}

TNaxTreeview::~TNaxTreeview()
{
    ZyDebugWindow().Print(m_className + QStringLiteral(".Destroy"));
}

void TNaxTreeview::SetRootNodeType(INaxTreeNodeType* nodeType)
{
    NAX_ASSERT(nodeType);
    // Only the old root's children are deleted here. The new root comes from CreateRootNode, and
    // its children are loaded at once.
    if (m_rootNode)
        m_rootNode->DeleteChildren();
    const INaxTreeNodePtr root = CreateRootNode(nodeType);
    NAX_ASSERT(root);
    root->ReloadChildren();
}

void TNaxTreeview::BeginUpdate()
{
    // Only the outermost BeginUpdate records the focus. For example, Begin, Begin gives level 2,
    // with the focus taken at the first call.
    if (m_updateLevel == 0)
        m_focusedAtBracketStart = GetFocusedNode();
    ++m_updateLevel;
}

void TNaxTreeview::EndUpdate()
{
    --m_updateLevel;
    // An EndUpdate without a matching BeginUpdate drives the level below zero, and this assert
    // reports it.
    NAX_ASSERT(m_updateLevel >= 0);
}

void TNaxTreeview::SetFocusedNodeSilently(const INaxTreeNodePtr& node)
{
    NAX_ASSERT(node);
    SetSuppressChangeNode(true);
    try {
        SetFocusedNode(node);
    } catch (...) {
        SetSuppressChangeNode(false);
        throw;
    }
    // Cleared even when no ChangeNode was fired, so a later, unrelated change is not swallowed.
    SetSuppressChangeNode(false);
}

void TNaxTreeview::FirePendingChangeNode()
{
    // Inside a bracket nothing happens, and the remembered node is kept for the outermost end.
    if (m_updateLevel > 0)
        return;
    // The snapshot is taken and cleared before the pending check, so each bracket's snapshot is
    // used at most once, even when no event waited.
    const INaxTreeNodePtr remembered = std::exchange(m_focusedAtBracketStart, nullptr);
    if (!m_changeNodePending)
        return;
    m_changeNodePending = false;
    const INaxTreeNodePtr focused = GetFocusedNode();
    // The focus is back where it started, so the pending event is dropped. For example: A at the
    // start, moved to B, then back to A gives no event.
    if (focused == remembered)
        return;
    TNaxTreeview_ChangeNodeEventArgs args(remembered, focused);
    // The level is now zero, so the event goes to the handlers, unless suppression is set. The
    // sender is null.
    m_eventSystem.FireChangeNodeEvent(this, nullptr, args, false);
}

TNaxTreeview_NodeAddedEventArgs::TNaxTreeview_NodeAddedEventArgs(INaxTreeNodePtr node) : m_node(std::move(node))
{
    NAX_ASSERT(m_node);
}

INaxTreeview* TNaxTreeview_DragArgsBase::SourceTreeview() const
{
    const auto* dragObject = dynamic_cast<const INaxTreeviewDragObject*>(m_source);
    // Null when the drag did not come from a tree view drag object, for example a drag from
    // another control.
    return dragObject ? dragObject->GetSourceTreeview() : nullptr;
}

std::shared_ptr<INaxSingleTypeObjectList> TNaxTreeview_DragArgsBase::SourceSingleTypeObjects() const
{
    return ListOfTableObjectsDrag(m_source, [](const auto& drag) { return drag.GetSingleTypeObjectList(); });
}

std::shared_ptr<INaxMultiTypeObjectList> TNaxTreeview_DragArgsBase::SourceMultiTypeObjects() const
{
    return ListOfTableObjectsDrag(m_source, [](const auto& drag) { return drag.GetMultiTypeObjectList(); });
}

TNaxTreeviewDragSource::TNaxTreeviewDragSource(INaxTreeview* treeview) : m_treeview(treeview)
{
    NAX_ASSERT(treeview);
}

TNaxTreeviewDragControlObject_SingleType::TNaxTreeviewDragControlObject_SingleType(
    QWidget* control, INaxTreeview* treeview, std::shared_ptr<INaxSingleTypeObjectList> list)
    : TNaxTableObjectsDragObject_SingleType(control, std::move(list)), TNaxTreeviewDragSource(treeview)
{
}

TNaxTreeviewDragControlObject_NotSingleType::TNaxTreeviewDragControlObject_NotSingleType(
    QWidget* control, INaxTreeview* treeview, std::shared_ptr<INaxMultiTypeObjectList> list)
    : TNaxObjectsDragObject_SingleOrMultiTypeOrNone(control, std::move(list)), TNaxTreeviewDragSource(treeview)
{
}

INaxTreeNodePtr TNaxTreeNodeList::GetItem(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetCount());
    // The cast to size_t is valid only after the assert has checked the range.
    return m_nodes[size_t(index)];
}

void TNaxTreeNodeList::Add(const INaxTreeNodePtr& node)
{
    NAX_ASSERT(node);
    m_nodes.push_back(node);
}

void FireNodeAddedEvent(const INaxTreeNodePtr& node)
{
    NAX_ASSERT(node);
    INaxTreeview* treeview = node->GetTreeview();
    NAX_ASSERT(treeview);
    TNaxTreeview_NodeAddedEventArgs args(node);
    // The node must already belong to a tree view, and that tree view's own trigger carries the
    // event.
    treeview->GetEventTrigger().FireNodeAddedEvent(treeview, nullptr, args);
}

std::shared_ptr<TNaxCombinedSingleAndMultiTypeObjectList>
CollectSelectedTableObjects(INaxTreeview* treeview, bool stopAtNodeWithoutTable, bool& stopped)
{
    NAX_ASSERT(treeview);
    auto list = std::make_shared<TNaxCombinedSingleAndMultiTypeObjectList>();
    const std::shared_ptr<INaxTreeNodeList> selected = treeview->GetSelectedNodes();
    NAX_ASSERT(selected);
    stopped = false;
    for (int i = 0; i < selected->GetCount(); ++i) {
        const INaxTreeNodePtr node = selected->GetItem(i);
        if (TNaxMetaData_Table* table = node->GetTable()) {
            // Each row is keyed by the node's ID under its table, so nodes of one table land in
            // one group.
            list->AddObject(table, node->GetID());
        } else if (stopAtNodeWithoutTable) {
            stopped = true;
            // Rows already collected are discarded; the caller sees a null list with stopped set.
            return nullptr;
        }
    }
    // Without stopping, the list is never null, but it is empty when no selected node has a table.
    return list;
}

TNaxDragControlObject* CreateTreeviewDragObject(QWidget* control, INaxTreeview* treeview)
{
    bool stopped = false;
    const auto list = CollectSelectedTableObjects(treeview, true, stopped);
    // Stopped is checked first, because the list is null only then. Some examples: an empty
    // selection gives count 0, so the mixed object without a list; rows of one table give the
    // single-type object; rows of two tables give the mixed object with the list.
    if (stopped || list->GetObjectTypeCount() == 0)
        return new TNaxTreeviewDragControlObject_NotSingleType(control, treeview, nullptr);
    if (list->GetObjectTypeCount() == 1)
        return new TNaxTreeviewDragControlObject_SingleType(control, treeview, list);
    return new TNaxTreeviewDragControlObject_NotSingleType(control, treeview, list);
}
