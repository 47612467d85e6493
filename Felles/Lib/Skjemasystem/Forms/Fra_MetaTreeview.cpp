/*
 * Binds a tree list widget to a tree view from the object-tree system. The frame builds the list,
 * and each list signal becomes the matching event on the tree view's event trigger: expanding,
 * click, focus change, drag start, drag over and drop. CreateTreeview must run before any of those
 * handlers fire, since they assert that a tree view exists. Drags carry a drag control object that
 * is found from the event's mime data, and the frame deletes the object of any drag it started
 * once the drag ends. Pictures come from the tree node that each list node carries.
 */
#include "Fra_MetaTreeview.h"

#include "NAX_DragControlObject.h"
#include "NaxException.h"
#include "nax_treeview_dxtreelist.h"

#include <QDropEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>

TfraMetaTreeview::TfraMetaTreeview(QWidget* owner) : QWidget(owner), dxTreeList1(new TNaxTreeList(this))
{
    setObjectName(QStringLiteral("fraMetaTreeview"));
    dxTreeList1->setObjectName(QStringLiteral("dxTreeList1"));
    resize(415, 437);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dxTreeList1);
    setFocusProxy(dxTreeList1);

    // Normal and selected pictures both resolve through dxTreeList1GetImageIndex.
    dxTreeList1->setImageIndexProvider([this](const TNaxTreeListNode& node, bool selected) {
        return selected ? dxTreeList1GetSelectedIndex(node) : dxTreeList1GetImageIndex(node);
    });
    connect(dxTreeList1, &TNaxTreeList::nodeExpanding, this, &TfraMetaTreeview::dxTreeList1Expanding);
    connect(dxTreeList1, &QAbstractItemView::clicked, this, &TfraMetaTreeview::dxTreeList1Click);
    connect(dxTreeList1, &TNaxTreeList::focusedNodeChanged, this, &TfraMetaTreeview::dxTreeList1ChangeNode);
    connect(dxTreeList1, &TNaxTreeList::dragStarting, this, &TfraMetaTreeview::RunDrag);
    connect(dxTreeList1, &TNaxTreeList::dragOver, this, &TfraMetaTreeview::dxTreeList1DragOver);
    connect(dxTreeList1, &TNaxTreeList::dropped, this, &TfraMetaTreeview::dxTreeList1DragDrop);
}

TfraMetaTreeview::~TfraMetaTreeview()
{
    // A screen may keep the tree view longer than the frame: its nodes then lose the list
    // nodes that go with the frame, and report that they are deleted when used.
    if (m_treeview) {
        if (auto* root = dynamic_cast<INaxTreeNode_Internal*>(m_treeview->GetRootNode().get()))
            root->MarkChildrenDeleted();
    }
}

TfraMetaTreeview* TfraMetaTreeview::CreateWithName(QWidget* owner, const QString& componentName)
{
    auto* frame = new TfraMetaTreeview(owner);
    frame->setObjectName(componentName);
    return frame;
}

std::shared_ptr<INaxTreeview> TfraMetaTreeview::CreateTreeview(const std::shared_ptr<INaxDBServices>& services,
                                                               const QString& rootSchemaName)
{
    // Any tree view made before is dropped by the frame, and the destructor marks only the nodes
    // of the last one.
    m_treeview = std::make_shared<TNaxTreeview_DXTreeList>(services, dxTreeList1, rootSchemaName);
    return m_treeview;
}

INaxTreeview& TfraMetaTreeview::RequireTreeview() const
{
    NAX_ASSERT(m_treeview);
    return *m_treeview;
}

void TfraMetaTreeview::dxTreeList1Expanding(TNaxTreeListNode* node)
{
    NAX_ASSERT(node);
    // A list node without data carries no tree node, so there is nothing to load; otherwise the
    // children load only the first time they are needed.
    if (!node->nodeData())
        return;
    const INaxTreeNodePtr treeNode = TreeNodeOfTreeListNode(node);
    NAX_ASSERT(treeNode);
    treeNode->LoadChildrenIfNeeded();
}

void TfraMetaTreeview::dxTreeList1Click()
{
    INaxTreeview& treeview = RequireTreeview();
    treeview.GetEventTrigger().FireClickEvent(&treeview, dxTreeList1);
}

