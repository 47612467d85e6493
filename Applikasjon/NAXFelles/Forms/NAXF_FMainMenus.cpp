/*
 * Builds the main window's actions, menus, tool bars and the open and save dialogs, and fills the
 * "Sist brukt" drop-downs of "Åpne..." and "Lagre i liste ..." each time they open. CreateActions
 * creates both dialogs and every action. CreateDialogs, CreateMenus and CreateToolBars then
 * dereference those pointers, so CreateActions must run first. Each user command runs inside
 * NaxApplication::RunUserAction. Its filters and the lazily made version control dialog are owned
 * by the window. The administration and developer commands close every sub-window first and then
 * reload viewers, manage modules, reset hidden messages or send an operations message to all
 * clients.
 */
#include "NAXF_FMain.h"
#include "NAXF_FMainInternal.h"

#include "MessageDlg.h"
#include "NAXF_DMain.h"
#include "NAXF_FBroacastMessage.h"
#include "NAXF_FDynamicVersionControl.h"
#include "NAXF_FVersionInfo.h"
#include "NAX_DBDirectoryFilters.h"
#include "NAX_DBExplorer.h"
#include "NAX_DBSearchSystem.h"
#include "NAX_DBSelection.h"
#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NAX_DynamicModuleVersionControl.h"
#include "NAX_ExplorerControllers.h"
#include "NAX_ExplorerDialogs.h"
#include "NAX_ExplorerOperations.h"
#include "NAX_ExplorerWindow.h"
#include "NAX_ListActions.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_ObjectViewerActions.h"
#include "NAX_TableObjects.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "Nax_DBregister.h"
#include "Nax_EditActions.h"
#include "ZyStopWatch.h"
#include "llTaskBar.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

using namespace NaxFormMain;

namespace {

// "Short|long": the short part is the tool tip, the long part goes to the status bar.
void SetHint(QAction* action, const QString& hint)
{
    // section(…, 0, 0) takes the text before the first bar, and section(…, 1) takes everything
    // after it. For example, "Åpne|Åpne liste eller søkeskjema" gives the tool tip "Åpne" and the
    // status tip "Åpne liste eller søkeskjema".
    const QString shortHint = hint.section(QLatin1Char('|'), 0, 0);
    const QString longHint = hint.section(QLatin1Char('|'), 1);
    action->setToolTip(shortHint);
    // A hint without a bar, such as "Vis navigator", has an empty long part, so the whole text
    // becomes the status tip too.
    action->setStatusTip(longHint.isEmpty() ? shortHint : longHint);
}

// The index is checked against the image list's count, so a missing list or an index outside
// 0..Count()-1 gives an empty icon instead of a lookup.
QIcon ContentIcon(const TNaxDirectoryContentObject& object)
{
    const TNaxPlatformImageList* images = object.GetSmallImages();
    return images && object.GetImageIndex() >= 0 && object.GetImageIndex() < images->Count()
               ? images->Icon(object.GetImageIndex())
               : QIcon();
}

// Empties the drop-down and answers the entries of "Sist brukt" it may offer.
QList<TNaxDirectoryContentObject*> RecentEntries(QMenu& menu, TNaxDirectoryObject* recent)
{
    // The menu owns the items made for it last time, so clearing deletes them and keeps repeated
    // openings from piling up entries.
    menu.clear();
    QList<TNaxDirectoryContentObject*> entries;
    // Without a "Sist brukt" directory the drop-down stays empty.
    if (!recent)
        return entries;
    // The contents are loaded before they are counted, so GetContentCount sees every entry.
    recent->EnsureContents();
    for (int i = 0; i < recent->GetContentCount(); ++i)
        entries << recent->GetContent(i);
    return entries;
}

} // namespace

