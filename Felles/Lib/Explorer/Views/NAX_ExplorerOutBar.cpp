/*
 * Builds the navigator bar, whose every group is a column of icons for one explorer directory, and
 * the content viewer that fills each group. The bar holds the view style, click mode and directory
 * hiding, gives them to each group view it creates, and its setters pass a changed value on to
 * every group. Each group's options menu calls the bar's setters, not its own, so a choice made in
 * one group reaches all groups. A group that has been hidden puts off its refresh until it is
 * shown, and until then it skips objects added to its directory.
 */
#include "NAX_ExplorerOutBar.h"

#include <QActionGroup>
#include <QVBoxLayout>

// --- Group view ---

TNaxDirectoryDCOutBarVertListView::TNaxDirectoryDCOutBarVertListView(TNaxDirectoryDCOutBar& bar, QWidget* parent)
    : TNaxDirectoryContentViewer(parent)
    , m_bar(bar)
    , m_listView(new TNaxDragSourceView<TNaxOutBarListView>([this] { StartDrag(); }, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_listView);
    // This must come before the edit triggers below: adopting sets its own triggers (the edit key
    // and a click on a selected item), and the next line narrows them to the key alone.
    AdoptItemView(*m_listView);
    // A group is chosen from, not edited in.
    m_listView->setEditTriggers(QAbstractItemView::EditKeyPressed);
}

QAbstractItemView& TNaxDirectoryDCOutBarVertListView::GetItemView() const
{
    return *m_listView;
}

TNaxOutBarListView::TViewStyle TNaxDirectoryDCOutBarVertListView::GetViewStyle() const
{
    return m_listView->GetViewStyle();
}

void TNaxDirectoryDCOutBarVertListView::SetViewStyle(TNaxOutBarListView::TViewStyle style)
{
    m_listView->SetViewStyle(style);
    // The model is told as well, so the icons it hands out match the size of the list's cells.
    m_model.SetLargeIcons(style == TNaxOutBarListView::vsLargeIcons);
}

void TNaxDirectoryDCOutBarVertListView::SetHideDirectories(bool value)
{
    // An unchanged value skips the refresh, which would reread the whole directory.
    if (value == m_hideDirectories)
        return;
    m_hideDirectories = value;
    Refresh();
}

int TNaxDirectoryDCOutBarVertListView::RowForAdded(TNaxDirectoryContentObject* object) const
{
    // A group is unsorted and shows its directory's order, which a new object keeps until the
    // next refresh: before the next child of its kind that has a row, and a directory
    // before the contents.
    const TNaxDirectoryObject* directory = object->GetParent();
    // Example: the directory's children are A, B, C and D, and only A and D have rows; an added C
    // finds D as its next child with a row and takes D's row. If no later child has a row, the
    // search falls through to the end of the list.
    for (const TNaxDirectoryContentObject* next = directory ? directory->GetNextChild(object) : nullptr; next;
         next = directory->GetNextChild(next)) {
        if (const int row = m_model.RowOf(next); row >= 0)
            return row;
    }
    int row = m_model.rowCount();
    if (dynamic_cast<const TNaxDirectoryObject*>(object)) {
        // Example: the rows are [dir1, file1, file2] and a new directory has no later sibling with
        // a row; row starts at 3 and steps back past file2 and file1 to 1, just after dir1.
        while (row > 0 && !dynamic_cast<const TNaxDirectoryObject*>(m_model.ObjectAt(row - 1)))
            --row;
    }
    return row;
}

void TNaxDirectoryDCOutBarVertListView::Refresh()
{
    // Only the open group is seen, so the others wait: at start-up the navigator then reads
    // one directory, however many groups the user keeps.
    if (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        m_refreshWhenShown = true;
        return;
    }
    // Cleared before refreshing, so ObjectAdded inserts rows again once the group has been filled.
    m_refreshWhenShown = false;
    TNaxDirectoryContentViewer::Refresh();
}

void TNaxDirectoryDCOutBarVertListView::ObjectAdded(TNaxDirectoryContentObject* object)
{
    // The refresh when the group opens shows it with the rest.
    if (!m_refreshWhenShown)
        TNaxDirectoryContentViewer::ObjectAdded(object);
}

void TNaxDirectoryDCOutBarVertListView::showEvent(QShowEvent* event)
{
    TNaxDirectoryContentViewer::showEvent(event);
    // Runs after the base show handling, so the group is already visible when it reads its
    // directory.
    if (m_refreshWhenShown)
        Refresh();
}

bool TNaxDirectoryDCOutBarVertListView::RightButtonPressed(const QPoint& point)
{
    // The menu of an item is that item's.
    SelectOnlyItemAt(point);
    // True consumes the press, so the list view never acts on a right press itself.
    return true;
}

