/*
 * Turns directory operations from the navigator and explorer windows into windows in the MDI area.
 * OnObjectOperation dispatches by operation name. OpenContentObject then dispatches by the kind of
 * content object or shortcut, opening search forms, lists or explorer windows. With reuse set, an
 * existing browse or explorer window is brought forward instead of opening a new one. Each newly
 * opened form or list is recorded in the recent list through the Touch helpers.
 */
#include "NAXF_FMain.h"
#include "NAXF_FMainInternal.h"

#include "NAXF_DMain.h"
#include "NAXF_FSQL.h"
#include "NAX_BrowseWindow.h"
#include "NAX_DBDirectoryFilters.h"
#include "NAX_DBExplorer.h"
#include "NAX_DBSearchSystem.h"
#include "NAX_DBSelection.h"
#include "NAX_DBServices.h"
#include "NAX_ExplorerControllers.h"
#include "NAX_ExplorerDialogs.h"
#include "NAX_ExplorerOperations.h"
#include "NAX_ExplorerWindow.h"
#include "NAX_InterfacedMetaController.h"
#include "NAX_ListActions.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TableObjects.h"
#include "NaxException.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

using namespace NaxFormMain;

namespace {

const QString kMissingShortcutDirectory = QStringLiteral("Kan ikke finne katalogen som snarvegen peker på");

} // namespace

void TFormMain::OnObjectOperation(QObject*, TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation,
                                  bool& handled)
{
    // handled stays false for unlisted names and for the password and SQL operations, leaving them
    // to the caller.
    handled = false;
    // Taken before the operation, so the first window opened into an empty area is maximized;
    // otherwise the active window is only restored if it is minimized.
    const bool hadChildren = !MdiArea->subWindowList().isEmpty();
    const QString& name = operation.GetName();
    if (name == NaxDirectoryOperationOpen)
        handled = OpenContentObject(object, true);
    else if (name == NaxDirectoryOperationOpenNew)
        handled = OpenContentObject(object, false);
    else if (name == NaxDirectoryOperationExplore) {
        TNaxDirectoryExplorer* explorer = ExplorerWindow(true);
        handled = true;
        // A tools explorer object is explored without setting a directory, so the explorer keeps
        // whatever it shows.
        if (!dynamic_cast<TNaxDBToolsExplorer*>(object))
            if (auto* directory = dynamic_cast<TNaxDirectoryObject*>(object))
                explorer->SetDirectory(directory);
        ShowSubWindow(explorer);
    } else if (name == NaxDirectoryOperationDelete) {
        // Deletion goes through the controller of the object's parent directory.
        object->GetParent()->GetDirectoryController()->DeleteObject(object);
        handled = true;
    } else if (name == QLatin1String("NaxExplorerSetDBPassword"))
        m_module.GetDBServices()->ShowChangePasswordDialog();
    else if (name == QLatin1String("NaxExplorerOpenSQLWindow"))
        OpenSQLWindow(MdiArea);
    QMdiSubWindow* active = MdiArea->activeSubWindow();
    if (!hadChildren && active)
        active->showMaximized();
    else if (active && active->isMinimized())
        active->showNormal();
}

// Returns whether something was opened. A selection with an empty shortcut type is a list itself.
// List shortcuts are resolved through SelectionRoot. A directory shortcut whose target is missing
// throws instead of returning false.
bool TFormMain::OpenContentObject(TNaxDirectoryContentObject* object, bool reuse)
{
    if (auto* form = dynamic_cast<TNaxDBSearchSystemDirectoryContentObject*>(object))
        return OpenSearchFormOf(form->GetTableId(), reuse);
    auto* selection = dynamic_cast<TNaxDBSelectionObject*>(object);
    if (!selection)
        return false;
    const QString& type = selection->GetShortcutType();
    if (type.isEmpty())
        return NaxDBListOfHandle(selection->GetInterface()) && OpenList(*selection, reuse);
    if (type == kDirectoryShortcut) {
        OpenDirectoryShortcut(selection->GetShortcutToDirectoryId(), reuse);
        return true;
    }
    if (type == kListShortcut) {
        TNaxDBSelectionObject* target = SelectionRoot ? SelectionRoot->FindListById(selection->GetShortcutToListId()) : nullptr;
        return target && NaxDBListOfHandle(target->GetInterface()) && OpenList(*target, reuse);
    }
    if (type == kSearchFormShortcut) {
        return OpenSearchFormOf(selection->GetTableId(), reuse);
    }
    return false;
}