// Needs the two dialogs that CreateActions makes. The filters live in m_dialogFilters and the
// dialogs only get raw pointers, so they stay valid as long as the window. The open dialog gets
// four display filters, and the save dialog gets one save-in-list filter for each list type, 0 and
// 2.
void TFormMain::CreateDialogs()
{
    NaxDirectoryOpenDialog->SetDirectoryController(&m_module.DirectoryController());
    NaxDirectorySaveDialog->SetDirectoryController(&m_module.DirectoryController());
    // Kept aside so it can become the active filter once all four are added.
    auto* known = new TNaxDirectoryFilterDisplayKnownObjects;
    m_dialogFilters.emplace_back(new TNaxDirectoryFilterDisplayAllObjects);
    m_dialogFilters.emplace_back(known);
    m_dialogFilters.emplace_back(new TNaxDirectoryFilterDisplayKnownLists);
    m_dialogFilters.emplace_back(new TNaxDirectoryFilterDisplayAllSearchObjects);
    for (const auto& filter : m_dialogFilters)
        NaxDirectoryOpenDialog->AddFilter(filter.get());
    NaxDirectoryOpenDialog->SetActiveFilter(known);
    // ActionSaveNew tells these two filters apart by their list type; type 2 lists also get a
    // query when they are made.
    for (const int listType : {0, 2}) {
        auto* filter = new TNaxDirectoryFilterSaveInListOfTableType;
        filter->SetListType(listType);
        m_dialogFilters.emplace_back(filter);
        NaxDirectorySaveDialog->AddFilter(filter);
    }
    // Without a user root directory, both dialogs keep whatever directory they start in.
    if (UserRootDirectory) {
        NaxDirectoryOpenDialog->SetDirectory(UserRootDirectory);
        NaxDirectorySaveDialog->SetDirectory(UserRootDirectory);
    }
}

// A false Execute means the user cancelled. Each chosen object opens with reuse, so one already
// open only comes to the front. Objects that are neither a list, a shortcut nor a search form open
// nothing.
void TFormMain::NaxListActionOpenListExecute()
{
    if (!NaxDirectoryOpenDialog->Execute())
        return;
    for (int i = 0; i < NaxDirectoryOpenDialog->GetSelectedCount(); ++i)
        OpenContentObject(NaxDirectoryOpenDialog->GetSelected(i), true);
}

void TFormMain::ActionSaveOpen(TNaxDirectoryContentObjectAction*)
{
    // Only a selected object that NaxDBListOfHandle turns into a list is touched; anything else
    // leaves "Sist brukt" as it is.
    if (const auto list = NaxDBListOfHandle(ActionSave->GetSelectedObject()))
        TouchRecentList(*list);
    // The next "Åpne..." therefore starts in the directory the user last saved into.
    NaxDirectoryOpenDialog->SetDirectory(NaxDirectorySaveDialog->GetDirectory());
}

void TFormMain::ActionSaveNew(TNaxDirectoryContentObjectAction*)
{
    // The new list needs three things: a selection directory, a non-empty typed name and one of
    // the save filters made in CreateDialogs. If any of them is missing, nothing is created.
    auto* directory = dynamic_cast<TNaxDBSelectionDirectoryObject*>(NaxDirectorySaveDialog->GetDirectory());
    TNaxDirectoryFilterSaveInListOfTableType* filter = nullptr;
    // The active filter is found by pointer among the window's own filters and only then cast to a
    // save filter.
    for (const auto& made : m_dialogFilters)
        if (static_cast<TNaxDirectoryFilter*>(made.get()) == NaxDirectorySaveDialog->GetActiveFilter())
            filter = dynamic_cast<TNaxDirectoryFilterSaveInListOfTableType*>(made.get());
    const QString name = NaxDirectorySaveDialog->GetFileName();
    if (!directory || name.isEmpty() || !filter)
        return;
    // The list is made for the filter's table and then gets the typed name.
    TNaxDBSelectionObject* list = directory->CreateList(filter->GetTableId(), nullptr);
    list->Rename(name);
    // For a type 2 list the query text is set and the list's session commits it right away.
    if (filter->GetListType() == 2) {
        list->SetQuery(QStringLiteral("<QUERY>"));
        list->GetSession()->Commit();
    }
    // The view refreshes before the selection, so the new list is shown when it is selected.
    // Selecting it makes it ActionSave's selected object, which the assertion below checks.
    NaxDirectorySaveDialog->RefreshView();
    NaxDirectorySaveDialog->SelectObject(list);
    NAX_ASSERT(ActionSave->GetSelectedObject());
}

