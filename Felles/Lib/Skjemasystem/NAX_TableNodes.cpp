/*
 * Builds and searches trees of table nodes joined by foreign keys, and keeps ordered lists of such
 * nodes. Each node owns its list of children. Each child holds its parent weakly and owns the join
 * to it, and the join's SQL pairs the parent's and the child's aliases field by field. A tree
 * grows either all at once through BuildTree, which expands keys to a depth and numbers the nodes
 * in pre-order, or one step at a time through FindNodeByPath and the GetChildFor methods, which
 * may reuse a child that already exists. TNaxTableNodes compares nodes by pointer, and its lists
 * decide how nodes are numbered and which ones NaxWriteNodeTree writes.
 */
#include "NAX_TableNodes.h"

#include "NAX_ManualXMLWriter.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataForeignKeys.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PathExpressions.h"
#include "NaxException.h"
#include "ZyDebugWindow.h"

#include <QStringList>
#include <algorithm>

namespace {

// A join holds neither of its nodes: the child holds the join and the parent the child.
class TNaxTableJoin_ForeignKey final : public INAXTableJoin {
public:
    // The pointers are weak because the child owns this join; lock() gives null once a node is
    // gone.
    TNaxTableJoin_ForeignKey(std::weak_ptr<INaxTableNode> parent, std::weak_ptr<INaxTableNode> child,
                             TNaxMetaData_ForeignKey* key)
        : m_parent(std::move(parent)), m_child(std::move(child)), m_key(key)
    {
        NAX_ASSERT(m_key);
    }

    TNaxMetaData_ForeignKey* GetForeignKey() const override { return m_key; }
    std::shared_ptr<INaxTableNode> GetParentNode() const override { return m_parent.lock(); }
    std::shared_ptr<INaxTableNode> GetChildNode() const override { return m_child.lock(); }
    bool GetOuter() const override { return m_outer; }
    void SetOuter(bool outer) override { m_outer = outer; }
    INaxMetaData_FieldPairs& GetFieldPairs() const override { return m_key->GetFieldPairs(); }
    QString GetSQL() const override;

private:
    std::weak_ptr<INaxTableNode> m_parent;
    std::weak_ptr<INaxTableNode> m_child;
    TNaxMetaData_ForeignKey* m_key;
    bool m_outer = false;
};

QString TNaxTableJoin_ForeignKey::GetSQL() const
{
    const std::shared_ptr<INaxTableNode> parent = GetParentNode();
    const std::shared_ptr<INaxTableNode> child = GetChildNode();
    NAX_ASSERT(parent && child);
    const INaxMetaData_FieldPairs& pairs = GetFieldPairs();
    NAX_ASSERT(pairs.GetCount() > 0);
    // Whether the parent holds the key's from-fields decides which field of each pair goes with
    // which alias.
    const bool parentRefers = pairs.GetItem(0)->GetFromField()->GetTable() == parent->GetTable();
    NAX_ASSERT(parentRefers || pairs.GetItem(0)->GetFromField()->GetTable() == child->GetTable());
    // Oracle's outer join marks the side that may be missing.
    const QString outer = m_outer ? QStringLiteral("(+)") : QString();
    QStringList conditions;
    for (int i = 0; i < pairs.GetCount(); ++i) {
        const std::shared_ptr<INaxMetaData_FieldPair> pair = pairs.GetItem(i);
        const TNaxMetaData_Field* parentField = parentRefers ? pair->GetFromField() : pair->GetToField();
        const TNaxMetaData_Field* childField = parentRefers ? pair->GetToField() : pair->GetFromField();
        conditions.append(parent->GetAlias() + QLatin1Char('.') + parentField->GetName() + QLatin1Char('=')
                          + child->GetAlias() + QLatin1Char('.') + childField->GetName() + outer);
    }
    // Several pairs are joined with AND; a single pair gives one condition with no AND.
    return conditions.join(QStringLiteral(" AND "));
}

// Whether the expansion follows the key from the table, coming from the parent's table.
// It never steps straight back to the parent's table, so a tree only cycles over three or
// more tables, until the depth runs out.
bool IsFollowedFrom(const TNaxMetaData_ForeignKey& key, const TNaxMetaData_Table* table,
                    const TNaxMetaData_Table* parentTable)
{
    // A key from the table is followed forward when IsNotInverse holds and it does not lead to the
    // parent's table. A key from a table to itself takes this branch.
    if (key.GetFromTable() == table)
        return key.IsNotInverse() && key.GetToTable() != parentTable;
    NAX_ASSERT(key.GetToTable() == table);
    // A key into the table is followed backward only when GetUseInverse holds and it does not come
    // from the parent's table.
    return key.GetUseInverse() && key.GetFromTable() != parentTable;
}

} // namespace

