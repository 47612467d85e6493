/*
 * Builds and maintains the main window's left navigator: a fixed dock holding an out-bar in which
 * each group shows one directory from the module's directory controller. InitializeNavigator fills
 * the groups once the root directory exists. It restores the user's open selection groups from a
 * "#"-separated id string, which NavigatorDirectoriesText produces again for saving. Dropping
 * selection directories adds groups, the context menu removes them, and every group passes object
 * operations to OnObjectOperation. TouchRecent keeps the shared RecentDirectory as a bounded
 * most-recently-used list, fed by opened search forms and lists.
 */
#include "NAXF_FMain.h"
#include "NAXF_FMainInternal.h"

#include "NAXF_DMain.h"
#include "NAX_DBDirectoryFilters.h"
#include "NAX_DBExplorer.h"
#include "NAX_DBSearchSystem.h"
#include "NAX_DBSelection.h"
#include "NAX_DragControlObject.h"
#include "NAX_ExplorerControllers.h"
#include "NAX_ExplorerDialogs.h"
#include "NAX_ExplorerOperations.h"
#include "NAX_ExplorerOutBar.h"
#include "NAX_ExplorerWindow.h"
#include "NAX_InterfacedMetaController.h"
#include "NAX_ListActions.h"
#include "NAX_MetaController.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TableObjects.h"

#include <QDockWidget>
#include <QMenu>
#include <QScreen>

#include <algorithm>

using namespace NaxFormMain;

// Returns the dragged directories only if every dragged item is a selection directory. One null
// handle or one item of another kind makes the whole result empty, and so does a drag that is not
// a directory drag.
QList<TNaxDBSelectionDirectoryObject*> NaxFormMain::DraggedSelectionDirectories(TNaxDragControlObject* source)
{
    auto* drag = dynamic_cast<TNaxDirectoryObjectDragObject*>(source);
    QList<TNaxDBSelectionDirectoryObject*> directories;
    if (!drag)
        return directories;
    for (int index = 0; index < drag->Objects.Count(); ++index) {
        const auto handle = drag->Objects.GetItem(index);
        auto* directory = dynamic_cast<TNaxDBSelectionDirectoryObject*>(handle ? handle->GetContentObject() : nullptr);
        if (!directory)
            return {};
        directories << directory;
    }
    return directories;
}

void TFormMain::CreateNavigator()
{
    NavigatorDock = new QDockWidget(this);
    NavigatorDock->setObjectName(QStringLiteral("NavigatorDock"));
    // With no features the user cannot close, float or move the dock; the empty widget set next
    // replaces its title bar, so no caption shows.
    NavigatorDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    NavigatorDock->setTitleBarWidget(new QWidget(NavigatorDock));
    NaxDirectoryDCOutBar = new TNaxDirectoryDCOutBar(NavigatorDock);
    NaxDirectoryDCOutBar->setObjectName(QStringLiteral("NaxDirectoryDCOutBar"));
    NaxDirectoryDCOutBar->SetExecuteOnClick(true);
    NaxDirectoryDCOutBar->SetHideDirectories(true);
    NaxDirectoryDCOutBar->setAcceptDrops(true);
    // The out-bar's events reach the main window's eventFilter before the out-bar handles them.
    NaxDirectoryDCOutBar->installEventFilter(this);
    NavigatorDock->setWidget(NaxDirectoryDCOutBar);
    addDockWidget(Qt::LeftDockWidgetArea, NavigatorDock);
    // This is only a first width; InitializeNavigator resizes again with NavigatorWidth once the
    // captions are known.
    resizeDocks({NavigatorDock}, {kNavigatorWidth}, Qt::Horizontal);

    OutBarPopupMenu = new QMenu(this);
    OutBarPopupMenu->setObjectName(QStringLiteral("OutBarPopupMenu"));
    NaxDirectoryDCOutBar->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is rebuilt on each request so its entries match the current groups. When only fixed
    // groups exist it stays empty and nothing pops up.
    connect(NaxDirectoryDCOutBar, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        OutBarPopupMenuPopup();
        if (!OutBarPopupMenu->isEmpty())
            OutBarPopupMenu->popup(NaxDirectoryDCOutBar->mapToGlobal(point));
    });
}

