/*
 * Implements a one-column tree whose nodes are TNaxTreeListNode items made only through the list,
 * with icons asked of the owner's callbacks at paint time, a rank that reorders siblings with one
 * sort, and drag and drop handed to the owner as signals. Deletions go through helpers that raise
 * m_removing, so the current-item change Qt makes while items are removed does not emit
 * focusedNodeChanged. Update brackets nest over setUpdatesEnabled, and focus and selection go
 * straight to the selection model.
 */
#include "NaxTreeList.h"

#include "NaxException.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

// Leaves out the focus rectangle when the list hides it.
class TFocusRectDelegate final : public QStyledItemDelegate {
public:
    explicit TFocusRectDelegate(TNaxTreeList* list) : QStyledItemDelegate(list), m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_list->hideFocusRect())
            option->state &= ~QStyle::State_HasFocus;
    }

private:
    TNaxTreeList* m_list;
};

} // namespace

QVariant TNaxTreeListNode::data(int column, int role) const
{
    // The icon is worked out on each paint from the list's callbacks, so a change of selection
    // changes the picture at the next repaint without storing anything in the item; other roles
    // and columns come from the item's stored data.
    if (role == Qt::DecorationRole && column == 0) {
        if (const auto* list = qobject_cast<const TNaxTreeList*>(treeWidget()))
            return list->nodeIcon(*this);
    }
    return QTreeWidgetItem::data(column, role);
}

bool TNaxTreeListNode::operator<(const QTreeWidgetItem& other) const
{
    // The static_cast relies on every item of the list being a TNaxTreeListNode, which holds while
    // nodes come only from newNode.
    return m_rank < static_cast<const TNaxTreeListNode&>(other).m_rank;
}

TNaxTreeList::TNaxTreeList(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    setItemDelegate(new TFocusRectDelegate(this));
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setEditTriggers(NoEditTriggers);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    // Drags and drops are switched on so that Qt reaches startDrag and the drag events, which are
    // overridden below to hand the work to the owner.
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(DragDrop);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { emit nodeExpanding(nodeOf(item)); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
        if (m_removing == 0)
            emit focusedNodeChanged(nodeOf(previous), nodeOf(current));
    });
}

TNaxTreeListNode* TNaxTreeList::newNode()
{
    auto* node = new TNaxTreeListNode;
    // A new node shows no expand button until it has children or setHasChildren forces one.
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return node;
}

