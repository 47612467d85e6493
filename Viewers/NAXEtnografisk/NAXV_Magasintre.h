#pragma once

#include "NAX_DragControlObject.h"
#include "NAX_Treeview.h"

class TNAXEtnografisk;

// What a drag in the storage tree carries: the dragged place (a box or moving container;
// empty when the shown object is dragged) and the place it comes from.
class TmyDragObject : public TNaxDragControlObject {
    Q_OBJECT
public:
    using TNaxDragControlObject::TNaxDragControlObject;

    QString DraggedPlaceId;
    QString FromPlaceId;
};

// The storage tree's drags: a box, a moving container or the shown object is dragged onto
// a place (or onto an object lying in one) and moved there in the open transaction; other
// places and other objects stay where they are. Users who may not edit drag nothing.
class TMyLocalTreeEvents : public TNaxTreeviewEventHandlerBase {
public:
    explicit TMyLocalTreeEvents(TNAXEtnografisk* viewer)
        : m_viewer(viewer)
    {
    }

    void StartDrag(INaxTreeview* treeview, QObject* sender, INaxTreeview_StartDragEventArgs& args) override;
    void DragOver(INaxTreeview* treeview, QObject* sender, INaxTreeview_DragOverEventArgs& args) override;
    void DragDrop(INaxTreeview* treeview, QObject* sender, INaxTreeview_DragDropEventArgs& args) override;

    // The id of the place a drop at the point of the tree's list lands in: the node there,
    // or its parent when that node is an object; empty when that is no place.
    static QString DropPlace(INaxTreeview& treeview, int x, int y);

private:
    TNAXEtnografisk* m_viewer;
};
