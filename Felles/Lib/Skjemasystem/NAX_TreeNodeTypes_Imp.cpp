/*
 * Holds the node types of the tree views and their parent-child relations, loaded from two
 * metadata tables, and handles the text of their queries. TNaxTreeViewSystem reads the node types
 * first and the relations second, because each relation row looks up both of its types by ID. Only
 * then does it attach the handlers that were registered before loading. A relation row lists the
 * child type under the parent and, when the row has queries, adds a
 * TNaxTreeNodeType_ParentChildInfo that also serves as a child factory. A node type makes its
 * children through that factory, else through its handler, else as one fixed node.
 * SubstituteNodePlaceholders turns the placeholders of a relation query into bind variables or
 * escaped literal text.
 */
#include "NAX_TreeNodeTypes_Imp.h"

#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_Treeview_Imp.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "ZyDBMisc.h"
#include "ZyDebugWindow.h"

#include <algorithm>

namespace {

// These mark an optional section of a BARN_QUERY: the section is cut from the child query and
// kept, without its markers, in the refresh query.
const QString kSectionStart = QStringLiteral("[%%");
const QString kSectionEnd = QStringLiteral("%%]");

// A null column reads as an empty string, so a missing query and an empty one are treated alike.
QString TextOf(const TOracleField* field)
{
    return field->IsNull() ? QString() : field->AsString();
}

} // namespace

TNaxTreeNodeType_ParentChildInfo::TNaxTreeNodeType_ParentChildInfo(int parentNodeTypeId, int childNodeTypeId,
                                                                   const QString& refreshQuery,
                                                                   const QString& childQuery,
                                                                   const QString& hasChildrenQuery)
    : m_parentNodeTypeId(parentNodeTypeId)
    , m_childNodeTypeId(childNodeTypeId)
    , m_refreshQuery(refreshQuery)
    , m_childQuery(childQuery)
    , m_hasChildrenQuery(hasChildrenQuery)
{
}

std::shared_ptr<INaxTreeNodeChildFactory> TNaxTreeNodeType_ParentChildInfo::GetChildFactory()
{
    // Without a child query the relation makes no children, so it gives no factory and
    // GetChildFactoryFor falls back to the type's handler. shared_from_this needs the relation to
    // be owned by a shared_ptr, as LoadRelations makes it.
    if (m_childQuery.isEmpty())
        return nullptr;
    return shared_from_this();
}

int TNaxTreeNodeType_ParentChildInfo::CreateChildren(INaxTreeNode& parent, INaxTreeNodeType& childType)
{
    NAX_ASSERT(!m_childQuery.isEmpty());
    // Returns how many children the query added under parent.
    return parent.AddChildrenFromQuery(m_childQuery, &childType);
}

bool TNaxTreeNodeType_ParentChildInfo::HasChildren(INaxTreeNode& parent, INaxTreeNodeType&)
{
    // Any row from the query, run with the parent's ID put in, means yes.
    return m_hasChildrenQuery.isEmpty() || parent.QueryReturnsRows(m_hasChildrenQuery);
}

INaxTreeNodeType* TNaxWeaklyReferencedTreeNodeTypeList::GetItem(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetCount());
    // The list holds pointers it does not own; in LoadRelations they come from the system's own
    // type list.
    return m_types[size_t(index)];
}

void TNaxWeaklyReferencedTreeNodeTypeList::Add(INaxTreeNodeType* nodeType)
{
    NAX_ASSERT(nodeType);
    // Duplicates are not checked, so a type added twice is listed twice.
    m_types.push_back(nodeType);
}

TNaxTreeNodeType::TNaxTreeNodeType(int id, const QString& name, TNaxMetaData_Table* table)
    : m_id(id), m_name(name), m_table(table)
{
}

int TNaxTreeNodeType::GetTableID() const
{
    // Gives 0 for a type without a table, such as those made by CreateNodeType.
    return m_table ? m_table->GetTableID() : 0;
}

void TNaxTreeNodeType::SetSymbolName(const QString& name)
{
    m_symbolName = name;
    // An empty name clears the symbol instead of looking one up.
    if (name.isEmpty()) {
        m_symbol.reset();
        return;
    }
    const std::shared_ptr<INaxGraphicSymbolProvider> provider = NaxGraphicSymbolProvider();
    NAX_ASSERT(provider);
    m_symbol = provider->FindSymbol(name, true);
}

QString TNaxTreeNodeType::GetDisplayName() const
{
    // Falls back to the name when no display name was set.
    return m_displayName.isEmpty() ? m_name : m_displayName;
}