void TFormMain::InitializeNavigator(const QHash<QString, QString>& settings)
{
    // Cleared first so that a missing root leaves no navigator directory chosen.
    NavigatorDirectory = nullptr;
    TNaxDirectoryObject* root = m_module.DirectoryController().GetRootDirectory();
    if (!root)
        return;
    // Sub-directories are loaded before both scans below count and index them.
    root->EnsureSubDirectories();
    // Without the metadata the selections cannot show their tables: only the tools remain.
    if (m_module.MetaController().GetActive()) {
        // The first selection root among the root's sub-directories wins; the loop stops once
        // SelectionRoot is set.
        for (int index = 0; index < root->GetSubDirectoryCount() && !SelectionRoot; ++index)
            SelectionRoot = dynamic_cast<TNaxDBSelectionRootDirectoryObject*>(root->GetSubDirectory(index));
    }
    if (SelectionRoot) {
        // The groups the user left open are found with the user's own directories.
        QList<int> groupIds;
        // The stored text looks like "#12#34". Splitting gives "", "12" and "34"; the empty first
        // part fails toInt and is skipped, leaving ids 12 and 34. Negative or non-numeric parts
        // are dropped as well.
        if (settings.contains(kRegisterNavigatorDirectories)) {
            for (const QString& part : settings.value(kRegisterNavigatorDirectories).split(QLatin1Char('#'))) {
                bool isNumber = false;
                const int id = part.toInt(&isNumber);
                if (isNumber && id >= 0)
                    groupIds.append(id);
            }
        }
        const auto directories = SelectionRoot->GetUserDirectories(groupIds);
        NavigatorDirectory = directories.navigator;
        RecentDirectory = directories.recent;
        UserRootDirectory = directories.userRoot;
        // Groups are appended in a fixed order: navigator directory, restored user groups, recent
        // list, then every tools directory. Only the user groups show their sub-directories.
        if (NavigatorDirectory)
            AddNavigatorGroup(NaxDirectoryDCOutBar->GetGroupCount(), NavigatorDirectory, true);
        for (TNaxDBSelectionDirectoryObject* directory : directories.others)
            AddNavigatorGroup(NaxDirectoryDCOutBar->GetGroupCount(), directory, false);
        if (RecentDirectory)
            AddNavigatorGroup(NaxDirectoryDCOutBar->GetGroupCount(), RecentDirectory, true);
    }
    // Tools groups are added even when the metadata is inactive or no selection root exists, so in
    // that case the navigator shows only tools.
    for (int index = 0; index < root->GetSubDirectoryCount(); ++index) {
        if (auto* tools = dynamic_cast<TNaxDBToolsDirectoryObject*>(root->GetSubDirectory(index)))
            AddNavigatorGroup(NaxDirectoryDCOutBar->GetGroupCount(), tools, true);
    }
    // Index 0 exists only when at least one group was added.
    if (NaxDirectoryDCOutBar->GetGroupCount() > 0)
        NaxDirectoryDCOutBar->SetActiveGroup(0);
    // Resized again now that the captions decide the width.
    resizeDocks({NavigatorDock}, {NavigatorWidth()}, Qt::Horizontal);
}

void TFormMain::AddNavigatorGroup(int index, TNaxDirectoryObject* directory, bool hideDirectories)
{
    // The group is inserted first so that GetGroupView(index) returns its new view. Callers pass
    // GetGroupCount() to append, or a smaller index to insert before an existing group.
    NaxDirectoryDCOutBar->InsertGroup(index, directory->GetCaption());
    TNaxDirectoryDCOutBarVertListView& view = NaxDirectoryDCOutBar->GetGroupView(index);
    view.SetHideDirectories(hideDirectories);
    view.SetDirectoryController(&m_module.DirectoryController());
    view.SetDirectory(directory);
    // Open, explore and delete requests from this group are handled the same way as those from the
    // explorer window.
    view.SetOnObjectOperation([this](QObject* sender, TNaxDirectoryContentObject* object,
                                     TNaxDirectoryOperation& operation, bool& handled) {
        OnObjectOperation(sender, object, operation, handled);
    });
}

TNaxDirectoryObject* TFormMain::GroupDirectory(int index) const
{
    return NaxDirectoryDCOutBar->GetGroupView(index).GetDirectory();
}

// Writes "#id" for each user selection group in group order, for example "#12#34". The navigator,
// recent list and non-selection groups such as tools are left out, because InitializeNavigator
// adds them itself. An empty result means there are no user groups.
QString TFormMain::NavigatorDirectoriesText() const
{
    QString text;
    for (int index = 0; index < NaxDirectoryDCOutBar->GetGroupCount(); ++index) {
        auto* directory = dynamic_cast<TNaxDBSelectionDirectoryObject*>(GroupDirectory(index));
        if (directory && directory != NavigatorDirectory && directory != RecentDirectory)
            text += QLatin1Char('#') + QString::number(directory->GetDirectoryId());
    }
    return text;
}

void TFormMain::ShowNavigator(bool visible)
{
    NavigatorDock->setVisible(visible);
    if (visible)
        resizeDocks({NavigatorDock}, {NavigatorWidth()}, Qt::Horizontal);
    ActionViewNavigator->setChecked(visible);
}

int TFormMain::NavigatorWidth() const
{
    // The upper bound is a quarter of the available screen width, but never below kNavigatorWidth.
    // This keeps std::clamp's low bound at or under its high bound. With a 1920-pixel screen, room
    // is 480, and the caption width is clamped into kNavigatorWidth..480.
    const int room = std::max(kNavigatorWidth, screen()->availableGeometry().width() / 4);
    return std::clamp(NaxDirectoryDCOutBar->WidthForCaptions(), kNavigatorWidth, room);
}

