/*
 * Implements a field layout: a list of field entries, each tied to a table node, and the layout
 * that owns that list along with its root node, sorting and show-all flag. Create builds the
 * layout first and the list second, because the list holds only a weak pointer back to the layout.
 * SaveToXML writes the part of the node tree the fields use, then one Field element per entry.
 * LoadFromXML reads the same shape, maps the node ids in the text onto the current root's tree
 * through m_idMapping, and appends an entry for each Field it can resolve. Both need the root node
 * to be set first.
 */
#include "NAX_FieldLayouts.h"

#include "NAX_Basis.h"
#include "NAX_InternalIDMapping.h"
#include "NAX_ManualXMLWriter.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TableNodes.h"
#include "NAX_XDOM.h"
#include "NaxException.h"
#include "ZyDebugWindow.h"

#include <algorithm>

namespace {

const QString kPlace = QStringLiteral("TNaxMetaData_FieldLayout");

// Empty for an attribute the writer leaves out.
QString OptionalNumber(int value, bool isSet)
{
    return isSet ? QString::number(value) : QString();
}

} // namespace

void TNaxMetaData_FieldInLayout::Assign(const INaxMetaData_FieldInLayout& other)
{
    // Copies pointers only, so the copy shares the same field and node objects as the other entry.
    m_field = other.GetField();
    m_node = other.GetNode();
    m_width = other.GetWidth();
    m_displayOrder = other.GetDisplayOrder();
}

void TNaxMetaData_FieldInLayout::WriteToXML(INaxManualXMLWriter& writer) const
{
    // An entry from AddNew that never got a field and a node must not be written.
    NAX_ASSERT(m_field && m_node);
    // An entry with width 0 and no display order writes only ID and Node values. With width 120
    // and order 3 it writes all four attributes.
    writer.EmptyElementWithAttributes(
        QStringLiteral("Field"),
        {QStringLiteral("ID"), QString::number(m_field->GetFieldID()), QStringLiteral("Node"), QString::number(m_node->GetID()),
         QStringLiteral("Width"), OptionalNumber(m_width, m_width > 0), QStringLiteral("DisplayOrder"),
         OptionalNumber(m_displayOrder, m_displayOrder != kNaxUnsetDisplayOrder)},
        true, true);
}

std::shared_ptr<INaxMetaData_FieldInLayout> TNaxMetaData_FieldsInLayout::GetItem(int index) const
{
    // The range is checked only by the assertion.
    NAX_ASSERT(index >= 0 && index < GetCount());
    return m_items[size_t(index)];
}

std::shared_ptr<INaxMetaData_FieldInLayout> TNaxMetaData_FieldsInLayout::AddNew()
{
    m_items.push_back(std::make_shared<TNaxMetaData_FieldInLayout>());
    return m_items.back();
}

void TNaxMetaData_FieldsInLayout::AddAllFieldsOfNode(const std::shared_ptr<INaxTableNode>& node)
{
    NAX_ASSERT(node);
    const TNaxMetaData_Table* table = node->GetTable();
    // Fields already in the list are not skipped, so calling this twice for one node adds every
    // field twice.
    for (int i = 0; i < table->GetFieldCount(); ++i) {
        const std::shared_ptr<INaxMetaData_FieldInLayout> item = AddNew();
        item->SetField(table->GetField(i));
        item->SetNode(node);
    }
}

bool TNaxMetaData_FieldsInLayout::ContainsField(const INaxTableNode* node, int fieldId) const
{
    return FindField(node, fieldId) != nullptr;
}

void TNaxMetaData_FieldsInLayout::WriteToXML(INaxManualXMLWriter& writer) const
{
    writer.StartElement(QStringLiteral("Fields"), true, true);
    for (const auto& item : m_items)
        item->WriteToXML(writer);
    writer.EndElement(QStringLiteral("Fields"), true, true);
}

int TNaxMetaData_FieldsInLayout::IndexOf(const INaxTableNode* node, const TNaxMetaData_Field* field) const
{
    NAX_ASSERT(node && field);
    // Node and field are both compared by pointer identity, so the same field reached through
    // another node does not match.
    const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) {
        return item->GetNode().get() == node && item->GetField() == field;
    });
    return found == m_items.end() ? -1 : int(found - m_items.begin());
}

std::shared_ptr<INaxMetaData_FieldInLayout> TNaxMetaData_FieldsInLayout::FindField(const INaxTableNode* node,
                                                                                   int fieldId) const
{
    const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) {
        // Entries that have no field yet are skipped rather than dereferenced.
        return item->GetNode().get() == node && item->GetField() && item->GetField()->GetFieldID() == fieldId;
    });
    return found == m_items.end() ? nullptr : *found;
}

void TNaxMetaData_FieldsInLayout::SortByDisplayOrder()
{
    // For example, orders 2, unset and 1 sort to 1, 2, unset, because unset is the large
    // kNaxUnsetDisplayOrder. The sort is stable, so entries with equal order and equal name keep
    // their relative positions. The name comparison dereferences GetField, so every entry must
    // have a field.
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto& a, const auto& b) {
        if (a->GetDisplayOrder() != b->GetDisplayOrder())
            return a->GetDisplayOrder() < b->GetDisplayOrder();
        return a->GetField()->GetName() < b->GetField()->GetName();
    });
}

std::shared_ptr<INaxMetaData_FieldsInLayout> TNaxMetaData_FieldsInLayout::Clone() const
{
    // The clone carries the same weak layout pointer, so it belongs to the same layout.
    auto clone = std::make_shared<TNaxMetaData_FieldsInLayout>(m_layout);
    for (const auto& item : m_items)
        clone->AddNew()->Assign(*item);
    return clone;
}

