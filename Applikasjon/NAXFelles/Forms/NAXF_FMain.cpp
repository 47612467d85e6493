#include "NAXF_FMain.h"

#include "NAXF_FDynamicVersionControl.h"
#include "NAX_DynamicModuleVersionControl.h"

#include "MessageDlg.h"
#include "NAXF_DMain.h"
#include "NAXF_FBroacastMessage.h"
#include "NAXF_FSQL.h"
#include "NAXF_FVersionInfo.h"
#include "NAX_BrowseWindow.h"
#include "NAX_DBDirectoryFilters.h"
#include "NAX_DBExplorer.h"
#include "NAX_DBSearchSystem.h"
#include "NAX_DBSelection.h"
#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NAX_DragControlObject.h"
#include "NAX_ExplorerControllers.h"
#include "NAX_ExplorerDialogs.h"
#include "NAX_ExplorerOperations.h"
#include "NAX_ExplorerOutBar.h"
#include "NAX_ExplorerWindow.h"
#include "NAX_InterfacedMetaController.h"
#include "NAX_ListActions.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_ObjectViewerActions.h"
#include "NAX_TableObjects.h"
#include "NAX_ViewerFactory.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "Nax_EditActions.h"
#include "Nax_DBregister.h"
#include "ZyStopWatch.h"
#include "ZyStrings.h"
#include "llTaskBar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStyle>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>

namespace {

const QString kCannotCloseAllWindows = QStringLiteral("Kan ikke lukke alle vindu");
const QString kMissingShortcutDirectory = QStringLiteral("Kan ikke finne katalogen som snarvegen peker på");
const QString kSearchFormShortcut = QStringLiteral("SOKJESKJEMA");
const QString kListShortcut = QStringLiteral("LISTE");
const QString kDirectoryShortcut = QStringLiteral("KATALOG");
const char* const kMergedMenuBar = "naxMergedMenuBar";

// "Short|long": the short part is the tool tip, the long part goes to the status bar.
void SetHint(QAction* action, const QString& hint)
{
    const QString shortHint = hint.section(QLatin1Char('|'), 0, 0);
    const QString longHint = hint.section(QLatin1Char('|'), 1);
    action->setToolTip(shortHint);
    action->setStatusTip(longHint.isEmpty() ? shortHint : longHint);
}

QWidget* ContentOf(QMdiSubWindow* window)
{
    return window ? window->widget() : nullptr;
}

// The selection directories among the dragged objects; none unless every one is one.
QList<TNaxDBSelectionDirectoryObject*> DraggedSelectionDirectories(TNaxDragControlObject* source)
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

} // namespace

TFormMain::TFormMain(TNAXFdmMain& module, const QString& logon, QWidget* parent)
    : QMainWindow(parent)
    , m_module(module)
{
    // The stopwatch's results are read in microseconds of this machine's clock; once per run.
    static const bool stopWatchSet = [] {
        SetStopWatchSpeedFromRegistry();
        return true;
    }();
    Q_UNUSED(stopWatchSet);
    setObjectName(QStringLiteral("FormMain"));
    resize(1100, 760);
    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(MdiArea);
    CreateActions();
    CreateMenus();
    CreateToolBars();
    CreateNavigator();
    CreateStatusBar();
    StatusPanels[2]->setText(logon);
    connect(MdiArea, &QMdiArea::subWindowActivated, this, &TFormMain::ActiveChildChanged);

    // The session's roles and the window's settings, as the start-up read them; read here
    // when it could not.
    const std::optional<TNAXFdmMain::TMainWindowStart> start = m_module.TakeMainWindowStart();
    NaxApplication::RunUserAction([&] {
        // The session's roles in one read, instead of a read per role asked about.
        const auto services = m_module.GetDBServices();
        const QStringList roles = start ? start->roles
            : services                  ? services->GetRoles().split(QStringLiteral(", "))
                                        : QStringList();
        MIAdministration->menuAction()->setVisible(roles.contains(QStringLiteral("DEVELOPER"))
                                                   || roles.contains(QStringLiteral("NAXR_LOKALADM")));
    });
    // The window's settings are read in one round trip; a key that cannot be read counts
    // as absent, so its default holds.
    QHash<QString, QString> settings = start ? start->settings : QHash<QString, QString>();
    NaxApplication::RunUserAction([&] {
        if (const auto reg = m_module.GetDBRegister(); reg && !start)
            settings = reg->ReadValues(kMainWindowStartKeys);
    });
    NaxApplication::RunUserAction([&] { InitializeNavigator(settings); });
    NaxApplication::RunUserAction([&] { ReadRegister(settings); });
    NaxApplication::RunUserAction([this] { CreateDialogs(); });
}