std::shared_ptr<INaxTreeNodeRelation> TNaxTreeNodeType::FindRelationToChildType(const INaxTreeNodeType* childType) const
{
    NAX_ASSERT(childType);
    // Finds the first relation whose child type ID matches; types are compared by ID, not by
    // object.
    const auto found = std::find_if(m_relations.begin(), m_relations.end(), [&](const auto& relation) {
        return relation->GetChildNodeTypeID() == childType->GetID();
    });
    return found == m_relations.end() ? nullptr : *found;
}

void TNaxTreeNodeType::AddRelation(const std::shared_ptr<INaxTreeNodeRelation>& relation)
{
    NAX_ASSERT(relation);
    m_relations.push_back(relation);
}

// The factory comes from the parent type's relation to this type when that relation has a child
// query. Otherwise it comes from this type's handler, when the handler is also a child factory,
// and otherwise there is none. Example: a relation with only a has-children query gives no
// factory, so the handler decides.
std::shared_ptr<INaxTreeNodeChildFactory> TNaxTreeNodeType::GetChildFactoryFor(INaxTreeNode* parent)
{
    std::shared_ptr<INaxTreeNodeChildFactory> factory;
    if (parent) {
        if (const auto relation = parent->GetNodeType()->FindRelationToChildType(this))
            factory = relation->GetChildFactory();
    }
    if (!factory)
        factory = std::dynamic_pointer_cast<INaxTreeNodeChildFactory>(m_handler);
    return factory;
}

int TNaxTreeNodeType::CreateChildren(INaxTreeNode& parent)
{
    // With a factory, the factory adds the children; without one, a single node of this type is
    // added, captioned with the display name, and the count is 1.
    if (const auto factory = GetChildFactoryFor(&parent))
        return factory->CreateChildren(parent, *this);
    // A fixed node that groups the real children beneath it.
    const INaxTreeNodePtr child = parent.AddChild(this);
    child->SetCaption(GetDisplayName());
    FireNodeAddedEvent(child);
    return 1;
}

INaxTreeNodeType* TNaxStronglyReferencedTreeNodeTypeList::GetItem(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetCount());
    // The returned pointer stays valid while the list lives, since the vector moves only the
    // owning pointers.
    return m_types[size_t(index)].get();
}

INaxTreeNodeType* TNaxStronglyReferencedTreeNodeTypeList::Add(std::unique_ptr<INaxTreeNodeType> nodeType)
{
    NAX_ASSERT(nodeType);
    m_types.push_back(std::move(nodeType));
    INaxTreeNodeType* added = m_types.back().get();
    // The name entry is appended unsorted, and FindByName sorts the index on its next call.
    m_nameIndex.emplace_back(added->GetName(), added);
    m_nameIndexUnsorted = true;
    return added;
}

INaxTreeNodeType* TNaxStronglyReferencedTreeNodeTypeList::FindByID(int id, bool) const
{
    // Searches all types linearly in insertion order; the second argument is not used.
    const auto found = std::find_if(m_types.begin(), m_types.end(), [&](const auto& type) { return type->GetID() == id; });
    return found == m_types.end() ? nullptr : found->get();
}

INaxTreeNodeType* TNaxStronglyReferencedTreeNodeTypeList::FindByName(const QString& name, bool mustExist)
{
    // Orders names without regard to case; it is used both to sort and to search, so the two
    // agree.
    const auto byName = [](const auto& entry, const QString& key) {
        return entry.first.compare(key, Qt::CaseInsensitive) < 0;
    };
    if (m_nameIndexUnsorted) {
        m_nameIndexUnsorted = false;
        // stable_sort keeps names that differ only in case in insertion order, so the first one
        // added is the one found.
        std::stable_sort(m_nameIndex.begin(), m_nameIndex.end(),
                         [&](const auto& first, const auto& second) { return byName(first, second.first); });
    }
    const auto found = std::lower_bound(m_nameIndex.begin(), m_nameIndex.end(), name, byName);
    // lower_bound finds the first entry not less than name; only an entry equal to it, ignoring
    // case, counts as a match.
    if (found != m_nameIndex.end() && found->first.compare(name, Qt::CaseInsensitive) == 0)
        return found->second;
    if (mustExist)
        throw Exception(QStringLiteral("Klarte ikke finne nodeType: \"%1\". Dette er en intern feil, evt. en metadata feil.")
                            .arg(name));
    return nullptr;
}

