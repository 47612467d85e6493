/*
 * Builds one SQL SELECT over a tree of table nodes rooted at a chosen table, using a list of
 * constraints and an optional field layout. It also saves and loads the constraints as XML.
 * EnsureState moves the builder through its states one step at a time. Entering the constraints
 * state empties the constraints and derives the select list; entering the prepared state aliases
 * every node and gathers the nodes FROM needs and the joins that link them. GetSQL and SaveToXML
 * first ensure the prepared state, then read the node lists, joins and aliases that Prepare left.
 */
#include "NAX_QueryBuilder.h"

#include "NAX_Basis.h"
#include "NAX_FieldLayouts.h"
#include "NAX_InternalIDMapping.h"
#include "NAX_ManualXMLWriter.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NAX_QueryConstraints.h"
#include "NAX_TableNodes.h"
#include "NAX_XDOM.h"
#include "NaxException.h"

#include <QDomElement>

#include <QHash>

namespace {

// How deep a new root's foreign-key tree is expanded.
constexpr int kTreeDepth = 5;

const QString kClassName = QStringLiteral("TNaxQueryBuilder");

// Appends the node and its ancestors up to the first one already in one of the lists; a
// chain that ends without meeting one must end at the root.
void AddWithAncestors(INaxTableNodes& target, const std::shared_ptr<INaxTableNode>& node, const INaxTableNodes* other,
                      const INaxTableNode* root)
{
    // A node counts as present if either list has it, so outer chains stop where they meet an
    // inner node.
    const auto present = [&](const INaxTableNode* n) { return target.Contains(n) || (other && other->Contains(n)); };
    std::shared_ptr<INaxTableNode> last;
    std::shared_ptr<INaxTableNode> current = node;
    // For chain C, B, A with A the root and B already present, only C is added; walking off the
    // top means every ancestor was new.
    while (current && !present(current.get())) {
        target.Add(current);
        last = current;
        current = current->GetParent();
    }
    // Either the walk stopped at a present node, nothing was added, or the last node added was the
    // root.
    NAX_ASSERT(current || !last || last.get() == root);
}

} // namespace

// m_idMapping is built from m_metaData, which works only because m_metaData is declared, and so
// initialized, first.
TNaxQueryBuilder::TNaxQueryBuilder(std::shared_ptr<INAXMetaData> metaData, TNaxMetaData_Table* table)
    : m_metaData(std::move(metaData)), m_constraints(std::make_shared<TNaxQueryConstraints>()),
      m_allNodes(std::make_shared<TNaxTableNodes>()), m_constraintNodes(std::make_shared<TNaxTableNodes>()),
      m_layoutNodes(std::make_shared<TNaxTableNodes>()), m_innerNodes(std::make_shared<TNaxTableNodes>()),
      m_outerNodes(std::make_shared<TNaxTableNodes>()), m_joins(std::make_shared<TNAXTableJoins>()),
      m_idMapping(std::make_shared<TNaxInternalIDMapping>(m_metaData))
{
    NAX_ASSERT(m_metaData);
    if (table)
        SetRootTableNode(TNaxTableNode::CreateRoot(table));
}

void TNaxQueryBuilder::SetRootTableNode(const std::shared_ptr<INaxTableNode>& node)
{
    // Setting the same node again keeps the existing tree and its nodes.
    if (node == m_rootNode)
        return;
    m_rootNode = node;
    // The new root's tree is expanded into m_allNodes to kTreeDepth levels; with no root, the node
    // list is emptied.
    if (m_rootNode)
        m_rootNode->BuildTree(*m_allNodes, kTreeDepth);
    else
        m_allNodes->Clear();
}

TNaxMetaData_Table* TNaxQueryBuilder::GetRootTable() const
{
    return m_rootNode ? m_rootNode->GetTable() : nullptr;
}

void TNaxQueryBuilder::SetRootTable(TNaxMetaData_Table* table)
{
    // Compared by table, so setting the current root table again keeps the tree rather than making
    // a fresh root.
    if (table == GetRootTable())
        return;
    SetRootTableNode(table ? TNaxTableNode::CreateRoot(table) : nullptr);
}