TFormMain::~TFormMain()
{
    // The dialogs' views ask the filters until they go.
    delete NaxDirectoryOpenDialog;
    delete NaxDirectorySaveDialog;
}

void TFormMain::CreateDialogs()
{
    NaxDirectoryOpenDialog->SetDirectoryController(&m_module.DirectoryController());
    NaxDirectorySaveDialog->SetDirectoryController(&m_module.DirectoryController());
    auto* known = new TNaxDirectoryFilterDisplayKnownObjects;
    m_dialogFilters.emplace_back(new TNaxDirectoryFilterDisplayAllObjects);
    m_dialogFilters.emplace_back(known);
    m_dialogFilters.emplace_back(new TNaxDirectoryFilterDisplayKnownLists);
    m_dialogFilters.emplace_back(new TNaxDirectoryFilterDisplayAllSearchObjects);
    for (const auto& filter : m_dialogFilters)
        NaxDirectoryOpenDialog->AddFilter(filter.get());
    NaxDirectoryOpenDialog->SetActiveFilter(known);
    for (const int listType : {0, 2}) {
        auto* filter = new TNaxDirectoryFilterSaveInListOfTableType;
        filter->SetListType(listType);
        m_dialogFilters.emplace_back(filter);
        NaxDirectorySaveDialog->AddFilter(filter);
    }
    if (UserRootDirectory) {
        NaxDirectoryOpenDialog->SetDirectory(UserRootDirectory);
        NaxDirectorySaveDialog->SetDirectory(UserRootDirectory);
    }
}

void TFormMain::NaxListActionOpenListExecute()
{
    if (!NaxDirectoryOpenDialog->Execute())
        return;
    for (int i = 0; i < NaxDirectoryOpenDialog->GetSelectedCount(); ++i)
        OpenContentObject(NaxDirectoryOpenDialog->GetSelected(i), true);
}

void TFormMain::ActionSaveOpen(TNaxDirectoryContentObjectAction*)
{
    if (const auto list = NaxDBListOfHandle(ActionSave->GetSelectedObject()))
        TouchRecentList(*list);
    NaxDirectoryOpenDialog->SetDirectory(NaxDirectorySaveDialog->GetDirectory());
}

void TFormMain::ActionSaveNew(TNaxDirectoryContentObjectAction*)
{
    auto* directory = dynamic_cast<TNaxDBSelectionDirectoryObject*>(NaxDirectorySaveDialog->GetDirectory());
    TNaxDirectoryFilterSaveInListOfTableType* filter = nullptr;
    for (const auto& made : m_dialogFilters)
        if (static_cast<TNaxDirectoryFilter*>(made.get()) == NaxDirectorySaveDialog->GetActiveFilter())
            filter = dynamic_cast<TNaxDirectoryFilterSaveInListOfTableType*>(made.get());
    const QString name = NaxDirectorySaveDialog->GetFileName();
    if (!directory || name.isEmpty() || !filter)
        return;
    TNaxDBSelectionObject* list = directory->CreateList(filter->GetTableId(), nullptr);
    list->Rename(name);
    if (filter->GetListType() == 2) {
        list->SetQuery(QStringLiteral("<QUERY>"));
        list->GetSession()->Commit();
    }
    NaxDirectorySaveDialog->RefreshView();
    NaxDirectorySaveDialog->SelectObject(list);
    NAX_ASSERT(ActionSave->GetSelectedObject());
}

