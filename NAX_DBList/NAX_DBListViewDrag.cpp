/*
 * Implements the drag objects of list windows and the window's own drag and drop. A
 * TNaxDBListObjectsDragObject groups the dragged ids by table: with one group it answers like a
 * single-table drag, otherwise it reports the shared empty table and no ids. StartDrag builds such
 * a drag from the selection; DragOver and Drop ask DropDecisionFor, which hands the facts to
 * NaxDBListDropDecision. Drop then either moves icons within this window or adds the objects to
 * the list; a move with Shift from another list window also removes them from that window once
 * they have arrived.
 */
#include "NAX_DBListViewInternal.h"

#include "NAX_DBList.h"
#include "NAX_MetaDataTable.h"
#include "NaxException.h"

#include <QCursor>
#include <QDrag>
#include <QStackedWidget>
#include <algorithm>
#include <map>

// --- The drag objects

namespace {

// The source table of objects of several tables: no table of the metadata.
TNaxMetaData_Table& EmptyTable()
{
    // Made on first call and shared by all drag objects; it is handed to the base constructor
    // before any group exists.
    static TNaxMetaData_Table table(nullptr, QString());
    return table;
}

} // namespace

TNaxDBListObjectsDragObject::TNaxDBListObjectsDragObject(QWidget* control, int sourceListId)
    : TNaxTableObjectsDragObject(control, &EmptyTable())
    , m_sourceListId(sourceListId)
{
}

TNaxDBListObjectsDragObject::~TNaxDBListObjectsDragObject() = default;

QStringList& TNaxDBListObjectsDragObject::GetObjectIDs()
{
    // Exactly one group answers its ids; no groups or several answer the empty m_noIds.
    return m_groups.size() == 1 ? m_groups.front().ids : m_noIds;
}

TNaxMetaData_Table* TNaxDBListObjectsDragObject::GetSourceTable()
{
    return m_groups.size() == 1 ? m_groups.front().table : &EmptyTable();
}

void TNaxDBListObjectsDragObject::SetSourceTable(TNaxMetaData_Table* table)
{
    // With no groups yet this creates the first one; otherwise only the first group's table
    // changes.
    if (m_groups.empty())
        m_groups.push_back({table, {}});
    else
        m_groups.front().table = table;
}

void TNaxDBListObjectsDragObject::AddObject(TNaxMetaData_Table* table, const QString& objectId)
{
    // Groups are found by table pointer and new ones are appended, so groups keep the order their
    // tables were first seen; the same id given twice is kept twice.
    auto group = std::find_if(m_groups.begin(), m_groups.end(), [table](const TGroup& each) { return each.table == table; });
    if (group == m_groups.end())
        group = m_groups.insert(m_groups.end(), TGroup{table, {}});
    group->ids << objectId;
}

// --- Drag and drop

void TNaxDBListViewForm::StartDrag(QWidget* control)
{
    const std::vector<TNaxDBListObject*> selected = SelectedItems();
    if (selected.empty() || !m_list)
        return;
    auto* drag = new TNaxDBListViewItemsDragObject(control, m_list->GetListId());
    // Watches the drag object: if it is destroyed during exec the pointer turns null and the final
    // delete does nothing.
    const QPointer<TNaxDragControlObject> alive(drag);
    drag->SourceWindow = this;
    drag->Items = selected;
    // The focused item leads when there is one; otherwise the first selected item.
    drag->ReferenceItem = FocusedItem() ? FocusedItem() : selected.front();
    for (TNaxDBListObject* object : selected)
        drag->AddObject(TableOf(object), QString::number(object->ObjectId));
    auto* view = qobject_cast<QAbstractItemView*>(control);
    const QPoint cursor = view->viewport()->mapFromGlobal(QCursor::pos());
    QRect bounds;
    for (TNaxDBListObject* object : selected)
        bounds |= view->visualRect(view->model()->index(IndexOf(object).row(), 0));
    bounds &= view->viewport()->rect();
    // Only the icons of an icon view are moved by a drop: the offset is theirs.
    if (control == m_iconView)
        drag->Offset = cursor + static_cast<TIconView*>(m_iconView)->ScrollOrigin() - ItemPosition(drag->ReferenceItem);
    QDrag* qdrag = drag->CreateDrag();
    if (!bounds.isEmpty()) {
        qdrag->setPixmap(view->viewport()->grab(bounds));
        qdrag->setHotSpot(cursor - bounds.topLeft());
    }
    // Blocks until the drop has finished or been cancelled.
    qdrag->exec(Qt::CopyAction | Qt::MoveAction);
    delete alive.data();
}

