/*
 * Implements the behaviour shared by tree nodes: loading, finding, refreshing and sorting
 * children, symbols, deletion marks and the change-node event. LoadChildren asks each child type
 * to create its children. A query relation calls back into AddChildrenFromQuery, which puts the
 * node's ID into the query and opens it through the database services of the node or its nearest
 * ancestor that has them. It then fills one child per row from the ID, caption and visible
 * columns. Work that changes many nodes runs inside the tree view's BeginUpdate/EndUpdate bracket.
 * RefreshNode re-reads a single node through its parent relation's refresh query.
 */
#include "NAX_TreeNodes_Imp.h"

#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TreeNodeTypes_Imp.h"
#include "NAX_Treeview_Imp.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "ZyDebugWindow.h"

namespace {

// Runs the work inside an update bracket of the tree view, closed also on error. Not with a
// scope guard: the bracket's end delivers a pending ChangeNode, whose handler may raise, and
// an error out of a guard's destructor would end the program.
template <typename Work>
void InUpdateBracket(INaxTreeview* treeview, Work work)
{
    NAX_ASSERT(treeview);
    treeview->BeginUpdate();
    try {
        work();
    } catch (...) {
        treeview->EndUpdate();
        throw;
    }
    treeview->EndUpdate();
}

// The column of the node's ID or caption: the preferred name, else the older one with a
// warning that the query should be brought up to date.
const TOracleField& FindNodeField(const TOracleDataSet& dataSet, const QString& query, const INaxTreeNodeType& nodeType,
                                  const QString& preferred, const QString& older)
{
    // Example: a query that selects ID but not NODE_ID gets the ID column and a warning.
    if (const TOracleField* field = dataSet.FindField(preferred))
        return *field;
    if (const TOracleField* field = dataSet.FindField(older)) {
        ZyDebugWindow().Warning(QStringLiteral("Trenode henter barn via \"%1\", og ikke \"%2\". Query:\r\n%3")
                                    .arg(older, preferred, query));
        return *field;
    }
    // Finding neither column is an internal error, naming both columns, the query and the node
    // type.
    RaiseInternalError(QStringLiteral("Klarte ikke finne felt %1 eller %2 i trenode-query: \r\n\r\n%3\r\n\r\nNodetype: %4")
                           .arg(preferred, older, query, nodeType.GetName()));
}

// The columns of a node query's rows, looked up once for all of them: the ID, the caption
// and the visible others, which become the node's properties.
struct TNaxNodeColumns {
    TNaxNodeColumns(const TOracleDataSet& dataSet, const QString& query, const INaxTreeNodeType& nodeType);

    const TOracleField& id;
    const TOracleField& caption;
    std::vector<const TOracleField*> properties;
};

// Caption from the caption column, ID from the ID column, every other visible column a
// property.
void FillNodeFromRow(INaxTreeNode& node, const TNaxNodeColumns& columns)
{
    // The fields read the data set's current row, so one TNaxNodeColumns serves every row as the
    // cursor moves.
    node.SetCaption(columns.caption.AsString());
    node.SetID(columns.id.AsString());
    INaxProperties& properties = node.GetProperties();
    // Room for the properties is reserved only when they are TNaxProperties.
    if (auto* own = dynamic_cast<TNaxProperties*>(&properties))
        own->Reserve(qsizetype(columns.properties.size()));
    for (const TOracleField* field : columns.properties)
        properties.SetValue(field->FieldName(), field->Value());
}

const TOracleField& FindNodeIDField(const TOracleDataSet& dataSet, const QString& query, const INaxTreeNodeType& nodeType)
{
    return FindNodeField(dataSet, query, nodeType, QStringLiteral("NODE_ID"), QStringLiteral("ID"));
}

const TOracleField& FindNodeCaptionField(const TOracleDataSet& dataSet, const QString& query,
                                         const INaxTreeNodeType& nodeType)
{
    return FindNodeField(dataSet, query, nodeType, QStringLiteral("NODE_CAPTION"), QStringLiteral("CAPTION"));
}

TNaxNodeColumns::TNaxNodeColumns(const TOracleDataSet& dataSet, const QString& query, const INaxTreeNodeType& nodeType)
    : id(FindNodeIDField(dataSet, query, nodeType)), caption(FindNodeCaptionField(dataSet, query, nodeType))
{
    properties.reserve(size_t(dataSet.FieldCount()));
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const TOracleField* field = dataSet.Fields(i);
        // The ID and caption columns are told apart by address, and columns that are not visible
        // are skipped.
        if (field != &id && field != &caption && dataSet.FieldVisible(*field))
            properties.push_back(field);
    }
}

[[noreturn]] void RaiseRefreshError(const QString& message)
{
    RaiseInternalError(QStringLiteral("Problem under treenode.RefreshNode: ") + message);
}

