#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class INAXGraphicSymbol;
class INaxDBServices;
class INaxImageList;
class INaxProperties;
class INaxTreeNode;
class INaxTreeNodeType;
class INaxTreeview;
class QObject;
class TNaxMetaData_Table;
class TOracleDataSet;
struct TZySelect;

// The object trees of the client: node types and their child queries come from the
// metadata (tre__nodetype, tre__barn_for_nodetype); nodes load their children on demand by
// running those queries; screens hold a tree view, register event handlers on it and act
// on its nodes, never on the control that shows them. Main thread only.
//
// Ownership: node types belong to the tree-view system of their metadata model and are
// handed out as plain pointers that live as long as it. Nodes are shared: a parent owns its
// children, and a screen may keep a node after it left its tree (it then reports deleted).
// A node knows its parent and its tree view without owning them.

using INaxTreeNodePtr = std::shared_ptr<INaxTreeNode>;
// Negative when the first node belongs before the second, 0 when equal, positive otherwise.
using TNaxTreeNodeCompare = std::function<int(const INaxTreeNodePtr& first, const INaxTreeNodePtr& second)>;

class INaxTreeNodeList {
public:
    virtual ~INaxTreeNodeList() = default;
    virtual int GetCount() const = 0;
    // 0-based.
    virtual INaxTreeNodePtr GetItem(int index) const = 0;
};

class INaxTreeNodeListEx : public INaxTreeNodeList {
public:
    virtual void Add(const INaxTreeNodePtr& node) = 0;
};

// Event arguments.

class INaxTreeview_ChangeNodeEventArgs {
public:
    virtual ~INaxTreeview_ChangeNodeEventArgs() = default;
    virtual INaxTreeNodePtr GetOldNode() const = 0;
    virtual INaxTreeNodePtr GetNewNode() const = 0;
};

class INaxTreeview_StartDragEventArgs {
public:
    virtual ~INaxTreeview_StartDragEventArgs() = default;
    virtual QObject* GetDragObject() const = 0;
    // A drag object set by a handler replaces the one the tree view would make.
    virtual void SetDragObject(QObject* dragObject) = 0;
};

class INaxTreeview_NodeAddedEventArgs {
public:
    virtual ~INaxTreeview_NodeAddedEventArgs() = default;
    virtual INaxTreeNodePtr GetNode() const = 0;
};

class INaxSingleTypeObjectList;
class INaxMultiTypeObjectList;

class INaxTreeview_DragDropEventArgs {
public:
    virtual ~INaxTreeview_DragDropEventArgs() = default;
    // The platform object being dragged (a drag object of the system, or another object).
    virtual QObject* GetSource() const = 0;
    // The tree view the drag started in, when the source is a drag object of tree nodes.
    virtual INaxTreeview* GetSourceTreeview() const = 0;
    virtual int GetX() const = 0;
    virtual int GetY() const = 0;
    // The dragged rows of one table; none when the source carries no such list.
    virtual std::shared_ptr<INaxSingleTypeObjectList> GetSourceSingleTypeObjects() const = 0;
    virtual std::shared_ptr<INaxMultiTypeObjectList> GetSourceMultiTypeObjects() const = 0;
};

enum class TNaxDragState { Enter, Leave, Move };

class INaxTreeview_DragOverEventArgs : public INaxTreeview_DragDropEventArgs {
public:
    virtual bool GetAccept() const = 0;
    virtual TNaxDragState GetState() const = 0;
    virtual void SetAccept(bool accept) = 0;
};

