/*
 * Builds a two-column property grid on QTreeWidget, where each item is a TNaxInspectorRow showing
 * a caption and a value. The key and mouse handlers keep the current index on the value column and
 * send clicks, Tab and F2 to editRow. editRow opens the delegate's editor even though clicks are
 * not edit triggers. Rows move within an inspector or are copied between inspectors by drag and
 * drop. During exec, startDrag publishes the row in m_dragRow, which the target reads through the
 * source's dragRow in acceptableDrag before dropRow either takes the item out or copies it.
 * beginUpdate and endUpdate count nesting, and TNaxInspectorUpdate ties them to a scope.
 */
#include "NaxInspector.h"

#include "NaxException.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A category spans only once it is in a view, so spans are set when rows are placed.
void SpanCategories(TNaxInspectorRow& row)
{
    // The recursion sets spans on any child rows inserted together with the row.
    row.setFirstColumnSpanned(row.isCategory());
    for (TNaxInspectorRow* child : row.childRows())
        SpanCategories(*child);
}

// Depth first, so each row comes before its descendants.
void CollectRows(const QList<TNaxInspectorRow*>& rows, QList<TNaxInspectorRow*>& into)
{
    for (TNaxInspectorRow* row : rows) {
        into.append(row);
        CollectRows(row->childRows(), into);
    }
}

// How near the divider, in pixels, the mouse grabs it.
constexpr int DividerGrip = 3;
// The smallest caption column width a divider drag can set.
constexpr int SmallestDividerPosition = 20;

} // namespace

TNaxInspector::TNaxInspector(QWidget* parent)
    : QTreeWidget(parent)
    , m_delegate(new TNaxInspectorDelegate(this))
{
    setColumnCount(2);
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    setItemDelegate(m_delegate);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setAllColumnsShowFocus(true);
    setTabKeyNavigation(true);
    setUniformRowHeights(true);
    setIndentation(14);
    // Clicks are handled here: a click on a value edits it at once, as in other property grids.
    setEditTriggers(EditKeyPressed | AnyKeyPressed);
    // Tracking is needed for mouseMoveEvent to see the mouse without a button held, which it uses
    // to switch the cursor over the divider.
    viewport()->setMouseTracking(true);
    setDividerPosition(120);
    // Enter inside an editor reaches searchRequested through the delegate, because the editor
    // keeps the key from this view.
    connect(m_delegate, &TNaxInspectorDelegate::enterPressed, this, &TNaxInspector::searchRequested);
}

TNaxInspectorRow* TNaxInspector::addRow(std::unique_ptr<TNaxInspectorRow> row, TNaxInspectorRow* parent)
{
    // A position equal to the child count appends the row.
    return insertRow(std::move(row), parent, parent ? parent->childCount() : topLevelItemCount());
}

TNaxInspectorRow* TNaxInspector::insertRow(std::unique_ptr<TNaxInspectorRow> row, TNaxInspectorRow* parent, int position)
{
    NAX_ASSERT(row);
    NAX_ASSERT(!parent || parent->inspector() == this);
    // Ownership passes to the tree: the parent item or the widget deletes the row.
    TNaxInspectorRow* placed = row.release();
    if (parent)
        parent->insertChild(position, placed);
    else
        insertTopLevelItem(position, placed);
    SpanCategories(*placed);
    return placed;
}

QList<TNaxInspectorRow*> TNaxInspector::topLevelRows() const
{
    QList<TNaxInspectorRow*> rows;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (auto* row = NaxInspectorRowOf(topLevelItem(i)))
            rows.append(row);
    return rows;
}

QList<TNaxInspectorRow*> TNaxInspector::allRows() const
{
    QList<TNaxInspectorRow*> rows;
    CollectRows(topLevelRows(), rows);
    return rows;
}

TNaxInspectorRow* TNaxInspector::rowFromIndex(const QModelIndex& index) const
{
    return NaxInspectorRowOf(itemFromIndex(index));
}

TNaxInspectorRow* TNaxInspector::rowAt(const QPoint& point) const
{
    return NaxInspectorRowOf(itemAt(point));
}

