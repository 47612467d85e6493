#pragma once

#include <QString>
#include <memory>
#include <vector>

class INAXMetaData;
class INaxInternalIDMapping;
class INaxManualXMLWriter;
class INaxMetaData_FieldLayout;
class INaxTableNode;
class QDomElement;
class TNaxMetaData_Field;

// A field layout says which fields a result grid shows, each reached through a node of the
// query tree, in which order and width, and how the result is sorted. The search window and
// the reference-table editor keep one live layout and hand it to the query builder, whose
// select list its fields become; stored layouts keep it as layout XML (see SaveToXML).

// The display order of a field that has none.
inline constexpr int kNaxUnsetDisplayOrder = 1000000000;

// The stored sorting texts besides a field's display name.
inline const QString kNaxSortingNone = QStringLiteral(".NONE.");
inline const QString kNaxSortingPrimaryKey = QStringLiteral(".PK.");

// How a result is sorted; the query builder's order-by modes.
enum TNaxSortMode : int { kNaxSortNone = 0, kNaxSortPrimaryKey = 1, kNaxSortField = 2 };

// One field of a layout and the node it is reached through.
class INaxMetaData_FieldInLayout {
public:
    virtual ~INaxMetaData_FieldInLayout() = default;
    virtual TNaxMetaData_Field* GetField() const = 0;
    virtual void SetField(TNaxMetaData_Field* field) = 0;
    // 0 for no width.
    virtual int GetWidth() const = 0;
    virtual void SetWidth(int width) = 0;
    // kNaxUnsetDisplayOrder when it has none.
    virtual int GetDisplayOrder() const = 0;
    virtual void SetDisplayOrder(int order) = 0;
    virtual std::shared_ptr<INaxTableNode> GetNode() const = 0;
    virtual void SetNode(std::shared_ptr<INaxTableNode> node) = 0;
    // Copies field, node, width and display order.
    virtual void Assign(const INaxMetaData_FieldInLayout& other) = 0;
    // The empty element Field with the attributes ID (FELT_ID), Node (the node's id), and
    // Width and DisplayOrder when they are set.
    virtual void WriteToXML(INaxManualXMLWriter& writer) const = 0;
};

// The fields of a layout, in order.
class INaxMetaData_FieldsInLayout {
public:
    virtual ~INaxMetaData_FieldsInLayout() = default;
    virtual int GetCount() const = 0;
    virtual std::shared_ptr<INaxMetaData_FieldInLayout> GetItem(int index) const = 0;
    // Appends an empty one: no field, no node, no width, no display order.
    virtual std::shared_ptr<INaxMetaData_FieldInLayout> AddNew() = 0;
    virtual void Clear() = 0;
    // The layout the list belongs to; a clone belongs to the same one.
    virtual std::shared_ptr<INaxMetaData_FieldLayout> GetFieldLayout() const = 0;
    // Appends every field of the node's table, in the table's field order.
    virtual void AddAllFieldsOfNode(const std::shared_ptr<INaxTableNode>& node) = 0;
    virtual bool ContainsField(const INaxTableNode* node, int fieldId) const = 0;
    // The element Fields holding each one's Field element.
    virtual void WriteToXML(INaxManualXMLWriter& writer) const = 0;
    // The first index of that field through that node; -1 when none.
    virtual int IndexOf(const INaxTableNode* node, const TNaxMetaData_Field* field) const = 0;
    // The first one of that field id through that node; none when none.
    virtual std::shared_ptr<INaxMetaData_FieldInLayout> FindField(const INaxTableNode* node, int fieldId) const = 0;
    // By display order; equal orders by the fields' NAVN, compared ordinally (upper case
    // before lower case).
    virtual void SortByDisplayOrder() = 0;
    // A copy of every item, in order.
    virtual std::shared_ptr<INaxMetaData_FieldsInLayout> Clone() const = 0;
};

class INaxMetaData_FieldLayout {
public:
    virtual ~INaxMetaData_FieldLayout() = default;
    virtual std::shared_ptr<INAXMetaData> GetMetaData() const = 0;
    // The node the fields' nodes descend from: the query builder's root.
    virtual std::shared_ptr<INaxTableNode> GetRootNode() const = 0;
    virtual void SetRootNode(std::shared_ptr<INaxTableNode> node) = 0;
    virtual QString GetName() const = 0;
    virtual void SetName(const QString& name) = 0;
    // The stored layout's FELT_OPPSETT_ID; 0 for a new one.
    virtual int GetID() const = 0;
    virtual void SetID(int id) = 0;
    virtual std::shared_ptr<INaxMetaData_FieldsInLayout> GetFieldsInLayout() const = 0;
    // Empty, kNaxSortingNone, kNaxSortingPrimaryKey or a field's display name.
    virtual QString GetSorting() const = 0;
    virtual void SetSorting(const QString& sorting) = 0;
    // The query joins the tables of the result fields as outer joins ("Vis alle").
    virtual bool GetShowAll() const = 0;
    virtual void SetShowAll(bool showAll) = 0;
    // The sorting as the query builder's mode.
    virtual TNaxSortMode GetSortMode() const = 0;
    // The layout XML: the root element Layout holding first the part of the node tree that
    // the fields are reached through (NaxWriteNodeTree), then the element Fields. Name,
    // sorting and show-all are no part of it.
    virtual QString SaveToXML() const = 0;
    // Replaces the fields with those of the layout XML, mapped onto the root node's tree.
    // Fields whose node or field is no longer there are left out with a trace warning; a
    // text that cannot be read raises, leaving the fields read until then.
    virtual void LoadFromXML(const QString& text) = 0;
};

