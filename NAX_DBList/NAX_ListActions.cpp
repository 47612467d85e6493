/*
 * Implements the list commands: a base that reaches its meta controller, session and list through
 * its save dialog and keeps a menu of recent lists, save actions that run that dialog, and reopen
 * entries that hold their own list, session and meta controller. A single opener function,
 * registered by the list window, serves lists whose table id is 0. PutOnTop runs after each
 * successful save and each reopen, so the most recent list is first in the menu.
 */
#include "NAX_ListActions.h"

#include "NAX_DBListDialogs.h"
#include "NAX_ExplorerAssert.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PlatformImageList.h"
#include "NAX_TableObjects.h"

#include <QMenu>

namespace {

// Icon index used when the list has no table id of at least 1 or its table is not found in the
// meta data.
constexpr int kUnknownTableImageIndex = 7;

TNaxListWindowOpener& ListWindowOpener()
{
    // One opener for the whole program, empty until NaxRegisterListWindow assigns it.
    static TNaxListWindowOpener opener;
    return opener;
}

} // namespace

void NaxRegisterListWindow(TNaxListWindowOpener opener)
{
    // Replaces any opener registered earlier.
    ListWindowOpener() = std::move(opener);
}

void NaxOpenListWindow(TNAX_MetaController* metaController, TOracleSession* session, std::shared_ptr<INaxDBList> list)
{
    // Throws an Exception with a message for the user instead of calling an empty function.
    if (!ListWindowOpener())
        throw Exception(QStringLiteral("Ingen vindu kan vise lister med flere objekttyper i denne versjonen"));
    ListWindowOpener()(metaController, session, std::move(list));
}

// --- List action ---

TNaxListAction::TNaxListAction(QObject* parent)
    : TNaxAction(parent)
{
}

TNaxListAction::~TNaxListAction() = default;

TNaxDBListSaveDialog& TNaxListAction::RequireDialog() const
{
    // TNaxListActionReOpenList overrides all five accessors that come through here, so only
    // actions that use the base accessors need a dialog.
    NAX_ASSERT_TEXT(m_dialog, "Dialog is nil in ListAction");
    return *m_dialog;
}

TNAX_MetaController* TNaxListAction::GetMetaController() const
{
    return RequireDialog().GetMetaController();
}

TOracleSession* TNaxListAction::GetSession() const
{
    return RequireDialog().GetSession();
}

void TNaxListAction::SetMetaController(TNAX_MetaController* value)
{
    RequireDialog().SetMetaController(value);
}

void TNaxListAction::SetSession(TOracleSession* value)
{
    RequireDialog().SetSession(value);
}

std::shared_ptr<INaxDBList> TNaxListAction::GetList() const
{
    return RequireDialog().GetList();
}

void TNaxListAction::PutOnTop(const std::shared_ptr<INaxDBList>& list)
{
    // The QPointer reads null once the menu is destroyed, so a deleted menu is skipped.
    if (!m_listMenu || !list)
        return;
    const QList<QAction*> entries = m_listMenu->actions();
    for (QAction* entry : entries) {
        // Entries are matched by the list id stored in their data.
        if (entry->data().toInt() != list->GetListId())
            continue;
        m_listMenu->removeAction(entry);
        // E.g. entries for lists 5 and 9, PutOnTop of list 9 gives 9, 5. With an empty menu
        // actions().value(0) is null, and insertAction then appends.
        m_listMenu->insertAction(m_listMenu->actions().value(0), entry);
        return;
    }
    // The new entry copies this action's session, meta controller and both menus, so when it
    // reopens its list it can move itself to the top.
    auto* reopen = new TNaxListActionReOpenList(this);
    reopen->setData(list->GetListId());
    reopen->SetList(list);
    reopen->SetSession(GetSession());
    reopen->SetMetaController(GetMetaController());
    reopen->SetListMenu(m_listMenu);
    reopen->SetListSubmenu(m_listSubmenu);
    reopen->setText(list->GetName());
    TNAX_MetaController* metaController = GetMetaController();
    int imageIndex = kUnknownTableImageIndex;
    if (list->GetTableId() >= 1 && metaController && metaController->GetMetaData())
        if (TNaxMetaData_Table* table = metaController->GetMetaData()->FindTableByID(list->GetTableId()))
            imageIndex = table->GetImageIndex();
    // Without a meta controller the entry gets no icon.
    if (metaController)
        reopen->setIcon(NaxImageListIcon(&metaController->GetSmallTableImages(), imageIndex));
    m_listMenu->insertAction(m_listMenu->actions().value(0), reopen);
}