TNaxTableNode::TNaxTableNode(TNaxMetaData_Table* table) : m_table(table), m_children(std::make_shared<TNaxTableNodes>())
{
    NAX_ASSERT(m_table);
}

std::shared_ptr<TNaxTableNode> TNaxTableNode::CreateRoot(TNaxMetaData_Table* table)
{
    // Created as a shared_ptr from the start, since the tree methods call shared_from_this and
    // weak_from_this on it.
    return std::shared_ptr<TNaxTableNode>(new TNaxTableNode(table));
}

QString TNaxTableNode::GetDisplayName() const
{
    const TNaxMetaData_ForeignKey* key = m_join ? m_join->GetForeignKey() : nullptr;
    // The key's display name is used only when this node is the key's to-table, that is, when it
    // was reached forward along the key. A node reached backward, or the root without a join,
    // shows its table's display name.
    if (key && key->GetToTable() == m_table && !key->GetDisplayName().isEmpty())
        return key->GetDisplayName();
    return m_table->GetDisplayName();
}

std::shared_ptr<INaxTableNode> TNaxTableNode::CreateChildFromForeignKey(TNaxMetaData_ForeignKey* key)
{
    NAX_ASSERT(key);
    NAX_ASSERT(key->GetFromTable() == m_table || key->GetToTable() == m_table);
    NAX_ASSERT(key->GetFieldPairCount() > 0);
    const std::shared_ptr<INaxMetaData_FieldPair> pair = key->GetFieldPairs().GetItem(0);
    // The far side of the first pair decides the child's table. For a key from a table to itself
    // both sides are this table.
    TNaxMetaData_Field* farField = pair->GetFromField()->GetTable() == m_table ? pair->GetToField() : pair->GetFromField();
    const std::shared_ptr<TNaxTableNode> child(new TNaxTableNode(farField->GetTable()));
    // weak_from_this needs this node to be owned by a shared_ptr already; otherwise the child's
    // parent is empty.
    child->m_parent = weak_from_this();
    child->m_join = std::make_shared<TNaxTableJoin_ForeignKey>(weak_from_this(), child, key);
    // A new child is appended on every call, even when one exists for the same key; whether to
    // reuse one is decided by the callers.
    m_children->Add(child);
    return child;
}

std::shared_ptr<INaxTableNode> TNaxTableNode::FindNodeByPathExpression(const TNAXPathExpression& path, bool reuse)
{
    std::shared_ptr<INaxTableNode> node = shared_from_this();
    // An empty path gives this node itself.
    if (path.GetCount() == 0)
        return node;
    // Atom 0 names the starting table and is only checked; each later atom steps along one key.
    NAX_ASSERT(path.GetAtom(0).GetTable() == m_table);
    for (int i = 1; i < path.GetCount(); ++i)
        node = node->GetChildForForeignKey(path.GetAtom(i), reuse);
    return node;
}

std::shared_ptr<INaxTableNode> TNaxTableNode::FindNodeByPath(const QString& path, bool reuse)
{
    return FindNodeByPathExpression(TNAXPathExpressionCompiler(GetMetaData()).Compile(path), reuse);
}

