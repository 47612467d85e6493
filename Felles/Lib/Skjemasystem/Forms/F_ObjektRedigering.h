#pragma once

#include "NAX_BrowseWindow.h"

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class INAXMetaData;
class INaxDBList;
class INaxOperation;
class INaxOperations;
class INAXObjectViewer;
class INAXObjectViewerBrowser;
class INaxBrowseTableArguments;
class INaxDBServices;
class INaxMetaData_FieldLayout;
class INaxQueryBuilder;
class INaxTableObjectIterator;
class TNaxInspector;
class TNaxAction;
class TNaxActionHandler;
class TNaxDragControlObject;
class TNaxTableObjectsDragObject;
class QAction;
class QDropEvent;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;
class TNAXDataSetThread;
class TNAX_MetaController;
class TNaxMetaData_Field;
class TNaxMetaData_Table;
class TNaxQueryInspector;
class TNaxResultGrid;
class TNaxWindowSearch;
class TNaxSearchWindowLayouts;
class TOracleDataSet;
class TOracleDataSetModel;
class TOracleField;

// The height of the viewer panel beside the grid: the viewer's own height and room for its
// border, yet never so high that less than 50 pixels of the right-hand side stay for the
// grid, and never below 50.
int NaxViewerPanelHeight(int viewerHeight, int rightSideHeight);

// The search window of one object table: the user types search values into the inspector,
// runs the search (F5) on the window's own session off the GUI thread with "Stopp" at hand,
// sees the result in the grid and the focused row's object in the table's viewer, which
// stands on a page of its own (view mode 0) or below the grid (view mode 1). The layouts of
// the result and of the inspector are chosen on the left.
//
// The window is an MDI child of the main window when the main window has an MDI area, and a
// window of its own otherwise; it frees itself when closed.
class TfrmObjektRedigering final : public QMainWindow, public INaxBrowseWindow {
    Q_OBJECT
public:
    // Opens the window of the request's table on the request's services, or on a clone of
    // the meta controller's when the request has none, and hands the window's browser back
    // through the request. Nothing is searched yet.
    static TfrmObjektRedigering* BrowseTable(TNAX_MetaController& metaController,
                                             const std::shared_ptr<INaxBrowseTableArguments>& arguments);

    // Opens a window of the list's table on a clone of the meta controller's services and
    // shows the list's objects in it.
    static TfrmObjektRedigering* BrowseList(TNAX_MetaController& metaController, const std::shared_ptr<INaxDBList>& list);

    // The window works on the services' session, in the table's schema when it has one.
    TfrmObjektRedigering(TNaxMetaData_Table* table, std::shared_ptr<INaxDBServices> services);
    ~TfrmObjektRedigering() override;

    TNaxMetaData_Table* GetMetaTable() const;
    int GetBrowsedTableId() const override { return m_tableId; }
    // The list the window shows; 0 while it searches the whole table.
    int GetBrowsedListId() const override;
    std::shared_ptr<INaxDBList> GetList() const { return m_list; }
    std::shared_ptr<INaxDBServices> GetDBServices() const { return m_services; }
    std::shared_ptr<INAXObjectViewerBrowser> GetBrowser() const { return m_browser; }
    // None when the factory gave the table none.
    INAXObjectViewer* GetViewer() const { return m_viewer; }
    TOracleDataSet* ResultDataSet() const { return m_dataSet; }
    // The result's field of the table's one-field primary key; none before the first
    // successful search, while a search runs, and when the layout leaves the key out.
    TOracleField* GetKeyField() const { return m_keyField; }
    bool IsSearching() const;
    INaxQueryBuilder& QueryBuilder() const { return *m_builder; }
    TNaxQueryInspector& QueryInspector() const { return *m_inspector; }