bool TNaxDirectoryDCOutBarVertListView::LeftButtonPressed(const QPoint& point)
{
    // A press on empty space clears the selection; false still lets the view handle the press
    // (selecting, starting a drag).
    if (!m_listView->indexAt(point).isValid())
        ClearSelection();
    return false;
}

bool TNaxDirectoryDCOutBarVertListView::LeftButtonReleased(const QPoint&)
{
    // In single-click mode the default operation runs on release; false passes the release on to
    // the view.
    if (m_executeOnClick)
        RunDefaultOperation();
    return false;
}

bool TNaxDirectoryDCOutBarVertListView::DoubleClicked(const QPoint&)
{
    // In single-click mode the first release has already run the operation, so the double click
    // only consumes the event.
    if (!m_executeOnClick)
        RunDefaultOperation();
    return true;
}

void TNaxDirectoryDCOutBarVertListView::BuildPopupMenu()
{
    // With nothing selected the popup starts empty, so it holds only the options below.
    if (m_selection.Count() > 0) {
        m_operations->BuildSelectionPopup(m_selection, {});
    } else {
        m_operations->ClearPopupMenu();
    }
    QMenu& menu = m_operations->GetPopupMenu();
    menu.addSeparator();
    BuildOptionsMenu(menu);
}

void TNaxDirectoryDCOutBarVertListView::BuildOptionsMenu(QMenu& menu)
{
    QMenu& show = AddNaxSubmenu(menu, QStringLiteral("Vis"));
    // The action group makes the two style items exclusive.
    auto* styles = new QActionGroup(&show);
    styles->addAction(&AddNaxCheckItem(show, QStringLiteral("Store ikon"), GetViewStyle() == TNaxOutBarListView::vsLargeIcons,
                                       [this] { m_bar.SetViewStyle(TNaxOutBarListView::vsLargeIcons); }));
    styles->addAction(&AddNaxCheckItem(show, QStringLiteral("Små ikon"), GetViewStyle() == TNaxOutBarListView::vsSmallIcons,
                                       [this] { m_bar.SetViewStyle(TNaxOutBarListView::vsSmallIcons); }));
    show.addSeparator();
    AddNaxCheckItem(show, QStringLiteral("Vis kataloger"), !m_hideDirectories,
                    [this] { m_bar.SetHideDirectories(!m_hideDirectories); });

    QMenu& activate = AddNaxSubmenu(menu, QStringLiteral("Aktiviser"));
    auto* clicks = new QActionGroup(&activate);
    clicks->addAction(&AddNaxCheckItem(activate, QStringLiteral("Enkeltklikk"), m_executeOnClick,
                                       [this] { m_bar.SetExecuteOnClick(true); }));
    clicks->addAction(&AddNaxCheckItem(activate, QStringLiteral("Dobbeltklikk"), !m_executeOnClick,
                                       [this] { m_bar.SetExecuteOnClick(false); }));
}

// --- The bar ---

TNaxDirectoryDCOutBar::TNaxDirectoryDCOutBar(QWidget* parent) : TNaxOutBar(parent)
{
}

QWidget* TNaxDirectoryDCOutBar::CreateGroupContent()
{
    // A new group gets the bar's current options, so it matches the groups made before it.
    auto* view = new TNaxDirectoryDCOutBarVertListView(*this);
    view->SetViewStyle(m_viewStyle);
    view->SetHideDirectories(m_hideDirectories);
    view->SetExecuteOnClick(m_executeOnClick);
    return view;
}

TNaxDirectoryDCOutBarVertListView& TNaxDirectoryDCOutBar::GetGroupView(int index) const
{
    // The cast holds as long as every group's content is made by CreateGroupContent.
    return static_cast<TNaxDirectoryDCOutBarVertListView&>(*GetGroupContent(index));
}

void TNaxDirectoryDCOutBar::ForEachView(const std::function<void(TNaxDirectoryDCOutBarVertListView&)>& action) const
{
    for (int i = 0; i < GetGroupCount(); ++i)
        action(GetGroupView(i));
}

void TNaxDirectoryDCOutBar::SetViewStyle(TNaxOutBarListView::TViewStyle style)
{
    m_viewStyle = style;
    ForEachView([style](TNaxDirectoryDCOutBarVertListView& view) { view.SetViewStyle(style); });
}

void TNaxDirectoryDCOutBar::SetExecuteOnClick(bool value)
{
    m_executeOnClick = value;
    ForEachView([value](TNaxDirectoryDCOutBarVertListView& view) { view.SetExecuteOnClick(value); });
}

void TNaxDirectoryDCOutBar::SetHideDirectories(bool value)
{
    m_hideDirectories = value;
    ForEachView([value](TNaxDirectoryDCOutBarVertListView& view) { view.SetHideDirectories(value); });
}
