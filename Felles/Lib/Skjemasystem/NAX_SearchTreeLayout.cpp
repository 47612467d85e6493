/*
 * Builds, stores and reads the layout of a search inspector: a tree of groups and field elements
 * laid over a tree of table nodes. CreateForRootNode fills the root group by walking the node tree
 * with AddDefaultLayout. SaveToXML first collects the nodes the fields use and adds their
 * ancestors, then renumbers the whole node tree with NumberTree, and only then writes the used
 * nodes and the groups, which both carry those numbers. LoadFromXML goes the other way: it sets up
 * the id mapping from the stored text so that ReadField can turn each NodeID back into a live
 * node, then rebuilds the groups with ReadGroup. The layout shares its table nodes with the
 * caller, so saving changes their ids.
 */
#include "NAX_SearchTreeLayout.h"

#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_InternalIDMapping.h"
#include "NAX_ManualXMLWriter.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TableNodes.h"
#include "NAX_XDOM.h"
#include "NaxException.h"

#include <QDomElement>

namespace {

// Used as the start of the place reported by every error raised while reading.
const QString kClassName = QStringLiteral("TNaxSearchTreeLayout");

// Inherits the interface virtually, as INaxSearchTreeLayout_Field and
// INaxSearchTreeLayout_FieldGroup do, so each concrete element has a single interface base whose
// title methods this class implements for both.
class TNaxSearchTreeLayout_InspectorNode : public virtual INaxSearchTreeLayout_InspectorNode {
public:
    QString GetCaption() const override
    {
        // An empty title gives the subclass's default, so clearing a title makes a field show its
        // display name again rather than a blank.
        return m_title.isEmpty() ? GetDefaultTitle() : m_title;
    }
    QString GetTitle() const override { return m_title; }
    void SetTitle(const QString& title) override { m_title = title; }

protected:
    virtual QString GetDefaultTitle() const { return {}; }

private:
    // Empty until SetTitle; for fields it is written to XML as it is, even when empty.
    QString m_title;
};

class TNaxSearchTreeLayout_Field final : public TNaxSearchTreeLayout_InspectorNode, public INaxSearchTreeLayout_Field {
public:
    // The caption carries the suffix that tells how the field is searched.
    QString GetCaption() const override
    {
        QString caption = TNaxSearchTreeLayout_InspectorNode::GetCaption();
        // Without a node field there is no field to ask for a suffix, so the caption is the title
        // alone.
        if (m_nodeField) {
            // With title T and suffix S the caption is "T S"; RemoveCaptionSuffix at the end of
            // this file undoes this.
            const QString suffix = Field().GetSearchTypeSuffix();
            if (!suffix.isEmpty())
                caption += QLatin1Char(' ') + suffix;
        }
        return caption;
    }
    std::shared_ptr<INaxNodeField> GetNodeField() const override { return m_nodeField; }
    void SetNodeField(const std::shared_ptr<INaxNodeField>& nodeField) override { m_nodeField = nodeField; }

    void WriteToXML(INaxManualXMLWriter& writer) const override
    {
        // ID is the field's id within its node's table, and NodeID is the number SaveToXML
        // assigned just before writing the groups. The raw title is written, so an empty title
        // stays empty and the default is worked out again after loading.
        NAX_ASSERT(m_nodeField && m_nodeField->GetTableNode());
        writer.EmptyElementWithAttributes(QStringLiteral("Field"),
                                          {QStringLiteral("ID"), QString::number(Field().GetFieldID()),
                                           QStringLiteral("NodeID"), QString::number(m_nodeField->GetTableNode()->GetID()),
                                           QStringLiteral("Title"), GetTitle()},
                                          true, true);
    }

protected:
    // The default is asked for on each call, so an untitled field follows the field's current
    // display name.
    QString GetDefaultTitle() const override { return m_nodeField ? Field().GetDisplayName() : QString(); }

private:
    // Callers check m_nodeField before this, except WriteToXML, which asserts it instead.
    TNaxMetaData_Field& Field() const
    {
        NAX_ASSERT(m_nodeField->GetField());
        return *m_nodeField->GetField();
    }