TNaxTreeListNode* TNaxTreeList::addNode(TNaxTreeListNode* parent)
{
    TNaxTreeListNode* node = newNode();
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

void TNaxTreeList::appendNodes(TNaxTreeListNode* parent, const QList<TNaxTreeListNode*>& nodes)
{
    // The list-taking insert adds all the items at once rather than one insertion per node.
    const QList<QTreeWidgetItem*> items(nodes.begin(), nodes.end());
    if (parent)
        parent->addChildren(items);
    else
        addTopLevelItems(items);
}

TNaxTreeListNode* TNaxTreeList::insertNodeBefore(TNaxTreeListNode* sibling)
{
    NAX_ASSERT(sibling && sibling->treeWidget() == this);
    TNaxTreeListNode* node = newNode();
    // Inserting at the sibling's own index pushes the sibling one place down, so the new node
    // lands just before it.
    if (QTreeWidgetItem* parent = sibling->parent())
        parent->insertChild(parent->indexOfChild(sibling), node);
    else
        insertTopLevelItem(indexOfTopLevelItem(sibling), node);
    return node;
}

void TNaxTreeList::deleteNode(TNaxTreeListNode* node)
{
    NAX_ASSERT(node);
    // A counter rather than a flag, so that a removal started inside another removal does not
    // re-enable the signal early.
    ++m_removing;
    delete node;
    --m_removing;
}

void TNaxTreeList::deleteChildren(TNaxTreeListNode* node)
{
    NAX_ASSERT(node);
    ++m_removing;
    // takeChildren detaches all children from the tree first; only then are they freed.
    qDeleteAll(node->takeChildren());
    --m_removing;
}

void TNaxTreeList::clearNodes()
{
    ++m_removing;
    clear();
    --m_removing;
}

void TNaxTreeList::moveNodesToEnd(TNaxTreeListNode* parent, const QList<TNaxTreeListNode*>& children)
{
    QTreeWidgetItem* owner = parent ? parent : invisibleRootItem();
    // Ranks are first renumbered from the present positions so the sort leaves the other children
    // where they are. Example: children A,B,C,D and children [B,A]: ranks A0 B1 C2 D3, then B4 A5,
    // and the sort gives C,D,B,A.
    for (int i = 0; i < owner->childCount(); ++i)
        nodeOf(owner->child(i))->m_rank = i;
    const int behind = owner->childCount();
    for (int i = 0; i < children.size(); ++i) {
        NAX_ASSERT(children[i] && children[i]->QTreeWidgetItem::parent() == parent);
        children[i]->m_rank = behind + i;
    }
    // Qt's sort moves the rows as one layout change, so the view keeps what it knew of them.
    owner->sortChildren(0, Qt::AscendingOrder);
}

void TNaxTreeList::setHasChildren(TNaxTreeListNode* node, bool hasChildren)
{
    NAX_ASSERT(node);
    node->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool TNaxTreeList::hasChildren(const TNaxTreeListNode* node) const
{
    NAX_ASSERT(node);
    // A node counts as having children when the indicator is forced on or when it really has some,
    // matching what the view draws.
    return node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator || node->childCount() > 0;
}

void TNaxTreeList::setFocusedNode(TNaxTreeListNode* node)
{
    const QModelIndex index = node ? indexFromItem(node) : QModelIndex();
    // NoUpdate moves only the current index, leaving the selection untouched.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void TNaxTreeList::setNodeSelected(TNaxTreeListNode* node, bool selected)
{
    NAX_ASSERT(node);
    const QModelIndex index = indexFromItem(node);
    if (selected) {
        // setCurrentIndex both focuses and selects; ClearAndSelect drops the former selection when
        // only single rows may be selected.
        const auto command = multiSelect() ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect;
        selectionModel()->setCurrentIndex(index, command | QItemSelectionModel::Rows);
        return;
    }
    selectionModel()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    if (currentItem() == node)
        setFocusedNode(nullptr);
}

QList<TNaxTreeListNode*> TNaxTreeList::selectedNodes() const
{
    QList<TNaxTreeListNode*> nodes;
    for (QTreeWidgetItem* item : selectedItems())
        nodes.append(nodeOf(item));
    return nodes;
}

int TNaxTreeList::selectedCount() const
{
    // Counts whole selected rows through the selection model; with one column each selected node
    // is one row.
    return int(selectionModel()->selectedRows().size());
}

void TNaxTreeList::setMultiSelect(bool multiSelect)
{
    setSelectionMode(multiSelect ? ExtendedSelection : SingleSelection);
}

void TNaxTreeList::setHideSelection(bool hide)
{
    m_hideSelection = hide;
    QPalette colours = palette();
    // For each highlight role the inactive colour is copied from the active group: the highlight
    // itself when shown, or Base and Text when hidden, so an unfocused list draws selected rows
    // like plain ones. Example: hide true sets inactive Highlight to active Base.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        const QPalette::ColorRole hidden = role == QPalette::Highlight ? QPalette::Base : QPalette::Text;
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, hide ? hidden : role));
    }
    setPalette(colours);
}

void TNaxTreeList::setHideFocusRect(bool hide)
{
    m_hideFocusRect = hide;
    viewport()->update();
}

void TNaxTreeList::beginUpdate()
{
    // Post-increment: only the outermost bracket switches painting off, and only the matching
    // outermost endUpdate turns it back on.
    if (m_updateDepth++ == 0)
        setUpdatesEnabled(false);
}

void TNaxTreeList::endUpdate()
{
    NAX_ASSERT(m_updateDepth > 0);
    if (--m_updateDepth == 0)
        setUpdatesEnabled(true);
}

void TNaxTreeList::repaintNode(TNaxTreeListNode* node)
{
    NAX_ASSERT(node);
    viewport()->update(visualItemRect(node));
}

void TNaxTreeList::setImageSource(ImageSource source)
{
    m_imageSource = std::move(source);
    viewport()->update();
}

int TNaxTreeList::nodeImageIndex(const TNaxTreeListNode& node) const
{
    // The node's selected state goes to the provider, so it can choose a different picture for a
    // selected node.
    return m_imageIndexOf ? m_imageIndexOf(node, node.isSelected()) : -1;
}

QIcon TNaxTreeList::nodeIcon(const TNaxTreeListNode& node) const
{
    const int index = nodeImageIndex(node);
    return m_imageSource && index >= 0 ? m_imageSource(index) : QIcon();
}

void TNaxTreeList::startDrag(Qt::DropActions)
{
    // The base drag is never started; the owner gets the signal and runs a drag of its own.
    emit dragStarting();
}

void TNaxTreeList::dragEnterEvent(QDragEnterEvent* event)
{
    // The event is ignored before the signal, so the drag is refused unless a receiver accepts it.
    event->ignore();
    emit dragOver(event, DragState::Enter);
}

void TNaxTreeList::dragMoveEvent(QDragMoveEvent* event)
{
    event->ignore();
    emit dragOver(event, DragState::Move);
}

void TNaxTreeList::dragLeaveEvent(QDragLeaveEvent*)
{
    // Leave brings no event to pass on, so receivers get nullptr.
    emit dragOver(nullptr, DragState::Leave);
}

void TNaxTreeList::dropEvent(QDropEvent* event)
{
    event->ignore();
    emit dropped(event);
}