void TNaxQueryBuilder::Clear()
{
    m_allNodes->Clear();
    m_constraintNodes->Clear();
    m_layoutNodes->Clear();
    m_constraints->Clear();
    m_joins->Clear();
    m_innerNodes->Clear();
    m_outerNodes->Clear();
    // Keeps the root, the field layout and the state; only the root's expanded children and the
    // gathered lists go, so a root must exist.
    NAX_ASSERT(m_rootNode);
    m_rootNode->GetChildren()->Clear();
}

void TNaxQueryBuilder::EnsureState(int state)
{
    if (m_state == state)
        return;
    // Going back replays every step from New, so returning to the constraints state empties the
    // constraints again. Being at the state already does nothing, so what Prepare gathered is not
    // refreshed until the state is lowered and raised again.
    if (m_state > state) {
        for (int step = kNaxQueryStateNew; step <= state; ++step)
            SetState(step);
    } else {
        // Going forward runs each step in between once, in order.
        for (int step = m_state + 1; step <= state; ++step)
            SetState(step);
    }
    NAX_ASSERT(m_state == state);
}

void TNaxQueryBuilder::SetState(int state)
{
    // A step can only advance by one or restart at New.
    NAX_ASSERT(state == kNaxQueryStateNew || state == m_state + 1);
    // Entering the constraints state drops every constraint and rebuilds the select list from the
    // current layout.
    if (state == kNaxQueryStateConstraints) {
        m_constraints->Clear();
        DeriveFieldsInLayout();
    } else if (state == kNaxQueryStatePrepared) {
        Prepare();
    }
    m_state = state;
}

// The select list is the layout's fields and, so that every row can be told apart, the
// root's key.
void TNaxQueryBuilder::DeriveFieldsInLayout()
{
    if (!m_fieldLayout) {
        m_fieldsInLayout.reset();
        return;
    }
    // Cloned so that adding the key below leaves the layout's own list untouched.
    m_fieldsInLayout = m_fieldLayout->GetFieldsInLayout()->Clone();
    const TNaxMetaData_Table* table = GetRootTable();
    if (!table || !table->HasPrimaryKey())
        return;
    // Only single-field keys are handled here.
    NAX_ASSERT(table->GetKey().GetFieldCount() == 1);
    TNaxMetaData_Field* keyField = table->GetSinglePrimaryKeyField();
    NAX_ASSERT(keyField);
    // The key is added only if the layout lacks it on the root node, so it is never selected
    // twice.
    if (m_fieldsInLayout->IndexOf(m_rootNode.get(), keyField) < 0) {
        const std::shared_ptr<INaxMetaData_FieldInLayout> item = m_fieldsInLayout->AddNew();
        item->SetNode(m_rootNode);
        item->SetField(keyField);
    }
}

void TNaxQueryBuilder::Prepare()
{
    if (m_fieldsInLayout)
        m_fieldsInLayout->SortByDisplayOrder();
    // Aliases come first because every later SQL text names nodes by alias. The inner and outer
    // lists need both the constraint and layout nodes, and the joins need the inner and outer
    // lists, so this order is required.
    if (m_rootNode)
        AssignAliases();
    CollectConstraintNodes();
    CollectLayoutNodes();
    CollectFromNodes();
    // Joins are rebuilt from scratch on each prepare.
    m_joins->Clear();
    if (m_rootNode)
        CollectJoins(m_rootNode);
}

// The table's bare name for the first node of it, then the name followed by 2, 3, ...;
// names that differ only in case count as one.
void TNaxQueryBuilder::AssignAliases()
{
    QHash<QString, int> counts;
    for (int i = 0; i < m_allNodes->GetCount(); ++i) {
        const std::shared_ptr<INaxTableNode> node = m_allNodes->GetItem(i);
        const QString base = node->GetTable()->GetNameWithoutSchema();
        // Counted under the upper-cased name. Nodes of STED, FOTOARK and Sted, in that order,
        // become STED, FOTOARK and Sted2, and the order of m_allNodes decides which node gets the
        // bare name.
        const int count = ++counts[base.toUpper()];
        node->SetAlias(count == 1 ? base : base + QString::number(count));
    }
}

