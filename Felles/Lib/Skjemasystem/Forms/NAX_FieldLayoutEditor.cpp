/*
 * Builds and runs the tree that edits a search's field layout. ShowTableNode turns the query's
 * table nodes into rows once, recursively, and records each field row's node field in the map.
 * LoadLayout then sets the check boxes and display orders from a layout, and SaveLayout writes the
 * checked field rows back. Delegates keep the name and check columns from opening an editor, and
 * the one on the check column shows a message before a table row's toggle is applied.
 */
#include "NAX_FieldLayoutEditor.h"

#include "NAX_Dialogs.h"
#include "NAX_FieldLayouts.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TableNodes.h"
#include "NaxException.h"
#include "ZyStrings.h"

#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// Where a field row keeps its node field, in the first column.
constexpr int kNodeFieldRole = Qt::UserRole + 1;

// The names and check boxes are not typed in.
class TReadOnlyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Returning no editor keeps these columns from being typed in, although every row carries
    // ItemIsEditable for its display order. A check box is toggled in editorEvent, not through an
    // editor, so toggling still works.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

// Takes the check state that the base delegate would set for a user's click or key,
// without setting it, so that the user can be told what the toggle does first.
class TCheckToggleProbe final : public QAbstractItemModel {
public:
    // The base delegate asks the model it is given for the flags. Passing the question on to the
    // index's real model lets the check-box test pass just as it would in the tree.
    Qt::ItemFlags flags(const QModelIndex& index) const override { return index.model()->flags(index); }
    bool setData(const QModelIndex&, const QVariant& value, int role) override
    {
        if (role == Qt::CheckStateRole)
            toggledTo = value;
        return true;
    }
    // Only flags and setData matter here: the base reads the current check state through the
    // index, which still belongs to the tree's model.
    QModelIndex index(int, int, const QModelIndex&) const override { return {}; }
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex&) const override { return 0; }
    int columnCount(const QModelIndex&) const override { return 0; }
    QVariant data(const QModelIndex&, int) const override { return {}; }

    QVariant toggledTo;
};

// Toggling a table's row changes every row under it, which the user is told before it
// happens (unless the message was hidden).
class TIncludeDelegate final : public TReadOnlyDelegate {
public:
    using TReadOnlyDelegate::TReadOnlyDelegate;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // A field row has no rows under it, so it toggles at once. The rows hang under the
        // first-column item, hence siblingAtColumn(0) when the click lands in the check column.
        if (!model->hasChildren(index.siblingAtColumn(0)))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        TCheckToggleProbe probe;
        // Run against the probe, the base works out the new state without changing the tree;
        // handled is still returned, so the event is consumed as usual.
        const bool handled = QStyledItemDelegate::editorEvent(event, &probe, option, index);
        // Valid only when the event was a toggle, such as a click in the check box. A partly
        // checked row is not user-tristate, so Qt makes it Checked, and the message then says
        // "markerer".
        if (probe.toggledTo.isValid()) {
            ShowMessageDialogEx(QStringLiteral("Marker mange"), TMsgDlgType::mtInformation,
                                QStringLiteral("Denne operasjonen %s alle felt under dette hovedfeltet"),
                                {probe.toggledTo.toInt() == Qt::Checked ? QStringLiteral("markerer")
                                                                        : QStringLiteral("fjerner markering på")},
                                {QStringLiteral("&Ok")}, 0, 0, kHiddenMessagesKey);
            // The state is set only after the message. On an auto-tristate item, QTreeWidgetItem
            // passes it on to the rows under it.
            model->setData(index, probe.toggledTo, Qt::CheckStateRole);
        }
        return handled;
    }
};

// Gathers the changes of the tree and shows them once.
class TTreeUpdate {
public:
    explicit TTreeUpdate(QTreeWidget& tree) : m_tree(tree) { m_tree.setUpdatesEnabled(false); }
    // Runs on any way out of the scope, an exception included, so the tree does not stay frozen.
    ~TTreeUpdate() { m_tree.setUpdatesEnabled(true); }
    TTreeUpdate(const TTreeUpdate&) = delete;
    TTreeUpdate& operator=(const TTreeUpdate&) = delete;

private:
    QTreeWidget& m_tree;
};

} // namespace