void QuickSort(std::vector<INaxTreeNodePtr>& list, qsizetype low, qsizetype high, const TNaxTreeNodeCompare& compare)
{
    qsizetype left = low;
    qsizetype right = high;
    // The pivot is a copy, so swaps that move its slot do not change what is compared.
    const INaxTreeNodePtr pivot = list[size_t((low + high) / 2)];
    do {
        // Left stops at an element not below the pivot, right at one not above it; such a pair is
        // swapped and both move on.
        while (compare(list[size_t(left)], pivot) < 0)
            ++left;
        while (compare(list[size_t(right)], pivot) > 0)
            --right;
        if (left <= right) {
            std::swap(list[size_t(left)], list[size_t(right)]);
            ++left;
            --right;
        }
    } while (left <= right);
    // The parts low..right and left..high are sorted in turn, and a part of one element is left as
    // it is.
    if (low < right)
        QuickSort(list, low, right, compare);
    if (left < high)
        QuickSort(list, left, high, compare);
}

} // namespace

TNaxTreeNodeBase::TNaxTreeNodeBase(INaxTreeNodeType* nodeType) : m_nodeType(nodeType)
{
    NAX_ASSERT(nodeType);
}

int TNaxTreeNodeBase::GetImageIndex() const
{
    // The node's own symbol wins over its type's; with neither, the image index is -1.
    const std::shared_ptr<INAXGraphicSymbol> symbol = m_symbol ? m_symbol : m_nodeType->GetSymbol();
    if (!symbol)
        return -1;
    INaxTreeview* treeview = GetTreeview();
    NAX_ASSERT(treeview);
    const std::shared_ptr<INaxImageList> images = treeview->GetImageList();
    NAX_ASSERT(images);
    return images->FindImageIndex(symbol, false);
}

void TNaxTreeNodeBase::SetSymbol(const std::shared_ptr<INAXGraphicSymbol>& symbol)
{
    m_symbol = symbol;
    SymbolChanged();
}

QString TNaxTreeNodeBase::GetSymbolName() const
{
    return m_symbol ? m_symbol->GetName() : QString();
}

void TNaxTreeNodeBase::SetSymbolName(const QString& name)
{
    // A name equal ignoring case changes nothing, and an empty name clears the symbol.
    if (GetSymbolName().compare(name, Qt::CaseInsensitive) == 0)
        return;
    std::shared_ptr<INAXGraphicSymbol> symbol;
    if (!name.isEmpty()) {
        const std::shared_ptr<INaxGraphicSymbolProvider> provider = NaxGraphicSymbolProvider();
        NAX_ASSERT(provider);
        symbol = provider->FindSymbol(name, true);
    }
    SetSymbol(symbol);
    SymbolChanged();
}

std::shared_ptr<INaxDBServices> TNaxTreeNodeBase::GetDBServices() const
{
    // Uses its own services, else the parent's answer, so the nearest ancestor that has them
    // decides; a root without any gives null.
    if (m_ownServices)
        return m_ownServices;
    const INaxTreeNode* parent = GetParent();
    return parent ? parent->GetDBServices() : nullptr;
}

QString TNaxTreeNodeBase::GetSchemaName() const
{
    // The schema name follows the same rule: an empty own name defers to the parent.
    if (!m_ownSchemaName.isEmpty())
        return m_ownSchemaName;
    const INaxTreeNode* parent = GetParent();
    return parent ? parent->GetSchemaName() : QString();
}

int TNaxTreeNodeBase::GetTableID() const
{
    NAX_ASSERT(m_nodeType);
    return m_nodeType->GetTableID();
}

TNaxMetaData_Table* TNaxTreeNodeBase::GetTable() const
{
    return m_nodeType ? m_nodeType->GetTable() : nullptr;
}

void TNaxTreeNodeBase::Sort(const TNaxTreeNodeCompare& compare, bool recursive)
{
    NAX_ASSERT(compare);
    // The sort runs inside the tree view's update bracket, which is closed even when a compare
    // raises.
    InUpdateBracket(GetTreeview(), [&] { SortChildren(compare, recursive); });
}