void TFormMain::ActionViewNavigatorExecute()
{
    // isVisibleTo tests the dock's visibility relative to this window, so the toggle stays correct
    // even while the main window itself is hidden.
    ShowNavigator(!NavigatorDock->isVisibleTo(this));
}

void TFormMain::TouchRecent(const std::function<bool(TNaxDirectoryContentObject&)>& matches,
                            const std::function<TNaxDirectoryContentObject*()>& create)
{
    // The guest reads "Sist brukt" but may not change it.
    if (!RecentDirectory || !RecentDirectory->GetWritable())
        return;
    // matches identifies an existing entry for the item; create makes one when no entry matches.
    const int count = RecentDirectory->GetContentCount();
    TNaxDirectoryContentObject* entry = nullptr;
    TNaxDBSelectionObject* oldest = nullptr;
    // One pass finds the first matching entry and the selection with the smallest GetChanged
    // value, which is the candidate for eviction.
    for (int index = 0; index < count; ++index) {
        TNaxDirectoryContentObject* content = RecentDirectory->GetContent(index);
        if (!entry && matches(*content))
            entry = content;
        auto* selection = dynamic_cast<TNaxDBSelectionObject*>(content);
        if (selection && (!oldest || selection->GetChanged() < oldest->GetChanged()))
            oldest = selection;
    }
    if (!entry) {
        // The list counts as full once count reaches kRecentEntries. If that were 10 and 10
        // entries existed, the oldest would be deleted before creating, keeping 10. A found match
        // never evicts anything.
        if (count > kRecentEntries - 1 && oldest)
            m_module.DirectoryController().DeleteObject(oldest);
        entry = create();
    }
    // Touch runs on both a found and a newly created entry; a non-selection entry or a null result
    // from create is skipped.
    if (auto* selection = dynamic_cast<TNaxDBSelectionObject*>(entry))
        selection->Touch();
}

void TFormMain::TouchRecentSearchForm(TNaxMetaData_Table& table)
{
    TouchRecent(
        [&table](TNaxDirectoryContentObject& content) {
            auto* selection = dynamic_cast<TNaxDBSelectionObject*>(&content);
            return selection && selection->GetShortcutType() == kSearchFormShortcut
                && selection->GetTableId() == table.GetTableID();
        },
        [this, &table] { return RecentDirectory->CreateSearchFormShortcut(table.GetTableID(), table.GetDisplayName()); });
}

void TFormMain::TouchRecentList(INaxDBList& list)
{
    const int listId = list.GetListId();
    TouchRecent(
        [listId](TNaxDirectoryContentObject& content) {
            auto* selection = dynamic_cast<TNaxDBSelectionObject*>(&content);
            return selection && selection->GetShortcutType() == kListShortcut && selection->GetShortcutToListId() == listId;
        },
        [this, &list, listId] { return RecentDirectory->CreateListShortcut(listId, list.GetName()); });
}

void TFormMain::NaxDirectoryDCOutBarDragDrop(TNaxDragControlObject* source)
{
    // New groups go right after the active one. With group 0 active they go at 1, so the first
    // group stays first; with none active they are appended. Example: with 4 groups, group 0
    // active and two new directories dropped, the directories become groups 1 and 2, and group 1
    // is activated.
    const int groups = NaxDirectoryDCOutBar->GetGroupCount();
    int index = NaxDirectoryDCOutBar->GetActiveGroup();
    if (index < 0)
        index = groups;
    else if (index == 0 && groups > 0)
        index = 1;
    const int activate = index;
    for (TNaxDBSelectionDirectoryObject* directory : DraggedSelectionDirectories(source)) {
        bool shown = false;
        // A directory already shown in any group is not added a second time.
        for (int group = 0; group < NaxDirectoryDCOutBar->GetGroupCount() && !shown; ++group)
            shown = GroupDirectory(group) == directory;
        if (!shown)
            AddNavigatorGroup(index++, directory, false);
    }
    // If nothing was inserted, activate may equal the group count; this check avoids activating a
    // group that does not exist.
    if (activate < NaxDirectoryDCOutBar->GetGroupCount())
        NaxDirectoryDCOutBar->SetActiveGroup(activate);
}

void TFormMain::OutBarPopupMenuPopup()
{
    // Each user selection group gets one "remove" entry; the navigator, recent and tools groups
    // get none.
    OutBarPopupMenu->clear();
    for (int index = 0; index < NaxDirectoryDCOutBar->GetGroupCount(); ++index) {
        auto* directory = dynamic_cast<TNaxDBSelectionDirectoryObject*>(GroupDirectory(index));
        if (!directory || directory == NavigatorDirectory || directory == RecentDirectory)
            continue;
        QAction* item = OutBarPopupMenu->addAction(
            QStringLiteral("&Fjern «%1» fra navigator").arg(directory->GetCaption()));
        // The captured index stays valid because the menu is cleared and rebuilt before every
        // popup, and so after every removal.
        connect(item, &QAction::triggered, this, [this, index] { NaxDirectoryDCOutBar->RemoveGroup(index); });
    }
}
