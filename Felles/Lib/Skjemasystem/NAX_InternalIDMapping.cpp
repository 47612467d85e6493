/*
 * Builds the id-to-node table for a saved text by walking its nested Node elements alongside a
 * live node tree. ConnectNodes records an element's ID against the current node and passes each
 * child element to ConnectChildNode. That method finds the matching child node by table and
 * recurses. A missing attribute, a negative id, an unknown table or a missing child node stops the
 * walk with an exception, and the ids already recorded are kept.
 */
#include "NAX_InternalIDMapping.h"

#include "NAX_Basis.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TableNodes.h"
#include "NAX_XDOM.h"
#include "NaxException.h"

#include <QDomElement>

TNaxInternalIDMapping::TNaxInternalIDMapping(std::shared_ptr<INAXMetaData> metaData) : m_metaData(std::move(metaData))
{
    NAX_ASSERT(m_metaData);
}

void TNaxInternalIDMapping::Setup(const QDomElement& rootElement, const std::shared_ptr<INaxTableNode>& rootNode)
{
    // Clearing first stops ids from an earlier text from surviving into this one.
    m_nodes.clear();
    ConnectNodes(rootElement, rootNode);
}

std::shared_ptr<INaxTableNode> TNaxInternalIDMapping::FindNode(int id) const
{
    // A negative id, found only in a damaged text, maps to no node.
    return id < 0 ? nullptr : m_nodes.value(id);
}

void TNaxInternalIDMapping::ConnectNodes(const QDomElement& element, const std::shared_ptr<INaxTableNode>& node)
{
    NAX_ASSERT(!element.isNull() && node);
    if (!element.hasAttribute(QStringLiteral("ID")))
        RaiseInternalError(QStringLiteral("Node element må ha ID"), QStringLiteral("TNaxMetaData_FieldLayout.ConnectNodes_Recursive"));
    const int id = XDomGetIntegerAttribute(element, QStringLiteral("ID"), -1);
    // Rejecting negative ids keeps the table consistent with FindNode, which treats every negative
    // id as unmapped.
    if (id < 0)
        RaiseInternalError(QStringLiteral("Ugyldig ID %1 i <Node> element").arg(id),
                           QStringLiteral("TNaxInternalIDMapping.ConnectNodes_Recursive"));
    // insert replaces any earlier entry, so an ID that appears twice in the text maps to the node
    // seen later.
    m_nodes.insert(id, node);
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() != QLatin1String("Node"))
            RaiseInternalError(QStringLiteral("Forventet <Node> element."),
                               QStringLiteral("TNaxInternalIDMapping.ConnectNodes_Recursive"));
        // Child elements are handled depth-first, each against a child of the current node.
        ConnectChildNode(child, *node);
    }
}

void TNaxInternalIDMapping::ConnectChildNode(const QDomElement& element, const INaxTableNode& parent)
{
    if (!element.hasAttribute(QStringLiteral("TableID")))
        RaiseInternalError(QStringLiteral("Manglende TableID attribute i <Node>"),
                           QStringLiteral("TNaxInternalIDMapping.TryConnectNodeInParent_Recursive"));
    // The raw attribute text is kept for the error message, so the message shows what the text
    // held.
    const QString tableId = element.attribute(QStringLiteral("TableID"));
    const TNaxMetaData_Table* table = m_metaData->FindTableByID(XDomGetIntegerAttribute(element, QStringLiteral("TableID"), 0));
    if (!table)
        throw Exception(QStringLiteral("Tabell med ID: %1 finnes ikke lenger. (Innlesing av XML Layout)").arg(tableId));
    // When two children share a table, the first one wins, so a text that relies on the second
    // would map to the wrong node.
    const std::shared_ptr<INaxTableNode> child = parent.GetChildren()->FindByTable(table);
    if (!child)
        throw Exception(QStringLiteral("Problemer under XML Layout innlesing. Fant ikke metaTabell: %1 i NextNodes til "
                                       "gjeldende tabellnode, som er: %2")
                            .arg(table->GetName(), parent.GetTable()->GetSchemaQualifiedName()));
    ConnectNodes(element, child);
}

void NaxSetupIDMappingFromText(INaxInternalIDMapping& mapping, const QDomElement& textRoot,
                               const std::shared_ptr<INaxTableNode>& rootNode, const QString& className)
{
    const QDomElement root = XDomFindFirstDescendant(textRoot, QStringLiteral("Node"));
    if (root.isNull())
        RaiseInternalError(QStringLiteral("Manglet Rotnode element"), className + QStringLiteral(".SetupInternalIDMapping"));
    mapping.Setup(root, rootNode);
}
