#pragma once

#include "NAX_TableObjectsDrag.h"
#include "NAX_Treeview.h"

#include <vector>

class INaxGraphicSymbolProvider;
class QWidget;

class TNaxTreeviewEventSystem final : public INaxTreeviewEventSystem {
public:
    void FireClickEvent(INaxTreeview* treeview, QObject* sender) override;
    void FireChangeNodeEvent(INaxTreeview* treeview, QObject* sender, INaxTreeview_ChangeNodeEventArgs& args,
                             bool force) override;
    void FireStartDragEvent(INaxTreeview* treeview, QObject* sender, INaxTreeview_StartDragEventArgs& args) override;
    void FireDragOverEvent(INaxTreeview* treeview, QObject* sender, INaxTreeview_DragOverEventArgs* args) override;
    void FireDragDropEvent(INaxTreeview* treeview, QObject* sender, INaxTreeview_DragDropEventArgs* args) override;
    void FireNodeAddedEvent(INaxTreeview* treeview, QObject* sender, INaxTreeview_NodeAddedEventArgs& args) override;
    void AddHandler(const std::shared_ptr<INaxTreeviewEventHandler>& handler) override;
    bool RemoveHandler(const std::shared_ptr<INaxTreeviewEventHandler>& handler) override;

private:
    // Over a copy, so that a handler may add or remove handlers while it is called.
    template <typename Call>
    void CallEachHandler(Call call);

    std::vector<std::shared_ptr<INaxTreeviewEventHandler>> m_handlers;
};

// The control-independent part of a tree view: the event system, the update bracket and
// the ChangeNode that waits for the end of the outermost bracket.
class TNaxTreeview : public INaxTreeview_Internal {
public:
    // The class name goes to the trace when the tree view is destroyed.
    explicit TNaxTreeview(const QString& className);
    ~TNaxTreeview() override;
    TNaxTreeview(const TNaxTreeview&) = delete;
    TNaxTreeview& operator=(const TNaxTreeview&) = delete;

    INaxTreeviewEventSystem& GetEventTrigger() override { return m_eventSystem; }
    QString GetName() const override { return m_name; }
    INaxTreeNodePtr GetRootNode() const override { return m_rootNode; }
    bool IsUpdating() const override { return m_updateLevel > 0; }
    void SetRootNodeType(INaxTreeNodeType* nodeType) override;
    void BeginUpdate() override;
    // Lowers the level only; the concrete tree view fires what waited, through
    // FirePendingChangeNode, when its control's update is over.
    void EndUpdate() override;
    bool GetSuppressChangeNode() const override { return m_suppressChangeNode; }
    void SetSuppressChangeNode(bool suppress) override { m_suppressChangeNode = suppress; }
    void SetChangeNodePending() override { m_changeNodePending = true; }
    // SetFocusedNode with the ChangeNode it causes dropped, also when it fails.
    void SetFocusedNodeSilently(const INaxTreeNodePtr& node) override;

    // At the end of the outermost bracket: the ChangeNode that waited, from the node focused
    // when the bracket began to the one focused now, when they differ.
    virtual void FirePendingChangeNode();

protected:
    void SetRootNode(const INaxTreeNodePtr& root) { m_rootNode = root; }
    std::shared_ptr<INaxGraphicSymbolProvider> GraphicSymbolProvider() const { return m_graphicSymbols; }

private:
    QString m_className;
    QString m_name;
    INaxTreeNodePtr m_rootNode;
    TNaxTreeviewEventSystem m_eventSystem;
    bool m_suppressChangeNode = false;
    int m_updateLevel = 0;
    INaxTreeNodePtr m_focusedAtBracketStart;
    bool m_changeNodePending = false;
    std::shared_ptr<INaxGraphicSymbolProvider> m_graphicSymbols;
};

class TNaxTreeview_ChangeNodeEventArgs final : public INaxTreeview_ChangeNodeEventArgs {
public:
    TNaxTreeview_ChangeNodeEventArgs(INaxTreeNodePtr oldNode, INaxTreeNodePtr newNode)
        : m_oldNode(std::move(oldNode)), m_newNode(std::move(newNode)) {}
    INaxTreeNodePtr GetOldNode() const override { return m_oldNode; }
    INaxTreeNodePtr GetNewNode() const override { return m_newNode; }

private:
    INaxTreeNodePtr m_oldNode;
    INaxTreeNodePtr m_newNode;
};

class TNaxTreeview_StartDragEventArgs final : public INaxTreeview_StartDragEventArgs {
public:
    QObject* GetDragObject() const override { return m_dragObject; }
    void SetDragObject(QObject* dragObject) override { m_dragObject = dragObject; }

private:
    QObject* m_dragObject = nullptr;
};