TNaxTreeViewSystem::TNaxTreeViewSystem(INAXMetaData* metaData) : m_metaData(metaData) {}

TNaxTreeViewSystem::~TNaxTreeViewSystem()
{
    // Opening the trace block raises when the trace window went away, which must not end
    // the program while it closes.
    try {
        TNaxTraceSection trace(QStringLiteral("TNaxTreeViewSystem.Destroy"));
        m_pendingHandlers.clear();
    } catch (...) {
    }
}

INAXMetaData& TNaxTreeViewSystem::GetMetaData() const
{
    NAX_ASSERT(m_metaData);
    return *m_metaData;
}

std::vector<TZySelect> TNaxTreeViewSystem::SelectsToLoad() const
{
    // LoadFrom expects the data sets in this order. The relations are ordered by parent ID so
    // LoadRelations meets each parent's rows together, and by sorteringsnr so the child types are
    // listed in that order.
    return {{QStringLiteral("select * from nax_metadata.tre__nodetype"), {}},
            {QStringLiteral("select * from nax_metadata.tre__barn_for_nodetype order by forelder_nodetype_id, sorteringsnr"), {}}};
}

void TNaxTreeViewSystem::LoadFrom(std::span<TOracleDataSet* const> dataSets)
{
    NAX_ASSERT(m_metaData);
    NAX_ASSERT(dataSets.size() == 2);
    // From here on, RegisterNodeTypeHandler applies handlers at once instead of queuing them.
    m_loaded = true;
    LoadNodeTypes(*dataSets[0]);
    LoadRelations(*dataSets[1]);
    // exchange empties the queue, then each waiting handler is applied in the order it was
    // registered.
    for (const auto& pending : std::exchange(m_pendingHandlers, {}))
        ApplyHandler(pending.nodeTypeName, pending.handler);
}

void TNaxTreeViewSystem::LoadNodeTypes(TOracleDataSet& dataSet)
{
    const TOracleField* idField = dataSet.FieldByName(QStringLiteral("NODETYPE_ID"));
    const TOracleField* nameField = dataSet.FieldByName(QStringLiteral("NAVN"));
    const TOracleField* tableField = dataSet.FieldByName(QStringLiteral("TABELL_ID"));
    const TOracleField* displayNameField = dataSet.FieldByName(QStringLiteral("DISPLAY_NAVN"));
    const TOracleField* symbolField = dataSet.FieldByName(QStringLiteral("BILDE_NAVN"));
    for (; !dataSet.Eof(); dataSet.Next()) {
        // A null TABELL_ID gives a type with no table.
        TNaxMetaData_Table* table = tableField->IsNull() ? nullptr : m_metaData->FindTableByID(int(tableField->AsInteger()));
        auto nodeType = std::make_unique<TNaxTreeNodeType>(int(idField->AsInteger()), nameField->AsString(), table);
        // A null BILDE_NAVN gives an empty name, which leaves the type without a symbol.
        nodeType->SetSymbolName(TextOf(symbolField));
        if (!displayNameField->IsNull())
            nodeType->SetDisplayName(displayNameField->AsString());
        m_nodeTypes.Add(std::move(nodeType));
    }
}

void TNaxTreeViewSystem::LoadRelations(TOracleDataSet& dataSet)
{
    const TOracleField* childField = dataSet.FieldByName(QStringLiteral("BARN_NODETYPE_ID"));
    const TOracleField* parentField = dataSet.FieldByName(QStringLiteral("FORELDER_NODETYPE_ID"));
    const TOracleField* childQueryField = dataSet.FieldByName(QStringLiteral("BARN_QUERY"));
    const TOracleField* hasChildrenField = dataSet.FieldByName(QStringLiteral("HAR_BARN_QUERY"));
    INaxTreeNodeType* parent = nullptr;
    for (; !dataSet.Eof(); dataSet.Next()) {
        const int parentId = int(parentField->AsInteger());
        // The parent is looked up only when the parent ID changes between rows. With rows for
        // parents 5, 5, 7 there are two look-ups, which relies on the select's order.
        if (!parent || parent->GetID() != parentId) {
            parent = FindNodeTypeByID(parentId, true);
            NAX_ASSERT(parent && parent->GetID() == parentId);
        }
        INaxTreeNodeType* child = FindNodeTypeByID(int(childField->AsInteger()), true);
        NAX_ASSERT(child);
        // Every row lists the child type under the parent, even when the row has no queries; that
        // child type then makes its children through its handler or as one fixed node.
        parent->GetChildNodeTypes().Add(child);
        const QString text = TextOf(childQueryField);
        const QString hasChildrenQuery = TextOf(hasChildrenField);
        // Without either query no relation is made.
        if (text.isEmpty() && hasChildrenQuery.isEmpty())
            continue;
        // Example: "select id from t[%% where id=[%ID%]%%]" gives the child query "select id from
        // t" and the refresh query "select id from t where id=[%ID%]".
        const QString childQuery = RemoveQuerySections(text);
        QString refreshQuery = RemoveQuerySectionMarkers(text);
        // Without sections both are the same text, and the relation then has no refresh query, so
        // RefreshNode raises for such nodes.
        if (refreshQuery == childQuery)
            refreshQuery.clear();
        parent->AddRelation(std::make_shared<TNaxTreeNodeType_ParentChildInfo>(parentId, child->GetID(), refreshQuery,
                                                                               childQuery, hasChildrenQuery));
    }
}