void TNaxQueryBuilder::CollectConstraintNodes()
{
    m_constraintNodes->Clear();
    for (int i = 0; i < m_constraints->GetCount(); ++i)
        m_constraintNodes->AddNodes(m_constraints->GetItem(i)->GetTableNodes().get(), false);
}

void TNaxQueryBuilder::CollectLayoutNodes()
{
    m_layoutNodes->Clear();
    if (!m_fieldsInLayout)
        return;
    for (int i = 0; i < m_fieldsInLayout->GetCount(); ++i) {
        const std::shared_ptr<INaxTableNode> node = m_fieldsInLayout->GetItem(i)->GetNode();
        NAX_ASSERT(node);
        // A node used by several layout fields is listed once.
        if (!m_layoutNodes->Contains(node.get()))
            m_layoutNodes->Add(node);
    }
}

void TNaxQueryBuilder::CollectFromNodes()
{
    m_innerNodes->Clear();
    m_outerNodes->Clear();
    // The inner list is filled completely before the outer one, so outer chains stop at inner
    // nodes and no node lands in both lists.
    for (int i = 0; i < m_constraintNodes->GetCount(); ++i)
        AddWithAncestors(*m_innerNodes, m_constraintNodes->GetItem(i), nullptr, m_rootNode.get());
    for (int i = 0; i < m_layoutNodes->GetCount(); ++i)
        AddWithAncestors(*m_outerNodes, m_layoutNodes->GetItem(i), m_innerNodes.get(), m_rootNode.get());
    // A search without constraints and layout still selects from the root.
    if (m_rootNode && m_innerNodes->GetCount() == 0 && m_outerNodes->GetCount() == 0)
        m_innerNodes->Add(m_rootNode);
}

// In the tree's pre-order, so that each join follows the join of its parent.
void TNaxQueryBuilder::CollectJoins(const std::shared_ptr<INaxTableNode>& node)
{
    const std::shared_ptr<INaxTableNodes> children = node->GetChildren();
    for (int i = 0; i < children->GetCount(); ++i) {
        const std::shared_ptr<INaxTableNode> child = children->GetItem(i);
        // A child in neither list is skipped together with its subtree. Because each listed node
        // comes with its ancestors, that subtree holds no listed node.
        const bool inner = m_innerNodes->Contains(child.get());
        if (!inner && !m_outerNodes->Contains(child.get()))
            continue;
        const std::shared_ptr<INAXTableJoin> join = child->GetJoin();
        NAX_ASSERT(join);
        // A join is outer only for a node reached by the layout alone, and only when outer joins
        // are asked for; constraint nodes always join inner.
        join->SetOuter(!inner && m_useOuterJoins);
        m_joins->Add(join);
        CollectJoins(child);
    }
}

QString TNaxQueryBuilder::GetSQL()
{
    EnsureState(kNaxQueryStatePrepared);
    QStringList clauses;
    // Empty clauses are left out, so no ORDER BY or WHERE is written when there is nothing to put
    // in it.
    const auto add = [&clauses](const QString& keyword, const QString& text) {
        if (!text.isEmpty())
            clauses.append(keyword + QLatin1Char(' ') + text);
    };
    add(QStringLiteral("SELECT"), GetSQLClause_Projection());
    add(QStringLiteral("FROM"), GetSQLClause_From());
    add(QStringLiteral("WHERE"), GetSQLClause_Where());
    // A sort the table cannot give must not cost the user the search.
    try {
        // Only std::exception is caught, and the query is then returned without ORDER BY.
        add(QStringLiteral("ORDER BY"), GetSQLClause_OrderBy());
    } catch (const std::exception&) {
    }
    return clauses.join(QLatin1Char(' '));
}

