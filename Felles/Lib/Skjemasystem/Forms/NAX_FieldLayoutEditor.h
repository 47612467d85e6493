#pragma once

#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class INaxMetaData_FieldLayout;
class INaxMetaData_FieldsInLayout;
class INaxNodeField;
class INaxTableNode;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Edits which result fields a search shows, and in which order: a tree of the fields the
// query tree reaches, each with a check box (shown or not) and a display order. The search
// window shows its table node once, then loads the live layout into the tree and saves the
// tree back into it.
class INaxFieldLayoutEditor {
public:
    virtual ~INaxFieldLayoutEditor() = default;
    virtual QTreeWidget* GetTreeList() const = 0;
    // A tree widget, or none.
    virtual void SetTreeList(QWidget* control) = 0;
    // Adds the node's fields and child nodes to the tree, which the caller hands over empty.
    virtual void ShowTableNode(const std::shared_ptr<INaxTableNode>& node) = 0;
    // Checks the fields of the layout, with their display orders, and clears the others.
    virtual void LoadLayout(const INaxMetaData_FieldLayout& layout) = 0;
    // Replaces the layout's fields by the checked ones, in tree order, with their display
    // orders (no widths).
    virtual void SaveLayout(INaxMetaData_FieldLayout& layout) = 0;
};

// The node fields behind the field rows of the tree. The map holds them; a row knows its
// own, so the rows must go (or be built anew) when the map is cleared.
class ITreeNodeToNodeFieldMapping {
public:
    virtual ~ITreeNodeToNodeFieldMapping() = default;
    virtual void Clear() = 0;
    virtual void MapNode(QTreeWidgetItem* item, const std::shared_ptr<INaxNodeField>& nodeField) = 0;
    // None for a row without a field (a table's row).
    virtual INaxNodeField* GetNodeField(const QTreeWidgetItem* item) const = 0;
};

class TTreeNodeToNodeFieldMapping final : public ITreeNodeToNodeFieldMapping {
public:
    void Clear() override { m_nodeFields.clear(); }
    void MapNode(QTreeWidgetItem* item, const std::shared_ptr<INaxNodeField>& nodeField) override;
    INaxNodeField* GetNodeField(const QTreeWidgetItem* item) const override;

private:
    std::vector<std::shared_ptr<INaxNodeField>> m_nodeFields;
};

// The editor on a tree widget that the owning form provides with three columns: the rows'
// names, the check box of each row and the display order. A table's row checks or clears
// all its rows at once (the user is told so first, in a message that can be hidden) and
// shows partly checked when they differ; only the display order may be typed in. An empty
// display order is none (kNaxUnsetDisplayOrder).
class TNaxFieldLayoutEditor_DxTreeList final : public INaxFieldLayoutEditor {
public:
    TNaxFieldLayoutEditor_DxTreeList(QTreeWidget* treeList, int nameColumn, int includeColumn, int displayOrderColumn);

    QTreeWidget* GetTreeList() const override { return m_treeList; }
    void SetTreeList(QWidget* control) override;
    void ShowTableNode(const std::shared_ptr<INaxTableNode>& node) override;
    void LoadLayout(const INaxMetaData_FieldLayout& layout) override;
    void SaveLayout(INaxMetaData_FieldLayout& layout) override;

    // Whether the row is shown; none when the rows under it differ.
    std::optional<bool> GetIncludeInResult(const QTreeWidgetItem& item) const;
    // The typed display order; kNaxUnsetDisplayOrder when blank. A text that is no whole
    // number raises.
    int GetDisplayOrder(const QTreeWidgetItem& item) const;

private:
    void UseTreeList(QTreeWidget* treeList);
    void AddTableNode(const std::shared_ptr<INaxTableNode>& node, QTreeWidgetItem* parent, bool root);
    QTreeWidgetItem* AddRow(QTreeWidgetItem* parent, const QString& caption, bool tableRow);
    void LoadRow(QTreeWidgetItem* item, const INaxMetaData_FieldsInLayout& fields);
    void SaveRow(const QTreeWidgetItem* item, INaxMetaData_FieldsInLayout& fields) const;

    QPointer<QTreeWidget> m_treeList;
    int m_nameColumn;
    int m_includeColumn;
    int m_displayOrderColumn;
    std::unique_ptr<ITreeNodeToNodeFieldMapping> m_map = std::make_unique<TTreeNodeToNodeFieldMapping>();
};