    std::shared_ptr<INaxNodeField> m_nodeField;
};

class TNaxSearchTreeLayout_FieldGroup final : public TNaxSearchTreeLayout_InspectorNode,
                                              public INaxSearchTreeLayout_FieldGroup {
public:
    const TNaxSearchTreeLayoutFields& GetFields() const override { return m_fields; }
    const TNaxSearchTreeLayoutGroups& GetGroups() const override { return m_groups; }
    std::shared_ptr<INaxSearchTreeLayout_Field> GetField(int index) const override
    {
        // The index is checked only by the assertion.
        NAX_ASSERT(index >= 0 && size_t(index) < m_fields.size());
        return m_fields[size_t(index)];
    }
    std::shared_ptr<INaxSearchTreeLayout_FieldGroup> GetGroup(int index) const override
    {
        NAX_ASSERT(index >= 0 && size_t(index) < m_groups.size());
        return m_groups[size_t(index)];
    }
    std::shared_ptr<INaxSearchTreeLayout_FieldGroup> AddGroup() override
    {
        // Since C++17 emplace_back returns a reference to the new element, so the new pointer is
        // stored and returned in one step.
        return m_groups.emplace_back(std::make_shared<TNaxSearchTreeLayout_FieldGroup>());
    }
    std::shared_ptr<INaxSearchTreeLayout_Field> AddField() override
    {
        return m_fields.emplace_back(std::make_shared<TNaxSearchTreeLayout_Field>());
    }
    void Clear() override
    {
        // Empties the contents only; the group's own title stays.
        m_fields.clear();
        m_groups.clear();
    }

    void WriteToXML(INaxManualXMLWriter& writer) const override
    {
        // Groups have no default title, so for a group the caption written here equals its title.
        writer.StartElementWithAttributes(QStringLiteral("Group"), {QStringLiteral("Title"), GetCaption()}, true, true);
        // All fields are written before all subgroups. ReadGroup keeps the order within each kind,
        // so a save followed by a load gives the same layout.
        for (const auto& field : m_fields)
            field->WriteToXML(writer);
        for (const auto& group : m_groups)
            group->WriteToXML(writer);
        writer.EndElement(QStringLiteral("Group"), true, true);
    }

private:
    TNaxSearchTreeLayoutFields m_fields;
    TNaxSearchTreeLayoutGroups m_groups;
};

// A field the inspector can search on: not ignored, and a key's from-field only when it
// has a pop-up to pick the referred row with.
bool IsSearchableField(const INAXMetaData& metaData, TNaxMetaData_Field& field)
{
    // A field marked to be ignored is never offered.
    if (field.GetIgnore())
        return false;
    // A field that is not the from-field of any foreign key is always searchable. A key's
    // from-field is searchable only when its pop-up type is not 0.
    return !metaData.FindForeignKeyOfField(&field) || field.GetPopupType() != 0;
}

void AddDefaultLayout(const std::shared_ptr<INaxTableNode>& node, INaxSearchTreeLayout_FieldGroup& group)
{
    const std::shared_ptr<INAXMetaData> metaData = node->GetMetaData();
    TNaxMetaData_Table* table = node->GetTable();
    for (int i = 0; i < table->GetFieldCount(); ++i) {
        TNaxMetaData_Field* field = table->GetField(i);
        if (IsSearchableField(*metaData, *field))
            group.AddField()->SetNodeField(std::make_shared<TNaxNodeField>(node, field));
    }
    const std::shared_ptr<INaxTableNodes> children = node->GetChildren();
    for (int i = 0; i < children->GetCount(); ++i) {
        const std::shared_ptr<INaxTableNode> child = children->GetItem(i);
        // Each child node gets a subgroup even when it has no searchable fields, so the group tree
        // matches the node tree one to one.
        const std::shared_ptr<INaxSearchTreeLayout_FieldGroup> subgroup = group.AddGroup();
        subgroup->SetTitle(child->GetDisplayName());
        AddDefaultLayout(child, *subgroup);
    }
}

// The nodes of the group's field elements, depth first, each once.
void CollectFieldNodes(const INaxSearchTreeLayout_FieldGroup& group, INaxTableNodes& nodes)
{
    // Only field elements name nodes; a group names none.
    for (const auto& field : group.GetFields()) {
        NAX_ASSERT(field->GetNodeField());
        const std::shared_ptr<INaxTableNode> node = field->GetNodeField()->GetTableNode();
        // Contains compares pointers, so a node used by several fields is listed once, at its
        // first use.
        if (!nodes.Contains(node.get()))
            nodes.Add(node);
    }
    for (const auto& subgroup : group.GetGroups())
        CollectFieldNodes(*subgroup, nodes);
}

// Numbers the used nodes 1, 2, 3 ... in their order and the rest of the tree after them
// in pre-order. The tree is the window's own, which its saved queries number too: every
// node keeps an id of its own, so that a query saved after the layout maps back.
void NumberTree(const std::shared_ptr<INaxTableNode>& root, const INaxTableNodes& used)
{
    // all gets the whole tree in pre-order. numbered starts with the used nodes and then takes
    // only those from all that it does not yet hold. For example, a root R with children A and B,
    // where only R and B are used, gives R=1, B=2, A=3.
    TNaxTableNodes all;
    all.AddRecursive(root);
    TNaxTableNodes numbered;
    numbered.AddNodes(&used, false);
    numbered.AddNodes(&all, false);
    numbered.AssignIDs(1);
}

} // namespace