// Sender is the control for events that come from the control, none for events the system
// raises itself.
class INaxTreeviewEventHandler {
public:
    virtual ~INaxTreeviewEventHandler() = default;
    virtual void Click(INaxTreeview* treeview, QObject* sender) = 0;
    virtual void ChangeNode(INaxTreeview* treeview, QObject* sender, INaxTreeview_ChangeNodeEventArgs& args) = 0;
    virtual void StartDrag(INaxTreeview* treeview, QObject* sender, INaxTreeview_StartDragEventArgs& args) = 0;
    virtual void DragOver(INaxTreeview* treeview, QObject* sender, INaxTreeview_DragOverEventArgs& args) = 0;
    virtual void DragDrop(INaxTreeview* treeview, QObject* sender, INaxTreeview_DragDropEventArgs& args) = 0;
    virtual void NodeAdded(INaxTreeview* treeview, QObject* sender, INaxTreeview_NodeAddedEventArgs& args) = 0;
};

// Does nothing; screens derive from it and override the events they need.
class TNaxTreeviewEventHandlerBase : public INaxTreeviewEventHandler {
public:
    void Click(INaxTreeview*, QObject*) override {}
    void ChangeNode(INaxTreeview*, QObject*, INaxTreeview_ChangeNodeEventArgs&) override {}
    void StartDrag(INaxTreeview*, QObject*, INaxTreeview_StartDragEventArgs&) override {}
    void DragOver(INaxTreeview*, QObject*, INaxTreeview_DragOverEventArgs&) override {}
    void DragDrop(INaxTreeview*, QObject*, INaxTreeview_DragDropEventArgs&) override {}
    void NodeAdded(INaxTreeview*, QObject*, INaxTreeview_NodeAddedEventArgs&) override {}
};

// Each fire calls the handlers in registration order; a handler that raises stops the
// firing there and the exception reaches the caller.
class INaxTreeviewEventTrigger {
public:
    virtual ~INaxTreeviewEventTrigger() = default;
    virtual void FireClickEvent(INaxTreeview* treeview, QObject* sender) = 0;
    // Deferred to the end of the outermost update bracket unless forced; dropped when the
    // tree view suppresses the next ChangeNode.
    virtual void FireChangeNodeEvent(INaxTreeview* treeview, QObject* sender, INaxTreeview_ChangeNodeEventArgs& args,
                                     bool force) = 0;
    virtual void FireStartDragEvent(INaxTreeview* treeview, QObject* sender, INaxTreeview_StartDragEventArgs& args) = 0;
    // Accept ends true when any handler accepted (leaving Accept alone accepts), false
    // when there is no handler or every handler refused.
    virtual void FireDragOverEvent(INaxTreeview* treeview, QObject* sender, INaxTreeview_DragOverEventArgs* args) = 0;
    virtual void FireDragDropEvent(INaxTreeview* treeview, QObject* sender, INaxTreeview_DragDropEventArgs* args) = 0;
    virtual void FireNodeAddedEvent(INaxTreeview* treeview, QObject* sender, INaxTreeview_NodeAddedEventArgs& args) = 0;
};

class INaxTreeviewEventSystem : public INaxTreeviewEventTrigger {
public:
    // A handler added twice receives every event twice.
    virtual void AddHandler(const std::shared_ptr<INaxTreeviewEventHandler>& handler) = 0;
    // Removes the first occurrence; false when there was none.
    virtual bool RemoveHandler(const std::shared_ptr<INaxTreeviewEventHandler>& handler) = 0;
};