namespace {

QIcon ContentIcon(const TNaxDirectoryContentObject& object)
{
    const TNaxPlatformImageList* images = object.GetSmallImages();
    return images && object.GetImageIndex() >= 0 && object.GetImageIndex() < images->Count()
               ? images->Icon(object.GetImageIndex())
               : QIcon();
}

} // namespace

void TFormMain::PMOpenedListsPopup()
{
    PMOpenedLists->clear();
    if (!RecentDirectory)
        return;
    RecentDirectory->EnsureContents();
    for (int i = 0; i < RecentDirectory->GetContentCount(); ++i) {
        TNaxDirectoryContentObject* object = RecentDirectory->GetContent(i);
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
    PMSavedLists->clear();
    if (!RecentDirectory)
        return;
    RecentDirectory->EnsureContents();
    for (int i = 0; i < RecentDirectory->GetContentCount(); ++i) {
        auto* list = dynamic_cast<TNaxDBSelectionObject*>(RecentDirectory->GetContent(i));
        // A shortcut whose list was deleted meanwhile offers nothing.
        if (list && list->GetShortcutType() == kListShortcut && SelectionRoot)
            list = SelectionRoot->FindListById(list->GetShortcutToListId());
        if (!list || !list->GetShortcutType().isEmpty() || list->GetListType() != 0)
            continue;
        auto* action = new TNaxDirectoryContentObjectSaveInObjectAction(PMSavedLists);
        action->SetContentObject(list->GetInterface());
        action->setText(list->GetCaption());
        action->setIcon(ContentIcon(*list));
        action->Update();
        PMSavedLists->addAction(action);
    }
}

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
    NaxDirectoryOpenDialog = new TNaxDirectoryOpenDialog(this);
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
        const bool hadChildren = !MdiArea->subWindowList().isEmpty();
        ShowSubWindow(ExplorerWindow(true));
        if (!hadChildren && MdiArea->activeSubWindow())
            MdiArea->activeSubWindow()->showMaximized();
    });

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
    addActions({NaxObjectViewerActionNextObject, NaxObjectViewerActionPreviousObject});

    ActionViewNavigator = NewAction(QStringLiteral("ActionViewNavigator"), QStringLiteral("Vis &navigator"),
                                    [this] { ActionViewNavigatorExecute(); });
    SetHint(ActionViewNavigator, QStringLiteral("Vis navigator"));
    ActionViewToolButtons = NewAction(QStringLiteral("ActionViewToolButtons"), QStringLiteral("Vis &funksjonsknapper"),
                                      [this] {
                                          const bool visible = !ToolBarButtons->isVisible();
                                          for (QToolBar* bar : {ToolBarButtons, ToolBarWindows, ToolBarLists})
                                              bar->setVisible(visible);
                                          ActionViewToolButtons->setChecked(visible);
                                      });
    SetHint(ActionViewToolButtons, QStringLiteral("Vis funksjonsknapper"));
    ActionViewStatusBar = NewAction(QStringLiteral("ActionViewStatusBar"), QStringLiteral("Vis &statusfelt"), [this] {
        statusBar()->setVisible(!statusBar()->isVisible());
        ActionViewStatusBar->setChecked(statusBar()->isVisible());
    });
    SetHint(ActionViewStatusBar, QStringLiteral("Vis statusfelt"));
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
    WindowArrange = NewAction(QStringLiteral("WindowArrange"), QStringLiteral("Ordne &ikoner"), [this] { MdiArea->tileSubWindows(); });
    WindowClose = NewAction(QStringLiteral("WindowClose"), QStringLiteral("&Lukk"), [this] { MdiArea->closeActiveSubWindow(); });
    WindowMinimizeAll = NewAction(QStringLiteral("WindowMinimizeAll"), QStringLiteral("&Minimaliser alle"), [this] {
        for (QMdiSubWindow* window : MdiArea->subWindowList())
            window->showMinimized();
    });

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
    ActionDisplayDeveloperAid = NewAction(QStringLiteral("ActionDisplayDeveloperAid"), QStringLiteral("ActionDisplayDeveloperAid"),
                                          [this] { MIDeveloper->menuAction()->setVisible(!MIDeveloper->menuAction()->isVisible()); });
    ActionReloadViewers->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+R")));
    ActionResetMessages->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+M")));
    ActionViewStopWatch->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    ActionDisplayDeveloperAid->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+D")));
    // The developer's keys work while their menu is hidden.
    addActions({ActionReloadViewers, ActionResetMessages, ActionViewStopWatch, ActionDisplayDeveloperAid});
}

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
    WindowMenuAboutToShow();

    MIHelp = bar->addMenu(QStringLiteral("&Hjelp"));
    MIHelp->addActions({ActionHelpContents, ActionHelpTopicSearch, ActionHelpOnHelp});
    MIHelp->addSeparator();
    MIHelp->addAction(ActionVersionInfo);
}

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
    PMOpenedLists = new QMenu(this);
    PMSavedLists = new QMenu(this);
    connect(PMOpenedLists, &QMenu::aboutToShow, this, [this] { NaxApplication::RunUserAction([this] { PMOpenedListsPopup(); }); });
    connect(PMSavedLists, &QMenu::aboutToShow, this, [this] { NaxApplication::RunUserAction([this] { PMSavedListsPopup(); }); });
    for (auto [action, menu] : {std::pair<QAction*, QMenu*>{ActionOpen, PMOpenedLists}, {ActionSave, PMSavedLists}}) {
        auto* button = new QToolButton(ToolBarLists);
        button->setDefaultAction(action);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setObjectName(action == ActionOpen ? QStringLiteral("TBListOpen") : QStringLiteral("TBListSave"));
        ToolBarLists->addWidget(button);
    }

    addToolBarBreak();
    QToolBar* taskBarRow = addToolBar(QStringLiteral("TaskBarRow"));
    taskBarRow->setObjectName(QStringLiteral("TaskBarRow"));
    taskBarRow->setMovable(false);
    taskBarRow->setContentsMargins(0, 0, 0, 0);
    TaskBar = new TllTaskBar(MdiArea, taskBarRow);
    TaskBar->setObjectName(QStringLiteral("TaskBar"));
    TaskBar->SetFlat(true);
    TaskBar->SetAlign(TllTaskBar::alTop);
    TaskBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    taskBarRow->addWidget(TaskBar);
}

