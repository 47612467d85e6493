/*
 * Handles the list window's view styles and the free placement of its icons: switching between the
 * details view and the icon views, keeping the places the user gave icons, snapping to the grid,
 * sorting, numbering the sort order from what is on screen, and storing a pick list's arrangement.
 * Style and auto-arrange changes go through ChangeArrangement, which remembers icon positions
 * before the change and puts them back after ApplyViewStyle has laid the view out again.
 * m_positions records where the user left each icon, and ListChanged drops the Next/Previous order
 * whenever the on-screen order may have moved.
 */
#include "NAX_DBListViewInternal.h"

#include "MessageDlg.h"
#include "NAX_DBList.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "ZyBasis.h"
#include "ZyDBMisc.h"

#include <QHeaderView>
#include <QStackedWidget>
#include <algorithm>
#include <cmath>

// --- Views and arrangement

void TNaxDBListViewForm::SetViewStyle(TViewStyle style)
{
    ChangeArrangement([this, style] { m_viewStyle = style; });
}

void TNaxDBListViewForm::ChangeArrangement(const std::function<void()>& change)
{
    // Positions must be read before the change, because the change may leave the icon view or turn
    // on auto-arrange, and ApplyViewStyle then lays the items out afresh.
    if (InIconView())
        RememberPositions();
    change();
    ApplyViewStyle();
    if (InIconView() && !m_autoArrange)
        RestorePositions();
}

void TNaxDBListViewForm::ApplyViewStyle()
{
    // A new layout invalidates the icon order that Next and Previous walk.
    ListChanged();
    if (m_viewStyle == TViewStyle::Details) {
        m_views->setCurrentWidget(m_detailsView);
        return;
    }
    m_views->setCurrentWidget(m_iconView);
    const bool large = m_viewStyle == TViewStyle::LargeIcons;
    if (m_viewStyle == TViewStyle::List) {
        m_iconView->setViewMode(QListView::ListMode);
        m_iconView->setFlow(QListView::TopToBottom);
        m_iconView->setWrapping(true);
        m_iconView->setMovement(QListView::Static);
        m_iconView->setIconSize(QSize(16, 16));
    } else {
        m_iconView->setViewMode(QListView::IconMode);
        m_iconView->setFlow(QListView::LeftToRight);
        m_iconView->setWrapping(true);
        // Auto-arrange reflows the icons on resize and forbids moving them; otherwise the grid
        // stays fixed and the user may drag icons anywhere.
        m_iconView->setResizeMode(m_autoArrange ? QListView::Adjust : QListView::Fixed);
        m_iconView->setMovement(m_autoArrange ? QListView::Static : QListView::Free);
        m_iconView->setIconSize(large ? QSize(m_thumbs.GetMaxWidth(), m_thumbs.GetMaxHeight()) : QSize(16, 16));
        // A large icon's caption has room for two lines below the picture.
        const int captionHeight = 2 * m_iconView->fontMetrics().lineSpacing() + 16;
        m_iconView->setGridSize(large ? QSize(m_thumbs.GetMaxWidth() + 40, m_thumbs.GetMaxHeight() + captionHeight)
                                      : QSize(120, 36));
        m_iconView->setSpacing(large ? 4 : 2);
    }
    m_iconView->setDragEnabled(true);
    m_iconView->setDragDropMode(QAbstractItemView::DragDrop);
    m_iconView->setAcceptDrops(true);
    // Forces the view to lay out its items with the new settings right away, so later position
    // reads see them.
    m_iconView->doItemsLayout();
}

void TNaxDBListViewForm::SetAutoArrange(bool value)
{
    ChangeArrangement([this, value] { m_autoArrange = value; });
}

QPoint TNaxDBListViewForm::ItemPosition(const TNaxDBListObject* object) const
{
    return static_cast<TIconView*>(m_iconView)->ItemRect(IndexOf(object)).topLeft();
}

void TNaxDBListViewForm::PlaceItem(TNaxDBListObject* object, const QPoint& position)
{
    // Recorded even outside a free icon view, so RestorePositions applies it once such a view is
    // shown.
    m_positions[object] = position;
    if (InIconView() && !m_autoArrange)
        static_cast<TIconView*>(m_iconView)->PlaceAt(IndexOf(object), position);
    ListChanged();
}

void TNaxDBListViewForm::RememberPositions()
{
    // Auto-arranged places are the view's own and are not kept as the user's.
    if (m_autoArrange)
        return;
    for (int row = 0; row < ItemCount(); ++row)
        m_positions[ItemAt(row)] = ItemPosition(ItemAt(row));
}

void TNaxDBListViewForm::RestorePositions()
{
    if (!InIconView() || m_autoArrange)
        return;
    // Lays everything out first, so items without a remembered place still get a grid place before
    // the remembered ones are set.
    m_iconView->doItemsLayout();
    for (const auto& [object, position] : m_positions)
        static_cast<TIconView*>(m_iconView)->PlaceAt(IndexOf(object), position);
    ListChanged();
}