TNaxInspectorRow* TNaxInspector::focusedRow() const
{
    return NaxInspectorRowOf(currentItem());
}

void TNaxInspector::setFocusedRow(TNaxInspectorRow* row)
{
    // A null row clears the current index.
    if (!row) {
        setCurrentIndex({});
        return;
    }
    const QModelIndex index = valueIndex(row);
    if (index != currentIndex())
        setCurrentIndex(index);
    // Unfolds the categories above the row.
    scrollTo(index);
}

bool TNaxInspector::editRow(TNaxInspectorRow* row)
{
    // Categories have no value to edit.
    if (!row || row->isCategory())
        return false;
    setFocusedRow(row);
    // AllEditTriggers makes edit accept the request even though clicks are not in the view's edit
    // triggers.
    return edit(valueIndex(row), AllEditTriggers, nullptr);
}

void TNaxInspector::postEditor()
{
    m_delegate->postEditor();
}

void TNaxInspector::beginUpdate()
{
    // Only the outermost begin turns updates off. Begin, begin, end, end turns them back on at the
    // second end.
    if (m_updateDepth++ == 0)
        setUpdatesEnabled(false);
}

void TNaxInspector::endUpdate()
{
    NAX_ASSERT(m_updateDepth > 0);
    if (--m_updateDepth == 0)
        setUpdatesEnabled(true);
}

void TNaxInspector::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Any open editor is posted first, so the search sees its value.
        postEditor();
        emit searchRequested();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // At the last (or first) value row Tab leaves the inspector for the next control.
        if (!editNextValueRow(event->key() == Qt::Key_Tab))
            event->ignore();
        return;
    case Qt::Key_F2:
        editRow(focusedRow());
        return;
    default:
        // Arrow keys the fold handling does not take fall through to the base navigation.
        if (foldWithKey(event->key()))
            return;
    }
    QTreeWidget::keyPressEvent(event);
}

bool TNaxInspector::foldWithKey(int key)
{
    TNaxInspectorRow* row = focusedRow();
    if (!row)
        return false;
    const bool category = row->isCategory();
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        // Plus and Minus are consumed only on a category, so on a value row they reach the base
        // class.
        if (category)
            row->setExpanded(key == Qt::Key_Plus);
        return category;
    case Qt::Key_Left:
        // Left folds an open category, or otherwise moves to the parent row. It is consumed even
        // at the top level, so the base view never moves the cursor sideways.
        if (category && row->isExpanded())
            row->setExpanded(false);
        else if (row->parentRow())
            setFocusedRow(row->parentRow());
        return true;
    case Qt::Key_Right:
        // Right unfolds a closed category, or moves to the first child of an open one. Nothing
        // happens on a value row, but the key is still consumed.
        if (category && !row->isExpanded())
            row->setExpanded(true);
        else if (category && row->childCount() > 0)
            setFocusedRow(row->childRows().value(0));
        return true;
    default:
        return false;
    }
}

QModelIndex TNaxInspector::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // The value cell is the current one, so that F2 and typing edit the value.
    const QModelIndex index = QTreeWidget::moveCursor(action, modifiers);
    // Invalid indexes pass through unchanged.
    return index.isValid() ? index.sibling(index.row(), TNaxInspectorRow::ValueColumn) : index;
}

void TNaxInspector::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem) {
        QTreeWidget::closeEditor(editor, hint);
        return;
    }
    // Tab in an editor moves from value row to value row, passing over categories.
    const bool forward = hint == QAbstractItemDelegate::EditNextItem;
    // NoHint stops the base view from moving to the next cell itself, so only the value-row walk
    // below decides where editing goes.
    QTreeWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (!editNextValueRow(forward))
        QAbstractScrollArea::focusNextPrevChild(forward);
}

void TNaxInspector::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    // A category's band runs under its fold mark too.
    const TNaxInspectorRow* row = rowFromIndex(index);
    if (row && row->isCategory())
        painter->fillRect(rect, row->background(TNaxInspectorRow::CaptionColumn));
    QTreeWidget::drawBranches(painter, rect, index);
}