// --- Save in list ---

TNaxListActionSaveInList::TNaxListActionSaveInList(int savedListType, QObject* parent)
    : TNaxListAction(parent)
    , m_savedListType(savedListType)
{
    m_dialog = new TNaxDBListSaveDialog(this);
    // A negative table id makes ExecuteTarget assert until a caller sets a real one.
    m_dialog->SetTableId(-1);
}

QString TNaxListActionSaveInList::GetDialogCaption() const
{
    return m_dialog->GetTitle();
}

void TNaxListActionSaveInList::SetDialogCaption(const QString& value)
{
    m_dialog->SetTitle(value);
}

int TNaxListActionSaveInList::GetTableId() const
{
    return m_dialog->GetTableId();
}

void TNaxListActionSaveInList::SetTableId(int value)
{
    m_dialog->SetTableId(value);
}

void TNaxListActionSaveInList::ExecuteTarget(QObject* target)
{
    INaxActionHandler* handler = FindActionHandler(target);
    // Only a target with an action handler, or an action with a grid delegate, is served; anything
    // else is silently ignored.
    if (!handler && !GridDelegate())
        return;
    NAX_ASSERT_TEXT(m_dialog->GetSession(), "Session is unassigned for ListAction");
    NAX_ASSERT_TEXT(m_dialog->GetMetaController(), "MetaController is unassigned for ListAction");
    NAX_ASSERT_TEXT(m_dialog->GetTableId() >= 0, "TableId is unassigned for ListAction");
    if (!m_dialog->GetActive())
        m_dialog->SetActive(true);
    // The dialog runs the callback to store the objects, through the handler when there is one and
    // otherwise through the base action.
    const bool saved = m_dialog->ExecuteAndSave([&](const std::shared_ptr<INaxDBList>&) {
        if (handler)
            handler->ExecuteAction(this, target);
        else
            TNaxAction::ExecuteTarget(target);
    });
    if (saved)
        PutOnTop(GetList());
}

TNaxListActionSaveInSearchList::TNaxListActionSaveInSearchList(QObject* parent)
    : TNaxListActionSaveInList(2, parent)
{
    m_dialog->SetAppendAllowed(false);
    m_dialog->SetMultiListAllowed(false);
}

TNaxListActionSaveInPickList::TNaxListActionSaveInPickList(QObject* parent)
    : TNaxListActionSaveInList(0, parent)
{
    m_dialog->SetAppendAllowed(true);
    m_dialog->SetMultiListAllowed(true);
}

// --- Reopen ---

TNaxListActionReOpenList::TNaxListActionReOpenList(QObject* parent)
    : TNaxListAction(parent)
{
}

bool TNaxListActionReOpenList::Execute()
{
    // ExecuteTarget ignores its target, so this runs even when FindTarget finds nothing.
    ExecuteTarget(FindTarget());
    return true;
}

void TNaxListActionReOpenList::ExecuteTarget(QObject*)
{
    NAX_ASSERT(m_list);
    // A nonzero table id goes to the meta controller's ShowList; table id 0 goes to the registered
    // list window, which throws when none is registered, and then PutOnTop is not reached.
    if (m_list->GetTableId() != 0) {
        NAX_ASSERT(m_metaController);
        m_metaController->ShowList(m_list);
    } else {
        NaxOpenListWindow(m_metaController, m_session, m_list);
    }
    PutOnTop(m_list);
}