void TNaxDBListViewForm::ArrangeIcons()
{
    if (!InIconView())
        return;
    const QSize grid = m_iconView->gridSize();
    for (int row = 0; row < ItemCount(); ++row) {
        TNaxDBListObject* object = ItemAt(row);
        const QPoint at = ItemPosition(object);
        // Each coordinate is rounded to the nearest grid multiple and kept at 0 or more. Example:
        // grid 120x36 and an icon at (185, 50) go to (240, 36); x = -70 rounds to -120 and is held
        // at 0.
        PlaceItem(object, QPoint(std::max(0, int(std::lround(double(at.x()) / grid.width()))) * grid.width(),
                                 std::max(0, int(std::lround(double(at.y()) / grid.height()))) * grid.height()));
    }
}

std::vector<TNaxDBListObject*> TNaxDBListViewForm::ItemsInDisplayOrder() const
{
    std::vector<TNaxDBListObject*> items;
    for (int row = 0; row < ItemCount(); ++row)
        items.push_back(ItemAt(row));
    // A free icon view orders by exact y, then x; (200, 9) comes before (0, 10). Equal positions
    // keep model order through the stable sort. Otherwise model order stands.
    if (InIconView() && !m_autoArrange && m_viewStyle != TViewStyle::List) {
        std::stable_sort(items.begin(), items.end(), [this](TNaxDBListObject* a, TNaxDBListObject* b) {
            const QPoint pa = ItemPosition(a);
            const QPoint pb = ItemPosition(b);
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
    }
    return items;
}

void TNaxDBListViewForm::SortByColumn(int column)
{
    // Clicking the current column again reverses the direction; another column always starts
    // ascending.
    if (column == m_sortColumn)
        m_sortAscending = !m_sortAscending;
    else
        m_sortAscending = true;
    m_sortColumn = column;
    const Qt::SortOrder order = m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder;
    m_model->SortBy(column, m_sortAscending);
    m_detailsView->header()->setSortIndicator(column, order);
    // An icon view without automatic arrangement shows the new order in its grid.
    if (InIconView() && !m_autoArrange) {
        // Forgetting the user's placements lets the grid show the new sorted order.
        m_positions.clear();
        m_iconView->doItemsLayout();
    }
    ListChanged();
}

void TNaxDBListViewForm::GenerateSortOrder()
{
    std::vector<TNaxDBListObject*> items;
    // Icons are snapped to the grid for a moment so that icons of one visual row share a y and
    // order by x; kept is a copy because ArrangeIcons overwrites m_positions, and the loop puts
    // the user's places back.
    if (InIconView() && m_viewStyle != TViewStyle::List) {
        RememberPositions();
        const auto kept = m_positions;
        ArrangeIcons();
        items = ItemsInDisplayOrder();
        for (const auto& [object, position] : kept)
            PlaceItem(const_cast<TNaxDBListObject*>(object), position);
    } else {
        items = ItemsInDisplayOrder();
    }
    for (std::size_t index = 0; index < items.size(); ++index) {
        // Numbers run 0 to n-1 in display order; each new number marks the object changed for
        // SaveArrangement.
        items[index]->SetSortOrder(int(index));
        m_model->ObjectChanged(items[index]);
    }
}

void TNaxDBListViewForm::SaveArrangement()
{
    if (!m_list)
        return;
    // Only lists of type 0 keep an arrangement; any other type gets a message and nothing is
    // written.
    if (m_list->GetListType() != 0) {
        ShowMessage(QStringLiteral("Kan ikkje lagre ordning for denne listetypen"));
        return;
    }
    const auto wait = ZyWaitCursor().CreateWaitProcess();
    // Outside a free icon view the stored position is reused, so only a changed sort order causes
    // a write.
    const bool icons = InIconView() && m_viewStyle != TViewStyle::List;
    for (int row = 0; row < ItemCount(); ++row) {
        TNaxDBListObject* object = ItemAt(row);
        const QPoint stored(object->GetX(), object->GetY());
        const QPoint position = icons ? ItemPosition(object) : stored;
        // Items with neither a new sort order nor a moved icon are skipped.
        if (!object->IsChanged() && position == stored)
            continue;
        ZyExecuteNewQuery(m_session,
                          QStringLiteral("begin lister__pakke.objekt_ordning(:liste, :tabell, :objekt, :x, :y, :sortering); end;"),
                          {{QStringLiteral("liste"), m_list->GetListId()},
                           {QStringLiteral("tabell"), object->TableId},
                           {QStringLiteral("objekt"), object->ObjectId},
                           {QStringLiteral("x"), position.x()},
                           {QStringLiteral("y"), position.y()},
                           {QStringLiteral("sortering"), object->GetSortOrder()}});
        // Each object is committed at once, so objects written before a failing call stay stored.
        m_session->Commit();
        // The new values become the stored ones, so the next save skips this item.
        object->SetX(position.x());
        object->SetY(position.y());
        object->SetChanged(false);
    }
}