TNaxSearchTreeLayout::TNaxSearchTreeLayout(std::shared_ptr<INAXMetaData> metaData)
    : m_metaData(std::move(metaData)), m_rootGroup(std::make_shared<TNaxSearchTreeLayout_FieldGroup>())
{
    NAX_ASSERT(m_metaData);
    // Built once from the metadata; each LoadFromXML fills it from its own text.
    m_idMapping = std::make_shared<TNaxInternalIDMapping>(m_metaData);
}

std::shared_ptr<TNaxSearchTreeLayout> TNaxSearchTreeLayout::CreateForRootNode(const std::shared_ptr<INaxTableNode>& rootNode)
{
    NAX_ASSERT(rootNode);
    auto layout = std::make_shared<TNaxSearchTreeLayout>(rootNode->GetMetaData());
    // Kept so that SaveToXML can number and write this node's tree.
    layout->m_rootNode = rootNode;
    AddDefaultLayout(rootNode, *layout->m_rootGroup);
    return layout;
}

QString TNaxSearchTreeLayout::SaveToXML() const
{
    // A layout made by the constructor alone has no root node until LoadFromXML or SetRootNode
    // sets one.
    NAX_ASSERT(m_rootGroup && m_rootNode);
    TNaxTableNodes used;
    // The root goes in first, so it gets id 1 even when no field uses it.
    used.Add(m_rootNode);
    CollectFieldNodes(*m_rootGroup, used);
    // NaxWriteNodeTree skips a node that is not in the list, together with its whole subtree.
    // Adding the ancestors keeps every used node reachable from the root in the written tree.
    used.AddMissingAncestors();
    // The ids are renumbered before anything is written, because both the Node and the Field
    // elements write them.
    NumberTree(m_rootNode, used);

    TNaxManualXMLWriter writer;
    writer.StartElement(QStringLiteral("SearchTreeLayout"), true, false);
    writer.StartElement(QStringLiteral("DataModel"), false, true);
    NaxWriteNodeTree(writer, *m_rootNode, used);
    writer.EndElement(QStringLiteral("DataModel"), true, true);
    writer.StartElement(QStringLiteral("CustomSearchLayout"), true, true);
    m_rootGroup->WriteToXML(writer);
    writer.EndElement(QStringLiteral("CustomSearchLayout"), true, true);
    writer.EndElement(QStringLiteral("SearchTreeLayout"), true, true);
    return writer.GetText();
}

void TNaxSearchTreeLayout::Reset()
{
    m_rootNode.reset();
    // The root group is replaced rather than cleared, so a pointer to the old group held elsewhere
    // keeps its old contents.
    m_rootGroup = std::make_shared<TNaxSearchTreeLayout_FieldGroup>();
}

void TNaxSearchTreeLayout::LoadFromXML(const std::shared_ptr<INaxTableNode>& rootNode, const QString& text)
{
    // Reset comes before the checks, so even a blank text leaves an empty layout with no fields.
    Reset();
    NAX_ASSERT(rootNode);
    m_rootNode = rootNode;
    if (text.trimmed().isEmpty())
        return;
    // Parses the text and checks the root element's name; errors here raise before anything is
    // read.
    const QDomElement root =
        XDomParseRootElement(text, QStringLiteral("SearchTreeLayout"), QStringLiteral("SearchTreeLayout"), kClassName + QStringLiteral(".LoadFromXML"));
    XDomReadDocument(QStringLiteral("SearchTreeLayout"), [&] {
        // Must come before the groups, since ReadField looks up each NodeID through this mapping.
        NaxSetupIDMappingFromText(*m_idMapping, root, m_rootNode, kClassName);
        const QDomElement custom = XDomFindChildElement(root, QStringLiteral("CustomSearchLayout"));
        // A text without CustomSearchLayout keeps the empty root group.
        if (custom.isNull())
            return;
        // Only the first Group child is read. Its Title attribute is ignored, since the root group
        // is read with isRoot set.
        const QDomElement group = XDomFindChildElement(custom, QStringLiteral("Group"));
        if (!group.isNull())
            ReadGroup(group, *m_rootGroup, true);
    });
}