    // Searches the table restricted to these objects (none: an empty result); with
    // showFirst the first row is shown in the viewer when the search is done.
    void SearchForIDs(const QStringList& ids, bool showFirst);
    // Shows the focused row's object in the viewer now, rather than after the wait for the
    // last of a run of changes of the focused row.
    void ShowFocusedObject();
    // Searches the table's objects whose primary key the sub-query gives, with or without
    // the inspector's values besides.
    void SearchBySubquery(const QString& sql, bool withInspectorValues);
    // The window shows the list from now on (a green header with the list's name) and searches
    // its objects: the members of a pick list, what the SQL of a user-defined list selects, or
    // the saved search of a search list, whose values the inspector shows.
    void OpenList(const std::shared_ptr<INaxDBList>& list);
    // The statement that selects the members of a pick list.
    static QString GetPickListSQL(INaxDBList& list);

    // Adds the objects to the window's list; those new to it join the result when they also
    // meet the inspector's values.
    void AddObjectsToList(const QStringList& ids);
    // The search's select restricted to the objects, with the inspector's values.
    QString BuildSQLForIDs(const QStringList& ids);
    // Adds the marked rows to the pick list, filed under the window's table.
    void SaveSelectedInPickList(INaxDBList& list);
    // Saves into a list the user chose: a pick list takes the marked rows, a search list the
    // window's search; a user-defined list is left as it is.
    void SaveInChosenList(INaxDBList& list);
    // The marked rows' ids under the window's table, with the rows as text beside them.
    void CopySelectedToClipboard();
    // The clipboard's objects of the window's table join its list.
    void PasteFromClipboard();
    // The marked rows leave the window's list in one call, and so its result.
    void DeleteSelection();
    // The operations of the window's table on rows, offered by the grid's popup menu.
    void BuildRowOperationsMenu();
    void HandleOperationOnRowsPopupMenuClick(QAction& item);
    void HandleOperationPopupMenuClick(QAction& item);
    // Whether a drag of table objects may drop onto the grid; a writable list window makes
    // itself the drop target, so that Shift moves.
    bool GridAcceptsDrag(TNaxDragControlObject* source, bool leaving);
    void GridDragDrop(TNaxDragControlObject* source);
    // Starts a drag of the marked rows and ends it.
    void StartRowDrag();
    // The drag object of the marked rows, the program's current one.
    TNaxTableObjectsDragObject* CreateRowDragObject();
    // After a drag of rows: a move (mode 2) that the target took leaves a writable list
    // without them.
    void EndRowDrag(bool dropFailed, int dragMode);

    // Stops the running search: its statement ends with the server's cancel error.
    void TerminateSearch();

    // Shows the object of the current row in the viewer and its page.
    void ShowCurrentObject();
    // In view mode 0 the viewer's page becomes active, if the viewer allows.
    void ShowViewerPage();
    // 0: the viewer on its own page; 1: below the grid on the search page. A viewer that
    // refuses to become visible keeps the mode (the silent abort).
    void SetVisningsmodus(int mode);
    int GetVisningsmodus() const { return m_viewMode; }
    bool IsSearchPageActive() const;
    void ActivateSearchPage();
    // The key of the current row; empty right after a search and past the ends of the result.
    QString GetCurrentID() const;
    // Raises when there is no result with a key field to work on.
    void CheckSearchDone() const;
    std::shared_ptr<INaxTableObjectIterator> CreateTableObjectIterator(bool allRows);
    // Loads every record into the grid's sorting and grouping, or ends it.
    void SetGroupMode(bool on);
    void ClearSearchValues();

    // For the browser's replacing insert: the current row leaves the result, and the handler
    // is told its id. Nothing is deleted from the table.
    void DeleteCurrentRow(const std::function<void(const QString& objectId)>& deleteHandler);
    // The row id that the next row put into the result gets.
    void SetPendingRowId(const QString& rowId) { m_pendingRowId = rowId; }
    // Fills the new row of the result with the object: its key, and what the search's select
    // reads of it from the database (when that read fails, the key alone).
    void FillNewRow(const QString& objectId);
    // The rows of the objects show what the objects are now, also where they no longer meet
    // the search; the marked rows, the current row and the scroll position stay.
    void ReadObjectsAgain(const QStringList& ids);

