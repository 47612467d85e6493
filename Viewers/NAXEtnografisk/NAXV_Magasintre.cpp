/*
 * Handles dragging, dropping and the commands of the storage tree, whose nodes under the storage
 * root are places ("Sted") or objects ("Gjenstand"). StartDrag creates a TmyDragObject for a box,
 * for a moving container, or for the viewer's current object. DragOver accepts only those drag
 * objects, and only over a place. DragDrop moves through Tmagasinhaandtering::MoveToPlace,
 * rebuilds the tree at the target and reloads the object. Viewer commands link the object to the
 * selected place, show where it lies, and expand or collapse nodes. Node types are compared
 * without regard to case.
 */
#include "NAXV_Magasintre.h"

#include "NAXE_Gyldigrevitapakke.h"
#include "NAXE_Magasinsted.h"
#include "NAXV_Etnografisk.h"
#include "NAXV_Magasinhaandtering.h"
#include "NAX_Properties.h"
#include "NaxException.h"
#include "NaxTreeList.h"
#include "nax_treeview_dxtreelist.h"
#include "Gui/MessageDlg.h"

#include <QHash>

namespace {

const QString kMagasinrot = QStringLiteral("nax_etno_gjenstand#Rotnode#Magasin");
const QString kStedNode = QStringLiteral("nax_etno_gjenstand#Sted");
const QString kGjenstandNode = QStringLiteral("nax_etno_gjenstand#Gjenstand");

bool IsOfType(const INaxTreeNode* node, const QString& type)
{
    // A null node, or a node without a type, never matches.
    return node && node->GetNodeType() && node->GetNodeType()->GetName().compare(type, Qt::CaseInsensitive) == 0;
}

// What the user calls a kind of place; a kind the store added later shows as its code
// written as a word.
QString PlaceTypeCaption(const QString& type)
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("BYGNING"), QStringLiteral("Bygning")}, {QStringLiteral("OMRAADE"), QStringLiteral("Område")},
        {QStringLiteral("MAGASIN"), QStringLiteral("Magasin")}, {QStringLiteral("SEKSJON"), QStringLiteral("Seksjon")},
        {QStringLiteral("REOL"), QStringLiteral("Reol")},       {QStringLiteral("HYLLE"), QStringLiteral("Hylle")},
        {QStringLiteral("MOTTAK"), QStringLiteral("Mottak")},
    };
    const QString code = type.toUpper();
    // For example, "lager" becomes "Lager". An empty type gives an empty caption.
    return captions.value(code, code.left(1) + code.mid(1).toLower());
}

// A place id of the tree as a number; the tree's ids are the server's, anything else is a
// fault of the tree's queries.
qint64 IdOf(const QString& id)
{
    // For example, "12" gives 12, while "" or "12a" throws.
    bool ok = false;
    const qint64 number = id.toLongLong(&ok);
    if (!ok)
        throw Exception(QStringLiteral("Ugyldig id i magasintreet: %1").arg(id));
    return number;
}

// The place a node stands for: itself when it is a place, its parent when it is an object
// lying in a place; empty otherwise.
QString PlaceIdOf(const INaxTreeNode* node)
{
    // An object whose parent is not a place, or a null node, gives an empty id.
    if (IsOfType(node, kGjenstandNode))
        node = node->GetParent();
    return IsOfType(node, kStedNode) ? node->GetID() : QString();
}

} // namespace

QString TMyLocalTreeEvents::DropPlace(INaxTreeview& treeview, int x, int y)
{
    auto* list = qobject_cast<TNaxTreeList*>(treeview.GetTreeListControl());
    // When the control is not a TNaxTreeList, or no row lies under the point, the focused node is
    // used instead.
    TNaxTreeListNode* listNode = list ? list->nodeAt(QPoint(x, y)) : nullptr;
    const INaxTreeNodePtr node = listNode ? TreeNodeOfTreeListNodeOrNone(listNode) : treeview.GetFocusedNode();
    return PlaceIdOf(node.get());
}