std::shared_ptr<INaxTableNode> TNaxTableNode::GetChildForTable(TNaxMetaData_Table* table, bool reuse)
{
    NAX_ASSERT(table);
    // With reuse, an existing child of the table is taken first, then the parent if it has that
    // table, so a step may lead back up the tree. Without reuse a new child is always made.
    if (reuse) {
        if (std::shared_ptr<INaxTableNode> child = m_children->FindByTable(table))
            return child;
        if (std::shared_ptr<INaxTableNode> parent = GetParent(); parent && parent->GetTable() == table)
            return parent;
    }
    const std::shared_ptr<INaxMetaData_ForeignKeys> keys = m_table->FindForeignKeysToTable(table);
    // With no key between the tables this raises; with several, the first is used and a warning is
    // shown.
    if (!keys || keys->GetCount() == 0)
        throw Exception(QStringLiteral("Ingen fremmednøkkel mellom %1 og %2").arg(m_table->GetName(), table->GetName()));
    if (keys->GetCount() > 1)
        ZyDebugWindow().Warning(QStringLiteral("Multiple fremmednøkler mellom %1 og %2").arg(m_table->GetName(), table->GetName()));
    return CreateChildFromForeignKey(keys->GetItem(0));
}

std::shared_ptr<INaxTableNode> TNaxTableNode::GetChildForForeignKey(const TNAXPathExpressionAtom& atom, bool reuse)
{
    TNaxMetaData_ForeignKey* key = atom.GetForeignKey();
    NAX_ASSERT(key);
    if (reuse) {
        // Reuse matches the key itself, not the table, so two keys to the same table give two
        // children.
        if (std::shared_ptr<INaxTableNode> child = m_children->FindByForeignKey(key))
            return child;
    }
    return CreateChildFromForeignKey(key);
}

std::shared_ptr<INAXMetaData> TNaxTableNode::GetMetaData() const
{
    std::shared_ptr<INAXMetaData> metaData = m_table->GetMetaData();
    NAX_ASSERT(metaData);
    return metaData;
}

void TNaxTableNode::BuildTree(INaxTableNodes& nodes, int depth)
{
    // The tree is expanded before it is listed, so the list holds every node, with the root as id
    // 1 and the rest numbered in pre-order.
    ExpandForeignKeys(nullptr, depth);
    // Whatever the list held before is dropped.
    nodes.Clear();
    nodes.AddRecursive(shared_from_this());
    nodes.AssignIDs(1);
}

void TNaxTableNode::ExpandForeignKeys(const INaxTableNode* parent, int depth)
{
    // depth counts levels of children: 1 gives direct children only, 0 gives none, and 2 adds
    // grandchildren.
    if (depth <= 0)
        return;
    const TNaxMetaData_Table* parentTable = parent ? parent->GetTable() : nullptr;
    const INaxMetaData_ForeignKeys& keys = m_table->GetForeignKeys();
    // A key from the table to itself is in the table's list twice; it gives one child.
    std::vector<const TNaxMetaData_ForeignKey*> followed;
    for (int i = 0; i < keys.GetCount(); ++i) {
        TNaxMetaData_ForeignKey* key = keys.GetItem(i);
        if (!IsFollowedFrom(*key, m_table, parentTable)
            || std::find(followed.begin(), followed.end(), key) != followed.end())
            continue;
        followed.push_back(key);
        // This node is passed as the parent so that the child does not step straight back to this
        // table.
        CreateChildFromForeignKey(key)->ExpandForeignKeys(this, depth - 1);
    }
}

std::shared_ptr<INaxTableNode> TNaxTableNodes::GetItem(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetCount());
    return m_nodes[size_t(index)];
}

void TNaxTableNodes::Add(const std::shared_ptr<INaxTableNode>& node)
{
    NAX_ASSERT(node);
    m_nodes.push_back(node);
}

int TNaxTableNodes::AddNodes(const INaxTableNodes* other, bool allowDuplicates)
{
    if (!other)
        return 0;
    int added = 0;
    for (int i = 0; i < other->GetCount(); ++i) {
        std::shared_ptr<INaxTableNode> node = other->GetItem(i);
        // Contains scans the whole list, so adding without duplicates takes time proportional to
        // the product of the two lists' sizes.
        if (allowDuplicates || !Contains(node.get())) {
            Add(node);
            ++added;
        }
    }
    return added;
}