void TFormMain::PMOpenedListsPopup()
{
    // Rebuilt on every aboutToShow from the current "Sist brukt". Each item keeps its content
    // object and, when triggered, opens it with reuse inside RunUserAction.
    for (TNaxDirectoryContentObject* object : RecentEntries(*PMOpenedLists, RecentDirectory)) {
        auto* item = new TNaxDirectoryContentObjectMenuItem(ContentIcon(*object), object->GetCaption(), PMOpenedLists);
        item->SetContentObject(object);
        connect(item, &QAction::triggered, this, [this, item] {
            NaxApplication::RunUserAction([this, item] { OpenContentObject(item->GetContentObject(), true); });
        });
        PMOpenedLists->addAction(item);
    }
}

void TFormMain::PMSavedListsPopup()
{
    // Offers only the lists that data can be saved into.
    for (TNaxDirectoryContentObject* entry : RecentEntries(*PMSavedLists, RecentDirectory)) {
        auto* list = dynamic_cast<TNaxDBSelectionObject*>(entry);
        // A shortcut whose list was deleted meanwhile offers nothing.
        if (list && list->GetShortcutType() == kListShortcut && SelectionRoot)
            list = SelectionRoot->FindListById(list->GetShortcutToListId());
        // Resolving a "LISTE" shortcut swaps the entry for the list it points to. For example, a
        // shortcut to list 42 becomes list 42 and is offered if its list type is 0. A shortcut
        // whose list is gone resolves to null and is skipped. Other shortcut kinds, such as
        // "SOKJESKJEMA", have a non-empty shortcut type and are skipped, as are lists of any type
        // other than 0.
        if (!list || !list->GetShortcutType().isEmpty() || list->GetListType() != 0)
            continue;
        // Parented to the drop-down, so the next clear deletes it.
        auto* action = new TNaxDirectoryContentObjectSaveInObjectAction(PMSavedLists);
        action->SetContentObject(list->GetInterface());
        action->setText(list->GetCaption());
        action->setIcon(ContentIcon(*list));
        // Update runs after the target, text and icon are set on the action.
        action->Update();
        PMSavedLists->addAction(action);
    }
}

// Every action is a child of the window. With a handler, a trigger runs it inside RunUserAction.
// Without one the action is disabled for good, as with the help, user and register commands.
QAction* TFormMain::NewAction(const QString& name, const QString& caption, const std::function<void()>& handler)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (handler)
        connect(action, &QAction::triggered, this, [handler] { NaxApplication::RunUserAction(handler); });
    else
        action->setEnabled(false);
    return action;
}