void TNaxTreeViewSystem::RegisterNodeTypeHandler(const QString& nodeTypeName,
                                                 const std::shared_ptr<INaxTreeNodeTypeHandler>& handler)
{
    NAX_ASSERT(handler);
    // Before LoadFrom the type may not exist yet, so the handler waits until loading.
    if (m_loaded)
        ApplyHandler(nodeTypeName, handler);
    else
        m_pendingHandlers.push_back({nodeTypeName, handler});
}

void TNaxTreeViewSystem::ApplyHandler(const QString& nodeTypeName,
                                      const std::shared_ptr<INaxTreeNodeTypeHandler>& handler)
{
    // A type that is not found, or is not of the internal interface, only gives a warning in the
    // debug window.
    if (auto* nodeType = dynamic_cast<INaxTreeNodeType_Internal*>(FindNodeTypeByName(nodeTypeName, false)))
        nodeType->SetHandler(handler);
    else
        ZyDebugWindow().Warning(QStringLiteral("Klarte ikke å finne nodetype med navn: ") + nodeTypeName);
}

INaxTreeNodeType* TNaxTreeViewSystem::CreateNodeType(const QString& name)
{
    // Types made here have ID -1 and no table, and are found by name.
    return m_nodeTypes.Add(std::make_unique<TNaxTreeNodeType>(-1, name, nullptr));
}

std::shared_ptr<INaxTreeViewSystem> CreateNaxTreeViewSystem(INAXMetaData* metaData)
{
    NAX_ASSERT(metaData);
    auto system = std::make_shared<TNaxTreeViewSystem>(metaData);
    SetNaxTreeViewSystem(system);
    return system;
}

void NaxInstallTreeViews()
{
    // Installs a factory that makes a tree-view system for the metadata it is given.
    NaxMetaDataServiceFactories().treeViewSystem = [](INAXMetaData& metaData) {
        return CreateNaxTreeViewSystem(&metaData);
    };
}

QString RemoveQuerySections(const QString& text)
{
    QString result;
    qsizetype position = 0;
    for (;;) {
        // Each pass copies the text before the next section start and skips past the section end.
        const qsizetype start = text.indexOf(kSectionStart, position);
        if (start < 0)
            break;
        const qsizetype end = text.indexOf(kSectionEnd, position);
        // A start without an end raises, with the whole query in the message.
        if (end < 0)
            RaiseInternalError(QStringLiteral("Ubalansert [%%...%%] markering i treeview-query: \r\n\r\n") + text);
        result += text.mid(position, start - position);
        position = end + kSectionEnd.size();
    }
    // The rest after the last section is kept, and text without sections comes back unchanged.
    return result + text.mid(position);
}

QString RemoveQuerySectionMarkers(const QString& text)
{
    // Each marker is removed wherever it occurs, whether it has a partner or not.
    return QString(text).remove(kSectionStart).remove(kSectionEnd);
}

namespace {

// One placeholder and what it stands for.
struct TNaxPlaceholder {
    // The placeholder as written in the query, matched without regard to case.
    QString text;
    // The name of the bind variable used outside string literals; repeated placeholders share one
    // bind.
    QString bindName;
    // The node ID, either bound or written into a literal.
    QString id;
};

bool IsWordCharacter(QChar character)
{
    // A colon counts too, so a bind is kept apart from a preceding colon or bind name.
    return character.isLetterOrNumber() || character == QLatin1Char('_') || character == QLatin1Char(':');
}

// Copies the query, putting the IDs in place of the placeholders as the context allows.
class TNaxPlaceholderWriter {
public:
    TNaxPlaceholderWriter(const QString& query, std::vector<TNaxPlaceholder> placeholders)
        : m_query(query), m_placeholders(std::move(placeholders)) {}

