#pragma once

#include "NAXF_DMain.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class INaxDBList;
class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class TNAXFdmMain;
class TVersionControlDlg;
class TNaxDBDirectoryFilter;
class TNaxDBSelectionDirectoryObject;
class TNaxDirectoryContentObjectAction;
class TNaxDirectoryContentObjectSaveAction;
class TNaxDirectoryFilterSaveInListOfTableType;
class TNaxDirectoryOpenDialog;
class TNaxDirectorySaveDialog;
class TNaxDBSelectionRootDirectoryObject;
class TNaxDirectoryContentObject;
class TNaxDirectoryDCOutBar;
class TNaxDirectoryExplorer;
class TNaxDirectoryObject;
class TNaxDirectoryOperation;
class TNaxDragControlObject;
class TNaxMetaData_Table;
class TllTaskBar;

// The program's main window: the search, list, explorer and SQL windows are its sub-windows,
// the task bar shows a button for each, and the navigator along the left edge shows the
// user's navigator directory, the directories the user dragged there, "Sist brukt" and the
// tools. What the user asks of an object in the navigator or an explorer window comes here as
// an object operation and is carried out here. The active sub-window's menus join the main
// menu between "V&is" and "Inn&stillinger". The window state and the navigator's extra
// directories follow the user in the per-user register. Closing it closes every sub-window
// first; one that refuses keeps the program running.
class TFormMain final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kNavigatorWidth = 130;
    static constexpr int kRecentEntries = 10;

    // logon: "user@database" of the main session, shown in the status bar.
    TFormMain(TNAXFdmMain& module, const QString& logon, QWidget* parent = nullptr);
    ~TFormMain() override;

    // Carries out an operation the navigator or an explorer window reports; handled tells
    // the reporter that nothing more is to be done. The first sub-window opened into an
    // empty frame is maximised.
    void OnObjectOperation(QObject* sender, TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation,
                           bool& handled);
    // Opens a list, a shortcut or a search form; with reuse a window that shows it already
    // comes to the front instead. False when the object is none of these.
    bool OpenContentObject(TNaxDirectoryContentObject* object, bool reuse);
    // Asks every sub-window to close; raises "Kan ikke lukke alle vindu" when one stays.
    void CloseAllWindows();
    // Keep "Sist brukt" at most ten entries, the most recently opened ones.
    void TouchRecentList(INaxDBList& list);
    void TouchRecentSearchForm(TNaxMetaData_Table& table);
    // Sends the operations message to every running client at once; a blank text sends
    // nothing.
    void SendBroadcastMessage(const QString& text);
    // What a drop of explorer objects on the navigator does: each dragged selection directory
    // that no group shows gets a group of its own.
    void NaxDirectoryDCOutBarDragDrop(TNaxDragControlObject* source);
    // The directory a navigator group shows.
    TNaxDirectoryObject* GroupDirectory(int index) const;
    // "#" and the id of each group the user added, in bar order.
    QString NavigatorDirectoriesText() const;
    // "Åpne...": opens each object chosen in the open dialog.
    void NaxListActionOpenListExecute();
    // After a save into an existing list: the list goes to "Sist brukt", and the open dialog
    // follows the save dialog's directory.
    void ActionSaveOpen(TNaxDirectoryContentObjectAction* action);
    // A new list of the save filter's table and kind, named as typed, in the save dialog's
    // directory, and selected there.
    void ActionSaveNew(TNaxDirectoryContentObjectAction* action);
    void PMOpenedListsPopup();
    void PMSavedListsPopup();
    // The first explorer sub-window, or a new one.
    TNaxDirectoryExplorer* ExplorerWindow(bool reuse);

    TNaxDBSelectionRootDirectoryObject* SelectionRoot = nullptr;
    TNaxDBSelectionDirectoryObject* NavigatorDirectory = nullptr;
    TNaxDBSelectionDirectoryObject* RecentDirectory = nullptr;
    TNaxDBSelectionDirectoryObject* UserRootDirectory = nullptr;

    QMdiArea* MdiArea = nullptr;
    QToolBar* ToolBarButtons = nullptr;
    QToolBar* ToolBarWindows = nullptr;
    QToolBar* ToolBarLists = nullptr;
    TllTaskBar* TaskBar = nullptr;
    QDockWidget* NavigatorDock = nullptr;
    TNaxDirectoryDCOutBar* NaxDirectoryDCOutBar = nullptr;
    QMenu* OutBarPopupMenu = nullptr;
    // The drop-downs of "Åpne..." and "Lagre i liste ...": the entries of "Sist brukt".
    QMenu* PMOpenedLists = nullptr;
    QMenu* PMSavedLists = nullptr;
    TNaxDirectoryOpenDialog* NaxDirectoryOpenDialog = nullptr;
    TNaxDirectorySaveDialog* NaxDirectorySaveDialog = nullptr;
    QLabel* StatusPanels[3] = {};

    QMenu* MIFile = nullptr;
    QMenu* MIEdit = nullptr;
    QMenu* MIView = nullptr;
    QMenu* MISettings = nullptr;
    QMenu* MIAdministration = nullptr;
    QMenu* MIDeveloper = nullptr;
    QMenu* MIWindow = nullptr;
    QMenu* MIHelp = nullptr;

    QAction* ActionOpen = nullptr;
    // Enabled while the focused window can save into a list.
    TNaxDirectoryContentObjectSaveAction* ActionSave = nullptr;
    QAction* ActionSetPassword = nullptr;
    QAction* ActionExit = nullptr;
    QAction* StartActionExplorer = nullptr;
    QAction* NaxActionUndo = nullptr;
    QAction* NaxActionRedo = nullptr;
    QAction* NaxActionCut = nullptr;
    QAction* NaxActionCopy = nullptr;
    QAction* NaxActionPaste = nullptr;
    QAction* NaxActionClear = nullptr;
    QAction* NaxActionSelectAll = nullptr;
    QAction* NaxObjectViewerActionNextObject = nullptr;
    QAction* NaxObjectViewerActionPreviousObject = nullptr;
    QAction* ActionViewNavigator = nullptr;
    QAction* ActionViewToolButtons = nullptr;
    QAction* ActionViewStatusBar = nullptr;
    QAction* ActionWindowCascade = nullptr;
    QAction* ActionWindowTileHorizontal = nullptr;
    QAction* ActionWindowTileVertical = nullptr;
    QAction* WindowArrange = nullptr;
    QAction* WindowClose = nullptr;
    QAction* WindowMinimizeAll = nullptr;
    QAction* ActionAdminUsers = nullptr;
    QAction* ActionAdminRegisterApplication = nullptr;
    QAction* ActionAdminRegisterModule = nullptr;
    QAction* ActionAdminModules = nullptr;
    QAction* ActionAdminSendBroadcastMessage = nullptr;
    QAction* ActionVersionInfo = nullptr;
    QAction* ActionHelpContents = nullptr;
    QAction* ActionHelpTopicSearch = nullptr;
    QAction* ActionHelpOnHelp = nullptr;
    QAction* ActionNavigatorPreferences = nullptr;
    QAction* ActionReloadViewers = nullptr;
    QAction* ActionResetMessages = nullptr;
    QAction* ActionViewStopWatch = nullptr;
    QAction* ActionDisplayDeveloperAid = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* NewAction(const QString& name, const QString& caption, const std::function<void()>& handler = {});
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateNavigator();
    void CreateStatusBar();
    // The settings are the register's values of the window's keys that exist.
    void InitializeNavigator(const QHash<QString, QString>& settings);
    void CreateDialogs();
    void AddNavigatorGroup(int index, TNaxDirectoryObject* directory, bool hideDirectories);
    void ReadRegister(const QHash<QString, QString>& settings);
    void WriteRegister();
    bool FormCloseQuery();

    void ActiveChildChanged(QMdiSubWindow* window);
    void MergeChildMenus(QWidget* child);
    void WindowMenuAboutToShow();
    void TileWindows(Qt::Orientation orientation);
    void StatusBarResize();
    void OutBarPopupMenuPopup();
    void ActionViewNavigatorExecute();
    void ShowNavigator(bool visible);
    // The usual width, or as much more as the open group's captions need, within a quarter of
    // the screen.
    int NavigatorWidth() const;

    void ActionReloadViewersExecute();
    void ActionResetMessagesExecute();
    void ActionAdminModulesExecute();
    void ActionAdminSendBroadcastMessageExecute();
    void ActionVersionInfoExecute();
    // The question of the reload and module actions, asked while a window is open; true on
    // "&Lukk vindu" or when there is none.
    bool AskCloseAllWindows() const;

    // Brings the sub-window forward, restored when it was minimised.
    void ShowSubWindow(QWidget* child);
    // The first sub-window that browses the table (list 0) or the list.
    QWidget* FindBrowseWindow(int tableId, int listId) const;
    bool OpenList(TNaxDirectoryContentObject& object, bool reuse);
    void OpenSearchForm(TNaxMetaData_Table& table, bool reuse);
    // False when the metadata has no table of the id.
    bool OpenSearchFormOf(int tableId, bool reuse);
    void OpenDirectoryShortcut(int directoryId, bool reuse);
    // The existing entry of "Sist brukt" that matches, or a new one, touched.
    void TouchRecent(const std::function<bool(TNaxDirectoryContentObject&)>& matches,
                     const std::function<TNaxDirectoryContentObject*()>& create);

    TNAXFdmMain& m_module;
    // Made on first use, owned by the window, shown again on later calls.
    TVersionControlDlg* m_versionControlDialog = nullptr;
    std::vector<std::unique_ptr<TNaxDBDirectoryFilter>> m_dialogFilters;
    QList<QPointer<QAction>> m_mergedMenus;
    QPointer<QWidget> m_mergedChild;
};