void TFormMain::CreateActions()
{
    // Saving into a list is enabled while the focused window can save; the edit actions work
    // on the focused control (line edits keep their own keys); help comes with a help file and
    // stays disabled until then.
    ActionOpen = NewAction(QStringLiteral("ActionOpen"), QStringLiteral("&Åpne..."), [this] { NaxListActionOpenListExecute(); });
    SetHint(ActionOpen, QStringLiteral("Åpne|Åpne liste eller søkeskjema"));
    // The dialogs are created here, before CreateDialogs configures them, because ActionSave needs
    // the save dialog now.
    NaxDirectoryOpenDialog = new TNaxDirectoryOpenDialog(this);
    // Operations the user starts inside the open dialog are handled by OnObjectOperation, just
    // like those from the navigator and explorer windows.
    NaxDirectoryOpenDialog->SetOnObjectOperation(
        [this](QObject* sender, TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation, bool& handled) {
            OnObjectOperation(sender, object, operation, handled);
        });
    NaxDirectorySaveDialog = new TNaxDirectorySaveDialog(this);
    ActionSave = new TNaxDirectoryContentObjectSaveAction(this);
    ActionSave->setObjectName(QStringLiteral("ActionSave"));
    ActionSave->setText(QStringLiteral("Lagre i liste ..."));
    ActionSave->setEnabled(false);
    ActionSave->SetDialog(NaxDirectorySaveDialog);
    // Saving into an existing list runs inside RunUserAction, while ActionSaveNew is called
    // directly.
    ActionSave->SetOnOpen([this](TNaxDirectoryContentObjectAction* action) {
        NaxApplication::RunUserAction([this, action] { ActionSaveOpen(action); });
    });
    ActionSave->SetOnNew([this](TNaxDirectoryContentObjectAction* action) { ActionSaveNew(action); });
    SetHint(ActionSave, QStringLiteral("Lagre i liste|Lagre data i ny eller eksisterende liste"));
    ActionSetPassword = NewAction(QStringLiteral("ActionSetPassword"), QStringLiteral("Endre &passord"),
                                  [this] { m_module.GetDBServices()->ShowChangePasswordDialog(); });
    SetHint(ActionSetPassword, QStringLiteral("Endre passord"));
    ActionExit = NewAction(QStringLiteral("ActionExit"), QStringLiteral("&Avslutt"), [this] { close(); });
    StartActionExplorer = NewAction(QStringLiteral("StartActionExplorer"), QStringLiteral("&Utforsker"), [this] {
        // Whether the area had sub-windows is checked before the explorer opens. Only an explorer
        // opened into an empty area is maximised; a reused one in a busy area keeps its size.
        const bool hadChildren = !MdiArea->subWindowList().isEmpty();
        ShowSubWindow(ExplorerWindow(true));
        if (!hadChildren && MdiArea->activeSubWindow())
            MdiArea->activeSubWindow()->showMaximized();
    });

    // Returns the same action, so each typed edit action can be stored in its QAction field after
    // setup.
    const auto editAction = [this](TNaxAction* action, const QString& name, const QString& caption,
                                   const QString& hint, QKeySequence shortcut) {
        action->setObjectName(name);
        action->setText(caption);
        // Until the first update has found a control to work on.
        action->setEnabled(false);
        SetHint(action, hint);
        action->setShortcut(shortcut);
        return action;
    };
    NaxActionUndo = editAction(new TNaxActionUndo(this), QStringLiteral("NaxActionUndo"), QStringLiteral("&Gjør om"),
                               QStringLiteral("Gjør om|Gjør om siste endring"), QKeySequence::Undo);
    NaxActionRedo = editAction(new TNaxActionRedo(this), QStringLiteral("NaxActionRedo"), QStringLiteral("&Angre gjør om"),
                               QStringLiteral("Angre gjør om|Angre gjør om"), QKeySequence(QStringLiteral("Ctrl+Y")));
    NaxActionCut = editAction(new TNaxActionCut(this), QStringLiteral("NaxActionCut"), QStringLiteral("Klipp &ut"),
                              QStringLiteral("Klipp ut|Klipp ut"), QKeySequence::Cut);
    NaxActionCopy = editAction(new TNaxActionCopy(this), QStringLiteral("NaxActionCopy"), QStringLiteral("&Kopier"),
                               QStringLiteral("Kopier|Kopier"), QKeySequence::Copy);
    NaxActionPaste = editAction(new TNaxActionPaste(this), QStringLiteral("NaxActionPaste"), QStringLiteral("&Lim inn"),
                                QStringLiteral("Lim inn|Lim inn"), QKeySequence::Paste);
    NaxActionClear = editAction(new TNaxActionClear(this), QStringLiteral("NaxActionClear"), QStringLiteral("&Slett"),
                                QStringLiteral("Slett|Slett eller blank ut feltet"), QKeySequence(Qt::Key_Delete));
    NaxActionSelectAll = editAction(new TNaxActionSelectAll(this), QStringLiteral("NaxActionSelectAll"), QStringLiteral("&Velg alle"),
                                    QStringLiteral("Velg alle|Velg alle objekter"), QKeySequence::SelectAll);
    NaxObjectViewerActionNextObject = new TNaxObjectViewerActionNextObject(this);
    NaxObjectViewerActionPreviousObject = new TNaxObjectViewerActionPreviousObject(this);
    // Added to the window itself, so they are in its action list although no menu or bar shows
    // them.
    addActions({NaxObjectViewerActionNextObject, NaxObjectViewerActionPreviousObject});

    ActionViewNavigator = NewAction(QStringLiteral("ActionViewNavigator"), QStringLiteral("Vis &navigator"),
                                    [this] { ActionViewNavigatorExecute(); });
    SetHint(ActionViewNavigator, QStringLiteral("Vis navigator"));
    ActionViewToolButtons = NewAction(QStringLiteral("ActionViewToolButtons"), QStringLiteral("Vis &funksjonsknapper"),
                                      [this] {
                                          // The three tool bars toggle together, following
                                          // ToolBarButtons. If it is shown, all three hide, and
                                          // the check mark follows.
                                          const bool visible = !ToolBarButtons->isVisible();
                                          for (QToolBar* bar : {ToolBarButtons, ToolBarWindows, ToolBarLists})
                                              bar->setVisible(visible);
                                          ActionViewToolButtons->setChecked(visible);
                                      });
    SetHint(ActionViewToolButtons, QStringLiteral("Vis funksjonsknapper"));
    ActionViewStatusBar = NewAction(QStringLiteral("ActionViewStatusBar"), QStringLiteral("Vis &statusfelt"), [this] {
        // The check mark is read back from the status bar after toggling, so the two cannot drift
        // apart.
        statusBar()->setVisible(!statusBar()->isVisible());
        ActionViewStatusBar->setChecked(statusBar()->isVisible());
    });
    SetHint(ActionViewStatusBar, QStringLiteral("Vis statusfelt"));
    // All three view actions start checked.
    for (QAction* action : {ActionViewNavigator, ActionViewToolButtons, ActionViewStatusBar}) {
        action->setCheckable(true);
        action->setChecked(true);
    }

    ActionWindowCascade = NewAction(QStringLiteral("ActionWindowCascade"), QStringLiteral("Over&lappe"),
                                    [this] { MdiArea->cascadeSubWindows(); });
    SetHint(ActionWindowCascade, QStringLiteral("Overlappande vindauge"));
    ActionWindowTileHorizontal = NewAction(QStringLiteral("ActionWindowTileHorizontal"), QStringLiteral("Ordne &horisontalt"),
                                           [this] { TileWindows(Qt::Horizontal); });
    SetHint(ActionWindowTileHorizontal, QStringLiteral("Ordne vindauga horisontalt"));
    ActionWindowTileVertical = NewAction(QStringLiteral("ActionWindowTileVertical"), QStringLiteral("Ordne &vertikalt"),
                                         [this] { TileWindows(Qt::Vertical); });
    SetHint(ActionWindowTileVertical, QStringLiteral("Ordne vindauga vertilkalt"));
    // "Ordne ikoner" tiles the sub-windows the same way as tileSubWindows.
    WindowArrange = NewAction(QStringLiteral("WindowArrange"), QStringLiteral("Ordne &ikoner"), [this] { MdiArea->tileSubWindows(); });
    WindowClose = NewAction(QStringLiteral("WindowClose"), QStringLiteral("&Lukk"), [this] { MdiArea->closeActiveSubWindow(); });
    WindowMinimizeAll = NewAction(QStringLiteral("WindowMinimizeAll"), QStringLiteral("&Minimaliser alle"), [this] {
        for (QMdiSubWindow* window : MdiArea->subWindowList())
            window->showMinimized();
    });

    // These three have no handler, so NewAction leaves them disabled.
    ActionAdminUsers = NewAction(QStringLiteral("ActionAdminUsers"), QStringLiteral("&Brukere .."));
    ActionAdminRegisterApplication = NewAction(QStringLiteral("ActionAdminRegisterApplication"), QStringLiteral("Register &applikasjon"));
    ActionAdminRegisterModule = NewAction(QStringLiteral("ActionAdminRegisterModule"), QStringLiteral("Register &modul..."));
    ActionAdminModules = NewAction(QStringLiteral("ActionAdminModules"), QStringLiteral("&Moduler .."),
                                   [this] { ActionAdminModulesExecute(); });
    ActionAdminSendBroadcastMessage = NewAction(QStringLiteral("ActionAdminSendBroadcastMessage"), QStringLiteral("Send driftsmelding..."),
                                                [this] { ActionAdminSendBroadcastMessageExecute(); });
    ActionVersionInfo = NewAction(QStringLiteral("ActionVersionInfo"), QStringLiteral("&Om..."), [this] { ActionVersionInfoExecute(); });
    ActionHelpContents = NewAction(QStringLiteral("ActionHelpContents"), QStringLiteral("&Innhold"));
    ActionHelpTopicSearch = NewAction(QStringLiteral("ActionHelpTopicSearch"), QStringLiteral("&Søk etter emne"));
    ActionHelpOnHelp = NewAction(QStringLiteral("ActionHelpOnHelp"), QStringLiteral("Hjelp &for hjelp"));

    // The developer actions use their object names as captions. Refreshing the navigator needs a
    // navigator directory and is skipped without one.
    ActionNavigatorPreferences = NewAction(QStringLiteral("ActionNavigatorPreferences"), QStringLiteral("ActionNavigatorPreferences"), [this] {
        if (NavigatorDirectory)
            NavigatorDirectory->RefreshNavigator(false);
    });
    ActionReloadViewers = NewAction(QStringLiteral("ActionReloadViewers"), QStringLiteral("ActionReloadViewers"),
                                    [this] { ActionReloadViewersExecute(); });
    ActionResetMessages = NewAction(QStringLiteral("ActionResetMessages"), QStringLiteral("ActionResetMessages"),
                                    [this] { ActionResetMessagesExecute(); });
    ActionViewStopWatch = NewAction(QStringLiteral("ActionViewStopWatch"), QStringLiteral("ActionViewStopWatch"),
                                    [] { ZyStopWatch().ShowResults(); });
    // The developer menu starts hidden, so the first Ctrl+Alt+D shows it and the next one hides it
    // again.
    ActionDisplayDeveloperAid = NewAction(QStringLiteral("ActionDisplayDeveloperAid"), QStringLiteral("ActionDisplayDeveloperAid"),
                                          [this] { MIDeveloper->menuAction()->setVisible(!MIDeveloper->menuAction()->isVisible()); });
    ActionReloadViewers->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+R")));
    ActionResetMessages->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+M")));
    ActionViewStopWatch->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    ActionDisplayDeveloperAid->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+D")));
    // The developer's keys work while their menu is hidden.
    addActions({ActionReloadViewers, ActionResetMessages, ActionViewStopWatch, ActionDisplayDeveloperAid});
}