    TNaxNodeQuery Write()
    {
        // Literals, comments and quoted names are tested before placeholders, so a placeholder
        // inside them never becomes a bind.
        while (m_position < m_query.size()) {
            if (StartsWith(QStringLiteral("'")))
                CopyLiteral();
            else if (StartsWith(QStringLiteral("--")))
                CopyThrough(2, QStringLiteral("\n"));
            else if (StartsWith(QStringLiteral("/*")))
                CopyThrough(2, QStringLiteral("*/"));
            else if (StartsWith(QStringLiteral("\"")))
                CopyThrough(1, QStringLiteral("\""));
            else if (const TNaxPlaceholder* placeholder = PlaceholderHere())
                WriteBind(*placeholder);
            else
                m_result.sql += m_query[m_position++];
        }
        return m_result;
    }

private:
    bool StartsWith(const QString& text) const
    {
        return QStringView(m_query).mid(m_position).startsWith(text, Qt::CaseInsensitive);
    }

    const TNaxPlaceholder* PlaceholderHere() const
    {
        for (const TNaxPlaceholder& placeholder : m_placeholders) {
            if (StartsWith(placeholder.text))
                return &placeholder;
        }
        return nullptr;
    }

    // A comment or quoted name as written: past its opening marker through the end marker,
    // or to the end of the text when it has none.
    void CopyThrough(qsizetype openerLength, const QString& endMarker)
    {
        const qsizetype end = m_query.indexOf(endMarker, m_position + openerLength);
        const qsizetype next = end < 0 ? m_query.size() : end + endMarker.size();
        m_result.sql += m_query.mid(m_position, next - m_position);
        m_position = next;
    }

    void CopyLiteral()
    {
        m_result.sql += m_query[m_position++];
        while (m_position < m_query.size()) {
            // A doubled quote is an escaped quote inside the literal, not its end.
            if (StartsWith(QStringLiteral("''"))) {
                m_result.sql += QStringLiteral("''");
                m_position += 2;
            } else if (StartsWith(QStringLiteral("'"))) {
                m_result.sql += m_query[m_position++];
                return;
            } else if (const TNaxPlaceholder* placeholder = PlaceholderHere()) {
                // Inside a literal the ID becomes text with its quotes doubled, so an ID a'b is
                // written a''b.
                m_result.sql += QString(placeholder->id).replace(QLatin1Char('\''), QStringLiteral("''"));
                m_position += placeholder->text.size();
            } else {
                m_result.sql += m_query[m_position++];
            }
        }
    }

    void WriteBind(const TNaxPlaceholder& placeholder)
    {
        // Spaces keep the bind apart from words on either side: "select[%ID%]from" becomes "select
        // :NAX_ID from".
        if (!m_result.sql.isEmpty() && IsWordCharacter(m_result.sql.back()))
            m_result.sql += QLatin1Char(' ');
        m_result.sql += QLatin1Char(':') + placeholder.bindName;
        m_position += placeholder.text.size();
        if (m_position < m_query.size() && IsWordCharacter(m_query[m_position]))
            m_result.sql += QLatin1Char(' ');
        // Each bind name is added once, so a placeholder used twice gives one bind value.
        const bool bound = std::any_of(m_result.binds.begin(), m_result.binds.end(),
                                       [&](const TZyBindValue& bind) { return bind.name == placeholder.bindName; });
        if (!bound)
            m_result.binds.append({placeholder.bindName, placeholder.id});
    }

    // This is a reference, so the writer must not outlive the query it was given.
    const QString& m_query;
    std::vector<TNaxPlaceholder> m_placeholders;
    qsizetype m_position = 0;
    TNaxNodeQuery m_result;
};

} // namespace

TNaxNodeQuery SubstituteNodePlaceholders(const INaxTreeNode& parent, const INaxTreeNode* node, const QString& query)
{
    // [%ParentID%] is always replaced; [%ID%] only when a node is given, and otherwise it stays as
    // written text.
    std::vector<TNaxPlaceholder> placeholders{{QStringLiteral("[%ParentID%]"), QStringLiteral("NAX_PARENTID"), parent.GetID()}};
    if (node)
        placeholders.push_back({QStringLiteral("[%ID%]"), QStringLiteral("NAX_ID"), node->GetID()});
    return TNaxPlaceholderWriter(query, std::move(placeholders)).Write();
}
