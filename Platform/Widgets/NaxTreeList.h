#pragma once

#include <QIcon>
#include <QTreeWidget>
#include <functional>

class TNaxTreeList;

// One node of a tree list: a caption in the one column and an opaque pointer that the
// owner of the tree attaches (the node it stands for).
class TNaxTreeListNode final : public QTreeWidgetItem {
public:
    void* nodeData() const { return m_nodeData; }
    void setNodeData(void* data) { m_nodeData = data; }

    QVariant data(int column, int role) const override;
    // The order the owner gave last (moveNodesToEnd); the list never sorts on its own.
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    friend class TNaxTreeList;
    TNaxTreeListNode() = default;

    void* m_nodeData = nullptr;
    int m_rank = 0;
};

// A tree of one column whose children can be loaded late: a node may show its expand
// button before it has children, and the owner fills it when it is expanded. Nodes are
// made and freed only through the list. Selection (single or multiple), the focused node,
// update brackets that paint once at the end, small pictures chosen per node by the owner,
// and drags that the owner runs. Knows nothing of what the nodes stand for.
class TNaxTreeList : public QTreeWidget {
    Q_OBJECT
public:
    enum class DragState { Enter, Leave, Move };
    // The picture of an image index; an empty icon draws nothing.
    using ImageSource = std::function<QIcon(int imageIndex)>;
    // The image index of a node, selected or not; -1 for no picture.
    using ImageIndexProvider = std::function<int(const TNaxTreeListNode& node, bool selected)>;

    explicit TNaxTreeList(QWidget* parent = nullptr);

    // A new last child of the parent, or of the top level without one.
    TNaxTreeListNode* addNode(TNaxTreeListNode* parent);
    // A new node outside the list, for appendNodes; its maker deletes it if it never goes in.
    TNaxTreeListNode* newNode();
    // Appends nodes made by newNode, in order, behind the parent's (or the top level's)
    // children: one insertion, however many nodes.
    void appendNodes(TNaxTreeListNode* parent, const QList<TNaxTreeListNode*>& nodes);
    // A new node just before the sibling, under the same parent.
    TNaxTreeListNode* insertNodeBefore(TNaxTreeListNode* sibling);
    // Removing nodes moves the focus without focusedNodeChanged: the one who removes knows.
    void deleteNode(TNaxTreeListNode* node);
    void deleteChildren(TNaxTreeListNode* node);
    void clearNodes();
    // Moves the children, in the given order, behind the parent's (or the top level's) other
    // children, keeping their expanded, selected and focused states. One reordering, however
    // many nodes move.
    void moveNodesToEnd(TNaxTreeListNode* parent, const QList<TNaxTreeListNode*>& children);

    static TNaxTreeListNode* nodeOf(QTreeWidgetItem* item) { return static_cast<TNaxTreeListNode*>(item); }
    TNaxTreeListNode* nodeAt(const QPoint& viewportPoint) const { return nodeOf(itemAt(viewportPoint)); }

    // The expand button shows even without children; with children it always shows.
    void setHasChildren(TNaxTreeListNode* node, bool hasChildren);
    bool hasChildren(const TNaxTreeListNode* node) const;

    TNaxTreeListNode* focusedNode() const { return nodeOf(currentItem()); }
    // Nullptr takes the focus away; the selection stays as it is.
    void setFocusedNode(TNaxTreeListNode* node);
    // Selecting also focuses the node; without multi-select it replaces the selection.
    // Unselecting a focused node takes the focus away.
    void setNodeSelected(TNaxTreeListNode* node, bool selected);
    bool isNodeSelected(const TNaxTreeListNode* node) const { return node->isSelected(); }
    // In the order they were selected.
    QList<TNaxTreeListNode*> selectedNodes() const;
    int selectedCount() const;

    bool multiSelect() const { return selectionMode() == ExtendedSelection; }
    void setMultiSelect(bool multiSelect);
    // The selection stays visible while the list has no focus, unless hidden.
    bool hideSelection() const { return m_hideSelection; }
    void setHideSelection(bool hide);
    bool hideFocusRect() const { return m_hideFocusRect; }
    void setHideFocusRect(bool hide);

    // Changes between the brackets are painted once, at the outermost end; brackets nest.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }
    // Repaints the node's row only.
    void repaintNode(TNaxTreeListNode* node);

    void setImageSource(ImageSource source);
    void setImageIndexProvider(ImageIndexProvider provider) { m_imageIndexOf = std::move(provider); }
    // What the provider says for the node in its present selected state.
    int nodeImageIndex(const TNaxTreeListNode& node) const;
    QIcon nodeIcon(const TNaxTreeListNode& node) const;

signals:
    // After the node opened; a node without children that the owner leaves empty loses its
    // expand button when the owner says so.
    void nodeExpanding(TNaxTreeListNode* node);
    void focusedNodeChanged(TNaxTreeListNode* previous, TNaxTreeListNode* current);
    // The mouse moved far enough with the button down: the owner runs the drag, or not.
    void dragStarting();
    // A drag over the list; the receiver accepts or ignores the event. Leave has no event.
    void dragOver(QDropEvent* event, TNaxTreeList::DragState state);
    void dropped(QDropEvent* event);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ImageSource m_imageSource;
    ImageIndexProvider m_imageIndexOf;
    int m_updateDepth = 0;
    int m_removing = 0;
    bool m_hideSelection = false;
    bool m_hideFocusRect = false;
};
