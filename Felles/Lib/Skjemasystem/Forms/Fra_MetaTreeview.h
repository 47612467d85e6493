#pragma once

#include "NaxTreeList.h"

#include <QWidget>
#include <memory>

class INaxDBServices;
class INaxTreeview;
class TNaxDragControlObject;
class TNaxTreeList;
class TNaxTreeListNode;

// The piece of screen that shows one object tree: a tree list that fills the frame, the
// tree view over it, and the bindings that turn the list's events into the tree view's.
// A screen places the frame, asks it for a tree view, sets a root node type from the
// tree-view system and adds its handlers to the tree view's event system:
//
//     auto* frame = TfraMetaTreeview::CreateWithName(this, "fraPlaces");
//     const auto treeview = frame->CreateTreeview(services, "nax_museum");
//     treeview->GetEventTrigger().AddHandler(handler);
//     treeview->SetRootNodeType(GetNaxTreeViewSystem()->FindNodeTypeByName(name, true));
//
// The list's event handlers are public so that a screen (or a test) may call them as the
// list does. Those that need the tree view fail their assertion before CreateTreeview.
class TfraMetaTreeview : public QWidget {
    Q_OBJECT
public:
    explicit TfraMetaTreeview(QWidget* owner = nullptr);
    ~TfraMetaTreeview() override;

    // A frame under a component name of its own, so that one form can hold several.
    static TfraMetaTreeview* CreateWithName(QWidget* owner, const QString& componentName);

    // A new tree view over the list, kept by the frame (in place of one made before).
    std::shared_ptr<INaxTreeview> CreateTreeview(const std::shared_ptr<INaxDBServices>& services,
                                                 const QString& rootSchemaName);
    // None before CreateTreeview.
    std::shared_ptr<INaxTreeview> Treeview() const { return m_treeview; }

    TNaxTreeList* dxTreeList1;

    void dxTreeList1Expanding(TNaxTreeListNode* node);
    void dxTreeList1Click();
    void dxTreeList1ChangeNode(TNaxTreeListNode* oldNode, TNaxTreeListNode* newNode);
    // The drag object of a drag from the tree: a StartDrag handler's, else one of the
    // selected nodes'. The caller runs the drag.
    TNaxDragControlObject* dxTreeList1StartDrag();
    // Drags of the system's own drag objects are offered to the handlers; others are refused.
    void dxTreeList1DragOver(QDropEvent* event, TNaxTreeList::DragState state);
    void dxTreeList1DragDrop(QDropEvent* event);
    int dxTreeList1GetImageIndex(const TNaxTreeListNode& node) const;
    // A selected node shows the same picture.
    int dxTreeList1GetSelectedIndex(const TNaxTreeListNode& node) const { return dxTreeList1GetImageIndex(node); }

private:
    INaxTreeview& RequireTreeview() const;
    void RunDrag();

    std::shared_ptr<INaxTreeview> m_treeview;
    QPoint m_lastDragPoint;
};

// The image index of the tree node the list node carries.
int NodeImageIndexOf(const TNaxTreeListNode& node);