bool TNaxInspector::editNextValueRow(bool forward)
{
    QModelIndex index = currentIndex();
    if (!index.isValid())
        return false;
    // indexBelow and indexAbove walk only visible rows, so rows inside folded categories are
    // skipped along with categories.
    do
        index = forward ? indexBelow(index) : indexAbove(index);
    while (index.isValid() && rowFromIndex(index)->isCategory());
    return index.isValid() && editRow(rowFromIndex(index));
}

QModelIndex TNaxInspector::valueIndex(TNaxInspectorRow* row) const
{
    return indexFromItem(row, TNaxInspectorRow::ValueColumn);
}

void TNaxInspector::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // A press on the divider starts a column resize and never reaches the base view, so it neither
    // selects nor edits.
    if (event->button() == Qt::LeftButton && isOnDivider(point)) {
        m_draggingDivider = true;
        return;
    }
    QTreeWidget::mousePressEvent(event);
    const QModelIndex index = indexAt(point);
    // The index is kept for startDrag, which runs later from the base move handling.
    if (event->button() == Qt::LeftButton)
        m_pressedIndex = index;
    TNaxInspectorRow* row = rowFromIndex(index);
    if (event->button() != Qt::LeftButton || !row || row->isCategory())
        return;
    // A click on a value opens its editor at once, while a click on a caption only focuses the
    // row, whose value cell becomes current.
    if (index.column() == TNaxInspectorRow::ValueColumn)
        editRow(row);
    else
        setFocusedRow(row);
}

void TNaxInspector::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_draggingDivider) {
        // The width is the mouse x less the caption column's start, held to at least 20. With the
        // column at 0, x = 150 gives 150 and x = 10 gives 20.
        setDividerPosition(std::max(SmallestDividerPosition, point.x() - columnViewportPosition(TNaxInspectorRow::CaptionColumn)));
        return;
    }
    if (isOnDivider(point))
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
    QTreeWidget::mouseMoveEvent(event);
}