void TTreeNodeToNodeFieldMapping::MapNode(QTreeWidgetItem* item, const std::shared_ptr<INaxNodeField>& nodeField)
{
    NAX_ASSERT(item);
    NAX_ASSERT(nodeField);
    m_nodeFields.push_back(nodeField);
    // The row keeps only the raw address. m_nodeFields owns the node field, so the address stays
    // valid only until Clear.
    item->setData(0, kNodeFieldRole, QVariant::fromValue(quintptr(nodeField.get())));
}

INaxNodeField* TTreeNodeToNodeFieldMapping::GetNodeField(const QTreeWidgetItem* item) const
{
    NAX_ASSERT(item);
    // A table row has no value under this role; the empty QVariant converts to 0, which gives the
    // null pointer of a row without a field.
    return reinterpret_cast<INaxNodeField*>(item->data(0, kNodeFieldRole).value<quintptr>());
}

TNaxFieldLayoutEditor_DxTreeList::TNaxFieldLayoutEditor_DxTreeList(QTreeWidget* treeList, int nameColumn,
                                                                   int includeColumn, int displayOrderColumn)
    : m_nameColumn(nameColumn)
    , m_includeColumn(includeColumn)
    , m_displayOrderColumn(displayOrderColumn)
{
    NAX_ASSERT(treeList);
    UseTreeList(treeList);
}

void TNaxFieldLayoutEditor_DxTreeList::SetTreeList(QWidget* control)
{
    auto* treeList = qobject_cast<QTreeWidget*>(control);
    NAX_ASSERT(treeList || !control);
    if (treeList)
        UseTreeList(treeList);
    else
        m_treeList = nullptr;
}

void TNaxFieldLayoutEditor_DxTreeList::UseTreeList(QTreeWidget* treeList)
{
    for (const int column : {m_nameColumn, m_includeColumn, m_displayOrderColumn})
        NAX_ASSERT(column >= 0 && column < treeList->columnCount());
    m_treeList = treeList;
    // The delegates are parented to the tree, which deletes them. The display order column keeps
    // the default delegate, so it is the only column that opens an editor.
    treeList->setItemDelegateForColumn(m_nameColumn, new TReadOnlyDelegate(treeList));
    treeList->setItemDelegateForColumn(m_includeColumn, new TIncludeDelegate(treeList));
}

void TNaxFieldLayoutEditor_DxTreeList::ShowTableNode(const std::shared_ptr<INaxTableNode>& node)
{
    NAX_ASSERT(m_treeList);
    NAX_ASSERT(node);
    // Emptied first, the map holds only the node fields of the rows built now; the old rows must
    // already be gone.
    m_map->Clear();
    TTreeUpdate update(*m_treeList);
    AddTableNode(node, m_treeList->invisibleRootItem(), true);
}

// The root's fields and child nodes are the top level; every other node is a row of its
// own, above its fields and child nodes. Ignored fields are left out, and so are the fields
// that hold a one-field key: the row of the node that key leads to stands for them.
void TNaxFieldLayoutEditor_DxTreeList::AddTableNode(const std::shared_ptr<INaxTableNode>& node,
                                                    QTreeWidgetItem* parent, bool root)
{
    TNaxMetaData_Table* table = node->GetTable();
    NAX_ASSERT(table);
    QTreeWidgetItem* under = root ? parent : AddRow(parent, node->GetDisplayName(), true);
    const std::shared_ptr<INAXMetaData> metaData = node->GetMetaData();
    for (int index = 0; index < table->GetFieldCount(); ++index) {
        TNaxMetaData_Field* field = table->GetField(index);
        if (field->GetIgnore() || metaData->FindForeignKeyOfField(field))
            continue;
        m_map->MapNode(AddRow(under, field->GetDisplayName(), false), std::make_shared<TNaxNodeField>(node, field));
    }
    const std::shared_ptr<INaxTableNodes> children = node->GetChildren();
    for (int index = 0; index < children->GetCount(); ++index)
        AddTableNode(children->GetItem(index), under, false);
}