QString TNaxQueryBuilder::GetSQLClause_Projection() const
{
    NAX_ASSERT(m_rootNode);
    QString projection;
    if (m_fieldsInLayout) {
        // A layout, when given, must yield at least one field; DeriveFieldsInLayout adds the root
        // key to it when the root table has one.
        NAX_ASSERT(m_fieldsInLayout->GetCount() > 0);
        QStringList items;
        for (int i = 0; i < m_fieldsInLayout->GetCount(); ++i) {
            const std::shared_ptr<INaxMetaData_FieldInLayout> item = m_fieldsInLayout->GetItem(i);
            NAX_ASSERT(item->GetNode() && item->GetField());
            // Each item is alias.field, for example STED2.NAVN for a second STED node.
            QString text = item->GetNode()->GetAlias() + QLatin1Char('.') + item->GetField()->GetName();
            // An image column is selected as its file locator.
            if (item->GetField()->GetDataTypeName() == QLatin1String("ORDIMAGE"))
                text += QStringLiteral(".GetBFile()");
            items.append(text);
        }
        projection = items.join(QStringLiteral(", "));
    } else {
        // Without a layout, only the root's key is selected, and that needs a single-field key.
        const TNaxMetaData_Field* key =
            m_rootNode->GetTable()->MustGetSinglePrimaryKeyField(kClassName + QStringLiteral(".GetSQLClause_Projection"));
        projection = m_rootNode->GetAlias() + QLatin1Char('.') + key->GetName();
    }
    // The rowid, when asked for, always comes first in the select list.
    if (m_includeRowID)
        projection.prepend(m_rootNode->GetAlias() + QStringLiteral(".rowid, "));
    return projection;
}

QString TNaxQueryBuilder::GetSQLClause_From() const
{
    QStringList items;
    // Inner nodes first, then outer ones, each written as its search source followed by its alias.
    for (const INaxTableNodes* list : {m_innerNodes.get(), m_outerNodes.get()})
        for (int i = 0; i < list->GetCount(); ++i) {
            const std::shared_ptr<INaxTableNode> node = list->GetItem(i);
            // Rows that the table's searches never offer stay out of every search, whatever was typed.
            items.append(node->GetTable()->GetSearchSource() + QLatin1Char(' ') + node->GetAlias());
        }
    return items.join(QStringLiteral(", "));
}

QString TNaxQueryBuilder::GetSQLClause_Where() const
{
    // Join conditions come first, then the constraints, already joined with AND.
    QString where = m_joins->GetSQL();
    const QString constraints = m_constraints->GetSQL();
    if (!constraints.isEmpty())
        where += (where.isEmpty() ? QString() : QStringLiteral(" AND ")) + constraints;
    return where;
}

QStringList TNaxQueryBuilder::PrimaryKeyOrder() const
{
    NAX_ASSERT(m_rootNode && m_rootNode->GetTable());
    const TNaxMetaData_Key& key = m_rootNode->GetTable()->GetKey();
    QStringList items;
    for (int i = 0; i < key.GetFieldCount(); ++i)
        items.append(m_rootNode->GetAlias() + QLatin1Char('.') + key.GetFieldName(i));
    return items;
}

QString TNaxQueryBuilder::GetSQLClause_OrderBy() const
{
    switch (m_orderByMode) {
    case kNaxSortNone:
        return {};
    case kNaxSortPrimaryKey: {
        const QStringList key = PrimaryKeyOrder();
        // Sorting by key requires the root table to have one.
        NAX_ASSERT(!key.isEmpty());
        return key.join(QStringLiteral(", "));
    }
    case kNaxSortField: {
        NAX_ASSERT(m_rootNode);
        // No field name means no sort clause.
        if (m_orderByFieldName.isEmpty())
            return {};
        // Rows that share the field's value would come in whatever order the server happens
        // to read them, so the key follows: the same search shows its rows in the same order.
        QStringList items{m_rootNode->GetAlias() + QLatin1Char('.') + m_orderByFieldName};
        // For field NAVN on root alias STED with key ID, this gives STED.NAVN, STED.ID. Sorting by
        // id itself gives only STED.id, because the key item matches it without regard to case.
        for (const QString& keyItem : PrimaryKeyOrder())
            if (!items.contains(keyItem, Qt::CaseInsensitive))
                items.append(keyItem);
        return items.join(QStringLiteral(", "));
    }
    default:
        NAX_ASSERT(!"a known order-by mode");
    }
    return {};
}