void TFormMain::CreateNavigator()
{
    NavigatorDock = new QDockWidget(this);
    NavigatorDock->setObjectName(QStringLiteral("NavigatorDock"));
    NavigatorDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    NavigatorDock->setTitleBarWidget(new QWidget(NavigatorDock));
    NaxDirectoryDCOutBar = new TNaxDirectoryDCOutBar(NavigatorDock);
    NaxDirectoryDCOutBar->setObjectName(QStringLiteral("NaxDirectoryDCOutBar"));
    NaxDirectoryDCOutBar->SetExecuteOnClick(true);
    NaxDirectoryDCOutBar->SetHideDirectories(true);
    NaxDirectoryDCOutBar->setAcceptDrops(true);
    NaxDirectoryDCOutBar->installEventFilter(this);
    NavigatorDock->setWidget(NaxDirectoryDCOutBar);
    addDockWidget(Qt::LeftDockWidgetArea, NavigatorDock);
    resizeDocks({NavigatorDock}, {kNavigatorWidth}, Qt::Horizontal);

    OutBarPopupMenu = new QMenu(this);
    OutBarPopupMenu->setObjectName(QStringLiteral("OutBarPopupMenu"));
    NaxDirectoryDCOutBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(NaxDirectoryDCOutBar, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        OutBarPopupMenuPopup();
        if (!OutBarPopupMenu->isEmpty())
            OutBarPopupMenu->popup(NaxDirectoryDCOutBar->mapToGlobal(point));
    });
}