TNaxDBListDrop TNaxDBListViewForm::DropDecisionFor(TNaxDragControlObject* source) const
{
    auto* objects = dynamic_cast<TNaxTableObjectsDragObject*>(source);
    // Anything that is not a drag of table objects, or a window without a list, is refused.
    if (!objects || !m_list)
        return TNaxDBListDrop::Refuse;
    TNaxDBListDropCase drop;
    auto* items = dynamic_cast<TNaxDBListViewItemsDragObject*>(source);
    // Only a drag of items that began in this very window counts as from this view.
    drop.fromThisView = items && items->SourceWindow == this;
    auto* listObjects = dynamic_cast<TNaxDBListObjectsDragObject*>(source);
    drop.fromSameList = listObjects && listObjects->GetSourceListId() == m_list->GetListId();
    drop.listKind = m_list->GetListType();
    drop.listWritable = m_list->GetWritable();
    drop.listTableId = m_list->GetTableId();
    TNaxMetaData_Table* table = objects->GetSourceTable();
    // A drag without a source table reports table id 0.
    drop.sourceTableId = table ? table->GetTableID() : 0;
    return NaxDBListDropDecision(drop);
}

void TNaxDBListViewForm::DragOver(QDropEvent& event)
{
    TNaxDragControlObject* source = TNaxDragControlObject::FromMimeData(event.mimeData());
    if (!source) {
        event.ignore();
        return;
    }
    source->SetDropTarget(m_views->currentWidget());
    source->DragOver(event, DropDecisionFor(source) != TNaxDBListDrop::Refuse);
}

void TNaxDBListViewForm::Drop(QDropEvent& event, const QPoint& viewPoint, bool shiftHeld)
{
    TNaxDragControlObject* source = TNaxDragControlObject::FromMimeData(event.mimeData());
    if (!source)
        return;
    const TNaxDBListDrop decision = DropDecisionFor(source);
    if (decision == TNaxDBListDrop::Refuse) {
        event.ignore();
        return;
    }
    event.acceptProposedAction();
    if (decision == TNaxDBListDrop::MoveItems)
        MoveDraggedItems(*static_cast<TNaxDBListViewItemsDragObject*>(source), viewPoint);
    else
        AddDraggedObjects(*static_cast<TNaxTableObjectsDragObject*>(source), shiftHeld);
}

void TNaxDBListViewForm::MoveDraggedItems(TNaxDBListViewItemsDragObject& drag, const QPoint& viewPoint)
{
    if (!InIconView() || m_autoArrange || m_viewStyle == TViewStyle::List || !drag.ReferenceItem)
        return;
    // Example: dropped at (300, 200) with offset (10, 10) and the reference at (100, 100), every
    // dragged item shifts by (190, 90), so the group keeps its shape.
    const QPoint shift = viewPoint - drag.Offset - ItemPosition(drag.ReferenceItem);
    // All targets are computed before any item is placed, so each is taken from the positions
    // before the move; negative coordinates are held at 0.
    std::vector<std::pair<TNaxDBListObject*, QPoint>> targets;
    for (TNaxDBListObject* object : drag.Items)
        targets.emplace_back(object, ItemPosition(object) + shift);
    for (const auto& [object, position] : targets)
        PlaceItem(object, QPoint(std::max(0, position.x()), std::max(0, position.y())));
}

void TNaxDBListViewForm::AddDraggedObjects(TNaxTableObjectsDragObject& drag, bool move)
{
    NAX_ASSERT(m_list);
    try {
        QStringList added;
        if (auto* groups = dynamic_cast<TNaxDBListObjectsDragObject*>(&drag)) {
            for (int group = 0; group < groups->GroupCount(); ++group) {
                NAX_ASSERT(groups->GroupTable(group));
                // Each table's ids go to the list in one call, in the order of the groups.
                m_list->AddObjects(groups->GroupTable(group)->GetTableID(), groups->GroupIds(group), added);
            }
        } else {
            NAX_ASSERT(drag.GetSourceTable());
            m_list->AddObjects(drag.GetSourceTable()->GetTableID(), drag.GetObjectIDs(), added);
        }
    } catch (...) {
        // The drag learns of the failure before the error passes on to the caller.
        drag.DropFailed = true;
        throw;
    }
    ShowAddedObjects();
    // A move empties the source only once the objects are here.
    auto* items = dynamic_cast<TNaxDBListViewItemsDragObject*>(&drag);
    // The source loses its items only after a move from another list window that still exists; a
    // drop on its own window never removes them.
    if (move && items && items->SourceWindow && items->SourceWindow != this)
        items->SourceWindow->RemoveItems(items->Items);
}

void TNaxDBListViewForm::ShowAddedObjects()
{
    // Reading the list again keeps where the user left the icons.
    if (InIconView())
        RememberPositions();
    // Keyed by table and object id rather than by pointer, so a position finds its object again
    // among those Load reads anew.
    std::map<std::pair<int, qint64>, QPoint> kept;
    for (const auto& [object, position] : m_positions)
        kept[{object->TableId, object->ObjectId}] = position;
    Load(m_metaController, m_session, m_list);
    for (TNaxDBListObject* object : m_objects)
        if (const auto found = kept.find({object->TableId, object->ObjectId}); found != kept.end())
            m_positions[object] = found->second;
    // Puts the kept places back, but only in a free icon view.
    RestorePositions();
}