INaxTreeNodePtr TNaxTreeNodeBase::FindChild(const QString& id, INaxTreeNodeType* nodeType, int depth, bool mustExist)
{
    // The children are loaded, if needed, before the search.
    LoadChildrenIfNeeded();
    const auto matches = [&](const INaxTreeNodePtr& child) {
        return child->GetID() == id && (!nodeType || child->GetNodeType() == nodeType);
    };
    // Direct children are checked before any grandchild.
    for (int i = 0; i < GetChildCount(); ++i) {
        if (const INaxTreeNodePtr child = GetChild(i); matches(child))
            return child;
    }
    // Depth 1 searches only direct children and depth 2 also grandchildren; depth 0 or less never
    // reaches 1, so it has no limit. Nested calls pass false, so only this call raises.
    if (depth != 1) {
        for (int i = 0; i < GetChildCount(); ++i) {
            if (INaxTreeNodePtr found = GetChild(i)->FindChild(id, nodeType, depth - 1, false))
                return found;
        }
    }
    if (mustExist) {
        RaiseInternalError(nodeType ? QStringLiteral("Klarte ikke finne datternode med id=%1 av typen: %2").arg(id, nodeType->GetName())
                                    : QStringLiteral("Klarte ikke finne datternode med id=%1 med uspesifisert nodetype").arg(id));
    }
    return nullptr;
}

int TNaxTreeNodeBase::LoadChildren()
{
    NAX_ASSERT(m_nodeType);
    // Children already present keep their expand state; only those from index oldCount on are set.
    const int oldCount = GetChildCount();
    // The wait lasts for the whole load.
    const INaxWait wait = NaxWaitManager().CreateWait();
    int total = 0;
    InUpdateBracket(GetTreeview(), [&] {
        INaxTreeNodeTypeList& childTypes = m_nodeType->GetChildNodeTypes();
        for (int i = 0; i < childTypes.GetCount(); ++i)
            total += childTypes.GetItem(i)->CreateChildren(*this);
        // Only the new children get their expand button: every child whose type has child
        // types may have children. Asking the server child by child would cost a round trip
        // per child and child type; whether one really has any is settled when it is expanded
        // (below), or by HasChildren for a view that wants to know sooner.
        for (int i = oldCount; i < GetChildCount(); ++i) {
            const INaxTreeNodePtr child = GetChild(i);
            child->SetHasChildren(child->GetNodeType() && child->GetNodeType()->GetChildNodeTypes().GetCount() > 0);
        }
        // The node itself has children exactly when any exist after the load.
        SetHasChildren(GetChildCount() > 0);
    });
    return total;
}

int TNaxTreeNodeBase::AddChildrenFromQuery(const QString& query, INaxTreeNodeType* childType)
{
    NAX_ASSERT(childType);
    // Only [%ParentID%] is put in here, since the children have no ID yet.
    const TNaxNodeQuery nodeQuery = SubstituteNodePlaceholders(*this, nullptr, query);
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    NAX_ASSERT(services);
    const std::unique_ptr<TOracleDataSet> dataSet = services->OpenDataSet(nodeQuery.sql, nodeQuery.binds);
    // The columns are found once, and the unsubstituted query goes into any error text.
    const TNaxNodeColumns columns(*dataSet, query, *childType);
    std::vector<INaxTreeNodePtr> added;
    added.reserve(size_t(dataSet->RecordCount()));
    // A node not loaded yet loads its children before the first new one, as AddChild does,
    // and not in the middle of adding these.
    if (!dataSet->Eof())
        LoadChildrenIfNeeded();
    // The children are filled first and shown together; their events follow, once they are
    // on screen, in row order.
    BeginAddingChildren(dataSet->RecordCount());
    try {
        for (; !dataSet->Eof(); dataSet->Next()) {
            // AddChild gives the new node, which is filled at once from the current row.
            added.push_back(AddChild(childType));
            FillNodeFromRow(*added.back(), columns);
        }
    } catch (...) {
        EndAddingChildren();
        throw;
    }
    EndAddingChildren();
    // On error no events fire, not even for the rows already added.
    for (const INaxTreeNodePtr& child : added)
        FireNodeAddedEvent(child);
    // The count returned is the number of rows, with one child each.
    return int(added.size());
}

bool TNaxTreeNodeBase::QueryReturnsRows(const QString& query)
{
    const TNaxNodeQuery nodeQuery = SubstituteNodePlaceholders(*this, nullptr, query);
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    NAX_ASSERT(services);
    // The query counts as returning rows when the server reports at least one row processed.
    return services->ExecSQLRowsProcessed(nodeQuery.sql, nodeQuery.binds) > 0;
}