void TFormMain::CreateStatusBar()
{
    for (QLabel*& panel : StatusPanels) {
        panel = new QLabel(this);
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(panel, &panel == &StatusPanels[2] ? 1 : 0);
    }
    statusBar()->installEventFilter(this);
}

void TFormMain::InitializeNavigator(const QHash<QString, QString>& settings)
{
    NavigatorDirectory = nullptr;
    TNaxDirectoryObject* root = m_module.DirectoryController().GetRootDirectory();
    if (!root)
        return;
    root->EnsureSubDirectories();
    // Without the metadata the selections cannot show their tables: only the tools remain.
    if (m_module.MetaController().GetActive()) {
        for (int index = 0; index < root->GetSubDirectoryCount() && !SelectionRoot; ++index)
            SelectionRoot = dynamic_cast<TNaxDBSelectionRootDirectoryObject*>(root->GetSubDirectory(index));
    }
    if (SelectionRoot) {
        // The groups the user left open are found with the user's own directories.
        QList<int> groupIds;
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
        if (NavigatorDirectory)
            AddNavigatorGroup(NaxDirectoryDCOutBar->GetGroupCount(), NavigatorDirectory, true);
        for (TNaxDBSelectionDirectoryObject* directory : directories.others)
            AddNavigatorGroup(NaxDirectoryDCOutBar->GetGroupCount(), directory, false);
        if (RecentDirectory)
            AddNavigatorGroup(NaxDirectoryDCOutBar->GetGroupCount(), RecentDirectory, true);
    }
    for (int index = 0; index < root->GetSubDirectoryCount(); ++index) {
        if (auto* tools = dynamic_cast<TNaxDBToolsDirectoryObject*>(root->GetSubDirectory(index)))
            AddNavigatorGroup(NaxDirectoryDCOutBar->GetGroupCount(), tools, true);
    }
    if (NaxDirectoryDCOutBar->GetGroupCount() > 0)
        NaxDirectoryDCOutBar->SetActiveGroup(0);
}

void TFormMain::AddNavigatorGroup(int index, TNaxDirectoryObject* directory, bool hideDirectories)
{
    NaxDirectoryDCOutBar->InsertGroup(index, directory->GetCaption());
    TNaxDirectoryDCOutBarVertListView& view = NaxDirectoryDCOutBar->GetGroupView(index);
    view.SetHideDirectories(hideDirectories);
    view.SetDirectoryController(&m_module.DirectoryController());
    view.SetDirectory(directory);
    view.SetOnObjectOperation([this](QObject* sender, TNaxDirectoryContentObject* object,
                                     TNaxDirectoryOperation& operation, bool& handled) {
        OnObjectOperation(sender, object, operation, handled);
    });
}

TNaxDirectoryObject* TFormMain::GroupDirectory(int index) const
{
    return NaxDirectoryDCOutBar->GetGroupView(index).GetDirectory();
}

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