TNaxMetaData_FieldLayout::TNaxMetaData_FieldLayout(std::shared_ptr<INAXMetaData> metaData)
    : m_metaData(std::move(metaData)), m_idMapping(std::make_unique<TNaxInternalIDMapping>(m_metaData))
{
}

std::shared_ptr<TNaxMetaData_FieldLayout> TNaxMetaData_FieldLayout::Create(std::shared_ptr<INAXMetaData> metaData)
{
    // The constructor is private, so make_shared cannot reach it. The list is made afterwards
    // because its weak pointer needs the layout's shared_ptr to exist first.
    std::shared_ptr<TNaxMetaData_FieldLayout> layout(new TNaxMetaData_FieldLayout(std::move(metaData)));
    layout->m_fields = std::make_shared<TNaxMetaData_FieldsInLayout>(layout);
    return layout;
}

TNaxSortMode TNaxMetaData_FieldLayout::GetSortMode() const
{
    // For example, an empty sorting or ".NONE." gives none, ".PK." gives primary key, and any
    // other text, such as a field name, gives field sorting.
    if (m_sorting.isEmpty() || m_sorting == kNaxSortingNone)
        return kNaxSortNone;
    return m_sorting == kNaxSortingPrimaryKey ? kNaxSortPrimaryKey : kNaxSortField;
}

QString TNaxMetaData_FieldLayout::SaveToXML() const
{
    NAX_ASSERT(m_rootNode);
    // The nodes the fields are reached through, and their ancestors; always the root, so that
    // a layout without fields reads back too.
    TNaxTableNodes used;
    used.Add(m_rootNode);
    for (int i = 0; i < m_fields->GetCount(); ++i) {
        const std::shared_ptr<INaxTableNode> node = m_fields->GetItem(i)->GetNode();
        NAX_ASSERT(node);
        // Several fields reached through one node add that node only once.
        if (!used.Contains(node.get()))
            used.Add(node);
    }
    // Adding the ancestors links each used node to the root, so the written tree is connected. The
    // following assertion checks that every node is either the root or has a parent.
    used.AddMissingAncestors();
    for (int i = 0; i < used.GetCount(); ++i)
        NAX_ASSERT(used.GetItem(i) == m_rootNode || used.GetItem(i)->GetParent());

    TNaxManualXMLWriter writer;
    writer.StartElement(QStringLiteral("Layout"), true, true);
    NaxWriteNodeTree(writer, *m_rootNode, used);
    m_fields->WriteToXML(writer);
    writer.EndElement(QStringLiteral("Layout"), true, true);
    return writer.GetText();
}

void TNaxMetaData_FieldLayout::LoadFromXML(const QString& text)
{
    NAX_ASSERT(m_rootNode);
    // The fields are cleared before parsing, so a text that fails leaves the list empty or holding
    // only the fields read so far.
    m_fields->Clear();
    const QDomElement layout =
        XDomParseRootElement(text, QStringLiteral("layout"), QStringLiteral("Layout"), kPlace + QStringLiteral(".LoadFromXML"));
    XDomReadDocument(QStringLiteral("layout"), [&] {
        // The mapping must be built from the text before any field is read, because ReadField
        // resolves node ids through it.
        NaxSetupIDMappingFromText(*m_idMapping, layout, m_rootNode, kPlace);
        // Field elements are found at any depth below Layout and handled in document order, which
        // becomes the order of the list.
        for (const QDomElement& field : XDomDescendants(layout, QStringLiteral("Field")))
            ReadField(field);
    });
}

void TNaxMetaData_FieldLayout::ReadField(const QDomElement& element)
{
    const QString place = kPlace + QStringLiteral(".ReadLayoutFromLayoutElement");
    const int nodeId = XDomGetIntegerAttribute(element, QStringLiteral("Node"), -1);
    if (nodeId == -1)
        RaiseInternalError(QStringLiteral("Manglende Node for <Field> element"), place);
    const std::shared_ptr<INaxTableNode> node = m_idMapping->FindNode(nodeId);
    // An unknown node drops only this entry, and reading continues with the next Field.
    if (!node) {
        ZyDebugWindow().Warning(QStringLiteral("Ukjent tabellnode: %1").arg(nodeId));
        return;
    }
    // A missing DisplayOrder reads back as the unset value, and a missing Width reads back as 0.
    // This mirrors WriteToXML, which leaves out exactly those values.
    const int displayOrder = XDomGetIntegerAttribute(element, QStringLiteral("DisplayOrder"), kNaxUnsetDisplayOrder);
    const int fieldId = XDomGetIntegerAttribute(element, QStringLiteral("ID"), -1);
    if (fieldId == -1)
        RaiseInternalError(QStringLiteral("Manglende ID for <Field> element"), place);
    TNaxMetaData_Field* field = node->GetTable()->FindFieldByID(fieldId);
    if (!field) {
        ZyDebugWindow().Warning(QStringLiteral("Ukjent felt-ID: %1 i tabell: %2").arg(QString::number(fieldId), node->GetTable()->GetName()));
        return;
    }
    const int width = XDomGetIntegerAttribute(element, QStringLiteral("Width"), 0);
    // The entry is appended only after both the node and the field have been resolved.
    const std::shared_ptr<INaxMetaData_FieldInLayout> item = m_fields->AddNew();
    item->SetNode(node);
    item->SetField(field);
    item->SetWidth(width);
    item->SetDisplayOrder(displayOrder);
}
