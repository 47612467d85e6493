#pragma once

#include <QString>
#include <memory>
#include <vector>

class INAXMetaData;
class INaxInternalIDMapping;
class INaxManualXMLWriter;
class INaxNodeField;
class INaxTableNode;
class QDomElement;
class TNaxMetaData_Field;

// The layout of a search inspector: which fields of a table's node tree it shows, in a tree
// of titled groups. A default layout mirrors the node tree; tailored ones are stored as XML
// in SKJEMA__SOEKE_OPPSETT.

// One element of a layout: a field or a group.
class INaxSearchTreeLayout_InspectorNode {
public:
    virtual ~INaxSearchTreeLayout_InspectorNode() = default;
    // What the inspector shows: the title, or what the element has in its place when the
    // title is empty.
    virtual QString GetCaption() const = 0;
    // The title as set; empty by default.
    virtual QString GetTitle() const = 0;
    virtual void SetTitle(const QString& title) = 0;
    virtual void WriteToXML(INaxManualXMLWriter& writer) const = 0;
};

// A field of the tree, as reached through one of its nodes.
class INaxSearchTreeLayout_Field : public virtual INaxSearchTreeLayout_InspectorNode {
public:
    // None until set.
    virtual std::shared_ptr<INaxNodeField> GetNodeField() const = 0;
    virtual void SetNodeField(const std::shared_ptr<INaxNodeField>& nodeField) = 0;
};

class INaxSearchTreeLayout_FieldGroup;
using TNaxSearchTreeLayoutFields = std::vector<std::shared_ptr<INaxSearchTreeLayout_Field>>;
using TNaxSearchTreeLayoutGroups = std::vector<std::shared_ptr<INaxSearchTreeLayout_FieldGroup>>;

// A group: its field elements, then its subgroups, each in order.
class INaxSearchTreeLayout_FieldGroup : public virtual INaxSearchTreeLayout_InspectorNode {
public:
    virtual const TNaxSearchTreeLayoutFields& GetFields() const = 0;
    virtual const TNaxSearchTreeLayoutGroups& GetGroups() const = 0;
    virtual std::shared_ptr<INaxSearchTreeLayout_Field> GetField(int index) const = 0;
    virtual std::shared_ptr<INaxSearchTreeLayout_FieldGroup> GetGroup(int index) const = 0;
    // A new empty subgroup at the end.
    virtual std::shared_ptr<INaxSearchTreeLayout_FieldGroup> AddGroup() = 0;
    // A new field element at the end, without title and node field.
    virtual std::shared_ptr<INaxSearchTreeLayout_Field> AddField() = 0;
    virtual void Clear() = 0;
};

class INaxSearchTreeLayout {
public:
    virtual ~INaxSearchTreeLayout() = default;
    // The used part of the tree and the groups. Renumbers the live tree: the root 1, the
    // other used nodes 2, 3 ... in the order the layout meets them, then the rest, so that
    // a query saved over the same tree afterwards carries the same numbers.
    virtual QString SaveToXML() const = 0;
    virtual std::shared_ptr<INaxTableNode> GetRootNode() const = 0;
    virtual void SetRootNode(const std::shared_ptr<INaxTableNode>& node) = 0;
    // Always present.
    virtual std::shared_ptr<INaxSearchTreeLayout_FieldGroup> GetRootGroup() const = 0;
    // Empties the layout, sets the root node and reads the text; a blank text leaves the
    // layout empty. An error leaves what was read before it.
    virtual void LoadFromXML(const std::shared_ptr<INaxTableNode>& rootNode, const QString& text) = 0;
    // The stored layout of the id; one that is missing or empty raises.
    virtual void LoadFromDatabase(const std::shared_ptr<INaxTableNode>& rootNode, int searchSetupId) = 0;
};

class TNaxSearchTreeLayout final : public INaxSearchTreeLayout {
public:
    // An empty layout without root node.
    explicit TNaxSearchTreeLayout(std::shared_ptr<INAXMetaData> metaData);
    // The default layout of the node's tree: every field a search can use, node by node,
    // each child node a subgroup titled with its display name.
    static std::shared_ptr<TNaxSearchTreeLayout> CreateForRootNode(const std::shared_ptr<INaxTableNode>& rootNode);

    QString SaveToXML() const override;
    std::shared_ptr<INaxTableNode> GetRootNode() const override { return m_rootNode; }
    void SetRootNode(const std::shared_ptr<INaxTableNode>& node) override { m_rootNode = node; }
    std::shared_ptr<INaxSearchTreeLayout_FieldGroup> GetRootGroup() const override { return m_rootGroup; }
    void LoadFromXML(const std::shared_ptr<INaxTableNode>& rootNode, const QString& text) override;
    void LoadFromDatabase(const std::shared_ptr<INaxTableNode>& rootNode, int searchSetupId) override;

private:
    void Reset();
    void ReadGroup(const QDomElement& element, INaxSearchTreeLayout_FieldGroup& group, bool isRoot) const;
    void ReadField(const QDomElement& element, INaxSearchTreeLayout_FieldGroup& group) const;

    std::shared_ptr<INAXMetaData> m_metaData;
    std::shared_ptr<INaxTableNode> m_rootNode;
    std::shared_ptr<INaxSearchTreeLayout_FieldGroup> m_rootGroup;
    std::shared_ptr<INaxInternalIDMapping> m_idMapping;
};

// Turns an inspector row's caption back into a title: the trimmed caption without the
// field's search-type suffix when the suffix's first occurrence ends it.
QString RemoveCaptionSuffix(TNaxMetaData_Field& field, const QString& caption);