// The menus are added in the order the bar shows them. Settings, Administration and Developer
// start hidden and are not shown here.
void TFormMain::CreateMenus()
{
    QMenuBar* bar = menuBar();
    MIFile = bar->addMenu(QStringLiteral("&Arkiv"));
    MIFile->addActions({StartActionExplorer});
    MIFile->addSeparator();
    MIFile->addActions({ActionOpen, ActionSave});
    MIFile->addSeparator();
    MIFile->addAction(ActionSetPassword);
    MIFile->addSeparator();
    MIFile->addAction(ActionExit);

    MIEdit = bar->addMenu(QStringLiteral("&Rediger"));
    MIEdit->addActions({NaxActionUndo, NaxActionRedo});
    MIEdit->addSeparator();
    MIEdit->addActions({NaxActionCut, NaxActionCopy, NaxActionPaste, NaxActionClear});
    MIEdit->addSeparator();
    MIEdit->addAction(NaxActionSelectAll);

    MIView = bar->addMenu(QStringLiteral("V&is"));
    MIView->addActions({ActionViewNavigator, ActionViewToolButtons, ActionViewStatusBar});

    // The active sub-window's menus come here, before the settings menu.
    MISettings = bar->addMenu(QStringLiteral("Inn&stillinger"));
    MISettings->addAction(ActionNavigatorPreferences);
    MISettings->menuAction()->setVisible(false);

    MIAdministration = bar->addMenu(QStringLiteral("A&dministrasjon"));
    MIAdministration->addAction(ActionAdminUsers);
    MIAdministration->addSeparator();
    MIAdministration->addAction(ActionAdminModules);
    MIAdministration->addSeparator();
    MIAdministration->addAction(ActionAdminSendBroadcastMessage);
    MIAdministration->menuAction()->setVisible(false);

    MIDeveloper = bar->addMenu(QStringLiteral("&Developer"));
    MIDeveloper->addAction(ActionDisplayDeveloperAid);
    MIDeveloper->addSeparator();
    MIDeveloper->addActions({ActionReloadViewers, ActionResetMessages, ActionViewStopWatch});
    MIDeveloper->menuAction()->setVisible(false);

    MIWindow = bar->addMenu(QStringLiteral("&Vindu"));
    connect(MIWindow, &QMenu::aboutToShow, this, &TFormMain::WindowMenuAboutToShow);
    // Filled once now, and again before each opening, so the window menu has entries before it is
    // first shown.
    WindowMenuAboutToShow();

    MIHelp = bar->addMenu(QStringLiteral("&Hjelp"));
    MIHelp->addActions({ActionHelpContents, ActionHelpTopicSearch, ActionHelpOnHelp});
    MIHelp->addSeparator();
    MIHelp->addAction(ActionVersionInfo);
}