void TNaxSearchTreeLayout::ReadGroup(const QDomElement& element, INaxSearchTreeLayout_FieldGroup& group, bool isRoot) const
{
    // Only Group and Field children are accepted. Any other tag raises, and what was read before
    // it stays in the layout.
    if (!isRoot)
        group.SetTitle(element.attribute(QStringLiteral("Title")));
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("Group"))
            ReadGroup(child, *group.AddGroup(), false);
        else if (child.tagName() == QLatin1String("Field"))
            ReadField(child, group);
        else
            RaiseInternalError(QStringLiteral("Ukjent element-type under innlesing av SøketreLayout (Group): ")
                                   + child.tagName(),
                               kClassName + QStringLiteral(".ReadSearchTreeLayoutGroupElement_Recursive"));
    }
}

void TNaxSearchTreeLayout::ReadField(const QDomElement& element, INaxSearchTreeLayout_FieldGroup& group) const
{
    const QString place = kClassName + QStringLiteral(".ReadSearchTreeLayoutGroupElement_Recursive");
    // The element is added before its attributes are checked, so an error leaves a field without a
    // node field in the group.
    const std::shared_ptr<INaxSearchTreeLayout_Field> field = group.AddField();
    field->SetTitle(element.attribute(QStringLiteral("Title")));
    const QString nodeId = element.attribute(QStringLiteral("NodeID"));
    // The attribute's text is checked first; the integer read below is given -1 as its fallback.
    if (nodeId.isEmpty())
        RaiseInternalError(QStringLiteral("Field elementer i søketreLayouts må ha NodeID"), place);
    const std::shared_ptr<INaxTableNode> node = m_idMapping->FindNode(XDomGetIntegerAttribute(element, QStringLiteral("NodeID"), -1));
    if (!node)
        RaiseInternalError(QStringLiteral("NodeID = ") + nodeId
                               + QStringLiteral(" ble ikke funnet i mappingen til TabellNode-objekter."),
                           place);
    const QString fieldId = element.attribute(QStringLiteral("ID"));
    if (fieldId.isEmpty())
        RaiseInternalError(QStringLiteral("Field elementer i søketreLayouts må ha ID verdi"), place);
    // The id is looked up in the node's own table, so the same ID names different fields under
    // nodes of different tables.
    TNaxMetaData_Field* metaField = node->GetTable()->FindFieldByID(XDomGetIntegerAttribute(element, QStringLiteral("ID"), -1));
    if (!metaField)
        RaiseInternalError(QStringLiteral("Fant ikke field objekt for FieldID=") + fieldId, place);
    field->SetNodeField(std::make_shared<TNaxNodeField>(node, metaField));
}

void TNaxSearchTreeLayout::LoadFromDatabase(const std::shared_ptr<INaxTableNode>& rootNode, int searchSetupId)
{
    const std::shared_ptr<INaxDBServices> services = m_metaData->GetDBServices();
    NAX_ASSERT(services);
    // The id is an int placed with %1, so only digits reach the statement. The empty QString is
    // the value used when no row is found.
    const QString text = services->SelectString(
        QStringLiteral("SELECT SOEKE_OPPSETT_INNHOLD FROM SKJEMA__SOEKE_OPPSETT WHERE SOEKE_OPPSETT_ID=%1").arg(searchSetupId),
        QString());
    // An empty result covers both a missing row and an empty stored text.
    if (text.isEmpty())
        throw Exception(QStringLiteral("Fant ikke søkeoppsett med ID=%1").arg(searchSetupId));
    LoadFromXML(rootNode, text);
}

QString RemoveCaptionSuffix(TNaxMetaData_Field& field, const QString& caption)
{
    // For example, with suffix S and caption "  T S ", trimming gives "T S". S is found at the
    // end, so the result is "T". A field without a suffix just gets the trimmed caption.
    const QString trimmed = caption.trimmed();
    const QString suffix = field.GetSearchTypeSuffix();
    if (suffix.isEmpty())
        return trimmed;
    // indexOf finds the first occurrence, and the suffix is removed only when that occurrence is
    // the one at the end.
    const qsizetype at = trimmed.indexOf(suffix);
    if (at >= 0 && at + suffix.size() == trimmed.size())
        return trimmed.left(at).trimmed();
    return trimmed;
}
