#pragma once

#include <QHash>
#include <memory>

class INAXMetaData;
class INaxTableNode;
class QDomElement;

// Node ids in a saved text (a query, a search layout, a field layout) mean something only
// inside that text: the text carries the part of its tree it uses as nested Node elements
// (attributes ID and TableID). The mapping ties each saved id to the node of a live tree
// that has the same path from the root, table by table, so the text reads back as long as
// every saved path still exists in the live tree.
class INaxInternalIDMapping {
public:
    virtual ~INaxInternalIDMapping() = default;
    // Forgets the earlier mapping, then maps the element tree onto the node tree. The root
    // element stands for the root node whatever its TableID; a child element maps to the
    // first child of its parent's node that is of the element's table.
    virtual void Setup(const QDomElement& rootElement, const std::shared_ptr<INaxTableNode>& rootNode) = 0;
    // The node mapped to the saved id; none when the id was not in the text.
    virtual std::shared_ptr<INaxTableNode> FindNode(int id) const = 0;
};

class TNaxInternalIDMapping final : public INaxInternalIDMapping {
public:
    explicit TNaxInternalIDMapping(std::shared_ptr<INAXMetaData> metaData);

    void Setup(const QDomElement& rootElement, const std::shared_ptr<INaxTableNode>& rootNode) override;
    std::shared_ptr<INaxTableNode> FindNode(int id) const override;

private:
    void ConnectNodes(const QDomElement& element, const std::shared_ptr<INaxTableNode>& node);
    void ConnectChildNode(const QDomElement& element, const INaxTableNode& parent);

    std::shared_ptr<INAXMetaData> m_metaData;
    // By saved id: a damaged text may hold any number, so no list grows to its size.
    QHash<int, std::shared_ptr<INaxTableNode>> m_nodes;
};

// Sets the mapping up from the first Node element below the root element of a saved text;
// a text without one raises the internal error "Manglet Rotnode element" at
// `className`.SetupInternalIDMapping.
void NaxSetupIDMappingFromText(INaxInternalIDMapping& mapping, const QDomElement& textRoot,
                               const std::shared_ptr<INaxTableNode>& rootNode, const QString& className);