// Three fixed, text-only tool bars come first, and the list bar holds two split buttons. A tool
// bar break then puts the task bar on its own row below them.
void TFormMain::CreateToolBars()
{
    const auto newBar = [this](const QString& name) {
        QToolBar* bar = addToolBar(name);
        bar->setObjectName(name);
        bar->setMovable(false);
        bar->setIconSize(QSize(16, 16));
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return bar;
    };
    ToolBarButtons = newBar(QStringLiteral("ToolBarButtons"));
    ToolBarButtons->addActions({NaxActionCut, NaxActionCopy, NaxActionPaste});
    ToolBarButtons->addSeparator();
    ToolBarButtons->addActions({NaxActionUndo, NaxActionRedo});
    ToolBarButtons->addSeparator();
    ToolBarButtons->addAction(NaxActionClear);
    ToolBarWindows = newBar(QStringLiteral("ToolBarWindows"));
    ToolBarWindows->addActions({ActionWindowCascade, ActionWindowTileVertical, ActionWindowTileHorizontal});
    ToolBarLists = newBar(QStringLiteral("ToolBarLists"));
    // Both menus are empty until aboutToShow fills them from "Sist brukt" through RunUserAction.
    PMOpenedLists = new QMenu(this);
    PMSavedLists = new QMenu(this);
    connect(PMOpenedLists, &QMenu::aboutToShow, this, [this] { NaxApplication::RunUserAction([this] { PMOpenedListsPopup(); }); });
    connect(PMSavedLists, &QMenu::aboutToShow, this, [this] { NaxApplication::RunUserAction([this] { PMSavedListsPopup(); }); });
    // In MenuButtonPopup mode, a click on the button runs its action ("Åpne..." or "Lagre i liste
    // ..."), and the arrow opens the matching "Sist brukt" drop-down.
    for (auto [action, menu] : {std::pair<QAction*, QMenu*>{ActionOpen, PMOpenedLists}, {ActionSave, PMSavedLists}}) {
        auto* button = new QToolButton(ToolBarLists);
        button->setDefaultAction(action);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setObjectName(action == ActionOpen ? QStringLiteral("TBListOpen") : QStringLiteral("TBListSave"));
        ToolBarLists->addWidget(button);
    }

    // Starts a new tool bar row, so the task bar's row is not shared with the button bars.
    addToolBarBreak();
    QToolBar* taskBarRow = addToolBar(QStringLiteral("TaskBarRow"));
    taskBarRow->setObjectName(QStringLiteral("TaskBarRow"));
    taskBarRow->setMovable(false);
    taskBarRow->setContentsMargins(0, 0, 0, 0);
    // The task bar gets MdiArea as it is at this call.
    TaskBar = new TllTaskBar(MdiArea, taskBarRow);
    TaskBar->setObjectName(QStringLiteral("TaskBar"));
    TaskBar->SetFlat(true);
    TaskBar->SetAlign(TllTaskBar::alTop);
    TaskBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    taskBarRow->addWidget(TaskBar);
}