void TMyLocalTreeEvents::StartDrag(INaxTreeview* treeview, QObject* sender, INaxTreeview_StartDragEventArgs& args)
{
    // EAbort cancels the drag without a message; the other cases tell the user why.
    if (!m_viewer->HasEditRight())
        throw EAbort();
    const INaxTreeNodePtr node = treeview->GetFocusedNode();
    if (!node)
        throw EAbort();
    auto* control = qobject_cast<QWidget*>(sender);
    if (IsOfType(node.get(), kStedNode)) {
        const QString type = node->GetProperties().GetValue(QStringLiteral("Stedstype")).toString();
        if (type.compare(QStringLiteral("BOKS"), Qt::CaseInsensitive) != 0
            && type.compare(QStringLiteral("FLYTTEKONTAINER"), Qt::CaseInsensitive) != 0)
            throw Exception(QStringLiteral("Kan ikke flytte stedsnoder av type: ") + PlaceTypeCaption(type));
        auto* dragObject = new TmyDragObject(control);
        args.SetDragObject(dragObject);
        // Only a place drag fills DraggedPlaceId; DragDrop relies on an empty value to know an
        // object is being moved.
        dragObject->DraggedPlaceId = node->GetID();
        dragObject->FromPlaceId = node->GetParent() ? node->GetParent()->GetID() : QString();
    } else if (IsOfType(node.get(), kGjenstandNode)) {
        // Only the revision's own object may be dragged, because DragDrop moves ObjectId() rather
        // than the dragged node.
        if (node->GetID() != m_viewer->GetCurrentID())
            throw Exception(
                QStringLiteral("Kan Ikke flytte denne gjenstanden. Den hører ikke til denne revisjonen."));
        auto* dragObject = new TmyDragObject(control);
        args.SetDragObject(dragObject);
        dragObject->FromPlaceId = node->GetParent() ? node->GetParent()->GetID() : QString();
    } else {
        throw EAbort();
    }
}

void TMyLocalTreeEvents::DragOver(INaxTreeview* treeview, QObject*, INaxTreeview_DragOverEventArgs& args)
{
    // Only the tree's own drags land here, and only on a place.
    const bool own = qobject_cast<TmyDragObject*>(args.GetSource()) != nullptr;
    // DropPlace is empty over anything that is not a place or an object lying in one.
    args.SetAccept(own && m_viewer->HasEditRight() && !DropPlace(*treeview, args.GetX(), args.GetY()).isEmpty());
}

void TMyLocalTreeEvents::DragDrop(INaxTreeview* treeview, QObject*, INaxTreeview_DragDropEventArgs& args)
{
    auto* dragObject = qobject_cast<TmyDragObject*>(args.GetSource());
    NAX_ASSERT(dragObject);
    // The edit right is checked again, because it may have changed since the drag began.
    if (!m_viewer->HasEditRight())
        return;
    const QString target = DropPlace(*treeview, args.GetX(), args.GetY());
    NAX_ASSERT(!target.isEmpty());
    Tmagasinhaandtering* storage = m_viewer->Storage();
    NAX_ASSERT(storage);
    if (!dragObject->DraggedPlaceId.isEmpty()) {
        storage->MoveToPlace(IdOf(target), IdOf(dragObject->DraggedPlaceId), true);
    } else {
        storage->MoveToPlace(IdOf(target), m_viewer->ObjectId(), false);
    }
    m_viewer->RefreshTree(IdOf(target));
    m_viewer->LoadObject();
}

void TNAXEtnografisk::RefreshTree(qint64 shownPlace)
{
    if (!m_tree)
        return;
    // Setting the root node type again rebuilds the tree, and a positive shownPlace is then
    // marked.
    m_tree->SetRootNodeType(GetNaxTreeViewSystem()->FindNodeTypeByName(kMagasinrot, true));
    if (shownPlace > 0)
        MarkerMagasinSted(*m_tree, MagasinStedNode(*m_tree, *m_gyldigrevitapakke, shownPlace, false), true);
}

void TNAXEtnografisk::ConnectToStorage()
{
    // Without the edit right, storage or a tree, the command does nothing and shows no message.
    if (!m_editRight || !m_storage || !m_tree)
        return;
    const INaxTreeNodePtr selected = m_tree->GetSelectedNode();
    const QString place = PlaceIdOf(selected.get());
    // An object node selects its parent place; any other node gives this message.
    if (place.isEmpty())
        throw Exception(QStringLiteral("Ingen stedsnode valgt"));
    m_storage->MoveToPlace(IdOf(place), ObjectId(), false);
    RefreshTree(IdOf(place));
    ShowMessage(QStringLiteral("Gjenstanden er nå knyttet til magasinet"));
}

void TNAXEtnografisk::ShowPlacement()
{
    if (!m_storage || !m_tree)
        return;
    const QVariant last = m_gyldigrevitapakke->SISTEFLYTTEHID(ObjectId());
    // A null last move, or a move without "til sted", gives -1 or 0, and both lead to the
    // exception below.
    const qint64 place = last.isNull() ? -1 : m_storage->GetToPlaceOfEvent(last.toLongLong());
    if (place <= 0)
        throw Exception(QStringLiteral("Det synes ikke som om denne gjenstanden har noen plassering i magasinet"));
    MarkerMagasinSted(*m_tree, MagasinStedNode(*m_tree, *m_gyldigrevitapakke, place, true), false);
}

void TNAXEtnografisk::FullExpand()
{
    EkspanderAlt(m_tree.get());
}

void TNAXEtnografisk::FullCollapse()
{
    const INaxTreeNodePtr node = m_tree ? m_tree->GetSelectedNode() : nullptr;
    // Collapsing starts from the selected node, so a selection is required.
    if (!node)
        throw Exception(QStringLiteral("Velg en node først for lukking"));
    node->CollapseAll();
}