    // The components.
    QTabWidget* PageControl2 = nullptr;
    QWidget* tshTableView = nullptr;
    QLabel* Header1 = nullptr;
    QToolButton* btnVisningsModus = nullptr;
    QToolButton* btnGroupMode = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tshSearch = nullptr;
    QWidget* tshKolonner = nullptr;
    QWidget* tshSearchLayout = nullptr;
    QToolButton* btnTerminateQuery = nullptr;
    TNaxInspector* dxInspector1 = nullptr;
    QSplitter* pnlRightSide = nullptr;
    TNaxResultGrid* grid1 = nullptr;
    QLabel* lblCount = nullptr;
    QWidget* pnlViewer = nullptr;
    // Stands where the viewer would when the table has none.
    QLabel* lblNoViewer = nullptr;
    QTimer* ChangeNodeTimer = nullptr;
    TNaxSearchWindowLayouts* Layouts = nullptr;
    // The "Info" page; none when the server has no text for the table.
    QWidget* tshInfo = nullptr;

    QAction* acExecuteSearch = nullptr;
    QAction* acClearSearchValues = nullptr;
    QAction* acTerminateQuery = nullptr;
    QAction* acVisningsmodus = nullptr;
    QAction* acSwitchViews = nullptr;
    QAction* acAdjustColumnsWidth = nullptr;
    QAction* acSaveSelectedAsHTML = nullptr;
    QAction* acSaveAllAsHTML = nullptr;
    QAction* acSaveSelectedAsXLS = nullptr;
    QAction* acSaveAllAsXLS = nullptr;
    QAction* acExpandAllNodes = nullptr;
    QAction* acCollapseAllNodes = nullptr;
    QMenu* mniRapporter = nullptr;
    // The table's operations on rows, the grid's popup menu when there are any.
    QMenu* popmOperationsOnRows = nullptr;
    // The operations that a drop could run, when there are several.
    QMenu* popmOperations = nullptr;
    // The program's shared actions on the grid and on the window.
    TNaxActionHandler* NaxActionHandler1 = nullptr;
    TNaxActionHandler* NaxActionHandlerObjektRedigering = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateComponents();
    QWidget* CreateHeaderStrip();
    QWidget* CreateLeftPanel();
    QWidget* CreateSearchPage();
    QWidget* CreateRightSide();
    void CreateActions();
    void CreateMenus();
    QAction* NewAction(const QString& caption, const std::function<void()>& handler);

    void CreateActionHandlers();
    void SetupDragAndDrop();
    void ActionHandles(TNaxAction* action, QObject* sender, bool& handles);
    void ActionUpdate(TNaxAction* action, QObject* sender);
    void ActionExecute(TNaxAction* action, QObject* sender);
    // Asks before marked rows leave the list; false when the user keeps them.
    bool ConfirmDeleteFromList() const;
    QStringList SelectedIds(const QString& keyMissing) const;
    std::shared_ptr<INaxOperations> Operations() const;
    std::shared_ptr<INaxOperation> FindOperation(QAction& item, const QString& handler) const;
    void PaintDraggedRows(bool asCut);
    void StartQueryDrag();
    bool InspectorPanelAcceptsDrag(TNaxDragControlObject* source) const;
    void InspectorPanelDrop(TNaxDragControlObject* source);

    void InternalBrowseTable(TNAX_MetaController& metaController, INaxBrowseTableArguments& arguments);
    void SetupQuerySystem(TNaxMetaData_Table& table);
    void SetupViewer(TNAX_MetaController& metaController, TNaxMetaData_Table& table);
    void SetupPageImages(TNaxMetaData_Table& table);
    void SetupInfoPage(int applicationId);
    // The "Rapporter" menu of the table's reports, shown only when it has some.
    void SetupReports(TNaxMetaData_Table& table);
    void UpdateViewerPageCaption();
    void ShowInfoOnFirstView();
    std::shared_ptr<INAXMetaData> MetaData() const;