class TNaxTreeview_NodeAddedEventArgs final : public INaxTreeview_NodeAddedEventArgs {
public:
    explicit TNaxTreeview_NodeAddedEventArgs(INaxTreeNodePtr node);
    INaxTreeNodePtr GetNode() const override { return m_node; }

private:
    INaxTreeNodePtr m_node;
};

// What a drop target reads of a drag, whichever control it came from.
class TNaxTreeview_DragArgsBase {
public:
    TNaxTreeview_DragArgsBase(QObject* sender, QObject* source, int x, int y)
        : m_sender(sender), m_source(source), m_x(x), m_y(y) {}

protected:
    QObject* Source() const { return m_source; }
    INaxTreeview* SourceTreeview() const;
    int X() const { return m_x; }
    int Y() const { return m_y; }
    std::shared_ptr<INaxSingleTypeObjectList> SourceSingleTypeObjects() const;
    std::shared_ptr<INaxMultiTypeObjectList> SourceMultiTypeObjects() const;

private:
    QObject* m_sender;
    QObject* m_source;
    int m_x;
    int m_y;
};

// The drag arguments of an event interface, answered by TNaxTreeview_DragArgsBase.
template <typename EventArgs>
class TNaxTreeview_DragArgs : public EventArgs, private TNaxTreeview_DragArgsBase {
public:
    using TNaxTreeview_DragArgsBase::TNaxTreeview_DragArgsBase;
    QObject* GetSource() const override { return Source(); }
    INaxTreeview* GetSourceTreeview() const override { return SourceTreeview(); }
    int GetX() const override { return X(); }
    int GetY() const override { return Y(); }
    std::shared_ptr<INaxSingleTypeObjectList> GetSourceSingleTypeObjects() const override { return SourceSingleTypeObjects(); }
    std::shared_ptr<INaxMultiTypeObjectList> GetSourceMultiTypeObjects() const override { return SourceMultiTypeObjects(); }
};

class TNaxTreeview_DragDropEventArgs final : public TNaxTreeview_DragArgs<INaxTreeview_DragDropEventArgs> {
public:
    using TNaxTreeview_DragArgs::TNaxTreeview_DragArgs;
};

class TNaxTreeview_DragOverEventArgs final : public TNaxTreeview_DragArgs<INaxTreeview_DragOverEventArgs> {
public:
    TNaxTreeview_DragOverEventArgs(QObject* sender, QObject* source, int x, int y, TNaxDragState state)
        : TNaxTreeview_DragArgs(sender, source, x, y), m_state(state) {}
    bool GetAccept() const override { return m_accept; }
    TNaxDragState GetState() const override { return m_state; }
    void SetAccept(bool accept) override { m_accept = accept; }

private:
    TNaxDragState m_state;
    bool m_accept = true;
};

// The tree view a drag of its selected nodes started from.
class TNaxTreeviewDragSource : public INaxTreeviewDragObject {
public:
    explicit TNaxTreeviewDragSource(INaxTreeview* treeview);
    INaxTreeview* GetSourceTreeview() const final { return m_treeview; }

private:
    INaxTreeview* m_treeview;
};

// The selected rows of one table.
class TNaxTreeviewDragControlObject_SingleType final : public TNaxTableObjectsDragObject_SingleType,
                                                       public TNaxTreeviewDragSource {
public:
    TNaxTreeviewDragControlObject_SingleType(QWidget* control, INaxTreeview* treeview,
                                             std::shared_ptr<INaxSingleTypeObjectList> list);
};

// The selected rows of several tables, or none when the selection held a node without table.
class TNaxTreeviewDragControlObject_NotSingleType final : public TNaxObjectsDragObject_SingleOrMultiTypeOrNone,
                                                          public TNaxTreeviewDragSource {
public:
    TNaxTreeviewDragControlObject_NotSingleType(QWidget* control, INaxTreeview* treeview,
                                                std::shared_ptr<INaxMultiTypeObjectList> list);
};

class TNaxTreeNodeList final : public INaxTreeNodeListEx {
public:
    int GetCount() const override { return int(m_nodes.size()); }
    INaxTreeNodePtr GetItem(int index) const override;
    void Add(const INaxTreeNodePtr& node) override;

private:
    std::vector<INaxTreeNodePtr> m_nodes;
};

// Fires NodeAdded for a node just filled, through its tree view's trigger.
void FireNodeAddedEvent(const INaxTreeNodePtr& node);

// The rows of the selected nodes that have a table, grouped by table; when stopAtNodeWithoutTable
// and a selected node has none, none and stopped is set.
std::shared_ptr<TNaxCombinedSingleAndMultiTypeObjectList>
CollectSelectedTableObjects(INaxTreeview* treeview, bool stopAtNodeWithoutTable, bool& stopped);

// The drag object of the selected nodes when no StartDrag handler gave one: one table gives
// the single-type object, several the mixed one, a node without table the mixed one without
// list.
TNaxDragControlObject* CreateTreeviewDragObject(QWidget* control, INaxTreeview* treeview);