void TNaxTableNodes::AddRecursive(const std::shared_ptr<INaxTableNode>& node)
{
    // The node comes before its children, which gives pre-order.
    Add(node);
    const std::shared_ptr<INaxTableNodes> children = node->GetChildren();
    for (int i = 0; i < children->GetCount(); ++i)
        AddRecursive(children->GetItem(i));
}

void TNaxTableNodes::AddMissingAncestors()
{
    // Only the nodes present at the start are walked. Each inner walk appends ancestors until it
    // meets one already in the list. For example, [C] with parent B and root A becomes [C, B, A].
    const size_t present = m_nodes.size();
    for (size_t i = 0; i < present; ++i) {
        for (std::shared_ptr<INaxTableNode> parent = m_nodes[i]->GetParent(); parent && !Contains(parent.get());
             parent = parent->GetParent())
            m_nodes.push_back(parent);
    }
}

bool TNaxTableNodes::ContainsTable(const TNaxMetaData_Table* table) const
{
    return FindByTable(table) != nullptr;
}

bool TNaxTableNodes::Contains(const INaxTableNode* node) const
{
    return std::any_of(m_nodes.begin(), m_nodes.end(), [node](const auto& item) { return item.get() == node; });
}

std::shared_ptr<INaxTableNode> TNaxTableNodes::FindByTable(const TNaxMetaData_Table* table) const
{
    // Returns the first node of the table in list order.
    const auto found =
        std::find_if(m_nodes.begin(), m_nodes.end(), [table](const auto& node) { return node->GetTable() == table; });
    return found == m_nodes.end() ? nullptr : *found;
}

std::shared_ptr<INaxTableNode> TNaxTableNodes::FindByForeignKey(const TNaxMetaData_ForeignKey* key) const
{
    const auto found = std::find_if(m_nodes.begin(), m_nodes.end(), [key](const auto& node) {
        const std::shared_ptr<INAXTableJoin> join = node->GetJoin();
        return join && join->GetForeignKey() == key;
    });
    return found == m_nodes.end() ? nullptr : *found;
}

void TNaxTableNodes::AssignIDs(int start)
{
    // Ids run on from start in list order, with no gaps.
    for (size_t i = 0; i < m_nodes.size(); ++i)
        m_nodes[i]->SetID(start + int(i));
}

std::shared_ptr<INAXTableJoin> TNAXTableJoins::GetItem(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetCount());
    return m_joins[size_t(index)];
}

void TNAXTableJoins::Add(const std::shared_ptr<INAXTableJoin>& join)
{
    NAX_ASSERT(join);
    m_joins.push_back(join);
}

QString TNAXTableJoins::GetSQL() const
{
    QStringList conditions;
    for (const auto& join : m_joins)
        conditions.append(join->GetSQL());
    // An empty list gives an empty string.
    return conditions.join(QStringLiteral(" AND "));
}

TNaxNodeField::TNaxNodeField(std::shared_ptr<INaxTableNode> node, TNaxMetaData_Field* field)
    : m_node(std::move(node)), m_field(field)
{
    NAX_ASSERT(m_node && m_field);
}

void NaxWriteNodeTree(INaxManualXMLWriter& writer, const INaxTableNode& root, const INaxTableNodes& written)
{
    // A node that is not in the list is skipped with its whole subtree, even when some of its
    // descendants are in the list.
    if (!written.Contains(&root))
        return;
    writer.StartElementWithAttributes(QStringLiteral("Node"),
                                      {QStringLiteral("ID"), QString::number(root.GetID()), QStringLiteral("TableID"),
                                       QString::number(root.GetTable()->GetTableID())},
                                      true, true);
    // The children are written inside the node's element, so the XML nesting matches the tree.
    const std::shared_ptr<INaxTableNodes> children = root.GetChildren();
    for (int i = 0; i < children->GetCount(); ++i)
        NaxWriteNodeTree(writer, *children->GetItem(i), written);
    writer.EndElement(QStringLiteral("Node"), true, true);
}