    void ExecuteSearch();
    void CheckNoSearchRunning() const;
    // What every search does before its constraints are written: no key field, no grouping,
    // the layout editor's choice live, the key column named.
    void PrepareSearch();
    void StartSearch(const QString& sql, bool showFirst);
    void SearchDone(TNAXDataSetThread& search);
    void FindKeyField();
    void CreateColumns();
    void ShowCount();

    void FocusedRowChanged();
    void ShowObjectInViewer();
    // Shows the current row's object in the viewer. A viewer that keeps its object (the user
    // cancelled its save question) raises the silent abort: the focus then goes back to the
    // row of the object it still shows, so that grid and viewer agree and the next move
    // starts from there, and that row is not shown again.
    void ShowObjectOfCurrentRow();
    void DockViewerOnPage();
    void DockViewerInPanel();
    void SetViewerPanelHeight(int height);
    bool PageShowsViewer(const QWidget* page) const;
    // Asks the viewer before its page is shown or hidden; false when it refuses.
    bool AskViewerVisibility(bool swallow, bool becomesVisible);
    void PageChanged(int index);
    void SwitchViews();
    void ApplyRecord(QChar action, bool& applied, QString& newRowId);
    void StopRunningSearch();
    // The search's select narrowed to the objects, without the search's constraints, which
    // the builder keeps.
    QString ObjectRowsSQL(const QStringList& objectIds);
    TNaxMetaData_Field& KeyOfTable() const;
    // The result holds only the objects whose key the sub-query gives.
    void ConstrainKeyTo(const QString& subQuery);
    // The objects of the ids, the last first, each quoted as the key takes it; no ids
    // select nothing rather than every object.
    QString SubQueryOfIds(const QStringList& ids) const;

    QPointer<TNAX_MetaController> m_metaController;
    int m_tableId = 0;
    std::shared_ptr<INaxDBServices> m_services;
    std::shared_ptr<INAXObjectViewerBrowser> m_browser;
    INAXObjectViewer* m_viewer = nullptr;
    QPointer<QWidget> m_viewerControl;
    int m_viewerHeight = 0;
    std::shared_ptr<INaxQueryBuilder> m_builder;
    std::shared_ptr<TNaxQueryInspector> m_inspector;
    std::shared_ptr<INaxMetaData_FieldLayout> m_liveLayout;
    TOracleDataSet* m_dataSet = nullptr;
    TOracleDataSetModel* m_dataSetModel = nullptr;
    TOracleField* m_keyField = nullptr;
    // The key of the rows shown while a search runs, theirs again when it fails.
    TOracleField* m_keyFieldShown = nullptr;
    QString m_keyFieldName;
    std::unique_ptr<TNaxWindowSearch> m_search;
    bool m_showFirst = false;
    int m_viewMode = 0;
    bool m_changingViewMode = false;
    QPointer<QWidget> m_activePage;
    bool m_revertingPage = false;
    int m_viewerImageIndex = -1;
    QString m_pendingRowId;
    // The bookmark of the row whose object the viewer shows; -1 when none, as after a search.
    qint64 m_shownRow = -1;
    QString m_idToDelete;
    std::function<void(const QString&)> m_deleteHandler;
    std::shared_ptr<INaxDBList> m_list;
    // What the last drop brought and onto which rows, for the operations menu.
    std::shared_ptr<INaxTableObjectIterator> m_dropSources;
    std::shared_ptr<INaxTableObjectIterator> m_dropTargets;
    QPoint m_dragStart;
};

// Makes the search window the opener of object tables and of lists of one table in the
// program's standard browse implementation.
void NaxRegisterSearchWindow();
