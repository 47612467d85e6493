#pragma once

#include "NAX_ComponentList.h"
#include "NAX_ExplorerContentModel.h"
#include "NAX_ExplorerItemViews.h"
#include "NAX_ExplorerOperations.h"
#include "NAX_ExplorerViewIntf.h"

#include <QItemSelection>
#include <QPointer>
#include <QWidget>

class QAbstractItemView;
class QDropEvent;
class QListView;
class QMouseEvent;
class QStackedWidget;
class QTreeView;

// Decides for each content object whether a view shows it; Accept starts true.
using TNaxDirectoryFilterEvent = std::function<void(QObject* sender, TNaxDirectoryContentObject* object, bool& accept)>;

// A control that shows the contents of one directory through its content controller: the
// sub-directories, then the content objects. It keeps the selection in the order the user
// made it, the navigators that follow it and the host's events, routes commands from its
// menus to the objects and takes drops through the operations object. The list viewer and
// the out bar's group view show it with their own item views.
class TNaxDirectoryContentViewer : public QWidget, public INaxDirectoryContentViewer {
    Q_OBJECT
public:
    ~TNaxDirectoryContentViewer() override;

    INaxDirectoryContentViewerOperations& GetOperationsObject() { return *m_operations; }
    TNaxDirectoryContentModel& GetModel() { return m_model; }
    // The item view that shows the items now.
    virtual QAbstractItemView& GetItemView() const = 0;

    std::shared_ptr<INaxDirectoryContentController> GetContentController() const override { return m_contentController; }
    void SetContentController(std::shared_ptr<INaxDirectoryContentController> controller) override;
    void SetDirectoryController(TNaxDirectoryController* controller) override;
    TNaxDirectoryController* GetDirectoryController() const override { return m_directoryController; }
    TNaxDirectoryObject* GetDirectory() const override;
    void SetDirectory(TNaxDirectoryObject* directory) override;
    void ObjectChanged(TNaxDirectoryContentObject* object) override;
    void ObjectAdded(TNaxDirectoryContentObject* object) override;
    void ObjectRemoved(TNaxDirectoryContentObject* object) override;
    void NotifyNavigators(TNaxDirectoryContentObject* object, quint8 kind) override;
    void Refresh() override;
    TNaxOperationEvent GetOnOperation() const override { return m_onOperation; }
    void SetOnOperation(TNaxOperationEvent handler) override { m_onOperation = std::move(handler); }
    TNaxNotifyEvent GetOnDirectoryChanged() const override { return m_onDirectoryChanged; }
    void SetOnDirectoryChanged(TNaxNotifyEvent handler) override { m_onDirectoryChanged = std::move(handler); }
    void AddNavigator(QObject* navigator) override { m_navigators.Add(navigator); }
    void RemoveNavigator(QObject* navigator) override { m_navigators.Remove(navigator); }
    int GetSelectedCount() const override { return m_selection.Count(); }
    TNaxDirectoryContentObject* GetSelected(int index) const override { return m_selection.GetItem(index); }
    void RebuildNavigators() override;

    // The object of the item at a point of this control, else the directory shown.
    TNaxDirectoryContentObject* GetObjectAt(int x, int y) override;
    void ExecuteObjectOperation(TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation) override;
    // The host, then the content controller, then each selected object.
    void ExecuteOperation(TNaxDirectoryOperation& operation) override;

    void ClearSelection();
    // Selects the object's item; false when it has none.
    bool SelectObject(TNaxDirectoryContentObject* object);

    void SetOnObjectOperation(TNaxOperationObjectEvent handler) { m_operations->SetOnObjectOperation(std::move(handler)); }
    void SetOnSelectObject(TNaxDirectorySelectObjectEvent handler) { m_onSelectObject = std::move(handler); }
    void SetOnStartDrag(TNaxStartDragEvent handler) { m_onStartDrag = std::move(handler); }
    void SetOnEndDrag(TNaxEndDragEvent handler) { m_onEndDrag = std::move(handler); }
    void SetOnDragOver(TNaxDragOverEvent handler) { m_onDragOver = std::move(handler); }
    // Builds the popup menu as a right click would, for the selection or for the view.
    virtual void BuildPopupMenu() = 0;

protected:
    explicit TNaxDirectoryContentViewer(QWidget* parent);

