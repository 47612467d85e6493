/*
 * Finds, marks, rereads and fully expands storage-place nodes in a tree. MagasinStedNode asks the
 * package for the place's path of parent ids and walks down from the root, one FindChild per id.
 * MarkerMagasinSted expands the parents and makes the node focused and selected.
 * LesMagasinStedPaaNytt chains those two after reloading the node's children. EkspanderAlt walks
 * breadth-first under the selected node with a cancellable progress window.
 */
#include "NAXE_Magasinsted.h"

#include "NAXE_Gyldigrevitapakke.h"
#include "NAX_ProgressDialog.h"
#include "NAX_Treeview.h"
#include "NaxException.h"

#include <QStringList>
#include <deque>

namespace {

const QString kStedNode = QStringLiteral("nax_etno_gjenstand#Sted");

} // namespace

std::shared_ptr<INaxTreeNode> MagasinStedNode(INaxTreeview& tree, TGyldigrevitapakke& pakke, qint64 sted,
                                              bool mustExist)
{
    // The ids of the place's parents from the top, each followed by "#".
    const QString sti = pakke.FINNSTEDSTI(sted).toString();
    // An empty path is accepted only for a place the package reports as a top node.
    if (sti.isEmpty() && !pakke.ERTOPPSTEDNODE(sted).toBool()) {
        if (!mustExist)
            return nullptr;
        throw Exception(QStringLiteral("Fant ingen stedsti for dette stedet (forventet derfor at det var en toppnode, "
                                       "men det var det ikke)"));
    }
    QStringList ids;
    // For example, a path "12#34#" with place 56 gives the ids 12, 34 and 56: three FindChild
    // steps. The trailing "#" leaves an empty part, which is skipped.
    for (const QString& id : sti.split(QLatin1Char('#'), Qt::SkipEmptyParts))
        ids << id.trimmed();
    ids << QString::number(sted);
    INaxTreeNodeType* stedType = GetNaxTreeViewSystem()->FindNodeTypeByName(kStedNode, true);
    INaxTreeNodePtr node = tree.GetRootNode();
    for (const QString& id : std::as_const(ids)) {
        // A null node anywhere on the way ends the walk with null instead of searching further.
        node = node ? node->FindChild(id, stedType, 1, mustExist) : nullptr;
        if (!node)
            return nullptr;
    }
    return node;
}

void MarkerMagasinSted(INaxTreeview& tree, const INaxTreeNodePtr& node, bool open)
{
    if (!node)
        return;
    // Every ancestor up to the root is expanded; otherwise the node could be selected while hidden
    // in a closed branch.
    for (INaxTreeNode* parent = node->GetParent(); parent; parent = parent->GetParent())
        parent->SetExpanded(true);
    if (open)
        node->SetExpanded(true);
    tree.SetFocusedNode(node);
    tree.SelectNode(node);
}

void LesMagasinStedPaaNytt(INaxTreeview& tree, TGyldigrevitapakke& pakke, qint64 sted)
{
    const INaxTreeNodePtr node = MagasinStedNode(tree, pakke, sted, false);
    if (!node)
        return;
    node->ReloadChildren();
    MarkerMagasinSted(tree, node, true);
}

void EkspanderAlt(INaxTreeview* tree)
{
    const INaxTreeNodePtr selected = tree ? tree->GetSelectedNode() : nullptr;
    if (!selected)
        throw Exception(QStringLiteral("Velg en node først for ekspandering"));
    TNaxProgressDialog progress;
    progress.SetCaption(QStringLiteral("Full ekspandering"));
    progress.SetMessage(QStringLiteral("Åpner %1").arg(selected->GetCaption()));
    progress.SetMax(0); // no end known beforehand: a bar that shows it works
    progress.SetCancelCaption(QStringLiteral("&Avbryt"));
    progress.SetCancelEnabled(true);
    bool stopped = false;
    progress.SetOnCancel([&](TNaxProgressDialog*) { stopped = true; });
    progress.SetVisible(true);
    // The queue takes nodes first in, first out, so each level is opened before the one below it.
    std::deque<INaxTreeNodePtr> waiting{selected};
    int opened = 0;
    while (!waiting.empty()) {
        const INaxTreeNodePtr node = waiting.front();
        waiting.pop_front();
        node->LoadChildrenIfNeeded();
        node->SetExpanded(true);
        for (int index = 0; index < node->GetChildCount(); ++index)
            waiting.push_back(node->GetChild(index));
        // Each touch of the window takes its input: a click on "Avbryt" comes here.
        progress.SetMessage(QStringLiteral("%1 noder åpnet").arg(++opened));
        // The stop is checked after each node, so the nodes opened so far stay open.
        if (stopped)
            return;
    }
}