class INaxTreeview {
public:
    virtual ~INaxTreeview() = default;
    // The tree view's own event system; screens add and remove their handlers on it.
    virtual INaxTreeviewEventSystem& GetEventTrigger() = 0;
    // The image list whose indexes the nodes report.
    virtual std::shared_ptr<INaxImageList> GetImageList() = 0;
    virtual void ClearSelection() = 0;
    virtual bool GetHideFocusRect() const = 0;
    virtual bool GetHideSelection() const = 0;
    virtual void SetHideFocusRect(bool hide) = 0;
    virtual void SetHideSelection(bool hide) = 0;
    // None for a tree view that no control shows.
    virtual QObject* GetTreeListControl() const = 0;
    virtual bool GetMultiSelect() const = 0;
    virtual void SetMultiSelect(bool multiSelect) = 0;
    virtual QString GetName() const = 0;
    virtual INaxTreeNodePtr GetRootNode() const = 0;
    // The first selected node, else the focused node, else none.
    virtual INaxTreeNodePtr GetSelectedNode() const = 0;
    // Clears the selection, then selects (and so focuses) the node when one is given.
    virtual void SelectNode(const INaxTreeNodePtr& node) = 0;
    virtual INaxTreeNodePtr GetFocusedNode() const = 0;
    // None takes the focus from the focused node.
    virtual void SetFocusedNode(const INaxTreeNodePtr& node) = 0;
    virtual bool IsUpdating() const = 0;
    virtual int GetSelectedCount() const = 0;
    virtual std::shared_ptr<INaxTreeNodeList> GetSelectedNodes() const = 0;
    // Empties the tree, makes a new root of the type and loads its children.
    virtual void SetRootNodeType(INaxTreeNodeType* nodeType) = 0;
    virtual void Repaint() = 0;
    // A new root of the type, which becomes the tree view's root.
    virtual INaxTreeNodePtr CreateRootNode(INaxTreeNodeType* nodeType) = 0;
    // Brackets nest; a ChangeNode inside them is delivered at most once, after the
    // outermost one, and only when the focus ended elsewhere than it began.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
};

class INaxTreeview_Internal : public INaxTreeview {
public:
    // Focuses the node without a ChangeNode event.
    virtual void SetFocusedNodeSilently(const INaxTreeNodePtr& node) = 0;
    virtual bool GetSuppressChangeNode() const = 0;
    virtual void SetSuppressChangeNode(bool suppress) = 0;
    virtual void SetChangeNodePending() = 0;
};

// What a drag of tree nodes answers besides its rows.
class INaxTreeviewDragObject {
public:
    virtual ~INaxTreeviewDragObject() = default;
    virtual INaxTreeview* GetSourceTreeview() const = 0;
};

// A node type's handler, attached by name. The system only keeps it; a handler that is
// also an INaxTreeNodeChildFactory makes the children of its type wherever the relation
// from the parent type has no child query.
class INaxTreeNodeTypeHandler {
public:
    virtual ~INaxTreeNodeTypeHandler() = default;
};

class INaxTreeNodeChildFactory {
public:
    virtual ~INaxTreeNodeChildFactory() = default;
    // Makes the children of the type under the node; returns how many.
    virtual int CreateChildren(INaxTreeNode& parent, INaxTreeNodeType& childType) = 0;
    // The node has, or may have, children of the type.
    virtual bool HasChildren(INaxTreeNode& parent, INaxTreeNodeType& childType) = 0;
};

// One relation row from a parent type to a child type.
class INaxTreeNodeRelation {
public:
    virtual ~INaxTreeNodeRelation() = default;
    virtual int GetChildNodeTypeID() const = 0;
    virtual QString GetChildQuery() const = 0;
    // Empty when the row's child query had no sections.
    virtual QString GetRefreshQuery() const = 0;
    virtual QString GetHasChildrenQuery() const = 0;
    // The relation itself when its child query is not empty, else none.
    virtual std::shared_ptr<INaxTreeNodeChildFactory> GetChildFactory() = 0;
};

// A list of node types that does not own them.
class INaxTreeNodeTypeList {
public:
    virtual ~INaxTreeNodeTypeList() = default;
    virtual int GetCount() const = 0;
    virtual INaxTreeNodeType* GetItem(int index) const = 0;
    virtual void Add(INaxTreeNodeType* nodeType) = 0;
};