void TfraMetaTreeview::dxTreeList1ChangeNode(TNaxTreeListNode* oldNode, TNaxTreeListNode* newNode)
{
    INaxTreeview& treeview = RequireTreeview();
    TNaxTreeview_ChangeNodeEventArgs args(TreeNodeOfTreeListNodeOrNone(oldNode), TreeNodeOfTreeListNodeOrNone(newNode));
    treeview.GetEventTrigger().FireChangeNodeEvent(&treeview, dxTreeList1, args, false);
}

TNaxDragControlObject* TfraMetaTreeview::dxTreeList1StartDrag()
{
    INaxTreeview& treeview = RequireTreeview();
    TNaxTreeview_StartDragEventArgs args;
    treeview.GetEventTrigger().FireStartDragEvent(&treeview, dxTreeList1, args);
    // When no StartDrag handler set a drag object, a default one is made for the list. Whichever
    // object results must be a TNaxDragControlObject, or the assertion fails.
    if (!args.GetDragObject())
        args.SetDragObject(CreateTreeviewDragObject(dxTreeList1, &treeview));
    auto* dragObject = qobject_cast<TNaxDragControlObject*>(args.GetDragObject());
    NAX_ASSERT(dragObject);
    return dragObject;
}

void TfraMetaTreeview::RunDrag()
{
    const QPointer<TNaxDragControlObject> dragObject(dxTreeList1StartDrag());
    // The guard frees the drag object also when exec throws. Through the QPointer, an object
    // already deleted during the drag yields null, and deleting null does nothing.
    const auto freeDragObject = qScopeGuard([dragObject] { delete dragObject.data(); });
    dragObject->CreateDrag()->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
}

void TfraMetaTreeview::dxTreeList1DragOver(QDropEvent* event, TNaxTreeList::DragState state)
{
    INaxTreeview& treeview = RequireTreeview();
    TNaxDragControlObject* source =
        event ? TNaxDragControlObject::FromMimeData(event->mimeData()) : TNaxDragControlObject::Current();
    if (!source)
        return;
    if (event)
        m_lastDragPoint = event->position().toPoint();
    const TNaxDragState dragState = state == TNaxTreeList::DragState::Enter   ? TNaxDragState::Enter
                                    : state == TNaxTreeList::DragState::Leave ? TNaxDragState::Leave
                                                                              : TNaxDragState::Move;
    TNaxTreeview_DragOverEventArgs args(dxTreeList1, source, m_lastDragPoint.x(), m_lastDragPoint.y(), dragState);
    // The arguments start out accepted, and handlers may refuse the drag.
    NAX_ASSERT(args.GetAccept());
    treeview.GetEventTrigger().FireDragOverEvent(&treeview, dxTreeList1, &args);
    // With no event the handlers are still told, but there is nothing to give drop feedback on.
    if (!event)
        return;
    source->SetDropTarget(dxTreeList1);
    // The source learns the target and the handlers' verdict, which decides what the drag shows.
    source->DragOver(*event, args.GetAccept());
}

void TfraMetaTreeview::dxTreeList1DragDrop(QDropEvent* event)
{
    NAX_ASSERT(event);
    INaxTreeview& treeview = RequireTreeview();
    TNaxDragControlObject* source = TNaxDragControlObject::FromMimeData(event->mimeData());
    if (!source)
        return;
    const QPoint point = event->position().toPoint();
    TNaxTreeview_DragDropEventArgs args(dxTreeList1, source, point.x(), point.y());
    treeview.GetEventTrigger().FireDragDropEvent(&treeview, dxTreeList1, &args);
    // The drop is accepted whatever the handlers did with the arguments.
    event->acceptProposedAction();
}

int TfraMetaTreeview::dxTreeList1GetImageIndex(const TNaxTreeListNode& node) const
{
    return NodeImageIndexOf(node);
}

int NodeImageIndexOf(const TNaxTreeListNode& node)
{
    // The lookup takes a non-const pointer, so the const is cast away; the node is only read here.
    const INaxTreeNodePtr treeNode = TreeNodeOfTreeListNode(const_cast<TNaxTreeListNode*>(&node));
    NAX_ASSERT(treeNode);
    return treeNode->GetImageIndex();
}