// "&Avbryt" is button 0 and "&Lukk vindu" button 1, so only a press on "&Lukk vindu" answers true
// while windows are open.
bool TFormMain::AskCloseAllWindows() const
{
    // Without a window there is nothing to close, so nothing to ask.
    return MdiArea->subWindowList().isEmpty()
        || ShowMessageDialogEx(QStringLiteral("Initialiser fremviserer"), TMsgDlgType::mtConfirmation,
                               QStringLiteral("Denne operasjonen vil lukke alle vindu."), {},
                               {QStringLiteral("&Avbryt"), QStringLiteral("&Lukk vindu")}, 0, 0, QString())
        == 1;
}

// After the user agrees, every sub-window is asked to close. CloseAllWindows raises if one stays
// open.
void TFormMain::ActionReloadViewersExecute()
{
    if (AskCloseAllWindows())
        CloseAllWindows();
}

// "&Vis meldinger" is button 0, and only it resets the hidden messages stored under
// kHiddenMessagesKey. "&Avbryt" is button 1 and leaves them hidden.
void TFormMain::ActionResetMessagesExecute()
{
    if (ShowMessageDialogEx(QStringLiteral("Vis meldinger"), TMsgDlgType::mtConfirmation,
                            QStringLiteral("Vil du vise alle tidlegere skjulte meldinger?"), {},
                            {QStringLiteral("&Vis meldinger"), QStringLiteral("&Avbryt")}, 0, 1, QString())
        == 0)
        ResetHiddenMessages(kHiddenMessagesKey);
}