class INaxTreeNodeType {
public:
    virtual ~INaxTreeNodeType() = default;
    virtual QString GetName() const = 0;
    virtual std::shared_ptr<INaxTreeNodeTypeHandler> GetHandler() const = 0;
    // In the order of the relation rows.
    virtual INaxTreeNodeTypeList& GetChildNodeTypes() = 0;
    // -1 for a type made in code.
    virtual int GetID() const = 0;
    // 0 without a table.
    virtual int GetTableID() const = 0;
    virtual TNaxMetaData_Table* GetTable() const = 0;
    virtual QString GetSymbolName() const = 0;
    // A name that names no graphic symbol is the provider's internal error.
    virtual void SetSymbolName(const QString& name) = 0;
    virtual std::shared_ptr<INAXGraphicSymbol> GetSymbol() const = 0;
    // The display name, or the name when it is empty.
    virtual QString GetDisplayName() const = 0;
    virtual void SetDisplayName(const QString& displayName) = 0;
    // The first relation to a type with the child type's ID, or none.
    virtual std::shared_ptr<INaxTreeNodeRelation> FindRelationToChildType(const INaxTreeNodeType* childType) const = 0;
    virtual void AddRelation(const std::shared_ptr<INaxTreeNodeRelation>& relation) = 0;
    // Asked of the child type: what makes its children under the parent (the relation's
    // child query first, then the type's handler); none when nothing does.
    virtual std::shared_ptr<INaxTreeNodeChildFactory> GetChildFactoryFor(INaxTreeNode* parent) = 0;
    // Asked of the child type: makes its nodes under the parent; without a factory one
    // fixed node captioned with the type's display name. Returns how many.
    virtual int CreateChildren(INaxTreeNode& parent) = 0;
};

class INaxTreeNodeType_Internal : public INaxTreeNodeType {
public:
    virtual void SetHandler(const std::shared_ptr<INaxTreeNodeTypeHandler>& handler) = 0;
};

// The node types and relations of one metadata model.
class INaxTreeViewSystem {
public:
    virtual ~INaxTreeViewSystem() = default;
    // An ID that no type has gives none, whatever mustExist says.
    virtual INaxTreeNodeType* FindNodeTypeByID(int id, bool mustExist) = 0;
    // Names are compared without regard to case; with mustExist a missing name raises.
    virtual INaxTreeNodeType* FindNodeTypeByName(const QString& name, bool mustExist) = 0;
    // The load, once, while the model is built, in two steps: the selects it reads, which
    // the build opens together with the model's own, and the load from their data sets,
    // opened, in the same order.
    virtual std::vector<TZySelect> SelectsToLoad() const = 0;
    virtual void LoadFrom(std::span<TOracleDataSet* const> dataSets) = 0;
    // Attaches the handler to the named type now, or after loading when that has not
    // happened yet; a later handler replaces an earlier one.
    virtual void RegisterNodeTypeHandler(const QString& nodeTypeName,
                                         const std::shared_ptr<INaxTreeNodeTypeHandler>& handler) = 0;
    // A new type with ID -1 and no table, symbol or display name.
    virtual INaxTreeNodeType* CreateNodeType(const QString& name) = 0;
};