bool TFormMain::OpenSearchFormOf(int tableId, bool reuse)
{
    const auto metaData = m_module.GetMetaData();
    TNaxMetaData_Table* table = metaData ? metaData->FindTableByID(tableId) : nullptr;
    if (!table)
        return false;
    OpenSearchForm(*table, reuse);
    return true;
}

bool TFormMain::OpenList(TNaxDirectoryContentObject& object, bool reuse)
{
    // Callers check NaxDBListOfHandle before calling, so list is expected to be non-null here.
    const auto list = NaxDBListOfHandle(object.GetInterface());
    // A list of several tables has no search window: the list window shows it.
    if (list->GetTableId() == 0) {
        // A multi-table list window is always opened new; reuse is ignored for it.
        NaxOpenListWindow(m_module.GetMetaController()->GetMetaController(), m_module.ListSession(), list);
        TouchRecentList(*list);
        return true;
    }
    // Lists are found again by list id; see FindBrowseWindow.
    if (reuse) {
        if (QWidget* window = FindBrowseWindow(list->GetTableId(), list->GetListId())) {
            ShowSubWindow(window);
            return true;
        }
    }
    m_module.GetMetaController()->ShowList(list);
    // Recorded only when a new window opens; bringing a reused window forward does not refresh its
    // recent entry.
    TouchRecentList(*list);
    return true;
}

void TFormMain::OpenSearchForm(TNaxMetaData_Table& table, bool reuse)
{
    if (reuse) {
        if (QWidget* window = FindBrowseWindow(table.GetTableID(), 0)) {
            ShowSubWindow(window);
            return;
        }
    }
    m_module.GetMetaController()->BrowseTable(std::make_shared<TNaxBrowseTableArguments>(&table, nullptr));
    TouchRecentSearchForm(table);
}

void TFormMain::OpenDirectoryShortcut(int directoryId, bool reuse)
{
    TNaxDBSelectionDirectoryObject* target = SelectionRoot ? SelectionRoot->FindDirectoryById(directoryId) : nullptr;
    if (!target)
        throw Exception(kMissingShortcutDirectory);
    TNaxDirectoryExplorer* explorer = ExplorerWindow(reuse);
    explorer->SetDirectory(target);
    ShowSubWindow(explorer);
}

// With listId 0, a window matches on table id and must browse no list. With a non-zero listId, the
// list id alone decides. Example: FindBrowseWindow(7, 0) finds the plain search form of table 7
// but not a list window over table 7.
QWidget* TFormMain::FindBrowseWindow(int tableId, int listId) const
{
    for (QMdiSubWindow* window : MdiArea->subWindowList()) {
        auto* browser = dynamic_cast<INaxBrowseWindow*>(ContentOf(window));
        if (browser && browser->GetBrowsedListId() == listId && (listId != 0 || browser->GetBrowsedTableId() == tableId))
            return window->widget();
    }
    return nullptr;
}

TNaxDirectoryExplorer* TFormMain::ExplorerWindow(bool reuse)
{
    if (reuse) {
        // The first explorer sub-window found is reused, whatever directory it currently shows.
        for (QMdiSubWindow* window : MdiArea->subWindowList())
            if (auto* explorer = qobject_cast<TNaxDirectoryExplorer*>(ContentOf(window)))
                return explorer;
    }
    auto* explorer = new TNaxDirectoryExplorer(MdiArea);
    // Both the explorer and its sub-window are deleted when closed, so nothing here needs to track
    // them.
    explorer->setAttribute(Qt::WA_DeleteOnClose);
    explorer->parentWidget()->setAttribute(Qt::WA_DeleteOnClose);
    // The explorer browses folders; without an icon of its own its sub-window and task-bar
    // button would show the toolkit's logo.
    explorer->parentWidget()->setWindowIcon(explorer->style()->standardIcon(QStyle::SP_DirIcon));
    explorer->SetOptions(eoStatusBar | eoToolBar | eoTreeView | eoSingleWindowBrowsing | eoPathInCaption);
    explorer->SetDirectoryController(&m_module.DirectoryController());
    explorer->SetOnObjectOperation([this](QObject* sender, TNaxDirectoryContentObject* object,
                                          TNaxDirectoryOperation& operation, bool& handled) {
        OnObjectOperation(sender, object, operation, handled);
    });
    explorer->show();
    return explorer;
}