void TFormMain::ReadRegister(const QHash<QString, QString>& settings)
{
    // The register keeps a flag as the server's text of a Boolean.
    const auto flag = [&settings](const QString& key, bool absent) {
        bool ok = false;
        const bool value = ZyTryStrToBool(settings.value(key).trimmed(), ok);
        return ok ? value : absent;
    };
    const bool maximized = flag(kRegisterMaximized, false);
    statusBar()->setVisible(flag(kRegisterViewStatusBar, true));
    ActionViewStatusBar->setChecked(statusBar()->isVisibleTo(this));
    const bool toolButtons = flag(kRegisterViewToolButtons, true);
    for (QToolBar* bar : {ToolBarButtons, ToolBarWindows, ToolBarLists})
        bar->setVisible(toolButtons);
    ActionViewToolButtons->setChecked(toolButtons);
    ShowNavigator(flag(kRegisterViewNavigator, true));
    if (maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TFormMain::WriteRegister()
{
    const auto reg = m_module.GetDBRegister();
    if (!reg)
        return;
    // Each key on its own, so that one failing write loses only its own value.
    const auto write = [](const std::function<void()>& action) { NaxApplication::RunUserAction(action); };
    write([&] { reg->writeAsBoolean(kRegisterMaximized, isMaximized()); });
    write([&] { reg->writeAsBoolean(kRegisterViewStatusBar, statusBar()->isVisibleTo(this)); });
    write([&] { reg->writeAsBoolean(kRegisterViewToolButtons, ToolBarButtons->isVisibleTo(this)); });
    write([&] { reg->writeAsBoolean(kRegisterViewNavigator, NavigatorDock->isVisibleTo(this)); });
    // Without the selections no group of the user's could be shown: what was stored stays.
    if (SelectionRoot)
        write([&] { reg->writeAsString(kRegisterNavigatorDirectories, NavigatorDirectoriesText()); });
    write([this] { m_module.GetDBServices()->Commit(); });
}

void TFormMain::ShowNavigator(bool visible)
{
    NavigatorDock->setVisible(visible);
    if (visible)
        resizeDocks({NavigatorDock}, {kNavigatorWidth}, Qt::Horizontal);
    ActionViewNavigator->setChecked(visible);
}

void TFormMain::ActionViewNavigatorExecute()
{
    ShowNavigator(!NavigatorDock->isVisibleTo(this));
}

void TFormMain::OnObjectOperation(QObject*, TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation,
                                  bool& handled)
{
    handled = false;
    const bool hadChildren = !MdiArea->subWindowList().isEmpty();
    const QString& name = operation.GetName();
    if (name == NaxDirectoryOperationOpen)
        handled = OpenContentObject(object, true);
    else if (name == NaxDirectoryOperationOpenNew)
        handled = OpenContentObject(object, false);
    else if (name == NaxDirectoryOperationExplore) {
        TNaxDirectoryExplorer* explorer = ExplorerWindow(true);
        handled = true;
        if (!dynamic_cast<TNaxDBToolsExplorer*>(object))
            if (auto* directory = dynamic_cast<TNaxDirectoryObject*>(object))
                explorer->SetDirectory(directory);
        ShowSubWindow(explorer);
    } else if (name == NaxDirectoryOperationDelete) {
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
    const auto list = NaxDBListOfHandle(object.GetInterface());
    // A list of several tables has no search window: the list window shows it.
    if (list->GetTableId() == 0) {
        NaxOpenListWindow(m_module.GetMetaController()->GetMetaController(), m_module.ListSession(), list);
        TouchRecentList(*list);
        return true;
    }
    if (reuse) {
        if (QWidget* window = FindBrowseWindow(list->GetTableId(), list->GetListId())) {
            ShowSubWindow(window);
            return true;
        }
    }
    m_module.GetMetaController()->ShowList(list);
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
        for (QMdiSubWindow* window : MdiArea->subWindowList())
            if (auto* explorer = qobject_cast<TNaxDirectoryExplorer*>(ContentOf(window)))
                return explorer;
    }
    auto* explorer = new TNaxDirectoryExplorer(MdiArea);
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

void TFormMain::ShowSubWindow(QWidget* child)
{
    auto* window = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    if (!window)
        return;
    if (window->isMinimized() || window->isHidden())
        window->showNormal();
    MdiArea->setActiveSubWindow(window);
}

void TFormMain::TouchRecent(const std::function<bool(TNaxDirectoryContentObject&)>& matches,
                            const std::function<TNaxDirectoryContentObject*()>& create)
{
    // The guest reads "Sist brukt" but may not change it.
    if (!RecentDirectory || !RecentDirectory->GetWritable())
        return;
    const int count = RecentDirectory->GetContentCount();
    TNaxDirectoryContentObject* entry = nullptr;
    TNaxDBSelectionObject* oldest = nullptr;
    for (int index = 0; index < count; ++index) {
        TNaxDirectoryContentObject* content = RecentDirectory->GetContent(index);
        if (!entry && matches(*content))
            entry = content;
        auto* selection = dynamic_cast<TNaxDBSelectionObject*>(content);
        if (selection && (!oldest || selection->GetChanged() < oldest->GetChanged()))
            oldest = selection;
    }
    if (!entry) {
        if (count > kRecentEntries - 1 && oldest)
            m_module.DirectoryController().DeleteObject(oldest);
        entry = create();
    }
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
    const int groups = NaxDirectoryDCOutBar->GetGroupCount();
    int index = NaxDirectoryDCOutBar->GetActiveGroup();
    if (index < 0)
        index = groups;
    else if (index == 0 && groups > 0)
        index = 1;
    const int activate = index;
    for (TNaxDBSelectionDirectoryObject* directory : DraggedSelectionDirectories(source)) {
        bool shown = false;
        for (int group = 0; group < NaxDirectoryDCOutBar->GetGroupCount() && !shown; ++group)
            shown = GroupDirectory(group) == directory;
        if (!shown)
            AddNavigatorGroup(index++, directory, false);
    }
    if (activate < NaxDirectoryDCOutBar->GetGroupCount())
        NaxDirectoryDCOutBar->SetActiveGroup(activate);
}

void TFormMain::OutBarPopupMenuPopup()
{
    OutBarPopupMenu->clear();
    for (int index = 0; index < NaxDirectoryDCOutBar->GetGroupCount(); ++index) {
        auto* directory = dynamic_cast<TNaxDBSelectionDirectoryObject*>(GroupDirectory(index));
        if (!directory || directory == NavigatorDirectory || directory == RecentDirectory)
            continue;
        QAction* item = OutBarPopupMenu->addAction(
            QStringLiteral("&Fjern «%1» fra navigator").arg(directory->GetCaption()));
        connect(item, &QAction::triggered, this, [this, index] { NaxDirectoryDCOutBar->RemoveGroup(index); });
    }
}

void TFormMain::ActiveChildChanged(QMdiSubWindow* window)
{
    // The frame losing the focus to another program activates no sub-window; its menus stay.
    if (!window)
        window = MdiArea->currentSubWindow();
    MergeChildMenus(ContentOf(window));
}

void TFormMain::MergeChildMenus(QWidget* child)
{
    if (child == m_mergedChild && (child || m_mergedMenus.isEmpty()))
        return;
    for (const QPointer<QAction>& menu : std::as_const(m_mergedMenus))
        if (menu)
            menuBar()->removeAction(menu);
    m_mergedMenus.clear();
    m_mergedChild = child;
    if (!child)
        return;
    QMenuBar* childBar = nullptr;
    if (auto* window = qobject_cast<QMainWindow*>(child))
        childBar = qobject_cast<QMenuBar*>(window->menuWidget());
    else
        childBar = child->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    // A menu bar the child hides itself has nothing to offer.
    if (!childBar || (childBar->isHidden() && !childBar->property(kMergedMenuBar).toBool()))
        return;
    childBar->setProperty(kMergedMenuBar, true);
    childBar->hide();
    for (QAction* menu : childBar->actions()) {
        if (!menu->menu() || !menu->isVisible())
            continue;
        menuBar()->insertAction(MISettings->menuAction(), menu);
        m_mergedMenus << menu;
    }
}

void TFormMain::WindowMenuAboutToShow()
{
    MIWindow->clear();
    MIWindow->addActions({ActionWindowCascade, ActionWindowTileHorizontal, ActionWindowTileVertical});
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList();
    if (!windows.isEmpty())
        MIWindow->addSeparator();
    for (qsizetype index = 0; index < windows.size(); ++index) {
        QMdiSubWindow* window = windows.at(index);
        QAction* item = MIWindow->addAction(
            QStringLiteral("&%1 %2").arg(index + 1).arg(window->windowTitle()), this,
            [this, window = QPointer<QMdiSubWindow>(window)] {
                if (window)
                    ShowSubWindow(window->widget());
            });
        item->setCheckable(true);
        item->setChecked(window == MdiArea->activeSubWindow());
    }
}

void TFormMain::TileWindows(Qt::Orientation orientation)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : MdiArea->subWindowList())
        if (window->isVisible() && !window->isMinimized())
            windows << window;
    if (windows.isEmpty())
        return;
    const QRect area = MdiArea->viewport()->rect();
    const int count = int(windows.size());
    for (int index = 0; index < count; ++index) {
        QMdiSubWindow* window = windows.at(index);
        window->showNormal();
        // Horizontal: strips one above the other; vertical: columns side by side.
        if (orientation == Qt::Horizontal) {
            const int height = area.height() / count;
            window->setGeometry(0, index * height, area.width(), height);
        } else {
            const int width = area.width() / count;
            window->setGeometry(index * width, 0, width, area.height());
        }
    }
}

void TFormMain::StatusBarResize()
{
    const int width = statusBar()->width();
    StatusPanels[0]->setFixedWidth(width / 2);
    StatusPanels[1]->setFixedWidth(width / 3);
}

bool TFormMain::AskCloseAllWindows()
{
    return ShowMessageDialogEx(QStringLiteral("Initialiser fremviserer"), TMsgDlgType::mtConfirmation,
                               QStringLiteral("Denne operasjonen vil lukke alle vindu."), {},
                               {QStringLiteral("&Avbryt"), QStringLiteral("&Lukk vindu")}, 0, 0, QString())
        == 1;
}

void TFormMain::ActionReloadViewersExecute()
{
    if (AskCloseAllWindows())
        CloseAllWindows();
}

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
    CloseAllWindows();
    if (!m_versionControlDialog) {
        auto* versionControl = dynamic_cast<TNaxModuleVersionControl*>(&m_module.VersionControl());
        NAX_ASSERT(versionControl);
        m_versionControlDialog = new TVersionControlDlg(this, *versionControl);
    }
    m_versionControlDialog->Execute();
}