void TNaxTreeNodeBase::RefreshNode()
{
    INaxTreeNode* parent = GetParent();
    // A root node has no relation to refresh through.
    NAX_ASSERT(parent);
    const QString typeNames = parent->GetNodeType()->GetName() + QStringLiteral(" og ") + m_nodeType->GetName();
    // The relation used is the one from the parent's type to this node's type.
    const auto relation = parent->GetNodeType()->FindRelationToChildType(m_nodeType);
    if (!relation)
        RaiseRefreshError(QStringLiteral("Klarte ikke finne relasjon mellom nodetypene: ") + typeNames);
    const QString refreshQuery = relation->GetRefreshQuery();
    if (refreshQuery.isEmpty())
        RaiseRefreshError(QStringLiteral("Ingen refresh-query på relasjon mellom nodetypene: ") + typeNames);
    // The parent supplies [%ParentID%] and this node supplies [%ID%].
    const TNaxNodeQuery nodeQuery = SubstituteNodePlaceholders(*parent, this, refreshQuery);
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    NAX_ASSERT(services);
    const std::unique_ptr<TOracleDataSet> dataSet = services->OpenDataSet(nodeQuery.sql, nodeQuery.binds);
    // No row is an error, and so is more than one.
    if (dataSet->Eof())
        RaiseRefreshError(QStringLiteral("Refresh-query ga ingen rader, skulle ha gitt én rad: \r\n\r\n") + nodeQuery.sql);
    // The node is filled from the single row, with the substituted SQL in any error text.
    FillNodeFromRow(*this, TNaxNodeColumns(*dataSet, nodeQuery.sql, *m_nodeType));
    dataSet->Next();
    if (!dataSet->Eof())
        RaiseRefreshError(QStringLiteral("Refresh-query ga multiple rader: \r\n\r\n") + nodeQuery.sql);
}

void TNaxTreeNodeBase::ReloadChildren()
{
    InUpdateBracket(GetTreeview(), [&] {
        DeleteChildren();
        // Emptied, the node would count as not yet loaded, and its first new child would
        // load every child once more before being added itself.
        SetHasChildren(false);
        LoadChildren();
    });
}

bool TNaxTreeNodeBase::HasChildren()
{
    // Loaded children settle it; otherwise each child type is asked without loading anything.
    if (GetChildCount() > 0)
        return true;
    NAX_ASSERT(m_nodeType);
    INaxTreeNodeTypeList& childTypes = m_nodeType->GetChildNodeTypes();
    for (int i = 0; i < childTypes.GetCount(); ++i) {
        INaxTreeNodeType* childType = childTypes.GetItem(i);
        NAX_ASSERT(childType);
        const auto factory = childType->GetChildFactoryFor(this);
        // A child type without a factory adds a fixed node, so it counts as yes; with a factory,
        // that factory's has-children check decides.
        if (!factory || factory->HasChildren(*this, *childType))
            return true;
    }
    return false;
}

void TNaxTreeNodeBase::Focus()
{
    auto* treeview = dynamic_cast<INaxTreeview_Internal*>(GetTreeview());
    NAX_ASSERT(treeview);
    // shared_from_this needs this node to be owned by a shared pointer.
    treeview->SetFocusedNodeSilently(shared_from_this());
}

void TNaxTreeNodeBase::Delete()
{
    // A node under an internal parent is removed through that parent; otherwise only its children
    // are deleted.
    if (auto* parent = dynamic_cast<INaxTreeNode_Internal*>(GetParent()))
        parent->RemoveChild(shared_from_this(), true);
    else
        DeleteChildren();
}

void TNaxTreeNodeBase::MarkDeleted()
{
    // A node already marked is left alone, so its children are not walked again.
    if (m_deleted)
        return;
    m_deleted = true;
    // Marking goes down the whole subtree.
    MarkChildrenDeleted();
}

void TNaxTreeNodeBase::MarkChildrenDeleted()
{
    for (int i = 0; i < GetChildCount(); ++i) {
        auto* child = dynamic_cast<INaxTreeNode_Internal*>(GetChild(i).get());
        NAX_ASSERT(child);
        child->MarkDeleted();
    }
}

void TNaxTreeNodeBase::VerifyNotDeleted() const
{
    // Raises when the node is used after MarkDeleted.
    if (m_deleted)
        RaiseInternalError(QStringLiteral("Trenode brukes, men som er slettet"), ClassName() + QStringLiteral(".VerifyNotDeleted"));
}

void TNaxTreeNodeBase::MaybeFireChangeNodeEvent(const INaxTreeNodePtr& oldFocused, const INaxTreeNodePtr& newFocused)
{
    TNaxTraceSection trace(QStringLiteral("TNaxTreeNodeBase.MaybeFireChangeNodeEvent"));
    // No event fires when the focus stays on the same node, including when both are null.
    if (oldFocused == newFocused)
        return;
    INaxTreeview* treeview = GetTreeview();
    NAX_ASSERT(treeview);
    TNaxTreeview_ChangeNodeEventArgs args(oldFocused, newFocused);
    treeview->GetEventTrigger().FireChangeNodeEvent(treeview, nullptr, args, false);
}

void SortTreeNodeList(std::vector<INaxTreeNodePtr>& list, const TNaxTreeNodeCompare& compare)
{
    // An empty list is skipped, since high would be -1. Example: one element gives low=high=0, the
    // pivot meets itself, and no part is left to sort.
    if (!list.empty())
        QuickSort(list, 0, qsizetype(list.size()) - 1, compare);
}