void TFormMain::ActionAdminModulesExecute()
{
    // The windows close first because the administration may replace the packages they use.
    if (!AskCloseAllWindows())
        return;
    // If a window refuses to close, CloseAllWindows raises and the dialog is not shown.
    CloseAllWindows();
    // Made once, with the window as parent, and shown again on later calls. The module's version
    // control must be a TNaxModuleVersionControl, which the assertion checks.
    if (!m_versionControlDialog) {
        auto* versionControl = dynamic_cast<TNaxModuleVersionControl*>(&m_module.VersionControl());
        NAX_ASSERT(versionControl);
        m_versionControlDialog = new TVersionControlDlg(this, *versionControl);
    }
    m_versionControlDialog->Execute();
}

void TFormMain::ActionAdminSendBroadcastMessageExecute()
{
    // A new dialog for each use, on the stack. Only an accepted dialog sends, and
    // SendBroadcastMessage trims the text.
    TBroadcastMessageDialog dialog(this);
    if (RunNaxDialog(dialog) == QDialog::Accepted)
        SendBroadcastMessage(dialog.GetMessageText());
}

void TFormMain::SendBroadcastMessage(const QString& text)
{
    // Surrounding blanks are dropped, so a text of spaces only, such as "   ", becomes empty and
    // nothing is sent.
    const QString message = text.trimmed();
    if (message.isEmpty())
        return;
    const auto services = m_module.GetDBServices();
    // The text goes as a bind, and the alert leaves at the commit: the others see it now.
    services->ExecSQL(QStringLiteral("begin nax.nax_session_info.send_broadcast_message(:message);end;"),
                      {{QStringLiteral("message"), message}}, true);
    services->Commit();
}

void TFormMain::ActionVersionInfoExecute()
{
    // The version box is modal and its result is not used.
    TFormVersionInfo box(this);
    RunNaxDialog(box);
}