void TNaxInspector::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_draggingDivider) {
        // The release that ends a divider drag is not passed on.
        m_draggingDivider = false;
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void TNaxInspector::setRowDragEnabled(bool enabled)
{
    setDragEnabled(enabled);
    // Dragging and dropping each need DragDrop mode, so each setter checks the other's state, and
    // the two can be called in either order.
    setDragDropMode(enabled || m_rowDropsAccepted ? DragDrop : NoDragDrop);
}

void TNaxInspector::setRowDropsAccepted(bool accepted, RowCopier copier)
{
    m_rowDropsAccepted = accepted;
    m_rowCopier = std::move(copier);
    setAcceptDrops(accepted);
    setDropIndicatorShown(accepted);
    setDragDropMode(accepted || dragEnabled() ? DragDrop : NoDragDrop);
}

void TNaxInspector::startDrag(Qt::DropActions supportedActions)
{
    TNaxInspectorRow* row = rowFromIndex(m_pressedIndex);
    if (!row)
        return;
    auto* data = new QMimeData;
    // The payload is only a marker carrying the caption; the row itself is found through dragRow.
    data->setData(QString::fromLatin1(kNaxInspectorRowMimeType), row->caption().toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // m_dragRow is set only while exec runs its event loop, which is when the target's drag
    // handlers read it.
    m_dragRow = row;
    drag->exec(supportedActions | Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    m_dragRow = nullptr;
}

bool TNaxInspector::canDropRow(const TNaxInspector& source, const TNaxInspectorRow* dragged,
                               const TNaxInspectorRow* target) const
{
    // Drops are refused when they are turned off, when there is no dragged row, or when the row is
    // not from the named source.
    if (!m_rowDropsAccepted || !dragged || dragged->inspector() != &source)
        return false;
    if (&source != this)
        return bool(m_rowCopier);
    // The walk up from the target refuses the dragged row and its descendants. Dropping category A
    // on its child B fails because B's parent is A. A null target skips the loop.
    for (const QTreeWidgetItem* item = target; item; item = item->parent())
        if (item == dragged)
            return false;
    return true;
}

TNaxInspectorRow* TNaxInspector::dropRow(TNaxInspector& source, TNaxInspectorRow* dragged, TNaxInspectorRow* target)
{
    if (!canDropRow(source, dragged, target))
        return nullptr;
    std::unique_ptr<TNaxInspectorRow> placed;
    if (&source == this) {
        // The row leaves its place first, so that a target after it in the same group is
        // counted where it will be.
        QTreeWidgetItem* parent = dragged->parent();
        // takeChild and takeTopLevelItem remove without deleting, and the unique_ptr takes over
        // ownership until insertion.
        placed.reset(static_cast<TNaxInspectorRow*>(
            parent ? parent->takeChild(parent->indexOfChild(dragged)) : takeTopLevelItem(indexOfTopLevelItem(dragged))));
    } else {
        placed = m_rowCopier(*dragged);
        NAX_ASSERT(placed);
    }
    TNaxInspectorRow* row = nullptr;
    // Indexes are read after removal. If the dragged row was at 0 and the target at 2 in the same
    // group, the target is now at 1 and the row goes to 2, right after it.
    if (!target)
        row = addRow(std::move(placed));
    else if (target->isCategory())
        row = insertRow(std::move(placed), target, 0);
    else if (TNaxInspectorRow* group = target->parentRow())
        row = insertRow(std::move(placed), group, group->indexOfChild(target) + 1);
    else
        row = insertRow(std::move(placed), nullptr, indexOfTopLevelItem(target) + 1);
    // The target category is unfolded so the dropped row shows.
    if (target && target->isCategory())
        target->setExpanded(true);
    return row;
}

std::pair<TNaxInspector*, TNaxInspectorRow*> TNaxInspector::acceptableDrag(const QDropEvent& event) const
{
    // The cast gives nullptr for drags from other widgets or applications.
    auto* source = qobject_cast<TNaxInspector*>(event.source());
    if (!source || !event.mimeData()->hasFormat(QString::fromLatin1(kNaxInspectorRowMimeType)))
        return {};
    TNaxInspectorRow* dragged = source->dragRow();
    // rowAt gives nullptr below the last row, which canDropRow treats as the end of the top level.
    if (!canDropRow(*source, dragged, rowAt(event.position().toPoint())))
        return {};
    return {source, dragged};
}

void TNaxInspector::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptableDrag(*event).first)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TNaxInspector::dragMoveEvent(QDragMoveEvent* event)
{
    // The base view draws the drop indicator; whether the drop is taken is decided here.
    QTreeWidget::dragMoveEvent(event);
    const auto [source, dragged] = acceptableDrag(*event);
    // Within one inspector the row moves; from another inspector it is copied.
    event->setDropAction(source == this ? Qt::MoveAction : Qt::CopyAction);
    // Acceptance is set after the base call, so this decision overrides whatever the base view
    // chose.
    event->setAccepted(source != nullptr);
}

void TNaxInspector::dropEvent(QDropEvent* event)
{
    const auto [source, dragged] = acceptableDrag(*event);
    if (!source) {
        event->ignore();
        return;
    }
    TNaxInspectorRow* placed = dropRow(*source, dragged, rowAt(event->position().toPoint()));
    // A refused drop returns nullptr, which clears the current row.
    setFocusedRow(placed);
    // The move is done here; the source must not remove the row again.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The base dropEvent is skipped, so the view's drag state is reset here.
    setState(NoState);
}

bool TNaxInspector::isOnDivider(const QPoint& point) const
{
    const TNaxInspectorRow* row = rowAt(point);
    // Only value rows have a divider, since categories span both columns. With the value column at
    // 120, x from 117 to 123 counts.
    return row && !row->isCategory()
           && std::abs(point.x() - columnViewportPosition(TNaxInspectorRow::ValueColumn)) <= DividerGrip;
}

TNaxInspectorUpdate::TNaxInspectorUpdate(TNaxInspector& inspector)
    : m_inspector(inspector)
{
    // Destruction ends the update, including on an exception, so begin and end stay paired.
    m_inspector.beginUpdate();
}

TNaxInspectorUpdate::~TNaxInspectorUpdate()
{
    m_inspector.endUpdate();
}