// A node of an object tree: one row of a child query, or one fixed grouping node.
class INaxTreeNode {
public:
    virtual ~INaxTreeNode() = default;
    // The node's symbol, else its type's, in the tree view's image list; -1 without one.
    virtual int GetImageIndex() const = 0;
    virtual std::shared_ptr<INAXGraphicSymbol> GetSymbol() const = 0;
    virtual void SetSymbol(const std::shared_ptr<INAXGraphicSymbol>& symbol) = 0;
    virtual QString GetSymbolName() const = 0;
    virtual void SetSymbolName(const QString& name) = 0;
    virtual INaxTreeNodeType* GetNodeType() const = 0;
    virtual QString GetID() const = 0;
    virtual QString GetCaption() const = 0;
    // The node's own services, else its parent's.
    virtual std::shared_ptr<INaxDBServices> GetDBServices() const = 0;
    virtual QString GetSchemaName() const = 0;
    virtual std::shared_ptr<INaxDBServices> GetOwnDBServices() const = 0;
    virtual QString GetOwnSchemaName() const = 0;
    virtual int GetTableID() const = 0;
    virtual void Sort(const TNaxTreeNodeCompare& compare, bool recursive) = 0;
    // The first node with the ID (case counts) and of the type (any when none) among the
    // children, then down to the depth (0 or less: the whole subtree), loading on the way.
    virtual INaxTreeNodePtr FindChild(const QString& id, INaxTreeNodeType* nodeType, int depth, bool mustExist) = 0;
    virtual void SetDBServices(const std::shared_ptr<INaxDBServices>& services) = 0;
    virtual void SetOwnSchemaName(const QString& schemaName) = 0;
    virtual void SetCaption(const QString& caption) = 0;
    virtual void SetID(const QString& id) = 0;
    virtual INaxTreeNodePtr AddChild(INaxTreeNodeType* nodeType) = 0;
    // A new node just before this one under the same parent.
    virtual INaxTreeNodePtr AddSibling(INaxTreeNodeType* nodeType) = 0;
    virtual std::shared_ptr<void> GetLinkedObject() const = 0;
    virtual void SetLinkedObject(const std::shared_ptr<void>& object) = 0;
    virtual int GetChildCount() const = 0;
    virtual INaxTreeNodePtr GetChild(int index) const = 0;
    virtual bool GetExpanded() const = 0;
    virtual void SetExpanded(bool expanded) = 0;
    virtual bool GetSelected() const = 0;
    // Also focuses or unfocuses the node.
    virtual void SetSelected(bool selected) = 0;
    virtual INaxProperties& GetProperties() = 0;
    // Makes the children of every child type; returns how many.
    virtual int LoadChildren() = 0;
    // Loads the children the first time a node that shows its expand button needs them.
    virtual int LoadChildrenIfNeeded() = 0;
    virtual int AddChildrenFromQuery(const QString& query, INaxTreeNodeType* childType) = 0;
    virtual bool QueryReturnsRows(const QString& query) = 0;
    // Re-reads this node's ID, caption and properties through its relation's refresh query.
    virtual void RefreshNode() = 0;
    virtual void ReloadChildren() = 0;
    virtual void ExpandAll() = 0;
    virtual void CollapseAll() = 0;
    virtual INaxTreeNode* GetParent() const = 0;
    virtual bool HasChildren() = 0;
    virtual INaxTreeview* GetTreeview() const = 0;
    virtual TNaxMetaData_Table* GetTable() const = 0;
    // Shows or hides the expand button.
    virtual void SetHasChildren(bool hasChildren) = 0;
    // Focuses the node without a ChangeNode event.
    virtual void Focus() = 0;
    virtual void Delete() = 0;
    virtual void DeleteChildren() = 0;
};

class INaxTreeNode_Internal : public INaxTreeNode {
public:
    virtual void RemoveChild(const INaxTreeNodePtr& child, bool fireChangeNode) = 0;
    virtual void Internal_DeleteChildren(bool fireChangeNode) = 0;
    virtual void InsertChildBefore(const INaxTreeNodePtr& newChild, const INaxTreeNodePtr& existingChild) = 0;
    virtual void SortChildren(const TNaxTreeNodeCompare& compare, bool recursive) = 0;
    virtual void MarkDeleted() = 0;
    virtual void MarkChildrenDeleted() = 0;
    virtual bool IsDeleted() const = 0;
};

// The tree-view system of the newest metadata model; asserted to exist.
std::shared_ptr<INaxTreeViewSystem> GetNaxTreeViewSystem();
void SetNaxTreeViewSystem(const std::shared_ptr<INaxTreeViewSystem>& system);

// From now on every new metadata model has a tree-view system, loaded by its build, which
// becomes the process-wide one. The program calls it once at start-up.
void NaxInstallTreeViews();