    // Takes an item view into the viewer: the shared model and selection, the edit gate, the
    // drag start, and the mouse and drop handling below.
    void AdoptItemView(QAbstractItemView& view);
    // The selection is visited from the last selected object to the first, or the other way.
    virtual bool VisitsSelectionFromLast() const = 0;
    virtual bool ShowsDirectories() const { return true; }
    virtual bool Accepts(TNaxDirectoryContentObject*) { return true; }
    // The row an object added to the directory gets: the last, whatever the sort order.
    virtual int RowForAdded(TNaxDirectoryContentObject*) const { return m_model.rowCount(); }
    // Runs inside Refresh, after the rows were made.
    virtual void Refreshed() {}

    // Mouse handling of the item views' client area; true when the event is used up.
    virtual bool RightButtonPressed(const QPoint& point) = 0;
    virtual bool LeftButtonPressed(const QPoint&) { return false; }
    virtual bool LeftButtonReleased(const QPoint&) { return false; }
    virtual bool DoubleClicked(const QPoint& point);
    // Builds the popup and shows it at the point of the item view's client area, when it has items.
    void PopupAt(const QPoint& point);
    // Builds the popup and runs its default item.
    void RunDefaultOperation();
    // Selects only the item under the point; false on empty space.
    bool SelectOnlyItemAt(const QPoint& point);
    void StartDrag();
    bool Dragging() const { return m_dragging; }

    std::shared_ptr<TNaxDirectoryContentViewerOperationsImp> m_operations;
    TNaxDirectoryContentModel m_model;
    TNaxDirectoryContentObjectList m_selection{false};

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    bool MayEdit(const QModelIndex& index);
    void Rename(TNaxDirectoryContentObject* object, const QString& newName);
    bool DragMoved(QWidget& receiver, QDropEvent& event);

    std::shared_ptr<INaxDirectoryContentController> m_contentController;
    QPointer<TNaxDirectoryController> m_directoryController;
    TNaxComponentList m_navigators;
    QItemSelectionModel* m_selectionModel = nullptr;
    bool m_refreshing = false;
    bool m_dragging = false;
    TNaxOperationEvent m_onOperation;
    TNaxNotifyEvent m_onDirectoryChanged;
    TNaxDirectorySelectObjectEvent m_onSelectObject;
    TNaxStartDragEvent m_onStartDrag;
    TNaxEndDragEvent m_onEndDrag;
    TNaxDragOverEvent m_onDragOver;
};

// The content viewer of the explorer window and the dialogs: large icons, small icons, list or
// details, sorted by a column, with an optional filter, its view menu and a "Ny" menu of the
// directory's operations.
class TNaxDirectoryContentListViewer final : public TNaxDirectoryContentViewer {
    Q_OBJECT
public:
    // "Store ikon", "Små ikon", "Liste", "Detaljer".
    enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

    explicit TNaxDirectoryContentListViewer(QWidget* parent = nullptr);

    QAbstractItemView& GetItemView() const override;
    TViewStyle GetViewStyle() const { return m_viewStyle; }
    void SetViewStyle(TViewStyle style);
    bool GetMultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool value);
    // Stores the filter and refreshes.
    void SetFilter(TNaxDirectoryFilterEvent filter);
    int GetSortColumn() const { return m_sortColumn; }
    bool GetAscending() const { return m_ascending; }
    // As a click on the column's header: the same column again turns the order around.
    void ColumnClicked(int column);
    bool GetAutoArrange() const { return m_autoArrange; }
    void SetAutoArrange(bool value);
    void SetOnBuildObjectOperationList(TBuildObjectOperationListEvent handler) { m_onBuildObjectOperationList = std::move(handler); }
    void BuildPopupMenu() override;

protected:
    bool VisitsSelectionFromLast() const override { return true; }
    bool Accepts(TNaxDirectoryContentObject* object) override;
    void Refreshed() override;
    bool RightButtonPressed(const QPoint& point) override;

private:
    void SortBy(int column, bool ascending);
    void BuildViewMenu(QMenu& menu);
    void ExecuteDirectoryOperation(const QString& name);
    bool IconStyle() const { return m_viewStyle == vsIcon || m_viewStyle == vsSmallIcon; }
    void ApplyColumns();
    // Sizes the cells of the large icons to the names shown.
    void FitIconGrid();

    QStackedWidget* m_pages;
    QListView* m_listView;
    QTreeView* m_treeView;
    TViewStyle m_viewStyle = vsIcon;
    bool m_multiSelect = true;
    bool m_autoArrange = true;
    int m_sortColumn = 0;
    bool m_ascending = true;
    TNaxDirectoryFilterEvent m_filter;
    TBuildObjectOperationListEvent m_onBuildObjectOperationList;
};