QString TNaxQueryBuilder::SaveToXML()
{
    EnsureState(kNaxQueryStatePrepared);
    NAX_ASSERT(m_rootNode);
    // The root is always written, also when no constraint needs it, so that every saved
    // query has the root element its reader maps from.
    TNaxTableNodes written;
    written.Add(m_rootNode);
    // Outer, layout-only nodes are not written, only the root and the nodes the constraints need.
    written.AddNodes(m_innerNodes.get(), false);

    TNaxManualXMLWriter writer;
    writer.StartElement(QStringLiteral("Query"), true, true);
    // The node tree is written before the constraints, whose FieldRefs name nodes by id.
    NaxWriteNodeTree(writer, *m_rootNode, written);
    m_constraints->WriteToXML(writer);
    writer.EndElement(QStringLiteral("Query"), true, true);
    return writer.GetText();
}

void TNaxQueryBuilder::LoadFromXML(const QString& text)
{
    NAX_ASSERT(m_rootNode);
    m_constraints->Clear();
    // The constraints are emptied first in every case, because EnsureState leaves them alone when
    // the state has already been reached.
    EnsureState(kNaxQueryStateConstraints);
    const QDomElement query = XDomParseRootElement(text, QStringLiteral("spørring"), QStringLiteral("Query"), kClassName + QStringLiteral(".LoadFromXML"));
    XDomReadDocument(QStringLiteral("spørring"), [&] {
        // The id mapping must be set up before any constraint is read, since each reader looks up
        // its node through it.
        NaxSetupIDMappingFromText(*m_idMapping, query, m_rootNode, kClassName);
        // Constraints are added in document order.
        for (const QDomElement& constraint : XDomDescendants(query, QStringLiteral("Constraint")))
            m_constraints->Add(ReadConstraint(constraint));
    });
}

std::shared_ptr<INaxQueryConstraint> TNaxQueryBuilder::ReadConstraint(const QDomElement& element) const
{
    const QString place = kClassName + QStringLiteral(".CreateConstraintFromDomElement");
    // A missing Type, or a type with no registered reader, is reported through RaiseInternalError;
    // the reader lookup ignores case.
    if (!element.hasAttribute(QStringLiteral("Type")))
        RaiseInternalError(QStringLiteral("Constraint type i <Constraint> element mangler Type attributt."), place);
    const QString type = element.attribute(QStringLiteral("Type"));
    const std::shared_ptr<INaxQueryConstraintReader> reader = NaxQueryConstraintReaders().FindReader(type);
    if (!reader)
        RaiseInternalError(QStringLiteral("Constraint type \"") + type + QStringLiteral("\" i <Constraint> element er ukjent."),
                           place);
    return reader->CreateFromDOMConstraint(element, *m_idMapping);
}

QString BuildSQLFromQueryXML(const std::shared_ptr<INAXMetaData>& metaData, int tableId, const QString& queryXml)
{
    NAX_ASSERT(metaData);
    // The table id must exist in the metadata. The builder takes that table as root and expands
    // its tree before the saved query is mapped onto it.
    TNaxMetaData_Table* table = metaData->FindTableByID(tableId);
    if (!table)
        throw Exception(QStringLiteral("Klarte ikke finne metatabell med id: %1").arg(tableId));
    TNaxQueryBuilder builder(metaData, table);
    builder.LoadFromXML(queryXml);
    // The builder keeps its defaults of no layout, no rowid and inner joins only, so the select
    // list is the root's key.
    return builder.GetSQL();
}