class TNaxMetaData_FieldInLayout final : public INaxMetaData_FieldInLayout {
public:
    TNaxMetaData_Field* GetField() const override { return m_field; }
    void SetField(TNaxMetaData_Field* field) override { m_field = field; }
    int GetWidth() const override { return m_width; }
    void SetWidth(int width) override { m_width = width; }
    int GetDisplayOrder() const override { return m_displayOrder; }
    void SetDisplayOrder(int order) override { m_displayOrder = order; }
    std::shared_ptr<INaxTableNode> GetNode() const override { return m_node; }
    void SetNode(std::shared_ptr<INaxTableNode> node) override { m_node = std::move(node); }
    void Assign(const INaxMetaData_FieldInLayout& other) override;
    void WriteToXML(INaxManualXMLWriter& writer) const override;

private:
    TNaxMetaData_Field* m_field = nullptr;
    std::shared_ptr<INaxTableNode> m_node;
    int m_width = 0;
    int m_displayOrder = kNaxUnsetDisplayOrder;
};

class TNaxMetaData_FieldsInLayout final : public INaxMetaData_FieldsInLayout {
public:
    // The list does not keep its layout alive: the layout holds the list.
    explicit TNaxMetaData_FieldsInLayout(std::weak_ptr<INaxMetaData_FieldLayout> layout) : m_layout(std::move(layout)) {}

    int GetCount() const override { return int(m_items.size()); }
    std::shared_ptr<INaxMetaData_FieldInLayout> GetItem(int index) const override;
    std::shared_ptr<INaxMetaData_FieldInLayout> AddNew() override;
    void Clear() override { m_items.clear(); }
    std::shared_ptr<INaxMetaData_FieldLayout> GetFieldLayout() const override { return m_layout.lock(); }
    void AddAllFieldsOfNode(const std::shared_ptr<INaxTableNode>& node) override;
    bool ContainsField(const INaxTableNode* node, int fieldId) const override;
    void WriteToXML(INaxManualXMLWriter& writer) const override;
    int IndexOf(const INaxTableNode* node, const TNaxMetaData_Field* field) const override;
    std::shared_ptr<INaxMetaData_FieldInLayout> FindField(const INaxTableNode* node, int fieldId) const override;
    void SortByDisplayOrder() override;
    std::shared_ptr<INaxMetaData_FieldsInLayout> Clone() const override;

private:
    std::weak_ptr<INaxMetaData_FieldLayout> m_layout;
    std::vector<std::shared_ptr<INaxMetaData_FieldInLayout>> m_items;
};

class TNaxMetaData_FieldLayout final : public INaxMetaData_FieldLayout {
public:
    // A new, empty layout of the model.
    static std::shared_ptr<TNaxMetaData_FieldLayout> Create(std::shared_ptr<INAXMetaData> metaData);

    std::shared_ptr<INAXMetaData> GetMetaData() const override { return m_metaData; }
    std::shared_ptr<INaxTableNode> GetRootNode() const override { return m_rootNode; }
    void SetRootNode(std::shared_ptr<INaxTableNode> node) override { m_rootNode = std::move(node); }
    QString GetName() const override { return m_name; }
    void SetName(const QString& name) override { m_name = name; }
    int GetID() const override { return m_id; }
    void SetID(int id) override { m_id = id; }
    std::shared_ptr<INaxMetaData_FieldsInLayout> GetFieldsInLayout() const override { return m_fields; }
    QString GetSorting() const override { return m_sorting; }
    void SetSorting(const QString& sorting) override { m_sorting = sorting; }
    bool GetShowAll() const override { return m_showAll; }
    void SetShowAll(bool showAll) override { m_showAll = showAll; }
    TNaxSortMode GetSortMode() const override;
    QString SaveToXML() const override;
    void LoadFromXML(const QString& text) override;

private:
    explicit TNaxMetaData_FieldLayout(std::shared_ptr<INAXMetaData> metaData);
    void ReadField(const QDomElement& element);

    std::shared_ptr<INAXMetaData> m_metaData;
    std::shared_ptr<INaxTableNode> m_rootNode;
    std::shared_ptr<INaxMetaData_FieldsInLayout> m_fields;
    std::unique_ptr<INaxInternalIDMapping> m_idMapping;
    QString m_name;
    int m_id = 0;
    QString m_sorting;
    bool m_showAll = false;
};