QTreeWidgetItem* TNaxFieldLayoutEditor_DxTreeList::AddRow(QTreeWidgetItem* parent, const QString& caption, bool tableRow)
{
    auto* item = new QTreeWidgetItem(parent);
    item->setText(m_nameColumn, caption);
    item->setCheckState(m_includeColumn, Qt::Unchecked);
    // On a table row, ItemIsAutoTristate lets Qt derive its state from the rows under it and pass
    // a set state down; field rows toggle on their own.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable
                   | (tableRow ? Qt::ItemIsAutoTristate : Qt::NoItemFlags));
    return item;
}

void TNaxFieldLayoutEditor_DxTreeList::LoadLayout(const INaxMetaData_FieldLayout& layout)
{
    NAX_ASSERT(m_treeList);
    const std::shared_ptr<INaxMetaData_FieldsInLayout> fields = layout.GetFieldsInLayout();
    TTreeUpdate update(*m_treeList);
    for (int index = 0; index < m_treeList->topLevelItemCount(); ++index)
        LoadRow(m_treeList->topLevelItem(index), *fields);
}

// A table's row with rows under it shows what they show, checked when all are, cleared
// when none is and partly checked otherwise.
void TNaxFieldLayoutEditor_DxTreeList::LoadRow(QTreeWidgetItem* item, const INaxMetaData_FieldsInLayout& fields)
{
    // Children come first, so a table row's state follows from the field rows set below it.
    for (int index = 0; index < item->childCount(); ++index)
        LoadRow(item->child(index), fields);
    const INaxNodeField* nodeField = m_map->GetNodeField(item);
    const std::shared_ptr<INaxMetaData_FieldInLayout> found =
        nodeField ? fields.FindField(nodeField->GetTableNode().get(), nodeField->GetField()->GetFieldID()) : nullptr;
    // A listed field without an order shows a blank cell, while order 3 shows "3". Unlisted fields
    // and table rows are blank too.
    const bool ordered = found && found->GetDisplayOrder() != kNaxUnsetDisplayOrder;
    item->setText(m_displayOrderColumn, ordered ? QString::number(found->GetDisplayOrder()) : QString());
    // Only rows without children get a state here. A table row with nothing under it has no node
    // field, so it is cleared.
    if (item->childCount() == 0)
        item->setCheckState(m_includeColumn, found ? Qt::Checked : Qt::Unchecked);
}

void TNaxFieldLayoutEditor_DxTreeList::SaveLayout(INaxMetaData_FieldLayout& layout)
{
    NAX_ASSERT(m_treeList);
    const std::shared_ptr<INaxMetaData_FieldsInLayout> fields = layout.GetFieldsInLayout();
    // Cleared first, the layout ends up with just the checked field rows, in tree order: a node's
    // fields come before those of its child nodes.
    fields->Clear();
    for (int index = 0; index < m_treeList->topLevelItemCount(); ++index)
        SaveRow(m_treeList->topLevelItem(index), *fields);
}

void TNaxFieldLayoutEditor_DxTreeList::SaveRow(const QTreeWidgetItem* item, INaxMetaData_FieldsInLayout& fields) const
{
    for (int index = 0; index < item->childCount(); ++index)
        SaveRow(item->child(index), fields);
    // Table rows are never stored. A cleared row, or a partly checked one (nullopt), is not true
    // and is skipped.
    if (item->childCount() > 0 || GetIncludeInResult(*item) != true)
        return;
    const INaxNodeField* nodeField = m_map->GetNodeField(item);
    NAX_ASSERT(nodeField);
    const std::shared_ptr<INaxMetaData_FieldInLayout> added = fields.AddNew();
    added->SetNode(nodeField->GetTableNode());
    added->SetField(nodeField->GetField());
    added->SetDisplayOrder(GetDisplayOrder(*item));
}

std::optional<bool> TNaxFieldLayoutEditor_DxTreeList::GetIncludeInResult(const QTreeWidgetItem& item) const
{
    switch (item.checkState(m_includeColumn)) {
    case Qt::Checked:
        return true;
    case Qt::Unchecked:
        return false;
    default:
        return std::nullopt;
    }
}

int TNaxFieldLayoutEditor_DxTreeList::GetDisplayOrder(const QTreeWidgetItem& item) const
{
    // Trimmed, so a cell of only spaces is unset and " 12 " reads as 12.
    const QString text = item.text(m_displayOrderColumn).trimmed();
    if (text.isEmpty())
        return kNaxUnsetDisplayOrder;
    return ZyStrToInt(text);
}
