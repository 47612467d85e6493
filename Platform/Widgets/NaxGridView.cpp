#include "NaxGridView.h"

#include "NaxGridModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>

#include <algorithm>

TNaxGridView::TNaxGridView(QWidget* parent)
    : QTreeView(parent)
{
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setRootIsDecorated(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDragEnabled(false);
    header()->setSectionsMovable(true);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
}

void TNaxGridView::SetDragStart(std::function<void()> start)
{
    m_dragStart = std::move(start);
    setDragEnabled(bool(m_dragStart));
}

TNaxGridModel* TNaxGridView::GridModel() const
{
    return qobject_cast<TNaxGridModel*>(model());
}

void TNaxGridView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // The tree looks row by row through the whole range for the part in sight: a search's rows
    // replaced in place would be walked to the last. A range of more rows than the viewport is
    // high in pixels reaches beyond sight, and the rows in sight are all it needs to paint
    // again; the rest are painted when they come into sight. An open editor may be anywhere in
    // the range, and gets the whole of it. The first row sets every row's height, in sight or not.
    const bool beyondSight = topLeft.isValid() && !topLeft.parent().isValid() && !bottomRight.parent().isValid()
        && bottomRight.row() - topLeft.row() >= viewport()->height() && state() != EditingState;
    const QModelIndex top = beyondSight ? TopLevelRowAt(0) : QModelIndex();
    if (!top.isValid()) {
        QTreeView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    const QModelIndex bottom = TopLevelRowAt(viewport()->height() - 1);
    const int from = std::max(topLeft.row(), top.row());
    const int to = std::min(bottomRight.row(), bottom.isValid() ? bottom.row() : model()->rowCount() - 1);
    if (topLeft.row() == 0 && from > 0)
        QTreeView::dataChanged(topLeft, bottomRight.siblingAtRow(0), roles);
    if (from <= to)
        QTreeView::dataChanged(topLeft.siblingAtRow(from), bottomRight.siblingAtRow(to), roles);
}

QModelIndex TNaxGridView::TopLevelRowAt(int y) const
{
    const QModelIndex index = indexAt(QPoint(0, y));
    return index.isValid() && !index.parent().isValid() ? index : QModelIndex();
}

void TNaxGridView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QTreeView::drawRow(painter, option, index);
    const QString text = index.data(TNaxGridModel::GroupTextRole).toString();
    if (text.isEmpty())
        return;
    // The group's text starts after its expand sign and runs across the columns.
    const int treeColumn = treePosition() >= 0 ? treePosition() : header()->logicalIndex(0);
    const int left = visualRect(index.siblingAtColumn(treeColumn)).left() + 4;
    const QRect area(left, option.rect.top(), viewport()->width() - left, option.rect.height());
    painter->save();
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(text, Qt::ElideRight, area.width()));
    painter->restore();
}

QModelIndex TNaxGridView::FindPrefix(int column, const QString& text) const
{
    const TNaxGridModel* grid = GridModel();
    if (!grid)
        return {};
    for (int position = 0; position < grid->DataRowCount(); ++position) {
        const QModelIndex candidate = grid->DataRowAt(position, column);
        if (candidate.data().toString().startsWith(text, Qt::CaseInsensitive))
            return candidate;
    }
    return {};
}

void TNaxGridView::keyboardSearch(const QString& search)
{
    const int column = currentIndex().column();
    if (search.isEmpty() || column < 0 || !m_searchable || !m_searchable(column))
        return;
    const QString text = m_searchText + search;
    const QModelIndex found = FindPrefix(column, text);
    if (!found.isValid())
        return;
    const QScopedValueRollback<bool> searching(m_searching, true);
    m_searchText = text;
    selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(found);
}

void TNaxGridView::keyPressEvent(QKeyEvent* event)
{
    if (!m_searchText.isEmpty() && event->key() == Qt::Key_Escape) {
        m_searchText.clear();
        return;
    }
    if (!m_searchText.isEmpty() && event->key() == Qt::Key_Backspace) {
        const QString shorter = m_searchText.chopped(1);
        m_searchText.clear();
        if (!shorter.isEmpty())
            keyboardSearch(shorter);
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TNaxGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Moving by any other means starts a new search.
    if (!m_searching)
        m_searchText.clear();
    QTreeView::currentChanged(current, previous);
}

void TNaxGridView::focusOutEvent(QFocusEvent* event)
{
    m_searchText.clear();
    QTreeView::focusOutEvent(event);
}

void TNaxGridView::startDrag(Qt::DropActions)
{
    if (m_dragStart)
        m_dragStart();
}