void TFormMain::ActionAdminSendBroadcastMessageExecute()
{
    TBroadcastMessageDialog dialog(this);
    if (RunNaxDialog(dialog) == QDialog::Accepted)
        SendBroadcastMessage(dialog.GetMessageText());
}

void TFormMain::SendBroadcastMessage(const QString& text)
{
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
    TFormVersionInfo box(this);
    RunNaxDialog(box);
}

void TFormMain::CloseAllWindows()
{
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList();
    for (auto window = windows.crbegin(); window != windows.crend(); ++window)
        (*window)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (!MdiArea->subWindowList().isEmpty())
        throw Exception(kCannotCloseAllWindows);
    m_module.GetViewerFactory().UnRegisterViewers();
}

bool TFormMain::FormCloseQuery()
{
    if (!NaxApplication::RunUserAction([this] { CloseAllWindows(); }))
        return false;
    for (QMdiSubWindow* window : MdiArea->subWindowList())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return MdiArea->subWindowList().isEmpty();
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    WriteRegister();
    event->accept();
}

bool TFormMain::event(QEvent* event)
{
    // Hints go to the first panel of the status bar, which keeps its three panels.
    if (event->type() == QEvent::StatusTip) {
        StatusPanels[0]->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == statusBar() && event->type() == QEvent::Resize)
        StatusBarResize();
    if (watched == NaxDirectoryDCOutBar) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            if (!DraggedSelectionDirectories(TNaxDragControlObject::FromMimeData(drag->mimeData())).isEmpty()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            NaxApplication::RunUserAction(
                [&] { NaxDirectoryDCOutBarDragDrop(TNaxDragControlObject::FromMimeData(drop->mimeData())); });
            drop->acceptProposedAction();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
